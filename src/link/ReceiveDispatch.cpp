/*
 * Routes each received chunk through an ordered table of owners, where a row may act and pass the
 * bytes on or take them and end the search. Mode flags in the shared program state decide who
 * claims a chunk, and RxBuf gathers the bytes for the owners that need whole replies. The last row
 * is the classic path: it strips alarm notices, waits for a full checked reply, handles it by
 * request kind and sends the next request or closes the task. Decoding and window updates are
 * reached through hooks. After a parameter write, a timer leads to the follow-up in
 * AfterParamWrite.
 */
#include "link/ReceiveDispatch.h"

#include "common/Clock.h"
#include "common/NumConv.h"
#include "link/ClassicExchange.h"
#include "link/ClassicFrames.h"
#include "link/LinkHooks.h"
#include "link/NewCorLine.h"
#include "link/SerialPort.h"
#include "shell/ProgramState.h"

#include <QTimer>

// Built on first use and shared by all callers, so a handler set through this reference is the one
// the routes call.
RxHandlers& RxHandler()
{
    static RxHandlers h;
    return h;
}

namespace {
enum class Then { Stop, Continue };

ProgramState& s() { return St(); }
RxHandlers& rx() { return RxHandler(); }
LinkHooks& hk() { return LinkHook(); }

// The length is padded with zeros to the given width: 7 with width 5 gives "00007".
QString stampedLine(int length, int width, const QByteArray& bytes)
{
    return NowTime().toString("HH:mm:ss.zzz") + ":: " +
           QString::number(length).rightJustified(width, '0') + " :: " + BytesToHexDump(bytes);
}

// --- the owners, in the order of the routing table ---

Then resetDirectAccess(const QByteArray&)
{
    s().DirectAccessTicks = 0;
    return Then::Continue;
}

Then toTerminal(const QByteArray& bytes)
{
    CallHook(rx().Terminal, bytes);
    return Then::Stop;
}

Then toRxBuf(const QByteArray& bytes)
{
    // Later rows find this chunk at the end of RxBuf, and their claims may test its new size. The
    // terminal row stands before this one, so terminal bytes do not enter RxBuf.
    s().RxBuf += bytes;
    return Then::Continue;
}

Then toModemLog(const QByteArray& bytes)
{
    s().ModRxBuf.clear();
    CallHook(rx().ModemLog, bytes);
    return Then::Stop;
}

// Works on the whole of RxBuf, not on the new chunk, so a reply arriving in pieces is checked
// again with each piece. Mode 3 reports through RxToModbusArc, modes 1, 2 and 4 through MbReplyOk;
// in other modes the bytes are only logged.
Then toModbusCtrl(const QByteArray&)
{
    CallHook(hk().LogRxFrame, s().RxBuf);
    const int mode = s().ModbusCtrlMode;
    if (mode == 3) {
        if (AskHook(rx().CheckArchiveReply, false)) {
            CallHook(rx().ModbusArchiveReady);
            s().RxToModbusArc = true;
        }
    } else if (mode == 1 || mode == 2 || mode == 4) {
        const auto& check = mode == 1   ? rx().CheckModbusReply
                            : mode == 2 ? rx().CheckModbusWriteReply
                                        : rx().CheckMemoryPageReply;
        if (AskHook(check, false))
            s().MbReplyOk = true;
    }
    return Then::Stop;
}

Then toSimWriter(const QByteArray& bytes)
{
    // The SIM reply is gathered in ModRxBuf, apart from RxBuf, and the hook is called for each
    // further piece.
    s().ModRxBuf += bytes;
    CallHook(rx().SimReplyTimer);
    return Then::Stop;
}

Then toModule(const QByteArray& bytes)
{
    CallHook(rx().Module, bytes);
    return Then::Stop;
}

Then toNewCorStream(const QByteArray& bytes)
{
    if (s().NewCDebugLog)
        CallHook(rx().NewCorLog, stampedLine(AskHook(rx().StreamLength, 0), 5, bytes));
    // Outside NewCStreamMode the raw chunk goes to the stream as it comes, and RxBuf is emptied at
    // the end because those bytes have been passed on.
    if (!s().NewCStreamMode)
        CallHook(rx().AppendStreamBytes, bytes);
    if (AskHook(rx().StreamDebugData, false)) {
        s().RxBufNewC += bytes;
        // The check takes no arguments, so the gathered bytes must be in StreamText before it is
        // asked. Only after it succeeds is StreamText appended to the stream.
        s().StreamText = s().RxBufNewC;
        if (AskHook(rx().CheckNcReply, false)) {
            CallHook(rx().AppendStreamBytes, s().StreamText);
            if (s().NewCDebugLog)
                CallHook(rx().NewCorLog, QString::number(s().StreamText.size()).rightJustified(3, '0') +
                                             " : " + BytesToHexDump(s().StreamText));
            CallHook(rx().StartDebStreamTimer);
            s().RxBuf.clear();
        }
    }
    if (!s().NewCStreamMode)
        s().RxBuf.clear();
    return Then::Stop;
}

Then toDispatcherModem(const QByteArray&)
{
    const QByteArray& b = s().RxBuf;
    // Reading both bytes relies on the row's claim, which requires at least two in RxBuf. 0xFF in
    // either one reinitialises the modem and throws the buffer away.
    if (static_cast<std::uint8_t>(b.at(0)) == 0xFF || static_cast<std::uint8_t>(b.at(1)) == 0xFF) {
        CallHook(rx().DispModemReinit);
        s().RxBuf.clear();
        return Then::Stop;
    }
    // -1 means no recognised answer. In both cases the bytes stay in RxBuf and the later rows are
    // still asked.
    const int code = AskHook(rx().ParseDispatcherModemAnswer, -1);
    if (code >= 0) {
        s().DispModemEvent = code;
        CallHook(rx().StartModemAnalysis);
    }
    return Then::Continue;
}

Then toNoCarrierWatch(const QByteArray&)
{
    CallHook(rx().WatchNoCarrier);
    return Then::Continue;
}

Then toManualModem(const QByteArray&)
{
    CallHook(rx().ManualModemAnswer);
    return Then::Stop;
}

// Modem answers of a telephone poll stay in RxBuf for the polling window, and
// so do the raw answers that the calibration window reads there.
Then leaveInRxBuf(const QByteArray&) { return Then::Stop; }

Then toNewCor(const QByteArray& bytes)
{
    CallHook(hk().LogRxFrame, bytes);
    if (s().NewCDebugLog)
        CallHook(rx().NewCorLog, stampedLine(bytes.size(), 3, bytes));
    // Asked before the append, so a chunk dropped here does not get into RxBufNewC.
    if (NcLineDropsHeldArrival())
        return Then::Stop;
    s().RxBufNewC += bytes;
    // The first set flag decides which check is used. Commands report through TmCmdDone, counter
    // and current-value reads through TmReplyOk, so the waiting side must watch the flag that fits
    // its request.
    if (s().RxToTmZeroP || s().RxToTmErase || s().RxToTmCtrl) {
        if (AskHook(rx().CheckCoilReply, false))
            s().TmCmdDone = true;
    } else if (s().RxToTmCur) {
        if (AskHook(rx().CheckCounterReply, false))
            s().TmReplyOk = true;
    } else if (s().RxToTmArc) {
        if (AskHook(rx().CheckCurrentValuesReply, false))
            s().TmReplyOk = true;
    } else {
        AskHook(rx().CheckNcReply, false);
    }
    return Then::Stop;
}

// Declared ahead because the routing table refers to it before its definition.
Then toClassic(const QByteArray&);

// A claim is evaluated when its row is reached, after the earlier rows have acted. Moving a row
// can therefore change what its claim sees as well as its priority.
struct Route {
    const char* owner;
    bool (*claims)(const QByteArray& bytes);
    Then (*take)(const QByteArray& bytes);
};

bool always(const QByteArray&) { return true; }

// The order in which the owners are asked.  Rows that continue act and pass
// the bytes on; the first row that stops takes them.
const Route kRoutes[] = {
    {"direct-access counter", always, resetDirectAccess},
    {"modem terminal", [](const QByteArray&) { return s().RxToTerminal; }, toTerminal},
    {"receive buffer", always, toRxBuf},
    {"module modem log", [](const QByteArray&) { return s().RxToModemLog; }, toModemLog},
    {"Modbus controller", [](const QByteArray&) { return s().RxToModbusCtrl; }, toModbusCtrl},
    {"SIM-number writer",
     [](const QByteArray&) { return s().RxToSimWriter && s().SimReplyWanted; }, toSimWriter},
    {"communication module", [](const QByteArray&) { return s().RxToModule; }, toModule},
    {"newer-device stream",
     [](const QByteArray& b) { return s().RxToNewCor && s().StreamMode && !b.isEmpty(); },
     toNewCorStream},
    {"dispatcher modem",
     [](const QByteArray&) { return !s().DispModemCall && s().RxBuf.size() >= 2; },
     toDispatcherModem},
    {"NO CARRIER watch", [](const QByteArray&) { return s().ModemLinked; }, toNoCarrierWatch},
    {"manual modem dialog", [](const QByteArray&) { return s().RxToDispModem; }, toManualModem},
    {"telephone poll",
     [](const QByteArray&) {
         return !s().DispModemCall && AskHook(hk().PollStepTimerRunning, false) &&
                AskHook(hk().PolledCorrIsPhone, false);
     },
     leaveInRxBuf},
    {"newer device", [](const QByteArray&) { return s().IsNewCor; }, toNewCor},
    {"calibration permission", [](const QByteArray&) { return s().RxToIdent; }, leaveInRxBuf},
    {"classic corrector", always, toClassic},
};

// --- the classic path ---

void markItemRead()
{
    const int item = s().ReadItem;
    // ReadItem counts from 1 while the lists count from 0: item 3 clears entry 2. Values outside
    // the list, such as 0, mark nothing.
    if (item >= 1 && item <= int(s().ReadTaskPending.size())) {
        s().ReadTaskPending[item - 1] = 0;
        s().ReadItemFlags[item - 1] = 1;
    }
}

// Finishes a reply that has been checked and used. With no blocks left it closes the task and
// starts what is waiting; otherwise it asks for the next block of the same request.
void commonTail()
{
    ProgramState& st = s();
    st.RxBuf.clear();
    // An empty record ends an archive early: the remaining blocks are cancelled and the code below
    // treats the task as complete. Clearing ReadTaskStopped matters, since the task would
    // otherwise return without being marked as read.
    if (st.EmptyRecordStop) {
        CallHook(hk().ReadGaugeMax);
        st.ReqBlocksLeft = 0;
        st.PollReadOk = true;
        st.EmptyRecordStop = false;
        st.ReadTaskStopped = false;   // the archive ended by itself
    }
    if (st.ReqBlocksLeft == 0) {
        // A stopped task is neither marked as read nor followed by another request.
        if (st.ReadTaskStopped) {
            st.ReadTaskStopped = false;
            return;
        }
        markItemRead();
        if (st.ReqCmd == ReqKind::ParamBlock) {
            CallHook(hk().FillCorrectorParams);
            st.ReadDone = true;
            if (st.SelectiveRead)
                CallHook(hk().MakeSelectivePlan);
        }
        if (st.ReadAllPending) {
            // True means another task was started and its replies will come back here. False means
            // the list is exhausted, so the read-all run is closed and a request that had to wait
            // gets its turn.
            if (!AskHook(hk().StartNextPendingTask, false)) {
                CallHook(hk().ReadGaugeMax);
                st.ReadAllPending = false;
                RunPendingRequest();
                CallHook(hk().StartReadWindowTimer2);
            }
        } else {
            RunPendingRequest();
        }
        return;
    }
    if (st.PollRegime == 0)
        CallHook(hk().ReadGaugeStep);
    // The block decoder has already asked for its next block: that request is
    // the one in flight, and a repeat after a time-out must send it unchanged.
    if (!st.ReqIsWrite && st.ReqCmd == ReqKind::ParamBlock)
        return;
    st.ReqBlocksLeft -= 1;
    // Block numbers are one byte and wrap from 255 to 0. With block 4 and three blocks left, the
    // next request is for block 5 with two left.
    st.ReqBlock = static_cast<std::uint8_t>(st.ReqBlock + 1);
    if (st.ReqIsWrite)
        SendWriteRequest({.kind = st.ReqCmd, .command = st.ReqBlock, .data = st.ReqWriteData,
                          .retries = st.Retries, .blocksLeft = st.ReqBlocksLeft});
    else
        SendReadRequest({.kind = st.ReqCmd, .start = st.ReqBlock, .count = st.ReqCount,
                         .retries = st.Retries, .blocksLeft = st.ReqBlocksLeft});
}

// Payload bytes 3..6 of a one-parameter reply: the parameter's word.
QByteArray paramWord() { return s().RxData.mid(2, 4); }

void coefficientReply()
{
    ProgramState& st = s();
    if (st.RxToFzl) {
        // The word must be stored before ParIndex moves on, because the index still names the
        // parameter this reply answers.
        CallHook(hk().StoreParamWord, int(st.ParIndex), paramWord());
        st.ParIndex += 1;
        // Index 184 is the last one read: after it is stored the index becomes 185 and the series
        // ends.
        if (st.ParIndex <= 184) {
            CallHook(hk().FzlNextCoef);
        } else {
            st.RxToFzl = false;
            CallHook(hk().FzlReadDone);
        }
    } else {
        CallHook(hk().StoreParamWord, int(st.ParIndex), paramWord());
        st.ParIndex += 1;
        // After 152 the next index asked for is 157.
        if (st.ParIndex == 153)   // 153..156 are no meter coefficients
            st.ParIndex = 157;
        CallHook(hk().K300NextCoef);
    }
    st.RxBuf.clear();
}

// The archive decoder knows which tasks' pages it decodes; others it accepts as they are.
void archivePage()
{
    ProgramState& st = s();
    // Without a decoder the page counts as accepted. A refused page is requested again with the
    // same block and count, so the task does not advance.
    if (!AskHook(hk().DecodeArchivePage, true, st.ReqCmd, int(st.ReadItem))) {
        SendReadRequest({.kind = st.ReqCmd, .start = st.ReqBlock, .count = st.ReqCount,
                         .retries = st.Retries, .blocksLeft = st.ReqBlocksLeft});
        return;
    }
    commonTail();
}

// Accepts a block when it matches the page kept before it, so normally two successive reads must
// agree. A differing page becomes the one to compare with next, and the same block is read again.
void paramBlock()
{
    ProgramState& st = s();
    st.ParBlockTries += 1;
    // Comparing the page with its own copy makes every group equal, so endless differences cannot
    // hold up the read. A page too short for the groups is still refused.
    if (st.ParBlockTries > 5)   // the sixth read is taken as it is
        st.ParBlockRaw = st.RxData;
    if (!ParamPagesAgree()) {
        // Puts the position back to the block being read, since the request and the choice of
        // skipped groups both depend on it.
        st.ParBlockLen = st.ParBlockLenKept;
        st.ParBlockRaw = st.RxData;
        SendReadRequest({.kind = ReqKind::ParamBlock,
                         .start = static_cast<std::uint8_t>(st.ParBlockLenKept & 0xFF),
                         .count = 0, .retries = st.Retries, .blocksLeft = 1});
        return;
    }
    // Must come before the decoder: a next block it asks for raises the count again, and
    // commonTail then sees a request in flight instead of a finished task.
    if (st.ParBlockLen < 130)
        st.ReqBlocksLeft = 0;
    if ((st.Model102 || st.Model101 || st.Model201) && st.ParBlockLen < 178)
        st.ReqBlocksLeft = 0;
    CallHook(hk().DecodeParamBlock);
    st.ParBlockRaw = st.RxData;
    // Taken after the decoder has run, so a repeat starts from the position the decoder left.
    st.ParBlockLenKept = st.ParBlockLen;
    commonTail();
}

// An acknowledgement belongs to the first active owner in this order. Those owners continue in
// their own way and only need RxBuf emptied; with no owner it is a plain block write and
// commonTail sends the next block.
void writeAcknowledged()
{
    ProgramState& st = s();
    st.ReadCmdPending = 0;
    bool taken = true;
    if (st.RxToK300)
        CallHook(hk().K300WriteAck);
    else if (st.RxToFzl)
        CallHook(hk().FzlWriteAck);
    else if (st.RxToPrPar)
        CallHook(hk().PrParWriteAck);
    else if (st.ParTableRead) {
        CallHook(hk().EndParamDialog);
        // Outside a poll the timer leads to AfterParamWrite, which reads the parameter back or
        // opens an access level.
        if (!AskHook(hk().PollStepTimerRunning, false))
            ParamWriteTimer().start();
    } else
        taken = false;
    if (taken)
        st.RxBuf.clear();
    else
        commonTail();
}

// Takes the notice off the front of RxBuf.  Bytes behind it in the same
// chunk are the reply in flight, whose time-out keeps running.
void alarmNotice()
{
    ProgramState& st = s();
    CallHook(hk().ShowAlarmNotice);
    // A set ParReadActive holds back the alarm read for this notice only, as it is cleared right
    // after.
    if (!st.ParReadActive)
        CallHook(hk().StartAlarmRead);
    st.ParReadActive = false;
    st.RxBuf.remove(0, kAlarmNotice.size());
    if (st.RxBuf.isEmpty()) {
        ReplyTimer().stop();
        CallHook(hk().ShowNoLink, false);
    }
}

Then toClassic(const QByteArray&)
{
    ProgramState& st = s();
    if (st.RxBuf.isEmpty())
        return Then::Stop;
    // A chunk can hold several notices in a row. Each pass removes one and matches again, since
    // the bytes behind it may be a further notice or a reply.
    int m = MatchAlarmNotice();
    while (m == kAlarmNotice.size()) {
        alarmNotice();
        if (st.RxBuf.isEmpty())
            return Then::Stop;
        m = MatchAlarmNotice();
    }
    if (m >= 3)   // maybe the start of a notice: wait for the rest
        return Then::Stop;
    if (st.RxToQvu16) {
        // Until both the length and the check are right the bytes stay in RxBuf, so a later chunk
        // can complete the answer.
        if (st.RxBuf.size() >= st.ReplyLen && AskHook(hk().QvuAnswerCheck, false)) {
            CallHook(hk().LogRxFrame, st.RxBuf);
            CallHook(hk().QvuAnswer);
            st.RxBuf.clear();
        }
        return Then::Stop;
    }
    if (st.RxBuf.size() < st.ReplyLen) {
        // The rest of an awaited reply is taken in one piece, not byte by
        // byte; what may be a notice is not held back.
        if (m == 0 && ReplyTimer().isActive())
            PortHoldFor(st.ReplyLen - int(st.RxBuf.size()));
        return Then::Stop;
    }
    if (!CheckReply())
        return Then::Stop;

    CallHook(hk().StepProgressBar1);
    CallHook(hk().LogRxFrame, st.RxBuf);
    // Stopped only once the reply has passed CheckReply, and before the handlers below, which may
    // send a new request that needs its own time-out.
    ReplyTimer().stop();
    CallHook(hk().ShowNoLink, false);
    switch (st.ReqCmd) {
    case ReqKind::Command:
        // Coefficient reading steps by ParIndex rather than by blocks, so it bypasses commonTail.
        if (st.RxToFzl || st.RxToK300) {
            coefficientReply();
            return Then::Stop;
        }
        if (!st.ParTableRead) {
            CallHook(hk().CurrentValueReply);
        } else {
            CallHook(hk().ParamReply);
            // Looked at after the reply was handed over; AfterParamWrite clears this flag so that
            // its read-back leaves the dialog open.
            if (st.ParTableClose)
                CallHook(hk().EndParamDialog);
        }
        commonTail();
        break;
    case ReqKind::PageA:
    case ReqKind::PageB:
        archivePage();
        break;
    case ReqKind::ParamBlock:
        paramBlock();
        break;
    case ReqKind::Write:
        writeAcknowledged();
        break;
    default:
        commonTail();
        break;
    }
    return Then::Stop;
}
} // namespace

void ReceiveDispatch(const QByteArray& bytes)
{
    // The last row claims everything and its handler stops on every path, so each chunk finds an
    // owner. Empty chunks take the same route.
    for (const Route& r : kRoutes)
        if (r.claims(bytes) && r.take(bytes) == Then::Stop)
            return;
}

// Counts how many leading bytes of RxBuf equal the notice, from 0 for none to the full size for a
// complete one. Both lengths bound the loop, so an empty or short buffer is no problem.
int MatchAlarmNotice()
{
    const QByteArray& b = s().RxBuf;
    int m = 0;
    while (m < kAlarmNotice.size() && m < b.size() && b.at(m) == kAlarmNotice.at(m))
        ++m;
    return m;
}

namespace {
// Four-byte groups (1-based) of a parameter block that the corrector changes
// by itself between two reads.
bool groupChangesByItself(int blockStart, int group)
{
    // Groups 17 to 32 are bytes 64 to 127 of the page, and group 38 is bytes 148 to 151, counted
    // from 0.
    if (blockStart == 0)
        return (group >= 17 && group <= 32) || group == 38;
    if (blockStart == 64)
        return (group >= 9 && group <= 16) || group == 33 || group == 34 || group == 38 ||
               group == 39;
    return false;
}
} // namespace

bool ParamPagesAgree()
{
    const ProgramState& st = s();
    // The block at 128 is accepted on its first read, without comparison.
    if (st.ParBlockLen == 128)
        return true;
    for (int g = 1; g <= 64; ++g) {
        if (groupChangesByItself(st.ParBlockLen, g))
            continue;
        const QByteArray now = st.RxData.mid(4 * (g - 1), 4);
        // The size test refuses a short page; without it, two pages missing the same group would
        // compare as equal.
        if (now.size() != 4 || now != st.ParBlockRaw.mid(4 * (g - 1), 4))
            return false;
    }
    return true;
}

// Follows up a parameter write by ParIndex: 48 to 54 open an access level, below 48 the parameter
// is read back, and higher indexes need neither. Index 52, for example, gives level 2 and no read.
void AfterParamWrite()
{
    ProgramState& st = s();
    // Stopped first so that one write leads to one follow-up.
    ParamWriteTimer().stop();
    const int p = st.ParIndex;
    int level = 0;
    if (p >= 48 && p <= 50) {
        level = 1;
        st.ReadDone = true;
    } else if (p == 51 || p == 52) {
        level = 2;
    } else if (p == 53) {
        level = 3;
    } else if (p == 54) {
        level = 4;
    }
    if (level != 0) {
        CallHook(hk().OpenAccessLevel, level);
        CallHook(hk().FillCorrectorParams);
    }
    if (p < 48) {
        // Set before the request so that toClassic hands the reply to ParamReply and not to
        // CurrentValueReply. The count is 64 for parameters 44 to 47 and 6 for the others: 45 asks
        // for 64, 10 asks for 6.
        st.ParTableRead = true;
        st.ParTableClose = false;
        SendReadRequest({.kind = ReqKind::Command,
                         .start = AskHook(hk().ParamReadCommand, std::uint8_t(0), p),
                         .count = std::uint8_t(p >= 44 && p <= 47 ? 64 : 6),
                         .retries = st.Retries,
                         .blocksLeft = 0});
    }
    st.ReadCmdPending = 0;
}

QTimer& ParamWriteTimer()
{
    // The static pointer lasts between calls, so the start in writeAcknowledged and the stop in
    // AfterParamWrite act on the same timer.
    static QTimer* t = nullptr;
    return LinkTimer(t, 700, AfterParamWrite);
}
