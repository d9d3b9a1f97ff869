// Dataset engine: key lookups on a municipality-sized table and bulk appends under a
// two-field unique index.
#include "platform/clientdataset.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace qv;

namespace
{

QString name(int i)
{
    return QStringLiteral("COMUNE %1").arg(i * 7919 % 100000, 5, 10, QLatin1Char('0'));
}

void fillMunicipalities(ClientDataSet &ds, int n)
{
    ds.setFieldDefs({wideStringField("CODICE", 4), wideStringField("COMUNE", 40),
                     wideStringField("PROVINCIA", 2), wideStringField("CAP", 5),
                     wideStringField("REGIONE", 30)});
    ds.createDataSet();
    ds.disableControls();
    for (int i = 0; i < n; ++i) {
        ds.append();
        ds.setValue(0, QStringLiteral("A%1").arg(i, 3, 10, QLatin1Char('0')));
        ds.setValue(1, name(i));
        ds.setValue(2, QStringLiteral("RM"));
        ds.setValue(3, QStringLiteral("00100"));
        ds.setValue(4, QStringLiteral("LAZIO"));
        ds.post();
    }
    ds.enableControls();
    ds.addIndex("ComuneIndex", "COMUNE");
    ds.setIndexName("ComuneIndex");
}

void BM_FindKey10k(benchmark::State &state)
{
    ClientDataSet ds;
    fillMunicipalities(ds, 10000);
    std::vector<Value> keys;
    std::mt19937 rng(42);
    for (int i = 0; i < 1024; ++i)
        keys.emplace_back(name(int(rng() % 10000)));
    size_t k = 0;
    for (auto _ : state) {
        bool found = ds.findKey({keys[k++ & 1023]});
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FindKey10k);

void BM_Append100kUniqueIndex(benchmark::State &state)
{
    for (auto _ : state) {
        ClientDataSet ds;
        ds.setFieldDefs({autoIncField("IDUNICO"), integerField("PADRE"), integerField("ORDINE"),
                         wideStringField("DESCRIZIONE", 40)});
        ds.addIndex("Ordine", "PADRE;IDUNICO", true);
        ds.createDataSet();
        std::mt19937 rng(7);
        for (int i = 0; i < 100000; ++i) {
            ds.append();
            ds.setValue(1, int(rng() % 1000)); // parents in no particular order
            ds.setValue(2, i);
            ds.setValue(3, QStringLiteral("VOCE"));
            ds.post();
        }
        benchmark::DoNotOptimize(ds.recordCount());
    }
}
BENCHMARK(BM_Append100kUniqueIndex)->Unit(benchmark::kMillisecond);

} // namespace
