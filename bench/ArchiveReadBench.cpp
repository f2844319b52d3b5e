// Reading 40 days of classic archives (parameters, hourly, daily, monthly,
// alarm, interventions) from the classic simulator on a line paced as a real
// one: 10 bits a byte at the link speed and a device turnaround per reply,
// the reply's bytes handed over as they fall due or each in a write of its
// own (byte_by_byte), as a UART does.  The link settings keep their default
// pause of 20 ms before each send.
// The simulator runs on a thread of its own; the program's read runs on the
// main thread as the read tasks, the receive dispatcher and the decoders do
// in the program (the read window's 200 ms step between tasks left out).
//
// Counters: program_s (first request to last page decoded), line_s (what the
// read cannot do without: requests and replies on the wire, the turnarounds
// and the pause before each send),
// ratio = program_s / line_s, cpu_ms (main-thread CPU over the read),
// decode_cpu_ms (of it inside the page decoders), wait_cpu_ms (the rest: the
// waits for bytes and the dispatch of arriving bytes) and wait_cpu_share
// (wait CPU over program time).
//
//   build/bench/sorn_bench --benchmark_filter=ArchiveRead
#include "Bench.h"
#include "ClassicSimThread.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <ctime>

#include "classic/ArchiveGrid.h"
#include "classic/ClassicArchiveDecoder.h"
#include "classic/ClassicHooks.h"
#include "classic/ReadTasks.h"
#include "link/ClassicExchange.h"
#include "link/LinkHooks.h"
#include "link/LinkPort.h"
#include "link/SerialPort.h"
#include "shell/LinkSettings.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "sim/lib/ClassicSim.h"

namespace {

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void ReadFortyDays(benchmark::State& state)
{
    const int baud = int(state.range(0));
    const qint64 turnaroundUs = state.range(1);
    const bool byteByByte = state.range(2) != 0;

    const QString keptExeDir = St().ExeDir;
    for (auto _ : state) {
        QTemporaryDir dir;
        bench::ClassicSimThread simThread(baud, turnaroundUs, byteByByte);
        if (!simThread.startAndWait()) {
            state.SkipWithError("no pseudo-terminal");
            return;
        }
        bench::UseSimulatorOnCom1(dir.path(), simThread, baud, MsgResult::Ok);
        LinkSettings& cfg = LinkCfg();
        cfg.ReadAllChoices = {true, true, true, true, true};
        SetSendDelay(false);
        RegisterClassicLayoutHooks();
        RegisterClassicParamHooks();
        RegisterReadTaskHooks();
        double decodeCpu = 0;
        LinkHook().DecodeArchivePage = [&decodeCpu](std::uint8_t kind, int item) {
            const double t0 = ThreadCpuSeconds();
            const bool done = DecodeArchivePage(kind, item);
            decodeCpu += ThreadCpuSeconds() - t0;
            return done;
        };
        if (!OpenLinkFromSettings()) {
            state.SkipWithError("the link port does not open");
            return;
        }

        // The read tasks one after the other, as the read window chains them;
        // the wait is the program's event loop, as under its modal window.
        QEventLoop loop;
        const double cpu0 = ThreadCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        SelectReadTasks(ReadAllRequest);
        bool failed = false;
        for (int task = FirstPendingTask(); task != 0 && !failed; task = FirstPendingTask()) {
            St().ReadItem = std::uint8_t(task);
            StartReadTask();
            while (St().ReadTaskPending[task - 1] != 0) {
                if (!ReplyTimer().isActive() && St().ReadTaskPending[task - 1] != 0 && St().ReplyWait <= 0) {
                    failed = true;
                    break;
                }
                loop.processEvents(QEventLoop::WaitForMoreEvents);
            }
        }
        const double programSeconds = double(wall.nsecsElapsed()) / 1e9;
        const double cpu = ThreadCpuSeconds() - cpu0;
        ReplyTimer().stop();
        CloseLinkPort();
        for (SerialComponent* c : {&XComm_SpCab(), &BComPort_Corr()})
            c->close();
        if (failed) {
            state.SkipWithError("the read stopped");
            return;
        }

        bench::ReportLineTime(state, simThread, programSeconds);
        state.counters["hourly_rows"] = CorrectGrids().grid(ArchiveKind::Hourly).recordCount();
        state.counters["cpu_ms"] = cpu * 1e3;
        state.counters["decode_cpu_ms"] = decodeCpu * 1e3;
        state.counters["wait_cpu_ms"] = (cpu - decodeCpu) * 1e3;
        state.counters["wait_cpu_share"] = (cpu - decodeCpu) / programSeconds;
        LinkHook() = LinkHooks{};
    }
    St().ExeDir = keptExeDir;
}

} // namespace

BENCHMARK(ReadFortyDays)
    ->Name("ArchiveRead/FortyDays")
    ->ArgNames({"baud", "turnaround_us", "byte_by_byte"})
    ->Args({9600, 5000, 0})
    ->Args({19200, 5000, 0})
    ->Args({9600, 5000, 1})
    ->Args({19200, 5000, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
SORN_BENCH_COMPARE("ArchiveRead/FortyDays", "program_s", "line_s", 1.05);
// The share of a core spent waiting, against the 1 % aimed at.
SORN_BENCH_COMPARE("ArchiveRead/FortyDays", "wait_cpu_share", 0.01, 1);
