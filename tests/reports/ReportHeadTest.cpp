/*
 * Checks the opening and closing parts of a report: the start of a run with its date checks, the
 * title line, the full head and the footer. The HeadTest fixture fills the corrector window and
 * the model name, choose() sets language, period and dates, and written() runs one writer between
 * opening and closing the report file and returns the lines found in RepDay. Short results are
 * compared in place, long ones with golden files. Since the choices live in global state, a test
 * that calls written() several times changes one setting at a time and keeps the rest.
 */
#include "ReportFixture.h"

#include "reports/ReportChoices.h"
#include "reports/ReportFiles.h"
#include "reports/ReportHead.h"
#include "reports/ReportHooks.h"
#include "classic/ClassicState.h"
#include "reports/ReportPreview.h"
#include "reports/ReportSeams.h"
#include "shell/ProgramState.h"

#include <functional>

namespace {

class HeadTest : public ReportTest {
protected:
    HeadTest()
    {
        St().ModelName = QStringLiteral("СОРН-2.01");
        // With the flags at 1 the head carries no "archive not read" warnings; tests that want
        // them fill the flags with 0.
        St().ReadItemFlags.fill(1);
        corField("LabeledEdit29", QStringLiteral("ПАТ  Облгаз    Південь"));
        corField("LabeledEdit28", QStringLiteral("Нитка 1"));
        corField("LabeledEdit12", QStringLiteral("250"));
        corField("StaticText1", QStringLiteral("1234"));
        corField("ComboBox2", QStringLiteral("RVG-G65"));
        corField("LabeledEdit10", QStringLiteral("A-77"));
        corField("StaticText_FZL", QStringLiteral("K-555"));
    }
    // Sets the report language and the interface language together, because the writers take texts
    // by both. The content choice is left alone, so a test sets it separately.
    void choose(int lang, RepPeriod period, QDate beg = QDate(2024, 3, 1), QDate end = QDate(2024, 3, 10))
    {
        St().RepLanguage = static_cast<std::uint8_t>(lang);
        St().LanguageIndex = static_cast<std::uint8_t>(lang);
        RepChoices().period = period;
        RepChoices().begDate = beg;
        RepChoices().endDate = end;
    }
    // What the writer puts into RepDay.
    QStringList written(const std::function<void()>& writer)
    {
        // StartReportFile checks the dates and empties the preview, so choose() has to come before
        // written(). The expectation doesn't stop the helper: after a refusal the writer still
        // runs.
        EXPECT_TRUE(StartReportFile());
        writer();
        // The file is closed before it is read back, so that no line is still held in a buffer.
        CloseReportFile();
        return fileLines("RepDay");
    }
};

} // namespace

TEST(ReportHead, OrganisationIsCentredInSeventyColumns)
{
    struct Case { int length; int blanks; };
    // The indent is (70 - length) / 2 in whole numbers but at least 1: length 60 gives 5, 69 gives
    // 0 and is raised to 1, and 75, wider than the line, also keeps one blank.
    for (const Case c : {Case{60, 5}, Case{69, 1}, Case{70, 1}, Case{75, 1}, Case{10, 30}, Case{0, 35}}) {
        const QString line = CentredOrganisation(QString(c.length, u'Ж'));
        EXPECT_EQ(line, QString(c.blanks, u' ') + QString(c.length, u'Ж')) << c.length;
    }
    // Runs of blanks shrink to one before the centring: the 5 characters left give (70 - 5) / 2 =
    // 32 blanks.
    EXPECT_EQ(CentredOrganisation(QStringLiteral("А  Б   В")), QString(32, u' ') + QStringLiteral("А Б В"));
}

TEST_F(HeadTest, PeriodEndingBeforeItsStartIsRefusedInEachLanguage)
{
    const QString texts[] = {QStringLiteral("ПОМИЛКА! ПОЧАТОК > КІНЦЯ"), QStringLiteral("ОШИБКА!!! НАЧАЛО > КОНЦА"),
                             QStringLiteral("ERROR!!! START > END")};
    for (int lang = 1; lang <= 3; ++lang) {
        choose(lang, RepPeriod::Period, QDate(2024, 3, 10), QDate(2024, 3, 9));
        // Emptied in each round, so that the size check below counts the messages of one language.
        msgs.boxes.clear();
        EXPECT_FALSE(StartReportFile());
        ASSERT_EQ(msgs.boxes.size(), 1u);
        EXPECT_EQ(msgs.boxes[0].text, texts[lang - 1]);
        EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Error);
        // A refused start must not leave a report file behind.
        EXPECT_FALSE(folder.exists("RepDay"));
    }
}

TEST_F(HeadTest, DatesOfTheRunAreKept)
{
    Preview().appendLine(QStringLiteral("old"));
    // Start and end on the same day are a valid period; the refusal needs a start later than the
    // end.
    choose(2, RepPeriod::Period, QDate(2024, 3, 9), QDate(2024, 3, 9));
    ASSERT_TRUE(StartReportFile());
    EXPECT_TRUE(Preview().isEmpty());
    const ProgramState& s = St();
    EXPECT_EQ(s.RepBegDate, QStringLiteral("09.03.2024"));
    // Day and month are kept as text with their leading zero.
    EXPECT_EQ(s.RepBegDay, QStringLiteral("09"));
    EXPECT_EQ(s.RepBegMonth, QStringLiteral("03"));
    EXPECT_EQ(s.RepBegYear, QStringLiteral("2024"));
    EXPECT_EQ(s.RepBegMonthYear, QStringLiteral("03.2024"));
    EXPECT_EQ(s.RepEndDate, QStringLiteral("09.03.2024"));
    EXPECT_TRUE(s.RepFileDirty);
}

// A month report does not look at the end date's order, only at its form.
TEST_F(HeadTest, DateOutsideTheAcceptedRangeIsADateError)
{
    choose(2, RepPeriod::Month, QDate(2040, 1, 1), QDate(2024, 1, 1));
    EXPECT_FALSE(StartReportFile());
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("ОШИБКА ФОРМАТА ДАТЫ : 01.01.2040")});
    // The end lies more than a year before the start and is still accepted, because the period is
    // a month.
    choose(2, RepPeriod::Month, QDate(2024, 3, 1), QDate(2023, 1, 1));
    EXPECT_TRUE(StartReportFile());
}

TEST_F(HeadTest, TitleLines)
{
    struct Case { int lang; RepPeriod period; RepContent content; const char* line; };
    // The compile time in each title comes from the fixture's fixed clock. Content None leaves the
    // two asterisks with nothing between them, and ProgParams still writes one line, an empty one.
    const Case cases[] = {
        {1, RepPeriod::Month, RepContent::General, "/місячній звіт *загальний* за 03.2024 Складен:15.03.2024 10:20:30/"},
        {2, RepPeriod::Day, RepContent::Data, "/суточный отчет *данные* за 01.03.2024 г. Составлен:15.03.2024 10:20:30/"},
        {3, RepPeriod::Day, RepContent::Alarms, "/daily report *alarm situat* for 01.03.2024y. Compiled:15.03.2024 10:20:30/"},
        {3, RepPeriod::Period, RepContent::Interventions,
         "/period report *oper. interv.* from 01.03.2024 to 10.03.2024 Compiled:15.03.2024 10:20:30/"},
        {2, RepPeriod::Period, RepContent::None, "/отчет за период ** с 01.03.2024 по 10.03.2024 Составлен:15.03.2024 10:20:30/"},
        {2, RepPeriod::ProgParams, RepContent::General, ""},
    };
    for (const Case& c : cases) {
        choose(c.lang, c.period);
        RepChoices().content = c.content;
        EXPECT_EQ(written(PrintReportTitle), QStringList{QString::fromUtf8(c.line)}) << c.line;
    }
}

TEST_F(HeadTest, RussianDayHeadOfACorrectorFromTheGrids)
{
    St().ReadItemFlags.fill(0);
    St().TotalsFromHourly = true;
    choose(2, RepPeriod::Day);
    ExpectGolden(QStringLiteral("head_ru_corrector_day.txt"), written(PrintReportHead));
}

TEST_F(HeadTest, UkrainianMonthHeadOfAComplex)
{
    St().Model201 = true;
    corField("LabeledEdit28", QString());
    choose(1, RepPeriod::Month);
    ExpectGolden(QStringLiteral("head_ua_complex_month.txt"), written(PrintReportHead));
}

TEST_F(HeadTest, EnglishPeriodHeadFromTheDatabaseWithMassUnit)
{
    St().ReadItemFlags.fill(0);
    RepChoices().printBD = true;
    corField("LabeledEdit29", QString());
    choose(3, RepPeriod::Period);
    // Called after choose(), since massUnit() stores the unit name in the language then in force.
    massUnit();
    ExpectGolden(QStringLiteral("head_en_corrector_period.txt"), written(PrintReportHead));
}

TEST_F(HeadTest, ReadWarningsOnlyForClassicCorrectorsFromTheGrids)
{
    St().ReadItemFlags.fill(0);
    const QString hourly = QStringLiteral("Внимание!!! Не было чтения часового архив");
    const QString daily = QStringLiteral("Внимание!!! Не было чтения суточного архива");
    // A month report is built on the daily archive and a day report on the hourly one, so each
    // warns about its own archive and keeps silent about the other.
    choose(2, RepPeriod::Month);
    QStringList lines = written(PrintReportHead);
    EXPECT_TRUE(lines.contains(daily));
    EXPECT_FALSE(lines.contains(hourly));
    choose(2, RepPeriod::Day);
    lines = written(PrintReportHead);
    EXPECT_TRUE(lines.contains(hourly));
    EXPECT_FALSE(lines.contains(daily));
    // The day choice above still holds, so the hourly warning would be due here if the corrector
    // were a classic one.
    St().IsNewCor = true;
    EXPECT_FALSE(written(PrintReportHead).first().startsWith(QStringLiteral("Внимание")));
    // Put back to false, so that the next check rests on the database choice alone.
    St().IsNewCor = false;
    RepChoices().printBD = true;
    EXPECT_FALSE(written(PrintReportHead).first().startsWith(QStringLiteral("Внимание")));
}

TEST_F(HeadTest, RussianDayFooterWithTheAlarmLegend)
{
    QStringList seams;
    for (const char* name : {"PrintAlarmLegend", "PrintAlarmLegend21"})
        SetReportSeam(QString::fromLatin1(name), [name] {
            WriteReportLine(QStringLiteral("<%1>").arg(QLatin1String(name)));
            return true;
        });
    RepChoices().alarmCodes = true;
    choose(2, RepPeriod::Day);
    ExpectGolden(QStringLiteral("footer_ru_day.txt"), written(PrintReportFooter));
    St().IsNewCor = true;
    EXPECT_EQ(written(PrintReportFooter).first(), QStringLiteral("<PrintAlarmLegend21>"));
    // IsNewCor is still true here, so the edition alone takes the newer legend off the first line.
    St().Edition = 3;
    EXPECT_NE(written(PrintReportFooter).first(), QStringLiteral("<PrintAlarmLegend21>"));
}

TEST_F(HeadTest, FooterOfEditionSixKeepsOnlyTheEndLineAndTheRule)
{
    St().Edition = 6;
    choose(3, RepPeriod::Period);
    // The whole list is compared, so an extra or missing line fails the test, a blank one
    // included.
    EXPECT_EQ(written(PrintReportFooter),
              (QStringList{QString(), QStringLiteral("     End of the report for the period from01.03.2024y. to 10.03.2024y."),
                           QString(),
                           QStringLiteral("    ______________________________________________________________________")}));
}

TEST_F(HeadTest, UkrainianMonthFooterLine)
{
    choose(1, RepPeriod::Month);
    // The list looks for an equal line, not for a part of one, so the leading blanks count.
    EXPECT_TRUE(written(PrintReportFooter).contains(QStringLiteral("           Кінець місячного звіту за  03.2024р.")));
}
