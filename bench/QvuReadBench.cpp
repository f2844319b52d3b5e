// A whole image read from the transfer unit (pages 0-4 and 8-2333) against
// the simulated unit on a pseudo-terminal, run as the read window's loop
// runs it: 20 passes of the step machine, then the event loop.  Reports the
// pages per second and the share of the time spent inside the step machine
// (the program's own work: requests, page checks, file writes, last-poll
// updates); the rest is waiting for the unit's bytes.  The smoke run stops
// after the first hundred pages.
//
//   build/bench/sorn_bench --benchmark_filter=QvuImageRead
#include "Bench.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "link/NewCorLine.h"
#include "link/SerialPort.h"
#include "newcorr/ImageRead.h"
#include "newcorr/LastQuiz.h"
#include "newcorr/NcState.h"
#include "newcorr/NewCorHooks.h"
#include "newcorr/PageExchange.h"
#include "newcorr/PageFile.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"
#include "sim/lib/ScannerPeers.h"

namespace {

void BM_QvuImageRead(benchmark::State& state)
{
    QTemporaryDir dir;
    const ProgramState kept = St();
    const LinkSettings keptLink = LinkCfg();
    St().ExeDir = dir.path() + u'/';
    St().Edition = 4;
    RegisterNewCorHooks();
    sim::Qvu7KSSim unit;
    unit.setImage(sim::BuildNewCorrImage({}));
    if (!unit.start()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    QDir().mkpath(St().ExeDir + QStringLiteral("Ports"));
    QFile::link(unit.portPath(), St().ExeDir + QStringLiteral("Ports/COM3"));
    LinkCfg().pQvuV_nRS = QStringLiteral("COM3");
    QvuTiming() = {.replyMs = 250, .beforeOpen = 0, .reopenPause = 0};
    const int lastPage = bench::Size(kLastImagePage + 1, 100);

    std::int64_t pages = 0;
    double total = 0, inSteps = 0;
    for (auto _ : state) {
        ImgRead() = {};
        NcLine().ExchDone = false;
        const int before = unit.requests();
        QElapsedTimer all, step;
        all.start();
        qint64 stepNs = 0;
        while (!NcLine().ExchDone && NcLine().CurPage < lastPage) {
            step.start();
            for (int n = 0; n < 20 && !NcLine().ExchDone; ++n)
                ReadQvuImageStep();
            stepNs += step.nsecsElapsed();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        total += double(all.nsecsElapsed()) / 1e9;
        inSteps += double(stepNs) / 1e9;
        pages += unit.requests() - before;
        ClosePageFile();
        CloseLastQuizFile();
        XComm_NewQVU().close();
    }
    state.counters["pages_per_s"] = total > 0 ? double(pages) / total : 0;
    state.counters["own_work_share"] = total > 0 ? inSteps / total : 0;
    QvuReplyTimer().stop();
    QvuTiming() = {};
    NcLine() = {};
    Nc() = {};
    LinkCfg() = keptLink;
    St() = kept;
}

} // namespace

BENCHMARK(BM_QvuImageRead)->Unit(benchmark::kMillisecond)->Iterations(1);
// Aim: the program's own work stays a small fraction of the line time.
SORN_BENCH_COMPARE("BM_QvuImageRead", "own_work_share", 1.0, 0.25);
