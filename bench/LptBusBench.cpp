#include "Bench.h"

#include "classic/LptBus.h"
#include "platform/BytePort.h"

namespace {
// A unit that holds the data line low at every sample: each byte is
// acknowledged at the first poll and reads as 0x00.  It counts what the bus
// does to the port.
class CountingPort : public BytePort {
public:
    bool writeData(std::uint8_t) override
    {
        ++writes;
        return true;
    }
    int readStatus() override
    {
        ++reads;
        return 0x80;
    }
    long writes = 0;
    long reads = 0;
};

// Port operations of one block read by the bit protocol with no bit delay:
// stop 3, start 4, three address bytes and the read-form device byte of 27
// writes and one acknowledge poll each, repeated start 4, 256 bytes of 18
// writes and 8 samples, the PC's acknowledge after all but the last (3), and
// the closing clock and stop (3 + 3).
constexpr double kBlockWrites = 3 + 4 + 3 * 27 + 4 + 27 + 256 * 18 + 255 * 3 + 3 + 3;
constexpr double kBlockReads = 4 + 256 * 8;
} // namespace

// The image's 512 blocks chip by chip, as the image read asks for them.
static void BM_LptImageRead(benchmark::State& state)
{
    const int blocks = bench::Size(kQvuImageBlocks, 2);
    CountingPort port;
    LptBus bus(port);
    for (auto _ : state) {
        for (int n = 0; n < blocks; ++n)
            benchmark::DoNotOptimize(bus.QvuReadBlock(n / 128, (n % 128) * kQvuBlockBytes));
    }
    const double read = double(state.iterations()) * blocks;
    state.counters["writes_per_block"] = double(port.writes) / read;
    state.counters["status_reads_per_block"] = double(port.reads) / read;
}
BENCHMARK(BM_LptImageRead);
// The counts follow the bit protocol exactly: no stray status read, so that
// the time on a real port is set by the bit delay alone.
SORN_BENCH_COMPARE("BM_LptImageRead", "writes_per_block", kBlockWrites, 1.0);
SORN_BENCH_COMPARE("BM_LptImageRead", "status_reads_per_block", kBlockReads, 1.0);
