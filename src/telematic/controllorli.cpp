#include "telematic/controllorli.h"

#include "platform/awaitoutput.h"
#include "platform/toolrunner.h"
#include "platform/userinteraction.h"
#include "shell/servizi.h"
#include "store/fileroutines.h"
#include "platform/messaggi.h"
#include "store/pratica.h"
#include "store/settaggi.h"
#include "telematic/archiviodesktop.h"
#include "telematic/credenzialiintermediario.h"
#include "telematic/esecuzionekit.h"
#include "telematic/immaginepdf.h"
#include "telematic/tabelladelegati.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace qv
{

namespace
{

const QString kClasspath = QStringLiteral("SuppTelem.jar:ModuliControlloRLI12.jar");
const QString kFileSalvato = QStringLiteral("Il file è stato salvato nel seguente percorso:\r\n");

QStringList argomentiJava(const QString &classe)
{
    return {QStringLiteral("-ms30M"), QStringLiteral("-mx800M"), QStringLiteral("-cp"), kClasspath, classe};
}

// One run of the module, awaited until it wrote `attesa`; false with the user told why.
bool esegui(const ToolkitLayout &kit, const QStringList &argomenti, const QString &attesa,
            const QString &testo)
{
    ToolCommand c;
    c.program = kit.java();
    c.arguments = argomenti;
    c.workingDirectory = kit.cartellaModuloControllo();
    ToolRunner runner;
    QString errore;
    if (!runner.start(c, &errore)) {
        MostraErrore(QStringLiteral("Impossibile avviare il modulo di controllo RLI: ") + errore);
        return false;
    }
    AwaitRequest r;
    r.file = attesa;
    r.timeLimitMs = kit.limiteAttesaMs();
    r.text = testo;
    const AwaitResult esito = awaitOutput(runner, r);
    if (esito != AwaitResult::Ready) {
        MostraErrore(QStringLiteral("Controllo del file RLI non riuscito. ") + awaitFailureText(esito, r));
        return false;
    }
    return true;
}

// Writes the copy whole over an older one; the Italian reason when it could not.
QString copia(const QString &origine, const QString &destinazione)
{
    QFile in(origine);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("Impossibile leggere il file %1: %2").arg(origine, in.errorString());
    const QByteArray byte = in.readAll();
    try {
        SalvaFileIntero(destinazione, byte, QStringLiteral("il file"));
    } catch (const ErroreFile &e) {
        return e.messaggio();
    }
    return {};
}

QStringList righe(const QString &testo)
{
    static const QRegularExpression acapo(QStringLiteral("\r\n|\n|\r"));
    QStringList r = testo.split(acapo);
    if (!r.isEmpty() && r.last().isEmpty())
        r.removeLast();
    return r;
}

// The intermediary's record, located in the loaded table; false when the filing names none of it.
bool trovaIntermediario(ClientDataSet &delegati, const QString &codice)
{
    if (codice.isEmpty())
        return false;
    for (delegati.first(); !delegati.eof(); delegati.next())
        if (delegati.value(QStringLiteral("CODFIS")).toString().trimmed().toUpper() == codice)
            return true;
    return false;
}

bool tuttiAutenticano(ClientDataSet &delegati)
{
    if (delegati.isEmpty())
        return false;
    for (delegati.first(); !delegati.eof(); delegati.next())
        if (!delegati.value(QStringLiteral("Q7V4AUTENTICA")).toBool())
            return false;
    return true;
}

QString segreto(ClientDataSet &delegati, const QString &campo)
{
    QString errore;
    if (auto v = LeggiCredenzialeIntermediario(delegati, campo, &errore))
        return *v;
    if (!errore.isEmpty())
        MostraErrore(errore);
    return {};
}

// The filing context of the intermediary on the current record of the table, whose archive is
// the one given.
ContestoInvio contestoDi(ClientDataSet &d, const QString &codice, const QString &archivio)
{
    ContestoInvio c;
    c.codiceFiscale = codice;
    c.inTabella = true;
    c.archivio = archivio;
    if (!c.archivio.isEmpty()) {
        c.cartellaDaInviare = QDir(c.archivio).filePath(kCartellaDaInviare);
        c.cartellaInviati = QDir(c.archivio).filePath(kCartellaInviati);
    }
    c.utente = d.value(QStringLiteral("ENTRATEL_USERNAME")).toString();
    c.codiceFiscaleContoTerzi = d.value(QStringLiteral("CODICEFISCALECONTOTERZI")).toString();
    c.sedeContoTerzi = d.value(QStringLiteral("SEDECONTOTERZI")).toString();
    c.autentica = d.value(QStringLiteral("Q7V4AUTENTICA")).toBool();
    c.trasmissione = d.value(QStringLiteral("Q7V4TRASMISSIONE")).toBool();
    c.ambienteSicurezzaSalvato = d.value(QStringLiteral("AMBIENTESICSAVED")).toBool();
    // The secrets only serve the authentication and what follows it.
    if (c.autentica) {
        c.passwordAccesso = segreto(d, kCampoPasswordAccesso);
        c.pin = segreto(d, kCampoPin);
    }
    return c;
}

// An archive found for an intermediary whose record had none is kept there for the next filing.
void memorizzaArchivio(ClientDataSet &d, const QString &archivio)
{
    const int larghezza = d.fieldDefs()[d.fieldIndex(QStringLiteral("ARCHIVIODT"))].size;
    if (larghezza > 0 && archivio.size() > larghezza)
        return; // cut short it would name another folder: used for this filing only
    d.edit();
    d.setValue(QStringLiteral("ARCHIVIODT"), archivio);
    d.post();
    QString errore;
    if (!SalvaTabellaDelegati(d, &errore))
        MostraErrore(errore);
}

} // namespace

QStringList ArgomentiControlloRLI(const QString &fileRli, const QString &dgn, const QString &dcm)
{
    return argomentiJava(QStringLiteral("it.finanze.entrate.sco.main.MRLI12")) << fileRli << dgn << dcm;
}

QStringList ArgomentiReportControlloRLI(const QString &dgn)
{
    return argomentiJava(QStringLiteral("it.finanze.entrate.sco.common2012.VisualXml")) << dgn;
}

FilingPipelineRLI::FilingPipelineRLI() = default;

FilingPipelineRLI::FilingPipelineRLI(const ToolkitLayout &kit) : kit_(kit) {}

bool FilingPipelineRLI::VerificaFormale(Pratica &p, qint64 id, bool telematico, bool obbligoAllegati)
{
    return servizi().telematici->VerificaFormalePratica(p, id, telematico, obbligoAllegati);
}

EsitoFiling FilingPipelineRLI::Controlla(Pratica &p, const QString &fileRli, const QString &nomeBase,
                                         const QString &riepilogoAddebiti)
{
    return ControllaFileRLI(p, fileRli, nomeBase, riepilogoAddebiti, *this);
}

EsitoFiling FilingPipelineRLI::Autentica(Pratica &, const QString &, const QString &, const QString &,
                                         const ContestoInvio &)
{
    MostraInformazione(kFunzioneNonDisponibile);
    return EsitoFiling::Fallito;
}

EsitoFiling ControllaFileRLI(Pratica &p, const QString &fileRli, const QString &base,
                             const QString &riepilogo, FilingPipelineRLI &stadi)
{
    const ToolkitLayout &kit = stadi.kit();
    const QString percorsoRli = QDir::toNativeSeparators(fileRli);
    if (!QFileInfo(kit.java()).isFile()) {
        MostraInformazione(kFileSalvato + percorsoRli);
        return EsitoFiling::Concluso;
    }
    if (!ConfermaSiNo(
            kFileSalvato + percorsoRli +
            QStringLiteral("\r\nSi desidera procedere con il controllo e la validazione dello stesso?")))
        return EsitoFiling::Concluso;

    const QDir temp(cTempPath);
    const QString dgn = temp.filePath(base + QStringLiteral(".dgn"));
    const QString dcm = temp.filePath(base + QStringLiteral(".dcm"));
    const QString wri = temp.filePath(base + QStringLiteral(".wri"));
    {
        BusyCursor attesa;
        // A result left by an earlier run would pass for this one's.
        for (const QString &f : {dcm, dgn, wri, temp.filePath(base + QStringLiteral("_logSchema.xml"))})
            if (QFileInfo::exists(f) && !QFile::remove(f)) {
                MostraErrore(QStringLiteral("Impossibile eliminare il file %1 di un controllo precedente")
                                 .arg(QDir::toNativeSeparators(f)));
                return EsitoFiling::Fallito;
            }
        if (!esegui(kit, ArgomentiControlloRLI(fileRli, dgn, dcm), dgn,
                    QStringLiteral("Controllo del file RLI in corso...")) ||
            !esegui(kit, ArgomentiReportControlloRLI(dgn), wri,
                    QStringLiteral("Preparazione dell'esito del controllo...")))
            return EsitoFiling::Fallito;
    }

    // The intermediary who files, from the intermediaries table. A tax code left in the
    // fulfilment after "Registrazione tramite intermediario" was unticked names nobody.
    ClientDataSet &adempimento = p.ClientDataSetCRONOLOGIA;
    const bool tramiteIntermediario = adempimento.value(QStringLiteral("INTERMEDIARIO")).toBool();
    const QString codice =
        tramiteIntermediario
            ? adempimento.value(QStringLiteral("INTERMEDIARIOCODFIS")).toString().trimmed().toUpper()
            : QString();
    ContestoInvio contesto;
    contesto.codiceFiscale = codice;
    bool tuttiAutenticati = false;
    QString archivio;
    ClientDataSet delegati;
    QString errore;
    const bool tabella = CaricaTabellaDelegati(delegati, &errore);
    if (!tabella)
        MostraErrore(errore);
    if (tabella && trovaIntermediario(delegati, codice)) {
        archivio = delegati.value(QStringLiteral("ARCHIVIODT")).toString().trimmed();
        if (archivio.isEmpty() && CercaArchivioDesktopTelematico(&archivio, kit))
            memorizzaArchivio(delegati, archivio);
        contesto = contestoDi(delegati, codice, archivio);
    } else {
        CercaArchivioDesktopTelematico(&archivio, kit);
        tuttiAutenticati = tabella && tuttiAutenticano(delegati);
    }
    const QString esiti = archivio.isEmpty() ? QString() : QDir(archivio).filePath(kCartellaEsiti);
    const QString controllati =
        archivio.isEmpty() ? QString() : QDir(archivio).filePath(kCartellaControllati);

    // The results filed into the archive, each copy checked: a result that could not be filed
    // stays in the temporary folder, where the report points.
    QStringList messaggi;
    bool dgnArchiviato = false, dcmArchiviato = false;
    const bool dcmTemporaneo = QFileInfo::exists(dcm);
    const QString nomeDgn = base + QStringLiteral(".dgn");
    const QString nomeDcm = base + QStringLiteral(".dcm");
    messaggi << QStringLiteral("E' stato creato il seguente file riportante l'esito del controllo (.dgn):");
    if (!esiti.isEmpty()) {
        const QString destinazione = QDir(esiti).filePath(nomeDgn);
        const QString fallito = copia(dgn, destinazione);
        dgnArchiviato = fallito.isEmpty();
        messaggi << QDir::toNativeSeparators(dgnArchiviato ? destinazione : dgn);
        if (!dgnArchiviato)
            messaggi << QStringLiteral(
                            "*** ATTENZIONE: il file non è stato archiviato nella cartella ESITI. ") +
                            fallito;
    } else {
        messaggi << QDir::toNativeSeparators(dgn);
    }
    const QString dcmControllati = controllati.isEmpty() ? QString() : QDir(controllati).filePath(nomeDcm);
    if (!controllati.isEmpty()) {
        // Without a controlled file there is nothing to announce or to authenticate.
        if (dcmTemporaneo) {
            const QString fallito = copia(dcm, dcmControllati);
            dcmArchiviato = fallito.isEmpty();
            messaggi << QStringLiteral("E' stato creato il seguente file controllato (dcm):")
                     << QDir::toNativeSeparators(dcmArchiviato ? dcmControllati : dcm);
            if (!dcmArchiviato)
                messaggi
                    << QStringLiteral(
                           "*** ATTENZIONE: il file non è stato archiviato nella cartella CONTROLLATI. ") +
                           fallito;
            messaggi
                << QString()
                << QStringLiteral(
                       "Per autenticare e trasmettere il file utilizzare le relative funzioni di Desktop "
                       "Telematico");
        }
    } else {
        if (dcmTemporaneo)
            messaggi << QStringLiteral("E' stato creato il seguente file controllato (dcm):")
                     << QDir::toNativeSeparators(dcm);
        messaggi << QStringLiteral(
            "*** NOTA: Per salvare i file nelle cartelle di archiviazione di Desktop Telematico, inserire il "
            "percorso all'interno della funzione \"Tabelle | Tabella intermediari\". Il percorso attuale può "
            "essere visualizzato dalla funzione \"Impostazioni\" di Desktop Telematico (\"Applicazioni | "
            "Entratel | Archivio documenti\")");
    }

    servizi().telematici->VisualizzaTesto(righe(LeggiLogKit(wri)) + messaggi, {}, kTitoloEsitoControllo, true,
                                          {}, false);

    const bool superato = dcmTemporaneo && dcmArchiviato && QFileInfo::exists(dcmControllati);
    if (dgnArchiviato) {
        QFile::remove(dgn);
        QFile::remove(wri);
    }
    if (dcmArchiviato)
        QFile::remove(dcm);

    if (superato && contesto.inTabella && contesto.autentica)
        return stadi.Autentica(p, dcmControllati, base, riepilogo, contesto);
    if (superato && !contesto.inTabella && tuttiAutenticati && !codice.isEmpty()) {
        MostraInformazione(
            QStringLiteral("Impossibile avviare la procedura di autenticazione. L'intermediario "
                           "indicato ") +
            codice + QStringLiteral(" non è presente all'interno della tabella intermediari"));
        return EsitoFiling::Fallito;
    }
    if (!superato && dcmTemporaneo) {
        const QString atteso = controllati.isEmpty() ? QStringLiteral("/") + nomeDcm : dcmControllati;
        MostraInformazione(QDir::toNativeSeparators(atteso) + QStringLiteral(" non trovato "));
        return EsitoFiling::Fallito;
    }
    return superato ? EsitoFiling::Concluso : EsitoFiling::Fallito;
}

} // namespace qv
