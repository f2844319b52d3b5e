/*
 * Carries one request from sending to its answer or to giving up. SendReadRequest and
 * SendWriteRequest record the request in the program state and pass the frame to SendFrame, which
 * starts the reply timer once the port has taken it. CheckReply judges a reply that is complete,
 * while ReplyTimerTick handles an expired wait: it repeats the request while sends are left, then
 * reports the failure and starts a pending read. Repeats are rebuilt from the recorded Req fields,
 * so these must stay untouched until the exchange is over.
 */
#include "link/ClassicExchange.h"

#include "common/PortPresence.h"
#include "link/ClassicFrames.h"
#include "link/LinkHooks.h"
#include "link/LinkPort.h"
#include "link/LinkTexts.h"
#include "link/SerialPort.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

#include <QTimer>

namespace {
LinkHooks& hk() { return LinkHook(); }

// Goes through the full send again, which empties RxBuf, sets ReplyLen and restarts the timer.
// `retries` becomes the new ReplyWait, so callers pass the count already lowered.
void repeatRequest(int retries)
{
    const ProgramState& st = St();
    if (st.ReqIsWrite)
        SendWriteRequest({.kind = st.ReqCmd, .command = st.ReqBlock, .data = st.ReqWriteData,
                          .retries = retries, .blocksLeft = st.ReqBlocksLeft});
    else
        SendReadRequest({.kind = st.ReqCmd, .start = st.ReqBlock, .count = st.ReqCount,
                         .retries = retries, .blocksLeft = st.ReqBlocksLeft});
}

void endParamDialogLocked()
{
    CallHook(hk().EndParamDialog);
    CallHook(Hooks().LockParamFields);
}

// A coefficient reader that waited in vain: its label, then the reason.
// False when the reply was empty (nothing more to classify).
bool coefReadFailed(const std::function<void(const QString&)>& show, const QByteArray& reply)
{
    CallHook(show, QStringLiteral("№ ") + QString::number(St().ParIndex) + LinkText(LinkMsg::CoefError));
    if (reply.isEmpty()) {
        CallHook(hk().LogExchangeError, int(ErrNoReply), reply);
        return false;
    }
    ReplyStatusError(reply);
    return true;
}
} // namespace

QTimer& ReplyTimer()
{
    static QTimer* t = nullptr;
    return LinkTimer(t, 6000, ReplyTimerTick);
}

void StartReplyTimer()
{
    // A read time-out of 0 never expires: the reply is awaited without limit.
    if (ReplyTimer().interval() > 0)
        ReplyTimer().start();
}

void SendReadRequest(const ReadRequest& r)
{
    ProgramState& st = St();
    st.ReqIsWrite = false;
    st.ReplyWait = r.retries;
    st.ReqCmd = r.kind;
    st.ReqBlock = r.start;
    st.ReqCount = r.count;
    st.ReqBlocksLeft = r.blocksLeft;
    // Bytes left from an earlier reply would otherwise count toward this one's ReplyLen.
    st.RxBuf.clear();
    st.ReplyLen = ReadReplyLength(r.count);
    SendFrame(BuildReadFrame(st.CorAddr, r.kind, r.start, r.count));
}

bool SendWriteRequest(const WriteRequest& w)
{
    ProgramState& st = St();
    // Built before any field is changed, so data that is too long leaves the request in flight as
    // it was.
    const std::optional<QByteArray> frame = BuildWriteFrame(st.CorAddr, w.kind, w.command, w.data);
    if (!frame)
        return false;
    st.ReqIsWrite = true;
    st.ReplyWait = w.retries;
    st.ReqCmd = w.kind;
    st.ReqBlock = w.command;
    st.ReqBlocksLeft = w.blocksLeft & 0xFF;
    st.ReqWriteData = w.data;
    st.RxBuf.clear();
    st.ReplyLen = kWriteReplyLength;
    SendFrame(*frame);
    // True means that the data fitted a frame; a send that failed shows in ExchAbort.
    return true;
}

void SendFrame(const QByteArray& frame)
{
    ProgramState& st = St();
    CallHook(hk().StepProgressBar2);
    // Kept before the abort test, so LastRequest holds the newest frame even when it did not go
    // out.
    st.LastRequest = frame;
    if (st.ExchAbort)
        return;
    if (!TestComPort(PortGetName())) {
        st.ExchAbort = true;
        return;
    }
    // A refused send returns before the timer starts, so no repeat follows from it.
    if (!PortSend(frame)) {
        st.ExchAbort = true;
        ReportError(ComPortErrorText());
        return;
    }
    CallHook(hk().LogTxFrame, frame);
    StartReplyTimer();
    if (st.ModemLinked)
        st.ModemHangupTicks = BreakTimeTicks();
}

bool CheckReply()
{
    ProgramState& st = St();
    const int code = ClassifyReply(st.RxBuf, st.ReplyLen);
    // On an error RxData keeps its previous payload; look at the result before using it.
    if (code != 0) {
        CallHook(hk().LogExchangeError, code, st.RxBuf);
        return false;
    }
    st.RxData = ReplyPayload(st.RxBuf);
    return true;
}

void ExchangeWarning(const QString& text)
{
    ProgramState& st = St();
    if (st.PollRegime != 0) {
        st.PollErrText = text;
        PollLogLine(text, true);
        st.PollStep = 70;
    } else {
        MsgBox(text, QString(), MsgIcon::Warning, MsgButtons::Ok);
    }
}

void ReplyStatusError(const QByteArray& reply)
{
    const QString text = StatusErrorText(reply, St().ParIndex);
    if (!text.isEmpty())
        ExchangeWarning(text);
}

void ReplyTimerTick()
{
    ProgramState& st = St();
    // Bytes the line held for the rest of the reply came before the time-out;
    // when they completed it (or were a notice), the wait is over.
    if (PortTakeHeld() && st.RxBuf.isEmpty())
        return;
    st.ParReadActive = false;
    ReplyTimer().stop();
    // The timer is already stopped here, so an aborted exchange or a connecting poll ends without
    // a repeat or a message.
    if (st.ExchAbort || st.PollConnecting)
        return;
    if (ResetPortOnFailure())
        ResetPortAfterFailure();
    // Copied because a repeat clears RxBuf, while the classification at the end still needs these
    // bytes.
    const QByteArray reply = st.RxBuf;
    const int expected = st.ReplyLen;   // a pending read started below replaces it
    if (!reply.isEmpty())
        CallHook(hk().StepProgressBar1);
    // ReplyWait is not lowered yet, so the first expiry stays silent: with 3 polled repeats
    // nothing is logged at 3, but a line is at 2.
    if (st.PollRegime != 0 && st.ReplyWait > 0 &&
        st.ReplyWait != AskHook(hk().PolledCorrRepeats, int(st.Retries)))
        PollLogLine(LinkText(LinkMsg::ExchangeErrorHead) + st.PollMsgBuf + '"' +
                        LinkText(LinkMsg::ExchangeRepeat),
                    true);
    // ReplyWait counts the sends left including the one that just expired: 3 allows two repeats,
    // and the third expiry brings it to 0 and gives up.
    st.ReplyWait -= 1;

    if (st.ParTableRead) {
        // 0x68 joins the bits 0x40, 0x20 and 0x08 that StatusErrorText has messages for. Such a
        // reply is a refusal, so it is shown and not repeated.
        if (!reply.isEmpty() && (static_cast<std::uint8_t>(reply.at(0)) & 0x68) != 0) {
            ReplyStatusError(reply);
            endParamDialogLocked();
        } else if (IsPasswordParam(st.ParIndex)) {
            // A password write is never repeated.
            ReplyStatusError(reply);
            endParamDialogLocked();
            ExchangeWarning(LinkText(LinkMsg::NoAnswer));
        } else if (st.ReplyWait > 0) {
            repeatRequest(st.ReplyWait);
        } else {
            endParamDialogLocked();
            CallHook(hk().ShowNoLink, true);
        }
        return;
    }

    if (st.ReplyWait > 0) {
        repeatRequest(st.ReplyWait);
    } else {
        ResetPortAfterFailure();
        // A poll that fails while identifying moves to step 70 and skips the no-link message and
        // the pending read.
        if (st.PollRegime != 0 && st.IdentInProgress) {
            st.PollStep = 70;
            st.IdentInProgress = false;
            return;
        }
        CallHook(hk().ShowNoLink, true);
        RunPendingRequest();
        if (st.RxToK300) {
            st.RxToK300 = false;
            // coefReadFailed has already logged an empty reply as ErrNoReply; going on would log
            // it twice.
            if (!coefReadFailed(hk().K300ReadFailed, reply))
                return;
        }
        if (st.RxToFzl) {
            st.RxToFzl = false;
            if (!coefReadFailed(hk().FzlReadFailed, reply))
                return;
        }
    }
    // Reached after a repeat too, so a failed attempt is logged even when another send follows it.
    const int code = ClassifyTimedOutReply(reply, expected);
    if (code != 0)
        CallHook(hk().LogExchangeError, code, reply);
}

void RunPendingRequest()
{
    ProgramState& st = St();
    switch (st.ReadCmdPending) {
    case 5:
        st.ReadAllPending = true;
        CallHook(hk().StartReadAll);
        break;
    case 8:
        st.ReadItem = 16;
        SendReadRequest({.kind = ReqKind::Command, .start = 4, .count = 32, .retries = st.Retries});
        break;
    case 9:
        st.ReadItem = 15;
        SendReadRequest({.kind = ReqKind::Command, .start = 3, .count = 46, .retries = st.Retries});
        break;
    default:
        break;
    }
    // Cleared last, and for codes without a case as well, so a pending read is started only once.
    st.ReadCmdPending = 0;
}

void ClearReadTasks()
{
    St().ReadTaskPending.fill(0);
    St().ReadItemFlags.fill(0);
    CallHook(hk().ClearArchiveGrids);
}
