#include "Bench.h"

#include "common/Checksum.h"

// A newer corrector's memory page: 526 data bytes and the CRC trailer.
static void BM_Crc16Page(benchmark::State& state)
{
    QByteArray page(526, '\0');
    for (int i = 0; i < page.size(); ++i)
        page[i] = char(i * 7);
    for (auto _ : state)
        benchmark::DoNotOptimize(AppendCrc16Inverted(page));
    state.SetBytesProcessed(state.iterations() * page.size());
}
BENCHMARK(BM_Crc16Page);
// Against the time the page with its CRC takes on the line at 9600 baud.
SORN_BENCH_COMPARE("BM_Crc16Page", "time", 528 * 10 / 9600.0);

static void BM_ByteChecksumRecord(benchmark::State& state)
{
    QByteArray rec(64, '\x5A');
    for (auto _ : state)
        benchmark::DoNotOptimize(ByteChecksum(rec));
}
BENCHMARK(BM_ByteChecksumRecord);
SORN_BENCH_COMPARE("BM_ByteChecksumRecord", "time", 64 * 10 / 9600.0);
