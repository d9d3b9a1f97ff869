// Writing the RLI file of a first registration, as the RLI window's OK does in print mode: a
// pratica of 4 lessors, 4 tenants and 8 properties, without an attachment and with a Base64
// attachment of about 2.7 MB (a few scanned pages).
#include "bancorli.h"

#include "pacchettibanco.h"
#include "store/pacchettipratica.h"
#include "store/pratica.h"
#include "store/settaggi.h"
#include "telematic/filerli.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <functional>

using namespace qv;

namespace
{

struct Banco : BancoRLI {

    Banco()
    {
        const QString c = cartella.path();
        scriviPacchetto(c, "DATI.XML", CampiDati(), [](ClientDataSet &ds) {
            ds.append();
            ds.setValue("TIPOCONTRATTO", QStringLiteral("LOCAZIONE AD USO DIVERSO DALL'ABITATIVO"));
            ds.setValue("DATASTIPULA", QDate(2024, 1, 15));
            ds.setValue("DALGIORNO", QDate(2024, 2, 1));
            ds.setValue("ALGIORNO", QDate(2030, 1, 31));
            ds.setValue("TIPOCANONE", QStringLiteral("MENSILE"));
            ds.setValue("CANONE", Fixed::fromDouble(1850));
            ds.setValue("CODICEUFFICIO", QStringLiteral("TK5"));
            ds.setValue("DEPOSITOTERZI", true);
            ds.setValue("IMPORTODEPOSITO", Fixed::fromDouble(5550));
            ds.post();
        });
        FieldDefs campiSoggetti;
        DefinisciCampiSoggetti(campiSoggetti);
        scriviPacchetto(c, "SOGGETTI.XML", campiSoggetti, [](ClientDataSet &ds) {
            for (int i = 0; i < 8; ++i) {
                ds.append();
                ds.setValue("TIPO", i < 4 ? 1 : 2);
                ds.setValue("NATURA", QStringLiteral("PERSONA FISICA"));
                ds.setValue("COGNOME-RAGSOC", QStringLiteral("Dell’Orto Società %1").arg(i));
                ds.setValue("NOME", QStringLiteral("Niccolò"));
                ds.setValue("CODFIS", QStringLiteral("RSSMRA70A01H50%1S").arg(i));
                ds.post();
            }
        });
        scriviPacchetto(c, "IMMOBILI.XML", CampiImmobili(), [](ClientDataSet &ds) {
            for (int i = 0; i < 8; ++i) {
                ds.append();
                ds.setValue("ORDINE", i + 1);
                ds.setValue("CATEGORIA", QStringLiteral("C/1"));
                ds.setValue("RENDITA", Fixed::fromDouble(900 + i));
                ds.post();
            }
        });
        scriviPacchetto(c, "CRONOLOGIA.XML", CampiCronologia(), [](ClientDataSet &ds) {
            ds.append();
            ds.setValue("TIPOADEMPIMENTO", QStringLiteral("STIPULA DEL CONTRATTO (UNICA SOLUZIONE)"));
            ds.setValue("DATAADEMPIMENTO", QDate(2024, 1, 20));
            ds.setValue("IDTELEMATICO", QStringLiteral("BANCO01"));
            ds.setValue("CODFISRICHREGTELEMATICA", QStringLiteral("1"));
            ds.setValue("IBAN", QStringLiteral("IT60X0542811101000000123456"));
            ds.setValue("IMPORTOTRIBUTO1", Fixed::fromDouble(1332));
            ds.setValue("IMPOSTABOLLO", Fixed::fromDouble(64));
            ds.setValue("RAVVOPESANZIONI", Fixed::fromDouble(13.32));
            ds.post();
        });
        scriviPacchettiVuoti(c);
        pratica.InizializzaDocumento(c, QDir(c).filePath(QStringLiteral("Negozio corso Vittorio.Q7V")));
    }

    void allegato(qsizetype righe)
    {
        QFile f(QDir(cartella.path()).filePath(QStringLiteral("BANCO01.TXT")));
        if (!f.open(QIODevice::WriteOnly))
            return;
        const QByteArray riga = QByteArray(76, 'Q') + "\r\n";
        for (qsizetype i = 0; i < righe; ++i)
            f.write(riga);
    }
};

void BM_ScriviFileRLI(benchmark::State &state)
{
    Banco b;
    const qsizetype righe = state.range(0);
    qint64 byte = 0;
    for (auto _ : state) {
        if (righe > 0) {
            state.PauseTiming();
            b.allegato(righe); // read into the file and deleted by every writing
            state.ResumeTiming();
        }
        const RisultatoFileRLI r = ScriviFileRLI(b.pratica, ModoRLI::Stampa, 1, nullptr, b.pipeline);
        if (!r.scritto())
            state.SkipWithError(b.silenziosa.ultimo.toUtf8().constData());
        byte = QFileInfo(r.percorso).size();
    }
    state.counters["byte"] = double(byte);
}
BENCHMARK(BM_ScriviFileRLI)->Arg(0)->Arg(36000)->Unit(benchmark::kMillisecond);

} // namespace
