// The quick search of the municipalities window over the shipped table (about 8,500 places):
// a name near the end of the alphabet, one near the start, and one that is not there.
#include "store/referencetables.h"
#include "shell/tabellacomuni.h"

#include <benchmark/benchmark.h>

using namespace qv;

namespace
{

void BM_RicercaVeloceComuni(benchmark::State &state)
{
    ReferenceTables t;
    t.carica(QStringLiteral(QV_SOURCE_DIR "/data"));
    TabellaRiferimento tabella = TabellaComuni(t, QStringLiteral(QV_SOURCE_DIR "/data"));
    const char *testi[] = {"zung", "rom", "atlantide"};
    const QString testo = QString::fromLatin1(testi[state.range(0)]);
    for (auto _ : state)
        benchmark::DoNotOptimize(tabella.RicercaVeloce(testo));
    state.counters["comuni"] = tabella.dataSet().recordCount();
}
BENCHMARK(BM_RicercaVeloceComuni)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

} // namespace
