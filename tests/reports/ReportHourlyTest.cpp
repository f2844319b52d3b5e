/*
 * Checks the hourly table of a day report and its totals line, read from the grids and from the
 * database. The fixture fixes the report day; a test stores hours and daily records, and
 * gridReport() or databaseReport() then prints the rows followed by the totals. That order
 * matters, because printing the rows gathers the sums the totals line shows when TotalsFromHourly
 * is set. Without that setting the line comes from the daily record. Most tests expect both
 * sources to agree and spell out where they differ.
 */
#include "ReportSelectFixture.h"

#include "common/DateUtil.h"
#include "common/StrUtil.h"
#include "reports/ReportChoices.h"
#include "reports/ReportHourly.h"
#include "reports/ReportSelect.h"
#include "shell/ProgramState.h"

namespace {

QDateTime at(const char* text) { return StrToDateTimeDef0(QString::fromLatin1(text)); }

// The cells after date and time: working and standard volume, the two alarm volumes, the averaged
// values and the flags. 24 such hours make 30 and 24.
const QStringList kHour = {"1.25", "1", "0", "0", "1.050", "5.00", "0.99", "0.98765", "...."};

// The day report of 04.03.2024; the gas day starts at 10:00.
class HourlyTest : public TableTest {
protected:
    HourlyTest()
    {
        St().RepBegDate = QStringLiteral("04.03.2024");
        RepChoices().period = RepPeriod::Day;
    }
    QStringList gridReport()
    {
        return output([] {
            PrintHourlyFromGrid();
            PrintHourlyTotalsFromGrid();
        });
    }
    QStringList databaseReport()
    {
        return output([] {
            PrintHourlyFromBD();
            PrintHourlyTotalsFromBD();
        });
    }
    // The table ends with a rule, so the totals are the last line but one.
    static QString totalsLine(const QStringList& lines) { return lines.at(lines.size() - 2); }
};

} // namespace

TEST_F(HourlyTest, ARepeatedHourIsListedAndCountedByBothSources)
{
    St().TotalsFromHourly = true;
    storeHours(at("04.03.2024 10:00"), 24, kHour);
    // A second record for 15:00 with its own volumes and both flags. It brings the totals to 30 +
    // 0.5 and 24 + 0.5 and turns both flag cells into asterisks.
    storeHour({"04.03.2024", "15:00", "0.5", "0.5", "0.25", "0.25", "1.300", "6.00", "0.99", "0.98765", "..ИВ"});
    storeHours(at("05.03.2024 10:00"), 1, kHour);   // the next gas day's first hour

    const QStringList grid = gridReport();
    ExpectGolden(QStringLiteral("hourly_ru_grid.txt"), grid);
    EXPECT_EQ(databaseReport(), grid);
    const QStringList rows = dateRows(grid);
    // 24 hours and the repeated one; the 10:00 record of the next day is left out.
    ASSERT_EQ(rows.size(), 25);
    EXPECT_TRUE(rows[6].startsWith(QStringLiteral("|04.03.2024|15:00 |0.5")));   // after the first 15:00 row
    EXPECT_TRUE(rows.last().startsWith(QStringLiteral("|05.03.2024|09:00 |")));
    // The averages run over 25 rows, not 24 hours: (24 * 1.05 + 1.3) / 25 = 1.06 and (24 * 5 + 6)
    // / 25 = 5.04.
    EXPECT_EQ(totalsLine(grid), QStringLiteral("|Итого за сутки:  |30.50     |24.50     |0.25      |0.25      "
                                               "|1.060     |5.04      |  0.98765 |*|*|"));
    const ReportTables& t = RepTables();
    EXPECT_DOUBLE_EQ(t.SumVWork, 30.5);
    EXPECT_DOUBLE_EQ(t.SumVStdAlarm, 0.25);
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(HourlyTest, MoreThan54GridRowsRefuseTheDayButKeepTheTotalsLine)
{
    St().TotalsFromHourly = true;
    // The limit counts rows, not different hours, so 55 copies of one hour are enough to pass it.
    for (int n = 0; n < 55; ++n)
        gridRow(ArchiveKind::Hourly, QStringList{"04.03.2024", "11:00"} + kHour);
    const QStringList lines = gridReport();
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("Превышено кол-во строк за сутки в часовом архиве !!!!")});
    EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Error);
    ASSERT_EQ(lines.size(), 2);
    // No row was counted, so the volumes are zero and the averages, which would need a division by
    // the count, show asterisks.
    EXPECT_EQ(lines[0], QStringLiteral("|Итого за сутки:  |0.00      |0.00      |0.00      |0.00      "
                                       "|*****     |*****     |*****     |-|-|"));
    EXPECT_EQ(lines[1], TableRuleLine(100));

    // 54 rows are a day.
    msgs.boxes.clear();
    CorrectGrids().grid(ArchiveKind::Hourly).clearRecords();
    for (int n = 0; n < 54; ++n)
        gridRow(ArchiveKind::Hourly, QStringList{"04.03.2024", "11:00"} + kHour);
    EXPECT_EQ(dateRows(gridReport()).size(), 54);
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(HourlyTest, TheContractHourRecordedForTheDayEndsItEarlier)
{
    St().TotalsFromHourly = true;
    storeHours(at("04.03.2024 10:00"), 24, kHour);
    // The day's parameters name contract hour 8, while the day still begins at 10:00. That leaves
    // 14 hours up to midnight and 8 after it, so 22 rows with 22 * 1.25 = 27.50 and 22 * 1 =
    // 22.00.
    storeDay({"04.03.2024", "10:00", "30", "24", "0", "0", "1.050", "5.00", "0.99", "1.0", "100", "....", DayParams(8)});
    for (const QStringList& lines : {gridReport(), databaseReport()}) {
        const QStringList rows = dateRows(lines);
        ASSERT_EQ(rows.size(), 22);
        EXPECT_TRUE(rows.last().startsWith(QStringLiteral("|05.03.2024|07:00 |")));
        EXPECT_TRUE(totalsLine(lines).startsWith(QStringLiteral("|Итого за сутки:  |27.50     |22.00")));
    }
    // The period ends one minute before the recorded contract hour. The general contract hour,
    // checked next, keeps its own value.
    EXPECT_EQ(RepTables().RepPeriodEndText, QStringLiteral("05.03.2024 07:59"));
    EXPECT_EQ(ContractHourText(), QStringLiteral("10:00"));
}

TEST_F(HourlyTest, WithoutHourlyTotalsTheLineRepeatsTheDailyRecord)
{
    storeHours(at("04.03.2024 10:00"), 2, kHour);
    storeDay({"04.03.2024", "10:00", "30", "24", "0.5", "0.25", "1.050", "5.0", "0.99", "0.97", "100", "...."});
    storeDay({"04.03.2024", "23:00", "31", "25", "0", "0", "0.1050", "6.0", "0.99", "0.96", "101", "...."});
    // The grid takes the first row of the date, the database its last record.
    EXPECT_EQ(totalsLine(gridReport()), QStringLiteral("|Итого за сутки:  |30        |24        |0.5       |0.25      "
                                                       "|1.050     |5.0       |0.97      |-|-|"));
    // The grid line copies the cells as text, while the database line formats numbers: 31 becomes
    // 31.00 and 0.1050 becomes 0.105.
    EXPECT_EQ(totalsLine(databaseReport()), QStringLiteral("|Итого за сутки:  |31.00     |25.00     |0.00      |0.00      "
                                                           "|0.105     |6.0       |0.96      |-|-|"));
    // The daily record also goes into the sums, not just into the printed line.
    EXPECT_DOUBLE_EQ(RepTables().SumVWork, 31);

    // No daily record: the label and the flag pair.
    St().RepBegDate = QStringLiteral("03.03.2024");
    // The volume and average cells are left out altogether, not filled with zeros.
    EXPECT_EQ(totalsLine(gridReport()), QStringLiteral("|Итого за сутки:  |-|-|"));
    EXPECT_EQ(totalsLine(databaseReport()), QStringLiteral("|Итого за сутки:  |-|-|"));
}

TEST_F(HourlyTest, NoCorrectorParametersNoHoursButTheTotalsLine)
{
    // Without the hook there are no corrector parameters: the hours are refused with a message,
    // but the totals are printed by a separate call and still appear, with zero volumes.
    SetCorrectorFieldsHook({});
    St().TotalsFromHourly = true;
    storeHours(at("04.03.2024 10:00"), 2, kHour);
    St().LanguageIndex = St().RepLanguage = 3;
    const QStringList lines = gridReport();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("|Total per day :  |0.00")));
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("НЕТ ИНФОРМАЦИИ ПАРАМЕТРОВ КОРРЕКТОРА")});
}

TEST_F(HourlyTest, ShortRowsOfTheDeviceEditions)
{
    St().TotalsFromHourly = true;
    const QStringList row = QStringList{"04.03.2024", "10:00"} + kHour;
    gridRow(ArchiveKind::Hourly, row);
    // The same record under three editions. Edition 3 adds the alarm volume 0 to 1.25, edition 5
    // takes its alarm volume from the column holding 1 and gets 2.25, and edition 6 prints a
    // single wide cell.
    const std::pair<int, const char*> cases[] = {
        {3, "|04.03.2024|10:00 |1.25      |0         |1.25      |-|-|"},
        {5, "|04.03.2024|10:00 |1.25      |1         |2.25      |"},
        {6, "|04.03.2024|10:00 |0                 |"},
    };
    for (const auto& [edition, expected] : cases) {
        St().Edition = std::uint8_t(edition);
        const QStringList lines = output(PrintHourlyFromGrid);
        ASSERT_EQ(lines.size(), 2) << edition;
        EXPECT_EQ(lines[0], QString::fromLatin1(expected));
        // The closing rule takes its length from the row, so it differs from edition to edition.
        EXPECT_EQ(lines[1], TableRuleLine(int(lines[0].size())));
    }
    // Editions 5 and 6 count no hour: the averages stay empty.
    EXPECT_EQ(RepTables().DaySums[9], 0);
    EXPECT_DOUBLE_EQ(RepTables().DaySums[1], 1);
}
