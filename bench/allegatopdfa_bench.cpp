// The signed contract of a first registration as the RLI window's OK handles it: a scanned
// contract of 6 or 30 A4 pages at 300 DPI (text lines on paper with its grain, as a scanner gives
// it, JPEG pages in one PDF) turned into the PDF/A attachment and its Base64 text, then the RLI
// file that carries it. Counters: the time of each step, the resolution and quality the pages
// got, the attachment's KB, the RLI file's KB and the agency's limit of 5120 KB.
#include "bancorli.h"
#include "guiapp.h"

#include "pacchettibanco.h"
#include "store/pacchettipratica.h"
#include "store/pratica.h"
#include "store/settaggi.h"
#include "telematic/allegatirli.h"
#include "telematic/filerli.h"
#include "telematic/immaginepdf.h"
#include "telematic/pdfa.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <qpdf/QPDF.hh>

#include <chrono>

using namespace qv;

namespace
{

constexpr int kLarghezza300 = 2480, kAltezza300 = 3508; // A4 at 300 DPI

// One scanned page: paper grain, a slightly uneven tone, lines of text, a signature.
QByteArray paginaScansionata(int numero, QRandomGenerator &caso)
{
    QImage pagina(kLarghezza300, kAltezza300, QImage::Format_RGB888);
    for (int y = 0; y < pagina.height(); ++y) {
        uchar *riga = pagina.scanLine(y);
        const int tono = 236 + (y * 7 / pagina.height());
        for (int x = 0; x < pagina.width(); ++x) {
            const int grana = int(caso.bounded(13)) - 6;
            riga[3 * x] = uchar(std::clamp(tono + grana + 3, 0, 255));
            riga[3 * x + 1] = uchar(std::clamp(tono + grana + 1, 0, 255));
            riga[3 * x + 2] = uchar(std::clamp(tono + grana - 4, 0, 255));
        }
    }
    QPainter p(&pagina);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f(QStringLiteral("Liberation Serif"));
    f.setPixelSize(42);
    p.setFont(f);
    p.setPen(QColor(40, 40, 48));
    p.drawText(QRect(250, 220, 1980, 80), Qt::AlignCenter,
               QStringLiteral("CONTRATTO DI LOCAZIONE AD USO ABITATIVO - pagina %1").arg(numero));
    const QString testo = QStringLiteral(
        "Il locatore concede in locazione al conduttore, che accetta, l'unità immobiliare sita in "
        "Roma, via dei Gracchi 12, piano secondo, interno 7, composta di tre vani e accessori, ");
    for (int r = 0; r < 62; ++r)
        p.drawText(250, 420 + r * 46, testo.mid((r * 13) % 40, 95));
    p.setPen(QPen(QColor(20, 30, 110), 5));
    p.drawLine(1600, 3350, 2150, 3300);
    p.end();
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    QImageWriter w(&b, "jpeg");
    w.setQuality(85); // as scanners usually save
    w.write(pagina);
    return b.data();
}

struct Banco : BancoRLI {
    qint64 byteScansione = 0;

    const int pagine;

    explicit Banco(int n) : pagine(n)
    {
        const QString c = cartella.path();
        scriviPacchetto(c, "DATI.XML", CampiDati(), [](ClientDataSet &ds) {
            ds.append();
            ds.setValue("TIPOCONTRATTO", QStringLiteral("LOCAZIONE AD USO ABITATIVO"));
            ds.setValue("DATASTIPULA", QDate(2024, 1, 15));
            ds.setValue("DALGIORNO", QDate(2024, 2, 1));
            ds.setValue("ALGIORNO", QDate(2028, 1, 31));
            ds.setValue("TIPOCANONE", QStringLiteral("MENSILE"));
            ds.setValue("CANONE", Fixed::fromDouble(950));
            ds.setValue("CODICEUFFICIO", QStringLiteral("TK5"));
            ds.setValue("NUMEROPAGINECONTRATTO", 30);
            ds.post();
        });
        FieldDefs campiSoggetti;
        DefinisciCampiSoggetti(campiSoggetti);
        scriviPacchetto(c, "SOGGETTI.XML", campiSoggetti, [](ClientDataSet &ds) {
            for (int i = 0; i < 2; ++i) {
                ds.append();
                ds.setValue("TIPO", i + 1);
                ds.setValue("NATURA", QStringLiteral("PERSONA FISICA"));
                ds.setValue("COGNOME-RAGSOC", i ? QStringLiteral("Bianchi") : QStringLiteral("Rossi"));
                ds.setValue("NOME", QStringLiteral("Anna"));
                ds.setValue("CODFIS", QStringLiteral("RSSNNA70A41H501%1").arg(i));
                ds.post();
            }
        });
        scriviPacchetto(c, "IMMOBILI.XML", CampiImmobili(), [](ClientDataSet &ds) {
            ds.append();
            ds.setValue("ORDINE", 1);
            ds.setValue("CATASTO", QStringLiteral("CF"));
            ds.setValue("CATEGORIA", QStringLiteral("A/2"));
            ds.setValue("RENDITA", Fixed::fromDouble(980));
            ds.setValue("TIPOLOGIAIMMOBILE", QStringLiteral("1"));
            ds.post();
        });
        scriviPacchetto(c, "CRONOLOGIA.XML", CampiCronologia(), [](ClientDataSet &ds) {
            ds.append();
            ds.setValue("TIPOADEMPIMENTO", QStringLiteral("STIPULA DEL CONTRATTO (UNICA SOLUZIONE)"));
            ds.setValue("DATAADEMPIMENTO", QDate(2024, 1, 20));
            ds.setValue("IDTELEMATICO", QStringLiteral("BANCO30"));
            ds.setValue("CODFISRICHREGTELEMATICA", QStringLiteral("1"));
            ds.post();
        });
        scriviPacchettiVuoti(c);
        pratica.InizializzaDocumento(c, QDir(c).filePath(QStringLiteral("Contratto scansionato.Q7V")));

        // The scan: 30 JPEG pages in one PDF, attached as the user would.
        QRandomGenerator caso(29);
        QPDF pdf;
        pdf.emptyPDF();
        for (int i = 1; i <= pagine; ++i) {
            const std::optional<ImmagineJpeg> jpeg = LeggiIntestazioneJpeg(paginaScansionata(i, caso));
            AggiungiPaginaImmagine(pdf, kLarghezzaA4, kAltezzaA4, OggettoImmagineJpeg(pdf, *jpeg), 0, 0,
                                   kLarghezzaA4, kAltezzaA4);
        }
        const QString scansione = QDir(telematica.path()).filePath(QStringLiteral("contratto firmato.pdf"));
        SalvaFileIntero(scansione, BytePdf(pdf, scansione));
        byteScansione = QFileInfo(scansione).size();
        NomeAllegatoRLI(c, scansione);
        QFile::remove(scansione);
    }
};

void BM_AllegatoPdfAEFileRLI(benchmark::State &state)
{
    needGuiApp(); // the scan's text is drawn with QPainter
    Banco b(int(state.range(0)));
    double prepara = 0, scrivi = 0, dpi = 0, qualita = 0;
    qint64 pdf = 0, rli = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const RisultatoAllegatoPdfA a =
            PreparaAllegatoPdfA(b.pratica.cArchivioPath, QStringLiteral("BANCO30"));
        const auto t1 = std::chrono::steady_clock::now();
        if (!a.riuscito || a.pagine != b.pagine) {
            state.SkipWithError(b.silenziosa.ultimo.toUtf8().constData());
            return;
        }
        pdf = QFileInfo(a.pdf).size();
        dpi = a.dpi;
        qualita = a.qualita;
        const RisultatoFileRLI r =
            ScriviFileRLI(b.pratica, ModoRLI::Stampa, int(ElencaAllegatiRLI(b.pratica.cArchivioPath).size()),
                          nullptr, b.pipeline);
        const auto t2 = std::chrono::steady_clock::now();
        if (!r.scritto()) {
            state.SkipWithError(QStringLiteral("%1 (PDF/A %2 KB, %3 s)")
                                    .arg(b.silenziosa.ultimo)
                                    .arg(pdf / 1024)
                                    .arg(std::chrono::duration<double>(t1 - t0).count())
                                    .toUtf8()
                                    .constData());
            return;
        }
        rli = QFileInfo(r.percorso).size();
        prepara = std::chrono::duration<double>(t1 - t0).count();
        scrivi = std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["scansione_KB"] = double(b.byteScansione) / 1024;
    state.counters["prepara_s"] = prepara;
    state.counters["scrivi_s"] = scrivi;
    state.counters["dpi"] = dpi;
    state.counters["qualita"] = qualita;
    state.counters["pdfa_KB"] = double(pdf) / 1024;
    state.counters["rli_KB"] = double(rli) / 1024;
    state.counters["limite_KB"] = double(kLimiteKiBRLI);
}
BENCHMARK(BM_AllegatoPdfAEFileRLI)->Arg(6)->Arg(30)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
