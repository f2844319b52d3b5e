#pragma once
// The polling step machine: polls the registered classic correctors one after
// another on the polling window's 50 ms step timer.  For each: the line (its
// own port, or a call through the dispatcher's modem with redialling), the
// identification, the parameter memory, the identifier check against the
// directory, the tasks of its task mask (archive pages from the stored
// record on, clock correction, gas composition, momentary values), the
// hang-up and the hand-over to the archive write.  Every request is a classic
// request; the replies come back through the receive dispatcher, which raises
// ReadDone, or sets PollStep 70 when a request finally fails.
//
// The machine owns the step timer and the two timers of its waits; what it
// shows goes through PollView(), which the polling window fills.

#include "classic/ClassicArchive.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

class QTimer;

// Directory fields 9..24 of the corrector in work: DirPollRec[field - 9].
namespace DirRec {
enum : int {
    Owner = 0, LinkKind = 2, Port = 3, Password = 4, Telephone = 5, Speed = 6, ReplyTimeout = 7,
    Repeats = 9, ConnectWait = 10, RedialPause = 11, ModemRepeats = 12, InitString = 13, Gas = 14, Mask = 15,
};
}

struct PollState {
    int PollTaskIndex = 2;
    int PollCorIndex = -1;
    QString PollCorId;
    bool PortReady = false;
    bool PollInterrupted = false;
    std::uint8_t PollStopKind = 0;
    int RedialLeft = 0;
    int RedialWaitSec = 0;
    QString SavedPortName;
    std::array<QString, 16> DirPollRec;
    bool GroupRunFailed = false;   // a corrector of the run ended with another result than "норма"
    // Archive blocks of the task in work.
    std::uint16_t BlkFirstPage = 0, BlkLastPage = 0, BlkRecsPerPage = 1;
    int BlkStoredNo = 0, BlkDeviceNo = 0, BlkIndex = 0;
    bool BlkStoredEmpty = false, BlkWrapped = false, BlkFullRead = false;
    // Clock and gas writes.
    std::uint16_t WriteSubStep = 0;
    int ClockDiff = 0;
    bool GasWriteStarted = false, MomentaryRead = false;
};
PollState& Poll();
void ResetPollState();

// What the machine shows and asks of the polling window.  Unset: nothing is
// shown and the questions answer "no".
struct PollViewHooks {
    std::function<QStringList()> correctorLines;   // CheckListBox_ChCor
    std::function<bool(int)> isTicked;
    std::function<QString()> groupName;            // the line selected in CheckListBox_ChGroup
    std::function<void(const QString&)> showCorrector;   // LabeledEdit_qCorr
    std::function<void()> clearGroupLabel;         // LabeledEdit_curGroup
    // The sequence log: kind 0 black, 1 blue, 2 red (red raises the alarm).
    std::function<void(int kind, const QString& line)> logStep;
    std::function<void(int left, int total)> showRedials;   // LabeledEdit_StepRepMod(Old)
    std::function<void(int seconds)> showRedialWait;        // LabeledEdit_TimeRepeatMod
    std::function<void(bool on)> enableControls;   // EnablePollControls
    // The schedule closes its row (events 2) or ends its run (6, 7).
    std::function<void(int event)> scheduledRunEvent;
    // The main window's debug switch and its port for the modem commands.
    std::function<bool()> debugSwitch;
    std::function<QString()> debugPortName;
};
PollViewHooks& PollView();

// The task texts 0..11 and result texts 12..20 of the machine.
QString PollText(int n);

// Timer_StepCh (50 ms), Timer_TaimOutMod (1 s), Timer_WaitBD (150 ms, one shot).
QTimer& PollStepTimer();
QTimer& RedialTimer();
QTimer& WaitBDTimer();

// One tick of the step timer: the dispatcher modem, then one step.
void Timer_StepChTimer();
void PollCorrectorStep();
// Starts a run in the window's mode: the selected line (mode 1) or the
// first ticked line (2, 3).
void StartPollRun(int regime, int corIndex);

bool NextCheckedCorrector();
int NextCheckedTask();
bool FinishCorrectorPoll();
void ResetPollRun();
void StopPollTimers();
void RefreshAndCloseTables();
void ReportPortError();
void LogPollEvent(int kind);

// The identifier of a check-list line: its last 10 characters, blanks removed.
QString CorrectorKeyOf(const QString& line);

// ---- tasks ------------------------------------------------------------------
// An archive task: its archive of the classic memory map (pages, records
// per page, grid), its row of LastRecordTable, its ring-pointer word, and
// whether an empty stored number means that nothing is stored.
struct PollTaskArea {
    int task;
    ClassicArchive archive;
    int lastRow, pointerWord;
    bool emptyTest;
};
const PollTaskArea* AreaOfTask(int task);

bool StartArchiveBlocks();
bool NextArchiveBlock();
void RequestArchiveBlock();
bool StoredRecordInGrid(int task);
void ResetArchivePage();

// The link fields of the corrector in work for the link layer and the
// port-initialisation window; registered by RegisterPollMachineHooks().
void RegisterPollMachineHooks();
