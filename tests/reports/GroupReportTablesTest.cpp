// The group report's three forms from prepared group tables: the printed
// group table (daily, hourly with day totals, English), the corrector blocks
// and the summary table of the report CSV file.
#include "SelectBDFixture.h"

#include "reports/GroupReport.h"
#include "reports/ReportChoices.h"
#include "reports/ReportCsv.h"
#include "reports/StatColumns.h"
#include "shell/ProgramState.h"

namespace {

// Prepares a group of three correctors from stored daily or hourly records and checks what the
// group report prints from it. A test stores its records and sets the period first, then calls
// prepare(), and hands the result to report(), which captures the output. The two switches of
// report() select the group table or the corrector blocks, and the day totals. Expected sums are
// worked out from the small values given to each record, beside a golden file for the full layout
// in most tests.
class GroupReportTest : public GroupPrepTest {
protected:
    QString a, b, c;

    // The order a, b, c is the order of the group, and the summary columns follow it.
    void threeMembers()
    {
        a = member(QStringLiteral("000111"), QStringLiteral("Облгаз"), QStringLiteral("север"));
        b = member(QStringLiteral("000222"), QStringLiteral("Райгаз"), QStringLiteral("юг"));
        c = member(QStringLiteral("000333"), QStringLiteral("Міськгаз"), QStringLiteral("центр"));
        group(QStringLiteral("Північ"), {a, b, c});
    }

    // The totals are cleared before each print, so one preparation can be printed several times
    // without the sums of an earlier print being carried over.
    QStringList report(const GroupPreparation& p, bool allTable, bool sumDay)
    {
        return output([&] {
            ClearGroupTotals();
            PrintGroupReport(p, {allTable, sumDay});
        });
    }
};

// Keeps the order of the lines and gives an empty list when nothing matches; callers then use
// value(0), which yields an empty string instead of failing on a missing element.
QStringList startingWith(const QStringList& lines, const QString& start)
{
    QStringList out;
    for (const QString& l : lines)
        if (l.startsWith(start))
            out << l;
    return out;
}

} // namespace

TEST_F(GroupReportTest, DailyDataHaveNoTimeColumnAndNoDayTotals)
{
    threeMembers();
    day(a, "01.03.2024", {"10", "9", "1", "0.5"}, "..И.");
    day(a, "02.03.2024", {"11", "10", "0", "0"});
    day(b, "02.03.2024", {"5", "4", "0", "0"}, "...В");
    day(b, "03.03.2024", {"6", "5", "0", "0"});
    daily(QDate(2024, 3, 1), QDate(2024, 3, 3));
    const auto p = prepare();
    ASSERT_TRUE(p->ready());
    // Day totals are asked for here, yet daily data must not give them.
    const QStringList lines = report(*p, true, true);
    ExpectGolden(QStringLiteral("group_daily_ru.txt"), lines);
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("время")));
    // One row for each of the three days, though no member has records on all of them. A dated
    // day-total row would also begin with "|0" and raise the count.
    EXPECT_EQ(startingWith(lines, QStringLiteral("|0")).size(), 3);
    // The total is the sum of the first values of both members: 10 + 11 + 5 + 6 = 32.0. It is the
    // last line but one.
    EXPECT_TRUE(lines.at(lines.size() - 2).startsWith(QStringLiteral("|итог      |32.0")))
        << lines.at(lines.size() - 2).toStdString();
}

TEST_F(GroupReportTest, HourlyDayTotalsFollowEvery24SlotsFromTheBegin)
{
    threeMembers();
    hours(a, At("04.03.2024 10:00"), 30, {"1", "2", "0", "0"});
    hours(b, At("04.03.2024 10:00"), 30, {"0.5", "0.5", "0.1", "0.1"}, "..И.");
    hourly(At("04.03.2024 10:00"), At("05.03.2024 15:00"));
    const auto p = prepare();
    // Both ends of the period count: 10:00 on the first day to 15:00 on the next is 24 + 6 = 30
    // slots.
    ASSERT_EQ(p->slotModel().rowCount(), 30);
    const QStringList lines = report(*p, true, true);
    ExpectGolden(QStringLiteral("group_hourly_days_ru.txt"), lines);
    // Day totals after slot 24 (dated by the block's first slot) and slot 30, then the period.
    const QStringList totals = startingWith(lines, QStringLiteral("|04.03.2024|--")) +
                               startingWith(lines, QStringLiteral("|05.03.2024|--")) +
                               startingWith(lines, QStringLiteral("|итог"));
    ASSERT_EQ(totals.size(), 3);
    // Each hour adds 1 + 0.5 in the first column and 2 + 0.5 in the second, so 24 slots give 36.0
    // and 60.0. The other 6 give 9.0 and 15.0, and the period 45.0 and 75.0.
    EXPECT_TRUE(totals[0].startsWith(QStringLiteral("|04.03.2024|--   |36.0        |60.0  "))) << totals[0].toStdString();
    EXPECT_TRUE(totals[1].startsWith(QStringLiteral("|05.03.2024|--   |9.0         |15.0  "))) << totals[1].toStdString();
    EXPECT_TRUE(totals[2].startsWith(QStringLiteral("|итог      |--   |45.0        |75.0  "))) << totals[2].toStdString();
    // The block ends by slot count and not at midnight: slot 24 is 09:00 on 05.03, so the total
    // must stand before the 10:00 row of that day.
    EXPECT_LT(lines.indexOf(totals[0]), lines.indexOf(startingWith(lines, QStringLiteral("|05.03.2024|10:00")).value(0)));
    // The running totals of the last slot.
    EXPECT_TRUE(lines.contains(startingWith(lines, QStringLiteral("|05.03.2024|15:00")).value(0)));
    // These totals also take in the second member's third and fourth values: 30 times 0.1 adds 3.0
    // to each, so 45.0 becomes 48.0 and 75.0 becomes 78.0.
    EXPECT_TRUE(startingWith(lines, QStringLiteral("|05.03.2024|15:00")).value(0).contains(QStringLiteral("|48.0        |78.0        |И/-|")));
}

TEST_F(GroupReportTest, CorrectorBlocksAndTheGroupTotal)
{
    threeMembers();
    hours(a, At("04.03.2024 10:00"), 3, {"1", "2", "0", "0"}, "..И.");
    hours(b, At("04.03.2024 11:00"), 2, {"3", "4", "0", "0"});
    hourly(At("04.03.2024 10:00"), At("04.03.2024 12:00"));
    const auto p = prepare();
    const QStringList lines = report(*p, false, false);
    ExpectGolden(QStringLiteral("group_blocks_ru.txt"), lines);
    // The third member has no records and gets this one line in place of a block. Its type text
    // comes from the prepared member list, padded to 12 characters.
    EXPECT_TRUE(lines.contains(
        QStringLiteral("орг.-\"Міськгаз\" ветка-\"центр\"") + p->memberList().cell(3, 3).leftJustified(12) +
        QStringLiteral(" N000333 ** нет данных!!!")));
    EXPECT_TRUE(lines.contains(QStringLiteral("итог группа \"Північ\" :")));
    EXPECT_EQ(lines.filter(QStringLiteral(" от 04.03.2024 ")).size(), 2);
}

TEST_F(GroupReportTest, EnglishLeavesTheTotalLabelsEmpty)
{
    threeMembers();
    hours(a, At("04.03.2024 10:00"), 2, {"1", "2", "0", "0"});
    hourly(At("04.03.2024 10:00"), At("04.03.2024 11:00"));
    St().RepLanguage = 3;
    const auto p = prepare();
    const QStringList table = report(*p, true, false);
    ExpectGolden(QStringLiteral("group_table_en.txt"), table);
    EXPECT_TRUE(table.at(table.size() - 2).startsWith(QStringLiteral("|          |--   |2.0 ")));
    const QStringList blocks = report(*p, false, false);
    EXPECT_TRUE(blocks.filter(QStringLiteral("группа")).isEmpty());
    EXPECT_TRUE(blocks.filter(QStringLiteral("Північ")).isEmpty());
    // The language changes after prepare(), and the same preparation then prints the label
    // "підсумок", so the labels are chosen while printing.
    St().RepLanguage = 1;
    const QStringList ua = report(*p, true, false);
    EXPECT_TRUE(ua.at(ua.size() - 2).startsWith(QStringLiteral("|підсумок  |--   |2.0 ")));
}

TEST_F(GroupReportTest, TheSummaryTableGoesToTheCsvFileWithEachMemberUnderItsBranch)
{
    threeMembers();
    hours(a, At("04.03.2024 10:00"), 3, {"1", "2", "0", "0"});
    hour(b, "04.03.2024", "11:00", {"3", "4", "0", "0.5"});   // nothing at 10:00 and 12:00
    hours(c, At("04.03.2024 10:00"), 3, {"5", "6", "0", "0"});
    hourly(At("04.03.2024 10:00"), At("04.03.2024 12:00"));
    RepChoices().specTab = true;
    // The CSV file has to be open before prepare(), since the summary option is set only when the
    // switch is on and the file exists; the next test covers the switch alone.
    CreateStatCsv(folder.path(QStringLiteral("Stat_CSV/g.csv")));
    const auto p = prepare();
    ASSERT_TRUE(p->options().summary);
    const QStringList lines = report(*p, true, true);
    EXPECT_TRUE(lines.isEmpty()) << lines.join(u'\n').toStdString();   // the CSV file only
    // Closed before the file is read back, so that the lines are complete on disk.
    CloseStatCsv();
    const QStringList csv = fileLines(QStringLiteral("Stat_CSV/g.csv"));
    ExpectGolden(QStringLiteral("group_summary_csv.txt"), csv);
    const QString d = St().ListSep;
    // Six lines: the head, three hours, the day total and the period total. The empty last item in
    // the expected lists makes each line end with a separator.
    ASSERT_EQ(csv.size(), 6);
    EXPECT_EQ(csv[0], QStringList({"дата", "время", "север", "юг", "центр", "итого по группе", ""}).join(d));
    EXPECT_EQ(csv[1], QStringList({"04.03.2024", "10:00", "2", "--", "6", "8.0", ""}).join(d));
    // The second member's cell adds its second and fourth values, 4 + 0.5 = 4.5, and the group sum
    // is 2 + 4.5 + 6 = 12.5. An hour without a record shows "--" and adds nothing, as in the 10:00
    // line with 2 + 6 = 8.0.
    EXPECT_EQ(csv[2], QStringList({"04.03.2024", "11:00", "2", "4.5", "6", "12.5", ""}).join(d));
    EXPECT_EQ(csv[4], QStringList({"04.03.2024", "--", "6.0", "4.5", "18.0", "28.5", ""}).join(d));
    EXPECT_EQ(csv[5], QStringList({"итого за период", "--", "6.0", "4.5", "18.0", "28.5", ""}).join(d));
}

TEST_F(GroupReportTest, TheSummarySwitchWithoutACsvFilePrintsTheGroupTable)
{
    threeMembers();
    hours(a, At("04.03.2024 10:00"), 2, {"1", "2", "0", "0"});
    hourly(At("04.03.2024 10:00"), At("04.03.2024 11:00"));
    RepChoices().specTab = true;
    const auto p = prepare();
    EXPECT_FALSE(p->options().summary);
    // Without the summary no table is prepared for a single corrector, so the pointer is null and
    // must be checked before use.
    EXPECT_EQ(p->correctorTable(1), nullptr);
    const QStringList lines = report(*p, true, false);
    // Day totals are off, so only the two hourly rows begin with the date.
    EXPECT_EQ(startingWith(lines, QStringLiteral("|04.03.2024|")).size(), 2);
}
