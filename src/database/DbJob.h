#pragma once
// The jobs of the database wait window, without the window: job 1, the
// database start-up (a preparation, then one step per tick), the short jobs
// of the configurator (3), the gas editor (4) and the graphs (5); the
// housekeeping of the data folders that the start-up runs; and the test
// whether a program is running.
//
// What the jobs do to windows and units above the database, or to parts of
// the database still to come, goes through DbJobHook(); an unset hook does
// nothing and a question answers the noted default.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace DbJobKind {
enum : int { Startup = 1, WriteDirectory = 3, SaveGas = 4, DrawGraph = 5 };
}
// StartupStep of job 1: 0 not running, 1..10 the steps, 30 finished.
inline constexpr int StartupDone = 30;

struct DbJobHooks {
    // Program block.
    std::function<QWidget*()> WindowOwner;           // owner of the database windows; none: top level
    std::function<void()> InitProgram;
    std::function<void()> SetupViewerEdition;
    std::function<void()> HideMainWindow;
    std::function<void()> CloseMainWindow;           // the program ends
    // Corrector window.
    std::function<void(bool)> ShowDbMenus;           // BD and fBD
    std::function<void()> HideCorrectorWindow;
    // Link-settings window: lock the synchronisation and path-change boxes
    // (the job clears their values itself).
    std::function<void()> LockSynchBoxes;
    // Polling window, polling machine, groups and day schedule.
    std::function<void()> ResetPollAttempts;
    std::function<void(bool on)> SetPollingHints;
    std::function<void()> FillGroupList;             // from the group files
    std::function<void()> BuildDaySchedule;          // header row of the grid and today's schedule
    std::function<void()> ApplySynchModeControls;
    std::function<void()> StartCycleTimer;           // Timer_Cikl
    // Shows the polling window modally; unset: no unattended start.
    std::function<void()> ShowChargBDModal;
    // Poll journal: binds the day's table ("YYMMDD"), creating it when missing.
    std::function<void(const QString& yymmdd)> BindJournalTable;
    // Regeneration of a corrector's tables, shown modally.
    std::function<void()> ShowRefreshBD;
    // Reports and graphs.
    std::function<void()> LoadWindowHeights;         // Current/track.000
    std::function<bool()> GraphForGroup;             // default false
    std::function<void()> PlotCorrectorGraph;        // reads GraphStop while it draws
};
DbJobHooks& DbJobHook();

// Set by F10, Space or the stop question of the wait window; only the graph
// drawing of job 5 reads it.
bool& GraphStop();

// ---- job 1 ------------------------------------------------------------------
// The preparation: database switched off outside the database editions, the
// folders cleaned, the program initialised, the settings read.  True when
// the steps follow (DBEnabled); otherwise the database menus are hidden.
bool PrepareDbStartup();
// Performs one start-up step and answers the next (StartupDone at the end).
int DbStartupStep(int step);
// The start-up was cancelled during its steps: the database stays off.
void AbandonDbStartup();

// ---- jobs 3, 4, 5 -------------------------------------------------------------
void RunShortDbJob(int kind);

// ---- data folders -------------------------------------------------------------
// The folders of the database and its working files under the program folder
// (the journal's folder of this month first, the program folder last).
QStringList DataFolders();
// Owner read and write on every file of them.
void ClearDataFileAttrs();
// The old engine's lock files "P*.lck" in each of them; nothing else (the
// tables' own journal files above all) is touched.
void DeleteDataLockFiles();
// Rebuild/dir.000: the table folders, one a line.
void WriteRebuildDirList();
inline constexpr char RebuildDirListRel[] = "Rebuild/dir.000";

// ---- running programs ---------------------------------------------------------
// The executable path of every running process this user may look at.
QStringList ListProcesses();
// True when a running process's executable is `name` (letter case aside):
// the whole path when fullPath, else its file name.
bool IsProcessRunning(const QString& name, bool fullPath);
