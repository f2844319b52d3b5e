// The groups as the dispatcher works them in the polling window: the group
// action dialog, the configurator adding, renaming and refusing groups, the
// group list's ticks, and a group poll that has nothing to do.
#include "DbFixture.h"

#include "database/ChargBD.h"
#include "database/ChargBDLogic.h"
#include "database/DbJob.h"
#include "database/DbQueries.h"
#include "database/GroupPoll.h"
#include "database/Groups.h"
#include "database/PollMachine.h"
#include "database/RadSil.h"
#include "database/SelRegG.h"
#include "database/StopQ.h"
#include "platform/ModalRunner.h"
#include "shell/LinkSettings.h"
#include "support/Fit.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Runs the group windows without a user. The fixture swaps the modal runner for one that shows
// each window it is handed and then runs the script stored in `drive` under that window's object
// name. A test therefore stores its scripts first and only then opens the action dialog or clicks
// in the main window. The outcome is read from the group list, the index and group files, the
// recorded messages and the count of schedule rebuilds. Poll state, link settings and hooks are
// shared by the whole process, so TearDown puts them back.
class GroupWindowsTest : public DbTest {
protected:
    TfChargBD* w = nullptr;
    QStringList corrLines;
    int schedules = 0;   // schedule rebuilds asked for
    // What the runner does with each window it is handed, by object name.
    std::map<QString, std::function<void(QDialog&)>> drive;
    QStringList opened;   // windows the runner was handed

    void SetUp() override
    {
        DbTest::SetUp();
        // The message and button texts compared below are those of this language index.
        St().LanguageIndex = 2;
        QDir().mkpath(folder.path("Group"));
        ResetGroupState();
        w = &MakeChargBD();
        // Serials run 000001 to 000003, and the id of each corrector is "Nr" plus its serial.
        for (int i = 1; i <= 3; ++i) {
            const QString n = QString::number(i).rightJustified(6, u'0');
            corrLines << CorrectorChecklistLine(QStringLiteral("СОРН-1.02"), n, QStringLiteral("Газсеть"),
                                                QStringLiteral("Nr") + n);
        }
        // Correctors 1 and 3 start ticked; a group created from these ticks must come out with the
        // members {true, false, true}.
        w->FillCorrectorList(corrLines, {true, false, true});
        // The hook only counts, so a test can tell that a change asked for a rebuild without one
        // being run.
        DbJobHook().BuildDaySchedule = [this] { ++schedules; };
        // Windows are told apart by object name, so one test can script the action dialog and the
        // configurator together. A window without a script is shown, rejected at once and still
        // listed in `opened`.
        SetModalRunner([this](QDialog& dlg) {
            opened << dlg.objectName();
            dlg.show();
            if (auto it = drive.find(dlg.objectName()); it != drive.end())
                it->second(dlg);
            // A script may leave its window open, as after a refused name or a failed ASSERT
            // inside the script. Rejecting it here lets the caller go on with a result.
            if (dlg.isVisible())
                dlg.reject();
            return dlg.result();
        });
    }
    void TearDown() override
    {
        // The runner and the schedule hook both capture this fixture, so neither may stay
        // installed once the test is over.
        SetModalRunner({});
        // A poll started by a failing test would otherwise go on stepping into the next one.
        PollStepTimer().stop();
        St().PollRegime = 0;
        DestroyChargBD();
        DbJobHook() = DbJobHooks{};
        ResetGroupState();
        LinkCfg().CheckBox_SynchBD = false;
        DbTest::TearDown();
    }

    // Opens the group action dialog and clicks `button` in it.
    void groupAction(const char* button)
    {
        // The script stays in `drive` after this call and keeps only the pointer, so `button` has
        // to be a string literal. The click waits until the dialog's start timer is no longer
        // active.
        drive[QStringLiteral("fSelRegG")] = [button](QDialog& d) {
            auto& g = static_cast<TfSelRegG&>(d);
            ASSERT_TRUE(WaitUntil([&g] { return !g.Timer_Init->isActive(); }));
            QTest::mouseClick(g.findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
        };
        ShowSelRegG();
    }

    // The configurator, filled by `fill` once it has opened.
    void configure(std::function<void(TfRadSil&)> fill)
    {
        // Each call replaces the script of the call before, which lets one test open the
        // configurator several times with different steps. `fill` is captured by copy because it
        // runs later, when the window opens.
        drive[QStringLiteral("fRadSil")] = [fill](QDialog& d) {
            auto& r = static_cast<TfRadSil&>(d);
            ASSERT_TRUE(WaitUntil([&r] { return !r.Timer_Init->isActive(); }));
            fill(r);
        };
    }
    static void addWindow(TfRadSil& r, const char* b, const char* e, const char* p = "00:00")
    {
        r.MaskEdit_TimeB->setText(QString::fromLatin1(b));
        r.MaskEdit_TimeE->setText(QString::fromLatin1(e));
        r.MaskEdit_TimeP->setText(QString::fromLatin1(p));
        QTest::mouseClick(r.BitBtn_TimeQues, Qt::LeftButton);
    }
    QStringList groupLines() const { return w->GroupLines(); }
    QList<bool> corrTicks() const
    {
        QList<bool> t;
        for (int i = 0; i < w->CheckListBox_ChCor->count(); ++i)
            t << (w->CheckListBox_ChCor->item(i)->checkState() == Qt::Checked);
        return t;
    }
};

}   // namespace

TEST_F(GroupWindowsTest, ANewGroupIsConfiguredChangedRenamedAndRefusedTwice)
{
    // A new group from the ticked correctors, two windows, hourly and daily archives.
    configure([](TfRadSil& r) {
        // Opened for a new group, the configurator has nothing to change or delete yet.
        EXPECT_FALSE(r.BitBtn_ChGroup->isEnabled());
        EXPECT_FALSE(r.BitBtn_DelGr->isEnabled());
        r.Edit_NameGr->setText(QStringLiteral("Північ"));
        addWindow(r, "08:00", "12:00");
        addWindow(r, "11:00", "14:00");   // refused: overlaps
        // Starting at 12:00 is accepted because the refused window left no trace: the last end is
        // still 12:00, not 14:00.
        addWindow(r, "12:00", "13:00", "00:20");
        r.CheckListBox_ArcGr->item(0)->setCheckState(Qt::Checked);
        r.CheckListBox_ArcGr->item(1)->setCheckState(Qt::Checked);
        QTest::mouseClick(r.BitBtn_NewGroup, Qt::LeftButton);
    });
    groupAction("BitBtn_NewG");
    EXPECT_EQ(msgs.texts(), QStringList({"Ошибка набора времени !!! 14:00"}));
    // The name fills 20 columns, here 6 letters and 14 blanks, and the windows follow between
    // slashes.
    ASSERT_EQ(groupLines(), QStringList({"Північ              /08:00-12:00-00:00/12:00-13:00-00:20/"}));
    EXPECT_EQ(schedules, 1);
    const std::vector<GroupEntry> index = ReadGroupIndex();
    ASSERT_EQ(index.size(), 1u);
    // Kept to tell a rewrite in place from a new file in the steps below.
    const QString file = index[0].file;
    // Archive item i sits at position i + 1 of the task line, so ticking items 0 and 1 gives
    // 0110000000.
    EXPECT_EQ(ReadGroupFileData(file).taskLine, "0110000000");
    EXPECT_EQ(TickGroupMembers(file, corrLines), QList<bool>({true, false, true}));

    // Changed under its name: the same file, the new window list.
    w->CheckListBox_ChGroup->setCurrentRow(0);
    configure([](TfRadSil& r) {
        EXPECT_EQ(r.Edit_NameGr->text(), "Північ");
        EXPECT_EQ(r.StringGrid_TimeGr->rowCount(), 2);
        EXPECT_EQ(r.CheckListBox_ArcGr->item(1)->checkState(), Qt::Checked);
        EXPECT_EQ(r.CheckListBox_ArcGr->item(2)->checkState(), Qt::Unchecked);
        // Row 0 is 08:00-12:00; only the 12:00-13:00 window may be left in the list line.
        r.StringGrid_TimeGr->setCurrentCell(0, 0);
        QTest::mouseClick(r.BitBtn_DelTime, Qt::LeftButton);
        QTest::mouseClick(r.BitBtn_ChGroup, Qt::LeftButton);
    });
    groupAction("BitBtn_OldEdit");
    ASSERT_EQ(ReadGroupIndex().size(), 1u);
    EXPECT_EQ(ReadGroupIndex()[0].file, file);
    EXPECT_EQ(groupLines(), QStringList({"Північ              /12:00-13:00-00:20/"}));

    // Renamed: a new file, the old one gone.
    w->CheckListBox_ChGroup->setCurrentRow(0);
    configure([](TfRadSil& r) {
        r.Edit_NameGr->setText(QStringLiteral("Схід"));
        QTest::mouseClick(r.BitBtn_ChGroup, Qt::LeftButton);
    });
    // The rename asks before it rewrites, and the default answer of the message recorder lets it
    // go on.
    groupAction("BitBtn_OldEdit");
    ASSERT_EQ(ReadGroupIndex().size(), 1u);
    EXPECT_NE(ReadGroupIndex()[0].file, file);
    EXPECT_FALSE(QFile::exists(GroupFilePath(file)));
    EXPECT_EQ(GroupNameAt(groupLines().value(0)), "Схід");
    EXPECT_EQ(msgs.texts().last(), "Изменено имя группы, переписать?");

    // The same name again, with outer blanks: refused, nothing added.
    msgs.boxes.clear();
    configure([](TfRadSil& r) {
        r.Edit_NameGr->setText(QStringLiteral(" Схід "));
        QTest::mouseClick(r.BitBtn_NewGroup, Qt::LeftButton);
        EXPECT_TRUE(r.isVisible()) << "the configurator stays open";
    });
    groupAction("BitBtn_NewG");
    // The message quotes the name as typed, which is why two blanks stand on either side of it.
    EXPECT_EQ(msgs.texts(), QStringList({"Группа -  Схід  уже есть!!!"}));
    EXPECT_EQ(groupLines().size(), 1);
}

TEST_F(GroupWindowsTest, DeletingAGroupTakesItsLineItsFileAndItsIndexLine)
{
    ASSERT_TRUE(WriteGroupFileData("a1", "A", {}, "0100000000", corrLines, {true, true, true}));
    ASSERT_TRUE(AppendGroupEntry(true, "a1", "A"));
    ASSERT_TRUE(WriteGroupFileData("b2", "B", {}, "0100000000", corrLines, {false, true, false}));
    ASSERT_TRUE(AppendGroupEntry(true, "b2", "B"));
    // The list widget does not follow the files by itself; it has to be filled again after the
    // index was written directly.
    FillGroupList();
    // B is on the last row, so after the deletion its row number no longer exists and the
    // selection has to fall back.
    w->CheckListBox_ChGroup->setCurrentRow(1);
    configure([](TfRadSil& r) { QTest::mouseClick(r.BitBtn_DelGr, Qt::LeftButton); });
    groupAction("BitBtn_OldEdit");
    EXPECT_EQ(groupLines(), QStringList({"A                   /"}));
    EXPECT_EQ(w->CheckListBox_ChGroup->currentRow(), 0) << "the last line when the remembered one is gone";
    EXPECT_FALSE(QFile::exists(GroupFilePath("b2")));
    EXPECT_TRUE(QFile::exists(GroupFilePath("a1")));
    EXPECT_EQ(ReadGroupIndex().size(), 1u);
    EXPECT_EQ(schedules, 1);
}

TEST_F(GroupWindowsTest, AGroupWithoutTasksIsNotPolledButItsMembersStayTicked)
{
    // A task line of zeros only means that the group has nothing to poll.
    ASSERT_TRUE(WriteGroupFileData("g1", "Порожня", {}, "0000000000", corrLines, {false, true, false}));
    ASSERT_TRUE(AppendGroupEntry(true, "g1", "Порожня"));
    FillGroupList();
    w->CheckListBox_ChGroup->setCurrentRow(0);
    QTest::mouseClick(w->ToolButton_SelGr, Qt::LeftButton);
    EXPECT_EQ(msgs.texts(), QStringList({"группа \"Порожня\" нет заданий!!!"}));
    // The members replace the ticks from SetUp, {true, false, true}, and are not added to them.
    EXPECT_EQ(corrTicks(), QList<bool>({false, true, false}));
    EXPECT_EQ(w->LabeledEdit_curGroup->text(), "Порожня");
    EXPECT_FALSE(PollStepTimer().isActive());
    EXPECT_EQ(St().PollRegime, 0);

    // With a task, the answer No starts nothing either.
    ASSERT_TRUE(WriteGroupFileData("g1", "Порожня", {}, "0100000000", corrLines, {true, false, false}));
    msgs.boxes.clear();
    msgs.answer = MsgResult::No;
    QTest::mouseClick(w->ToolButton_SelGr, Qt::LeftButton);
    EXPECT_EQ(msgs.texts(), QStringList({"запустить опрос группы * Порожня"}));
    EXPECT_EQ(corrTicks(), QList<bool>({true, false, false}));
    EXPECT_FALSE(PollStepTimer().isActive());
}

TEST_F(GroupWindowsTest, TheGroupListTicksAreTakenBackAndKeptInTheIndex)
{
    ASSERT_TRUE(AppendGroupEntry(true, "a1", "A"));
    ASSERT_TRUE(AppendGroupEntry(true, "b2", "B"));
    FillGroupList();
    w->CheckListBox_ChGroup->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(w->CheckListBox_ChGroup->item(1)->checkState(), Qt::Unchecked);
    // The first field of both index lines is still 0, so the tick that was taken back did not
    // reach the file either.
    EXPECT_EQ(folder.read("Group/name_G.000"), "0/a1/A\r\n0/b2/B\r\n");
    // A click on a group ticks its members and nothing else.
    ASSERT_TRUE(WriteGroupFileData("b2", "B", {}, "0100000000", corrLines, {false, true, false}));
    // The click below is aimed by the row's position on screen, so the window needs a size and has
    // to be exposed first.
    w->resize(1280, 800);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QListWidgetItem* b = w->CheckListBox_ChGroup->item(1);
    // Right of the middle of the row the click falls on the text side and not on the tick box.
    QTest::mouseClick(w->CheckListBox_ChGroup->viewport(), Qt::LeftButton, {},
                      w->CheckListBox_ChGroup->visualItemRect(b).center() + QPoint(40, 0));
    EXPECT_EQ(corrTicks(), QList<bool>({false, true, false}));
    EXPECT_EQ(Grp().CurGroupFile, "b2");
}

TEST_F(GroupWindowsTest, TheActionDialogOffersWhatTheGroupListAllows)
{
    // Builds a fresh dialog on each call and shows it directly, so the runner and `opened` are not
    // involved. The wait uses EXPECT because ASSERT cannot return from a lambda that yields a
    // value.
    const auto enabled = [this] {
        QStringList on;
        TfSelRegG d(w);
        d.show();
        EXPECT_TRUE(WaitUntil([&d] { return !d.Timer_Init->isActive(); }));
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->isEnabled())
                on << b->text();
        return on;
    };
    // With no group in the list only these four are on, compared in the order of the dialog's
    // child objects.
    EXPECT_EQ(enabled(), QStringList({"Новая группа...", "Состав газа...", "Открыть *.ybd", "Отмена"}));
    ASSERT_TRUE(AppendGroupEntry(true, "a1", "A"));
    FillGroupList();
    w->CheckListBox_ChGroup->setCurrentRow(0);
    EXPECT_EQ(enabled().size(), 10);
    LinkCfg().CheckBox_SynchBD = true;
    const QStringList sync = enabled();
    EXPECT_FALSE(sync.contains("Опросить группу..."));
    EXPECT_FALSE(sync.contains("Состав газа..."));
    // Ten less the two named above is eight, so synchronisation takes away nothing else.
    EXPECT_EQ(sync.size(), 8);

    // "Новая группа..." with nothing ticked says so and stays open.
    LinkCfg().CheckBox_SynchBD = false;
    w->SetCorrectorTicks({false, false, false});
    drive[QStringLiteral("fSelRegG")] = [](QDialog& d) {
        auto& g = static_cast<TfSelRegG&>(d);
        ASSERT_TRUE(WaitUntil([&g] { return !g.Timer_Init->isActive(); }));
        QTest::mouseClick(g.BitBtn_NewG, Qt::LeftButton);
        EXPECT_TRUE(g.isVisible());
    };
    ShowSelRegG();
    EXPECT_EQ(msgs.texts(), QStringList({"Нет отмеченных приборов!!!"}));
    // The refusal comes before the configurator is opened, not from inside it.
    EXPECT_FALSE(opened.contains("fRadSil"));
}

// The configurator, the action dialog and the stop dialog fit the small
// screen in the three languages.
TEST_F(GroupWindowsTest, TheWindowsFitInEveryLanguage)
{
    ASSERT_TRUE(AppendGroupEntry(true, "a1", "A"));
    FillGroupList();
    w->CheckListBox_ChGroup->setCurrentRow(0);
    for (int lang : {1, 2, 3}) {
        SCOPED_TRACE(lang);
        St().LanguageIndex = std::uint8_t(lang);
        TfRadSil r(0, w);
        r.show();
        ASSERT_TRUE(WaitUntil([&r] { return !r.Timer_Init->isActive(); }));
        // One window puts a row in the grid, so the fit is checked with content in it.
        addWindow(r, "08:00", "09:00", "00:20");
        EXPECT_EQ(FitProblems(&r), QStringList());
        SaveShot(&r, QStringLiteral("radsil_%1").arg(lang));
        TfSelRegG g(w);
        g.show();
        EXPECT_EQ(FitProblems(&g), QStringList());
        SaveShot(&g, QStringLiteral("selregg_%1").arg(lang));
        St().PollRegime = 2;
        TfStopQ stop(w);
        // Stopped before it can fire; the label is then filled by hand for the regime set above.
        stop.Timer_StopInit->stop();
        stop.Label_Reg->setText(StopRegimeText(St().PollRegime));
        stop.show();
        EXPECT_EQ(FitProblems(&stop), QStringList());
        SaveShot(&stop, QStringLiteral("stopq_%1").arg(lang));
        // Cleared so that the windows of the next language open with no poll under way.
        St().PollRegime = 0;
    }
}
