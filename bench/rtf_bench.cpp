// Reading and writing contract-sized rich texts, and drawing a report, as the composition of
// a contract and the printouts do.
#include "platform/report.h"
#include "platform/richtext.h"
#include "platform/rtfreader.h"
#include "platform/rtfwriter.h"

#include "guiapp.h"

#include <QTemporaryDir>
#include <QTextDocument>
#include <benchmark/benchmark.h>

namespace
{

// A contract of n clauses: headings, bold variables, accented letters and one table.
QByteArray contract(int clauses)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Liberation Sans;}}"
                     "{\\colortbl ;\\red255\\green0\\blue0;}\\viewkind4\\uc1\n";
    for (int i = 0; i < clauses; ++i) {
        rtf += "\\pard\\qc\\b Art. " + QByteArray::number(i + 1) + " - Durata\\b0\\par\n";
        rtf += "\\pard\\qj\\li360 Il contratto \\'e8 stipulato per la durata di anni {\\b $DURATA$} "
               "dal {\\cf1 $DATAINIZIO$} al $DATAFINE$, e alla prima scadenza si rinnover\\'e0 "
               "tacitamente per altri anni quattro, salvo disdetta da recapitarsi con lettera "
               "raccomandata almeno sei mesi prima della scadenza.\\par\n";
    }
    rtf += "\\trowd\\cellx3000\\cellx6000\\pard\\intbl Locatore\\cell Conduttore\\cell\\row\n}";
    return rtf;
}

void BM_ReadRtf(benchmark::State &state)
{
    needGuiApp();
    const QByteArray rtf = contract(int(state.range(0)));
    for (auto _ : state) {
        QTextDocument doc;
        benchmark::DoNotOptimize(qv::readRtf(rtf, doc));
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(BM_ReadRtf)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_WriteRtf(benchmark::State &state)
{
    needGuiApp();
    QTextDocument doc;
    qv::readRtf(contract(int(state.range(0))), doc);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray out = qv::writeRtf(doc);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_WriteRtf)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_ReplaceVariables(benchmark::State &state)
{
    needGuiApp();
    const QByteArray rtf = contract(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        QTextDocument doc;
        qv::readRtf(rtf, doc);
        state.ResumeTiming();
        qv::replaceText(doc, QStringLiteral("$DURATA$"), QStringLiteral("quattro"));
        qv::replaceText(doc, QStringLiteral("$DATAINIZIO$"), QStringLiteral("01/01/2027"));
        qv::replaceText(doc, QStringLiteral("$DATAFINE$"), QStringLiteral("31/12/2030"));
    }
}
BENCHMARK(BM_ReplaceVariables)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_ReportPdf(benchmark::State &state)
{
    needGuiApp();
    QTemporaryDir dir;
    const int pages = int(state.range(0));
    for (auto _ : state) {
        qv::Report r(QStringLiteral("Scadenziario"), QStringLiteral("Studio"));
        for (int p = 0; p < pages; ++p) {
            if (p)
                r.newPage();
            for (int i = 0; i < 50; ++i) {
                const double y = r.bodyTop() + 5 * (i + 1);
                r.text(r.left(), y, QStringLiteral("Pratica %1 Citt\u00e0").arg(i));
                r.text(r.right(), y, QStringLiteral("1.234,56"), qv::Report::Align::Right);
            }
        }
        benchmark::DoNotOptimize(r.savePdf(dir.filePath(QStringLiteral("r.pdf"))));
    }
}
BENCHMARK(BM_ReportPdf)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace
