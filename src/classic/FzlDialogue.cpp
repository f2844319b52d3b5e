/*
 * Runs the calibration coefficient window's exchanges with a corrector from timers, as step
 * machines that look for an answer on a tick and then send the next request. open() shows the
 * tables at once or starts a handshake that seeks the permission, shows them and starts the watch.
 * The watch asks for the permission flag at intervals and closes the window when it is gone.
 * read() and write() go through the 28 coefficients, on a newer corrector by ticks here, on a
 * classic one through StartCorrRead and the link hooks. Results reach the window through the act
 * callbacks.
 */
#include "classic/FzlDialogue.h"

#include "classic/ClassicState.h"
#include "classic/CorrTimers.h"
#include "classic/CorrView.h"
#include "classic/CorrectRead.h"
#include "classic/FzlTexts.h"
#include "classic/WrRdSpP.h"
#include "common/Checksum.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "link/ClassicExchange.h"
#include "link/ClassicFrames.h"
#include "link/LinkHooks.h"
#include "link/LinkPort.h"
#include "link/ModemLine.h"
#include "link/NewCorLine.h"
#include "link/SerialPort.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"

#include <QPointer>

namespace {
QPointer<FzlDialogue> g_active;

constexpr int kWatchPeriod = 31;        // watch ticks (seconds) between two checks
constexpr int kWatchGiveUp = 50;        // answer ticks before the exchange counts as failed
constexpr int kPermitPageBytes = 258;

void periodic(QTimer& t, int ms, FzlDialogue* owner, void (FzlDialogue::*tick)())
{
    t.setInterval(ms);
    QObject::connect(&t, &QTimer::timeout, owner, tick);
}

void once(QTimer& t, int ms, FzlDialogue* owner, void (FzlDialogue::*tick)())
{
    t.setSingleShot(true);
    periodic(t, ms, owner, tick);
}

// An unset callback counts as no answer. Callers that drop the result do so to discard an answer
// left over from an earlier request.
bool takeAnswer(const std::function<bool()>& take) { return take && take(); }

QString noPermitSettingText() { return FzlText(FzlRow::NoPermitSetting) + QString::fromLatin1(FzlPermitFile); }
} // namespace

FzlPermitState& FzlPermit()
{
    static FzlPermitState s;
    return s;
}

void RequestPermitPage()
{
    FzlPermitState& f = FzlPermit();
    // Both flags fall before the request goes out; a handshake step waiting on ReplyAccepted would
    // otherwise take the previous reply for this one.
    f.PermitFlag = false;
    f.ReplyAccepted = false;
    SendCorrRequest(true, NcReq::Framed, FzlPermitPageRequest());
}

// Returns false, leaving the reply timer alone, while the buffer is neither a 4-byte refusal with
// a valid trailer nor a 258-byte page. A refusal also sets ReplyAccepted, so the handshake goes on
// after it; the watch looks at the length of KeptReply instead and lets a refusal run into its
// time limit.
bool CheckCalPermitReply()
{
    FzlPermitState& f = FzlPermit();
    const QByteArray& b = St().RxBufNewC;
    f.KeptReply = b;
    const auto trailerOk = [&b](int body) { return b.right(2) == AppendCrc16Inverted(b.left(body)).right(2); };
    if (b.size() == 4 && trailerOk(2)) {
        NcLine().PageRefused = true;
    } else if (b.size() == kPermitPageBytes) {
        // A page with a bad trailer is taken without its flag: the watch then closes the window.
        if (trailerOk(kPermitPageBytes - 2)) {
            NcLine().RxDataNewC = b;
            f.PermitFlag = (std::uint8_t(b.at(32)) & 1) != 0;
        }
    } else {
        return false;
    }
    f.ReplyAccepted = true;
    NewCorrReplyTimer().stop();
    return true;
}

void StoreCalRegsReply(const QByteArray& data)
{
    if (data.size() >= 8)
        FzlPermit().RegsValue = BytesToUInt32(data, 4);
}

FzlDialogue::FzlDialogue(QObject* parent) : QObject(parent)
{
    periodic(tContrFlC, 250, this, &FzlDialogue::classicHandshakeTick);
    periodic(tContrFlC_New, 250, this, &FzlDialogue::newerHandshakeTick);
    periodic(Tm_kVers, 1000, this, &FzlDialogue::watchTick);
    periodic(tContrFl, 50, this, &FzlDialogue::classicWatchTick);
    periodic(tContrFl_New, 100, this, &FzlDialogue::newerWatchTick);
    periodic(tRdCal, 50, this, &FzlDialogue::newerReadTick);
    periodic(tWrCal, 50, this, &FzlDialogue::newerWriteTick);
    once(Timer_RS, 150, this, &FzlDialogue::classicWriteAckTick);
    connect(&Timer_RdFzl, &QTimer::timeout, this, [] {
        // RxToFzl may have been cleared during the 50 ms pause; the read then ends here instead of
        // asking for another coefficient.
        if (St().RxToFzl)
            SendCoefRead(St().ParIndex);
    });
    Timer_RdFzl.setSingleShot(true);
    Timer_RdFzl.setInterval(50);
    g_active = this;

    // The callbacks look into act when they are called, so act may be filled after construction.
    // They hold this, which is why the destructor takes them out again.
    CoefWindowHooks& w = FzlWindow();
    w.showWait = [this](bool shown) { CallHook(act.showWait, shown); };
    w.stateLine = [this](const QString& t) { CallHook(act.stateLine, t); };
    w.secondLine = [this](const QString& t) { CallHook(act.secondLine, t); };
    w.startWrite = [this] { writeClassicCoef(); };
    RegisterFzlLinkHooks();
}

FzlDialogue::~FzlDialogue()
{
    stopAll();
    // If a newer dialogue has registered itself since, the hooks are its own and must stay.
    if (g_active == this) {
        g_active = nullptr;
        FzlWindow() = CoefWindowHooks{};
        UnregisterFzlLinkHooks();
    }
}

FzlDialogue* FzlActive() { return g_active; }

void FzlDialogue::stopAll()
{
    for (QTimer* t : {&tContrFlC, &tContrFlC_New, &Tm_kVers, &tContrFl, &tContrFl_New, &tRdCal, &tWrCal, &Timer_RS,
                      &Timer_RdFzl})
        t->stop();
}

void FzlDialogue::open()
{
    FirstFill = true;
    St().FzlPassWinOpen = true;
    // Zeroed so that step 2 of the classic handshake waits for a fresh access level and does not
    // accept one left from before.
    Cls().AccessLevel = 0;
    StepC = 1;
    if (St().IsNewCor) {
        StepN = 0;
        tContrFlC_New.start();
    } else if (Cls().FzlAllowed) {
        CallHook(act.showTables);
    } else {
        tContrFlC.start();
    }
}

void FzlDialogue::sendRaw(const QByteArray& frame)
{
    ProgramState& st = St();
    st.ExchAbort = false;
    if (!PortIsOpen() && !OpenLinkFromSettings())
        return;
    CallHook(LinkHook().LogTxFrame, frame);
    SendModemText(frame);
}

// Steps: 1 opens the password dialog, 2 waits for access level 4 and sends the permission word, 3
// judges the reply, 4 starts the watch one tick after the tables were shown. RxToIdent is up while
// the reply is awaited.
void FzlDialogue::classicHandshakeTick()
{
    ProgramState& st = St();
    switch (StepC) {
    case 1:
        // Advanced before the call: if the dialog runs its own event loop, further ticks arrive
        // meanwhile and would open it again.
        StepC = 2;
        CallHook(act.openAccessPassword);
        break;
    case 2: {
        if (Cls().AccessLevel != 4)
            break;
        const std::optional<std::uint16_t> word = FzlPermitWord(Cls().InitDateCheck);
        if (!word) {
            // Reading needs no permission: the tables open, the write stays refused.
            tContrFlC.stop();
            StepC = 0;
            ErrorBox(noPermitSettingText());
            CallHook(act.showTables);
            break;
        }
        st.RxToIdent = true;
        sendRaw(FzlClassicPermitFrame(*word));
        StepC = 3;
        break;
    }
    case 3:
        if (st.RxBuf.size() < 2)
            break;
        st.RxToIdent = false;
        if (st.RxBuf.at(0) != 0) {
            st.RxBuf.clear();
            tContrFlC.stop();
            StepC = 0;
            CallHook(act.closeWithError, FzlText(FzlRow::PermitBad));
            break;
        }
        st.RxBuf.clear();
        CallHook(act.showTables);
        StepC = 4;
        break;
    case 4:
        tContrFlC.stop();
        StepC = 0;
        Permitted = true;
        restartWatch();
        break;
    default:
        tContrFlC.stop();
        break;
    }
}

// Steps: 0 asks for the registers, 1 makes the word from them and writes the coils, 2 asks for the
// permission page, 3 starts the coefficient read, 4 waits for its end, 5 asks for the page again,
// 6 starts the watch. Step 7 replaces 2 to 6 when no word can be made. Steps 1 and 2 wait for
// RxToFzlNewC and lower it so that the next answer shows as new; 3 and 6 wait for ReplyAccepted.
void FzlDialogue::newerHandshakeTick()
{
    ProgramState& st = St();
    switch (StepN) {
    case 0:
        st.RxToFzlNewC = false;
        st.RxToIdent = true;
        SendCorrRequest(true, NcReq::Modbus, FzlRegsReadFrame());
        StepN = 1;
        break;
    case 1: {
        if (!st.RxToFzlNewC)
            break;
        st.RxToFzlNewC = false;
        st.RxToIdent = false;
        const std::optional<std::uint16_t> word = FzlPermitWord(FzlPermit().RegsValue);
        if (!word) {
            ErrorBox(noPermitSettingText());
            startNewerRead();
            StepN = 7;   // read without permission: no watch follows
            break;
        }
        st.RxToIdent = true;
        SendCorrRequest(true, NcReq::Modbus, FzlCoilsWriteFrame(*word));
        StepN = 2;
        break;
    }
    case 2:
        if (!st.RxToFzlNewC)
            break;
        st.RxToFzlNewC = false;
        st.RxToIdent = false;
        RequestPermitPage();
        StepN = 3;
        break;
    case 3:
        if (!FzlPermit().ReplyAccepted)
            break;
        startNewerRead();
        StepN = 4;
        break;
    case 4:
        if (ReadFinished)
            StepN = 5;
        break;
    case 5:
        RequestPermitPage();
        StepN = 6;
        break;
    case 6:
        if (!FzlPermit().ReplyAccepted)
            break;
        tContrFlC_New.stop();
        Permitted = true;
        restartWatch();
        break;
    case 7:
        if (ReadFinished)
            tContrFlC_New.stop();
        break;
    default:
        tContrFlC_New.stop();
        break;
    }
}

// Gives a full period before the next check. Without a permission the timer is not started, so a
// finished read or write can call this in either case.
void FzlDialogue::restartWatch()
{
    WatchTicks = 0;
    if (Permitted)
        Tm_kVers.start();
}

void FzlDialogue::watchTick()
{
    WatchTicks += 1;
    if (WatchTicks < kWatchPeriod)
        return;
    WatchTicks = 0;
    WatchWait = 1;
    if (St().IsNewCor) {
        // An old 258-byte page left here would be taken by newerWatchTick as the answer to this
        // request.
        FzlPermit().KeptReply.clear();
        RequestPermitPage();
        tContrFl_New.start();
        return;
    }
    tContrFl.start();
    St().RxToIdent = true;
    sendRaw(FzlClassicWatchFrame());
}

void FzlDialogue::classicWatchTick()
{
    ProgramState& st = St();
    // WatchWait starts at 1, so the limit of 50 is passed on the 50th tick: about 2.5 s here at 50
    // ms, about 5 s in newerWatchTick at 100 ms.
    WatchWait += 1;
    if (st.RxBuf.size() > 1) {
        st.RxToIdent = false;
        tContrFl.stop();
        // The flag is bit 0 of the third byte; a two-byte answer carries none and counts as not
        // permitted.
        const bool permitted = st.RxBuf.size() > 2 && (std::uint8_t(st.RxBuf.at(2)) & 1) != 0;
        st.RxBuf.clear();
        if (!permitted)
            CallHook(act.closeWithError, FzlText(FzlRow::FlagBad));
        return;
    }
    if (WatchWait > kWatchGiveUp) {
        st.RxToIdent = false;
        tContrFl.stop();
        CallHook(act.closeWithError, FzlText(FzlRow::ExchangeBad));
    }
}

void FzlDialogue::newerWatchTick()
{
    FzlPermitState& f = FzlPermit();
    WatchWait += 1;
    if (f.KeptReply.size() == kPermitPageBytes) {
        f.KeptReply.clear();
        tContrFl_New.stop();
        if (f.PermitFlag)
            WatchWait = 0;
        else
            CallHook(act.closeWithError, FzlText(FzlRow::FlagBad));
        return;
    }
    if (WatchWait > kWatchGiveUp) {
        St().RxToIdent = false;
        tContrFl_New.stop();
        CallHook(act.closeWithError, FzlText(FzlRow::ExchangeBad));
    }
}

void FzlDialogue::startNewerRead()
{
    // The watch rests during the read so that its page request does not fall between the
    // coefficient requests.
    Tm_kVers.stop();
    RdStep = 0;
    ReadFinished = false;
    takeAnswer(NewCorParam().TakeCoefReadAnswer);
    tRdCal.start();
}

void FzlDialogue::newerReadTick()
{
    // If the request call lets timer events in before it returns, this guard keeps the nested tick
    // from starting a second request.
    if (m_inRequest)
        return;
    const NewCorParamSeams& nc = NewCorParam();
    switch (RdStep) {
    case 0:
        Code = FzlFirstCode;
        takeAnswer(nc.TakeCoefReadAnswer);
        RdStep = 1;
        m_inRequest = true;
        CallHook(nc.RequestParamRead, Code);
        m_inRequest = false;
        break;
    case 1:
        if (!takeAnswer(nc.TakeCoefReadAnswer)) {
            if (requestEndedUnanswered()) {
                ReadFinished = true;
                tRdCal.stop();
                restartWatch();
            }
            break;
        }
        if (Code < FzlLastCode) {
            Code += 1;
            m_inRequest = true;
            CallHook(nc.RequestParamRead, Code);
            m_inRequest = false;
            break;
        }
        // The first complete read opens the tables and leaves the watch to the handshake. Later
        // ones refill the tables and restart the watch that startNewerRead stopped.
        if (FirstFill) {
            FirstFill = false;
            CallHook(act.showTables);
        } else {
            CallHook(act.fillAndDraw);
            restartWatch();
        }
        CallHook(act.stateLine, FzlText(FzlRow::ReadDone));
        RdStep = 2;
        break;
    default:
        // Reached one tick after the last answer; the flag lets the handshake go on from step 4 or
        // end at step 7.
        ReadFinished = true;
        tRdCal.stop();
        break;
    }
}

// The one-command dialog of the coefficient has closed without its answer: an
// exception reply, a serial that is not the device's, or no reply at all.
bool FzlDialogue::requestEndedUnanswered() const { return !m_inRequest && NcLine().SpPWriteDone; }

void FzlDialogue::read()
{
    WatchTicks = 0;
    if (St().IsNewCor)
        startNewerRead();
    else
        StartCorrRead(15);
}

// Runs its checks before anything is sent. True means that the write was started, not that it
// succeeded.
bool FzlDialogue::write()
{
    WatchTicks = 0;
    const FzlCells cells = act.cells ? act.cells() : FzlCells{};
    if (const std::optional<QString> bad = FzlBadCell(cells)) {
        ErrorBox(FzlText(FzlRow::BadCell) + *bad);
        return false;
    }
    // The word itself is not used; the call with 0 just finds out whether the setting file is
    // complete.
    if (!FzlPermitWord(0)) {
        ErrorBox(noPermitSettingText());
        return false;
    }
    m_writeNumber.clear();
    if (!St().IsNewCor) {
        // The classic write names its corrector; a number that is none would name corrector 0.
        const QString shown = StripSpaces(CorrWin().text(QStringLiteral("StaticText1")));
        bool isNumber = false;
        shown.toUInt(&isNumber);
        const std::optional<QByteArray> number = isNumber ? CorrNumberBytes(shown) : std::nullopt;
        if (!number) {
            ErrorBox(FzlText(FzlRow::BadCorrNumber) + u'"' + shown + u'"');
            return false;
        }
        m_writeNumber = *number;
    }
    // A copy, so edits in the window during the write do not mix old and new coefficients.
    m_writeCells = cells;
    if (St().IsNewCor) {
        Tm_kVers.stop();
        WrStep = 0;
        WriteFinished = false;
        tWrCal.start();
    } else {
        StartCorrRead(16);
    }
    return true;
}

void FzlDialogue::newerWriteTick()
{
    if (m_inRequest)
        return;
    const NewCorParamSeams& nc = NewCorParam();
    const auto send = [&] {
        // Code 102 is coefficient 20, which is point 9 in the Kq column.
        const FzlPlace p = FzlPlaceOf(Code - FzlFirstCode + 1);
        m_inRequest = true;
        CallHook(nc.RequestParamWrite, Code, StripSpaces(m_writeCells.cell(p.point, p.column)));
        m_inRequest = false;
    };
    switch (WrStep) {
    case 0:
        Code = FzlFirstCode;
        takeAnswer(nc.TakeCoefWriteAnswer);
        WrStep = 1;
        send();
        break;
    case 1:
        if (!takeAnswer(nc.TakeCoefWriteAnswer)) {
            // Refused (the corrector window says why) or never answered (the line said so).
            if (requestEndedUnanswered()) {
                WriteFinished = true;
                tWrCal.stop();
                restartWatch();
            }
            break;
        }
        if (Code < FzlLastCode) {
            Code += 1;
            send();
            break;
        }
        WriteFinished = true;
        tWrCal.stop();
        CallHook(act.stateLine, FzlText(FzlRow::WriteDone));
        restartWatch();
        break;
    default:
        tWrCal.stop();
        break;
    }
}

void FzlDialogue::writeClassicCoef()
{
    const int n = St().ParIndex;
    // Parameter 157 is coefficient 1 and 184 is 28; St().ParIndex must lie in that range on entry.
    // The frame data are the corrector number checked in write(), followed by the value as a
    // single.
    const int k = n - (FzlFirstParam - 1);
    const FzlPlace p = FzlPlaceOf(k);
    const QString text = StripSpaces(m_writeCells.cell(p.point, p.column));
    const std::uint8_t code = CoefDeviceCode(n);
    QByteArray data = m_writeNumber;
    data += SingleToBytes(FzlCellValue(m_writeCells, k));
    CallHook(act.secondLine, IntToHexDigits(code, 2) + QStringLiteral(" / ") + text);
    SendWriteRequest({.kind = ReqKind::Write, .command = code, .data = data, .retries = St().Retries});
}

void FzlDialogue::classicWriteAckTick()
{
    ProgramState& st = St();
    // Runs 150 ms after a coefficient was acknowledged and steps ParIndex on up to 184, so the
    // write is a chain of acknowledge, pause and next request.
    if (st.ParIndex < FzlLastParam) {
        st.ParIndex += 1;
        writeClassicCoef();
        return;
    }
    CallHook(act.stateLine, FzlText(FzlRow::WriteDone));
    CallHook(act.showWait, false);
    st.RxToFzl = false;
}

void FzlDialogue::close()
{
    // Timers first: a later tick could otherwise raise RxToIdent again or send another request.
    stopAll();
    ProgramState& st = St();
    st.FzlPassWinOpen = false;
    st.RxToIdent = false;
    st.RxToFzl = false;
    st.RxToFzlNewC = false;
}

void RegisterFzlLinkHooks()
{
    // The hooks look up the active dialogue when called and do nothing without one. The
    // next-coefficient and write-acknowledge hooks start a pause timer instead of sending straight
    // from the link's callback.
    LinkHooks& l = LinkHook();
    l.FzlNextCoef = [] {
        if (FzlDialogue* d = FzlActive())
            d->Timer_RdFzl.start();
    };
    l.FzlReadDone = [] {
        FzlDialogue* d = FzlActive();
        if (!d)
            return;
        CallHook(d->act.stateLine, FzlText(FzlRow::ReadDone));
        CallHook(d->act.showWait, false);
        St().RxToFzl = false;
        CallHook(d->act.fillAndDraw);
    };
    l.FzlWriteAck = [] {
        if (FzlDialogue* d = FzlActive())
            d->Timer_RS.start();
    };
    l.FzlReadFailed = [](const QString& text) {
        FzlDialogue* d = FzlActive();
        if (!d)
            return;
        CallHook(d->act.stateLine, text);
        CallHook(d->act.showWait, false);
    };
}

void UnregisterFzlLinkHooks()
{
    LinkHooks& l = LinkHook();
    l.FzlNextCoef = nullptr;
    l.FzlReadDone = nullptr;
    l.FzlWriteAck = nullptr;
    l.FzlReadFailed = nullptr;
}
