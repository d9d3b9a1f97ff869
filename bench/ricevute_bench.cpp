// Reading dropped receipts: 200 one-page receipt PDFs, each read for its text and parsed for
// its kind and data, as the receipts register and the console do. Goal: under 2 s for all.
#include "guiapp.h"

#include "telematic/ricevutetelematiche.h"
#include "telematic/testopdf.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace qv;

namespace
{

constexpr int kRicevute = 200;

struct Ricevute {
    QTemporaryDir cartella;
    QStringList file;
    Ricevute()
    {
        needGuiApp();
        for (int i = 0; i < kRicevute; ++i) {
            const QString protocollo = QStringLiteral("2101151234%1").arg(i, 7, 10, QLatin1Char('0'));
            const QStringList righe = {
                QStringLiteral("RICEVUTA DI AVVENUTA REGISTRAZIONE CONTRATTI DI LOCAZIONE"),
                QStringLiteral("Il file inviato con protocollo %1").arg(protocollo),
                QStringLiteral("Codice fiscale del richiedente: RSSMRA80A01H501U"),
                QStringLiteral("Il contratto e' stato registrato il 15/01/2021 serie 3T al n. %1")
                    .arg(i, 6, 10, QLatin1Char('0')),
                QStringLiteral("Codice Identificativo del contratto TXX21T000123%1")
                        .arg(i, 3, 10, QLatin1Char('0')) +
                    QStringLiteral("XX"),
                QStringLiteral("Roma, Li, 16/01/2021"),
                QStringLiteral("Pagina 1 di 1"),
            };
            const QString f = cartella.filePath(QStringLiteral("ricevuta%1.pdf").arg(i));
            if (!ScriviTestoPdf(f, righe, QStringLiteral("Agenzia delle Entrate")))
                std::abort();
            file << NomeFileTestoPdf(f);
        }
    }
};

void BM_LetturaRicevute(benchmark::State &state)
{
    static Ricevute ricevute;
    for (auto _ : state) {
        int riconosciute = 0;
        for (const QString &f : ricevute.file) {
            DatiRicevuta d;
            riconosciute += AnalizzaRicevutaTelematica(f, QStringLiteral("RSSMRA80A01H501U"), d) == 1 &&
                            d.tipo == 1 && d.dataRegistrazione.isValid();
        }
        if (riconosciute != kRicevute)
            state.SkipWithError("a receipt was not recognised");
        benchmark::DoNotOptimize(riconosciute);
    }
    state.SetItemsProcessed(state.iterations() * kRicevute);
}
BENCHMARK(BM_LetturaRicevute)->Unit(benchmark::kMillisecond);

} // namespace
