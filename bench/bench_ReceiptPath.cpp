// What a received message costs on the main thread before its receipt goes out, step by step:
// decoding and parsing the datagram, reading the clock, noting it in the journal and building
// the receipt.
#include "Clock.h"
#include "Protocol.h"

#include <benchmark/benchmark.h>

namespace {

const QByteArray Datagram =
    QByteArrayLiteral("QL1|mmeier|Monika Meier|PC-SEK-07|Guten Morgen, die Besprechung beginnt "
                      "heute erst um zehn Uhr. Gr\xc3\xbc\xc3\x9f"
                      "e|0236ECDD");

void BM_DecodeAndParse(benchmark::State& AState)
{
    for (auto _ : AState) {
        const auto text = Protocol::DecodeDatagram(Datagram);
        benchmark::DoNotOptimize(Protocol::ParseMessage(*text));
    }
}
BENCHMARK(BM_DecodeAndParse)->Unit(benchmark::kMicrosecond);

void BM_ClockNow(benchmark::State& AState)
{
    TSystemClock clock;
    for (auto _ : AState)
        benchmark::DoNotOptimize(clock.Now());
}
BENCHMARK(BM_ClockNow)->Unit(benchmark::kMicrosecond);

void BM_BuildReceipt(benchmark::State& AState)
{
    for (auto _ : AState)
        benchmark::DoNotOptimize(
            Protocol::BuildReceipt(QStringLiteral("PC-EDV-01"), QStringLiteral("0236ECDD"))
                .toUtf8());
}
BENCHMARK(BM_BuildReceipt)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
