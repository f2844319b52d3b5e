#include "AppFixture.h"

#include "app/DbJob.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"

#include <QTimer>

using StartupJob = AppTest;

TEST_F(StartupJob, BaseEditionEndsAfterTheInitialisationWithTheDatabaseMenusHidden)
{
    std::vector<bool> dbMenus;
    int steps = 0;
    Seams().showDbMenus = [&](bool on) { dbMenus.push_back(on); };
    Seams().dbStartupStep = [&](int) { return ++steps, 30; };
    St().Edition = 0;
    St().DBEnabled = true;
    RunDbJob(QStringLiteral("path"), 1);
    EXPECT_EQ(DbJobPath(), "path");
    EXPECT_FALSE(St().DBEnabled);
    EXPECT_EQ(dbMenus, std::vector<bool>{false});
    EXPECT_EQ(steps, 0);
    EXPECT_TRUE(folder.exists("Work/ServCode.000")) << "the initialisation did not run";
}

TEST_F(StartupJob, DatabaseEditionRunsItsStepsThroughTheSeamUntilTheEnd)
{
    std::vector<std::string> order;
    Seams().clearDataFileAttrs = [&] { order.push_back("attrs"); };
    Seams().writeRebuildDirList = [&] { order.push_back("dirlist"); };
    Seams().dbStartupStep = [&](int step) {
        order.push_back("step" + std::to_string(step));
        return step < 2 ? step + 1 : 30;
    };
    Seams().showDbMenus = [&](bool) { order.push_back("menus"); };
    St().Edition = 2;
    LinkCfg().CheckBox_PermitBD = false;
    RunDbJob(QString(), 1);
    const std::vector<std::string> expected = {"attrs", "dirlist", "step1", "step2"};
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(St().DBEnabled);
}

TEST_F(StartupJob, DatabaseEditionWithoutItsStepsStillEnds)
{
    St().Edition = 2;
    LinkCfg().CheckBox_PermitBD = false;
    RunDbJob(QString(), 1);
    EXPECT_TRUE(St().DBEnabled);
}

TEST_F(StartupJob, ClosingDuringTheStepsSwitchesTheDatabaseOff)
{
    std::vector<bool> dbMenus;
    Seams().showDbMenus = [&](bool on) { dbMenus.push_back(on); };
    Seams().dbStartupStep = [](int step) { return step; };   // never ends by itself
    SetModalRunner([](QDialog& dlg) {
        auto& job = static_cast<TWr_BD&>(dlg);
        job.show();
        EXPECT_TRUE(WaitUntil([&] { return job.StartupStep == 1; }));
        job.close();
        return job.result();
    });
    St().Edition = 2;
    LinkCfg().CheckBox_PermitBD = false;
    RunDbJob(QString(), 1);
    EXPECT_FALSE(St().DBEnabled);
    EXPECT_EQ(dbMenus, std::vector<bool>{false});
}

TEST_F(StartupJob, ShortJobsGoToTheirSeamAndClose)
{
    std::vector<int> kinds;
    Seams().runShortDbJob = [&](int kind) { kinds.push_back(kind); };
    for (int kind : {3, 4, 5})
        RunDbJob(QString(), kind);
    EXPECT_EQ(kinds, (std::vector<int>{3, 4, 5}));
    EXPECT_FALSE(folder.exists("Work/ServCode.000")) << "only the start-up job initialises";
}
