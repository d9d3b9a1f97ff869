// The property worksheet of a pratica with 1,000 properties, each with two share lines, as
// commands 11 and 45 make it: read from the pratica, drawn and written as PDF, or written as a
// workbook, into the temporary folder.
#include "guiapp.h"
#include "shell/brogliaccio.h"
#include "silenziosa.h"
#include "store/archiviopratica.h"
#include "store/nuovapratica.h"
#include "store/pratica.h"
#include "store/settaggi.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace qv;

namespace
{

struct Ambiente {
    QTemporaryDir tmp;
    Pratica pratica;
    Silenziosa silenziosa;

    Ambiente()
    {
        needGuiApp();
        setUserInteraction(&silenziosa);
        cTempPath = tmp.filePath("temp");
        cSystemPath = tmp.filePath("sistema");
        QDir().mkpath(cTempPath);
        QDir().mkpath(cSystemPath + "/CONTRATTI");
        const QString folder = CreaCartellaLavoro();
        CreaNuovaPratica(folder, 1);
        pratica.InizializzaDocumento(folder, "Contratto.Q7V");
        ClientDataSet &ds = pratica.ClientDataSetIMMOBILI;
        for (int i = 0; i < 1000; ++i) {
            ds.append();
            ds.setValue("ORDINE", i + 1);
            ds.setValue("COMUNE", i < 500 ? "FIRENZE" : "SESTO FIORENTINO");
            ds.setValue("PROVINCIA", "FI");
            ds.setValue("SEZIONE", "A");
            ds.setValue("FOGLIO", QString::number(10 + i % 90));
            ds.setValue("MAPPALE", QString::number(1000 + i));
            ds.setValue("SUB", QString::number(i % 30));
            ds.setValue("UBICAZIONE",
                        i % 5 ? "VIA ROMA 1" : "VIA DEI MILLE 123, PIANO TERRA E PRIMO, INTERNO 4");
            ds.setValue("CATEGORIA", "A/2");
            ds.setValue("CLASSE", "3");
            ds.setValue("CONSISTENZA", "5,5 vani");
            ds.setValue("RENDITA", Fixed::fromUnits(123450));
            ds.setValue("QUOTETESTO",
                        "ROSSI MARIO PROPRIETA' PER 1/2 IN REGIME DI COMUNIONE\r\nBIANCHI ANNA 1/2");
            ds.post();
        }
    }
};

Ambiente &ambiente()
{
    static Ambiente *a = new Ambiente; // left to the end of the process, like the application
    return *a;
}

// Argument: nFormatoUscita, 1 PDF, 2 workbook.
void BM_BrogliaccioMilleImmobili(benchmark::State &state)
{
    Ambiente &a = ambiente();
    for (auto _ : state)
        if (StampaBrogliaccio(a.pratica, int(state.range(0))).isEmpty())
            state.SkipWithError(a.silenziosa.ultimo.toUtf8().constData());
}
BENCHMARK(BM_BrogliaccioMilleImmobili)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
