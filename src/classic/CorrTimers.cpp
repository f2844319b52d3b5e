/*
 * Runs the delayed and repeated steps of the corrector window on Qt timers, with the progress kept
 * in the shared state behind St(). For a meter-coefficient read, ReadParCorTick sets the routing
 * flag and the first parameter and sends the first request. The link then calls back through the
 * hooks set by RegisterCorrTimerHooks: storeCoefWord keeps the answer and tRdK300 is armed for
 * K300ReadTick, which sends the next request or ends the read. The hooks must therefore be
 * registered before a read starts. The modem-stop countdown runs beside this on its own periodic
 * timer.
 */
#include "classic/CorrTimers.h"

#include "classic/CorrTexts.h"
#include "classic/CorrView.h"
#include "classic/CorrectEdition.h"
#include "classic/CorrectState.h"
#include "link/ClassicExchange.h"
#include "link/ClassicFrames.h"
#include "link/LinkHooks.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"

#include <QCoreApplication>
#include <QPointer>

// The object is made on the first call and shared by later callers, so a window that fills in the
// hooks and the ticks that call them meet in the same instance.
CoefWindowHooks& K300Window()
{
    static CoefWindowHooks h;
    return h;
}

CoefWindowHooks& FzlWindow()
{
    static CoefWindowHooks h;
    return h;
}

namespace {
// A QPointer turns null when the object is destroyed, for instance by its parent, so CorrTimer()
// can tell that a new one is needed.
QPointer<CorrTimers> g_timers;

constexpr int K300First = 145;
constexpr int FzlFirst = 157;
constexpr int CoefLast = 184;
constexpr int CoefWordBytes = 6;   // corrector number and the four-byte word

// The owner is the context of the connection, so the tick is no longer called once the owner is
// gone. The tick is a plain function pointer, so a lambda passed here cannot capture anything.
void oneShot(QTimer& t, int ms, QObject* owner, void (*tick)())
{
    t.setSingleShot(true);
    t.setInterval(ms);
    QObject::connect(&t, &QTimer::timeout, owner, tick);
}

// The coefficient windows' reads and writes begin alike: wait panel, routing, first parameter.
void startCoefExchange(CoefWindowHooks& w, bool& routing, int first)
{
    CallHook(w.showWait, true);
    // The reference is to RxToK300 or RxToFzl in St(). It is set before the caller sends, because
    // storeCoefWord chooses the array by RxToK300 when the answer arrives.
    routing = true;
    St().ParIndex = first;
}

void fzlLines(const char* first)
{
    CallHook(FzlWindow().stateLine, QString::fromUtf8(first));
    CallHook(FzlWindow().secondLine, QString());
}

void showStopLabels(bool shown, const QString& text)
{
    const ProgramState& st = St();
    const CorrectHooks& h = CorrHook();
    // The three tests are independent, so each window that is open gets the text, not just the
    // first one found.
    if (st.Edition == 3 && st.DgfWriteOpen)
        CallHook(h.dgfStopLabel, shown, text);
    if (st.TmWinOpen)
        CallHook(h.tmStopLabel, shown, text);
    if (st.NewCWinOpen)
        CallHook(h.newCStopLabel, shown, text);
}

// The word of a coefficient answer: meter coefficients are elements 1..40
// from parameter 145, calibration coefficients elements 1..28 from 157.
void storeCoefWord(int n, const QByteArray& word)
{
    ProgramState& st = St();
    if (st.RxToK300) {
        // Parameter 145 gives element 1 and 184 gives element 40. A number outside the array is
        // dropped silently, and element 0 is never written.
        const int e = n - (K300First - 1);
        if (e >= 1 && e < int(st.ParWords102.size()))
            st.ParWords102[std::size_t(e)] = word;
    } else {
        const int e = n - (FzlFirst - 1);
        if (e >= 1 && e < int(st.ParWords.size()))
            st.ParWords[std::size_t(e)] = word;
    }
}
} // namespace

std::uint8_t CoefDeviceCode(int n)
{
    if (n >= K300First && n <= 152)
        return std::uint8_t(0xC1 + (n - K300First));
    if (n >= FzlFirst && n <= CoefLast)
        return std::uint8_t(0xD0 + (n - FzlFirst));
    return 0;
}

void SendCoefRead(int n)
{
    SendReadRequest({.kind = ReqKind::Command, .start = CoefDeviceCode(n), .count = CoefWordBytes,
                     .retries = St().Retries});
}

CorrTimers::CorrTimers(QObject* parent) : QObject(parent)
{
    oneShot(tRdK300, 50, this, K300ReadTick);
    oneShot(Timer_StartQVU, 50, this, [] { LaunchWindow(QStringLiteral("ShowQVU_8_16")); });
    oneShot(tStartRegCalQ, 250, this, [] { LaunchWindow(QStringLiteral("ShowFZL")); });
    oneShot(tOpenFilePrb, 250, this, OpenPageFileTick);
    oneShot(tRdSpecParam, 250, this, [] { CallHook(CorrHook().rereadDictionaryParam); });
    oneShot(tErrRS_MB, 100, this, ModbusErrorTick);
    oneShot(tNoNumCorr, 100, this, [] { ErrorBox(CorrText(CorrWindowRow::MsgNumberMismatch)); });
    tStopMod.setInterval(1000);
    connect(&tStopMod, &QTimer::timeout, this, ModemStopTick);
    // The latest instance replaces an earlier one as the one in use.
    g_timers = this;
}

CorrTimers::~CorrTimers()
{
    // The QPointer is cleared only later, in the QObject destructor, so it is reset here by hand.
    // If a newer instance has taken over, the pointer is left alone.
    if (g_timers == this)
        g_timers = nullptr;
}

CorrTimers& CorrTimer()
{
    // The constructor stores itself in g_timers, so the result of new is not needed; the
    // application object owns it.
    if (!g_timers)
        new CorrTimers(QCoreApplication::instance());
    return *g_timers;
}

void ReadParCorTick()
{
    ProgramState& st = St();
    switch (Corr().ReadKind) {
    case 11:
        st.ParReadActive = true;
        SendReadRequest({.kind = ReqKind::Command, .start = 0x13, .count = 6, .retries = st.Retries});
        break;
    case 12:
        // This kind sends nothing itself: the pending command must be set before RunPendingRequest
        // looks at it.
        st.ReadCmdPending = 9;
        st.ParTableRead = false;
        RunPendingRequest();
        break;
    case 13:
        startCoefExchange(K300Window(), st.RxToK300, K300First);
        SendCoefRead(K300First);
        break;
    case 14:
        startCoefExchange(K300Window(), st.RxToK300, K300First);
        CallHook(K300Window().startWrite);
        break;
    case 15:
        fzlLines("ЧТЕНИЕ");
        startCoefExchange(FzlWindow(), st.RxToFzl, FzlFirst);
        SendCoefRead(FzlFirst);
        break;
    case 16:
        fzlLines("ЗАПИСЬ");
        startCoefExchange(FzlWindow(), st.RxToFzl, FzlFirst);
        CallHook(FzlWindow().startWrite);
        break;
    default:
        break;
    }
}

void K300ReadTick()
{
    CorrTimer().tRdK300.stop();
    ProgramState& st = St();
    // Sends whatever ParIndex holds, so it must have been moved on before the timer fires; 185
    // ends the read.
    if (st.ParIndex <= CoefLast) {
        SendCoefRead(st.ParIndex);
        return;
    }
    const CoefWindowHooks& w = K300Window();
    CallHook(w.stateLine, QStringLiteral("ЧТЕНИЕ НОРМА"));
    CallHook(w.showWait, false);
    // Routing is switched off before readDone runs, so the window's handler already finds the read
    // closed.
    st.RxToK300 = false;
    CallHook(w.readDone);
}

void OpenPageFileTick()
{
    CorrTimer().tOpenFilePrb.stop();
    // Copied first, so the parts hidden at the end match the edition at the start even if the hook
    // changes it.
    const std::uint8_t edition = St().Edition;
    if (edition == 3)
        SetupCorrectForNewProtocol();
    CallHook(CorrHook().openChosenPageFile);
    HidePageFileParts(edition);
}

QString ModbusErrorText(const ModbusErrorInfo& e)
{
    // The register is cut to 16 bits and padded to four upper-case digits: 0x1a is shown as
    // 0x001A. toUpper applies to those digits alone.
    return QStringLiteral("Err: ") + e.errorText + QStringLiteral(" №") + QString::number(e.parCode) + u' ' + u'"' +
           e.valueText + u'"' + QStringLiteral(" МВ=0x") +
           QStringLiteral("%1").arg(e.reg & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper();
}

void ModbusErrorTick()
{
    CorrTimer().tErrRS_MB.stop();
    ProgramState& st = St();
    // Both flags are set before the message box appears, so code that tests them while the box is
    // open already sees the stop.
    st.UserStop = true;
    st.StepError = true;
    CallHook(CorrHook().stopValveMachine);
    const ModbusErrorInfo e = CorrHook().modbusError ? CorrHook().modbusError() : ModbusErrorInfo{};
    ErrorBox(ModbusErrorText(e));
}

void ModemStopTick()
{
    // A start value of 3 shows 2, 1 and 0 on successive ticks; the fourth tick hides the labels
    // and stops the timer.
    int& left = St().ModRepeat;
    if (left > 0) {
        left -= 1;
        const QString count = QString::number(left);
        CorrWin().setText(QStringLiteral("stTimeStopMod"), count);
        showStopLabels(true, CorrText(CorrWindowRow::MsgModemStopTime) + count);
        return;
    }
    showStopLabels(false, QString());
    CorrTimer().tStopMod.stop();
}

void StartModemStopCountdown(int seconds)
{
    // Starting again during a countdown replaces the remaining seconds and restarts the current
    // one.
    St().ModRepeat = seconds;
    CorrTimer().tStopMod.start();
}

void RegisterCorrTimerHooks()
{
    LinkHooks& l = LinkHook();
    l.StoreParamWord = storeCoefWord;
    l.K300NextCoef = [] { CorrTimer().tRdK300.start(); };
    l.StartModemStopCountdown = StartModemStopCountdown;
}

void UnregisterCorrTimerHooks()
{
    LinkHooks& l = LinkHook();
    l.StoreParamWord = nullptr;
    l.K300NextCoef = nullptr;
    l.StartModemStopCountdown = nullptr;
}
