// The day schedule: the rows made of the groups' windows and periods, the
// due row at a time of day, the results a restart takes back from the
// journal, and the timed polling cycle of the polling window on a fake clock.
#include "ArcWriteFixture.h"
#include "JoinViewer.h"

#include "classic/CorrectHooks.h"
#include "database/ChargBD.h"
#include "database/ChargBDLogic.h"
#include "database/DbQueries.h"
#include "database/GroupPoll.h"
#include "database/Groups.h"
#include "database/Journal.h"
#include "database/PollMachine.h"
#include "database/RadSil.h"
#include "database/Schedule.h"
#include "platform/ModalRunner.h"
#include "support/Fit.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

QStringList spans(const std::vector<ScheduleRow>& rows)
{
    QStringList out;
    for (const ScheduleRow& r : rows)
        out << r.group + u' ' + r.beg + u'-' + r.end;
    return out;
}

QStringList results(const std::vector<ScheduleRow>& rows)
{
    QStringList out;
    for (const ScheduleRow& r : rows)
        out << r.result;
    return out;
}

}   // namespace

TEST(ScheduleRows, WindowsAndPeriodsGiveTheRowsOfTheDay)
{
    struct Case {
        const char* plan;
        QStringList rows;
    };
    const Case cases[] = {
        {"/08:00-09:00-00:00/", {"A 08:00-09:00"}},
        {"/08:00-09:00-00:20/", {"A 08:00-08:20", "A 08:20-08:40", "A 08:40-09:00"}},
        {"/08:00-09:00-00:25/", {"A 08:00-08:25", "A 08:25-08:50", "A 08:50-09:15"}},
        {"/23:00-00:00-00:00/", {"A 23:00-24:00"}},
        {"/23:00-00:00-01:00/", {"A 23:00-00:00"}},
        {"/23:30-00:00-00:20/", {"A 23:30-23:50", "A 23:50-00:00"}},
        // A periodic window that ends before it begins gives nothing; one of
        // period 0 gives its row, which is never due.
        {"/10:00-09:00-00:10/", {}},
        {"/10:00-10:00-00:00/", {"A 10:00-10:00"}},
        // Windows come out in the order of their minutes.
        {"/12:00-13:00-00:00/08:00-12:00-02:00/", {"A 08:00-10:00", "A 10:00-12:00", "A 12:00-13:00"}},
        // Malformed or short plans end where they stop making sense.
        {"/", {}},
        {"/08:00-09:0", {}},
        {"/08:00-09:00-00:00/ab:cd-10:00-00:00/", {"A 08:00-09:00"}},
        {"/08:00-09:00-00:00/09:00-10:00", {"A 08:00-09:00"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(spans(BuildScheduleRows({{"A", QString::fromLatin1(c.plan)}})), c.rows) << c.plan;
}

TEST(ScheduleRows, RowsOfTheSameMinuteKeepTheGroupOrder)
{
    const auto rows = BuildScheduleRows({{"B", "/09:00-10:00-00:30/"},
                                         {"A", "/08:00-09:00-00:00/09:00-09:30-00:00/"},
                                         {"C", "/"}});
    EXPECT_EQ(spans(rows), QStringList({"A 08:00-09:00", "B 09:00-09:30", "A 09:00-09:30", "B 09:30-10:00"}));
}

TEST(ScheduleRows, AtTenOClockPassedRowsAreSkippedAndTheRunningWindowIsDue)
{
    std::vector<ScheduleRow> rows = BuildScheduleRows(
        {{"A", "/08:00-09:00-00:00/10:00-10:00-00:00/09:30-10:30-00:00/11:00-12:00-00:00/"}});
    ASSERT_EQ(spans(rows), QStringList({"A 08:00-09:00", "A 09:30-10:30", "A 10:00-10:00", "A 11:00-12:00"}));
    rows[0].result = PollResultText(PollResult::Waiting);
    EXPECT_EQ(DueScheduleRow(rows, 600), 1);
    EXPECT_EQ(results(rows), QStringList({"пропущ.", "--", "--", "--"}));
    // Once the 09:30 row has run, nothing is due at 10:00: the 10:00-10:00 row never is.
    rows[1].result = PollResultText(PollResult::Norm);
    EXPECT_EQ(DueScheduleRow(rows, 600), -1);
    EXPECT_EQ(DueScheduleRow(rows, 601), -1);
    EXPECT_EQ(results(rows), QStringList({"пропущ.", "норма", "пропущ.", "--"}));
    EXPECT_TRUE(AnyPendingRow(rows));
    EXPECT_EQ(FirstPendingRow(rows), 3);
    // A row ending at midnight runs to the end of the day.
    std::vector<ScheduleRow> late = BuildScheduleRows({{"A", "/23:00-00:00-00:00/"}});
    EXPECT_EQ(DueScheduleRow(late, 1439), 0);
}

namespace {

// The polling window with groups and one registered corrector.
class ScheduleTest : public ArcWriteTest {
protected:
    TfChargBD* w = nullptr;

    void SetUp() override
    {
        ArcWriteTest::SetUp();
        JournalSt() = JournalState{};
        St().LanguageIndex = 2;
        St().PollBusy = false;
        RegisterChargBDHooks();
        fresh();
    }
    // A new polling window, as after a restart.
    void fresh()
    {
        DestroyChargBD();
        w = &MakeChargBD();
        w->resize(1280, 800);
        w->FillCorrectorList({CorrectorChecklistLine("СОРН-1.02", "123456", "Газсеть", id)}, {false});
        FillGroupList();
    }
    // Groups saved as the configurator saves them, the corrector a member of
    // each; a group without tasks has only '0' in its task line.
    struct GroupSpec {
        const char* name;
        std::vector<TimeWindow> windows;
        bool tasks = true;
    };
    void saveGroups(const std::vector<GroupSpec>& groups)
    {
        int n = 0;
        for (const GroupSpec& g : groups) {
            const QString file = QStringLiteral("2403200000%1").arg(n++, 2, 10, QChar(u'0'));
            const QString task = g.tasks ? QStringLiteral("01100000000") : QStringLiteral("00000000000");
            ASSERT_TRUE(WriteGroupFileData(file, QString::fromUtf8(g.name), g.windows, task, w->CorrectorLines(), {true}));
            ASSERT_TRUE(AppendGroupEntry(true, file, QString::fromUtf8(g.name)));
        }
        FillGroupList();
    }
    bool ticked() const { return w->CheckListBox_ChCor->item(0)->checkState() == Qt::Checked; }
    void TearDown() override
    {
        SetModalRunner({});
        CorrHook().canLaunch = nullptr;
        CorrHook().launch = nullptr;
        PollStepTimer().stop();
        DestroyChargBD();
        PollView() = PollViewHooks{};
        JournalSt() = JournalState{};
        St().PollRegime = 0;
        St().PollBusy = false;
        ArcWriteTest::TearDown();
    }
    void setGroups(const QStringList& lines)
    {
        w->CheckListBox_ChGroup->clear();
        for (const QString& l : lines)
            w->CheckListBox_ChGroup->addItem(l);
    }
    static QString groupLine(const QString& name, const QString& plan)
    {
        return name.leftJustified(20, u' ') + plan;
    }
    QStringList grid(int col) const
    {
        QStringList out;
        for (int r = 0; r < w->StringGrid_TimeList->rowCount(); ++r)
            out << w->StringGrid_TimeList->item(r, col)->text();
        return out;
    }
    // The due row starts, and its poll runs to its end; `midway` comes after
    // its first step.
    void runDueRow(const std::function<void()>& midway = {})
    {
        ASSERT_TRUE(w->Timer_StartCikl->isActive());
        w->StartScheduleRow();
        for (int i = 0; i < 200 && PollStepTimer().isActive(); ++i) {
            Timer_StepChTimer();
            if (i == 0 && midway) {
                ASSERT_TRUE(PollStepTimer().isActive()) << "the run ended in its first step";
                midway();
            }
        }
        ASSERT_FALSE(PollStepTimer().isActive());
    }
    static void setClock(const char* dateTime)
    {
        const QDateTime t = QDateTime::fromString(QString::fromLatin1(dateTime), "dd.MM.yyyy HH:mm:ss");
        SetClock(NaiveDateTime(t.date(), t.time()));
    }
    // The group configurator from the polling window's tool button, for the
    // group selected in its list, filled by `edit`.
    void editGroup(int groupLine, const std::function<void(TfRadSil&)>& edit)
    {
        CorrHook().canLaunch = [](const QString& name) { return name == "ShowRadSil"; };
        CorrHook().launch = [](const QString&, const QVariant& mode) { ShowRadSil(mode.toInt()); };
        SetModalRunner([&](QDialog& d) {
            auto& r = static_cast<TfRadSil&>(d);
            r.show();
            EXPECT_TRUE(WaitUntil([&r] { return !r.Timer_Init->isActive(); }));
            edit(r);
            return r.result();
        });
        w->CheckListBox_ChGroup->setCurrentRow(groupLine);
        QTest::mouseClick(w->ToolButton_Group, Qt::LeftButton);
        SetModalRunner({});
    }
    // The configurator's window list replaced by `windows`, then "Изменить".
    static void changeWindows(TfRadSil& r, const std::vector<TimeWindow>& windows)
    {
        while (r.StringGrid_TimeGr->rowCount() > 0) {
            r.StringGrid_TimeGr->setCurrentCell(0, 0);
            QTest::mouseClick(r.BitBtn_DelTime, Qt::LeftButton);
        }
        for (const TimeWindow& t : windows) {
            r.MaskEdit_TimeB->setText(t.beg);
            r.MaskEdit_TimeE->setText(t.end);
            r.MaskEdit_TimeP->setText(t.period);
            QTest::mouseClick(r.BitBtn_TimeQues, Qt::LeftButton);
        }
        QTest::mouseClick(r.BitBtn_ChGroup, Qt::LeftButton);
    }
    // The journal viewer opened from the schedule's tool bar: the whole day,
    // or the exchanges of the grid row `row`.
    QStringList viewDay() { return ReadJoinViewer([this] { QTest::mouseClick(w->ToolButton_repAll, Qt::LeftButton); }); }
    QStringList viewRow(int row)
    {
        w->StringGrid_TimeList->selectRow(row);
        return ReadJoinViewer([this] { QTest::mouseClick(w->ToolButton_repStr, Qt::LeftButton); });
    }
    // Group-run records of a day's journal as stored: group/row/result.
    QStringList runRecords(const QString& day) const
    {
        QStringList out;
        const QString path = St().ExeDir + JournalMonthFolder(day) + "j_" + day + ".db";
        for (const QSqlRecord& r : RawRows(path))
            if (r.value(FieldName(Kind::Join, 15)).toString() == "2")
                out << r.value(FieldName(Kind::Join, 2)).toString() + u'/' + r.value(FieldName(Kind::Join, 11)).toString() +
                           u'/' + r.value(FieldName(Kind::Join, 14)).toString();
        return out;
    }
};

}   // namespace

TEST_F(ScheduleTest, TheCycleRunsEachDueRowAndKeepsItsResult)
{
    saveGroups({{"Север", {{"11:00", "11:30", "00:00"}, {"12:00", "13:00", "00:30"}}},
                {"Юг", {{"12:00", "12:10", "00:00"}}, false}});
    w->BuildPollSchedule(false);
    EXPECT_EQ(w->Label_curDate->text(), "Расписание опроса на 20.03.2024");
    EXPECT_EQ(grid(0), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(grid(1), QStringList({"Север", "Север", "Юг", "Север"}));
    EXPECT_EQ(grid(2), QStringList({"11:00", "12:00", "12:00", "12:30"}));
    EXPECT_EQ(grid(5), QStringList({"пропущ.", "--", "--", "--"}));

    St().PollRegime = 3;
    w->Timer_CiklTimer();
    EXPECT_EQ(grid(5), QStringList({"пропущ.", "опрос", "--", "--"}));
    EXPECT_EQ(w->StringGrid_TimeList->currentRow(), 1);
    runDueRow();
    // The corrector has no link kind: the run fails, the row ends "ошибка".
    EXPECT_EQ(grid(4)[1], "12:00:00");
    EXPECT_EQ(grid(5), QStringList({"пропущ.", "ошибка", "--", "--"}));
    EXPECT_EQ(St().PollRegime, 3) << "timed polling goes on";

    // The next row's group has no task: "ошибка" without a poll.
    clock.advance(1000);
    w->Timer_CiklTimer();
    EXPECT_EQ(w->LabeledEdit_SostGr->text(), "ожидание");
    w->Timer_CiklTimer();
    EXPECT_EQ(w->LabeledEdit_SostGr->text(), "опрос");
    EXPECT_EQ(w->LabeledEdit_curGroup->text(), "Юг");
    w->StartScheduleRow();
    EXPECT_FALSE(PollStepTimer().isActive());
    EXPECT_EQ(grid(5), QStringList({"пропущ.", "ошибка", "ошибка", "--"}));
    EXPECT_EQ(w->CheckListBox_ChGroup->currentRow(), 1);
    EXPECT_TRUE(ticked()) << "the group's members stay ticked";

    // A restart the same day takes the run's result back from the journal.
    fresh();
    clock.advance(30 * 60 * 1000);
    w->BuildPollSchedule(false);
    EXPECT_EQ(grid(4), QStringList({"--", "12:00:00", "--", "--"}));
    EXPECT_EQ(grid(5), QStringList({"пропущ.", "ошибка", "пропущ.", "--"}));
}

TEST_F(ScheduleTest, ARestartTakesBackOnlyTodaysTimedRunsOfTheSameSchedule)
{
    setGroups({groupLine("Север", "/08:00-09:00-00:20/")});
    St().PollRegime = 3;
    const JournalContext runs[] = {{"Север", "08:00", "08:20", "1"}, {"Север", "08:20", "08:40", "2"}};
    JournalSt().context = runs[0];
    WriteJournalRow(QString(), QStringLiteral("норма"), true);
    JournalSt().context = runs[1];
    WriteJournalRow(QString(), QStringLiteral("ошибка"), true);
    WriteJournalRow(id, QStringLiteral("норма"), false);   // a corrector's entry is no row result
    St().PollRegime = 2;
    JournalSt().context = {"Север", "08:40", "09:00", "3"};
    WriteJournalRow(QString(), QStringLiteral("норма"), true);   // a group poll has no row
    St().PollRegime = 0;
    w->BuildPollSchedule(false);
    EXPECT_EQ(grid(5), QStringList({"норма", "ошибка", "пропущ."}));
    EXPECT_EQ(grid(4), QStringList({"12:00:00", "12:00:00", "--"}));

    // The group's plan changes: its rows of today are stale and restore nothing.
    setGroups({groupLine("Север", "/07:00-08:00-00:00/08:00-09:00-00:20/")});
    w->BuildPollSchedule(true, QStringLiteral("Север"));
    EXPECT_EQ(grid(5), QStringList({"пропущ.", "пропущ.", "пропущ.", "пропущ."}));
}

TEST_F(ScheduleTest, ARowOfAGroupThatNoLongerExistsEndsInErrorWithoutAPoll)
{
    saveGroups({{"Север", {{"12:00", "13:00", "00:00"}}}, {"Юг", {{"12:00", "13:00", "00:00"}}}});
    w->BuildPollSchedule(false);
    St().PollRegime = 3;
    w->Timer_CiklTimer();
    // Renamed meanwhile: "Юг" stands where "Север" was.
    w->FillGroupList({QStringLiteral("Север-2").leftJustified(20) + "/12:00-13:00-00:00/",
                      QStringLiteral("Юг").leftJustified(20) + "/12:00-13:00-00:00/"},
                     {false, false});
    w->StartScheduleRow();
    EXPECT_FALSE(PollStepTimer().isActive());
    EXPECT_FALSE(ticked()) << "no member of another group is ticked";
    EXPECT_EQ(grid(5), QStringList({"ошибка", "--"}));
    EXPECT_FALSE(St().PollBusy);
    EXPECT_EQ(St().PollRegime, 3);
}

TEST_F(ScheduleTest, TheCycleButtonNeedsAPendingRow)
{
    QTest::mouseClick(w->ToolButton_Cycle, Qt::LeftButton);
    EXPECT_EQ(msgs.texts(), QStringList({"Нет заданий"}));
    EXPECT_EQ(St().PollRegime, 0);

    msgs.boxes.clear();
    setGroups({groupLine("Север", "/13:00-14:00-00:00/")});
    w->BuildPollSchedule(false);
    QTest::mouseClick(w->ToolButton_Cycle, Qt::LeftButton);
    EXPECT_TRUE(msgs.boxes.empty());
    EXPECT_EQ(St().PollRegime, 3);
    EXPECT_FALSE(w->ToolButton_SelCor->isEnabled());
    QTest::mouseClick(w->ToolButton_NextJ, Qt::LeftButton);
    EXPECT_EQ(w->StringGrid_TimeList->currentRow(), 0);
}

TEST_F(ScheduleTest, AStopPutsTheRunningRowBackAndEndsTimedPolling)
{
    saveGroups({{"Север", {{"12:00", "13:00", "00:00"}}}});
    w->BuildPollSchedule(false);
    St().PollRegime = 3;
    w->Timer_CiklTimer();
    w->StartScheduleRow();
    ASSERT_TRUE(PollStepTimer().isActive());
    LogPollEvent(6);
    EXPECT_EQ(grid(5), QStringList({"--"}));
    EXPECT_EQ(St().PollRegime, 0);
    EXPECT_FALSE(St().PollBusy);
    EXPECT_FALSE(PollStepTimer().isActive());
}

TEST_F(ScheduleTest, ANewDayGetsItsScheduleOnceNoRowRuns)
{
    clock.advance((11 * 60 + 58) * 60 * 1000LL);   // 23:58
    setGroups({groupLine("Север", "/23:00-00:00-00:00/00:00-01:00-00:00/")});
    w->BuildPollSchedule(false);
    St().PollRegime = 3;
    w->Timer_CiklTimer();   // 23:00-24:00 runs
    ASSERT_TRUE(St().PollBusy);
    clock.advance(3 * 60 * 1000);   // 00:01 of the next day, still running
    w->Timer_CiklTimer();
    EXPECT_EQ(w->ScheduleDate, "20.03.2024");
    w->FinishScheduleRow();
    w->Timer_CiklTimer();
    EXPECT_EQ(w->ScheduleDate, "21.03.2024");
    EXPECT_EQ(grid(2), QStringList({"00:00", "23:00"}));
    EXPECT_EQ(grid(5), QStringList({"опрос", "--"}));
}

TEST_F(ScheduleTest, TheSchedulePanelCanBeReadInEachLanguage)
{
    for (int lang : {1, 2, 3}) {
        St().LanguageIndex = std::uint8_t(lang);
        fresh();
        setGroups({groupLine("Север", "/08:00-09:00-00:20/12:00-13:00-00:00/"), groupLine("Юг", "/12:00-12:10-00:00/")});
        w->CheckBox_Time->setChecked(true);
        w->BuildPollSchedule(false);
        w->show();
        const QString shot = QStringLiteral("schedule-%1").arg(lang);
        SaveShot(w, shot);
        // The schedule panel; the search panel above the correctors is not this test's.
        const QStringList problems = FitProblems(w->Panel_ListTime);
        EXPECT_TRUE(problems.isEmpty()) << shot.toStdString() << "\n" << problems.join(u'\n').toStdString();
    }
}

// A window 23:00-00:00 gives the row 23:00-24:00: its run is journalled
// without a word from the store, and a restart and the journal viewer read it
// back as 24:00.
TEST_F(ScheduleTest, ARowEndingAtMidnightIsJournalledAndReadBack)
{
    saveGroups({{"Север", {{"23:00", "00:00", "00:00"}}}});
    setClock("20.03.2024 23:10:00");
    w->BuildPollSchedule(false);
    ASSERT_EQ(grid(3), QStringList({"24:00"}));
    St().PollRegime = 3;
    w->Timer_CiklTimer();
    runDueRow();
    EXPECT_EQ(msgs.texts(), QStringList());
    EXPECT_EQ(grid(5), QStringList({"ошибка"}));
    EXPECT_EQ(runRecords("240320"), QStringList({"Север/1/ошибка"}));

    fresh();
    setClock("20.03.2024 23:20:00");
    w->BuildPollSchedule(false);
    EXPECT_EQ(grid(4), QStringList({"23:10:00"}));
    EXPECT_EQ(grid(5), QStringList({"ошибка"}));
    St().PollRegime = 3;
    w->Timer_CiklTimer();
    EXPECT_FALSE(w->Timer_StartCikl->isActive()) << "the row is not polled again";

    const QStringList day = viewDay();
    ASSERT_EQ(day.size(), 5) << day.join(u'\n').toStdString();
    EXPECT_EQ(day[3], "R |23:10:00|опр.врем.|1     |СОРН-1.02   |123456 |23:00 |24:00 |не определен вид связи   |");
    const QStringList row = viewRow(0);
    ASSERT_FALSE(row.isEmpty());
    EXPECT_EQ(row[0], "B Группа \"Север\" / строка 1  / начало (23:00) / конец (24:00)/");
    EXPECT_EQ(msgs.texts(), QStringList());
}

// A run that starts on the last minute of the month and ends after midnight
// is the old day's row: the new day's schedule starts with none of it.
TEST_F(ScheduleTest, ARunOverMidnightBelongsToTheDayItStartedOn)
{
    saveGroups({{"Север", {{"00:00", "01:00", "00:00"}, {"23:00", "00:00", "00:00"}}}});
    setClock("31.03.2024 23:59:50");
    w->BuildPollSchedule(false);
    St().PollRegime = 3;
    w->Timer_CiklTimer();
    ASSERT_EQ(grid(5), QStringList({"пропущ.", "опрос"}));
    runDueRow([this] { clock.advance(20 * 1000); });
    EXPECT_EQ(w->ScheduleDate, "31.03.2024") << "the running day's rows stay until the run ends";
    EXPECT_EQ(grid(5), QStringList({"пропущ.", "ошибка"}));
    EXPECT_EQ(runRecords("240331"), QStringList({"Север/2/ошибка"}));
    EXPECT_TRUE(runRecords("240401").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(St().ExeDir + "Join/j_2404/j_240331.db"));

    // The new day: its first row is due, its second waits for the evening.
    w->Timer_CiklTimer();
    EXPECT_EQ(w->ScheduleDate, "01.04.2024");
    EXPECT_EQ(grid(5), QStringList({"опрос", "--"}));
    fresh();
    w->BuildPollSchedule(false);
    EXPECT_EQ(grid(5), QStringList({"--", "--"}));
    EXPECT_EQ(msgs.texts(), QStringList());
}

// A group saved while another group's row runs: the run ends on its own row
// and keeps its result, which follows the row to its new number; a later
// change of that group keeps the other group's result and number.
TEST_F(ScheduleTest, AGroupEditKeepsEveryOtherGroupsResultAndWaitsForTheRunningRow)
{
    saveGroups({{"Север", {{"12:00", "13:00", "00:00"}}}, {"Юг", {{"12:00", "12:30", "00:00"}}}});
    w->BuildPollSchedule(false);
    St().PollRegime = 3;
    w->Timer_CiklTimer();
    ASSERT_EQ(grid(5), QStringList({"опрос", "--"}));
    runDueRow([this] {
        clock.advance(60 * 1000);
        // The run is still busy with its corrector while the configurator is open.
        const QSignalBlocker busy(&PollStepTimer());
        // "Юг" gets a window before "Север"'s row.
        editGroup(1, [](TfRadSil& r) { changeWindows(r, {{"11:00", "11:30", "00:00"}, {"12:00", "12:30", "00:00"}}); });
        EXPECT_EQ(w->GroupLines().size(), 2);
        EXPECT_EQ(grid(5), QStringList({"опрос", "--"})) << "the running row stays until its run ends";
    });
    EXPECT_EQ(spans(w->Schedule), QStringList({"Юг 11:00-11:30", "Север 12:00-13:00", "Юг 12:00-12:30"}));
    EXPECT_EQ(grid(4), QStringList({"--", "12:01:00", "--"}));
    EXPECT_EQ(grid(5), QStringList({"пропущ.", "ошибка", "--"}));
    EXPECT_FALSE(St().PollBusy);
    // The row's exchanges moved with it.
    const QStringList north = viewRow(1);
    ASSERT_EQ(north.size(), 6) << north.join(u'\n').toStdString();
    EXPECT_TRUE(north[4].startsWith("R |12:00:00|СОРН-1.02   |123456 |не определен вид связи")) << north[4].toStdString();

    clock.advance(1000);
    w->Timer_CiklTimer();
    ASSERT_EQ(grid(5), QStringList({"пропущ.", "ошибка", "опрос"}));
    runDueRow();
    ASSERT_EQ(grid(5), QStringList({"пропущ.", "ошибка", "ошибка"}));

    // "Север" is changed now: its own rows start again, "Юг"'s row keeps its run.
    clock.advance(1000);
    editGroup(0, [](TfRadSil& r) { changeWindows(r, {{"12:00", "13:00", "00:30"}}); });
    EXPECT_EQ(spans(w->Schedule),
              QStringList({"Юг 11:00-11:30", "Север 12:00-12:30", "Юг 12:00-12:30", "Север 12:30-13:00"}));
    EXPECT_EQ(grid(4), QStringList({"--", "--", "12:01:01", "--"}));
    EXPECT_EQ(grid(5), QStringList({"пропущ.", "--", "ошибка", "--"}));
    const QStringList south = viewRow(2);
    ASSERT_EQ(south.size(), 6) << south.join(u'\n').toStdString();
    EXPECT_TRUE(south[4].startsWith("R |12:01:01|СОРН-1.02   |123456 |не определен вид связи")) << south[4].toStdString();

    // A restart shows the same.
    fresh();
    w->BuildPollSchedule(false);
    EXPECT_EQ(grid(5), QStringList({"пропущ.", "--", "ошибка", "--"}));
    EXPECT_EQ(msgs.texts(), QStringList());
}
