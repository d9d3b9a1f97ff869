/*
 * Builds the list of coming deadlines from the .Q7V documents of a folder, then prints it to PDF
 * or exports it to XML. CercaScadenze finds the documents, has LeggiScadenze turn each into a
 * LetturaScadenza, possibly on several threads, and fills ClientDataSetPRATICHE from the calling
 * thread. Reading errors become results with a reason instead of exceptions, so one bad document
 * doesn't stop the search, and MessaggioEsclusi reports them afterwards. Stampa and Esporta open
 * no documents: they work on the rows left by the last search, which therefore has to come first.
 */
#include "shell/scadenziario.h"

#include "platform/packetfile.h"
#include "platform/report.h"
#include "platform/userinteraction.h"
#include "shell/canalemessaggi.h"
#include "store/archiviopratica.h"
#include "store/fileroutines.h"
#include "platform/messaggi.h"
#include "store/pacchettipratica.h"
#include "store/routinedataset.h"
#include "store/settaggi.h"
#include "store/sistema.h"
#include "store/tabelleprogramma.h"
#include "store/uscitatemporanea.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <cmath>

namespace qv
{

namespace
{

const QString kDati = QStringLiteral("DATI.XML");
const QString kCronologia = QStringLiteral("CRONOLOGIA.XML");
const QString kEstensione = QStringLiteral(".Q7V");
const QString kScadenzaRegistrazione = QStringLiteral("SCADENZA REGISTRAZIONE CONTRATTO");
const QString kComodato = QStringLiteral("COMODATO D'USO GRATUITO");
constexpr int kMassimoEsclusiMostrati = 15;

// The last fulfilments after which a contract has nothing more due.
bool ContrattoConcluso(const QString &tipo)
{
    // Matched against the whole text. The list is built once, and C++ makes that initialisation
    // safe when several reading threads arrive together.
    static const QStringList conclusivi = {QStringLiteral("CESSIONE DEL CONTRATTO SENZA CORRISPETTIVO"),
                                           QStringLiteral("CESSIONE DEL CONTRATTO CON CORRISPETTIVO"),
                                           QStringLiteral("RISOLUZIONE DEL CONTRATTO"),
                                           QStringLiteral("RISOLUZIONE DEL CONTRATTO CON CORRISPETTIVO")};
    return conclusivi.contains(tipo);
}

LetturaScadenza illeggibile(const QString &motivo)
{
    LetturaScadenza l;
    l.esito = EsitoScadenza::Illeggibile;
    l.motivo = motivo;
    return l;
}

QString motivoEsclusione(const LetturaScadenza &l)
{
    // ScadenzaDaPacchetti sets no motivo for this outcome, so its text is supplied here; an
    // unreadable document carries its own.
    if (l.esito == EsitoScadenza::NonAggiornata)
        return QStringLiteral("pratica di una versione precedente, senza la data della prossima scadenza "
                              "(aprirla e salvarla per includerla)");
    return l.motivo;
}

} // namespace

// Decides the outcome for one document. Both datasets are moved to other records, and cronologia
// also gets a new sort order, so pass datasets that nobody else is positioned on.
LetturaScadenza ScadenzaDaPacchetti(ClientDataSet &dati, ClientDataSet &cronologia)
{
    LetturaScadenza l;
    // Tested before the empty check, so a document without the field is reported as one to open
    // and save again, even when it has no rows.
    if (!dati.hasField(QStringLiteral("NEXTSCADENZADATE"))) {
        l.esito = EsitoScadenza::NonAggiornata;
        return l;
    }
    if (dati.isEmpty())
        return illeggibile(QStringLiteral("DATI.XML non contiene i dati generali della pratica"));
    dati.first();
    QString ultimo;
    if (!cronologia.isEmpty()) {
        // Sorted by date and then by IDUNICO, the last record is the latest fulfilment. Of two on
        // the same day with IDUNICO 4 and 7, number 7 decides whether the contract is concluded.
        cronologia.setIndexFieldNames(QStringLiteral("DATAADEMPIMENTO;IDUNICO"));
        cronologia.last();
        ultimo = cronologia.value(QStringLiteral("TIPOADEMPIMENTO")).toString();
    }
    const QDate prossima = dati.value(QStringLiteral("NEXTSCADENZADATE")).toDate();
    const QDate stipula = dati.value(QStringLiteral("DATASTIPULA")).toDate();
    l.esito = EsitoScadenza::NessunaScadenza;
    // An empty next deadline rules the document out only when it has fulfilments; without them the
    // date is worked out from the signing date below. A missing signing, start or end date rules
    // it out in both cases.
    if ((prossima.isNull() && !cronologia.isEmpty()) || stipula.isNull() ||
        dati.value(QStringLiteral("DALGIORNO")).toDate().isNull() ||
        dati.value(QStringLiteral("ALGIORNO")).toDate().isNull() || ContrattoConcluso(ultimo))
        return l;
    l.esito = EsitoScadenza::Riga;
    if (!cronologia.isEmpty()) {
        l.data = prossima;
        l.descrizione = dati.value(QStringLiteral("NEXTSCADENZADESC")).toString();
    } else {
        // Not registered yet: registration is due within 30 days of signing, 20 for a loan.
        const bool comodato = dati.value(QStringLiteral("TIPOCONTRATTO")).toString() == kComodato;
        // A contract signed on 10/01/2024 is due on 09/02/2024, a loan signed the same day on
        // 30/01/2024.
        l.data = stipula.addDays(comodato ? 20 : 30);
        l.descrizione = kScadenzaRegistrazione;
    }
    return l;
}

// Runs on worker threads, so it works on local datasets and shows nothing to the user. Each
// failure caught here comes back as an Illeggibile reading.
LetturaScadenza LeggiScadenzaPratica(const QString &documento)
{
    try {
        const QHash<QString, QByteArray> voci = LeggiVociPratica(documento, {kDati, kCronologia});
        // A missing entry is named here, because value() further down would quietly give an empty
        // array for it.
        if (!voci.contains(kDati))
            return illeggibile(QStringLiteral("non contiene DATI.XML"));
        if (!voci.contains(kCronologia))
            return illeggibile(QStringLiteral("non contiene CRONOLOGIA.XML"));
        ClientDataSet dati, cronologia;
        dati.loadPacket(readPacket(voci.value(kDati), kDati));
        cronologia.loadPacket(readPacket(voci.value(kCronologia), kCronologia));
        return ScadenzaDaPacchetti(dati, cronologia);
    } catch (const ErroreArchivio &e) {
        return illeggibile(e.message());
    } catch (const DataSetError &e) {
        return illeggibile(e.message());
    } catch (const std::exception &e) {
        // The two types caught above supply their own message; other standard exceptions have just
        // what(), decoded here as UTF-8.
        return illeggibile(QString::fromUtf8(e.what()));
    }
}

QStringList ElencaPratiche(const QString &cartella, QStringList *collegamenti)
{
    QStringList elenco, pratiche;
    ElencaFile(cartella, QStringLiteral("*.Q7V"), elenco, true);
    for (const QString &f : elenco) {
        const QFileInfo fi(f);
        // Tested before isFile(), which follows a link and would accept it as an ordinary
        // document. Without a list to collect them, links are skipped silently.
        if (fi.isSymLink()) {
            if (collegamenti)
                *collegamenti << f;
        } else if (fi.isFile()) {
            pratiche << f;
        }
    }
    return pratiche;
}

// Returns one reading per document in the same order, so that reading i belongs to documenti[i];
// CercaScadenze pairs them by that index.
std::vector<LetturaScadenza> LeggiScadenze(const QStringList &documenti, bool parallelo,
                                           const std::function<void(int, int)> &progresso)
{
    const int n = int(documenti.size());
    std::vector<LetturaScadenza> letture;
    letture.reserve(size_t(n));
    if (!parallelo) {
        for (int i = 0; i < n; ++i) {
            letture.push_back(LeggiScadenzaPratica(documenti[i]));
            if (progresso)
                progresso(i + 1, n);
        }
        return letture;
    }
    QFuture<LetturaScadenza> lettura = QtConcurrent::mapped(documenti, &LeggiScadenzaPratica);
    // The bar moves while the workers read: the calling thread waits in an event loop that
    // takes no input from the user.
    if (progresso && QCoreApplication::instance() &&
        QThread::currentThread() == QCoreApplication::instance()->thread()) {
        // Reached on the application's main thread. Any other caller goes straight to
        // waitForFinished() and sees progress once, at the end.
        QFutureWatcher<LetturaScadenza> osservatore;
        QEventLoop attesa;
        // The watcher emits on the thread it lives in, so progresso runs on the calling thread and
        // may touch the user interface. Both connections are made before setFuture(), so no signal
        // is lost.
        QObject::connect(&osservatore, &QFutureWatcherBase::progressValueChanged,
                         [&](int fatti) { progresso(fatti, n); });
        QObject::connect(&osservatore, &QFutureWatcherBase::finished, &attesa, &QEventLoop::quit);
        osservatore.setFuture(lettura);
        // Skips the loop when the work is already over. If it ends just after this test, the
        // finished signal is still delivered inside the loop and closes it.
        if (!lettura.isFinished())
            attesa.exec(QEventLoop::ExcludeUserInputEvents);
    }
    lettura.waitForFinished();
    // The results come in the documents' order, whichever worker read each.
    for (const LetturaScadenza &l : lettura.results())
        letture.push_back(l);
    // Qt may skip intermediate progress steps, so the final count is reported explicitly.
    if (progresso)
        progresso(n, n);
    return letture;
}

// For the folder C:/PRATICHE, the document C:/PRATICHE/NORD/CASA.q7v becomes NORD\CASA on Windows.
// The extension is gone, so the text is for reading and not for opening the file.
QString TestoPratica(const QString &cartella, const QString &documento)
{
    QString testo = QDir(cartella).relativeFilePath(documento);
    if (testo.endsWith(kEstensione, Qt::CaseInsensitive))
        testo.chop(kEstensione.size());
    return QDir::toNativeSeparators(testo);
}

// Gives each row its page (from 0), the y of its first line and whether a rule goes under it. A
// row of n lines needs n + 1 free steps, the extra one keeping it off the bottom. With inizio 0,
// fondo 10 and passo 2, rows of 2, 2 and 1 lines land at y 0 and 4 of page 0 and y 0 of page 1.
// passo must be greater than zero.
std::vector<PosizioneRiga> PianoPagineScadenziario(const std::vector<int> &linee, double inizio, double fondo,
                                                   double passo)
{
    std::vector<PosizioneRiga> piano;
    piano.reserve(linee.size());
    int pagina = 0;
    double y = inizio;
    // A small tolerance keeps sums of steps from losing a line.
    auto rimaste = [&] { return int(std::floor((fondo - y) / passo + 1e-6)); };
    for (int n : linee) {
        // A row without wrapped text still takes one line, since its date is printed anyway.
        n = std::max(n, 1);
        // The test on y leaves a row taller than a page at the top of the current one; without it,
        // such a row would first leave an empty page behind.
        if (rimaste() < n + 1 && y > inizio) {
            ++pagina;
            y = inizio;
        }
        // Worked out before y moves on. Exactly n + 1 free steps means that no further row fits,
        // so the rule is left out next to the bottom frame. In the example above, the second row
        // has 3 steps left for 2 lines and gets none.
        piano.push_back({pagina, y, rimaste() != n + 1});
        y += n * passo;
    }
    return piano;
}

ScadenziarioPratiche::ScadenziarioPratiche(QString cartella) : cartella_(std::move(cartella))
{
    ClientDataSetPRATICHE.setName(QStringLiteral("PRATICHE"));
    // Esporta tests this function before calling it, so an empty one counts as a message that was
    // not delivered.
    avvisaStudioTecnico = [](const QString &messaggio) { return InviaMessaggioStudioTecnico(messaggio); };
}

// True when the list has at least one row. False doesn't mean that something failed: the folder
// may hold no deadlines, and the documents left out are found through MessaggioEsclusi.
bool ScadenziarioPratiche::CercaScadenze()
{
    ClientDataSet &ds = ClientDataSetPRATICHE;
    esclusi_.clear();
    QStringList collegamenti;
    const QStringList documenti = ElencaPratiche(cartella_, &collegamenti);
    std::vector<LetturaScadenza> letture;
    {
        BusyCursor attesa;
        letture = LeggiScadenze(documenti, parallelo,
                                [](int fatti, int totale) { ui().setProgress(fatti, totale); });
        ui().setProgress(0, 0);
    }
    ControlsDisabler sospesi(ds);
    // The previous search left the list read-only, so this is lifted before the rows are replaced
    // and set again at the end.
    ds.setReadOnly(false);
    ds.close();
    ds.setFieldDefs(CampiDaTracciato("DATA:D DESCRIZIONE:W100 IDUNICO:A PRATICA:M PRATICALINK:M"));
    ds.createDataSet();
    for (size_t i = 0; i < letture.size(); ++i) {
        const LetturaScadenza &l = letture[i];
        const QString &documento = documenti[qsizetype(i)];
        // A deadline becomes a row, and a document with nothing due is dropped without a word. The
        // remaining outcomes go to esclusi_, because there a deadline might exist that the list
        // doesn't show.
        if (l.esito == EsitoScadenza::Riga) {
            ds.append();
            ds.setValue(QStringLiteral("DATA"), l.data);
            ds.setValue(QStringLiteral("DESCRIZIONE"), l.descrizione);
            ds.setValue(QStringLiteral("PRATICA"), TestoPratica(cartella_, documento));
            // The full path with its extension, which DocumentoCorrente returns; PRATICA alone
            // could not lead back to the file.
            ds.setValue(QStringLiteral("PRATICALINK"),
                        QDir::toNativeSeparators(QFileInfo(documento).absoluteFilePath()));
            ds.post();
        } else if (l.esito != EsitoScadenza::NessunaScadenza) {
            esclusi_
                << QStringLiteral("- %1: %2").arg(TestoPratica(cartella_, documento), motivoEsclusione(l));
        }
    }
    for (const QString &c : collegamenti)
        esclusi_
            << QStringLiteral("- %1: collegamento simbolico, non seguito").arg(TestoPratica(cartella_, c));
    // Added only when absent, as the dataset object is reused from one search to the next. IDUNICO
    // closes the key, so rows with the same date and description keep a definite order.
    if (!ds.indexNames().contains(QStringLiteral("PrimaryIndex")))
        ds.addIndex(QStringLiteral("PrimaryIndex"), QStringLiteral("DATA;DESCRIZIONE;IDUNICO"), true);
    ds.setIndexName(QStringLiteral("PrimaryIndex"));
    // The rows are the documents' as they are: nothing is typed into the list.
    ds.setReadOnly(true);
    // Comes after the index is chosen, so the list opens on the earliest deadline.
    ds.first();
    return !ds.isEmpty();
}

QString ScadenziarioPratiche::MessaggioEsclusi() const
{
    if (esclusi_.isEmpty())
        return {};
    // With 20 entries, 15 are listed and the last line reads "... e altri 5"; with exactly 15
    // there is no such line.
    QStringList righe = esclusi_.mid(0, kMassimoEsclusiMostrati);
    if (esclusi_.size() > kMassimoEsclusiMostrati)
        righe << QStringLiteral("... e altri %1").arg(esclusi_.size() - kMassimoEsclusiMostrati);
    const QString quanti =
        esclusi_.size() == 1
            ? QStringLiteral("Un documento della cartella non è stato letto")
            : QStringLiteral("%1 documenti della cartella non sono stati letti").arg(esclusi_.size());
    return quanti + QStringLiteral(" e le loro scadenze non compaiono nello scadenziario:\r\n") +
           righe.join(QStringLiteral("\r\n"));
}

QString ScadenziarioPratiche::DocumentoCorrente() const
{
    const ClientDataSet &ds = ClientDataSetPRATICHE;
    // Before the first search, or with an empty list, there is no current document and the result
    // is an empty string.
    if (!ds.active() || ds.isEmpty())
        return {};
    // Undoes the native separators that CercaScadenze stored, giving back a path in Qt's form.
    return QDir::fromNativeSeparators(ds.value(QStringLiteral("PRATICALINK")).toString());
}

// Works in two passes: first all texts are wrapped and their lines counted, then
// PianoPagineScadenziario places the rows and they are drawn. The same passo must serve both, or
// rows would overlap or run over the frame.
void ScadenziarioPratiche::DisegnaReport(Report &report)
{
    const double L = report.left(), W = report.right() - report.left(), T = Report::kMargin;
    const double B = report.pageHeight() - Report::kMargin;
    Report::Font corpo;
    corpo.pointSize = 8;
    Report::Font grassetto = corpo;
    grassetto.bold = true;
    // The distance between baselines: the line height plus a gap of 0.9. discesa is the part of a
    // line below its baseline, used to place the rules.
    const double passo = Report::lineHeight(corpo) + 0.9;
    const double discesa = Report::lineHeight(corpo) - Report::ascent(corpo);
    // The column edges: 17 for the date, 90 for the description (17 + 90 = 107) and the rest for
    // the pratica. The wrapping widths 90 and W - 107 further down must change together with
    // these.
    const double xDescrizione = L + 17, xPratica = L + 107;
    const double margine = 1.2; // between a cell's rules and its text

    // Header and footer of every page, in the small size.
    Report::Decorations d;
    d.headerLeft = QStringLiteral("SCADENZIARIO PRATICHE");
    d.headerLeftFont.pointSize = 6;
    d.headerRightFont = d.headerLeftFont;
    // The folder fits the right half, in a smaller size when it must.
    d.headerRight = QDir::toNativeSeparators(cartella_).toUpper();
    // Goes from 6 points down to 3 in half-point steps. A folder name still too wide at 3 is
    // printed at that size, so the loop ends for any length.
    while (d.headerRightFont.pointSize > 3 && Report::textWidth(d.headerRight, d.headerRightFont) > W / 2)
        d.headerRightFont.pointSize -= 0.5;
    d.footerLeft = report.letterhead();
    d.footerLeftFont = d.headerLeftFont;
    d.pageFont = d.headerLeftFont;
    d.headerBaseline = T + 2.2;
    d.headerRule = T + 3.0;
    d.footerBaseline = Report::kMargin;
    d.footerRule = Report::kMargin + 2.6;
    report.setDecorations(d);

    // The rows' texts wrapped to their columns; a text that would fill pages is cut short.
    struct Riga {
        QString data;
        QStringList descrizione, pratica;
    };
    std::vector<Riga> righe;
    std::vector<int> linee;
    constexpr int kMassimoLinee = 12;
    auto avvolgi = [&](const QString &testo, double larghezza) {
        // The margin is taken from both sides: a column of 90 leaves 87.6 for the text.
        QStringList l = Report::wrapText(testo, larghezza - 2 * margine, corpo);
        if (l.size() > kMassimoLinee) {
            l = l.mid(0, kMassimoLinee);
            l.last() += QStringLiteral(" ...");
        }
        return l;
    };
    // Walks a clone, so the row the user has selected in the list stays selected.
    auto cursore = ClientDataSetPRATICHE.clone(true);
    for (cursore->first(); !cursore->eof(); cursore->next()) {
        Riga r;
        r.data = cursore->value(QStringLiteral("DATA")).toDate().toString(QStringLiteral("dd/MM/yyyy"));
        r.descrizione = avvolgi(cursore->value(QStringLiteral("DESCRIZIONE")).toString(), 90);
        r.pratica = avvolgi(cursore->value(QStringLiteral("PRATICA")).toString(), W - 107);
        // The taller of the two wrapped columns sets the height of the row.
        linee.push_back(int(std::max(r.descrizione.size(), r.pratica.size())));
        righe.push_back(std::move(r));
    }
    const std::vector<PosizioneRiga> piano = PianoPagineScadenziario(linee, T + 18, B, passo);

    // Draws the grid and the column titles of one page, so it has to run again after each
    // newPage(). It ends by restoring the body font, which the row texts rely on.
    auto cornice = [&] {
        report.line(L, T + 5, L + W, T + 5);
        report.line(L, B - 5, L + W, B - 5);
        for (double x : {L, xDescrizione, xPratica, L + W})
            report.line(x, T + 5, x, B - 5);
        report.line(L, T + 15, L + W, T + 15);
        report.setFont(grassetto);
        report.text((L + xDescrizione) / 2, T + 11, QStringLiteral("Scadenza"), Report::Align::Center);
        report.text((xDescrizione + xPratica) / 2, T + 11, QStringLiteral("Descrizione adempimento"),
                    Report::Align::Center);
        report.text((xPratica + L + W) / 2, T + 11, QStringLiteral("Pratica"), Report::Align::Center);
        report.setFont(corpo);
    };
    // Drawn before the loop, so an empty list still prints a page with its titles.
    cornice();
    for (size_t i = 0; i < righe.size(); ++i) {
        const PosizioneRiga &p = piano[i];
        // Report counts pages from 1 and the plan from 0: a row planned on page 1 is drawn once
        // currentPage() is 2.
        while (report.currentPage() - 1 < p.pagina) {
            report.newPage();
            cornice();
        }
        const Riga &r = righe[i];
        report.text((L + xDescrizione) / 2, p.y, r.data, Report::Align::Center);
        for (qsizetype k = 0; k < r.descrizione.size(); ++k)
            report.text(xDescrizione + margine, p.y + double(k) * passo, r.descrizione[k]);
        for (qsizetype k = 0; k < r.pratica.size(); ++k)
            report.text(xPratica + margine, p.y + double(k) * passo, r.pratica[k]);
        if (p.regolaSotto) {
            // The last line's baseline, plus the descent, plus half the gap of 0.9: the rule lies
            // 0.45 below the text.
            const double y =
                p.y + double(linee[i] - 1) * passo + discesa + (passo - Report::lineHeight(corpo)) / 2;
            report.line(L, y, L + W, y);
        }
    }
}

// Returns the path of the PDF, or an empty string after telling the user why there is none. Two
// messages are kept apart: errore ends the print, while avviso, from reading the letterhead,
// doesn't.
QString ScadenziarioPratiche::Stampa()
{
    QString avviso, errore;
    Report report(QStringLiteral("SCADENZIARIO PRATICHE"), RagioneSocialeIntestazione(cSystemPath, &avviso));
    report.setDocumentInfo(InfoDocumentoProgramma(QStringLiteral("Scadenziario pratiche")));
    const QString nome =
        NomeUscitaTemporanea(QStringLiteral("SCADENZIARIO PRATICHE"), QStringLiteral("PDF"), &errore);
    if (nome.isEmpty()) {
        MostraErrore(errore);
        return {};
    }
    {
        BusyCursor attesa;
        DisegnaReport(report);
        // Written whole or not at all: a failure is told, never waited on.
        if (!report.savePdf(nome, &errore)) {
            MostraErrore(errore);
            return {};
        }
    }
    // Shown after the PDF is saved, so the warning accompanies a finished print.
    if (!avviso.isEmpty())
        MostraInformazione(avviso);
    ApriFileAssociato(nome);
    return nome;
}

// True once the file is written, even if the other program could not be told about it.
bool ScadenziarioPratiche::Esporta()
{
    // Programs that clash with the suite's tray are offered to be ended first.
    if (ProcessoAttivo(QStringLiteral("SETPOINT.EXE")))
        TerminaSetPoint();
    if (ProcessoAttivo(QStringLiteral("SPLWOW64.EXE")))
        TerminaSplwow64();
    // The first program is checked again, and the export is given up if it is still running. The
    // second is not checked again and doesn't hold the export back.
    if (ProcessoAttivo(QStringLiteral("SETPOINT.EXE")))
        return false;
    // The empty path is tested on its own, because QDir takes an empty path as the current
    // directory, which would pass the exists() test.
    if (cTempPath.isEmpty() || !QDir(cTempPath).exists()) {
        MostraErrore(QStringLiteral("La cartella temporanea del programma non è disponibile: impossibile "
                                    "esportare le scadenze."));
        return false;
    }
    const QString file = QDir(cTempPath).filePath(QLatin1String(kFileEsportazione));
    ClientDataSet esportazione;
    // The same layout as in CercaScadenze, so that the records can be copied field by field; a
    // field added there must be added here too.
    esportazione.setFieldDefs(CampiDaTracciato("DATA:D DESCRIZIONE:W100 IDUNICO:A PRATICA:M PRATICALINK:M"));
    esportazione.createDataSet();
    // Without an earlier search the clone is not active, no records are copied and the file is
    // written with no rows.
    auto cursore = ClientDataSetPRATICHE.clone(true);
    // In calendar order, numbered again from 1 in that order.
    if (cursore->active())
        for (cursore->first(); !cursore->eof(); cursore->next())
            CopiaRecord(*cursore, esportazione, true, true);
    try {
        // Written whole beside the old file and moved over it.
        saveToFile(esportazione, file, PacketFormat::Xml);
    } catch (const DataSetError &e) {
        MostraErrore(e.message());
        return false;
    }
    // The file is already in place at this point, so a missing or failed notification gives the
    // user a message and not a failed export.
    if (!avvisaStudioTecnico || !avvisaStudioTecnico(QLatin1String(kMessaggioEsportazione)))
        MostraInformazione(
            QStringLiteral("Le scadenze sono state scritte in \"%1\", ma NUSKO Studio Tecnico non "
                           "risulta in esecuzione e non ha potuto esserne avvisato")
                .arg(QDir::toNativeSeparators(file)));
    return true;
}

} // namespace qv
