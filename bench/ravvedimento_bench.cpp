// The late-payment correction as the dialog runs it on every typed date: the sanctions and the
// interest band by band, for a delay of a few weeks and for one across every decree since 1990;
// and reading the two tables, which the dialog does each time it opens.
#include "taxes/ravvedimento.h"

#include <benchmark/benchmark.h>

using namespace qv;

namespace
{

struct Tabelle {
    SanzioniRavvedimento sanzioni;
    TassiLegali tassi;
    Tabelle()
    {
        QString errore;
        sanzioni.carica(QStringLiteral(QV_SOURCE_DIR "/data/SANZIONIRAVVEDIMENTO.TXT"), &errore);
        tassi.carica(QStringLiteral(QV_SOURCE_DIR "/data/TASSILEGALI.TXT"), &errore);
    }
};

void BM_CalcolaRavvedimento(benchmark::State &state)
{
    const Tabelle t;
    DatiRavvedimento d;
    d.tipoAdempimento = 1;
    d.scadenza = QDate(2024, 10, 16).addDays(-state.range(0));
    d.pagamento = QDate(2024, 10, 16);
    d.imposta = d.impostaSenzaCedolare = 1234;
    d.bollo = 96;
    for (auto _ : state) {
        RisultatoRavvedimento r = CalcolaRavvedimento(d, t.sanzioni, t.tassi);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_CalcolaRavvedimento)->Arg(20)->Arg(12500)->Unit(benchmark::kMicrosecond);

void BM_LeggiTabelle(benchmark::State &state)
{
    for (auto _ : state) {
        Tabelle t;
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_LeggiTabelle)->Unit(benchmark::kMicrosecond);

} // namespace
