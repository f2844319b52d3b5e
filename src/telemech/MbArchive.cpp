/*
 * Steps through three kinds of controller read: archive records, memory pages and the archive
 * file. The Start functions put the range into St() and start the mode; the step ticks then take
 * one record, page or stage at a time and end with CloseMbStep(). Archive steps are started by
 * each reply, memory steps poll for MbReplyOk, and file steps repeat while there is more to read.
 * RegisterMbArchive() has to run first, as it connects the replies to this chain.
 */
#include "telemech/MbArchive.h"

#include "link/NewCorLine.h"
#include "link/ReceiveDispatch.h"
#include "shell/ProgramState.h"
#include "telemech/MbEngine.h"
#include "telemech/YmcArcDecode.h"
#include "telemech/YmcArcGrids.h"
#include "telemech/YmcFile.h"

#include <QTimer>

namespace {

constexpr int kStepMs = 5;
// The archive progress moves once per this many replies: a full operational
// archive is 16384 of them.
constexpr int kRepliesPerStep = 21;

// The timers have no parent and are never deleted; each accessor creates its own on first use and
// keeps it.
QTimer* makeTimer(bool singleShot, void (*tick)())
{
    auto* timer = new QTimer;
    timer->setSingleShot(singleShot);
    timer->setInterval(kStepMs);
    QObject::connect(timer, &QTimer::timeout, tick);
    return timer;
}

void archiveReplyTaken()
{
    // The reply is in, so its time-out must not fire and resend the request.
    MbReplyTimer().stop();
    ArchiveStepTimer().start();
}

} // namespace

void StartArchiveRead(std::uint8_t kind, std::uint8_t count, std::uint32_t first, std::uint32_t last)
{
    ProgramState& st = St();
    st.MbArcKind = kind;
    st.MbArcCount = count;
    st.MbArcFirst = first;
    st.MbArcLast = last;
    // Both ends of the range are read: 5 to 7 gives three records, and equal ends give one.
    st.MbArcRecord = first;
    StartMbMode(MbMode::Archive);
}

void StartMemoryRead(std::uint32_t first, std::uint32_t last)
{
    ProgramState& st = St();
    st.MbArcFirst = first;
    st.MbArcLast = last;
    st.MbArcRecord = first;
    StartMbMode(MbMode::Memory);
}

void StartFileRead() { StartMbMode(MbMode::File); }

void BuildArchiveRequest(std::uint8_t kind, std::uint8_t count, std::uint32_t record)
{
    // Cleared before sending, so that a flag left from the previous record cannot pass for the new
    // reply.
    St().RxToModbusArc = false;
    SendMbFrame(true, ArchiveRequestFrame(kind, count, record));
}

void SendMemoryPageRequest(bool arm, int page)
{
    ProgramState& st = St();
    NewCorLineState& line = NcLine();
    st.RxBuf.clear();
    // A flag left set would make the next MemoryStepTick() move on without this page.
    st.MbReplyOk = false;
    line.PageRefused = false;
    line.PageNoData = false;
    // Without arm the count of tries and the reply timer stay as they are.
    if (arm)
        st.MbTries = 0;
    const QByteArray frame = MemoryPageFrame(page);
    // The time-out resends it unchanged.
    line.NewCRequestFrame = frame;
    line.NewCReqKind = NcReq::Modbus;
    MbLineSend(frame);
    if (arm)
        MbReplyTimer().start(st.MbTimeoutMs);
}

QTimer& ArchiveStepTimer()
{
    static QTimer* t = makeTimer(true, ArchiveStepTick);
    return *t;
}

QTimer& MemoryStepTimer()
{
    static QTimer* t = makeTimer(false, MemoryStepTick);
    return *t;
}

QTimer& FileStageTimer()
{
    static QTimer* t = makeTimer(false, FileStageTick);
    return *t;
}

void ArchiveStepTick()
{
    ArchiveStepTimer().stop();
    ProgramState& st = St();
    if (!st.RxToModbusArc)
        return;
    // Counting from 0, the first move comes at reply 21, and 16384 replies make 780 moves.
    if (++st.MbArcReplies % kRepliesPerStep == 0) {
        StepMbProgress();
        ShowMbStepCounter(st.MbArcRecord);
    }
    if (st.MbArcRecord < st.MbArcLast) {
        ++st.MbArcRecord;
        BuildArchiveRequest(st.MbArcKind, st.MbArcCount, st.MbArcRecord);
    } else {
        CloseMbStep();
    }
}

void MemoryStepTick()
{
    ProgramState& st = St();
    if (!st.MbReplyOk)
        return;
    StepMbProgress();
    ShowMbStepCounter(st.MbArcRecord);
    if (st.MbArcRecord < st.MbArcLast) {
        ++st.MbArcRecord;
        SendMemoryPageRequest(true, int(st.MbArcRecord));
    } else {
        // This timer repeats and MbReplyOk is still set, so it is stopped before closing or the
        // last page would be counted again.
        MemoryStepTimer().stop();
        CloseMbStep();
    }
}

void FileStageTick()
{
    StepMbProgress();
    // True asks for another tick; the parameters and alarms are handled once, after the last
    // stage.
    if (ReadControllerArchiveFile())
        return;
    FileStageTimer().stop();
    ReadControllerParams();
    YmcArc().sgAlArc.setRow(1);
    UnpackSensorAlarms();
    CloseMbStep();
}

// Stops the steps only; the reply timer is not touched here.
void StopArchiveTimers()
{
    ArchiveStepTimer().stop();
    MemoryStepTimer().stop();
    FileStageTimer().stop();
}

void RegisterMbArchive()
{
    RxHandlers& rx = RxHandler();
    rx.CheckArchiveReply = CheckArchiveReply;
    rx.CheckMemoryPageReply = CheckMemoryPageReply;
    rx.ModbusArchiveReady = archiveReplyTaken;
}
