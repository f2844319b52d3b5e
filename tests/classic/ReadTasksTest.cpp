// The pending read tasks: which tasks a request kind marks, and the read-all
// choice window over the link settings.
#include "CorrectWindowFixture.h"
#include "platform/ModalRunner.h"

#include "classic/CorrectHooks.h"
#include "classic/InReadCor.h"
#include "classic/ReadTasks.h"
#include "common/TextFile.h"
#include "shell/LinkSettings.h"

#include <QAction>
#include <QCheckBox>
#include <QTest>

namespace {

using ReadTasks = ClassicTest;

// Checks how a request kind turns into a set of pending tasks, and how the choice window edits the
// stored choices that read-all draws on. SelectReadTasks fills ReadTaskPending, and pending()
// lists it as task numbers, entry 0 being task 1. The window tests change LinkCfg().ReadAllChoices
// through the boxes, then look at the tasks or at the settings file.
std::vector<int> pending() { return TasksSet(St().ReadTaskPending); }

TEST_F(ReadTasks, ASingleTaskBringsTheParametersFirstAndClearsTheRest)
{
    // Leftovers of tasks 9 and 11, which a single-task request must wipe.
    St().ReadItemFlags[8] = 1;
    St().ReadTaskPending[10] = 1;
    SelectReadTasks(3);
    EXPECT_EQ(pending(), (std::vector<int>{1, 3}));
    EXPECT_EQ(St().ReadItemFlags, (std::array<std::uint8_t, 27>{}));
    // ReadItem keeps the task asked for, while the parameters are still first in the queue.
    EXPECT_EQ(St().ReadItem, 3);
    EXPECT_EQ(FirstPendingTask(), 1);
}

TEST_F(ReadTasks, ReadAllAndSelectiveReadAddToWhatIsMarked)
{
    LinkCfg().ReadAllChoices = {};
    // The flag of task 4 must survive here, unlike with a single task.
    St().ReadItemFlags[3] = 1;
    SelectReadTasks(ReadAllRequest);
    EXPECT_EQ(pending(), (std::vector<int>{1})) << "only the hidden parameters box";
    EXPECT_EQ(St().ReadItemFlags[3], 1);

    LinkCfg().ReadAllChoices.fill(true);
    SelectReadTasks(ReadAllRequest);
    // Thirteen choices and the parameters make fourteen tasks; 2 and 13 are not among them.
    EXPECT_EQ(pending(), (std::vector<int>{1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16}));

    ClearPendingReadTasks();
    // Task 14 is marked beforehand and has to stay beside the tasks the selective read adds.
    St().ReadTaskPending[13] = 1;
    SelectReadTasks(SelectiveRequest);
    EXPECT_EQ(pending(), (std::vector<int>{1, 3, 4, 5, 6, 7, 14}));
}

TEST_F(ReadTasks, TitlesAndRequests)
{
    EXPECT_EQ(ReadTaskTitle(1), "ЧТЕНИЕ ПАРАМЕТРОВ");
    EXPECT_EQ(ReadTaskTitle(24), "ЧИТАТЬ ВСЕ");
    EXPECT_EQ(ReadTaskTitle(2), "");
    for (int t = 1; t <= ReadTaskCount; ++t) {
        const bool has = t == 1 || (t >= 3 && t <= 7) || t == 9 || t == 10 || t == 12 || (t >= 14 && t <= 16);
        EXPECT_EQ(TaskHasRequest(t), has) << t;
    }
}

class ReadAllChoice : public ClassicTest {
protected:
    ReadAllChoice() { window = std::make_unique<TInReadCor>(); }
    ~ReadAllChoice() override
    {
        // The window goes before the hooks are reset. Clearing the runner drops a lambda that
        // refers to locals of a finished test.
        window.reset();
        CorrHook() = CorrectHooks{};
        SetModalRunner({});
    }
    std::unique_ptr<TInReadCor> window;
};

TEST_F(ReadAllChoice, BoxesShowAndChangeTheStoredChoices)
{
    // The five entries left out are false. Box 7 is the parameters and has no entry, so boxes 1 to
    // 6 use entry n - 1 and later ones n - 2: box 9 shows entry 7.
    LinkCfg().ReadAllChoices = {false, true, false, false, false, false, false, true};
    bool shown = false;
    // Runs in place of the modal loop; shown proves that the checks inside were reached.
    SetModalRunner([&](QDialog& d) {
        d.show();
        shown = true;
        EXPECT_FALSE(window->box(1)->isChecked());
        EXPECT_TRUE(window->box(2)->isChecked());
        EXPECT_TRUE(window->box(9)->isChecked()) << "ДАТА is choice 8";
        EXPECT_TRUE(window->box(7)->isChecked());
        EXPECT_TRUE(window->box(7)->isHidden());
        EXPECT_TRUE(window->box(13)->isHidden());
        EXPECT_TRUE(window->box(14)->isHidden());
        QTest::mouseClick(window->box(1), Qt::LeftButton);
        QTest::mouseClick(window->box(12), Qt::LeftButton);
        window->N2->trigger();
        return d.result();
    });
    ShowInReadCor();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(LinkCfg().ReadAllChoices[0]);
    EXPECT_TRUE(LinkCfg().ReadAllChoices[10]) << "СЛУЖЕБНЫЙ АРХИВ";
    SelectReadTasks(ReadAllRequest);
    // Entries 0, 1, 7 and 10 give tasks 3, 4, 14 and 10.
    EXPECT_EQ(pending(), (std::vector<int>{1, 3, 4, 10, 14}));
    EXPECT_FALSE(folder.exists(LinkSettingsFile)) << "nothing saved without СОХРАНИТЬ";
}

TEST_F(ReadAllChoice, SaveWritesLineSevenOfTheSettingsFile)
{
    LinkCfg().ReadAllChoices = {};
    window->FormShow();
    window->box(3)->setChecked(true);
    window->box(11)->setChecked(true);
    window->N1->trigger();
    const QStringList lines = ReadTextLines(ProgramPath(LinkSettingsFile)).value_or(QStringList());
    ASSERT_GT(lines.size(), 7);
    // One digit per entry: box 3 is entry 2 and box 11 is entry 9.
    EXPECT_EQ(lines[7], "0010000001000");
    EXPECT_EQ(msgs.texts(), QStringList{"ЗАПИС НОРМА"});
    EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Information);
}

} // namespace
