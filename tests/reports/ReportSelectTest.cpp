/*
 * Checks how reports find their data: decoding status marks and contract hours, walking gas days,
 * selecting database records and testing whether a period has anything to print. The fixture puts
 * the same record into the grid and the corrector's table, so one expectation can serve both
 * sources. Inputs and results travel largely through the shared state behind St(), RepChoices()
 * and RepTables(). Some checks also write to it, so a test that makes several calls sets the dates
 * again in between. Message boxes are collected in msgs, which tells a silent "no data" from a
 * reported error.
 */
#include "ReportSelectFixture.h"

#include "classic/CorrView.h"
#include "common/Clock.h"
#include "common/DateUtil.h"
#include "database/DbQueries.h"
#include "database/DbStore.h"
#include "database/DbTables.h"
#include "database/TableKinds.h"
#include "reports/ReportChoices.h"
#include "reports/ReportSelect.h"
#include "shell/ProgramState.h"

namespace {

QDateTime at(const char* text) { return StrToDateTimeDef0(QString::fromLatin1(text)); }

// Joins both bounds into one text, so a failed comparison shows the whole window, as in
// "04.03.2024 10:00-05.03.2024 09:59".
QString span(const QDateTime& a, const QDateTime& b) { return DateTimeToText(a) + u'-' + DateTimeToText(b); }

// Nine value cells of a daily record, then the day-parameter field.
QStringList dayCells(const char* date, const QString& params)
{
    // The position of each cell matters: `params` is the thirteenth, so it lands in grid column 13
    // and, by the k + 6 rule of store, in table field 19. A cell added or dropped before it would
    // move it out of the place the contract hour is read from.
    return {QString::fromLatin1(date), "10:00", "1", "1", "0", "0", "1.000", "5.00", "0.99", "1.0", "100", "..", params};
}

} // namespace

// The whole value is compared, not its bits: 255 has both low bits set and still prints no star,
// just as 4 does.
TEST(FlagPair, TextOfEveryValue)
{
    const std::pair<int, const char*> cases[] = {
        {0, "|-|-|"}, {1, "|*|-|"}, {2, "|-|*|"}, {3, "|*|*|"}, {4, "|-|-|"}, {255, "|-|-|"},
    };
    for (const auto& [flags, text] : cases)
        EXPECT_EQ(FlagPairText(std::uint8_t(flags)), QString::fromLatin1(text)) << flags;
}

// The third character may be И (bit 1) and the fourth В (bit 2). A В in third place or marks at
// the very start count for nothing, and text behind the fourth character is ignored. Bits are only
// added: "..И." turns 2 into 3, and "...." leaves 1 as it was.
TEST(FlagPair, StatusMarksSetTheirBits)
{
    const std::tuple<const char*, int, int> cases[] = {
        {"..ИВ", 0, 3}, {"..ИВ000000000000", 0, 3}, {"..И", 0, 1}, {"...В", 0, 2}, {"ИВ", 0, 0},
        {"", 0, 0},     {"..В", 0, 0},              {"..И.", 2, 3}, {"....", 1, 1},
    };
    // The marks are Cyrillic, two bytes each in UTF-8. Read as Latin-1, each would become two
    // characters and the positions would no longer fit.
    for (const auto& [status, before, after] : cases)
        EXPECT_EQ(FlagBitsFromStatus(QString::fromUtf8(status), std::uint8_t(before)), after) << status;
}

TEST(DayParams, ContractHourOnlyFromA32CharacterField)
{
    EXPECT_EQ(DayParamContractHour(DayParams(8)), QTime(8, 0));
    EXPECT_EQ(DayParamContractHour(DayParams(23)), QTime(23, 0));
    EXPECT_EQ(DayParamContractHour(DayParams(0)), QTime(0, 0));
    // One character too few or too many gives no hour at all, even though the field was built with
    // the valid hour 8.
    EXPECT_FALSE(DayParamContractHour(DayParams(8, 31)));
    EXPECT_FALSE(DayParamContractHour(DayParams(8, 33)));
    EXPECT_FALSE(DayParamContractHour(DayParams(24)));   // no time of day: the hour in force stays
    QString notHex = DayParams(8);
    // Two characters are swapped for two, so the length stays 32 and the refusal can only come
    // from the content.
    notHex.replace(24, 2, QStringLiteral("G1"));
    EXPECT_FALSE(DayParamContractHour(notHex));
}

// The gas-day walk from either source.
class GasDayWalk : public TableTest, public ::testing::WithParamInterface<DaySource> {
protected:
    // Walks the four gas days from 04.03 to 07.03 and returns their windows. The contract hour
    // changes on the way, so it is noted and then put back before the test goes on.
    QStringList windows()
    {
        // Has to come first: it sets St().PeriodBeg, from which the starting hour is looked up
        // below.
        EXPECT_TRUE(GasPeriodBounds(QStringLiteral("04.03.2024"), QStringLiteral("07.03.2024")));
        // The hour in force at the start comes from the same source as the walk, otherwise a
        // record just before the period would be tested against the wrong store.
        if (GetParam() == DaySource::Database)
            ContractHourFromDay(St().PeriodBeg);
        else
            ContractHourFromGrid(St().PeriodBeg);
        QStringList out;
        WalkGasDays(GetParam(), [&](const QDateTime& start, const QDateTime& end) {
            out << span(start, end);
            return true;
        });
        // Read before the restore, which brings back the hour from before the walk and would hide
        // the one the walk ended with.
        shownHour = ContractHourText();
        RestoreContractHour();
        return out;
    }
    QString shownHour;
};

// The hour in a day's record applies from the end of that day. The record of 05.03 says 8, so that
// day still starts at 10:00 but ends at 07:59, 22 hours in all, and the following days run from
// 08:00 to 07:59.
TEST_P(GasDayWalk, AnEarlierContractHourShortensItsDayAndMovesTheLaterOnes)
{
    storeDay(dayCells("05.03.2024", DayParams(8)));
    EXPECT_EQ(windows(), (QStringList{"04.03.2024 10:00-05.03.2024 09:59", "05.03.2024 10:00-06.03.2024 07:59",
                                      "06.03.2024 08:00-07.03.2024 07:59", "07.03.2024 08:00-08.03.2024 07:59"}));
    EXPECT_EQ(shownHour, QStringLiteral("08:00"));
    EXPECT_EQ(ContractHourText(), QStringLiteral("10:00"));   // the window looks unchanged afterwards
    EXPECT_TRUE(msgs.boxes.empty());
}

// The opposite case: with hour 12 the day of 05.03 runs from 10:00 to 11:59 of the next date, 26
// hours, and no hour is left out between two windows.
TEST_P(GasDayWalk, ALaterContractHourLengthensItsDay)
{
    storeDay(dayCells("05.03.2024", DayParams(12)));
    EXPECT_EQ(windows(), (QStringList{"04.03.2024 10:00-05.03.2024 09:59", "05.03.2024 10:00-06.03.2024 11:59",
                                      "06.03.2024 12:00-07.03.2024 11:59", "07.03.2024 12:00-08.03.2024 11:59"}));
}

TEST_P(GasDayWalk, AFieldOf31Or33CharactersChangesNothing)
{
    storeDay(dayCells("05.03.2024", DayParams(8, 31)));
    storeDay(dayCells("06.03.2024", DayParams(8, 33)));
    EXPECT_EQ(windows(), (QStringList{"04.03.2024 10:00-05.03.2024 09:59", "05.03.2024 10:00-06.03.2024 09:59",
                                      "06.03.2024 10:00-07.03.2024 09:59", "07.03.2024 10:00-08.03.2024 09:59"}));
    EXPECT_EQ(shownHour, QStringLiteral("10:00"));
}

// The record of 03.03 lies outside the period, yet its hour 8 holds from the end of that day, so
// the first window already opens at 08:00. The hour saved for the restore is still the window's
// 10:00.
TEST_P(GasDayWalk, TheDayBeforeThePeriodSetsItsStart)
{
    storeDay(dayCells("03.03.2024", DayParams(8)));
    EXPECT_EQ(windows().first(), QStringLiteral("04.03.2024 08:00-05.03.2024 07:59"));
    EXPECT_EQ(RepTables().SavedContractHour, QStringLiteral("10:00"));
}

// Runs every GasDayWalk test once per source. The lambda gives the runs readable names instead of
// an index.
INSTANTIATE_TEST_SUITE_P(Sources, GasDayWalk, ::testing::Values(DaySource::Database, DaySource::Grid),
                         [](const auto& info) { return info.param == DaySource::Database ? "Database" : "Grid"; });

TEST_F(TableTest, RangeSelectionsIncludeBothEndsAndBindTheirBounds)
{
    storeHours(at("04.03.2024 10:00"), 3, {"1", "1", "0", "0", "1", "5", "0.99", "1", "..--"});
    // Yields 0 both when the selection is refused and when it has no records, so the cases below
    // need not tell the two apart.
    const auto count = [&](const QString& from, const QString& to) {
        if (!SelectHourRecords(id, from, to))
            return 0;
        return WalkSelection(Kind::Hour, [] { return true; });
    };
    EXPECT_EQ(count("04.03.2024 10:00", "04.03.2024 11:00"), 2);
    // Equal bounds are a valid range and pick the one record stamped 11:00. The next range starts
    // a minute behind the last record, 12:00, and finds none.
    EXPECT_EQ(count("04.03.2024 11:00", "04.03.2024 11:00"), 1);
    EXPECT_EQ(count("04.03.2024 12:01", "05.03.2024 12:00"), 0);
    // The placeholder record carries the creation time; it is never selected.
    EXPECT_EQ(count("15.03.2024 00:00", "15.03.2024 23:59"), 0);
    // The quotes belong to the value of the bound. Were the text pasted into the statement, the
    // condition would hold for every record and the count would not be 0.
    EXPECT_EQ(count("04.03.2024' OR '1'='1", "05.03.2024"), 0);
    EXPECT_FALSE(SelectHourRecords(QString(), "04.03.2024 10:00", "04.03.2024 11:00"));
    EXPECT_FALSE(SelectDayRecords(id, "01.03.2024", "31.03.2024"));   // only the placeholder
    EXPECT_EQ(count("04.03.2024 00:00", "04.03.2024 23:59"), 3);   // the table is still whole
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(TableTest, NarrowingThePeriodToTheDailyRecords)
{
    storeDay(dayCells("05.03.2024", QString()));
    storeDay(dayCells("07.03.2024", QString()));
    ASSERT_TRUE(GasPeriodBounds(QStringLiteral("01.03.2024"), QStringLiteral("10.03.2024")));
    ASSERT_TRUE(NarrowPeriodToDayRecords());
    // The period 01.03 to 10.03 shrinks to the first and last stored day. Its end is 10:00 on the
    // date of the last record, not 09:59 of the date after it.
    EXPECT_EQ(span(St().PeriodBeg, St().PeriodEnd), QStringLiteral("05.03.2024 10:00-07.03.2024 10:00"));
    ASSERT_TRUE(GasPeriodBounds(QStringLiteral("08.03.2024"), QStringLiteral("10.03.2024")));
    EXPECT_FALSE(NarrowPeriodToDayRecords());
}

namespace {

// A directory record as literals: the serial is plain digits, while type and org hold Cyrillic and
// must be read as UTF-8.
struct Registered {
    const char* serial;
    const char* type;
    const char* org;
};

} // namespace

// Fills the directory with six correctors chosen for the serial filter: four have 123 at the start
// or right behind zeros, 312300 has it further in, and 000012 stops short of it. The expected
// lists follow the order of insertion.
class RegistryTest : public TableTest {
protected:
    RegistryTest()
    {
        const Registered rows[] = {
            {"123456", "СОРН-1", "Газ Київ"},   {"012345", "СОРН-2", "Облгаз"},    {"001234", "СОРН-1", "Газ-100%"},
            {"000123", "СОРН-2", "O'Brien"},    {"312300", "СОРН-1", "Газ Київ"},  {"000012", "СОРН-1", "Облгаз"},
        };
        EXPECT_TRUE(BindDirectoryTable());
        for (const Registered& r : rows) {
            EXPECT_TRUE(OpenTable(Kind::Zept));
            EXPECT_TRUE(InsertRecord(Kind::Zept));
            SetFieldText(Kind::Zept, 2, QStringLiteral("V") + QString::fromLatin1(r.serial));
            SetFieldText(Kind::Zept, 3, QString::fromLatin1(r.serial));
            SetFieldText(Kind::Zept, 4, QString::fromUtf8(r.type));
            SetFieldText(Kind::Zept, 6, QString::fromUtf8(r.org));
            EXPECT_TRUE(PostRecord(Kind::Zept));
        }
    }
    // Applies whatever RepChoices().filter holds at the moment of the call and returns the serials
    // in the order walked, or an empty list if the selection finds nothing.
    QStringList selected()
    {
        QStringList serials;
        if (SelectRegisteredCorrectors())
            WalkSelection(Kind::Zept, [&] {
                serials << ReadTableField(Kind::Zept, 3);
                return true;
            });
        return serials;
    }
};

TEST_F(RegistryTest, SerialFilterMatchesItsStartAlsoBehindZeros)
{
    RegistryFilter& f = RepChoices().filter;
    EXPECT_EQ(selected().size(), 6);
    f.serial = QStringLiteral("123");
    EXPECT_EQ(selected().size(), 6);   // the box is not ticked
    f.serialOn = true;
    EXPECT_EQ(selected(), (QStringList{"123456", "012345", "001234", "000123"}));
    f.serial = QStringLiteral("000123");
    EXPECT_EQ(selected(), QStringList{"000123"});
    // Zeros that are typed count: 012345 starts with 0123, and 001234 and 000123 do so behind
    // further zeros, but 123456 has no zero in front and drops out.
    f.serial = QStringLiteral("0123");
    EXPECT_EQ(selected(), (QStringList{"012345", "001234", "000123"}));
    f.serial.clear();
    EXPECT_EQ(selected().size(), 6);   // an empty text filters nothing
}

// Ticked filters must all hold: four correctors are of type СОРН-1, and the organisation leaves
// two of them. The organisation may match anywhere in the name, as "Київ" does in "Газ Київ".
TEST_F(RegistryTest, FiltersJoinAndTakeTheirTextsLiterally)
{
    RegistryFilter& f = RepChoices().filter;
    f.typeOn = true;
    f.type = QStringLiteral("СОРН-1");
    f.orgOn = true;
    f.org = QStringLiteral("Київ");
    EXPECT_EQ(selected(), (QStringList{"123456", "312300"}));
    f.typeOn = false;
    f.org = QStringLiteral("100%");
    EXPECT_EQ(selected(), QStringList{"001234"});
    // As a wildcard this would return all six; taken literally it finds the one name that contains
    // a percent sign.
    f.org = QStringLiteral("%");
    EXPECT_EQ(selected(), QStringList{"001234"});
    f.org = QStringLiteral("O'Brien");
    EXPECT_EQ(selected(), QStringList{"000123"});
    f.org = QStringLiteral("' OR '1'='1");
    EXPECT_TRUE(selected().isEmpty());
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(TableTest, GridDataChecksByPeriod)
{
    ProgramState& s = St();
    s.RepBegDate = QStringLiteral("04.03.2024");
    s.RepEndDate = QStringLiteral("06.03.2024");
    ReportChoices& c = RepChoices();
    for (RepPeriod p : {RepPeriod::Day, RepPeriod::Month, RepPeriod::Period}) {
        c.period = p;
        EXPECT_FALSE(GridDataPresent()) << int(p);
    }
    gridRow(ArchiveKind::Daily, dayCells("06.03.2024", QString()));
    // A day report looks at the begin date alone, 04.03, so the record of 06.03 does not help it.
    // The period report reaches up to 06.03 and finds it.
    c.period = RepPeriod::Day;
    EXPECT_FALSE(GridDataPresent());
    c.period = RepPeriod::Period;
    EXPECT_TRUE(GridDataPresent());
    gridRow(ArchiveKind::Monthly, {"01.03.2024", "10:00", "1"});
    c.period = RepPeriod::Month;
    EXPECT_TRUE(GridDataPresent());

    // From the hourly archive: the gas day runs to 09:59 of the next date.
    s.TotalsFromHourly = true;
    c.period = RepPeriod::Day;
    // 10:00 on 05.03 is already the first hour of the next gas day, so the day of 04.03 stays
    // empty until the 09:00 record arrives.
    gridRow(ArchiveKind::Hourly, {"05.03.2024", "10:00", "1"});
    EXPECT_FALSE(GridDataPresent());
    gridRow(ArchiveKind::Hourly, {"05.03.2024", "09:00", "1"});
    EXPECT_TRUE(GridDataPresent());
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(TableTest, GridPeriodChecksItsDates)
{
    gridRow(ArchiveKind::Daily, dayCells("05.03.2024", QString()));
    EXPECT_TRUE(CheckGridPeriod("04.03.2024", "05.03.2024"));
    EXPECT_FALSE(CheckGridPeriod("06.03.2024", "09.03.2024"));
    EXPECT_TRUE(msgs.boxes.empty());
    // Both an inverted and an unreadable period return false like an empty one, but these two also
    // raise a message box.
    EXPECT_FALSE(CheckGridPeriod("06.03.2024", "05.03.2024"));
    EXPECT_FALSE(CheckGridPeriod("32.03.2024", "05.03.2024"));
    EXPECT_EQ(msgs.texts(), (QStringList{"ОШИБКА!!! НАЧАЛО > КОНЦА", "ОШИБКА ФОРМАТА ДАТЫ : 32.03.2024"}));
    EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Error);

    // A report over such a period finds no data.
    St().RepBegDate = QStringLiteral("06.03.2024");
    St().RepEndDate = QStringLiteral("05.03.2024");
    RepChoices().period = RepPeriod::Period;
    EXPECT_FALSE(GridDataPresent());
}

TEST_F(TableTest, DatabaseDataChecksByPeriod)
{
    ProgramState& s = St();
    ReportChoices& c = RepChoices();
    s.RepBegDate = QStringLiteral("04.03.2024");
    s.RepEndDate = QStringLiteral("06.03.2024");
    c.begDate = QDate(2024, 3, 4);
    for (RepPeriod p : {RepPeriod::Day, RepPeriod::Month, RepPeriod::Period}) {
        c.period = p;
        EXPECT_FALSE(BDReportDataPresent()) << int(p);
    }
    storeDay(dayCells("05.03.2024", QString()));
    c.period = RepPeriod::Day;
    EXPECT_FALSE(BDReportDataPresent());
    c.period = RepPeriod::Period;
    s.RepEndDate = QStringLiteral("06.03.2024");   // the day check moved it to the end of its day
    EXPECT_TRUE(BDReportDataPresent());
    // The end text is one date later than the period's last day, because the gas day of 06.03 ends
    // on 07.03.
    EXPECT_EQ(RepTables().RepPeriodEndText, QStringLiteral("07.03.2024"));
    // A month whose monthly record is not stored yet still has its day to list.
    c.period = RepPeriod::Month;
    EXPECT_TRUE(BDReportDataPresent());
    EXPECT_EQ(s.RepEndDate, QStringLiteral("01.04.2024"));
    // The month check has moved the end date, and it needs both the begin date and c.begDate, so
    // the two are changed together for each month.
    s.RepBegDate = QStringLiteral("04.04.2024");
    c.begDate = QDate(2024, 4, 4);
    EXPECT_FALSE(BDReportDataPresent()) << "April has neither days nor a monthly record";
    s.RepBegDate = QStringLiteral("04.03.2024");
    c.begDate = QDate(2024, 3, 4);
    storeMonth({"01.03.2024", "10:00", "1", "1", "0", "0"});
    EXPECT_TRUE(BDReportDataPresent());
    EXPECT_EQ(RepTables().RepPeriodBegText, QStringLiteral("01.03.2024 10:00"));

    s.TotalsFromHourly = true;
    s.RepBegDate = QStringLiteral("04.03.2024");
    c.period = RepPeriod::Day;
    storeHours(at("05.03.2024 10:00"), 1, {"1"});
    EXPECT_FALSE(BDReportDataPresent());
    storeHours(at("05.03.2024 09:00"), 1, {"1"});
    EXPECT_TRUE(BDReportDataPresent());
    // Without a chosen corrector there is no data, although the hourly record found just before is
    // still stored.
    c.corIdent.clear();
    EXPECT_FALSE(BDReportDataPresent());
}

TEST_F(TableTest, AlarmRowsAroundTheEndOfTheRing)
{
    // Ten rows; the newest records were written at the top again.
    const char* times[] = {"05.03.2024 01:00", "05.03.2024 02:00", "01.03.2024 00:00", "01.03.2024 01:00",
                           "01.03.2024 02:00", "01.03.2024 03:00", "01.03.2024 04:00", "04.03.2024 10:00",
                           "04.03.2024 11:00", "04.03.2024 12:00"};
    for (const char* t : times) {
        const QString text = QString::fromLatin1(t);
        gridRow(ArchiveKind::Alarm, {text.left(10), text.mid(11), "0001", "0000"});
    }
    AlarmGridRange r;
    // The return value is true when no row fits. Here the range starts in row 8, runs past the
    // last row 10 and ends in row 2, so latest is smaller than earliest and the count is 5: rows
    // 8, 9, 10, 1 and 2.
    EXPECT_FALSE(AlarmGridRowsInRange(at("04.03.2024 00:00"), at("05.03.2024 23:59"), r));
    EXPECT_EQ(r.earliest, 8);
    EXPECT_EQ(r.latest, 2);
    EXPECT_EQ(r.count, 5);
    EXPECT_FALSE(AlarmGridRowsInRange(at("01.03.2024 01:00"), at("01.03.2024 03:00"), r));
    EXPECT_EQ(r.earliest, 4);
    EXPECT_EQ(r.latest, 6);
    EXPECT_EQ(r.count, 3);
    EXPECT_TRUE(AlarmGridRowsInRange(at("02.03.2024 00:00"), at("03.03.2024 23:59"), r));

    // Short texts are filled with blanks on the right, longer ones are kept whole rather than cut.
    EXPECT_EQ(AlarmCellPad("ab", 4), QStringLiteral("ab  "));
    EXPECT_EQ(AlarmCellPad("abcdef", 4), QStringLiteral("abcdef"));
}

TEST_F(TableTest, DailyAndMonthlyGridLookUps)
{
    gridRow(ArchiveKind::Daily, dayCells("05.03.2024", QString()));
    gridRow(ArchiveKind::Daily, dayCells("03.03.2024", QString()));
    gridRow(ArchiveKind::Daily, {"xx.03.2024", "10:00"});
    gridRow(ArchiveKind::Daily, dayCells("05.03.2024", QString()));
    // Rows count from 1 and 0 means not found. 05.03 stands in rows 1 and 4, and the later row
    // wins. The unreadable date in row 3 neither matches nor disturbs the date range.
    EXPECT_EQ(DayGridRowOfDate("05.03.2024"), 4);
    EXPECT_EQ(DayGridRowOfDate("06.03.2024"), 0);
    EXPECT_EQ(DayGridRowOfDate("no date"), 0);
    QDate first, last;
    ASSERT_TRUE(DayGridDateRange(first, last));
    EXPECT_EQ(first, QDate(2024, 3, 3));
    EXPECT_EQ(last, QDate(2024, 3, 5));

    gridRow(ArchiveKind::Monthly, {"01.02.2024", "10:00"});
    gridRow(ArchiveKind::Monthly, {"01.03.2024", "10:00"});
    gridRow(ArchiveKind::Monthly, {"15.03.2024", "10:00"});
    EXPECT_EQ(MonthGridRowOfMonth("20.03.2024"), 3);
    EXPECT_EQ(MonthGridRowOfMonth("20.04.2024"), 0);
    EXPECT_TRUE(MonthGridHasMonth("02.02.2024"));
    // Dates are compared as dates, not as text, so the short form finds the row of 03.03.2024.
    EXPECT_TRUE(DayGridHasDate("3.3.24"));
}
