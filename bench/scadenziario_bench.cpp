// The deadlines calendar over 1,000 documents of 200 fulfilments each (DATI and CRONOLOGIA read
// in memory): on all cores, and one document after the other for comparison.
#include "platform/clientdataset.h"
#include "platform/packetfile.h"
#include "shell/scadenziario.h"
#include "silenziosa.h"
#include "store/archiviopratica.h"
#include "store/nuovapratica.h"
#include "store/pacchettipratica.h"
#include "store/pratica.h"
#include "store/settaggi.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace qv;

namespace
{

struct Archivio {
    QTemporaryDir tmp;
    QString cartella;

    Archivio()
    {
        static int argc = 1;
        static char nome[] = "bench_scadenziario";
        static char *argv[] = {nome, nullptr};
        static QCoreApplication *app = new QCoreApplication(argc, argv);
        (void)app;
        static Silenziosa silenziosa;
        setUserInteraction(&silenziosa);
        cTempPath = tmp.filePath("temp");
        cSystemPath = tmp.filePath("sistema");
        QDir().mkpath(cTempPath);
        QDir().mkpath(cSystemPath + "/CONTRATTI");
        const QString folder = CreaCartellaLavoro();
        CreaNuovaPratica(folder, 1);
        Pratica p;
        p.InizializzaDocumento(folder, "Contratto.Q7V");
        ClientDataSet &c = p.ClientDataSetCRONOLOGIA;
        for (int i = 0; i < 200; ++i) {
            c.append();
            c.setValue("DATAADEMPIMENTO", QDate(2000, 1, 1).addDays(i * 30));
            c.setValue("TIPOADEMPIMENTO", "ANNUALITA' SUCCESSIVA");
            c.setValue("IMPONIBILE", Fixed::fromUnits(1200000 + i));
            c.setValue("IMPORTOTRIBUTO1", Fixed::fromUnits(24000));
            c.setValue("DESCIMPORTOTRIBUTO1", "12.000,00 x 2% = 240,00 | 240,00");
            c.post();
        }
        ClientDataSet &d = p.ClientDataSetDATI;
        d.edit();
        d.setValue("DATASTIPULA", QDate(2000, 1, 1));
        d.setValue("DALGIORNO", QDate(2000, 1, 1));
        d.setValue("ALGIORNO", QDate(2040, 12, 31));
        d.setValue("NEXTSCADENZADATE", QDate(2025, 1, 1));
        d.setValue("NEXTSCADENZADESC", "ANNUALITA' SUCCESSIVA");
        d.post();
        p.SalvaTutto();
        const QString modello = tmp.filePath("Contratto.Q7V");
        SalvaPratica(folder, modello);
        cartella = tmp.filePath("Pratiche");
        for (int i = 0; i < 1000; ++i) {
            const QString sub = QDir(cartella).filePath(QString::number(i % 10));
            QDir().mkpath(sub);
            QFile::copy(modello, QDir(sub).filePath(QString("P%1.Q7V").arg(i)));
        }
    }
};

Archivio &archivio()
{
    static Archivio a;
    return a;
}

// Argument: 1 on all cores, 0 one after the other.
void BM_ScadenziarioMilleDocumenti(benchmark::State &state)
{
    Archivio &a = archivio();
    ScadenziarioPratiche s(a.cartella);
    s.parallelo = state.range(0) != 0;
    for (auto _ : state) {
        s.CercaScadenze();
        if (s.ClientDataSetPRATICHE.recordCount() != 1000)
            state.SkipWithError("rows missing");
    }
}
BENCHMARK(BM_ScadenziarioMilleDocumenti)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
