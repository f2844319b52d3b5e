#pragma once
// Hooks through which the link layer reaches the windows and subsystems
// above it (corrector window, read window, parameter table, calibration and
// meter-coefficient readers, polling, exchange monitor).  The owners register
// their functions at start-up; a hook nobody registered does nothing and a
// question hook answers "no" (or the noted default).  The handlers of the
// other protocols that share the port are in ReceiveDispatch.h.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "shell/ShellHooks.h"

struct LinkHooks {
    // Exchange monitor.
    std::function<void(const QByteArray&)> LogTxFrame;
    std::function<void(const QByteArray&)> LogRxFrame;
    std::function<void(int code, const QByteArray& reply)> LogExchangeError;

    // Corrector window.
    std::function<void()> StepProgressBar1;        // a reply arrived
    std::function<void()> StepProgressBar2;        // a request went out
    std::function<void(bool)> ShowNoLink;          // red "НЕТ СВЯЗИ RS-232 " label
    std::function<void()> ShowAlarmNotice;         // alarm-mask labels and field
    std::function<void()> StartAlarmRead;          // Timer_IzmAlarm
    std::function<void()> CurrentValueReply;       // decodes RxData of a command reply
    std::function<void()> FillCorrectorParams;     // fields from the parameter texts
    std::function<void()> ClearArchiveGrids;
    // The modem-stop countdown (tStopMod) from ModRepeat seconds.
    std::function<void(int seconds)> StartModemStopCountdown;

    // Parameter table and access levels (the fields are locked through the
    // shell's LockParamFields).
    std::function<void()> ParamReply;              // one-parameter reply in RxData
    std::function<void()> EndParamDialog;          // ends the one-command dialog
    std::function<void(int level)> OpenAccessLevel;
    std::function<std::uint8_t(int parIndex)> ParamReadCommand;   // default 0
    std::function<void()> DecodeParamBlock;        // parameter memory block in RxData
    std::function<void(int parIndex, const QByteArray& word)> StoreParamWord;

    // Archive pages: true when the decoder accepts the page in RxData.
    // Unregistered: accepted.
    std::function<bool(std::uint8_t kind, int readItem)> DecodeArchivePage;

    // Read window.
    std::function<void()> ReadGaugeStep;
    std::function<void()> ReadGaugeMax;
    std::function<void()> StartReadAll;            // read-all chosen: mark tasks, buttons, first task
    std::function<bool()> StartNextPendingTask;    // false when no task is left
    std::function<void()> StartReadWindowTimer2;
    std::function<void()> MakeSelectivePlan;

    // Calibration reader and meter-coefficient reader.
    std::function<void()> FzlNextCoef;             // Timer_RdFzl
    std::function<void()> FzlReadDone;             // "ЧТЕНИЕ НОРМА", tables, curve
    std::function<void()> FzlWriteAck;             // Timer_RS
    std::function<void(const QString&)> FzlReadFailed;    // status label text, panel hidden
    std::function<void()> K300NextCoef;            // tRdK300
    std::function<void()> K300WriteAck;            // Timer2 of the meter-coefficient window
    std::function<void(const QString&)> K300ReadFailed;
    std::function<void()> PrParWriteAck;           // Timer_WrPar of the parameter-set window

    // Serial transfer unit.
    std::function<bool()> QvuAnswerCheck;
    std::function<void()> QvuAnswer;               // stops its Timer2 and acts on RxBuf

    // Scheduled polling.
    std::function<bool()> PollStepTimerRunning;    // Timer_StepCh
    std::function<bool()> PolledCorrIsPhone;       // connection kind "телефон"
    std::function<int()> PolledCorrRepeats;        // default: Retries
    std::function<void(const QString&)> ShowWorkPort;   // sComWrk

    // Port lists 1..6 (classic, USB adapter, newer devices, fast transfer unit,
    // directory editor, CSD-GPRS) take the names of the ports found.
    std::function<void(int target, const QStringList& names)> AppendPortNames;

    // The port-initialisation window, shown modally through the main window's launcher.
    std::function<void()> ShowInitPort;

    // Windows above the link layer by their launcher names: whether one is
    // part of the program, and opening it (one that is not is reported).
    std::function<bool(const QString& name)> WindowAvailable;
    std::function<void(const QString& name)> LaunchWindow;
};

LinkHooks& LinkHook();

// Asks a question hook; `otherwise` when nobody registered it.  (CallHook of
// shell/ShellHooks.h calls the others.)
template <typename R, typename... P, typename... A>
R AskHook(const std::function<R(P...)>& hook, R otherwise, A&&... args)
{
    return hook ? hook(std::forward<A>(args)...) : otherwise;
}

class QTimer;
// A single-shot timer of the link layer, made on first use (the application
// exists by then) and kept for the whole run.
QTimer& LinkTimer(QTimer*& slot, int intervalMs, void (*onTimeout)());
// The same, ticking on.
QTimer& LinkPeriodicTimer(QTimer*& slot, int intervalMs, void (*onTimeout)());
