/*
 * Carries the database start-up as a chain of numbered steps, together with the short jobs and the
 * folder and process helpers around it. PrepareDbStartup decides whether the steps run at all;
 * DbStartupStep then does one step per call, and its answer must be passed back in as the next
 * step. The sequence matters: leftovers are cleaned before the rebuild, the structure files are
 * installed before the tables are checked, and the directory is bound before the views are loaded.
 * St().DBEnabled and the hooks of DbJobHook() are the state shared between the functions.
 */
#include "database/DbJob.h"

#include "common/DateUtil.h"
#include "common/FileUtil.h"
#include "common/TextFile.h"
#include "database/DbErrors.h"
#include "database/DbHolder.h"
#include "database/DbQueries.h"
#include "database/DbRebuild.h"
#include "database/DbStore.h"
#include "database/DbTables.h"
#include "database/DirSynchLogic.h"
#include "database/EdCorBDRecord.h"
#include "database/EdGasRecord.h"
#include "database/Journal.h"
#include "database/TableKinds.h"
#include "database/TableSchema.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramSettings.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"
#include "shell/StateTables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int DispatcherEdition = 1;
constexpr int ViewerEdition = 2;

void ShowDbMenus(bool on) { CallHook(DbJobHook().ShowDbMenus, on); }

// The old engine's leftovers: its temporary query tables in the program
// folder and its lock files in the data folders.
void DeleteEngineLeftovers()
{
    DeleteQsqFiles(St().ExeDir);
    DeleteDataLockFiles();
}

// Binds the gas and journal tables before the views are reloaded and the lists filled from them.
// The calls through CallHook reach windows this unit does not know.
void StepBindTables()
{
    const DbJobHooks& h = DbJobHook();
    BindGasTable();
    CallHook(h.BindJournalTable, TodayYYMMDD());
    CloseTablesByMask(KindMask(Kind::Join));
    ReloadDbViews();
    CallHook(h.LoadWindowHeights);
    CallHook(h.SetPollingHints, St().ShowHintsOn);
    CallHook(h.FillGroupList);
    CallHook(h.BuildDaySchedule);
    FillCorrectorChecklist();
    // The list is written here only when it is missing, so an existing file is left as it is even
    // if the directory has changed since.
    if (!QFileInfo::exists(St().ExeDir + QString::fromLatin1(CorrectorListRel)))
        WriteCorrectorListFile();
}

// Changes nothing unless the program was started with StartedD, is the dispatcher edition and has
// a polling window to show.
void StepUnattendedStart()
{
    const DbJobHooks& h = DbJobHook();
    const ProgramState& st = St();
    // Without the polling window nobody could reach the hidden program again.
    if (!st.StartedD || st.Edition != DispatcherEdition || !h.ShowChargBDModal)
        return;
    CallHook(h.HideMainWindow);
    CallHook(h.HideCorrectorWindow);
    LinkCfg().CheckBox_SynchBD = false;
    LinkCfg().CheckBox_Modify = false;
    CallHook(h.LockSynchBoxes);
    CallHook(h.StartCycleTimer);
    // The directory and data tables are closed before the modal call. That call comes last because
    // it holds the step until the polling window closes; only then does step 10 answer
    // StartupDone.
    CloseTablesByMask(KindMask(Kind::Zept));
    CloseDataTables();
    h.ShowChargBDModal();
}

}   // namespace

// A function-local static is built on first use, so hooks can be set even from another unit's
// static initialiser. Callers share this one object through the reference.
DbJobHooks& DbJobHook()
{
    static DbJobHooks hooks;
    return hooks;
}

bool& GraphStop()
{
    static bool stop = false;
    return stop;
}

// ---- job 1 ------------------------------------------------------------------

bool PrepareDbStartup()
{
    // The edition is tested twice because InitProgram may change it: the first test guards the
    // folder work, the second decides on LoadTuning. The answer itself rests on DBEnabled alone.
    ProgramState& st = St();
    CallHook(DbJobHook().ResetPollAttempts);
    // The edition as built; the initialisation may still change it.
    if (!IsDatabaseEdition(st.Edition))
        st.DBEnabled = false;
    else {
        ClearDataFileAttrs();
        WriteRebuildDirList();
    }
    CallHook(DbJobHook().InitProgram);
    if (IsDatabaseEdition(st.Edition))
        LoadTuning();
    if (st.DBEnabled)
        return true;
    ShowDbMenus(false);
    return false;
}

// The caller keeps the step number; this function stores none. A number outside 1 to 10 does no
// work and answers StartupDone, so a driver loop ends on it.
int DbStartupStep(int step)
{
    ProgramState& st = St();
    switch (step) {
    case 1:
        st.CleanupFlags = {};
        DeleteEngineLeftovers();
        RestoreSyncLeftovers();
        return 2;
    case 2:
        if (CheckBdeInstalled())
            return 3;
        // Without the engine, steps 3 to 10 are skipped: the database goes off, the menus are
        // hidden and the chain ends at once.
        st.DBEnabled = false;
        ShowDbMenus(false);
        return StartupDone;
    case 3:
        StartSyncWait();
        return 4;
    case 4:
        st.CleanupFlags[3] = 0;
        if (st.Edition == DispatcherEdition)
            RunDbRebuildTool();
        return 5;
    case 5:
        // The same cleaning as in step 1, repeated because the rebuild of step 4 has run in
        // between.
        DeleteEngineLeftovers();
        ShowDbMenus(true);
        // The structure files come with the program; a file already in Work/
        // (edited by the user) stays as it is.
        InstallStructureFiles();
        CheckTableStructures();
        return 6;
    case 6:
        BindDirectoryTable();
        CallHook(DbJobHook().ShowRefreshBD);
        return 7;
    // Does no work and only passes on to step 8.
    case 7:
        return 8;
    case 8:
        StepBindTables();
        return 9;
    case 9:
        if (st.Edition == ViewerEdition) {
            CallHook(DbJobHook().SetupViewerEdition);
            CallHook(DbJobHook().ApplySynchModeControls);
        } else if (st.Edition == DispatcherEdition) {
            EnsureEnergyTables();
        }
        return 10;
    case 10:
        StepUnattendedStart();
        return StartupDone;
    default:
        return StartupDone;
    }
}

// Has the same effect as a failed step 2. It undoes nothing that earlier steps did, so tables
// already bound stay bound.
void AbandonDbStartup()
{
    St().DBEnabled = false;
    ShowDbMenus(false);
}

// ---- jobs 3, 4, 5 -------------------------------------------------------------

void RunShortDbJob(int kind)
{
    // DbJobKind::Startup is not handled here and falls to the default, which does nothing; job 1
    // goes through DbStartupStep.
    switch (kind) {
    case DbJobKind::WriteDirectory:
        WriteChangedDirectoryFields();
        break;
    case DbJobKind::SaveGas:
        WriteChangedGasFields();
        break;
    case DbJobKind::DrawGraph:
        // Cleared before drawing, since a stop left over from an earlier graph would otherwise end
        // the new one.
        GraphStop() = false;
        // When GraphForGroup answers true, the corrector graph is not drawn. An unset hook counts
        // as false and leads to PlotCorrectorGraph.
        if (!(DbJobHook().GraphForGroup && DbJobHook().GraphForGroup()))
            CallHook(DbJobHook().PlotCorrectorGraph);
        break;
    default:
        break;
    }
}

// ---- data folders -------------------------------------------------------------

QStringList DataFolders()
{
    QStringList rel = {JournalMonthFolder()};
    for (const char* f : {"Data/", "BookQ/", "nHour/", "nDay/", "nMon/", "nChang/", "Alarm/", "nMeas/", "nOper/",
                          "nSpec/", "Param/", "Graph/", "Work/", "Group/", "Current/", "Ques_CSV/", "Rebuild/",
                          "Ed/", "Em/"})
        rel << QString::fromLatin1(f);
    // The empty entry stands for the program folder itself, since ExeDir plus nothing is ExeDir.
    rel << QString();
    QStringList folders;
    for (const QString& r : rel)
        folders << St().ExeDir + r;
    return folders;
}

void ClearDataFileAttrs()
{
    for (const QString& folder : DataFolders())
        ClearFileAttrs(folder);
}

void DeleteDataLockFiles()
{
    for (const QString& folder : DataFolders())
        DeleteLockFiles(folder);
}

void WriteRebuildDirList()
{
    QStringList lines;
    for (const char* f : {"Data", "Hour", "Day", "Mon", "Chang", "Alarm", "Meas", "Oper", "Spec", "BookQ"})
        lines << St().ExeDir + QString::fromLatin1(f);
    lines << St().ExeDir + JournalMonthFolder() << St().ExeDir + QStringLiteral("Ed")
          << St().ExeDir + QStringLiteral("Em");
    const QString path = St().ExeDir + QString::fromLatin1(RebuildDirListRel);
    // The parent folder is created first, so the list can be written on a first run; mkpath also
    // succeeds when the folder exists.
    QDir().mkpath(QFileInfo(path).absolutePath());
    WriteTextLines(path, lines);
}

// ---- running programs ---------------------------------------------------------

QStringList ListProcesses()
{
    // Reads Linux's /proc, where each process has a directory named by its number and an "exe"
    // link to its program file. Other entries, such as "sys", fail the number test. Without /proc
    // the list is empty.
    QStringList list;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        // Another user's process gives no link target: it is skipped.
        QString exe = QFile::symLinkTarget(proc.filePath(entry) + QStringLiteral("/exe"));
        if (exe.isEmpty())
            continue;
        // Linux adds this suffix when the program file was removed or replaced while running.
        // Cutting it turns "/opt/app/tool (deleted)" into "/opt/app/tool", so the process still
        // matches by name.
        const QString deleted = QStringLiteral(" (deleted)");
        if (exe.endsWith(deleted))
            exe.chop(deleted.size());
        list << exe;
    }
    return list;
}

bool IsProcessRunning(const QString& name, bool fullPath)
{
    for (const QString& exe : ListProcesses()) {
        // For "/opt/app/tool" the last slash is at index 8, so the name starts at 9 and is "tool".
        // The calling program is in the list as well, so asking for its own name gives true.
        const QString shown = fullPath ? exe : exe.mid(exe.lastIndexOf(u'/') + 1);
        if (shown.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
