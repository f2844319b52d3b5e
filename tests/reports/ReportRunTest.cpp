/*
 * Runs reports with nearly every section writer replaced by a recorder, so the tests can see which
 * seams a choice of period, content, kind and edition calls, and in what order. Choices and
 * program state are global: a test fills them, starts a run or opens the report file itself, then
 * reads the call list, the message boxes, the preview or the written file. Titles, headings, the
 * choice of sections and the finishing steps come from the report code itself. The titles and
 * seam-table tests work without the common fixture and put back the globals they need to.
 */
#include "ReportFixture.h"

#include "classic/ArchiveGrid.h"
#include "classic/ClassicState.h"
#include "common/TextFile.h"
#include "reports/ReportChoices.h"
#include "reports/ReportDialogs.h"
#include "reports/ReportFiles.h"
#include "reports/ReportHead.h"
#include "reports/ReportHooks.h"
#include "reports/ReportLaunch.h"
#include "reports/ReportPreview.h"
#include "reports/ReportRun.h"
#include "reports/ReportSeams.h"
#include "reports/StatTables.h"
#include "reports/WaitPrWindow.h"
#include "shell/ProgramState.h"

#include <QApplication>
#include <QDialog>
#include <QSet>
#include <QTest>
#include <QToolButton>

namespace {

// Every seam writes its own name as a line and answers `answer`.
class RunTest : public ReportTest {
protected:
    // The recorders and the modal runner hold a pointer to this fixture, so they are usable only
    // while it lives. GridDataPresent and ShowWaitProc keep their own code: the first decides
    // whether there is anything to print, the second lets a full run pass through its window.
    RunTest()
    {
        St().ModelName = QStringLiteral("СОРН");
        St().RepLanguage = 2;
        St().LanguageIndex = 2;
        RepChoices().begDate = RepChoices().endDate = QDate(2024, 3, 1);
        for (const QString& name : ReportSeamNames())
            if (name != u"GridDataPresent" && name != u"ShowWaitProc")
                SetReportSeam(name, [this, name] {
                    calls << name;
                    // The call is recorded in any case, but a line is written only while a report
                    // is in progress.
                    if (St().RepFileDirty)
                        WriteReportLine(u'<' + name + u'>');
                    // Read at the time of the call, so a test can change the answer after the
                    // recorders are installed.
                    return answer;
                });
        // Notes the window's name and then really runs it, so the work done inside the modal loop
        // takes place.
        SetReportModalRunner([this](QDialog& dlg) {
            modals << dlg.objectName();
            return dlg.exec();
        });
    }
    // The seams the corrector report called, in order, between title and footer.
    QStringList sections()
    {
        // Cleared first, so that one test can call this repeatedly and get the seams of the latest
        // report alone.
        calls.clear();
        EXPECT_TRUE(StartReportFile());
        PrintCorrectorReport();
        QStringList out;
        // The two legend seams are dropped here so that the expected lists name just the sections.
        for (const QString& c : calls)
            if (c != u"PrintAlarmLegend" && c != u"PrintAlarmLegend21")
                out << c;
        return out;
    }
    QStringList calls, modals;
    bool answer = true;
};

} // namespace

TEST_F(RunTest, NoDataInTheGridsGivesTheArchiveWarningAndNoRunWindow)
{
    StartReportPrint(1);
    // The warning comes from the check before the run: no window was opened and no report file is
    // left in progress.
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("В АРХИВЕ НЕТ ИНФОРМАЦИИ")});
    EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Warning);
    EXPECT_TRUE(modals.isEmpty());
    EXPECT_FALSE(St().RepFileDirty);
}

// Edition 0 looks at LabeledEdit1 and edition 8 at lVersPO_TM. A field that was never set and one
// holding "X" both count as not read.
TEST_F(RunTest, ProgrammedParametersNeedTheFirstParameterOrTheTelemechanicsVersion)
{
    RepChoices().period = RepPeriod::ProgParams;
    EXPECT_FALSE(CheckGridReport(1));   // never set
    corField("LabeledEdit1", QStringLiteral("X"));
    corField("lVersPO_TM", QStringLiteral("X"));
    EXPECT_FALSE(CheckGridReport(1));
    corField("LabeledEdit1", QStringLiteral("0.68"));
    EXPECT_TRUE(CheckGridReport(1));
    // An accepted check is followed by a close, so that the next one does not start with a report
    // in progress.
    CloseReportFile();
    St().Edition = 8;
    // LabeledEdit1 still holds 0.68 here, so the refusal shows that edition 8 does not look at it.
    EXPECT_FALSE(CheckGridReport(1));
    corField("lVersPO_TM", QStringLiteral("v2"));
    EXPECT_TRUE(CheckGridReport(1));
    // One box for each of the three refusals; the two accepted checks show none.
    EXPECT_EQ(msgs.boxes.size(), 3u);
}

TEST_F(RunTest, GridPreviewRunEndsInThePreview)
{
    fillGrid(int(ArchiveKind::Monthly), 2);
    RepChoices().content = RepContent::Data;
    StartReportPrint(1);
    // The run window is the only modal window of a preview run. Its name proves that the report
    // went through it and was not written directly.
    EXPECT_EQ(modals, QStringList{QStringLiteral("WaitPr")});
    ASSERT_FALSE(Preview().isEmpty());
    EXPECT_TRUE(Preview().lines().first().startsWith(QStringLiteral("/месячный отчет *данные* за 03.2024")));
    EXPECT_TRUE(Preview().lines().contains(QStringLiteral("<PrintMonthlyFromGrid>")));
    EXPECT_TRUE(Preview().lines().last().startsWith(QStringLiteral("                             В - внешт.")));
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(RunTest, CorrectorReportSectionsInOrder)
{
    RepChoices().period = RepPeriod::Day;
    EXPECT_EQ(sections(), (QStringList{"PrintReportIntroFromGrid", "PrintParamBlock", "PrintHourlyFromGrid",
                                       "PrintHourlyTotalsFromGrid", "PrintChangesFromGrid", "PrintAlarmSectionHead",
                                       "PrintAlarmsFromGrid", "PrintVolumeTotals"}));
    // Reading from the database changes the source-bound seams from FromGrid to FromBD, while the
    // parameter block and the alarm heading are shared. With alarms as the content, the hourly
    // tables and volume totals drop out.
    RepChoices().printBD = true;
    RepChoices().period = RepPeriod::Period;
    RepChoices().content = RepContent::Alarms;
    EXPECT_EQ(sections(), (QStringList{"PrintReportIntroFromBD", "PrintParamBlock", "PrintAlarmSectionHead",
                                       "PrintAlarmsFromBD"}));
}

TEST_F(RunTest, SectionChoiceByEditionAndTotals)
{
    struct Case { int edition; bool hourly; RepPeriod period; RepContent content; bool newer; QStringList seams; };
    // Rows that differ in few fields show what decides. With monthly data, edition 6 prints the
    // device header and no volume totals, edition 4 the totals and no header. With hourly set, the
    // two edition 0 data rows take the daily table, while edition 5 with newer set keeps the
    // monthly one. For alarms, editions 6 and 8 print a table under different heads, and editions
    // 3 and 0 a summary.
    const Case cases[] = {
        {6, false, RepPeriod::Month, RepContent::Data, true, {"PrintDeviceHeader", "PrintMonthlyFromGrid"}},
        {4, false, RepPeriod::Month, RepContent::Data, true, {"PrintMonthlyFromGrid", "PrintVolumeTotals"}},
        {0, true, RepPeriod::Month, RepContent::Data, false,
         {"PrintReportIntroFromGrid", "PrintParamBlock", "PrintDailyFromGrid", "PrintVolumeTotals"}},
        {5, true, RepPeriod::Period, RepContent::Data, true, {"PrintDeviceHeader", "PrintMonthlyFromGrid", "PrintVolumeTotals"}},
        {0, true, RepPeriod::Period, RepContent::Data, false,
         {"PrintReportIntroFromGrid", "PrintParamBlock", "PrintDailyFromGrid", "PrintVolumeTotals"}},
        {3, false, RepPeriod::Day, RepContent::Interventions, true, {"PrintPassportAndParams", "PrintChangesFromGrid"}},
        {6, false, RepPeriod::Day, RepContent::Alarms, true,
         {"PrintDeviceHeader", "PrintAlarmTableHeadNew", "PrintAlarmTable"}},
        {8, false, RepPeriod::Month, RepContent::Alarms, true,
         {"PrintDeviceHeader", "PrintAlarmTableHeadShort", "PrintAlarmTable"}},
        {3, false, RepPeriod::Month, RepContent::Alarms, true, {"PrintPassportAndParams", "PrintAlarmHeadNew", "PrintAlarmSummary"}},
        {0, false, RepPeriod::Month, RepContent::Alarms, true,
         {"PrintParamBlock", "PrintAlarmSummaryHead", "PrintAlarmSummary"}},
    };
    // Each pass sets all five inputs again, so no row depends on the one before it.
    for (const Case& c : cases) {
        St().Edition = static_cast<std::uint8_t>(c.edition);
        St().TotalsFromHourly = c.hourly;
        St().IsNewCor = c.newer;
        RepChoices().period = c.period;
        RepChoices().content = c.content;
        EXPECT_EQ(sections(), c.seams) << c.edition << " " << int(c.period);
    }
}

TEST_F(RunTest, HeadingsStandBeforeTheirTables)
{
    RepChoices().period = RepPeriod::Day;
    RepChoices().content = RepContent::General;
    ASSERT_TRUE(StartReportFile());
    PrintCorrectorReport();
    const QStringList lines = fileLines("RepDay");
    const qsizetype hourlyTitle = lines.indexOf(QStringLiteral("                             Почасовые данные"));
    ASSERT_GE(hourlyTitle, 0);
    // The recorder's line stands where the table would begin. An offset of 9 from the title leaves
    // eight heading lines between the two.
    EXPECT_EQ(lines.at(hourlyTitle + 9), QStringLiteral("<PrintHourlyFromGrid>"));
    EXPECT_LT(lines.indexOf(QStringLiteral("<PrintHourlyTotalsFromGrid>")),
              lines.indexOf(QStringLiteral("                          Сообщения о вмешательстве операторов")));
}

// The intro loads the reported corrector's parameters into the same texts;
// long rows come back whole.
TEST_F(RunTest, ParameterRowsAreKeptAcrossTheReport)
{
    const QByteArray longRow(60, 'p');
    Cls().ParRowTexts[105] = longRow;
    // Replaces the recorder with one that overwrites row 105 in the middle of the report, as
    // loading another corrector would.
    SetReportSeam(QStringLiteral("PrintReportIntroFromGrid"), [] {
        Cls().ParRowTexts[105] = "other corrector";
        return true;
    });
    // Called for its effect alone; the list of seams does not matter here.
    sections();
    // All 60 bytes must be back, so a copy cut to a shorter length would fail as well as a missing
    // restore.
    EXPECT_EQ(Cls().ParRowTexts[105], longRow);
}

TEST_F(RunTest, FinishReportEndsInTheChosenWay)
{
    bool printTimer = false;
    RepHooks().startPrintTimer = [&] { printTimer = true; };
    setGeometry(40, 200, 1, 1, 2);
    // The order 1, 2, 3 matters. printTimer is never reset, so the mode that sets it has to come
    // last, and the sheet file RpList1 is not removed between passes, so the mode that writes none
    // has to come first.
    for (int mode : {1, 2, 3}) {
        St().ReportOutput = static_cast<std::uint8_t>(mode);
        RepChoices().kind = RepKind::Index;
        Preview().clear();
        ASSERT_TRUE(OpenReportFile());
        WriteReportLine(QStringLiteral("title"));
        WriteReportLine(QStringLiteral("body"));
        FinishReport();
        EXPECT_FALSE(St().RepFileDirty);
        // Mode 1 shows the lines as written, beginning with the title. In the other modes the
        // preview begins with the sheet count, 1 for this two-line report.
        EXPECT_EQ(Preview().lines().first(), mode == 1 ? QStringLiteral("title") : QStringLiteral("  Всего листов: 1"));
        EXPECT_EQ(folder.exists("RpList1"), mode != 1);
        EXPECT_EQ(printTimer, mode == 3);
    }
}

TEST_F(RunTest, DatabaseKindsAreDispatched)
{
    RepChoices().printBD = true;
    struct Case { RepKind kind; RepObject object; bool answer; QStringList seams; };
    // The expected lists include seams called after the report body: both Cor rows end with
    // LocateCorrector, the Group row with SelectRegisteredCorrectors. The daily statistics row has
    // its title line twice, before the head and after the table.
    const Case cases[] = {
        {RepKind::Quest, RepObject::Cor, true, {"PrintStatTitleLine", "PrintPollReport", "LocateCorrector"}},
        {RepKind::Index, RepObject::Group, false,
         {"PrintStatTitleLine", "PrintSelectionLegend", "PrintIndexList", "SelectRegisteredCorrectors"}},
        {RepKind::StatD, RepObject::Cor, true,
         {"PrintStatTitleLine", "PrintStatCorrectorHead", "PrintStatUnitsLine", "PrintStatTableHead",
          "PrintDailyStats", "PrintStatTitleLine", "LocateCorrector"}},
    };
    for (const Case& c : cases) {
        RepChoices().kind = c.kind;
        RepChoices().object = c.object;
        answer = c.answer;
        // Cleared before the file is opened, so anything recorded from an earlier kind cannot slip
        // into this comparison.
        calls.clear();
        ASSERT_TRUE(OpenReportFile());
        EXPECT_EQ(RunReport(), RunEnd::Close);
        EXPECT_EQ(calls, c.seams) << int(c.kind);
        EXPECT_FALSE(St().RepFileDirty);
    }
}

TEST_F(RunTest, StatisticsTitleAndNoDataLines)
{
    RepChoices().printBD = true;
    RepChoices().kind = RepKind::StatD;
    RepChoices().period = RepPeriod::Day;
    RepChoices().statArchive = StatArchive::Hour;
    // A false answer from the table writer means that it found nothing, which brings out the
    // remark.
    answer = false;
    // Set by hand because the table head is a recorder here and leaves no width. The rule under
    // the remark must then be 40 dashes long.
    StatTableWidth() = 40;   // as the table head left it
    ASSERT_TRUE(OpenReportFile());
    RunReport();
    const QStringList lines = Preview().lines();
    EXPECT_TRUE(lines.contains(QStringLiteral("**ПРОТОКОЛ - /Стат.данные/сутки/корректор/часовой архив/")));
    const qsizetype noData = lines.indexOf(QStringLiteral("-- нет данных --"));
    ASSERT_GE(noData, 0);
    // The table is closed under the remark.
    EXPECT_EQ(lines.value(noData + 1), QString(40, u'-'));
    // The width is global and would otherwise still be 40 for the next test.
    StatTableWidth() = 0;
}

TEST(ReportRunTitles, StatisticsAndListTitles)
{
    ProgramFolder folder;
    MsgRecorder msgs;
    struct Case { int lang; RepObject object; StatArchive arc; GroupAlarmForm form; RepPeriod period; const char* line; };
    // For a group with the alarm archive, the form takes the place of the object in the title:
    // "таблиця" or "separate entry". The last row has the Table form too, but its archive is
    // another one, so "группа корректоров" is printed. Gas with Meas names no object at all.
    const Case cases[] = {
        {1, RepObject::Group, StatArchive::Alarm, GroupAlarmForm::Table, RepPeriod::Month,
         "**ПРОТОКОЛ - /Стат.дані/місяць/таблиця/аварійний архів/"},
        {3, RepObject::Group, StatArchive::Alarm, GroupAlarmForm::Separate, RepPeriod::Period,
         "**PROTOCOL - /Stat.data/period/separate entry/alarm archive/"},
        {2, RepObject::Gas, StatArchive::Meas, GroupAlarmForm::Table, RepPeriod::Day,
         "**ПРОТОКОЛ - /Стат.данные/сутки/мгновенные/"},
        {2, RepObject::Group, StatArchive::Special, GroupAlarmForm::Table, RepPeriod::Period,
         "**ПРОТОКОЛ - /Стат.данные/период/группа корректоров/служебный архив/"},
    };
    for (const Case& c : cases) {
        St().RepLanguage = static_cast<std::uint8_t>(c.lang);
        RepChoices().object = c.object;
        RepChoices().statArchive = c.arc;
        RepChoices().groupAlarmForm = c.form;
        RepChoices().period = c.period;
        ASSERT_TRUE(OpenReportFile());
        PrintStatTitle();
        PrintIndexTitle();
        CloseReportFile();
        const QStringList lines = ReadTextLines(folder.path("RepDay")).value();
        EXPECT_EQ(lines.at(0), QString::fromUtf8(c.line));
    }
    St().RepLanguage = 2;
    RepChoices().object = RepObject::Cor;
    ASSERT_TRUE(OpenReportFile());
    PrintIndexTitle();
    CloseReportFile();
    EXPECT_EQ(ReadTextLines(folder.path("RepDay")).value().at(0), QStringLiteral("**ПРОТОКОЛ  - /Перечень/все корректора БД/"));
    // No fixture restores the choices here, so the defaults are put back by hand.
    RepChoices() = ReportChoices{};
}

TEST_F(RunTest, GroupAlarmTableWaitsForTheMaskWindowAndACancelStillFinishes)
{
    RepChoices().printBD = true;
    RepChoices().kind = RepKind::StatD;
    RepChoices().object = RepObject::Group;
    RepChoices().statArchive = StatArchive::Alarm;
    ASSERT_TRUE(OpenReportFile());
    // This kind ends in two steps: RunReport returns with the file still open, and GroupAlarmStep
    // later writes the rest and closes it.
    EXPECT_EQ(RunReport(), RunEnd::AwaitGroupAlarm);
    EXPECT_TRUE(St().RepFileDirty);
    // With no rows marked as written, the step has to add the remark that there were no records.
    St().GroupAlarmRowsWritten = false;
    GroupAlarmStep();
    EXPECT_FALSE(St().RepFileDirty);
    EXPECT_TRUE(Preview().lines().contains(QStringLiteral(" **записей не было**")));

    // An empty seam answers false, which stands for a cancelled mask window. The stop flag is then
    // set before RunReport returns, and the step skips the table but still finishes the file.
    SetReportSeam(QStringLiteral("ShowAlarmMask"), {});
    calls.clear();
    ASSERT_TRUE(OpenReportFile());
    EXPECT_EQ(RunReport(), RunEnd::AwaitGroupAlarm);
    EXPECT_TRUE(St().RepStop);
    GroupAlarmStep();
    EXPECT_FALSE(calls.contains(QStringLiteral("PrintGroupAlarmTable")));
    EXPECT_FALSE(St().RepFileDirty);
}

TEST_F(RunTest, StopKeyDuringTheRunEmptiesThePreview)
{
    fillGrid(int(ArchiveKind::Monthly), 1);
    // Presses F10 from inside a section, while the run window is open and the report half written.
    // Returning the stop flag passes the result of the key on to the caller.
    SetReportSeam(QStringLiteral("PrintVolumeTotals"), [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* run = qobject_cast<TWaitPr*>(w))
                QTest::keyClick(run, Qt::Key_F10);
        return St().RepStop;
    });
    SetReportModalRunner([](QDialog& dlg) {
        dlg.show();
        dlg.activateWindow();
        return dlg.exec();
    });
    StartReportPrint(1);
    EXPECT_TRUE(Preview().isEmpty());
    // The flag must be down again after the run, or the next report would begin as stopped.
    EXPECT_FALSE(St().RepStop);
}

TEST_F(RunTest, StopButtonAsksFirst)
{
    TWaitPr run;
    // The timer is stopped so that only the button acts on the window during this test.
    run.TimerInit->stop();
    run.show();
    run.sbExit->show();
    // Declining must leave the run going and accepting must stop it; the question is asked on both
    // clicks.
    msgs.answer = MsgResult::No;
    QTest::mouseClick(run.sbExit, Qt::LeftButton);
    EXPECT_FALSE(St().RepStop);
    msgs.answer = MsgResult::Yes;
    QTest::mouseClick(run.sbExit, Qt::LeftButton);
    EXPECT_TRUE(St().RepStop);
    EXPECT_EQ(msgs.texts(), (QStringList{QStringLiteral("Остановить?"), QStringLiteral("Остановить?")}));
}

TEST(ReportSeams, NamesAreKnownAndEmptyOnesAnswerFalse)
{
    const QStringList names = ReportSeamNames();
    // A set drops duplicates, so equal sizes mean that each name occurs once.
    EXPECT_EQ(names.size(), QSet<QString>(names.begin(), names.end()).size());
    EXPECT_FALSE(RunSeam(QStringLiteral("ShowHelp")));
    // An unknown name is refused and not added, so running it afterwards still answers false.
    EXPECT_FALSE(SetReportSeam(QStringLiteral("NoSuchSeam"), [] { return true; }));
    EXPECT_FALSE(RunSeam(QStringLiteral("NoSuchSeam")));
    SetReportSeam(QStringLiteral("ShowHelp"), [] { return true; });
    EXPECT_TRUE(RunSeam(QStringLiteral("ShowHelp")));
    // Resetting takes the function out again, so ShowHelp goes back to answering false and nothing
    // stays behind for later tests.
    ResetReportSeams();
    EXPECT_FALSE(RunSeam(QStringLiteral("ShowHelp")));
}
