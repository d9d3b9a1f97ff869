// Opening and saving a pratica of ordinary size, and reading DATI and CRONOLOGIA of many
// documents without unpacking them.
#include "platform/clientdataset.h"
#include "platform/packetfile.h"
#include "store/aggiornamentopratica.h"
#include "store/archiviopratica.h"
#include "store/nuovapratica.h"
#include "store/pacchettipratica.h"
#include "store/settaggi.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace qv;

namespace
{

void riempi(const QString &path, int righe, const std::function<void(ClientDataSet &, int)> &valori)
{
    ClientDataSet ds;
    loadFromFile(ds, path);
    for (int i = 0; i < righe; ++i) {
        ds.append();
        valori(ds, i);
        ds.post();
    }
    saveToFile(ds, path, PacketFormat::Xml);
}

// A pratica with n fulfilments (200 unless said), 20 properties and 10 parties, saved as a
// document.
struct Ambiente {
    QTemporaryDir tmp;
    QString documento;

    explicit Ambiente(int adempimenti)
    {
        cTempPath = tmp.filePath("temp");
        cSystemPath = tmp.filePath("sistema");
        QDir().mkpath(cTempPath);
        QDir().mkpath(cSystemPath + "/CONTRATTI");
        ClientDataSet variabili;
        variabili.setFieldDefs(CampiVariabili());
        variabili.createDataSet();
        saveToFile(variabili, cSystemPath + "/VARIABILI.CDS", PacketFormat::Binary);

        const QString folder = CreaCartellaLavoro();
        CreaNuovaPratica(folder, 1);
        AggiornaPratica(folder);
        riempi(folder + "/CRONOLOGIA.XML", adempimenti, [](ClientDataSet &ds, int i) {
            ds.setValue("DATAADEMPIMENTO", QDate(2020, 1, 1).addDays(i * 30));
            ds.setValue("TIPOADEMPIMENTO", "ANNUALITA' SUCCESSIVA");
            ds.setValue("IMPONIBILE", Fixed::fromUnits(1200000 + i));
            ds.setValue("IMPORTOTRIBUTO1", Fixed::fromUnits(24000));
            ds.setValue("DESCIMPORTOTRIBUTO1", "12.000,00 x 2% = 240,00 | 240,00");
            ds.setValue("IDCEDENTI", ComponiListaId({1, 2}));
            ds.setValue("CALCTRIBSPEC", true);
        });
        riempi(folder + "/IMMOBILI.XML", 20, [](ClientDataSet &ds, int i) {
            ds.setValue("ORDINE", i + 1);
            ds.setValue("COMUNE", "FIRENZE");
            ds.setValue("FOGLIO", QString::number(10 + i));
            ds.setValue("MAPPALE", QString::number(200 + i));
            ds.setValue("RENDITA", Fixed::fromUnits(98765));
            ds.setValue("QUOTE", "1\t50,00\r\n2\t50,00");
        });
        riempi(folder + "/SOGGETTI.XML", 10, [](ClientDataSet &ds, int i) {
            ds.setValue("TIPO", i < 5 ? 1 : 2);
            ds.setValue("COGNOME-RAGSOC", QString("ROSSI %1").arg(i));
            ds.setValue("NOME", "MARIO");
            ds.setValue("CODFIS", "RSSMRA70E01D612X");
            ds.setValue("DDINAS", QDate(1970, 5, 1));
        });
        documento = tmp.filePath("Contratto.Q7V");
        SalvaPratica(folder, documento);
        QDir(folder).removeRecursively();
    }
};

Ambiente &ambiente(int adempimenti = 200)
{
    static std::map<int, std::unique_ptr<Ambiente>> ambienti;
    auto &a = ambienti[adempimenti];
    if (!a)
        a = std::make_unique<Ambiente>(adempimenti);
    return *a;
}

const char *const kPacchetti[] = {"DATI.XML",      "IMMOBILI.XML",  "SOGGETTI.XML", "CRONOLOGIA.XML",
                                  "CONTRATTO.XML", "VARIABILI.XML", "CEDOLARE.XML", "RICEVUTE.XML"};

void BM_ApriPratica(benchmark::State &state)
{
    Ambiente &a = ambiente();
    for (auto _ : state) {
        const QString folder = ApriPratica(a.documento);
        AggiornaPratica(folder);
        for (const char *p : kPacchetti) {
            ClientDataSet ds;
            loadFromFile(ds, folder + "/" + p);
            benchmark::DoNotOptimize(ds.recordCount());
        }
        state.PauseTiming();
        QDir(folder).removeRecursively();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ApriPratica)->Unit(benchmark::kMillisecond);

void BM_SalvaPratica(benchmark::State &state)
{
    Ambiente &a = ambiente();
    const QString folder = ApriPratica(a.documento);
    std::vector<std::unique_ptr<ClientDataSet>> packets;
    for (const char *p : kPacchetti) {
        packets.push_back(std::make_unique<ClientDataSet>());
        loadFromFile(*packets.back(), folder + "/" + p);
    }
    const QString doc = a.tmp.filePath("Salvata.Q7V");
    for (auto _ : state) {
        for (size_t i = 0; i < packets.size(); ++i)
            saveToFile(*packets[i], folder + "/" + kPacchetti[i], PacketFormat::Xml);
        SalvaPratica(folder, doc);
    }
    QDir(folder).removeRecursively();
}
BENCHMARK(BM_SalvaPratica)->Unit(benchmark::kMillisecond);

// Argument: fulfilments per document (an ordinary lease has about twenty).
void BM_LeggiDatiCronologiaDiMilleDocumenti(benchmark::State &state)
{
    Ambiente &a = ambiente(int(state.range(0)));
    QTemporaryDir dir;
    QStringList docs;
    for (int i = 0; i < 1000; ++i) {
        docs << dir.filePath(QString("P%1.Q7V").arg(i));
        QFile::copy(a.documento, docs.back());
    }
    for (auto _ : state) {
        int64_t righe = 0;
        for (const QString &d : docs) {
            const auto voci = LeggiVociPratica(d, {"DATI.XML", "CRONOLOGIA.XML"});
            ClientDataSet dati, cronologia;
            dati.loadPacket(readPacket(voci.value("DATI.XML")));
            cronologia.loadPacket(readPacket(voci.value("CRONOLOGIA.XML")));
            righe += cronologia.recordCount();
        }
        benchmark::DoNotOptimize(righe);
    }
}
BENCHMARK(BM_LeggiDatiCronologiaDiMilleDocumenti)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

// The container's share of the above: the two entries of 1,000 documents, not parsed.
void BM_LeggiVociDiMilleDocumenti(benchmark::State &state)
{
    Ambiente &a = ambiente();
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i)
            benchmark::DoNotOptimize(LeggiVociPratica(a.documento, {"DATI.XML", "CRONOLOGIA.XML"}).size());
}
BENCHMARK(BM_LeggiVociDiMilleDocumenti)->Unit(benchmark::kMillisecond);

} // namespace
