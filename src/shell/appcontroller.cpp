/*
 * Runs the life of the program's documents: start-up, opening, saving, closing and the routing of
 * menu commands. An opened pratica is unpacked into a working folder of its own, kept as an object
 * in pratiche_, and edited there; Salva packs the folder back into the document, and rimuovi drops
 * the object and deletes the folder. The attiva_ pointer marks the one that commands go to.
 * Windows are reached through signals and replaceable hooks, some of which may be unset. Avvia has
 * to load the tables and menus first, then ApriParametro can open the file named on the command
 * line.
 */
#include "shell/appcontroller.h"

#include "platform/clientdataset.h"
#include "platform/componenttexts.h"
#include "platform/errore.h"
#include "platform/messaggi.h"
#include "platform/packetfile.h"
#include "shell/canalemessaggi.h"
#include "shell/servizi.h"
#include "shell/studiotecnico.h"
#include "store/aggiornamentotabelle.h"
#include "store/archiviopratica.h"
#include "store/cartellalavoro.h"
#include "store/fileroutines.h"
#include "store/numeri.h"
#include "store/nuovapratica.h"
#include "store/pacchettipratica.h"
#include "store/pratica.h"
#include "store/routinedataset.h"
#include "store/settaggi.h"
#include "store/tabelleprogramma.h"
#include "store/tipicontratto.h"
#include "taxes/calcoloadempimento.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace qv
{

namespace
{

const QString kFiltroPratiche = QStringLiteral("Locazione immobiliare (*.Q7V *.q7v)");
const QString kEstensionePratica = QStringLiteral("Q7V");

// The comparison is textual: cleanPath folds "." and "..", doubled separators and the like without
// looking at the disk, so "C:/Dati/./a.Q7V" equals "c:/dati/A.q7v". Links are not resolved, and a
// relative path does not equal its absolute form.
bool stessoPercorso(const QString &a, const QString &b)
{
    return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
}

// Looks for the text in the whole path, folder names included, and minds case. Salva uses the
// answer to ask for a file name, Apri to keep the proposed name out of the recent files.
bool nuovaPratica(const QString &percorso)
{
    return percorso.contains(QLatin1String(AppController::kNuovaPratica));
}

QString conDocumentazione(const char *file)
{
    return PercorsoInCartella(PercorsoInCartella(cSystemPath, QStringLiteral("DOCUMENTAZIONE")),
                              QString::fromUtf8(file));
}

} // namespace

AppController::AppController(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<qv::Pratica *>();
    // Apri and InstradaComando call this hook without testing it, so it must hold something from
    // the start; until it is replaced, a command only shows a message.
    EseguiComandoPratica = [](Pratica &, CodiceComandoPratica, const QString &) {
        MostraInformazione(kFunzioneNonDisponibile);
    };
    // The suite's answer to a request for parties.
    ImportaDatiDaNuskoStudioTecnico = RispostaStudioTecnico;
}

AppController::~AppController()
{
    // Windows still open when the program ends abruptly: their folders stay for a later look,
    // never deleted unasked.
}

// --- start-up ----------------------------------------------------------------------------------

bool AppController::Avvia(const QStringList &argomenti)
{
    const QLocale locale = QLocale::system();
    // Only a warning: start-up goes on even when, say, both separators are a comma.
    if (SeparatoriUguali(locale.decimalPoint(), locale.groupSeparator()))
        MostraInformazione(QStringLiteral("ATTENZIONE! Per un corretto funzionamento del programma\r\n"
                                          "è necessario specificare in Impostazioni Internazionali\r\n"
                                          "simboli diversi per il separatore decimale e per quello\r\n"
                                          "delle migliaia. E' consigliato utilizzare rispettivamente\r\n"
                                          "la virgola ed il punto."));
    ImpostaTestiComponenti();
    recenti_ = LeggiFileRecenti();
    // The newest entry is at the front, so the excess is cut from the end.
    while (recenti_.size() > kMaxFileRecenti)
        recenti_.removeLast();
    Q_EMIT fileRecentiCambiati();
    if (!cBinPath.isEmpty() && QFileInfo(cBinPath).isDir())
        QDir::setCurrent(cBinPath);
    // Only kept here. ApriParametro opens it later, once start-up has loaded the tables.
    cFileNameParametro = argomenti.isEmpty() ? QString() : argomenti.first();
    try {
        // The order matters: the tables are brought up to date before carica reads them, and a
        // load error ends the start before an abandoned folder can be offered and opened without
        // them.
        AggiornaTabelleProgramma();
        const QStringList errori = tabelle_.carica(cSystemPath);
        if (!errori.isEmpty()) {
            MostraErrore(errori.join(QStringLiteral("\r\n")));
            return false;
        }
        ImpostaSimboloEuro();
        AggiornaMenu();
        RecuperaCartelleAbbandonate();
        return ProgrammaAggiornamenti();
    } catch (const std::exception &e) {
        MostraErrore(MessaggioErrore(e));
    }
    return false;
}

void AppController::ImpostaTestiComponenti()
{
    ComponentTexts &t = componentTexts();
    t.emptyGrid = QStringLiteral("Nessun record inserito. Premere il pulsante Appendi [+].");
    t.deleteRecord = QStringLiteral("Eliminare il record selezionato?");
    t.deleteRecords = QStringLiteral("Eliminare i record selezionati?");
    t.valueOutOfBounds = QStringLiteral("Valore non consentito");
    t.today = QStringLiteral("Oggi");
    t.invalidDate = QStringLiteral("Data non valida");
    t.clearDate = QStringLiteral("Annulla");
    t.cancel = QStringLiteral("Annulla");
    t.groupingHint = QStringLiteral("Trascinare la colonna protocollo o tipologia per raggruppare i record");
}

void AppController::ApriParametro()
{
    // Taken and cleared before use, so a second call does nothing, whether or not the first one
    // managed to open the file.
    const QString parametro = cFileNameParametro;
    cFileNameParametro.clear();
    if (parametro.isEmpty())
        return;
    if (!QFileInfo(parametro).isFile()) {
        MostraInformazione(parametro + QStringLiteral("\r\nParametro non valido"));
        return;
    }
    Apri(parametro);
}

// Keeps one row with the date of the last check and the days between checks. With LASTUPDATE at 1
// March and FREQUENZA 30, a start on 30 March counts 29 days and does nothing; on 31 March it
// counts 30 and runs the check. It returns true whatever the check brings; a failure to read or
// write the table leaves as an exception, for Avvia to report.
bool AppController::ProgrammaAggiornamenti()
{
    const QString file = PercorsoInCartella(cSystemPath, kTabellaAutoUpdate);
    ClientDataSet ds;
    loadFromFile(ds, file); // a missing or damaged table is the start-up's error
    ds.setReadOnly(false);
    ds.setLogChanges(false);
    ds.first();
    // An empty table gets its row here, so the code below can set fields without caring which case
    // it is in.
    if (ds.isEmpty())
        ds.append();
    else
        ds.edit();
    const QDate oggi = QDate::currentDate();
    // Without a valid date the count starts today: the difference below is 0, less than 30, so the
    // first run does not check. A FREQUENZA already in the row is replaced too.
    if (!ds.value("LASTUPDATE").toDate().isValid()) {
        ds.setValue("LASTUPDATE", oggi);
        ds.setValue("FREQUENZA", 30);
    }
    const int64_t frequenza = ds.value("FREQUENZA").toInt();
    QString risultato;
    // Zero or a negative frequency turns the check off. A LASTUPDATE in the future gives negative
    // days, so nothing happens until the date has passed by the full interval.
    if (frequenza > 0 && ds.value("LASTUPDATE").toDate().daysTo(oggi) >= frequenza) {
        if (AvviaAggiornamento) {
            if (NascondiSplash)
                NascondiSplash();
            risultato = AvviaAggiornamento(true);
        }
        // Moved forward whenever the check was due, even if the hook is unset or the user
        // cancelled: the next attempt waits a whole interval.
        ds.setValue("LASTUPDATE", oggi);
    }
    ds.post();
    saveToFile(ds, file, PacketFormat::Binary);
    // Called after the table is on disk, because it may ask the program to end. Its result is not
    // needed: the request travels in lTerminaProgramma.
    AvviaSetupScaricato(risultato);
    return true;
}

bool AppController::AvviaSetupScaricato(const QString &risultato)
{
    if (risultato.isEmpty() || !QFileInfo(risultato).isFile())
        return false; // "ANNULLAOP", "NOUPDATE" or nothing: the program goes on
    // Downloaded code is never started by the program: the user installs it from its folder.
    const QFileInfo pacchetto(risultato);
    MostraInformazione(
        QStringLiteral("L'aggiornamento è stato scaricato in %1.\r\nIl programma verrà chiuso: "
                       "installare l'aggiornamento dalla cartella che verrà aperta")
            .arg(QDir::toNativeSeparators(pacchetto.absoluteFilePath())));
    ApriFileAssociato(pacchetto.absolutePath());
    // Only records the request to end; no pratica is closed here.
    lTerminaProgramma = true;
    return true;
}

void AppController::Termina()
{
    // AggiungiFileRecente and RimuoviFileRecente already write their own changes; this also saves
    // a list that Avvia merely shortened.
    ScriviFileRecenti(recenti_);
}

// --- recent files ---------------------------------------------------------------------------------

void AppController::AggiungiFileRecente(const QString &percorso)
{
    // Removing the old entry first avoids duplicates and moves a reopened document to the top:
    // with A, B, C listed, opening "c" gives c, A, B, in the new spelling.
    recenti_.removeIf([&](const QString &r) { return stessoPercorso(r, percorso); });
    recenti_.prepend(percorso);
    while (recenti_.size() > kMaxFileRecenti)
        recenti_.removeLast();
    // Written at once: a program that is killed must not take the list with it.
    ScriviFileRecenti(recenti_);
    Q_EMIT fileRecentiCambiati();
}

void AppController::RimuoviFileRecente(const QString &percorso)
{
    // removeIf returns how many entries went, so a path that was not listed costs no write and no
    // signal.
    if (recenti_.removeIf([&](const QString &r) { return stessoPercorso(r, percorso); }) > 0) {
        ScriviFileRecenti(recenti_);
        Q_EMIT fileRecentiCambiati();
    }
}

// --- menus ------------------------------------------------------------------------------------------

QList<VoceMenu> AppController::ElencaVociMenu(const QString &cartella, const QString &estensione)
{
    // A missing folder gives an empty menu, not an error.
    QList<VoceMenu> voci;
    if (cartella.isEmpty() || !QFileInfo(cartella).isDir())
        return voci;
    QStringList elenco;
    ElencaFile(cartella, QStringLiteral("*.") + estensione, elenco, false);
    for (const QString &f : elenco) {
        const QFileInfo info(f);
        if (!info.isFile())
            continue;
        const QString nome = info.fileName();
        // Cuts the dot and a three-letter extension, "Affitto.XML" becoming "Affitto"; an
        // extension of another length would need a different cut. The full path stays beside the
        // caption.
        voci.append({nome.left(std::max<qsizetype>(0, nome.size() - 4)), f});
    }
    // The system lists a folder in no useful order: by name, as the user reads the menus.
    std::sort(voci.begin(), voci.end(), [](const VoceMenu &a, const VoceMenu &b) {
        // Captions that differ only in case are ordered by the exact comparison, so their place
        // does not depend on how the folder was listed.
        const int c = a.caption.compare(b.caption, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.caption < b.caption;
    });
    return voci;
}

void AppController::AggiornaMenu()
{
    contratti_ =
        ElencaVociMenu(PercorsoInCartella(cSystemPath, QStringLiteral("CONTRATTI")), QStringLiteral("XML"));
    testiBase_ = ElencaVociMenu(cTestiPath, QStringLiteral("RTF"));
    // Sent after both lists are replaced, so a listener never reads a new one beside an old one.
    Q_EMIT menuCambiati();
}

const std::vector<VoceNuovaPratica> &AppController::VociNuovaPratica()
{
    static const std::vector<VoceNuovaPratica> voci = [] {
        // The menu's order, which is not the list's.
        using T = Contratto;
        const T ordine[] = {T::Abitativo,
                            T::AbitativoAgevolato,
                            T::AbitativoTransitorio,
                            T::AbitativoStudenti,
                            T::Turistico,
                            T::Autorimessa,
                            T::Strumentale,
                            T::NonAbitativo,
                            T::FondoRustico,
                            T::Comodato,
                            T::Terreni,
                            T::TerreniParcheggio};
        // Stops the build when a contract type is added to kTipiContratto but not to this order.
        // It compares only the counts, so it does not notice a type written twice in place of
        // another.
        static_assert(std::size(ordine) == kTipiContratto.size());
        std::vector<VoceNuovaPratica> v;
        // VoceTipoContratto's result is used without a null test: a type in the order above must
        // have its entry in the list.
        for (T t : ordine)
            v.push_back({VoceTipoContratto(t)->codice, QString::fromUtf16(VoceTipoContratto(t)->comando)});
        return v;
    }();
    return voci;
}

const std::vector<VoceComando> &AppController::TabellaComandi()
{
    static const std::vector<VoceComando> tabella = [] {
        std::vector<VoceComando> t;
        // Commands with an empty voceMain have no entry in the main menu and are left out, so
        // CodiceComando cannot find them.
        for (const ComandoPratica &c : TabellaComandiPratica())
            if (*c.voceMain)
                t.push_back({c.voceMain, int(c.codice)});
        return t;
    }();
    return tabella;
}

// Exact, case-sensitive lookup. 0 means "no such command", and InstradaComando relies on no real
// command having that code.
int AppController::CodiceComando(const QString &voce)
{
    for (const VoceComando &v : TabellaComandi())
        if (voce == QString::fromUtf8(v.voce))
            return v.codice;
    return 0;
}

// --- pratiche -------------------------------------------------------------------------------------

void AppController::setPraticaAttiva(Pratica *p)
{
    attiva_ = p;
}

std::vector<Pratica *> AppController::pratiche() const
{
    // The pointers are borrowed: pratiche_ keeps ownership, and each one is good only until
    // rimuovi takes its pratica out.
    std::vector<Pratica *> out;
    for (const auto &p : pratiche_)
        out.push_back(p.get());
    return out;
}

QString AppController::TitoloPratica(const Pratica &p)
{
    const QString nome = QFileInfo(p.cNomeFilePraticaQ7).fileName();
    // The limit at 0 matters for names shorter than four characters: QString::left returns the
    // whole string for a negative length.
    return nome.left(std::max<qsizetype>(0, nome.size() - 4));
}

// The number comes from nMdiChilds(), not from the disk: 0 gives the plain name, 2 gives " (2)". A
// file of that name is no obstacle, since Apri does not read it for a new pratica and Salva asks
// for a name.
QString AppController::NomeNuovaPratica() const
{
    QString nome = cDataPath + QStringLiteral("/") + QLatin1String(kNuovaPratica);
    if (nMdiChilds() > 0)
        nome += QStringLiteral(" (%1)").arg(nMdiChilds());
    return nome + QStringLiteral(".Q7V");
}

// Unlike NomeNuovaPratica, with no window open it looks for a free name on disk: the plain one,
// then " (2)", " (3)" and so on. With windows open it takes the count as it is.
QString AppController::NomeImportazioneRLI() const
{
    const QString base = cDataPath + QStringLiteral("/") + QLatin1String(kNuovaPratica);
    if (nMdiChilds() > 0)
        return base + QStringLiteral(" (%1).Q7V").arg(nMdiChilds());
    QString nome = base + QStringLiteral(".Q7V");
    for (int n = 2; QFileInfo::exists(nome); ++n)
        nome = base + QStringLiteral(" (%1).Q7V").arg(n);
    return nome;
}

// The code must be above 0: Apri takes 0 without an import as a request to open an existing file
// at that path.
Pratica *AppController::NuovaPratica(int codice)
{
    return Apri(NomeNuovaPratica(), codice);
}

Pratica *AppController::ApriConDialogo()
{
    FileDialogRequest richiesta;
    richiesta.title = QStringLiteral("Apri pratica");
    richiesta.folder = QFileInfo(cDataPath).isDir() ? cDataPath : QString();
    richiesta.filter = kFiltroPratiche;
    richiesta.defaultExtension = kEstensionePratica;
    const QString percorso = ui().openFileName(richiesta);
    if (percorso.isEmpty())
        return nullptr;
    return Apri(percorso);
}

// Linear search by stessoPercorso, so a different spelling of the same path still finds the open
// pratica. Null when there is none.
Pratica *AppController::giaAperta(const QString &percorso) const
{
    for (const auto &p : pratiche_)
        if (stessoPercorso(p->cNomeFilePraticaQ7, percorso))
            return p.get();
    return nullptr;
}

// Prepares a working folder, either new or unpacked from the document, then lets apriCartella load
// it. Returns the pratica, or the one already open on that path, and null on failure after telling
// the user. An empty path returns null in silence.
Pratica *AppController::Apri(const QString &percorso, int codiceNuova, bool importazioneRli)
{
    if (percorso.isEmpty())
        return nullptr;
    const bool nuova = codiceNuova > 0 || importazioneRli;
    // The same document twice would mean two working folders racing to overwrite it.
    if (!nuova) {
        if (Pratica *aperta = giaAperta(percorso)) {
            setPraticaAttiva(aperta);
            Q_EMIT attivaRichiesta(aperta);
            return aperta;
        }
    }
    BusyCursor clessidra;
    QString cartella, motivo;
    try {
        // An Errore in here does not leave the method. If the folder was already created, its path
        // is in cartella, and the failure branch below can delete it.
        if (nuova) {
            // A new pratica starts from an empty folder, whatever file has the proposed name.
            cartella = CreaCartellaLavoro();
            const QString avviso = CreaNuovaPratica(cartella, importazioneRli ? 1 : codiceNuova);
            if (!avviso.isEmpty())
                MostraInformazione(avviso);
        } else {
            cartella = ApriPratica(percorso);
        }
    } catch (const Errore &e) {
        motivo = e.messaggio();
    }
    Pratica *p = nullptr;
    // A folder without DATI.XML is not worth loading, so it is treated as a failed opening.
    if (!cartella.isEmpty() && QFileInfo::exists(PercorsoInCartella(cartella, QStringLiteral("DATI.XML")))) {
        // Who works in the folder, and for which document: after a crash it is offered back.
        RegistraProprietarioCartella(cartella, percorso);
        p = apriCartella(cartella, percorso);
    }
    if (!p) {
        // A document that would not open leaves the recent files; a new pratica was never listed.
        if (!nuova)
            RimuoviFileRecente(percorso);
        // Safe to drop because the folder was made by this call and the document itself is
        // untouched.
        if (!cartella.isEmpty())
            EliminaCartella(cartella);
        QString testo = QStringLiteral("Impossibile aprire il documento ") + percorso;
        if (!motivo.isEmpty())
            testo += QStringLiteral("\r\n") + motivo;
        MostraInformazione(testo);
        return nullptr;
    }
    if (!nuovaPratica(percorso))
        AggiungiFileRecente(percorso);
    // Runs last, when the pratica is listed, active and announced to the windows, since the
    // command works on an open one.
    if (importazioneRli)
        EseguiComandoPratica(*p, CodiceComandoPratica::ImportaDaRLI, QString());
    return p;
}

// Loads a pratica from a folder that is already filled. On failure it returns null, the half-built
// object is freed and the folder stays: Apri then deletes it, while offriCartella keeps it because
// it holds unsaved work.
Pratica *AppController::apriCartella(const QString &cartella, const QString &percorso)
{
    auto p = std::make_unique<Pratica>();
    InstallaCalcoloTributi(*p, {});
    try {
        p->InizializzaDocumento(cartella, percorso);
    } catch (const Errore &) {
        return nullptr;
    }
    Pratica *raw = p.get();
    // Listed and made active before the signal, so whoever receives praticaAperta finds the
    // controller already up to date.
    pratiche_.push_back(std::move(p));
    setPraticaAttiva(raw);
    Q_EMIT praticaAperta(raw);
    return raw;
}

Pratica *AppController::ImportaDaFileRLI()
{
    if (!ConfermaSiNo(
            QStringLiteral("Creare una nuova pratica ed avviare la procedura di importazione da file .RLI?")))
        return nullptr;
    return Apri(NomeImportazioneRLI(), 1, true);
}

void AppController::RecuperaCartelleAbbandonate()
{
    for (const QString &cartella : CartelleAbbandonate(cTempPath))
        offriCartella(cartella);
}

// Decides the fate of one folder left by a crash: reopen it, delete it, or leave it for the next
// start. The folder is deleted only after a confirmation in elimina, so a "No" to the main
// question is asked about once more.
void AppController::offriCartella(const QString &cartella)
{
    const auto proprietario = LeggiProprietarioCartella(cartella);
    if (!proprietario || ProprietarioAttivo(*proprietario))
        return; // taken meanwhile by a program started at the same time
    const QString documento = proprietario->documento;
    const QString dove = QDir::toNativeSeparators(cartella);
    const QString modificata =
        QFileInfo(PercorsoInCartella(cartella, QStringLiteral("DATI.XML"))).lastModified().toString(
            QStringLiteral("dd/MM/yyyy HH:mm"));
    auto elimina = [&](const QString &domanda) {
        if (ConfermaOkAnnulla(domanda, MessageButton::Cancel) && !EliminaCartella(cartella))
            MostraErrore(QStringLiteral("Impossibile eliminare la cartella ") + dove);
    };
    // Without DATI.XML there is nothing to reopen, so deletion is the only thing offered.
    if (!QFileInfo::exists(PercorsoInCartella(cartella, QStringLiteral("DATI.XML")))) {
        elimina(QStringLiteral("Il programma si era chiuso in modo inatteso lasciando la cartella di lavoro %1 "
                               "del documento %2, che però non contiene una pratica leggibile.\r\n\r\n"
                               "Eliminare la cartella?")
                    .arg(dove, QDir::toNativeSeparators(documento)));
        return;
    }
    const MessageButton risposta = ConfermaSiNoAnnulla(
        QStringLiteral("Il programma si era chiuso in modo inatteso con una pratica aperta. Le sue modifiche "
                       "non salvate sono rimaste nella cartella di lavoro:\r\n\r\n"
                       "Documento: %1\r\nCartella: %2\r\nUltima modifica: %3\r\n\r\n"
                       "Sì: riapre la pratica con le modifiche non salvate.\r\n"
                       "No: elimina la cartella e le modifiche.\r\n"
                       "Annulla: la lascia com'è; sarà proposta al prossimo avvio.")
            .arg(QDir::toNativeSeparators(documento), dove, modificata),
        MessageButton::Yes);
    if (risposta == MessageButton::No) {
        elimina(QStringLiteral("Eliminare definitivamente la cartella %1 con le modifiche non salvate di %2?")
                    .arg(dove, QDir::toNativeSeparators(documento)));
        return;
    }
    if (risposta != MessageButton::Yes)
        return;
    // Happens when two folders were left for the same document: once the first is reopened, the
    // second must wait, or both would save over one file.
    if (giaAperta(documento)) {
        MostraInformazione(QStringLiteral("Il documento %1 è già aperto: la cartella %2 resta com'è e sarà "
                                          "proposta al prossimo avvio")
                               .arg(QDir::toNativeSeparators(documento), dove));
        return;
    }
    // Recorded before loading, so that another copy of the program starting now sees the folder as
    // taken.
    RegistraProprietarioCartella(cartella, documento);
    Pratica *p = nullptr;
    {
        BusyCursor clessidra;
        p = apriCartella(cartella, documento);
    }
    if (!p) {
        MostraInformazione(QStringLiteral("Impossibile aprire la pratica della cartella %1: la cartella resta "
                                          "com'è")
                               .arg(dove));
        return;
    }
    // What the folder holds was never saved into the document.
    p->setPraticaModificata(true);
}

// Writes pending edits, settles the destination, then packs the working folder into it. Annullato
// means nothing was written to the document, Fallito that the packing raised an error,
// SalvatoConFileInUso that some files were left out because they were in use.
EsitoSalvataggio AppController::Salva(Pratica &p, bool conNome)
{
    if (p.cNomeFilePraticaQ7.isEmpty())
        return EsitoSalvataggio::Annullato;
    if (ScriviModifichePendenti && !ScriviModifichePendenti(p))
        return EsitoSalvataggio::Annullato;
    QString destinazione = p.cNomeFilePraticaQ7;
    if (conNome || nuovaPratica(destinazione)) {
        // A pratica that still has its proposed name is saved as if by "Salva con nome"; the flag
        // makes the code further down record the chosen name.
        conNome = true;
        FileDialogRequest richiesta;
        richiesta.title = QStringLiteral("Salva con nome");
        richiesta.folder = QFileInfo(cDataPath).isDir() ? cDataPath : QString();
        richiesta.filter = kFiltroPratiche;
        richiesta.defaultExtension = kEstensionePratica;
        destinazione = ui().saveFileName(richiesta);
        if (destinazione.isEmpty())
            return EsitoSalvataggio::Annullato;
        Pratica *altra = giaAperta(destinazione);
        // Choosing the pratica's own file is allowed; only a document held by another window is
        // refused, since its next save would overwrite this one.
        if (altra && altra != &p) {
            MostraInformazione(
                QStringLiteral("Il documento ") + destinazione +
                QStringLiteral(" è aperto in un'altra finestra: chiuderlo prima di salvarvi sopra"));
            return EsitoSalvataggio::Annullato;
        }
    }
    EsitoSalvataggio esito = EsitoSalvataggio::Fallito;
    QStringList inUso;
    {
        BusyCursor clessidra;
        try {
            // The order is fixed: the data must be in the folder's files before SalvaPratica packs
            // them.
            p.SalvaTutto();
            inUso = SalvaPratica(p.cArchivioPath, destinazione);
            esito = inUso.isEmpty() ? EsitoSalvataggio::Salvato : EsitoSalvataggio::SalvatoConFileInUso;
        } catch (const Errore &e) {
            MostraErrore(e.messaggio());
        }
        // A separate try, so the pratica is opened again after a failed save too. An error here is
        // shown but does not change the outcome of the save.
        try {
            p.ApriTutto();
        } catch (const Errore &e) {
            MostraErrore(e.messaggio());
        }
    }
    // Name, recent files and modified mark stay as they were, so the user can simply try again.
    if (esito == EsitoSalvataggio::Fallito)
        return esito;
    // Done even when some files were in use: the document now exists under the new name, and the
    // repeated save must go there. The folder's owner record follows, so a recovery would point to
    // the right document.
    if (conNome) {
        p.cNomeFilePraticaQ7 = destinazione;
        RegistraProprietarioCartella(p.cArchivioPath, destinazione);
        Q_EMIT titoloCambiato(&p, TitoloPratica(p));
        AggiungiFileRecente(destinazione);
    }
    // The modified mark is cleared only by a complete save. With files left out it remains, and
    // Chiudi will ask again.
    if (esito == EsitoSalvataggio::Salvato) {
        p.setPraticaModificata(false);
    } else {
        QString elenco;
        for (const QString &file : std::as_const(inUso))
            elenco += QStringLiteral("- ") + file + QStringLiteral("\r\n");
        MostraInformazione(
            QStringLiteral("Attenzione, i seguenti files risultano in uso e non sono stati salvati nel "
                           "documento:\r\n\r\n") +
            elenco +
            QStringLiteral("\r\nEffettuare nuovamente il salvataggio dopo aver chiuso le relative "
                           "applicazioni"));
    }
    return esito;
}

bool AppController::Chiudi(Pratica &p)
{
    // What is still being typed counts: without it the main window's close box would end the
    // program on an unposted rent with no question.
    if (ScriviModifichePendenti && !ScriviModifichePendenti(p))
        return false;
    // Rows still in edit are posted before the modified mark is read, otherwise their changes
    // could miss the question. A row that cannot be posted keeps the window open.
    try {
        for (auto &pk : p.pacchetti())
            PostSeInModifica(*pk.ds);
    } catch (const Errore &e) {
        MostraErrore(e.messaggio());
        return false;
    }
    if (p.lPraticaModificata()) {
        const MessageButton risposta = ConfermaSiNoAnnulla(QStringLiteral("Salvare le modifiche a ") +
                                                           TitoloPratica(p) + QStringLiteral("?"));
        if (risposta == MessageButton::Cancel)
            return false;
        // A save with files in use counts as not saved here, because closing would delete the only
        // folder that holds their latest contents.
        if (risposta == MessageButton::Yes && Salva(p, false) != EsitoSalvataggio::Salvato)
            return false; // nothing is lost: the window stays with its folder
    }
    // Also reached on "No", and then the unsaved changes go with the folder.
    rimuovi(p);
    return true;
}

void AppController::rimuovi(Pratica &p)
{
    auto it = std::find_if(pratiche_.begin(), pratiche_.end(), [&](const auto &q) { return q.get() == &p; });
    if (it == pratiche_.end())
        return;
    // Ownership is taken out of the list first, so the list and attiva_ are already correct when
    // the hook and the signal run.
    std::unique_ptr<Pratica> tenuta = std::move(*it);
    pratiche_.erase(it);
    // The last pratica in the list takes over; with none left the pointer becomes null, which
    // InstradaComando and Abilitazioni test for.
    if (attiva_ == &p)
        attiva_ = pratiche_.empty() ? nullptr : pratiche_.back().get();
    // Copied now because the hook below takes ownership of the pratica and may destroy it. After
    // that, p serves only as an address to identify what was closed.
    const QString cartella = p.cArchivioPath;
    if (CustodisciPratica)
        CustodisciPratica(std::move(tenuta));
    Q_EMIT praticaChiusa(&p);
    EliminaCartella(cartella);
}

bool AppController::ChiudiTutte()
{
    // Ends because a successful Chiudi removes its pratica from the list. The first refusal stops
    // the loop, and those closed before it stay closed.
    while (!pratiche_.empty()) {
        Pratica &ultima = *pratiche_.back();
        // Made active so that the window being asked about is the current one.
        setPraticaAttiva(&ultima);
        if (!Chiudi(ultima))
            return false;
    }
    return true;
}

bool AppController::Esci()
{
    // With two pratiche open it closes the active one and returns false, so the program continues;
    // with one, closing it returns true.
    if (pratiche_.empty())
        return true;
    // Closing the last pratica ends the program too: "Esci" is not to be pressed twice.
    return attiva_ && Chiudi(*attiva_) && pratiche_.empty();
}

bool AppController::FineSessione(bool interazione)
{
    if (!interazione)
        return true; // nobody to ask: the working folders stay and are offered at the next start
    return ChiudiTutte();
}

// --- commands ---------------------------------------------------------------------------------------

void AppController::InstradaComando(const QString &voce, const QString &descrizione)
{
    const bool testoBase = descrizione.toUpper().endsWith(QLatin1String(".RTF"));
    const int codice = CodiceComando(voce);
    // With no pratica open only the two documentation commands do something, opening their PDF
    // directly; the rest are ignored.
    if (!attiva_) {
        if (codice == int(CodiceComandoPratica::DocumentazioneLocatore))
            ApriFileAssociato(conDocumentazione("Documentazione da richiedere locatore.pdf"));
        else if (codice == int(CodiceComandoPratica::DocumentazioneConduttore))
            ApriFileAssociato(conDocumentazione("Documentazione da richiedere conduttore.pdf"));
        return;
    }
    // Tested before the code, so a description ending in ".RTF" in any case goes to
    // ComponiTestiBase whatever the menu entry was.
    if (testoBase) {
        EseguiComandoPratica(*attiva_, CodiceComandoPratica::ComponiTestiBase, descrizione);
        return;
    }
    if (codice)
        EseguiComandoPratica(*attiva_, CodiceComandoPratica(codice), QString());
}

StatoVoci AppController::Abilitazioni(const ContestoEditor &contesto) const
{
    StatoVoci s;
    // With no active pratica the caller gets StatoVoci as it is by default.
    if (!attiva_)
        return s;
    s.modifica = s.operazioni = s.stampe = true;
    s.salva = s.salvaConNome = s.chiudi = s.annulla = true;
    s.copia = s.incolla = true;
    s.taglia = contesto.focusSuTesto;
    s.elenchi = !contesto.paginaSenzaElenchi;
    ClientDataSet &dati = attiva_->ClientDataSetDATI;
    // Both tests come before the read: if the data are closed or lack the field, the entry keeps
    // its default. Otherwise it is on for all contracts but a Comodato.
    if (dati.active() && dati.hasField(QStringLiteral("TIPOCONTRATTO")))
        s.registrazioneTelematica =
            ContrattoDi(dati.value("TIPOCONTRATTO").toString()) != Contratto::Comodato;
    return s;
}

bool AppController::PuoAvviareScadenziario() const
{
    if (pratiche_.empty())
        return true;
    MostraInformazione(QStringLiteral("Per avviare lo scadenziario è necessario chiudere tutte le pratiche"));
    return false;
}

// An unknown message gets a null string. The known one gets its reply even when no pratica is
// active or no hook is set; in that case nothing is imported.
QString AppController::MessaggioProgrammaFratello(const QString &messaggio)
{
    if (messaggio != kMessaggioStudioTecnico)
        return {};
    if (attiva_ && ImportaDatiDaNuskoStudioTecnico)
        ImportaDatiDaNuskoStudioTecnico(*attiva_);
    return QStringLiteral("-999");
}

bool AppController::SeparatoriUguali(const QString &decimale, const QString &migliaia)
{
    // Two empty separators are not reported as equal.
    return !decimale.isEmpty() && decimale == migliaia;
}

bool AppController::SuggerimentoDaMostrare(const QString &hint)
{
    // Hints that begin with these words are commands, not text for the user. The match is by
    // prefix and minds case, so a command followed by further text is hidden as well.
    for (const char *comando :
         {"CALCOLACF", "TROVAPROVINCIA", "CALCOLAVALOREIMMOBILE", "TROVACAP", "TROVAPROVINCIACODICECOMUNE"})
        if (hint.startsWith(QLatin1String(comando)))
            return false;
    return true;
}

void AppController::ApriDocumentoProgramma(const QString &nomeFile)
{
    ApriFileAssociato(PercorsoInCartella(cBinPath, nomeFile));
}

} // namespace qv
