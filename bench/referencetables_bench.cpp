// Start-up cost of the shared reference tables and of a municipality lookup by name.
#include "store/codicefiscale.h"
#include "store/referencetables.h"

#include <benchmark/benchmark.h>

using namespace qv;

namespace
{
const QString datiSpediti = QStringLiteral(QV_SOURCE_DIR "/data");
}

// The whole reference set as the main window loads it: both municipality copies, offices and
// land qualities, with their indexes.
static void BM_CaricaTabelle(benchmark::State &state)
{
    for (auto _ : state) {
        ReferenceTables t;
        const QStringList errori = t.carica(datiSpediti);
        if (!errori.isEmpty())
            state.SkipWithError(errori.join(' ').toUtf8().constData());
        benchmark::DoNotOptimize(t.ClientDataSetCOMUNI().recordCount());
    }
}
BENCHMARK(BM_CaricaTabelle)->Unit(benchmark::kMillisecond);

// A lookup by name as the tax-code calculator makes it (case-insensitive, from the first
// record): a municipality near the end of the alphabet, and one that is not there.
static void BM_CercaComunePerNome(benchmark::State &state)
{
    ReferenceTables t;
    t.carica(datiSpediti);
    const QString nome = state.range(0) ? QStringLiteral("zungri") : QStringLiteral("atlantide");
    for (auto _ : state)
        benchmark::DoNotOptimize(t.elencoComuni().CodiceComune(nome));
}
BENCHMARK(BM_CercaComunePerNome)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The index lookup of the hint commands (TROVAPROVINCIA, TROVACAP): exact key on COMUNE.
static void BM_TrovaComunePerChiave(benchmark::State &state)
{
    ReferenceTables t;
    t.carica(datiSpediti);
    ClientDataSet &comuni = t.ClientDataSetCOMUNI();
    for (auto _ : state)
        benchmark::DoNotOptimize(comuni.findKey({Value(QStringLiteral("ZUNGRI"))}));
}
BENCHMARK(BM_TrovaComunePerChiave)->Unit(benchmark::kMicrosecond);
