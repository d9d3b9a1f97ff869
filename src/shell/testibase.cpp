/*
 * Lists, checks, copies, deletes, reads and writes the RTF base texts of the cTestiPath folder. A
 * text is known by its name, which FileTestoBase turns into a path by listing the folder afresh,
 * so a file removed meanwhile is noticed. CreaTestoBase and EliminaTestoBase rely on that lookup
 * and call aggiornaMenu, when given, once the menu may no longer match the folder. LeggiTestoBase
 * and SalvaTestoBase take the path itself. Failures are shown to the user here, so a caller needs
 * only the result.
 */
#include "shell/testibase.h"

#include "platform/filewriting.h"
#include "platform/rtfreader.h"
#include "platform/userinteraction.h"
#include "shell/appcontroller.h"
#include "store/fileroutines.h"
#include "platform/messaggi.h"
#include "store/settaggi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextDocument>

#include <algorithm>

namespace qv
{

namespace
{

// Used both to build a new file's name and to measure it, so the length check sees the name that
// will be written.
const QString kEstensione = QStringLiteral(".RTF");

// Names fit for one component of a path on the file systems a document may travel to.
constexpr qsizetype kMassimoByte = 255;

} // namespace

// Here the answer stops only deletion: CreaTestoBase still copies a protected text and
// SalvaTestoBase still writes over one.
bool IsTestoProtetto(const QString &nome)
{
    static const QStringList protetti = {
        QStringLiteral("Comunicazione aggiornamento ISTAT"),
        QStringLiteral("Comunicazione cedolare secca"),
        QStringLiteral("Delega per la registrazione del contratto"),
        QStringLiteral("Informativa relativa al trattamento dei dati personali"),
        // The ISTAT letter under the name the start-up gives it: the program ships it so, and a
        // deleted copy would come back at the next start.
        QStringLiteral("Comunicazione aggiornamento ISTAT e registrazione del contratto"),
    };
    return protetti.contains(nome);
}

// Some names begin others, as CANONEANNUALE does CANONEANNUALE-IN-LETTERE, and the longer one does
// not always come first. A search for them in a text therefore has to compare whole names.
const QStringList &NomiVariabiliLettere()
{
    static const QStringList nomi = {
        QStringLiteral("INTESTAZIONE-LOCATORE-CEDOLARE"), QStringLiteral("LOCATORE-CEDOLARE"),
        QStringLiteral("INTESTAZIONE-CONDUTTORE"), QStringLiteral("DATI-IMMOBILE"),
        QStringLiteral("DATI-BREVI-IMMOBILE"), QStringLiteral("DATI-NOCOMPOSIZIONE-IMMOBILE"),
        QStringLiteral("DATASTIPULA"), QStringLiteral("LUOGOSTIPULA"), QStringLiteral("DALGIORNO"),
        QStringLiteral("ALGIORNO"), QStringLiteral("CANONEANNUALE"),
        QStringLiteral("CANONEANNUALE-IN-LETTERE"), QStringLiteral("CANONEMENSILE"),
        QStringLiteral("CANONEMENSILE-IN-LETTERE"), QStringLiteral("DATASTAMPA"),
        QStringLiteral("LUOGOSTAMPA"), QStringLiteral("ILSOTTOSCRITTO-CEDOLARE"),
        QStringLiteral("ILSOTTOSCRITTO"), QStringLiteral("DELSOTTOSCRITTO-CEDOLARE"),
        QStringLiteral("DATI-SOGGETTO"), QStringLiteral("TITOLO-LOCATORE-CEDOLARE"),
        QStringLiteral("INTESTAZIONE-RAGIONESOCIALE"), QStringLiteral("INTESTAZIONE-SEDE"),
        QStringLiteral("INTESTAZIONE-PROVINCIA"), QStringLiteral("INTESTAZIONE-CAP"),
        QStringLiteral("INTESTAZIONE-INDIRIZZO"), QStringLiteral("INTESTAZIONE-NCIVICO"),
        QStringLiteral("INTESTAZIONE-CODICEFISCALE"), QStringLiteral("INTESTAZIONE-PARTITAIVA"),
        QStringLiteral("INTESTAZIONE-TELEFONO"), QStringLiteral("INTESTAZIONE-FAX"),
        QStringLiteral("INTESTAZIONE-EMAIL"), QStringLiteral("INTESTAZIONE-SITOWEB"),
        QStringLiteral("INTESTAZIONE-TITOLARE-PRIVACY"), QStringLiteral("DATA-ADEGUAMENTO-ISTAT"),
        QStringLiteral("IMPOSTA-REGISTRO"), QStringLiteral("CANONE-ATTUALE"),
        QStringLiteral("VARIAZIONE-ISTAT"), QStringLiteral("PERCENTUALE-ISTAT"),
        QStringLiteral("CANONE-AGGIORNATO"), QStringLiteral("AUMENTO-ISTAT"), QStringLiteral("MESI-ISTAT"),
        QStringLiteral("VARIAZIONE-ISTAT-APPLICATA"), QStringLiteral("MF-SOTTOSCRITTI-LOCATORI"),
        QStringLiteral("ELENCO-LOCATORI"), QStringLiteral("MF-DELEGA-LOCATORI"),
        QStringLiteral("DATI-DELEGATO"), QStringLiteral("ALLEGATI-LOCATORI"),
        QStringLiteral("DEPOSITO-CAUZIONALE"), QStringLiteral("DEPOSITO-CAUZIONALE-IN-LETTERE"),
        QStringLiteral("IMMOBILE-INDIRIZZO"), QStringLiteral("LOCATORI"),
        QStringLiteral("LOCATORI-DENOMINATO"), QStringLiteral("CONDUTTORI"),
        QStringLiteral("CONDUTTORI-DENOMINATO"), QStringLiteral("NOMINATIVI-LOCATORI"),
        QStringLiteral("NOMINATIVI-CONDUTTORI"), QStringLiteral("ILSIGNORE"),
        QStringLiteral("UFFICIO-AGENZIAENTRATE"), QStringLiteral("ESTREMI-REGISTRAZIONE"),
        QStringLiteral("DATA-REGISTRAZIONE"), QStringLiteral("DATA-ADEMPIMENTO"),
        QStringLiteral("DATI-ADEMPIMENTO"), QStringLiteral("ILSOTTOSCRITTO-MAIUSCOLO"),
        QStringLiteral("SEGG-UI"), QStringLiteral("SEGG-IMMO"), QStringLiteral("SEGG-TERR"),
        QStringLiteral("SEGG-BOX"), QStringLiteral("IMPOSTA-REGISTRO-QUOTA"), QStringLiteral("PROPRIETARI"),
        QStringLiteral("PROPRIETARI-DENOMINATO"), QStringLiteral("NOMINATIVI-PROPRIETARI"),
        QStringLiteral("IMMOBILE-DATICATASTALI"), QStringLiteral("NOMINATIVI-LOCATORI-NOELENCO"),
        QStringLiteral("NOMINATIVI-CONDUTTORI-NOELENCO"), QStringLiteral("CONDUTTORI-BREVE"),
        QStringLiteral("ILSOTTOSCRITTO-CONDUTTORE"), QStringLiteral("COMUNICA-CONDUTTORE"),
        QStringLiteral("INDIRIZZO-LOCATORE")
    };
    return nomi;
}

// Takes the same listing as FileTestoBase, so a name given here leads back to its file as long as
// it passes ControllaNomeTestoBase.
QStringList ElencoTestiBase()
{
    QStringList nomi;
    for (const VoceMenu &v : AppController::ElencaVociMenu(cTestiPath, QStringLiteral("RTF")))
        nomi << v.caption;
    return nomi;
}

QString FileTestoBase(const QString &nome)
{
    // A name that fails the check finds nothing, even if such a file exists. The path returned
    // comes from the listing and is not built from nome, so "../x" cannot lead out of the folder.
    if (!ControllaNomeTestoBase(nome).isEmpty())
        return {};
    // Case is ignored, so "LETTERA" finds "Lettera". CreaTestoBase thereby refuses a name that
    // differs from an existing one only in case, which some file systems could not keep beside it.
    for (const VoceMenu &v : AppController::ElencaVociMenu(cTestiPath, QStringLiteral("RTF")))
        if (v.caption.compare(nome, Qt::CaseInsensitive) == 0)
            return v.descrizione;
    return {};
}

// Returns the reason for refusing the name, or an empty string when it is accepted. The name is
// never corrected, only refused.
QString ControllaNomeTestoBase(const QString &nome)
{
    if (nome.trimmed().isEmpty())
        return QStringLiteral("Indicare il nome del testo base");
    // Tested ahead of the general rule on a leading dot, whose message about hidden files would
    // not fit these two.
    if (nome == QLatin1String(".") || nome == QLatin1String(".."))
        return QStringLiteral("\"%1\" non è un nome valido per un testo base").arg(nome);
    if (nome.contains(QLatin1Char('/')) || nome.contains(QLatin1Char('\\')))
        return QStringLiteral("Il nome del testo base non può contenere i caratteri \"/\" e \"\\\"");
    // Catches tabs and line breaks, which a pasted name may carry.
    if (std::any_of(nome.begin(), nome.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return QStringLiteral("Il nome del testo base non può contenere caratteri di controllo");
    if (nome.startsWith(QLatin1Char('.')))
        return QStringLiteral("Il nome del testo base non può iniziare con un punto: il file sarebbe nascosto");
    if (nome != nome.trimmed())
        return QStringLiteral("Il nome del testo base non può iniziare o finire con uno spazio");
    // The limit counts encoded bytes, not characters, and ".RTF" takes four of them. 251 plain
    // letters give 255 and pass, 252 give 256 and do not; where "à" takes two bytes, 126 of them
    // are already too many.
    if (QFile::encodeName(nome + kEstensione).size() > kMassimoByte)
        return QStringLiteral("Il nome del testo base è troppo lungo");
    return {};
}

QString CreaTestoBase(const QString &origine, const std::function<void()> &aggiornaMenu)
{
    // Looked up before the name is asked for, so that the user does not type one in vain.
    const QString file = FileTestoBase(origine);
    if (file.isEmpty()) {
        // Nothing to copy: an empty folder, or a text removed meanwhile. A new base text is
        // always a copy, so that it starts from a text the composer can read.
        MostraInformazione(ElencoTestiBase().isEmpty()
                               ? QStringLiteral("La cartella dei testi base non contiene alcun testo da copiare: "
                                                "il nuovo testo base è sempre la copia di uno esistente")
                               : QStringLiteral("Selezionare il testo base da copiare: il nuovo testo base ne è "
                                                "una copia"));
        return {};
    }
    QString nome;
    // Cancelling and leaving the name empty both end without a message; a name of spaces only goes
    // on and is refused by the check below.
    if (!ui().askText({QStringLiteral("Nuovo testo base"), QStringLiteral("Nome del testo base:"), {}}, &nome) ||
        nome.isEmpty())
        return {};
    // Must come before the search for an existing text: FileTestoBase also returns empty for an
    // invalid name, which would then pass as a free one.
    if (const QString errore = ControllaNomeTestoBase(nome); !errore.isEmpty()) {
        MostraInformazione(errore);
        return {};
    }
    if (!FileTestoBase(nome).isEmpty()) {
        MostraInformazione(QStringLiteral("Testo base già esistente. Impossibile proseguire"));
        return {};
    }
    const QString nuovo = cTestiPath + QLatin1Char('/') + nome + kEstensione;
    try {
        CopiaFileNuovo(file, nuovo);
    } catch (const Errore &e) {
        MostraErrore(e.messaggio());
        return {};
    }
    // Reached only when the copy succeeded, so the menu is not rebuilt for nothing.
    if (aggiornaMenu)
        aggiornaMenu();
    return nuovo;
}

bool EliminaTestoBase(const QString &nome, const std::function<void()> &aggiornaMenu)
{
    // Comes before the lookup, so a protected name is refused even when its file is missing.
    if (IsTestoProtetto(nome)) {
        MostraInformazione(QStringLiteral("Impossibile eliminare il testo base selezionato"));
        return false;
    }
    const QString file = FileTestoBase(nome);
    if (file.isEmpty()) {
        MostraInformazione(QStringLiteral("Il testo base \"%1\" non si trova più nella cartella dei testi base")
                               .arg(nome));
        // The text is already gone, which is what was asked for: no question is put, the result is
        // true, and the menu is refreshed because it may still list it.
        if (aggiornaMenu)
            aggiornaMenu();
        return true;
    }
    if (!ConfermaOkAnnulla(QStringLiteral("Eliminare il testo base \"%1\"?").arg(nome), MessageButton::Cancel))
        return false;
    // A named QFile rather than the static remove, so that errorString() can give the reason
    // afterwards.
    QFile f(file);
    if (!f.remove()) {
        MostraErrore(QStringLiteral("Impossibile eliminare il testo base \"%1\": %2").arg(nome, f.errorString()));
        return false;
    }
    if (aggiornaMenu)
        aggiornaMenu();
    return true;
}

// Tries the whole text in a throwaway document, then hands over the bytes as read from the file,
// not the parsed result. *rtf is left untouched when the result is false.
bool LeggiTestoBase(const QString &file, QByteArray *rtf)
{
    // Drops only the last extension: "Lettera n.2.RTF" is shown as "Lettera n.2".
    const QString nome = QFileInfo(file).completeBaseName();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        MostraErrore(QStringLiteral("Impossibile aprire il testo base \"%1\": %2").arg(nome, f.errorString()));
        return false;
    }
    const QByteArray testo = f.readAll();
    QTextDocument prova;
    QString errore;
    // When the first test already fails readRtf is not called and errore stays empty, so the
    // message then carries no reason in brackets.
    if (!looksLikeRtf(testo) || !readRtf(testo, prova, &errore)) {
        MostraErrore(QStringLiteral("Il testo base \"%1\" non è un documento RTF leggibile%2: non viene aperto, "
                                    "così che il file resti com'era")
                         .arg(nome, errore.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(errore)));
        return false;
    }
    *rtf = testo;
    return true;
}

bool SalvaTestoBase(const QString &file, const QByteArray &rtf)
{
    QSaveFile f(file);
    // QSaveFile writes to a temporary file that replaces the old one only at the commit. A failed
    // open or a short write ends the chain before commitWhole, and the temporary file is discarded
    // with f.
    if (!f.open(QIODevice::WriteOnly) || f.write(rtf) != rtf.size() || !commitWhole(f)) {
        MostraErrore(QStringLiteral("Impossibile salvare il testo base \"%1\": %2. Il testo salvato in "
                                    "precedenza è rimasto com'era")
                         .arg(QFileInfo(file).completeBaseName(), f.errorString()));
        return false;
    }
    return true;
}

} // namespace qv
