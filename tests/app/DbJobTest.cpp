// The database start-up job as the program block wires it: the program
// initialisation runs inside it, and the corrector window's database menus
// follow its outcome.
#include "AppFixture.h"

#include "app/DbJob.h"
#include "database/ChargBD.h"
#include "database/DbHolder.h"
#include "database/DbJob.h"
#include "database/DbState.h"
#include "database/DbStore.h"
#include "database/Journal.h"
#include "common/Clock.h"
#include "database/TableSchema.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>

using StartupJob = AppTest;

// DBEnabled starts as true, so finding it false proves that the job cleared it. The ServCode file
// shows that the initialisation ran, and the absent Bd_Zept table that the database steps did not.
TEST_F(StartupJob, BaseEditionEndsAfterTheInitialisationWithTheDatabaseMenusHidden)
{
    std::vector<bool> dbMenus;
    Seams().showDbMenus = [&](bool on) { dbMenus.push_back(on); };
    St().Edition = 0;
    St().DBEnabled = true;
    RunDbJob(QStringLiteral("path"), 1);
    EXPECT_EQ(DbJobPath(), "path");
    EXPECT_FALSE(St().DBEnabled);
    // Comparing the whole list also checks that the menus were switched exactly once.
    EXPECT_EQ(dbMenus, std::vector<bool>{false});
    EXPECT_TRUE(folder.exists("Work/ServCode.000")) << "the initialisation did not run";
    EXPECT_FALSE(folder.exists("Data/Bd_Zept.DB"));
}

// The counterpart in edition 2: the database ends up enabled although CheckBox_PermitBD is off,
// and the tables are created.
TEST_F(StartupJob, ViewerEditionRunsTheDatabaseStepsAndShowsTheMenus)
{
    std::vector<bool> dbMenus;
    Seams().showDbMenus = [&](bool on) { dbMenus.push_back(on); };
    St().Edition = 2;
    LinkCfg().CheckBox_PermitBD = false;
    RunDbJob(QString(), 1);
    EXPECT_TRUE(St().DBEnabled);
    EXPECT_EQ(dbMenus, std::vector<bool>{true});
    EXPECT_TRUE(folder.exists("Work/ServCode.000"));
    EXPECT_TRUE(folder.exists("Data/Bd_Zept.DB"));
    EXPECT_TRUE(folder.exists("Data/Bd_Gas.DB"));
    EXPECT_TRUE(LinkCfg().CheckBox_SynchBD) << "the viewer set-up of step 9 did not run";
    // The job leaves its tables open and bound, so they are closed before the bindings and schemas
    // go.
    CloseAllStoreTables();
    UnbindAllTables();
    ClearTableSchemas();
}

// Kinds 3, 4 and 5 run one after another, and the ServCode file must still be missing at the end.
TEST_F(StartupJob, ShortJobsDoNotInitialise)
{
    for (int kind : {3, 4, 5})
        RunDbJob(QString(), kind);
    EXPECT_FALSE(folder.exists("Work/ServCode.000")) << "only the start-up job initialises";
}

// The leading 1 or 0 in name_G.000 becomes the check mark. North takes its times from the file g1;
// South names g2, which is not written here, and so has nothing after its slash.
TEST_F(StartupJob, TheStartupFillsThePollingWindowsGroupListFromTheGroupFiles)
{
    St().Edition = 2;
    LinkCfg().CheckBox_PermitBD = false;
    QDir().mkpath(folder.path("Group"));
    folder.write("Group/name_G.000", "1/g1/North\r\n0/g2/South\r\n");
    folder.write("Group/g1", "0*North\r\n1*08:00-09:00-00:00\r\n2*01\r\n");
    // The window and its hooks must exist before the job runs, as the job fills the list through
    // them.
    MakeChargBD();
    RegisterChargBDHooks();
    RunDbJob(QString(), 1);
    // ASSERT rather than EXPECT, because the lines below dereference the window.
    ASSERT_NE(ChargBDWindow(), nullptr);
    EXPECT_EQ(ChargBDWindow()->GroupLines(),
              QStringList({"North               /08:00-09:00-00:00/", "South               /"}));
    EXPECT_EQ(ChargBDWindow()->CheckListBox_ChGroup->item(0)->checkState(), Qt::Checked);
    DestroyChargBD();
    // Its hooks would make the window again for the tests that follow.
    DbHook().SetCorrectorChecklist = {};
    DbJobHook() = DbJobHooks{};
    CloseAllStoreTables();
    UnbindAllTables();
    ClearTableSchemas();
}

// Simulates a restart in the middle of the day: a first start, one journal row, a full teardown,
// then a second start that must rebuild the schedule and recover the result.
TEST_F(StartupJob, TheStartupBuildsTodaysScheduleFromTheGroupsWithTheResultsOfTheJournal)
{
    FixedClock clock("14.03.2025 08:50:00");
    St().Edition = 1;
    LinkCfg().CheckBox_PermitBD = false;
    QDir().mkpath(folder.path("Group"));
    folder.write("Group/name_G.000", "0/g1/North\r\n0/g2/South\r\n");
    // An hour in steps of 00:20 gives three rows: 08:00, 08:20 and 08:40. South's step of 00:00
    // gives a single row for its whole interval.
    folder.write("Group/g1", "0*North\r\n1*08:00-09:00-00:20\r\n2*01\r\n");
    folder.write("Group/g2", "0*South\r\n1*23:00-00:00-00:00\r\n2*01\r\n");
    MakeChargBD();
    RegisterChargBDHooks();
    // The first row ran before the restart.
    RunDbJob(QString(), 1);
    St().PollRegime = 3;
    // Group, start and end match North's first row, which is how the result finds its place in the
    // schedule.
    JournalSt().context = {QStringLiteral("North"), QStringLiteral("08:00"), QStringLiteral("08:20"),
                           QStringLiteral("1")};
    WriteJournalRow(QString(), QStringLiteral("норма"), true);
    St().PollRegime = 0;
    // Window, tables and schemas all go, so the second start has to take the result from the
    // stored journal.
    DestroyChargBD();
    CloseAllStoreTables();
    UnbindAllTables();
    ClearTableSchemas();

    MakeChargBD();
    RegisterChargBDHooks();
    RunDbJob(QString(), 1);
    TfChargBD* w = ChargBDWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Label_curDate->text(), "Розклад опитування на 14.03.2025");
    QStringList rows;
    for (int r = 0; r < w->StringGrid_TimeList->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 6; ++c)
            cells << w->StringGrid_TimeList->item(r, c)->text();
        rows << cells.join(u' ');
    }
    // At 08:50 the first row carries the journal's time and result. The second ended at 08:40
    // without a result and counts as missed; the third runs until 09:00 and is still open. South's
    // midnight end is shown as 24:00.
    EXPECT_EQ(rows, QStringList({"1 North 08:00 08:20 08:50:00 норма", "2 North 08:20 08:40 -- пропущ.",
                                 "3 North 08:40 09:00 -- --", "4 South 23:00 24:00 -- --"}));
    DestroyChargBD();
    CloseAllStoreTables();
    UnbindAllTables();
    ClearTableSchemas();
    // The journal context set above is global state and would reach later tests.
    JournalSt() = JournalState{};
}
