/*
 * Checks the daily table made from hourly records by two writers, one reading the archive grid and
 * one the database. Hours are grouped into gas days, which start at the contract hour, 10:00
 * unless a test changes it, and run on past midnight. Volumes are summed, while other measurements
 * are averaged. The table ends with a totals row and a rule, so the tests find the totals on the
 * last line but one. Period, language and edition come from shared program state, which must be
 * set before a writer runs.
 */
#include "ReportSelectFixture.h"

#include "common/DateUtil.h"
#include "common/StrUtil.h"
#include "reports/ReportChoices.h"
#include "reports/ReportDaily.h"
#include "reports/ReportSelect.h"
#include "shell/ProgramState.h"

namespace {

QDateTime at(const char* text) { return StrToDateTimeDef0(QString::fromLatin1(text)); }

// A period report from the hourly archive, 04.03 to 06.03.
class DailyTest : public TableTest {
protected:
    DailyTest()
    {
        St().TotalsFromHourly = true;
        St().RepBegDate = QStringLiteral("04.03.2024");
        St().RepEndDate = QStringLiteral("06.03.2024");
        RepChoices().period = RepPeriod::Period;
    }
    // Adds n consecutive hourly rows to the grid only, with date and time cells ahead of the given
    // values. Tests that compare both writers use storeHours, which serves the grid and the
    // database alike.
    void hours(const QDateTime& start, int n, const QStringList& values)
    {
        for (int h = 0; h < n; ++h) {
            const QDateTime t = start.addSecs(3600 * h);
            gridRow(ArchiveKind::Hourly,
                    QStringList{t.toString(QStringLiteral("dd.MM.yyyy")), t.toString(QStringLiteral("HH:mm"))} + values);
        }
    }
};

const QStringList kMeasured = {"1.25", "1", "0", "0", "1.050", "5.00", "0.99", "1.0", "...."};

} // namespace

TEST_F(DailyTest, GridTableSkipsHoursWithoutMeasurementAndAveragesTheDayMeans)
{
    // Day 1: 24 measured hours, one under intervention.
    hours(at("04.03.2024 10:00"), 23, {"514.40325", "1.5", "0", "0", "1.000", "5.00", "0.99", "1.0", "...."});
    // The 24th hour of the gas day that began on 04.03. The volume of that day is 24 * 514.40325 =
    // 12345.678, shown as 12345.68.
    hours(at("05.03.2024 09:00"), 1, {"514.40325", "1.5", "0", "0", "1.000", "5.00", "0.99", "1.0", "..И."});
    // Day 2: no hour measured.
    hours(at("05.03.2024 10:00"), 24, {"1", "1", "0", "0", "*****", "*****", "*****", "*****", "...."});
    // Day 3: one measured hour weighs as much as the 24 of day 1.
    hours(at("06.03.2024 10:00"), 23, {"2", "2", "0.5", "0.5", "*****", "*****", "*****", "*****", "...."});
    hours(at("07.03.2024 09:00"), 1, {"2", "2", "0.5", "0.5", "2.000", "9.00", "0.98", "1.0", "...В"});
    // Not in the period: the next gas day starts at the contract hour.
    hours(at("07.03.2024 10:00"), 1, kMeasured);

    const QStringList lines = output(PrintDailyFromGrid);
    ExpectGolden(QStringLiteral("daily_ru_grid.txt"), lines);
    const QStringList rows = dateRows(lines);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("|04.03.2024|12345.68  |36.00")));
    EXPECT_TRUE(rows[1].endsWith(QStringLiteral("|*****    |*****  |-|-|")));
    // The mean of the day means: (1.000 + 2.000) / 2 = 1.500 and (5.00 + 9.00) / 2 = 7.00. Day 2
    // has no mean and is left out; weighing by hours would give 1.040 for the first.
    EXPECT_TRUE(lines.at(lines.size() - 2).endsWith(QStringLiteral("|1.500    |7.00   |*|*|")));
    EXPECT_TRUE(msgs.boxes.empty());
    const ReportTables& t = RepTables();
    // 24 * 1.5 + 24 * 1 + 24 * 2 = 108. Hours without measurement still count in the volumes,
    // although the averages skip them.
    EXPECT_DOUBLE_EQ(t.SumVStd, 108);
    EXPECT_DOUBLE_EQ(t.SumVWorkAlarm, 12);
    EXPECT_NEAR(t.SumVWork, 12417.678, 1e-6);
}

TEST_F(DailyTest, DatabaseAndGridGiveTheSameTableAcrossAContractHourChange)
{
    storeHours(at("04.03.2024 10:00"), 70, kMeasured);   // to 07.03 07:00
    // This daily record moves the contract hour to 8. The 70 hours then split into 24, 22 and 24,
    // and the short day gives 22 * 1.25 = 27.50.
    storeDay({"05.03.2024", "10:00", "30", "24", "0", "0", "1.050", "5.00", "0.99", "1.0", "100", "....", DayParams(8)});
    const QStringList grid = output(PrintDailyFromGrid);
    const QStringList database = output(PrintDailyFromBD);
    EXPECT_EQ(database, grid);
    const QStringList rows = dateRows(grid);
    ASSERT_EQ(rows.size(), 3);
    // The day the hour moves to 08:00 holds 22 hours.
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("|05.03.2024|27.50     |22.00     |")));
    EXPECT_TRUE(rows[2].startsWith(QStringLiteral("|06.03.2024|30.00     |24.00     |")));
    // The change read from the archive holds for the days of the table only; the contract hour
    // setting is still the old one after both runs.
    EXPECT_EQ(ContractHourText(), QStringLiteral("10:00"));
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(DailyTest, DatabaseCountsEveryRecordInTheAverages)
{
    // The two writers differ here on purpose: starred values are skipped by the grid writer but
    // count as zeros in the database writer, which prints 0.000 in place of stars.
    storeHours(at("04.03.2024 10:00"), 24, {"1", "1", "0", "0", "*****", "*****", "*****", "*****", "...."});
    EXPECT_TRUE(dateRows(output(PrintDailyFromGrid)).first().endsWith(QStringLiteral("|*****    |*****  |-|-|")));
    EXPECT_TRUE(dateRows(output(PrintDailyFromBD)).first().endsWith(QStringLiteral("|0.000    |0.00   |-|-|")));
}

TEST_F(DailyTest, NoHoursGiveOnlyTheTotalsRow)
{
    for (auto writer : {PrintDailyFromGrid, PrintDailyFromBD}) {
        const QStringList lines = output(writer);
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0], QStringLiteral("| Итого :  |0.00      |0.00      |0.00      |0.00      |0.00       |   ---     "
                                           "|*****    |*****  |-|-|"));
        // The rule is as wide as the totals row above it, 102 characters.
        EXPECT_EQ(lines[1], TableRuleLine(102));
    }
}

TEST_F(DailyTest, AFailingPeriodWritesNothing)
{
    // The end now lies before the beginning. Empty output means a refused run, since a valid
    // period without hours would still give the totals row and its rule.
    St().RepEndDate = QStringLiteral("03.03.2024");
    EXPECT_TRUE(output(PrintDailyFromGrid).isEmpty());
    St().RepEndDate = QStringLiteral("06.03.2024");
    St().RepStop = true;
    storeHours(at("04.03.2024 10:00"), 2, kMeasured);
    EXPECT_TRUE(output(PrintDailyFromBD).isEmpty());
}

TEST_F(DailyTest, TotalsLabelsByLanguageAndSource)
{
    // Only language 1 pads its label differently for the two sources. All the labels are 11
    // characters wide, which keeps the columns in line.
    const std::tuple<int, bool, const char*> cases[] = {
        {1, false, "| Того  :  "}, {1, true, "| Того :   "}, {2, false, "| Итого :  "},
        {2, true, "| Итого :  "},  {3, false, "| Total :  "}, {3, true, "| Total :  "},
    };
    for (const auto& [language, database, label] : cases) {
        St().RepLanguage = std::uint8_t(language);
        EXPECT_EQ(TotalsRowLead(database), QString::fromUtf8(label)) << language << database;
    }
}

TEST_F(DailyTest, VolumesKeepTheirDecimalsOverAMonth)
{
    EXPECT_EQ(VolumeText(12345.678), QStringLiteral("12345.68"));
    EXPECT_EQ(VolumeText(7), QStringLiteral("7.00"));
    // 744 hours of 514.40325: single-precision sums would give 382717.78.
    RepChoices().period = RepPeriod::Month;
    // Any day of the month will do: the run widens it to the contract month and rewrites the end
    // date, 01.04.2024 here, because the last gas day ends at 09:00 on that date.
    St().RepBegDate = QStringLiteral("15.03.2024");
    hours(at("01.03.2024 10:00"), 744, {"514.40325", "1", "0", "0", "1.000", "5.00", "0.99", "1.0", "...."});
    const QStringList lines = output(PrintDailyFromGrid);
    EXPECT_EQ(dateRows(lines).size(), 31);
    EXPECT_TRUE(lines.at(lines.size() - 2).startsWith(QStringLiteral("| Итого :  |382716.02 |744.00    |")));
    EXPECT_EQ(St().RepEndDate, QStringLiteral("01.04.2024"));
}

TEST_F(DailyTest, ShortRowsOfEditionsThreeAndFive)
{
    St().Edition = 3;
    // The short row shows 2 * 1.5 = 3.00, then 2 * 0.25 = 0.50 and their sum, 3.50. The second
    // value of each hour, 1, has no column here.
    hours(at("04.03.2024 10:00"), 2, {"1.5", "1", "0.25", "0", "1.000", "5.00", "0.99", "1.0", "..И."});
    const QStringList lines = output(PrintDailyFromGrid);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("|04.03.2024|3.00      |0.50      |3.50      |3.50       |*|-|"));
    EXPECT_EQ(lines[2], QStringLiteral("| Итого :  |3.00      |0.50      |3.50      |   ---     |*|-|"));
    EXPECT_EQ(lines[1], TableRuleLine(int(lines[0].size())));
}

TEST_F(DailyTest, AMonthThatEndsAnHourBeforeMidnightKeepsItsLastDay)
{
    // Contract day 20 at 00:00: the month runs from 20.04 00:00 to 19.05 23:00.
    corField("MaskEdit3", QStringLiteral("00:00"));
    corField("LabeledEdit17", QStringLiteral("20"));
    RepChoices().period = RepPeriod::Month;
    St().RepBegDate = QStringLiteral("15.05.2024");
    // The 25th hour, 20.05 00:00, already belongs to the next contract month, so only 19.05 may
    // appear.
    storeHours(at("19.05.2024 00:00"), 25, kMeasured);
    for (bool database : {false, true}) {
        QStringList dates;
        for (const QString& row : dateRows(output(database ? PrintDailyFromBD : PrintDailyFromGrid)))
            dates << row.mid(1, 10);
        EXPECT_EQ(dates, QStringList{QStringLiteral("19.05.2024")}) << database;
    }
}
