/*
 * Exercises the text reports without opening a window: a test stores records through the base
 * fixture, sets the global choices, calls a print function and examines the lines it produced. The
 * choices, the column flags and the language are globals reached through RepChoices(),
 * StatColumnFlags() and St(), so they have to be set before the printing starts. Where the whole
 * layout matters the lines are compared with a golden file, and separate expectations pin the
 * figures that follow from the stored records. Some tests go through StartReportPrint() instead,
 * to see which messages the launcher raises.
 */
#include "ReportSelectFixture.h"

#include "common/TextFile.h"
#include "database/DbHolder.h"
#include "database/DbStore.h"
#include "database/DbTables.h"
#include "database/TableKinds.h"
#include "reports/ListReport.h"
#include "reports/ReportCsv.h"
#include "reports/StatListings.h"
#include "classic/ClassicState.h"
#include "reports/ReportChoices.h"
#include "reports/ReportLaunch.h"
#include "reports/ReportSeams.h"
#include "reports/StatColumns.h"
#include "reports/StatTables.h"
#include "shell/ProgramState.h"

#include <QDir>
#include <QRegularExpression>

namespace {

// A text that does not fit the pattern gives an invalid QDateTime and raises no error here, so
// callers write day, month, year, hour and minute in full.
QDateTime at(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("dd.MM.yyyy HH:mm")); }

// The corrector of the fixture in the directory, and every column chosen.
class StatTest : public TableTest {
protected:
    // Sets a span from 10:00 on 4 March to 09:00 on 5 March 2024, which holds 24 hourly records
    // with both ends counted. Tests that need another period, object or column set overwrite these
    // values before they print.
    StatTest()
    {
        QDir().mkpath(folder.path(QStringLiteral("Current")));
        // One character stands for one of the 18 columns, and '1' chooses it.
        StatColumnFlags() = QString(18, u'1');
        St().RepBegDate = QStringLiteral("04.03.2024");
        St().RepEndDate = QStringLiteral("05.03.2024");
        RepChoices().begDate = QDate(2024, 3, 4);
        RepChoices().endDate = QDate(2024, 3, 5);
        RepChoices().begTime = QTime(10, 0);
        RepChoices().endTime = QTime(9, 0);
        RepChoices().kind = RepKind::StatD;
        RepChoices().object = RepObject::Cor;
    }
    // The flags are global and outlive the fixture, so without this the columns of one test would
    // still be chosen in the next.
    ~StatTest() override { StatColumnFlags().clear(); }

    // A daily record of `date` with the meter reading and the status text.
    void day(const char* date, const char* vwork, const char* meter, const char* status)
    {
        // `vwork` fills both the third and the fourth field, so those two values of a day are
        // equal. The meter reading is the eleventh field and the status the twelfth.
        storeDay({date, "10:00", vwork, vwork, "0", "0", "1.050", "5.00", "0.99", "1.0", meter, status, ""});
    }
};

} // namespace

// Writes a raw line to the column file, loads it and compares two readings of the same flags:
// StatColumnOn() tells what is printed, ShowStatColumns() gives the ticks of the chooser. A short
// line such as "1" leaves the other 17 columns off, and "02" ticks item 1 without printing it.
TEST_F(StatTest, StoredColumnChoiceDecidesWhatIsChosen)
{
    struct Case {
        const char* line;
        bool any;
        QList<int> chosen;      // columns (0..17) printed for a corrector
        QList<int> ticked;      // items ticked in the chooser
    };
    const Case cases[] = {
        {"000000000000000000", false, {}, {}},
        {"1", true, {0}, {0}},
        // Another character ticks the chooser item but prints nothing.
        {"02", false, {}, {1}},
        {"0000000100000000000000", true, {7}, {7}},   // cut at 18
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(WriteTextLines(folder.path(QString::fromLatin1(StatColumnsFileRel)), {QString::fromLatin1(c.line)}));
        // Drops the flags left by the constructor or the previous case, so that a load which did
        // nothing could not pass for a correct one.
        StatColumnFlags().clear();
        LoadStatColumns();
        EXPECT_LE(StatColumnFlags().size(), 18);
        EXPECT_EQ(AnyStatColumnChosen(), c.any);
        QList<int> chosen, ticked;
        const QList<bool> ticks = ShowStatColumns();
        for (int n = 0; n < 18; ++n) {
            if (StatColumnOn(n))
                chosen << n;
            if (ticks[n])
                ticked << n;
        }
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(ticked, c.ticked);
    }
    // A group report never shows the pressure, even when chosen.
    RepChoices().object = RepObject::Group;
    // Column 7 is still stored as chosen by the last case of the loop, so the change of object
    // alone turns the answer to false.
    EXPECT_FALSE(StatColumnOn(7));
}

// A directory at the path of the column file makes the write fail. The refused save has to return
// false and leave the flags in memory at "1"; once the directory is gone, the same ticks are
// accepted.
TEST_F(StatTest, AColumnChoiceThatCannotBeWrittenKeepsTheOldOne)
{
    StatColumnFlags() = QStringLiteral("1");
    const QString file = folder.path(QString::fromLatin1(StatColumnsFileRel));
    QDir().mkpath(file);   // a folder where the file should be
    QList<bool> ticks(18, false);
    ticks[3] = true;
    EXPECT_FALSE(SaveStatColumns(ticks));
    EXPECT_EQ(StatColumnFlags(), QStringLiteral("1"));
    QDir(file).removeRecursively();
    EXPECT_TRUE(SaveStatColumns(ticks));
    // Tick 3 becomes the fourth character, and the line has the full 18 characters although the
    // flags held a single one before.
    EXPECT_EQ(fileLines(QString::fromLatin1(StatColumnsFileRel)), QStringList{QStringLiteral("000100000000000000")});
}

// The first hour has the temperature 4.00 and the other 22 have 5.00, so the mean over the stored
// hours is (4 + 22 * 5) / 23 = 4.9565, printed as 4.96; dividing by 24 would give 4.75. The meter
// starts at 500 and gains 1, the first value of an hour, 23 times, which makes 523.
TEST_F(StatTest, OneDayWithAMissingHourAveragesOverTheHoursStored)
{
    // 23 of the 24 hours; only the first carries the intervention mark.
    storeHours(at("04.03.2024 10:00"), 1, {"1", "2", "0", "0", "1.000", "4.00", "0.99", "1.0", "..И.ref-1234567xx"});
    storeHours(at("04.03.2024 11:00"), 22, {"1", "2", "0", "0", "1.000", "5.00", "0.99", "1.0", "...."});
    day("03.03.2024", "10", "500", "....");   // the meter reading the day starts from
    RepChoices().period = RepPeriod::Day;
    const QStringList lines = output([] {
        PrintStatHead();
        EXPECT_TRUE(PrintDayStatistics());
    });
    ExpectGolden(QStringLiteral("stat_ru_day.txt"), lines);
    // The pattern leaves out the day number because the rows run past midnight into 05.03.2024.
    EXPECT_EQ(lines.filter(QStringLiteral(".03.2024|")).size(), 23);
    EXPECT_TRUE(lines.contains(QStringLiteral("Итог:")));
    // The totals: the mean temperature over 23 hours, the marks of any hour.
    const QString total = lines.at(lines.size() - 2);
    EXPECT_TRUE(total.contains(QStringLiteral("|4.96   "))) << total.toStdString();
    // The star comes from the first hour alone: one marked hour is enough to mark the total.
    EXPECT_TRUE(total.contains(QStringLiteral("|*|-|"))) << total.toStdString();
    EXPECT_TRUE(total.contains(QStringLiteral("|523.00      |"))) << total.toStdString();
}

// Nothing is stored for 03.03.2024, so there is no earlier reading for the meter column to start
// from. The golden file holds the column that results.
TEST_F(StatTest, DailyStatisticsWithoutThePreviousDayStartTheMeterAtZero)
{
    day("04.03.2024", "10", "1010", "..И.");
    day("05.03.2024", "20", "1030", "...В");
    RepChoices().period = RepPeriod::Period;
    StatColumnFlags() = QStringLiteral("010100000001000110");
    const QStringList lines = output([] {
        PrintStatHead();
        EXPECT_TRUE(PrintDailyStatistics());
    });
    ExpectGolden(QStringLiteral("stat_ru_daily.txt"), lines);
    EXPECT_EQ(dateRows(lines).size(), 2);
    // The totals row is the next to last line. Its two stars come from different days: "И" in the
    // status of 4 March and "В" in that of 5 March.
    EXPECT_TRUE(lines.at(lines.size() - 2).contains(QStringLiteral("|*|*|")));
}

// With RepKindFlag2 off the hour rows are left out and a day with records shrinks to one row.
// Three hours of 1 give 3.00 for 4 March, and two hours of 2 give 4.00 for 6 March.
TEST_F(StatTest, HourlyStatisticsWithoutHourRowsGiveDaySubtotalsAndTotals)
{
    storeHours(at("04.03.2024 10:00"), 3, {"1", "1", "0", "0", "1.000", "5.00", "0.99", "1.0", "...."});
    storeHours(at("06.03.2024 10:00"), 2, {"2", "2", "0", "0", "1.000", "5.00", "0.99", "1.0", "...."});
    RepChoices().period = RepPeriod::Period;
    RepChoices().endDate = QDate(2024, 3, 7);
    // These are 17 characters; a column beyond the end of the flags counts as not chosen.
    StatColumnFlags() = QStringLiteral("01010000000000010");
    St().RepKindFlag2 = false;
    const QStringList lines = output([] {
        PrintStatHead();
        EXPECT_TRUE(PrintHourlyStatistics());
    });
    ExpectGolden(QStringLiteral("stat_ru_hourly_no.txt"), lines);
    // A subtotal for 04.03 and 06.03 only: 05.03 has no record.
    const QStringList rows = dateRows(lines);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("|04.03.2024|3.00        |")));
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("|06.03.2024|4.00        |")));
}

// The whole message list is compared, so the refusal has to be the single message, with no archive
// warning after it.
TEST_F(StatTest, TheLauncherRefusesStatisticsWithoutAColumn)
{
    StatColumnFlags() = QString(18, u'0');
    RepChoices().printBD = true;
    RepChoices().statArchive = StatArchive::Day;
    StartReportPrint(1);
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("не определены параметры!!!")});
}

// The answer is prepared first because the question is put and answered inside StartReportPrint().
// Yes must switch on RepKindFlag2, the flag that
// HourlyStatisticsWithoutHourRowsGiveDaySubtotalsAndTotals turns off to lose the hour rows. Just
// the first message is compared, since no hours are stored and others may follow.
TEST_F(StatTest, HourlyMonthStatisticsAskWhetherToListTheHours)
{
    RepChoices().printBD = true;
    RepChoices().statArchive = StatArchive::Hour;
    RepChoices().period = RepPeriod::Month;
    msgs.answer = MsgResult::Yes;
    StartReportPrint(1);
    ASSERT_FALSE(msgs.texts().isEmpty());
    EXPECT_EQ(msgs.texts().first(), QStringLiteral("Часовые данные печатать?"));
    EXPECT_TRUE(St().RepKindFlag2);
}

// The first message is built from the directory record, the type from field 4 and the serial
// number from field 3. The order of the two messages counts, and the missing file does not end the
// launch, as the archive is still looked up.
TEST_F(StatTest, AMissingParameterFileIsToldThenTheArchiveWarning)
{
    directoryRecord({{2, id}, {3, QStringLiteral("004321")}, {4, QStringLiteral("СОРН-1.02")}});
    RepChoices().printBD = true;
    RepChoices().statArchive = StatArchive::Day;
    StartReportPrint(1);
    EXPECT_EQ(msgs.texts(), QStringList({QStringLiteral("Внимание!!! Нет файла параметров для корректора - СОРН-1.02 N004321"),
                                         QStringLiteral("В АРХИВЕ НЕТ ИНФОРМАЦИИ")}));
}

// The devices differ in field 11, the kind of connection, which decides what the full form prints
// for them: both have a gas in field 23, yet it appears once. Field 13 is the password, and its
// text must not come out in either language.
TEST_F(StatTest, CorrectorListsShortAndFull)
{
    directoryRecord({{2, id}, {3, QStringLiteral("004321")}, {4, QStringLiteral("СОРН-1.02")},
                     {5, QStringLiteral("01.02.2024")}, {6, QStringLiteral("Облгаз")}, {7, QStringLiteral("север")},
                     {10, QStringLiteral("223344")}, {11, QStringLiteral("нет связи")}, {13, QStringLiteral("секрет")},
                     {23, QStringLiteral("природный")}});
    directoryRecord({{2, QStringLiteral("V005555")}, {3, QStringLiteral("005555")}, {4, QStringLiteral("СОРН-1.02")},
                     {6, QStringLiteral("Райгаз")}, {11, QStringLiteral("телефон")}, {14, QStringLiteral("0441234567")},
                     {13, QStringLiteral("1")}, {23, QStringLiteral("природный")}});
    RepChoices().kind = RepKind::Index;
    for (int lang : {2, 1}) {
        // Language 1 is Ukrainian and 2 is Russian, matching the suffixes of the golden files
        // below.
        St().RepLanguage = std::uint8_t(lang);
        RepChoices().listForm = ListForm::Short;
        const QStringList brief = output([] { EXPECT_TRUE(PrintIndexList()); });
        RepChoices().listForm = ListForm::Full;
        const QStringList full = output([] { EXPECT_TRUE(PrintIndexList()); });
        const QString suffix = lang == 1 ? QStringLiteral("ua") : QStringLiteral("ru");
        ExpectGolden(QStringLiteral("list_%1_short.txt").arg(suffix), brief);
        ExpectGolden(QStringLiteral("list_%1_full.txt").arg(suffix), full);
        // "нет связи": no modem lines and no gas; "телефон": the modem lines, the gas and the hidden password.
        EXPECT_EQ(full.filter(QStringLiteral("природный")).size(), 1);
        EXPECT_EQ(full.filter(QStringLiteral("XXXX")).size(), 2);
        EXPECT_FALSE(full.join(u'\n').contains(QStringLiteral("секрет")));
    }
}

// Both the owner and the serial number are filled in, but a value without its tick must add no
// line to the legend.
TEST_F(StatTest, TheLegendNamesOnlyTheTickedFilter)
{
    RepChoices().kind = RepKind::Index;
    RepChoices().filter.ownerOn = true;
    RepChoices().filter.owner = QStringLiteral("Облгаз");
    RepChoices().filter.serial = QStringLiteral("55");   // not ticked
    EXPECT_EQ(output(PrintSelectionLegend),
              QStringList({QStringLiteral("протокол составлен с селекцией : "), QStringLiteral(" - владелец Облгаз")}));
}

TEST_F(StatTest, TheTitleLineOfAPollInRussian)
{
    RepChoices().kind = RepKind::Quest;
    // The expected line carries an exact time that this test does not set, so it rests on the
    // state prepared by the base fixture.
    EXPECT_EQ(StatTitleLine(), QStringLiteral("/*опрос* Складен:15.03.2024 10:20:30/"));
}

TEST_F(StatTest, ListingsLeaveOutUndatedOperationalRecordsAndCopyMeasurementsToTheCsv)
{
    RepChoices().begTime = QTime(0, 0);
    RepChoices().endTime = QTime(23, 0);
    // The date field holds no date (a device's all-zero date cannot be stored as one).
    dbRow(Kind::Oper, {{6, "1"}, {8, "10:00"}, {9, "1.5"}, {15, Cls().PressUnitText},
                       {14, "04.03.2024 10:00"}});
    // This record differs from the first in having its date, field 7, and so it is the one that
    // gets listed. The seconds of 11:00:00 are cut and 1.5 is printed with three decimals.
    dbRow(Kind::Oper, {{6, "2"}, {7, "04.03.2024"}, {8, "11:00:00"}, {9, "1.5"}, {13, "1234.5"},
                       {15, Cls().PressUnitText}, {14, "04.03.2024 11:00"}});
    const QStringList oper = output([] { EXPECT_TRUE(PrintOperArchive()); });
    EXPECT_EQ(oper.filter(QStringLiteral("|1    |")).size(), 0);
    EXPECT_EQ(oper.filter(QStringLiteral("|2    |04.03.2024|11:00|1.500     |")).size(), 1);

    dbRow(Kind::Meas, {{5, "04.03.2024 12:00:00"}, {6, "1.25"}, {7, "5.5"}, {13, "норма"}, {14, Cls().PressUnitText}});
    const QString csv = folder.path(QStringLiteral("m.csv"));
    RepChoices().reportCsv = true;
    // The CSV has to be open before the listing is printed, as rows are copied while they are
    // printed, and closed before it is read back.
    CreateStatCsv(csv);
    const QStringList meas = output([] { EXPECT_TRUE(PrintMeasArchive()); });
    CloseStatCsv();
    ExpectGolden(QStringLiteral("meas_ru_listing.txt"), meas);
    const QStringList rows = meas.filter(QStringLiteral("|04.03.2024 12:00:00|"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].size(), 94);
    const auto lines = ReadTextLines(csv);
    ASSERT_TRUE(lines.has_value());
    EXPECT_TRUE(lines->contains(ReportLineToCsv(rows[0])));
    EXPECT_TRUE(lines->filter(QStringLiteral("Состояние")).size() == 1);
    // Report rows begin with a bar, so a line starting with one would be a row copied without
    // conversion.
    EXPECT_TRUE(lines->filter(QRegularExpression(QStringLiteral("^\\|"))).isEmpty());
}

// "Строка итогов" decides whether the totals row of one day's statistics
// reaches the report CSV; the report itself always prints it.
TEST_F(StatTest, TheDaysTotalsRowReachesTheCsvOnlyWithTheTotalsLineTicked)
{
    storeHours(at("04.03.2024 10:00"), 3, {"1", "2", "0", "0", "1.000", "5.00", "0.99", "1.0", "...."});
    day("03.03.2024", "10", "500", "....");
    RepChoices().period = RepPeriod::Day;
    RepChoices().reportCsv = true;
    for (const bool ticked : {false, true}) {
        // The two passes write separate files, so the second cannot find rows left by the first.
        SetStatCsvTotals(ticked);
        const QString csv = folder.path(ticked ? QStringLiteral("with.csv") : QStringLiteral("without.csv"));
        CreateStatCsv(csv);
        const QStringList lines = output([] {
            PrintStatHead();
            EXPECT_TRUE(PrintDayStatistics());
        });
        CloseStatCsv();
        const QString total = lines.at(lines.size() - 2);
        ASSERT_TRUE(lines.contains(QStringLiteral("Итог:")));
        const auto rows = ReadTextLines(csv);
        ASSERT_TRUE(rows.has_value());
        EXPECT_EQ(rows->contains(ReportLineToCsv(total)), ticked) << ticked;
        // The totals row carries no date, which keeps this count at 3 in both passes.
        EXPECT_EQ(rows->filter(QStringLiteral("04.03.2024")).size(), 3) << "the hour rows go either way";
    }
    // The setting outlives the test, so it is put back to off after the pass that ticked it.
    SetStatCsvTotals(false);
}

TEST_F(StatTest, TheGasListInRussianAndUkrainian)
{
    // The gas table is bound and its source chosen before it is opened. A record then goes through
    // insert, field texts and post, and the tables are closed again before the list is printed.
    ASSERT_TRUE(BindGasTable());
    SetDataSource(Kind::Gas, DataSource::Table);
    ASSERT_TRUE(OpenTable(Kind::Gas));
    const QStringList gases[] = {{"2", "01.02.2024", "природный", "0.6800", "0.10", "0.90"},
                                 {"3", "05.02.2024", "попутный", "0.8100", "1.20", "2.50"}};
    for (const QStringList& gas : gases) {
        ASSERT_TRUE(InsertRecord(Kind::Gas));
        // Field numbers start at 1 and the list at 0: field 3 takes gas[2], "природный" in the
        // first record.
        for (int n = 1; n <= gas.size(); ++n)
            ASSERT_TRUE(SetFieldText(Kind::Gas, n, gas[n - 1])) << n;
        ASSERT_TRUE(PostRecord(Kind::Gas));
    }
    CloseAllTables();
    RepChoices().kind = RepKind::Index;
    RepChoices().object = RepObject::Gas;
    for (int lang : {2, 1}) {
        St().RepLanguage = std::uint8_t(lang);
        const QStringList list = output([] { EXPECT_TRUE(PrintIndexList()); });
        ExpectGolden(QStringLiteral("list_%1_gas.txt").arg(lang == 1 ? QStringLiteral("ua") : QStringLiteral("ru")), list);
        // The placeholder record is no gas.
        EXPECT_EQ(list.filter(QRegularExpression(QStringLiteral("^назва газу|^название газа"))).size(), 2);
        EXPECT_EQ(list.filter(QStringLiteral("попутный")).size(), 1);
    }
}
