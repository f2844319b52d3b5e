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

// What a Modbus error answer of the parameter dictionary names.
struct ModbusErrorInfo {
    QString errorText;    // the text of the error code
    int parCode = 0;      // the dictionary parameter in work
    QString valueText;    // the value being written
    int reg = 0;          // its Modbus register
};

// The parameter-set writer's directory panel (database in use): the records
// offered, the navigator, and the parameter file of the current record.
struct PrParDirectoryHooks {
    // Selects the directory records; a filter counts only when ticked and
    // its text is not empty.
    std::function<void(const QString& type, bool typeOn, const QString& serial, bool serialOn)> refresh;
    std::function<void(int op)> navigate;          // 0 first, 1 prior, 2 next, 3 last
    std::function<QString()> currentType;
    std::function<QString()> currentSerial;
    // Loads the parameter file of the current record into the corrector window.
    std::function<bool()> loadCurrent;
};

struct CorrectHooks {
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
    // The manual of the edition (the main window's command).
    std::function<void()> showManual;
    // A launcher name has a window behind it (unset: yes).
    std::function<bool(const QString& name)> canLaunch;
    // Newer correctors: the page file chosen in their window becomes the
    // window's data source and their window closes; a page file (or an old
    // copy) by path becomes the data source; the dictionary parameter in work
    // is read again; a Modbus error answer; the valve step machine stops.
    std::function<void()> openChosenPageFile;
    std::function<void(const QString& path)> openPageFile;
    std::function<void()> rereadDictionaryParam;
    std::function<ModbusErrorInfo()> modbusError;
    std::function<void()> stopValveMachine;
    // Labels "время отключения модема: " of the household-group, sensor and
    // newer-device windows, while each is open.
    std::function<void(bool shown, const QString& text)> dgfStopLabel;
    std::function<void(bool shown, const QString& text)> tmStopLabel;
    std::function<void(bool shown, const QString& text)> newCStopLabel;
    // Database: reselected views (dispatcher edition), the poll attempts reset.
    std::function<void()> reloadDbViews;
    std::function<void()> resetPollAttempts;
    PrParDirectoryHooks prParDirectory;
    // Telemechanics-family layout of the window, by edition.
    std::function<void(std::uint8_t edition)> telemechanicsLayout;
    // Edition 8, a stored page file just shown: the measurement grids blanked
    // and the telemechanics panels laid out again from its sensors.
    std::function<void()> telemechanicsView;
    // Edition 9: the Modbus logging controller's window on top of the corrector window.
    std::function<void()> showModbusController;
    // A poll's port was opened anew: the polling step machine reopens its own.
    std::function<void()> pollPortReinit;
    // Closing the corrector window ends the program: the main window closes.
    std::function<void()> closeMainWindow;
    // A click released over the service grid: the status bits of its row listed.
    std::function<void()> unpackStatusBits;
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
