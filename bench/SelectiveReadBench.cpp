// A selective read of the hourly archive of a newer corrector that wrote 40
// days of records since its last read, through the modem simulator bridged
// to the newer-corrector simulator at 9600 baud: page by page (a modem line
// without direct access) against streams of up to 50 pages (direct access).
// The modem hands the device's bytes over at the line's pace, so the run's
// time is what the read takes on such a line; the line time is also
// reckoned from what crossed it: 10 bits a byte at 9600 baud both ways and
// a 5 ms device turnaround per exchange.  The smoke run reads 2 days
// without the pace.
//
// Counters: requests (frames sent after the head pages), line_s (the
// reckoned line time of those exchanges), pages (archive pages stored).
// A stream read that quietly fell back to pages shows as requests and line
// time equal to the page read's.
//
//   build/bench/sorn_bench --benchmark_filter=SelectiveRead
#include "Bench.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "common/Wait.h"
#include "link/LinkPort.h"
#include "link/NewCorLine.h"
#include "link/SerialPort.h"
#include "newcorr/LastQuiz.h"
#include "newcorr/NcSelective.h"
#include "newcorr/NcState.h"
#include "newcorr/NcStream.h"
#include "newcorr/NewCorHooks.h"
#include "newcorr/PageDecode.h"
#include "newcorr/PageFile.h"
#include "newcorr/ReadPositions.h"
#include "newcorr/RsNewCLogic.h"
#include "shell/LinkSettings.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "sim/lib/ModemSim.h"
#include "sim/lib/NewCorrSim.h"

namespace {
constexpr int kBaud = 9600;
constexpr double kTurnaroundS = 0.005;
constexpr int kHeadPages = 5;
const QString kHourlyOnly = QStringLiteral("00100000000000");

// The hourly write pointer (records) in page 4 as the program reads it.
void setHourlyPointer(sim::NewCorrSim& device, int records)
{
    sim::NewCorrImage& img = device.device().image();
    QByteArray p4 = img.page(4).left(526);
    const int at = ParamOffset(91);
    p4[at] = char(records & 0xFF);
    p4[at + 1] = char((records >> 8) & 0xFF);
    img.setPageData(4, p4);
}

bool runRead()
{
    Quiz() = {};
    Quiz().SelKind = 1;
    Quiz().SelReadText = kHourlyOnly;
    SelectiveReadStart();
    NcLine().NcStep = 0;
    NcLine().ExchDone = false;
    // As the progress window's loop: 20 passes, then the events.
    QElapsedTimer limit;
    limit.start();
    while (SelectiveReadResult() == SelResult::Running && limit.elapsed() < 600000) {
        for (int n = 0; n < 20 && SelectiveReadResult() == SelResult::Running; ++n)
            SelectiveReadStep();
        DelayMs(0);
    }
    return SelectiveReadResult() == SelResult::Done;
}

void BM_SelectiveRead(benchmark::State& state)
{
    const bool stream = state.range(0) != 0;
    const int days = bench::Size(40, 2);
    const ProgramState kept = St();
    const LinkSettings keptLink = LinkCfg();
    const MsgBoxHandler keptBox = SetMsgBoxHandler([](const QString&, const QString&, MsgIcon, MsgButtons) {
        return MsgResult::Ok;
    });
    QTemporaryDir dir;
    St().ExeDir = dir.path() + u'/';
    St().Edition = 0;
    St().IsNewCor = true;
    RegisterNewCorHooks();
    NcDelays() = {.wakeUpWait = 0, .beforeOpen = 0, .afterOpen = 0, .afterClose = 0};
    LinkSettings& cfg = LinkCfg();
    cfg.pRSV_nRS = QStringLiteral("COM1");
    cfg.pRSV_Tout = QStringLiteral("3000");   // a paced page takes 0.55 s
    cfg.pRSV_Repeat = QStringLiteral("3");
    cfg.cbModem_MB = true;
    cfg.eTM_WaitWrNewP = QStringLiteral("0");
    St().ModemUsed = true;
    SaveDirectAccessFlag(stream);

    sim::NewCorrImageOptions o;
    o.days = days;
    sim::NewCorrSim device(sim::BuildNewCorrImage(o));
    sim::ModemSim modem;
    modem.setDialDelay(0);
    if (!modem.start()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    sim::BridgeToNewCorr(modem, device);
    QDir().mkpath(dir.path() + QStringLiteral("/Ports"));
    QFile::link(modem.portPath(), dir.path() + QStringLiteral("/Ports/COM1"));
    if (!sim::DialFromLine(modem, "0441234567")) {
        state.SkipWithError("the modem did not connect");
        return;
    }
    St().ModemLinked = true;
    St().DispModemCall = true;   // as the program's initialisation leaves it: no dispatcher modem
    qint64 bytes = 0;
    int exchanges = 0;
    QObject::connect(&device, &sim::NewCorrSim::exchanged,
                     [&](const QByteArray& request, const QByteArray& reply, const QStringList&) {
                         bytes += request.size() + reply.size();
                         exchanges += 1;
                     });

    // The last read saw the pointer at the start of the records.
    setHourlyPointer(device, 0);
    if (!runRead()) {
        state.SkipWithError("the first read failed");
        return;
    }
    const QString lastPoll = LastQuizPathForSerial(QStringLiteral("4321"));
    QFile f(lastPoll);
    const QByteArray before = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    f.close();
    setHourlyPointer(device, days * 24 % 1536);
    if (!bench::Smoke())
        modem.line().setLinePace(kBaud);

    double line = 0;
    int requests = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile w(lastPoll);
        if (w.open(QIODevice::WriteOnly | QIODevice::Truncate))
            w.write(before);
        w.close();
        bytes = 0;
        exchanges = 0;
        state.ResumeTiming();
        if (!runRead()) {
            state.SkipWithError("the read failed");
            break;
        }
        // The head pages are the same in both modes.
        line = double(bytes) * 10 / kBaud + exchanges * kTurnaroundS;
        requests = exchanges - kHeadPages;
    }
    state.counters["requests"] = requests;
    state.counters["line_s"] = line;
    state.counters["pages"] = days * 24 / 4;

    ContrStreamDataTimer().stop();
    NewCorrReplyTimer().stop();
    CloseReadFiles();
    CloseCorrPort();
    modem.stop();
    NcDelays() = {};
    NcLine() = {};
    Nc() = {};
    Quiz() = {};
    SetMsgBoxHandler(keptBox);
    LinkCfg() = keptLink;
    St() = kept;
}

} // namespace

BENCHMARK(BM_SelectiveRead)->ArgName("stream")->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);
// Aim: streams need a fraction of the exchanges and of the line time of pages.
SORN_BENCH_COMPARE("BM_SelectiveRead/stream:1", "requests", "BM_SelectiveRead/stream:0:requests", 0.1);
SORN_BENCH_COMPARE("BM_SelectiveRead/stream:1", "line_s", "BM_SelectiveRead/stream:0:line_s", 0.8);
