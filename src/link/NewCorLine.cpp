/*
 * Runs the request and reply cycle on the line and, on top of it, the head-page read.
 * SendCorrRequest clears the reply state, builds the frame, opens the line if needed and either
 * transmits or holds the frame back; the reply timer then repeats it or gives up. State passes
 * through the one NewCorLineState, where a step machine watches NewCReplyOk, PageRefused and the
 * time-out count. Everything outside the line, such as page files and display, is reached through
 * hooks. The area table at the end describes the memory image and takes no part in the exchange.
 */
#include "link/NewCorLine.h"

#include "common/Checksum.h"
#include "common/NumConv.h"
#include "common/PortPresence.h"
#include "common/StrUtil.h"
#include "common/Wait.h"
#include "link/ClassicExchange.h"
#include "link/LinkHooks.h"
#include "link/LinkPort.h"
#include "link/LinkTexts.h"
#include "link/SerialPort.h"
#include "shell/LinkSettings.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

NewCorLineState& NcLine()
{
    static NewCorLineState s;
    return s;
}

NewCorHooks& NcHook()
{
    static NewCorHooks h;
    return h;
}

NcLineDelays& NcDelays()
{
    static NcLineDelays d;
    return d;
}

void ClearPortErrors() { NcLine().PortErrFlags.fill(false); }

bool AnyPortError()
{
    const auto& f = NcLine().PortErrFlags;
    return std::any_of(f.begin(), f.end(), [](bool b) { return b; });
}

namespace {
bool cableLine() { return !LinkCfg().cbModem_MB; }

// The longest reply a request of this kind gets.
int replyWireBytes(std::uint8_t kind) { return kind == NcReq::Page ? kNcPageReplyBytes : 0; }

int replyWaitMs(int wireBytes) { return NcLine().ReplyTimeoutMs + int(PortWireMs(wireBytes)); }

// Replies to the page request before may still be on their way: it was sent
// more than once, went unanswered, or its answer may have been the head of a
// longer reply.
bool earlierRepliesMayCome()
{
    const NewCorLineState& nc = NcLine();
    if (nc.NewCReqKind != NcReq::Page || nc.RequestSends == 0)
        return false;
    return nc.RequestSends > 1 || !nc.NewCReplyOk || nc.ReplyMayGoOn;
}

QElapsedTimer& holdClock()
{
    static QElapsedTimer t;
    return t;
}

void transmit()
{
    NewCorLineState& nc = NcLine();
    nc.SendHeld = false;
    CallHook(LinkHook().StepProgressBar2);
    if (St().NewCDebugLog)
        CallHook(NcHook().NewCorTxLog, BytesToHexDump(nc.NewCRequestFrame));
    CallHook(LinkHook().LogTxFrame, nc.NewCRequestFrame);
    PortSend(nc.NewCRequestFrame);
    nc.RequestSends += 1;
}
} // namespace

QTimer& NewCorrReplyTimer()
{
    static QTimer* t = nullptr;
    return LinkPeriodicTimer(t, 2000, NewCorrReplyTimeout);
}

QTimer& QvuReplyTimer()
{
    static QTimer* t = nullptr;
    return LinkPeriodicTimer(t, 250, QvuReplyTimeout);
}

void SendWakeUpBurst()
{
    PortSend(kWakeUpBurst);
    CallHook(LinkHook().LogTxFrame, kWakeUpBurst);
    DelayMs(NcDelays().wakeUpWait);
}

bool InitCorrPort(bool showError)
{
    ClearPortErrors();
    const QString name = PortGetName();
    if (PortIsOpen()) {
        if (St().Edition == 1)
            CallHook(LinkHook().ShowWorkPort, name);
        return true;
    }
    DelayMs(NcDelays().beforeOpen);
    if (PortOpen()) {
        if (!St().ModemUsed) {
            // Done only without a modem: dropping DTR makes many modems hang up.
            PortSetDtr(false);
            PortSetRts(false);
        }
        DelayMs(NcDelays().afterOpen);
        return true;
    }
    NcLine().PortErrFlags[0] = true;
    if (showError)
        ReportError(LinkText(LinkMsg::PortInitError) + name);
    return false;
}

void CloseCorrPort()
{
    if (PortIsOpen())
        PortClose();
    DelayMs(NcDelays().afterClose);
}

bool OpenCorrLine()
{
    // InitCorrPort returns early on an open line, so without this close the port named below would
    // not be opened.
    CloseCorrPort();
    NcLine().RsRepeatLimit = GetNewCorrRepeats();
    PortSetSpeed(StripSpaces(GetNewCorrSpeed()));
    NcLine().ReplyTimeoutMs = GetNewCorrReadTimeout();
    NewCorrReplyTimer().setInterval(GetNewCorrReadTimeout());
    PortSetName(GetNewCorrPortName());
    if (!InitCorrPort(true))
        return false;
    if (cableLine())
        SendWakeUpBurst();
    return true;
}

// Page 4 becomes 0x8004 and goes out as the bytes 80 04.
QByteArray PageRequest(std::uint16_t page) { return Int16ToBytesBE(page | 0x8000); }

void SendCorrRequest(bool newRequest, std::uint8_t kind, const QByteArray& frame)
{
    ProgramState& st = St();
    NewCorLineState& nc = NcLine();
    if (st.ModemLinked)
        st.ModemHangupTicks = BreakTimeTicks();
    // Until the line has been quiet for a reply's wait, what comes is theirs.
    const bool hold = newRequest && earlierRepliesMayCome();
    // Must be worked out before RequestSends is cleared below: a request sent three times may
    // still bring three replies, so the limit is three full page waits.
    const int holdLimitMs = std::max(nc.RequestSends, 1) * replyWaitMs(kNcPageReplyBytes);
    // What has come so far answers the request before, never this one.
    PortTakeArrived();
    if (newRequest) {
        nc.QvuTimeouts = 0;
        nc.SingleSend = false;
        nc.RequestSends = 0;
        nc.ReplyMayGoOn = false;
    }
    nc.SendHeld = false;
    nc.NewCReqCount += 1;
    st.RxToModbusArc = false;
    st.ModStopReq = false;
    nc.NewCReplyOk = false;
    nc.PageRefused = false;
    nc.PageNoData = false;
    st.RxBuf.clear();
    st.RxBufNewC.clear();
    nc.RxDataNewC.clear();
    nc.NewCReqKind = kind;

    if (kind == NcReq::Modbus) {
        nc.MbAddr = std::uint8_t(frame.size() > 0 ? frame.at(0) : 0);
        nc.MbFunc = std::uint8_t(frame.size() > 1 ? frame.at(1) : 0);
        nc.NewCRequestFrame = frame;
    } else if ((kind == NcReq::Page || kind == NcReq::Framed) && newRequest) {
        // The trailer is added to new requests only. A repeat passes the stored frame, which
        // already ends with it; a second trailer would turn the 4 bytes of a page request into 6.
        nc.NewCRequestFrame = AppendCrc16Inverted(frame);
    } else {
        // On a repeat from the reply timer, frame refers to NewCRequestFrame itself, so that field
        // must not be cleared with the buffers above.
        nc.NewCRequestFrame = frame;
    }

    if (!TestComPort(GetNewCorrPortName()) || (!PortIsOpen() && !OpenCorrLine())) {
        // Set after OpenCorrLine, which clears all port flags on its way through InitCorrPort.
        nc.PortErrFlags[1] = true;
        return;
    }
    if (hold) {
        // The reply timer sends it once the line has been quiet (NewCorrReplyTimeout).
        nc.SendHeld = true;
        nc.HoldLimitMs = holdLimitMs;
        holdClock().start();
        NewCorrReplyTimer().start(replyWaitMs(kNcPageReplyBytes));
        return;
    }
    transmit();
    // The wait runs from this send, repeats included.
    if (newRequest || NewCorrReplyTimer().isActive())
        NewCorrReplyTimer().start(replyWaitMs(replyWireBytes(kind)));
}

bool NcLineDropsHeldArrival()
{
    NewCorLineState& nc = NcLine();
    if (!nc.SendHeld)
        return false;
    if (!NewCorrReplyTimer().isActive()) {
        // The request was given up while it waited: nothing is held any more.
        nc.SendHeld = false;
        return false;
    }
    nc.WaitRestarts += 1;
    // Each arrival starts the quiet wait anew, but not beyond the limit: with HoldLimitMs 4500, a
    // page wait of 1500 and 4000 ms gone, the timer gets 500. Past the limit it is left running as
    // it is.
    const qint64 left = nc.HoldLimitMs - holdClock().elapsed();
    if (left > 0)
        NewCorrReplyTimer().start(int(std::min<qint64>(left, replyWaitMs(kNcPageReplyBytes))));
    return true;
}

void ExtendNewCorrReplyWait(int missing)
{
    if (!NewCorrReplyTimer().isActive())
        return;
    NcLine().WaitRestarts += 1;
    NewCorrReplyTimer().start(replyWaitMs(std::max(missing, 0)));
}

int NewCorrSendLimit()
{
    if (NcLine().SingleSend)
        return 1;
    // For the listed editions the settings decide, capped at 6: 4 stays 4, 10 becomes 6. Elsewhere
    // a stream request goes out twice at most, the other kinds three times.
    switch (St().Edition) {
    case 3: case 4: case 5: case 6: case 8: case 9:
        return std::min(GetNewCorrRepeats(), 6);
    default:
        return NcLine().NewCReqKind == NcReq::Stream ? 2 : 3;
    }
}

bool NewCorrRepeatsExhausted() { return NcLine().QvuTimeouts >= NewCorrSendLimit(); }

void NewCorrReplyTimeout()
{
    NewCorLineState& nc = NcLine();
    // Bytes that have come but were not handed on yet may answer the request
    // or begin its reply: then it is not repeated now.
    const int restarts = nc.WaitRestarts;
    PortTakeArrived();
    if (!NewCorrReplyTimer().isActive() || nc.WaitRestarts != restarts)
        return;
    // The end of a hold is not a missed reply: the frame goes out for the first time, and
    // QvuTimeouts stays as it was.
    if (nc.SendHeld) {
        transmit();
        NewCorrReplyTimer().start(replyWaitMs(replyWireBytes(nc.NewCReqKind)));
        return;
    }
    const int allowed = NewCorrSendLimit();
    // Held at 255 so that the 8-bit counter cannot wrap to 0 and allow repeats again. With a limit
    // of 3, time-outs 1 and 2 each send the frame again and the third gives up, three sends in
    // all.
    nc.QvuTimeouts = std::uint8_t(std::min(nc.QvuTimeouts + 1, 255));
    if (nc.QvuTimeouts < allowed) {
        nc.EEpErrCount += 1;
        if (cableLine())
            SendWakeUpBurst();
        SendCorrRequest(false, nc.NewCReqKind, nc.NewCRequestFrame);
        return;
    }
    NewCorrReplyTimer().stop();
    // The step machine learns of the failure from NewCorrRepeatsExhausted, as QvuTimeouts has now
    // reached the limit.
    if (nc.QuietGiveUp)
        return;
    ProgramState& st = St();
    if (st.ParTableRead)
        nc.SpPWriteDone = true;
    if (st.PollRegime == 0)
        st.ModStopReq = true;
    ExchangeWarning(LinkText(LinkMsg::NoAnswer));
}

void QvuReplyTimeout()
{
    NewCorLineState& nc = NcLine();
    nc.QvuTimeouts = std::uint8_t(std::min(nc.QvuTimeouts + 1, 255));
    // The limit is fixed here, whatever the settings say: two time-outs reopen the port and repeat
    // the request, the third only stops the timer.
    if (nc.QvuTimeouts >= 3) {
        QvuReplyTimer().stop();
        return;
    }
    nc.EEpErrCount += 1;
    CallHook(NcHook().ReopenQvuPort);
    CallHook(NcHook().RepeatQvuRequest);
}

// --- head-page read ---

namespace {
constexpr int kHeadLastPage = 4;

NewCorHooks& nh() { return NcHook(); }

void requestCurPage() { SendCorrRequest(true, NcReq::Page, PageRequest(NcLine().CurPage)); }

// QuietGiveUp is reset here because it outlives the read; left set, it would silence the no-answer
// warning of later requests.
void finish()
{
    NewCorrReplyTimer().stop();
    NcLine().QuietGiveUp = false;
    NcLine().ExchDone = true;
}

void showPage(int page)
{
    if (AskHook(nh().ReadPage, false, page))
        CallHook(nh().ShowHeadPage, page);
}
} // namespace

// Does one step per call and never waits, so the caller starts with NcStep at 0 and calls again
// until ExchDone. Steps 0 to 3 open the line, fetch page 0 and create its file, 4 and 5 alternate
// for the other pages, 6 to 10 show them. The closing steps do not move NcStep on, so a further
// call would repeat their messages.
void ReadProgParamsStep()
{
    NewCorLineState& nc = NcLine();
    int& step = nc.NcStep;
    switch (step) {
    case 0:
        nc.CurPage = 0;
        nc.QuietGiveUp = true;
        nc.PageFileTries = 0;
        if (!St().ModemUsed && !OpenCorrLine())
            nc.ExchDone = true;
        step = AnyPortError() ? int(HeadStep::PortError) : 1;
        break;
    case 1:
        requestCurPage();
        step = 2;
        break;
    case 2:
        // Without a passport (refused, or page 0 never written) there is no
        // device to name a page file by.
        if (nc.PageRefused || nc.PageNoData) {
            step = HeadStep::PortError;
        } else if (nc.NewCReplyOk) {
            CallHook(nh().DecodePassportReply);
            step = 3;
        } else if (NewCorrRepeatsExhausted()) {
            step = HeadStep::PortError;
        }
        break;
    case 3:
        if (!AskHook(nh().OpenOrCreatePageFile, false)) {
            CallHook(nh().AddDebugLine, 2, QStringLiteral("ошибка работы откр/создания файла протокола"));
            // The step stays at 3 for another try on the next call. No request goes out meanwhile,
            // so RxDataNewC still holds page 0 for the write below.
            if (++nc.PageFileTries >= kPageFileTries)
                step = HeadStep::FileError;
            break;
        }
        CallHook(nh().WriteCurrentPage, nc.RxDataNewC);
        step = 4;
        break;
    case 4:
        // Counts before asking: pages 1 to 4 are requested, and at 5 the file is closed.
        nc.CurPage += 1;
        if (nc.CurPage > kHeadLastPage) {
            CallHook(nh().ClosePageFile);
            step = 6;
        } else {
            requestCurPage();
            step = 5;
        }
        break;
    case 5:
        if (nc.NewCReplyOk) {
            // A refused page is left out of the file and the read goes on with the next one; only
            // page 0 is indispensable.
            if (!nc.PageRefused)
                CallHook(nh().WriteCurrentPage, nc.RxDataNewC);
            step = 4;
        } else if (NewCorrRepeatsExhausted()) {
            step = HeadStep::PortError;
        }
        break;
    case 6:
        CallHook(nh().ClearParamTexts);
        AskHook(nh().OpenDevicePageFile, false);
        step = 7;
        break;
    case 7:
        // One page per step, in the order 0, 4, 1, 2. Page 3 is stored but not shown.
        showPage(0);
        step = 8;
        break;
    case 8:
        showPage(4);
        step = 9;
        break;
    case 9:
        showPage(1);
        step = 10;
        break;
    case 10:
        CallHook(nh().HideEic);
        showPage(2);
        step = HeadStep::Done;
        break;
    case HeadStep::PortError:
        CallHook(nh().StopProgressTimer);
        // Comes before the message box, so the timer is stopped and ExchDone set while the box is
        // open.
        finish();
        ErrorBox(ComPortErrorText());
        break;
    case HeadStep::FileError:
        CallHook(nh().StopProgressTimer);
        finish();
        CallHook(nh().PageFileError);
        break;
    case HeadStep::Done:
        CallHook(nh().StopProgressTimer);
        finish();
        if (!AskHook(nh().MoreArchiveKinds, false)) {
            CallHook(nh().CloseLastQuizFile);
            CallHook(nh().ClosePageFile);
        }
        break;
    default:
        break;
    }
}

// From entry 1 on the areas adjoin: 8 + 384 pages gives 392, the start of the next. Pages are
// records divided by recordsPerPage, 1536 / 4 = 384, and a page holds 512 bytes of records, 4 *
// 128. A changed size has to be carried through all later firstPage values.
const std::array<NcArea, 13> NcAreaTable = {{
    {0, 512, 1, 1, 1, 29, 12, 13},
    {8, 128, 1536, 384, 4, 29, 2, 2},
    {392, 128, 128, 32, 4, 29, 5, 3},
    {424, 128, 32, 8, 4, 29, 6, 4},
    {432, 64, 1024, 128, 8, 15, 3, 6},
    {560, 32, 1024, 64, 16, 9, 4, 9},
    {624, 16, 1024, 32, 32, 3, 7, 11},
    {656, 512, 1536, 1536, 1, 4, 1, 12},
    {2192, 512, 128, 128, 1, 4, 8, 5},
    {2320, 32, 128, 8, 16, 29, 9, 13},
    {2328, 16, 128, 4, 32, 29, 10, 13},
    {2332, 512, 1, 1, 1, 29, 11, 13},
    {2333, 512, 1, 1, 1, 29, 12, 13},
}};

int AreaOfId(int id)
{
    // Entry 0 is skipped because it shares id 12 with the last entry. The result needs 1 added to
    // index NcAreaTable: id 5 gives 1 and stands in entry 2.
    for (int i = 1; i < int(NcAreaTable.size()); ++i)
        if (NcAreaTable[i].areaId == id)
            return i - 1;
    return -1;
}
