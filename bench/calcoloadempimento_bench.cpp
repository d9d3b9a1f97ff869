// The tax computation of one fulfilment, as the editor runs it on every page change: a pratica
// of 60 fulfilments, 20 properties and 6 lessors.
#include "pacchettibanco.h"
#include "store/pacchettipratica.h"
#include "store/pratica.h"
#include "store/testiimmobili.h"
#include "store/tipiadempimento.h"
#include "taxes/calcoloadempimento.h"
#include "taxes/tassilegali.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <functional>

using namespace qv;

namespace
{

struct Banco {
    QTemporaryDir cartella;
    Pratica pratica;
    TassiLegali tassi;
    OpzioniCalcolo opzioni;

    Banco()
    {
        const QString c = cartella.path();
        scriviPacchetto(c, "DATI.XML", CampiDati(), [](ClientDataSet &ds) {
            ds.append();
            ds.setValue("TIPOCONTRATTO", QStringLiteral("LOCAZIONE AD USO ABITATIVO"));
            ds.setValue("DATASTIPULA", QDate(1990, 12, 15));
            ds.setValue("DALGIORNO", QDate(1991, 1, 1));
            ds.setValue("ALGIORNO", QDate(1994, 12, 31));
            ds.setValue("TIPOCANONE", QStringLiteral("MENSILE"));
            ds.setValue("CANONE", Fixed::fromDouble(850));
            ds.setValue("NUMEROPAGINECONTRATTO", 9);
            ds.setValue("NUMEROCOPIECONTRATTO", 2);
            ds.setValue("NUMEROCOPIERILASCIATE", 3);
            ds.setValue("NEXTSCADENZACALC", true);
            ds.post();
        });
        FieldDefs campiSoggetti;
        DefinisciCampiSoggetti(campiSoggetti);
        scriviPacchetto(c, "SOGGETTI.XML", campiSoggetti, [](ClientDataSet &ds) {
            for (int i = 0; i < 8; ++i) {
                ds.append();
                ds.setValue("TIPO", i < 6 ? 1 : 2);
                ds.setValue("COGNOME-RAGSOC", QStringLiteral("SOGGETTO %1").arg(i));
                ds.setValue("OPZIONECEDOLARE", i % 2 == 0);
                ds.post();
            }
        });
        scriviPacchetto(c, "IMMOBILI.XML", CampiImmobili() << booleanField("INVIADIACCATASTAMENTO"),
                        [](ClientDataSet &ds) {
                            for (int i = 0; i < 20; ++i) {
                                ds.append();
                                ds.setValue("ORDINE", i + 1);
                                ds.setValue("RENDITA", Fixed::fromDouble(300 + 10 * i));
                                ds.setValue("OPZIONECEDOLARE", i % 3 == 0);
                                ds.post();
                            }
                        });
        scriviPacchetto(c, "CRONOLOGIA.XML", CampiCronologia(), [](ClientDataSet &ds) {
            for (int i = 0; i < 60; ++i) {
                ds.append();
                using A = Adempimento;
                const A k = i == 0       ? A::StipulaPrimaAnnualita
                            : i % 4 == 0 ? A::ProrogaPrimaAnnualita
                            : i % 4 == 3 ? A::Rinegoziazione
                                         : A::StipulaAnnualitaSuccessive;
                ds.setValue("TIPOADEMPIMENTO", TestoTipoAdempimento(k));
                ds.setValue("DATAADEMPIMENTO", QDate(1991, 1, 20).addYears(i / 2).addDays(i % 2));
                ds.setValue("RAVVOPEDDISCA", QDate(1991, 1, 30).addYears(i / 2));
                ds.setValue("CANONEADEMPIMENTO", Fixed::fromDouble(850 + i));
                ds.setValue("CALCTRIBSPEC", true);
                ds.post();
            }
        });
        scriviPacchettiVuoti(c);
        pratica.InizializzaDocumento(c, QDir(c).filePath(QStringLiteral("banco.Q7V")));
        QString errore;
        tassi.carica(QStringLiteral(QV_SOURCE_DIR "/data/TASSILEGALI.TXT"), &errore);

        opzioni.tassi = &tassi;
        ApplicaScritture(pratica, CalcolaTributiAdempimento(pratica, opzioni).scritture); // shares filled in
    }
};

// The computation alone (what a page change costs when nothing changed).
void BM_CalcolaAdempimento(benchmark::State &state)
{
    Banco b;
    b.pratica.ClientDataSetCRONOLOGIA.setRecNo(int(state.range(0)));
    for (auto _ : state) {
        EsitoCalcolo e = CalcolaTributiAdempimento(b.pratica, b.opzioni);
        benchmark::DoNotOptimize(e);
    }
}
BENCHMARK(BM_CalcolaAdempimento)->Arg(1)->Arg(30)->Arg(60)->Unit(benchmark::kMicrosecond);

// Computation and writing of the registration after its page count changed, so that every run
// writes new stamp duty and copy fees.
void BM_CalcolaEApplica(benchmark::State &state)
{
    Banco b;
    b.pratica.ClientDataSetCRONOLOGIA.setRecNo(1);
    int n = 0;
    size_t scritture = 0;
    for (auto _ : state) {
        b.pratica.ClientDataSetDATI.edit();
        b.pratica.ClientDataSetDATI.setValue(QStringLiteral("NUMEROPAGINECONTRATTO"), ++n % 2 ? 13 : 9);
        const EsitoCalcolo e = CalcolaTributiAdempimento(b.pratica, b.opzioni);
        scritture += e.scritture.size();
        ApplicaScritture(b.pratica, e.scritture);
    }
    state.counters["scritture"] = benchmark::Counter(double(scritture), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CalcolaEApplica)->Unit(benchmark::kMicrosecond);

// The computation when every property's shares are to be rebuilt (a lessor was added or the
// shares reassigned): 20 share lists and their sentences each run, the lessors' names looked up.
void BM_CalcolaConQuoteDaRifare(benchmark::State &state)
{
    Banco b;
    b.pratica.ClientDataSetCRONOLOGIA.setRecNo(1);
    auto immobili = b.pratica.ClientDataSetIMMOBILI.clone(false);
    for (immobili->first(); !immobili->eof(); immobili->next()) {
        immobili->edit();
        immobili->setValue(QStringLiteral("QUOTE"), QString());
        immobili->post();
    }
    for (auto _ : state) {
        EsitoCalcolo e = CalcolaTributiAdempimento(b.pratica, b.opzioni);
        benchmark::DoNotOptimize(e);
    }
}
BENCHMARK(BM_CalcolaConQuoteDaRifare)->Unit(benchmark::kMicrosecond);

// One share sentence of six lessors.
void BM_FormattaQuotePossesso(benchmark::State &state)
{
    Banco b;
    const QString quote = b.pratica.ClientDataSetIMMOBILI.value(QStringLiteral("QUOTE")).toString();
    for (auto _ : state) {
        QString frase = FormattaQuotePossesso(b.pratica, quote);
        benchmark::DoNotOptimize(frase);
    }
}
BENCHMARK(BM_FormattaQuotePossesso)->Unit(benchmark::kMicrosecond);

} // namespace
