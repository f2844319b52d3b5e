/*
 * Commands leave through one path, SendModemCommand() to SendModemText(), which empties St().RxBuf
 * and turns a missing port or a failed write into ExchAbort. Hanging up is spread over time:
 * HangUpModem() sends the escape and starts Timer1, and two HangUpTick() calls finish the job,
 * with ModemHungUp telling the first from the second. The idle countdown ends in the same
 * sequence, while a "NO CARRIER" just updates the indicators and stops the count.
 * InstallModemHandlers() connects all this to the receive dispatcher.
 */
#include "link/ModemLine.h"

#include "common/PortPresence.h"
#include "common/Win1251.h"
#include "link/ClassicExchange.h"
#include "link/LinkHooks.h"
#include "link/LinkPort.h"
#include "link/LinkTexts.h"
#include "link/ModemAnswer.h"
#include "link/ModemDialer.h"
#include "link/ModemDispatcher.h"
#include "link/NewCorLine.h"
#include "link/ReceiveDispatch.h"
#include "link/SerialPort.h"
#include "link/TerminalSession.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"

#include <QCoreApplication>
#include <QPointer>

ModemLineState& ModemLine()
{
    static ModemLineState s;
    return s;
}

ModemHooks& ModemHook()
{
    static ModemHooks h;
    return h;
}

namespace {
const QString kEscape = QStringLiteral("+++");
const QString kNoIdle = QStringLiteral("XXX");

// The line went down: the indicators and the idle count stop.
void lineDown()
{
    ProgramState& st = St();
    st.ModemLinked = false;
    CallHook(ModemHook().HideModemConnected);
    ModemIdleTimer().stop();
    if (st.NewCWinOpen)
        CallHook(ModemHook().NewCIdleText, kNoIdle);
}
} // namespace

void SendModemText(const QByteArray& bytes)
{
    ProgramState& st = St();
    CallHook(LinkHook().StepProgressBar2);
    // An abandoned exchange sends nothing more, though SendModemCommand() has already emptied
    // RxBuf by then.
    if (st.ExchAbort)
        return;
    st.RxBuf.clear();
    // A missing port abandons the exchange silently; a failed write below also reports its error.
    if (!TestComPort(PortGetName())) {
        st.ExchAbort = true;
        return;
    }
    if (!PortSend(bytes)) {
        st.ExchAbort = true;
        ReportError(ComPortErrorText());
    }
}

void SendModemCommand(const QString& text, bool addCR)
{
    St().RxBuf.clear();
    QByteArray bytes = ToCp1251(text);
    if (text != kEscape && addCR)
        bytes += '\r';
    SendModemText(bytes);
}

void HangUpModem()
{
    ModemLine().ModemHungUp = true;
    // Stops the idle timer too, so a count standing at 0 cannot start a second hang-up one second
    // later.
    lineDown();
    SendModemCommand(kEscape, false);
    CorrModemTimer().Timer1.start();
}

void WatchNoCarrier()
{
    if (St().RxBuf.contains("NO CARRIER"))
        lineDown();
}

QTimer& ModemIdleTimer()
{
    static QTimer* t = nullptr;
    QTimer& timer = LinkTimer(t, 1000, ModemIdleTick);
    timer.setSingleShot(false);
    return timer;
}

void ModemIdleTick()
{
    ProgramState& st = St();
    // Counted down from 0 the word would wrap and keep the line for hours.
    if (st.ModemHangupTicks > 0)
        st.ModemHangupTicks -= 1;
    if (st.NewCWinOpen)
        CallHook(ModemHook().NewCIdleText, QString::number(st.ModemHangupTicks));
    // Tested after the decrement: a count of 2 hangs up on the second tick, a count of 0 on the
    // first.
    if (st.ModemHangupTicks == 0)
        HangUpModem();
}

// --- timers of the corrector window ---

namespace {
QPointer<CorrModemTimers> g_timers;

void dialTick()
{
    CorrModemTimer().Timer_InitModem.stop();
    if (ModemDialer* d = ModemDialer::current())
        d->dial();
}
} // namespace

CorrModemTimers::CorrModemTimers(QObject* parent) : QObject(parent)
{
    Timer_InitModem.setSingleShot(true);
    Timer_InitModem.setInterval(1500);
    connect(&Timer_InitModem, &QTimer::timeout, this, dialTick);
    Timer1.setInterval(1500);
    connect(&Timer1, &QTimer::timeout, this, HangUpTick);
    g_timers = this;
}

CorrModemTimers::~CorrModemTimers()
{
    // A later object may have taken over as the one in use; the pointer to it must survive this
    // one's end.
    if (g_timers == this)
        g_timers = nullptr;
}

CorrModemTimers& CorrModemTimer()
{
    // The constructor stores the new object in g_timers, so the pointer is set by the return.
    if (!g_timers)
        new CorrModemTimers(QCoreApplication::instance());
    return *g_timers;
}

void HangUpTick()
{
    ProgramState& st = St();
    ModemLineState& m = ModemLine();
    // First tick, at 1.5 s: the flag is cleared and Timer1 keeps running, so the second tick, at 3
    // s, falls through to the port set-up.
    if (m.ModemHungUp) {
        m.ModemHungUp = false;
        SendModemCommand(QStringLiteral("ATH0"), true);
        return;
    }
    st.ReadCmdPending = 0;
    ReplyTimer().stop();
    CorrModemTimer().Timer1.stop();
    if (st.ParReadOnce)
        return;
    if (st.IsNewCor)
        OpenCorrLine();
    else
        ReinitPortModal();
}

void InstallModemHandlers()
{
    RxHandlers& rx = RxHandler();
    rx.WatchNoCarrier = WatchNoCarrier;
    rx.ManualModemAnswer = OnManualModemAnswer;
    rx.ParseDispatcherModemAnswer = [] { return ParseDispatcherModemAnswer(St().RxBuf); };
    rx.StartModemAnalysis = StartModemAnalysis;
    rx.DispModemReinit = [] { DispatcherModemCommand(1); };
    rx.Terminal = TerminalReceive;
    // Unlike lineDown(), this leaves ModemLinked as it is.
    Hooks().StopModemIndication = [] {
        CallHook(ModemHook().HideModemConnected);
        ModemIdleTimer().stop();
    };
}
