// Creating and showing the editor window of a pratica with 200 fulfilments, 20 properties and
// 10 parties, offscreen: what the user waits for between opening a document and seeing it.
#include "platform/userinteraction.h"
#include "shell/ui/praticaform.h"
#include "silenziosa.h"
#include "store/archiviopratica.h"
#include "store/nuovapratica.h"
#include "store/pacchettipratica.h"
#include "store/pratica.h"
#include "store/referencetables.h"
#include "store/settaggi.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace qv;

namespace
{

QApplication &applicazione()
{
    static int argc = 1;
    static char nome[] = "bench_praticaform";
    static char *argv[] = {nome, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Left to the end of the process: a QApplication destroyed among the exit handlers
    // outlives the Qt globals it needs.
    static QApplication *app = new QApplication(argc, argv);
    static Silenziosa silenziosa;
    setUserInteraction(&silenziosa);
    return *app;
}

void aggiungi(ClientDataSet &ds, int righe, const std::function<void(ClientDataSet &, int)> &valori)
{
    for (int i = 0; i < righe; ++i) {
        ds.append();
        valori(ds, i);
        ds.post();
    }
}

struct Ambiente {
    QTemporaryDir tmp;
    QString documento;

    Ambiente()
    {
        cTempPath = tmp.filePath("temp");
        cSystemPath = tmp.filePath("sistema");
        QDir().mkpath(cTempPath);
        QDir().mkpath(cSystemPath + "/CONTRATTI");
        const QString folder = CreaCartellaLavoro();
        CreaNuovaPratica(folder, 1);
        Pratica p;
        p.InizializzaDocumento(folder, "Contratto.Q7V");
        aggiungi(p.ClientDataSetCRONOLOGIA, 200, [](ClientDataSet &ds, int i) {
            ds.setValue("DATAADEMPIMENTO", QDate(2020, 1, 1).addDays(i * 30));
            ds.setValue("TIPOADEMPIMENTO", "ANNUALITA' SUCCESSIVA");
            ds.setValue("IMPONIBILE", Fixed::fromUnits(1200000 + i));
            ds.setValue("IMPORTOTRIBUTO1", Fixed::fromUnits(24000));
        });
        aggiungi(p.ClientDataSetIMMOBILI, 20, [](ClientDataSet &ds, int i) {
            ds.setValue("ORDINE", i + 1);
            ds.setValue("COMUNE", "FIRENZE");
            ds.setValue("FOGLIO", QString::number(10 + i));
            ds.setValue("RENDITA", Fixed::fromUnits(98765));
        });
        aggiungi(p.ClientDataSetSOGGETTI, 10, [](ClientDataSet &ds, int i) {
            ds.setValue("TIPO", i < 5 ? 1 : 2);
            ds.setValue("COGNOME-RAGSOC", QString("ROSSI %1").arg(i));
            ds.setValue("NOME", "MARIO");
        });
        p.SalvaTutto();
        documento = tmp.filePath("Contratto.Q7V");
        SalvaPratica(folder, documento);
        QDir(folder).removeRecursively();
    }
};

// Argument 1: the lookups on the shipped municipality, office and land-quality tables.
void BM_CreaEMostraEditor(benchmark::State &state)
{
    QApplication &app = applicazione();
    static Ambiente a;
    static ReferenceTables tabelle;
    static const bool caricate = tabelle.carica(QStringLiteral(QV_SOURCE_DIR "/data")).isEmpty();
    if (state.range(0) && !caricate) {
        state.SkipWithError("tabelle non caricate");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto p = std::make_unique<Pratica>();
        p->InizializzaDocumento(ApriPratica(a.documento), a.documento);
        state.ResumeTiming();
        auto f = std::make_unique<TPraticaForm>(std::move(p), state.range(0) ? &tabelle : nullptr);
        f->resize(1280, 860);
        f->show();
        app.processEvents();
        benchmark::DoNotOptimize(f->paginaCorrente());
        state.PauseTiming();
        f.reset(); // deletes the working folder
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreaEMostraEditor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Switching to the fulfilments page and back, as the user browses.
void BM_CambiaPagina(benchmark::State &state)
{
    QApplication &app = applicazione();
    static Ambiente a;
    auto p = std::make_unique<Pratica>();
    p->InizializzaDocumento(ApriPratica(a.documento), a.documento);
    TPraticaForm f(std::move(p));
    f.resize(1280, 860);
    f.show();
    app.processEvents();
    for (auto _ : state) {
        f.dxNavBar1LinkClick(TPraticaForm::VoceCronologia);
        app.processEvents();
        f.dxNavBar1LinkClick(TPraticaForm::VoceDatiGenerali);
        app.processEvents();
    }
}
BENCHMARK(BM_CambiaPagina)->Unit(benchmark::kMillisecond);

} // namespace
