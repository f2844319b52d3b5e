#pragma once
// Calls from the corrector window and its read dialogs into the parts of the
// program above the classic folder (the program block's modal runner and
// launchers, the database hand-over, the newer correctors, the transfer
// units, scheduled polling, telemechanics).  The program block registers
// them; an unset hook does nothing, and a question hook answers the noted
// default, so the classic windows also run on their own (tests).

#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>

class QDialog;
class QObject;
class QTimer;

// The link fields of the polled corrector's directory record.
struct PollLinkRecord {
    QString port;        // "COMn"
    QString speed;       // as typed, blanks allowed
    QString replyTimeout;   // ms
    QString repeats;
};

struct CorrectHooks {
    // The program's one modal runner; unset: the dialog's own exec().
    std::function<int(QDialog&)> runModal;
    // Opens a window of the program by its launcher name.
    std::function<void(const QString& name, const QVariant& value)> launch;
    // Hands a finished device read to the archive database.
    std::function<void(std::uint8_t kind)> startDbWrite;

    // The newer correctors' page files get their canonical names (the
    // window's first tick).
    std::function<void()> renamePageFiles;
    // The identification named the newer family: its reader takes over.
    std::function<void()> startNewCorReader;
    // Serial transfer unit: opens its adapter port (false when that fails;
    // unset: false) and starts its window.
    std::function<bool()> openTransferUnitPort;
    std::function<void()> startTransferUnitWindow;
    // Scheduled polling: the polled corrector's link fields, a poll event,
    // the polling timers stopped.
    std::function<PollLinkRecord()> polledLinkRecord;
    std::function<void(int event)> logPollEvent;
    std::function<void()> stopPollTimers;
    // Parameter-set writer: the saved set's model flags equal the identified
    // ones (unset: false); the write itself.
    std::function<bool()> paramSetModelMatches;
    std::function<void()> startParamSetWrite;
    // Selective read: advance the ring page (may mark the task pending
    // again), and request the page of the hourly (3) or daily (4) task.
    std::function<void()> selectiveNextPage;
    std::function<void(int task)> requestSelectivePage;
    // Reads the calibration and meter-coefficient windows start (kinds 13..16).
    std::function<void(std::uint8_t kind)> coefficientRead;
    // Telemechanics-family layout of the window, by edition.
    std::function<void(std::uint8_t edition)> telemechanicsLayout;
    // Edition 9: the Modbus logging controller's window on top of the corrector window.
    std::function<void()> showModbusController;
    // A poll's port was opened anew: the polling step machine reopens its own.
    std::function<void()> pollPortReinit;
    // Closing the corrector window ends the program: the main window closes.
    std::function<void()> closeMainWindow;
};

CorrectHooks& CorrHook();

// Shows a dialog modally through the program's runner; answers its result.
int RunCorrModal(QDialog& dlg);
// Opens a window by launcher name; nothing when no launcher is registered.
void LaunchWindow(const QString& name, const QVariant& value = {});

// A timer of a window with its interval, stopped; its ticks stop it first
// where they do one thing.
QTimer* WindowTimer(QObject* owner, int ms);
// A window's closing timer: its tick stops it and ends the window's showing.
QTimer* WindowCloseTimer(QDialog* dlg, int ms);
