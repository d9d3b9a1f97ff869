// Loading and saving a municipality-sized table (10,000 rows of five text fields) in both
// packet forms, against a bare QXmlStreamReader read-through of the same XML that builds no
// records.
#include "platform/packetfile.h"

#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

using namespace qv;

namespace
{

const PacketData &municipalities()
{
    static const PacketData p = [] {
        PacketData d;
        d.fields = {stringField("CODICE", 4), wideStringField("COMUNE", 60), stringField("PROVINCIA", 2),
                    stringField("CAP", 5), wideStringField("REGIONE", 30)};
        const char *regions[] = {"Lombardia", "Piemonte", "Toscana", "Emilia-Romagna", "Valle d'Aosta"};
        for (int i = 0; i < 10000; ++i)
            d.rows.push_back(
                {QStringLiteral("%1%2").arg(QChar('A' + i / 1000)).arg(i % 1000, 3, 10, QChar('0')),
                 QStringLiteral("San Michele all'Adige %1 è più").arg(i),
                 QStringLiteral("%1%2").arg(QChar('A' + i % 26)).arg(QChar('A' + i / 26 % 26)),
                 QStringLiteral("%1").arg(10000 + i * 7 % 90000, 5, 10, QChar('0')),
                 QString::fromLatin1(regions[i % 5])});
        return d;
    }();
    return p;
}

void BM_SaveXml(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(writePacket(municipalities(), PacketFormat::Xml));
}

void BM_SaveBinary(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(writePacket(municipalities(), PacketFormat::Binary));
}

void BM_LoadXml(benchmark::State &state)
{
    const QByteArray bytes = writePacket(municipalities(), PacketFormat::Xml);
    for (auto _ : state)
        benchmark::DoNotOptimize(readPacket(bytes));
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void BM_LoadBinary(benchmark::State &state)
{
    const QByteArray bytes = writePacket(municipalities(), PacketFormat::Binary);
    for (auto _ : state)
        benchmark::DoNotOptimize(readPacket(bytes));
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

// The floor for the XML loader: tokenising the same file and nothing else.
void BM_BareXmlRead(benchmark::State &state)
{
    const QByteArray bytes = writePacket(municipalities(), PacketFormat::Xml);
    for (auto _ : state) {
        QXmlStreamReader xml(bytes);
        int elements = 0;
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement)
                ++elements;
        benchmark::DoNotOptimize(elements);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

} // namespace

BENCHMARK(BM_SaveXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareXmlRead)->Unit(benchmark::kMillisecond);
