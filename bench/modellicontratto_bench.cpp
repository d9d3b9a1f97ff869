// The shipped contract models as the editor meets them: every clause of the largest model read
// from its packet and its RTF, and every word of it checked with the Italian dictionary (what
// the spelling highlighter does when a clause is shown), plus loading the dictionary itself.
#include "platform/packetfile.h"
#include "platform/rtfreader.h"
#include "platform/spellchecker.h"

#include "guiapp.h"

#include <QRegularExpression>
#include <QTextDocument>
#include <benchmark/benchmark.h>

namespace
{

const QString kModello = QStringLiteral(QV_SOURCE_DIR "/data/CONTRATTI/02 - ABITATIVO AGEVOLATO.XML");

QStringList testiDelModello()
{
    QStringList testi;
    const qv::PacketData p = qv::loadPacketFile(kModello);
    const int testo = p.fieldIndex(QStringLiteral("TESTO"));
    for (const auto &r : p.rows) {
        QTextDocument doc;
        qv::readRtf(r[size_t(testo)].toString().toLatin1(), doc);
        testi << doc.toPlainText();
    }
    return testi;
}

void BM_LoadModelAndReadEveryClause(benchmark::State &state)
{
    needGuiApp();
    for (auto _ : state)
        benchmark::DoNotOptimize(testiDelModello());
}
BENCHMARK(BM_LoadModelAndReadEveryClause)->Unit(benchmark::kMillisecond);

void BM_SpellCheckEveryWordOfTheModel(benchmark::State &state)
{
    needGuiApp();
    const qv::SpellChecker &it = qv::SpellChecker::italian();
    if (!it.isValid()) {
        state.SkipWithError("hunspell-it is not installed");
        return;
    }
    QStringList parole;
    const QRegularExpression re(QStringLiteral("[\\p{L}']{2,}"));
    for (const QString &t : testiDelModello())
        for (const auto &m : re.globalMatch(t))
            parole << m.captured();
    for (auto _ : state)
        for (const QString &w : parole)
            benchmark::DoNotOptimize(it.isCorrect(w));
    state.counters["parole"] = double(parole.size());
    state.SetItemsProcessed(state.iterations() * parole.size());
}
BENCHMARK(BM_SpellCheckEveryWordOfTheModel)->Unit(benchmark::kMillisecond);

void BM_LoadItalianDictionary(benchmark::State &state)
{
    for (auto _ : state) {
        qv::SpellChecker checker;
        benchmark::DoNotOptimize(checker.isValid());
    }
}
BENCHMARK(BM_LoadItalianDictionary)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
