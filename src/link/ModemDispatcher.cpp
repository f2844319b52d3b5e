/*
 * Drives the polling modem with two nested state machines advanced by one tick. The sequence layer
 * issues a command and watches DispCmdResult; the command layer sends it and waits for an answer
 * code in DispModemState or for a time-out. Answer codes arrive separately, when ModemAnalysisTick
 * parses the received bytes. Both layers share DispModem() and reset the same DispModemTicks
 * counter, so a change to one wait can affect another.
 */
#include "link/ModemDispatcher.h"

#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "common/Win1251.h"
#include "link/LinkHooks.h"
#include "link/ModemAnswer.h"
#include "link/ModemLine.h"
#include "shell/Messages.h"

#include <QTimer>
#include <algorithm>

DispatcherModemState& DispModem()
{
    static DispatcherModemState s;
    return s;
}

DispModemHooks& DispModemHook()
{
    static DispModemHooks h;
    return h;
}

namespace {
enum Cmd : std::uint8_t { CmdInit = 1, CmdDial = 3, CmdHangUp = 4, CmdEscape = 5 };
// Codes of ParseDispatcherModemAnswer. OK is 0 there, so "no answer yet" has to be -1.
enum Answer : int { AnsOk = 0, AnsConnect = 2 };
enum Result : std::uint8_t { ResNone = 0, ResAnswered = 1, ResTimedOut = 2 };

DispatcherModemState& dm() { return DispModem(); }
DispModemHooks& dh() { return DispModemHook(); }

QString quoted(const QString& text) { return u'"' + text + u'"'; }
QString pollLabel() { return quoted(St().PollMsgBuf); }
QString telephone() { return AskHook(dh().PolledTelephone, QString()); }

void logBlack(const QString& line) { PollLogLine(line, false); }
void logRed(const QString& line) { PollLogLine(line, true); }

// Puts both layers to rest, because kind 0 and command 0 match no case in the tick. DispSeqResult
// is left alone, so the outcome can still be read afterwards.
void resetSequence()
{
    DispatcherModemState& d = dm();
    d.DispModemTicks = 0;
    d.DispLinkState = 0;
    d.DispPendingCmd = 0;
    // A phase left behind would let the next command report an answer it never got.
    d.DispCmdPhase = 0;
    d.DispCmdResult = ResNone;
    d.DispSeqKind = 0;
    d.DispSeqStep = 0;
}

// A sequence step hands a command to the command layer and waits for its result.
void issue(std::uint8_t cmd)
{
    // Phase 0 makes the command layer send on its next run. That is one tick later, because the
    // command layer runs before the sequence layer.
    DispatcherModemState& d = dm();
    d.DispPendingCmd = cmd;
    d.DispCmdPhase = 0;
    // Each command reports its own outcome; a repeat must not see the last one's.
    d.DispCmdResult = ResNone;
}

void finishCommand()
{
    DispatcherModemState& d = dm();
    // A time-out recorded earlier must survive this step; otherwise the command counts as
    // answered.
    if (d.DispCmdResult != ResTimedOut)
        d.DispCmdResult = ResAnswered;
    // Back to "no answer", so that this command's code is not taken for the next one's.
    d.DispModemState = -1;
    d.DispPendingCmd = 0;
    d.DispCmdPhase = 0;
}

void timeOut()
{
    DispatcherModemState& d = dm();
    // The sequence layer sees this result in the same tick, while finishCommand releases the
    // command on the following one.
    d.DispCmdResult = ResTimedOut;
    d.DispModemTicks = 0;
    d.DispCmdPhase = 2;
}

void WaitModemCommand(int n, int units)
{
    DispatcherModemState& d = dm();
    switch (d.DispCmdPhase) {
    case 0:
        // Cleared before sending, so that an OK left from earlier cannot end this wait.
        d.DispModemState = -1;
        DispatcherModemCommand(n);
        d.DispModemTicks = 0;
        d.DispCmdPhase = 1;
        break;
    case 1:
        // Only OK ends the wait early; ERROR, for instance, runs into the time-out. With units 5
        // the limit is 50 ticks, so it expires on tick 51.
        if (d.DispModemState == AnsOk) {
            d.DispCmdPhase = 2;
            d.DispModemTicks = 0;
        } else if (d.DispModemTicks > units * 10) {
            timeOut();
        }
        break;
    default:
        finishCommand();
        break;
    }
}

void DialAndTimeConnect()
{
    DispatcherModemState& d = dm();
    switch (d.DispCmdPhase) {
    case 0:
        DispatcherModemCommand(CmdDial);
        CallHook(dh().ShowConnectWait, QStringLiteral("00"));
        d.DispModemTicks = 0;
        d.DispCmdPhase = 1;
        break;
    case 1:
        if (d.DispModemState == AnsConnect) {
            CallHook(dh().NoteConnectTime);
            d.DispModemTicks = 0;
            d.DispCmdPhase = 2;
            // callStep runs later in the same tick and takes this flag as the sign of a
            // connection.
            St().DispModemCall = true;
            break;
        }
        CallHook(dh().ShowConnectWait, QString::number(d.DispModemTicks / 10).rightJustified(2, u'0'));
        // A wait of 60 expires on tick 601. A refusal such as BUSY ends it sooner, because
        // OnDispatcherModemResult sets DispLinkState to 0.
        if (d.DispModemTicks > d.DispConnectWait * 10 || d.DispLinkState == 0)
            timeOut();
        break;
    default:
        finishCommand();
        break;
    }
}

bool after(int ticks) { return dm().DispModemTicks >= ticks; }

void callStep()
{
    DispatcherModemState& d = dm();
    switch (d.DispSeqStep) {
    case 0:
        logBlack(QStringLiteral("Запрос -> ") + pollLabel());
        issue(CmdInit);
        d.DispSeqStep = 1;
        break;
    case 1:
        if (d.DispCmdResult == ResAnswered) {
            issue(CmdDial);
            d.DispSeqStep = 2;
        } else if (d.DispCmdResult == ResTimedOut) {
            // Result 1 means the modem did not answer the initialisation; nothing was dialled, so
            // no hang-up follows.
            d.DispSeqResult = 1;
            logRed(QStringLiteral("Нет связи с модемом диспетчерской"));
            St().DispModemCall = false;
            resetSequence();
        }
        break;
    case 2:
        // Tested first, so a line reported as lost leads to the failure steps even if other flags
        // are set.
        if (d.DispLinkState != 1) {
            d.DispSeqStep = 50;
        } else if (St().DispModemCall) {
            logBlack(QStringLiteral("есть соединение с - ") + quoted(telephone()));
            d.DispModemTicks = 0;
            d.DispSeqStep = 3;
        } else if (d.DispCmdResult == ResTimedOut) {
            d.DispSeqStep = 50;
        }
        break;
    case 3:
        if (d.DispModemTicks > 2)
            resetSequence();   // the modem stays in the call
        break;
    case 50:
        d.DispModemTicks = 0;
        d.DispSeqStep = 51;
        break;
    case 51:
        if (after(3)) {
            logRed(QStringLiteral("нет соединения между модемами"));
            // Switches to the hang-up sequence. The start clears the result and hangUpStep sets it
            // to 2, so a failed call ends differently from a silent modem.
            StartDispatcherModem(3);
        }
        break;
    default:
        break;
    }
}

void logCallEnded() { logBlack(QStringLiteral("Вызов -> ") + pollLabel() + QStringLiteral(" - завершен")); }

void stopStep()
{
    DispatcherModemState& d = dm();
    switch (d.DispSeqStep) {
    case 0:
        d.DispModemTicks = 0;
        d.DispSeqStep = 1;
        break;
    case 1:
        // A Hayes modem accepts "+++" as an escape only with silence around it, hence 15 ticks
        // before and 20 after. Shortening either pause may leave the modem in data mode, where
        // ATH0 would be sent as data.
        if (after(15)) {
            logBlack(QStringLiteral("стоп модем ") + quoted(QStringLiteral("+++")));
            St().DispModemCall = false;
            SendModemText(QByteArrayLiteral("+++"));
            d.DispModemTicks = 0;
            d.DispSeqStep = 2;
        }
        break;
    case 2:
        if (after(20))
            d.DispSeqStep = 3;
        break;
    case 3:
        issue(CmdHangUp);
        d.DispSeqStep = 4;
        break;
    case 4:
        if (d.DispCmdResult == ResAnswered)
            d.DispSeqStep = 6;
        else if (d.DispCmdResult == ResTimedOut)
            d.DispSeqStep = 5;
        break;
    case 5:
        // Starting from 3, the whole round with its pauses and "+++" runs at most three times; the
        // third time-out brings the count to 0 and gives up.
        d.DispTriesLeft -= 1;
        if (d.DispTriesLeft > 0) {
            d.DispSeqStep = 0;
        } else {
            logRed(QStringLiteral("Нет связи с модемом!!!"));
            d.DispSeqStep = 6;
        }
        break;
    case 6:
        resetSequence();
        logCallEnded();
        break;
    default:
        break;
    }
}

void hangUpStep()
{
    DispatcherModemState& d = dm();
    switch (d.DispSeqStep) {
    case 0:
        issue(CmdHangUp);
        d.DispSeqStep = 1;
        break;
    case 1:
        // An answer and a time-out both end the sequence, so the hang-up is tried once, unlike in
        // stopStep.
        if (d.DispCmdResult != ResNone)
            d.DispSeqStep = 2;
        break;
    case 2:
        resetSequence();
        St().DispModemCall = false;
        d.DispSeqResult = 2;
        logCallEnded();
        break;
    default:
        break;
    }
}
} // namespace

void StartDispatcherModem(int kind)
{
    DispatcherModemState& d = dm();
    d.DispTriesLeft = 3;
    d.DispModemTicks = 0;
    d.DispEscapeWait = 10;
    // The setting is text and the field is one byte: "300" is held at 255 instead of wrapping to
    // 44.
    d.DispConnectWait =
        std::uint8_t(std::clamp<qint64>(StrToInt64Def0(AskHook(dh().PolledConnectWait, QString())), 0, 255));
    d.DispSeqResult = 0;
    // Must start at 1: callStep takes another value as a lost line, and the dial wait gives up on
    // 0.
    d.DispLinkState = 1;
    d.DispSeqStep = 0;
    St().DispModemCall = false;
    d.DispSeqKind = std::uint8_t(kind);
}

void DispatcherModemTimerTick()
{
    // The order matters: the count advances first, then the command layer may produce a result,
    // and the sequence layer can act on it in the same tick.
    dm().DispModemTicks += 1;
    DispatcherModemCommandTick();
    DispatcherModemStep();
}

void DispatcherModemCommandTick()
{
    switch (dm().DispPendingCmd) {
    case CmdInit:
        WaitModemCommand(CmdInit, 5);
        break;
    case CmdDial:
        DialAndTimeConnect();
        break;
    case CmdHangUp:
        WaitModemCommand(CmdHangUp, 3);
        break;
    case CmdEscape:
        WaitModemCommand(CmdEscape, dm().DispEscapeWait);
        break;
    default:
        break;
    }
}

void DispatcherModemStep()
{
    switch (dm().DispSeqKind) {
    case 1:
        callStep();
        break;
    case 2:
        stopStep();
        break;
    case 3:
        hangUpStep();
        break;
    default:
        break;
    }
}

void DispatcherModemCommand(int n)
{
    switch (n) {
    case CmdInit:
        logBlack(QStringLiteral("Зап. в модем стр.иниц. -> ") + pollLabel());
        SendModemText(ToCp1251(AskHook(dh().PolledInitString, QString())) + "\r\n");
        break;
    case CmdDial:
        logBlack(QStringLiteral("Набор номера ") + quoted(telephone()) + QStringLiteral(" -> ") + pollLabel());
        SendModemText("ATDP" + ToCp1251(telephone()) + "\r\n");
        break;
    case CmdHangUp:
        logBlack(QStringLiteral("Положить трубку"));
        SendModemText(QByteArrayLiteral("ATH0\r\n"));
        break;
    case CmdEscape:
        logBlack(QStringLiteral("Перейти в командный режим -> ") + pollLabel());
        // Sent without the line end the AT commands carry, since further characters would break
        // the silence the escape needs.
        SendModemText(QByteArrayLiteral("+++"));
        break;
    default:
        break;
    }
}

void OnDispatcherModemResult(int code)
{
    if (code == AnsConnect) {
        CallHook(dh().ConnectionUp);
    } else if (code >= 4 && code <= 9) {
        dm().DispLinkState = 0;
        St().DispModemCall = false;
    }
}

QTimer& ModemAnalysisTimer()
{
    static QTimer* t = nullptr;
    return LinkTimer(t, 50, ModemAnalysisTick);
}

void ModemAnalysisTick()
{
    // Stopping makes each start good for one analysis; StartModemAnalysis starts it again.
    ModemAnalysisTimer().stop();
    ProgramState& st = St();
    // A negative code leaves RxBuf intact, so a partly received answer can be completed and parsed
    // again.
    const int code = ParseDispatcherModemAnswer(st.RxBuf);
    if (code < 0)
        return;
    // Stored before the comparison below, so the command layer gets the code even when the rest of
    // the handling is put off.
    dm().DispModemState = code;
    if (code != st.DispModemEvent)
        return;   // more bytes came in meanwhile; their own analysis follows
    OnDispatcherModemResult(code);
    logBlack(FromCp1251(StripLineCtrlBytes(st.RxBuf)));
    st.RxBuf.clear();
}

void StartModemAnalysis()
{
    // A running timer is not restarted, so a steady stream of bytes cannot keep postponing the
    // analysis.
    if (!ModemAnalysisTimer().isActive())
        ModemAnalysisTimer().start();
}
