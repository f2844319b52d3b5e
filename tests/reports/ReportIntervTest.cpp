/*
 * Checks the table of operator interventions from the grid and from the database. The fixture sets
 * two dates but a day report; change() stores one intervention, row() builds the line expected for
 * it, and table() prints it from the chosen source. The tests cover the empty table, the border
 * between two gas days, a name too long for its cell and the limits of a database period.
 */
#include "ReportSelectFixture.h"

#include "common/StrUtil.h"
#include "reports/ReportChoices.h"
#include "reports/ReportInterv.h"
#include "shell/ProgramState.h"

namespace {

class IntervTest : public TableTest {
protected:
    IntervTest()
    {
        St().RepBegDate = QStringLiteral("04.03.2024");
        St().RepEndDate = QStringLiteral("05.03.2024");
        RepChoices().period = RepPeriod::Day;
    }
    QStringList table(bool database) { return output(database ? PrintChangesFromBD : PrintChangesFromGrid); }
    void change(const char* date, const char* time, const char* name = "Плотность")
    {
        storeChange({QString::fromLatin1(date), QString::fromLatin1(time), "оператор", QString::fromUtf8(name), "1", "2"});
    }
};

QString row(const char* date, const char* time, const char* name = "Плотность")
{
    // The cell widths add up to 87. The date has 10 characters in a cell of 9 and adds one, the
    // seven bars add the rest, which makes the 95 of kRule.
    return TableCell(QString::fromLatin1(date), 9) + TableCell(QString::fromLatin1(time), 5) +
           TableCell(QStringLiteral("оператор"), 10) + TableCell(QString::fromUtf8(name), 31) + TableCell("1", 16) +
           TableCellClosed("2", 16);
}

const QString kRule = TableRuleLine(95);

} // namespace

TEST_F(IntervTest, NoInterventionGivesTheLineOfTheReportLanguage)
{
    const std::pair<int, const char*> cases[] = {
        {1, "|                                      Записів не було                                        |"},
        {2, "|                                      Записей не было                                        |"},
        {3, "|                                      No entries                                             |"},
    };
    for (const auto& [language, line] : cases) {
        // Just the report language is changed, so the line for an empty table can't depend on the
        // interface language.
        St().RepLanguage = std::uint8_t(language);
        for (bool database : {false, true})
            EXPECT_EQ(table(database), (QStringList{QString::fromUtf8(line), kRule})) << language << database;
    }
}

TEST_F(IntervTest, AnInterventionAtTheNextContractHourBelongsToTheNextDay)
{
    // Stored out of order on purpose of the check: the gas day of 04.03 runs from 10:00 to 09:59
    // on the 5th, so two of the four belong to it.
    change("05.03.2024", "10:00");
    change("04.03.2024", "12:00");
    change("05.03.2024", "09:59");
    change("04.03.2024", "09:59");
    const QStringList day = {row("04.03.2024", "12:00"), kRule, row("05.03.2024", "09:59"), kRule};
    EXPECT_EQ(table(false), day);
    EXPECT_EQ(table(true), day);

    // Over two days the grid lists gas day by gas day, the database in table order.
    RepChoices().period = RepPeriod::Period;
    // Keeps the database from limiting the period to its daily records, of which there are none
    // here.
    St().TotalsFromHourly = true;
    EXPECT_EQ(table(false), (QStringList{row("04.03.2024", "12:00"), kRule, row("05.03.2024", "09:59"), kRule,
                                         row("05.03.2024", "10:00"), kRule}));
    EXPECT_EQ(table(true), (QStringList{row("05.03.2024", "10:00"), kRule, row("04.03.2024", "12:00"), kRule,
                                        row("05.03.2024", "09:59"), kRule}));
}

TEST_F(IntervTest, ALongNameStaysWholeAndPushesTheCells)
{
    const char* name = "Коэффициент сжимаемости природного газа";
    change("04.03.2024", "12:00", name);
    const QString expected = row("04.03.2024", "12:00", name);
    // The name has 39 characters in a cell of 31, so the line grows by 8 to 103. The database
    // table draws its rule to that length, the grid table keeps 95.
    ASSERT_GT(expected.size(), 95);
    EXPECT_EQ(table(true), (QStringList{expected, TableRuleLine(int(expected.size()))}));
    EXPECT_EQ(table(false), (QStringList{expected, kRule}));
}

TEST_F(IntervTest, ADatabasePeriodKeepsToItsDailyRecords)
{
    RepChoices().period = RepPeriod::Period;
    St().RepEndDate = QStringLiteral("10.03.2024");
    change("04.03.2024", "12:00");
    change("06.03.2024", "12:00");
    change("08.03.2024", "12:00");
    EXPECT_TRUE(table(true).isEmpty());   // no daily record: not even the empty-table line
    storeDay({"05.03.2024", "10:00", "1"});
    storeDay({"07.03.2024", "10:00", "1"});
    // The stored days span 05.03 to 07.03. The intervention of 06.03 lies between them and is
    // listed although that day has no record of its own; those of 04.03 and 08.03 fall outside.
    EXPECT_EQ(table(true), (QStringList{row("06.03.2024", "12:00"), kRule}));
    // The grid doesn't look at daily records: three interventions, each with its rule, give six
    // lines.
    EXPECT_EQ(table(false).size(), 6);
}
