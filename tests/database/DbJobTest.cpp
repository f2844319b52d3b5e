// The database wait window and its jobs: the start-up by edition, its steps
// in order, cancelling it, the graph job's stop, the clean-up of the data
// folders and the running-process test.
#include "DbJobFixture.h"

#include "common/Clock.h"
#include "common/DateUtil.h"
#include "common/TextFile.h"
#include "database/BDzept.h"
#include "database/DbQueries.h"
#include "database/DbTables.h"
#include "database/TableKinds.h"
#include "shell/LinkSettings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace {

// Runs the database jobs behind the wait window and checks them through hooks, files and program
// state. In the start-up tests the hooks write words into a log, so the order of the steps can be
// compared as a list; St().Edition chooses which steps run. RunDbJob returns when the job is over,
// so anything that must be seen or done while the wait window is open happens inside a hook. The
// graph tests act on that window in the same way, and the last ones cover the process list and an
// open tables window.
class StartupJobTest : public DbJobTest {
protected:
    // Holds the words in the order the job called the hooks. Tests may append words of their own
    // from further hooks.
    std::vector<std::string> log;

    void SetUp() override
    {
        DbJobTest::SetUp();
        // The start-up loads the structures itself.
        ClearTableSchemas();
        // On from the beginning, so a test that finds it off afterwards knows the job switched it
        // off.
        St().DBEnabled = true;
        DbJobHooks& h = DbJobHook();
        // Makes a hook without arguments that logs one word. Hooks that receive a flag need their
        // own lambdas. All of them hold this fixture and are emptied in TearDown.
        const auto note = [this](const char* what) { return [this, what] { log.push_back(what); }; };
        h.ResetPollAttempts = note("attempts");
        h.InitProgram = note("init");
        h.ShowDbMenus = [this](bool on) { log.push_back(on ? "menus on" : "menus off"); };
        h.ShowRefreshBD = note("regeneration");
        h.LoadWindowHeights = note("heights");
        h.SetPollingHints = [this](bool) { log.push_back("hints"); };
        h.FillGroupList = note("groups");
        h.BuildDaySchedule = note("schedule");
        h.SetupViewerEdition = note("viewer");
        h.ApplySynchModeControls = note("synch controls");
    }

    // Files below a folder of the program folder.
    QStringList filesUnder(const QString& rel) const
    {
        // Stays empty when the folder does not exist, so a missing folder and an empty one look
        // the same to the caller.
        QStringList files;
        QDirIterator it(folder.path(rel), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }
};

}   // namespace

TEST_F(StartupJobTest, BaseEditionEndsAfterThePreparationWithTheDatabaseMenusHidden)
{
    St().Edition = 0;
    RunDbJob(QStringLiteral("path"), DbJobKind::Startup);
    EXPECT_EQ(DbJobPath(), "path");
    EXPECT_FALSE(St().DBEnabled);
    EXPECT_EQ(log, (std::vector<std::string>{"attempts", "init", "menus off"}));
    EXPECT_FALSE(folder.exists("Data/Bd_Zept.DB"));
    EXPECT_FALSE(folder.exists(RebuildDirListRel)) << "the database folders are not the base edition's";
}

TEST_F(StartupJobTest, DispatcherEditionRunsItsStepsInOrderWithoutAJournalTableYet)
{
    // Fixes the day the job sees. The journal folder is named by year and month, so 14.03.2025
    // gives j_2503.
    FixedClock clock("14.03.2025 08:30:00");
    St().Edition = 1;
    RunDbJob(QString(), DbJobKind::Startup);
    const std::vector<std::string> expected = {"attempts", "init",   "menus on", "regeneration",
                                               "heights",  "hints",  "groups",   "schedule"};
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(St().DBEnabled);
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(folder.exists("Work/Bd_Zept.txt")) << "structure files installed";
    EXPECT_TRUE(folder.exists("Data/Bd_Zept.DB"));
    EXPECT_TRUE(folder.exists("Data/Bd_Gas.DB"));
    EXPECT_TRUE(folder.exists("Current/SynCor.000"));
    EXPECT_TRUE(filesUnder("Join").isEmpty()) << "the journal's own issue creates its table";
    EXPECT_FALSE(IsTableOpen(Kind::Zept));

    const auto dirs = ReadTextLines(folder.path(RebuildDirListRel));
    ASSERT_TRUE(dirs);
    ASSERT_EQ(dirs->size(), 13);
    EXPECT_EQ(dirs->at(0), St().ExeDir + "Data");
    EXPECT_EQ(dirs->at(10), St().ExeDir + "Join/j_2503/");
    EXPECT_EQ(dirs->at(12), St().ExeDir + "Em");
}

TEST_F(StartupJobTest, StepsCallTheJournalSeamWithTodayAndCreateMissingEnergyTables)
{
    FixedClock clock("14.03.2025 08:30:00");
    // A corrector registered by an earlier version, without energy tables.
    InstallStructureFiles();
    // Brings the folder to the state of a program that has registered a corrector but has no
    // energy tables for it.
    CheckTableStructures();
    ASSERT_TRUE(BindDirectoryTable());
    ASSERT_TRUE(AddDirectoryRecord());
    const QString id = CurrentCorrectorId();
    // Tables are closed, unbound and their schemas dropped, so the job finds nothing but files, as
    // after a fresh start.
    CloseAllStoreTables();
    UnbindAllTables();
    ClearTableSchemas();
    // Without this check the test would also pass if registering the corrector had already made
    // the table.
    ASSERT_FALSE(QFileInfo::exists(KindTablePath(Kind::Ed, id)));

    QStringList days;
    DbJobHook().BindJournalTable = [&](const QString& day) { days << day; };
    St().Edition = 1;
    RunDbJob(QString(), DbJobKind::Startup);
    // One call, with the fixed day written as year, month and day: 14.03.2025 becomes 250314.
    EXPECT_EQ(days, QStringList{"250314"});
    EXPECT_TRUE(QFileInfo::exists(KindTablePath(Kind::Ed, id)));
    EXPECT_TRUE(QFileInfo::exists(KindTablePath(Kind::Em, id)));
}

TEST_F(StartupJobTest, ViewerEditionSetsUpTheViewerInsteadOfTheEnergyTables)
{
    St().Edition = 2;
    RunDbJob(QString(), DbJobKind::Startup);
    // Compares only the end of the log, where the viewer's two steps must stand in this order.
    const std::vector<std::string> tail(log.end() - 2, log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"viewer", "synch controls"}));
}

TEST_F(StartupJobTest, UnattendedDispatcherStartOpensThePollingWindowOverTheWaitWindow)
{
    St().Edition = 1;
    St().StartedD = true;
    // Both switches are turned on here so that the polling hook can see that the job has turned
    // them off before it opens the window.
    LinkCfg().CheckBox_SynchBD = true;
    LinkCfg().CheckBox_Modify = true;
    DbJobHooks& h = DbJobHook();
    h.HideMainWindow = [this] { log.push_back("hide main"); };
    h.HideCorrectorWindow = [this] { log.push_back("hide corrector"); };
    h.StartCycleTimer = [this] { log.push_back("cycle"); };
    bool waitWindowUnder = false;
    // The checks sit inside the hook because they describe the moment the polling window opens:
    // the directory is closed by then, and the wait window is still the active modal one
    // underneath.
    h.ShowChargBDModal = [&] {
        log.push_back("polling");
        waitWindowUnder = qobject_cast<TWr_BD*>(QApplication::activeModalWidget()) != nullptr;
        EXPECT_FALSE(IsTableOpen(Kind::Zept));
        EXPECT_FALSE(LinkCfg().CheckBox_SynchBD);
        EXPECT_FALSE(LinkCfg().CheckBox_Modify);
    };
    RunDbJob(QString(), DbJobKind::Startup);
    const std::vector<std::string> tail(log.end() - 4, log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"hide main", "hide corrector", "cycle", "polling"}));
    EXPECT_TRUE(waitWindowUnder);
}

TEST_F(StartupJobTest, UnattendedStartWithoutThePollingWindowHidesNothing)
{
    // No ShowChargBDModal hook is set, so there is no polling window to take the place of the main
    // one, which therefore has to stay visible.
    St().Edition = 1;
    St().StartedD = true;
    DbJobHook().HideMainWindow = [this] { log.push_back("hide main"); };
    RunDbJob(QString(), DbJobKind::Startup);
    EXPECT_EQ(std::count(log.begin(), log.end(), "hide main"), 0);
    EXPECT_TRUE(St().DBEnabled);
}

TEST_F(StartupJobTest, ClosingTheWindowDuringTheStepsLeavesTheDatabaseOff)
{
    // Alt-F4 while the regeneration window of step 6 keeps the program running.
    DbJobHook().ShowRefreshBD = [this] {
        log.push_back("regeneration");
        auto* job = qobject_cast<TWr_BD*>(QApplication::activeModalWidget());
        ASSERT_NE(job, nullptr);
        EXPECT_TRUE(job->Label_StopInBD->isVisible());
        // Closes the wait window from within a running step. The job may finish that step but must
        // start no other, so neither the heights nor the gas table follow, and the menus are
        // switched off at the end.
        job->close();
    };
    St().Edition = 1;
    RunDbJob(QString(), DbJobKind::Startup);
    EXPECT_FALSE(St().DBEnabled);
    EXPECT_EQ(log.back(), "menus off");
    EXPECT_EQ(std::count(log.begin(), log.end(), "heights"), 0) << "no step after the close";
    EXPECT_FALSE(folder.exists("Data/Bd_Gas.DB"));
}

TEST_F(StartupJobTest, CleanUpTakesTheOldEngineFilesAndNeverTheTablesJournals)
{
    // Names are matched in any letter case, in the program folder and in the data folders below
    // it.
    const char* leftovers[] = {"_qsq12.db", "_QSQ3.DB", "Data/PDOXUSRS.LCK", "nHour/Paradox.lck", "PDOXUSRS.NET.lck"};
    // SQLite needs its -journal and -wal files to bring a table back after an interrupted write,
    // so deleting them could damage the table. One name begins like a leftover and differs only in
    // its ending.
    const char* kept[] = {"Data/Bd_Zept.DB-journal", "nHour/nh_Nr123456.db-journal", "nDay/nd_Nr123456.db-wal",
                          "nDay/nd_Nr123456.db-shm", "_qsq12.db-journal", "Data/Bd_Gas.DB",
                          "Work/Tuning.000", "Join/j_2503/j_250314.db-journal"};
    FixedClock clock("14.03.2025 08:30:00");
    for (const char* f : leftovers)
        folder.write(f, "x");
    for (const char* f : kept)
        folder.write(f, "x");
    // Each starting value differs from the one expected in its place afterwards, so a flag the
    // step failed to set would show.
    St().CleanupFlags = {0, 0, 7, 7};
    // Runs a single step without the window; the return value is the number of the step to run
    // next.
    EXPECT_EQ(DbStartupStep(1), 2);
    for (const char* f : leftovers)
        EXPECT_FALSE(folder.exists(f)) << f;
    for (const char* f : kept)
        EXPECT_TRUE(folder.exists(f)) << f;
    EXPECT_EQ(St().CleanupFlags, (std::array<std::uint8_t, 4>{1, 1, 0, 0}));
}

TEST_F(StartupJobTest, ClearDataFileAttrsMakesCopiedFilesWritable)
{
    folder.write("nHour/nh_Nr123456.db", "x");
    // Leaves the owner read access only, as on a file copied from a read-only medium.
    QFile::setPermissions(folder.path("nHour/nh_Nr123456.db"), QFile::ReadOwner);
    ClearDataFileAttrs();
    EXPECT_TRUE(QFileInfo(folder.path("nHour/nh_Nr123456.db")).permissions() & QFile::WriteOwner);
}

TEST_F(DbJobTest, GraphJobDrawsOneCorrectorAndStopsOnF10OrTheStopQuestion)
{
    // One way of ending a drawing: what the user does while it runs, whether anything is drawn at
    // all, and whether the stop flag is set afterwards.
    struct Case {
        const char* name;
        bool group;
        std::function<void(TWr_BD&)> user;
        bool drawn, stopped;
    };
    const Case cases[] = {
        {"F10", false, [](TWr_BD& w) { QTest::keyClick(&w, Qt::Key_F10); }, true, true},
        {"Space", false, [](TWr_BD& w) { QTest::keyClick(&w, Qt::Key_Space); }, true, true},
        {"other key", false, [](TWr_BD& w) { QTest::keyClick(&w, Qt::Key_A); }, true, false},
        {"stop button, yes", false, [](TWr_BD& w) { QTest::mouseClick(w.sbExit, Qt::LeftButton); }, true, true},
        {"group graph", true, [](TWr_BD&) {}, false, false},
    };
    for (const Case& c : cases) {
        bool drawn = false;
        // These hooks refer to variables of the current round and are replaced in the next one;
        // RunDbJob returns before those variables are gone.
        DbJobHook().GraphForGroup = [&] { return c.group; };
        DbJobHook().PlotCorrectorGraph = [&] {
            drawn = true;
            auto* w = qobject_cast<TWr_BD*>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(w->Label_Stop->isVisible());
            EXPECT_TRUE(w->sbExit->isVisible());
            // The user acts from inside the drawing, which is when the keys and the button of the
            // wait window have to work.
            c.user(*w);
        };
        GraphStop() = true;   // a stop left from an earlier drawing does not count
        RunDbJob(QString(), DbJobKind::DrawGraph);
        EXPECT_EQ(drawn, c.drawn) << c.name;
        EXPECT_EQ(GraphStop(), c.stopped) << c.name;
    }
    // Five cases gave one box: only the button asks, while F10 and Space stop the drawing at once.
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_EQ(msgs.boxes[0].text, "Запис БД зупинити?");
    EXPECT_EQ(msgs.boxes[0].buttons, MsgButtons::YesNo);

    // With No the click must leave the stop flag off, and the drawing goes on.
    msgs.answer = MsgResult::No;
    DbJobHook().GraphForGroup = nullptr;
    DbJobHook().PlotCorrectorGraph = [] {
        auto* w = qobject_cast<TWr_BD*>(QApplication::activeModalWidget());
        QTest::mouseClick(w->sbExit, Qt::LeftButton);
    };
    RunDbJob(QString(), DbJobKind::DrawGraph);
    EXPECT_FALSE(GraphStop());
}

TEST_F(DbJobTest, ProcessTestFindsThisProgramByFileNameInAnyCaseOrByItsWholePath)
{
    // The canonical path has symbolic links resolved, so that it can equal the entry in the
    // process list.
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    const QString name = QFileInfo(exe).fileName();
    EXPECT_TRUE(ListProcesses().contains(exe));
    // The second argument chooses what is compared: false takes the file name alone, true the
    // whole path. Upper case must make no difference to either.
    EXPECT_TRUE(IsProcessRunning(name.toUpper(), false));
    EXPECT_TRUE(IsProcessRunning(exe.toUpper(), true));
    EXPECT_FALSE(IsProcessRunning(name, true)) << "a bare name is no whole path";
    EXPECT_FALSE(IsProcessRunning(QStringLiteral("Gremal.exe"), false));
}

TEST_F(StartupJobTest, StepsRunUnderTheOpenTablesWindow)
{
    // The grids follow every selection the steps open and close.
    TBDzept window;
    // Shown before the job starts, so its grids are attached while the steps open and close
    // tables.
    window.show();
    St().Edition = 2;
    RunDbJob(QString(), DbJobKind::Startup);
    EXPECT_TRUE(St().DBEnabled);
    EXPECT_EQ(window.model(Kind::Zept)->rowCount(), 0);
    // Waits, because the grid may take up the gas table's columns only once pending events have
    // been handled.
    EXPECT_TRUE(WaitUntil([&] { return window.model(Kind::Gas)->columnCount() == 7; }));
}
