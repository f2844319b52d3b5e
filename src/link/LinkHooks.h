#pragma once
// Hooks through which the link layer reaches the windows and subsystems
// above it (corrector window, read window, parameter table, calibration and
// meter-coefficient readers, polling, exchange monitor).  The owners register
// their functions at start-up; a hook nobody registered does nothing and a
// question hook answers "no" (or the noted default).  The handlers of the
// other protocols that share the port are in ReceiveDispatch.h.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <QStringList>
#include <functional>

#include "shell/ShellHooks.h"

struct LinkHooks {
    // Exchange monitor.
    std::function<void(const QByteArray&)> logTxFrame;
    std::function<void(const QByteArray&)> logRxFrame;
    std::function<void(int code, const QByteArray& reply)> logExchangeError;

    // Corrector window.
    std::function<void()> stepProgressBar1;        // a reply arrived
    std::function<void()> stepProgressBar2;        // a request went out
    std::function<void(bool)> showNoLink;          // red "НЕТ СВЯЗИ RS-232 " label
    std::function<void()> showAlarmNotice;         // alarm-mask labels and field
    std::function<void()> startAlarmRead;          // Timer_IzmAlarm
    std::function<void()> currentValueReply;       // decodes RxData of a command reply
    std::function<void()> fillCorrectorParams;     // fields from the parameter texts
    std::function<void()> clearArchiveGrids;

    // Parameter table and access levels.
    std::function<void()> paramReply;              // one-parameter reply in RxData
    std::function<void()> endParamDialog;          // ends the one-command dialog
    std::function<void()> lockParamFields;         // access level 0
    std::function<void(int level)> openAccessLevel;
    std::function<std::uint8_t(int parIndex)> paramReadCommand;   // default 0
    std::function<void()> decodeParamBlock;        // parameter memory block in RxData
    std::function<void(int parIndex, const QByteArray& word)> storeParamWord;

    // Archive pages: true when the decoder accepts the page in RxData.
    // Unregistered: accepted.
    std::function<bool(std::uint8_t kind, int readItem)> decodeArchivePage;

    // Read window.
    std::function<void()> readGaugeStep;
    std::function<void()> readGaugeMax;
    std::function<void()> startReadAll;            // read-all chosen: mark tasks, buttons, first task
    std::function<bool()> startNextPendingTask;    // false when no task is left
    std::function<void()> startReadWindowTimer2;
    std::function<void()> makeSelectivePlan;

    // Calibration reader and meter-coefficient reader.
    std::function<void()> fzlNextCoef;             // Timer_RdFzl
    std::function<void()> fzlReadDone;             // "ЧТЕНИЕ НОРМА", tables, curve
    std::function<void()> fzlWriteAck;             // Timer_RS
    std::function<void(const QString&)> fzlReadFailed;    // status label text, panel hidden
    std::function<void()> k300NextCoef;            // tRdK300
    std::function<void()> k300WriteAck;            // Timer2 of the meter-coefficient window
    std::function<void(const QString&)> k300ReadFailed;
    std::function<void()> prParWriteAck;           // Timer_WrPar of the parameter-set window

    // Serial transfer unit.
    std::function<bool()> qvuAnswerCheck;
    std::function<void()> qvuAnswer;               // stops its Timer2 and acts on RxBuf

    // Scheduled polling.
    std::function<bool()> pollStepTimerRunning;    // Timer_StepCh
    std::function<bool()> polledCorrIsPhone;       // connection kind "телефон"
    std::function<int()> polledCorrRepeats;        // default: Retries
    std::function<void(const QString&)> showWorkPort;   // sComWrk

    // Port lists 1..6 (classic, USB adapter, newer devices, fast transfer unit,
    // directory editor, CSD-GPRS) take the names of the ports found.
    std::function<void(int target, const QStringList& names)> appendPortNames;

    // The port-initialisation window, shown modally through the main window's launcher.
    std::function<void()> runPortInitWindow;
};

LinkHooks& linkHooks();

// Asks a question hook; `otherwise` when nobody registered it.  (CallHook of
// shell/ShellHooks.h calls the others.)
template <typename R, typename... P, typename... A>
R AskHook(const std::function<R(P...)>& hook, R otherwise, A&&... args)
{
    return hook ? hook(std::forward<A>(args)...) : otherwise;
}
