#include "telematic/filerli.h"

#include "platform/messaggi.h"
#include "platform/userinteraction.h"
#include "shell/servizi.h"
#include "store/fileroutines.h"
#include "store/pratica.h"
#include "store/settaggi.h"
#include "telematic/immaginepdf.h"
#include "telematic/sezionirli.h"
#include "telematic/valorirli.h"
#include "telematic/xmlrli.h"

#include <QDir>
#include <QFile>

namespace qv
{

bool FilingPipelineProvvisoria::VerificaFormale(Pratica &p, qint64 id, bool telematico, bool obbligoAllegati)
{
    return servizi().telematici->VerificaFormalePratica(p, id, telematico, obbligoAllegati);
}

EsitoFiling FilingPipelineProvvisoria::Controlla(Pratica &, const QString &, const QString &, const QString &)
{
    MostraInformazione(kFunzioneNonDisponibile);
    return EsitoFiling::Fallito;
}

QDate OggiDiSistema()
{
    return QDate::currentDate();
}

QString RiepilogoAddebitiRLI(const ContestoRLI &c)
{
    const Fixed imposte = c.somma({"IMPORTOTRIBUTO1", "IMPOSTABOLLO", "IMPOSTABOLLOALLEGATI"});
    const Fixed sanzioni =
        c.somma({"RAVVOPESANZIONI", "RAVVOPEINTERESSI", "RAVVOPESANZIONIBOLLO", "RAVVOPEINTERESSIBOLLO"});
    if (!positivo(Fixed::fromUnits(imposte.units + sanzioni.units)))
        return {};
    QStringList righe{QStringLiteral("Imposte e tasse totali che verranno addebitate, Euro: ") +
                      imposte.toItalian(true)};
    if (positivo(sanzioni))
        righe << QStringLiteral("Sanzioni e interessi totali, Euro: ") + sanzioni.toItalian(true);
    const bool contoIntermediario = c.campo(QStringLiteral("INTERMEDIARIO")).toBool() &&
                                    c.campo(QStringLiteral("ADDEBITOCCINTERMEDIARIO")).toBool();
    righe << QStringLiteral("Addebito su c/c ") + c.campo(QStringLiteral("IBAN")).toString() +
                 (contoIntermediario ? QStringLiteral(" intestato all'INTERMEDIARIO")
                                     : QStringLiteral(" intestato al DICHIARANTE"));
    return righe.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n");
}

namespace
{

// The IDUNICO of the fulfilment to file; -1 when there is none.
qint64 adempimentoDaRegistrare(Pratica &p, qint64 id)
{
    ClientDataSet &cronologia = p.ClientDataSetCRONOLOGIA;
    cronologia.checkBrowseMode(); // a fulfilment being typed gets its id
    if (id == kAdempimentoCorrente)
        return cronologia.isEmpty() ? -1 : cronologia.value(QStringLiteral("IDUNICO")).toInt();
    auto c = cronologia.clone(false);
    return c->locate(QStringLiteral("IDUNICO"), {Value(int64_t(id))}) ? id : -1;
}

// Writes the whole file under a temporary name and moves it into place: an older file stays as
// it was until the new one is complete.
void salva(const QString &percorso, const QByteArray &byte)
{
    auto errore = [&](const QString &causa) {
        return ErroreFile(QStringLiteral("Impossibile scrivere il file RLI \"%1\": %2.")
                              .arg(QDir::toNativeSeparators(percorso), causa));
    };
    if (cTelematicaPath.isEmpty())
        throw errore(QStringLiteral("la cartella dei file telematici non è impostata"));
    if (!CreaCartellaSilenziosa(cTelematicaPath))
        throw errore(QStringLiteral("la cartella dei file telematici non può essere creata"));
    SalvaFileIntero(percorso, byte, QStringLiteral("il file RLI"));
}

void elimina(const QStringList &file)
{
    for (const QString &f : file)
        if (!f.isEmpty())
            QFile::remove(f);
}

} // namespace

RisultatoFileRLI ScriviFileRLI(Pratica &p, ModoRLI modo, int righeAllegati, ClientDataSet *comuni,
                               FilingPipeline &pipeline, const OrologioRLI &oggi, qint64 idAdempimento)
{
    RisultatoFileRLI r;
    const qint64 id = adempimentoDaRegistrare(p, idAdempimento);
    if (id < 0) {
        MostraErrore(QStringLiteral(
            "Prima di procedere è necessario inserire un adempimento nella sezione Cronologia"));
        r.arresto = ArrestoRLI::Adempimento;
        return r;
    }
    const QString base = NomeBaseFileRLI(p.cNomeFilePraticaQ7);
    if (base.isEmpty()) {
        MostraErrore(QStringLiteral("Il nome della pratica \"%1\" non permette di dare un nome al file RLI: "
                                    "salvare la pratica con un nome che contenga lettere o cifre")
                         .arg(QFileInfo(p.cNomeFilePraticaQ7).fileName()));
        r.arresto = ArrestoRLI::NomeFile;
        return r;
    }
    r.percorso = QDir(cTelematicaPath).filePath(base + QStringLiteral(".RLI"));

    TabelleRLI tabelle(comuni);
    try {
        tabelle.carica(cSystemPath);
    } catch (const ErroreFile &e) {
        MostraErrore(e.messaggio());
        r.arresto = ArrestoRLI::Scrittura;
        return r;
    }
    ContestoRLI c(p, id, modo, righeAllegati, oggi(), &tabelle);
    const QString allegatoPdf =
        c.nomeFileLavoro.isEmpty()
            ? QString()
            : QDir(p.cArchivioPath).filePath(c.nomeFileLavoro + QStringLiteral(".PDF"));
    QByteArray byte;
    try {
        BusyCursor attesa;
        byte = SerializzaXmlRLI(CostruisciFornituraRLI(c));
        r.obbligoAllegati = c.obbligoAllegati;
        r.mancanti = c.mancanti;
        if (qint64(byte.size()) / 1024 > kLimiteKiBRLI) {
            elimina(QStringList{r.percorso, allegatoPdf} + c.fileLavoroLetti);
            r.arresto = ArrestoRLI::Dimensioni;
        } else {
            salva(r.percorso, byte);
            elimina(c.fileLavoroLetti);
        }
    } catch (const ErroreFile &e) {
        MostraErrore(e.messaggio());
        r.arresto = ArrestoRLI::Scrittura;
        return r;
    }
    if (r.arresto == ArrestoRLI::Dimensioni) {
        // The attachment was already made as small as it can be read: only fewer pages help.
        MostraInformazione(
            QStringLiteral("Le dimensioni del file superano i 5 MB, impossibile procedere alla "
                           "creazione. Ridurre il numero di pagine degli allegati"));
        return r;
    }

    const bool telematico = modo == ModoRLI::Telematico;
    bool ferma = false;
    try {
        ferma = pipeline.VerificaFormale(p, id, telematico, c.obbligoAllegati);
    } catch (...) {
        QFile::remove(r.percorso); // an unchecked file goes no further
        throw;
    }
    if (ferma) {
        elimina({r.percorso, allegatoPdf});
        r.arresto = ArrestoRLI::Verifica;
        return r;
    }
    if (!telematico) {
        r.esito = EsitoFiling::Concluso;
        return r;
    }
    r.esito = pipeline.Controlla(p, r.percorso, base, RiepilogoAddebitiRLI(c));
    return r;
}

} // namespace qv
