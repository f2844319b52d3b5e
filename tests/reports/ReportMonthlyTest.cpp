/*
 * Prints the monthly or period table twice, from the archive grids and from the database, and
 * checks that rows, totals and sums agree or differ only where the two sources hold different
 * data. Each test stores daily or monthly records through the fixture, sets the dates, period kind
 * and edition in the shared program state, and then captures the printed lines. A database month
 * takes its totals row from a stored monthly record, while a grid month and a period add up the
 * days. Contract hour and day decide which records belong to the month or period. The last tests
 * cover a table file replaced between reports and a report stopped by a key.
 */
#include "ReportSelectFixture.h"

#include "common/DateUtil.h"
#include "common/StrUtil.h"
#include "classic/CorrView.h"
#include "database/ArcWrite.h"
#include "database/DbHolder.h"
#include "database/DbState.h"
#include "database/DbTables.h"
#include "database/PollBook.h"
#include "database/ReportHooksPoll.h"
#include "database/TableWriters.h"
#include "database/TableKinds.h"
#include "reports/ReportChoices.h"
#include "reports/ReportMonthly.h"
#include "reports/ReportRun.h"
#include "reports/ReportSeams.h"
#include "reports/ReportSelect.h"
#include "reports/WaitPrWindow.h"
#include "shell/ProgramState.h"

#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>

namespace {

// A daily record: date, volumes, pressure, temperature, meter, status, standard-volume total.
QStringList day(const char* date, const char* work, const char* std, const char* status = "....",
                const char* marker = "0.99", const char* energy = "")
{
    // The meter reading is built from the date so that each day has its own: "1" plus "04.03.2024"
    // cut to five characters is 104.0. Two fields are the same in every record: 0.5 and 0.25 are
    // the extra working and standard volumes that the totals add on top of the given ones.
    return {QString::fromLatin1(date), "10:00", QString::fromLatin1(work), QString::fromLatin1(std), "0.5", "0.25",
            "1.050", "5.00", QString::fromLatin1(marker), "0.97", QStringLiteral("1%1").arg(date).left(5),
            QString::fromUtf8(status), QString(), QString::fromLatin1(energy), "99999.5"};
}

// The monthly report of March 2024 from the corrector's own archives.
class MonthlyTest : public TableTest {
protected:
    // The dates are kept in two places, as text and as QDate, and both must name the same day. Any
    // day inside the month selects it, so the tests use the 15th unless they set a period.
    MonthlyTest()
    {
        St().RepBegDate = St().RepEndDate = QStringLiteral("15.03.2024");
        RepChoices().begDate = RepChoices().endDate = QDate(2024, 3, 15);
        RepChoices().period = RepPeriod::Month;
    }
    QStringList table(bool database) { return output(database ? PrintMonthlyFromBD : PrintMonthlyFromGrid); }
    // The table ends with the totals row followed by one closing line, so the row is the last but
    // one. The output must have at least two lines.
    static QString totalsRow(const QStringList& lines) { return lines.at(lines.size() - 2); }
    // Turns on both the device feature and the report choice before an energy test stores its
    // records.
    void energyOn()
    {
        St().Fw47bFeatures = true;
        RepChoices().energy = true;
    }
};

} // namespace

// The grid report is made first and kept, then the same grids are written to the database and the
// report from there is compared with it line by line.
TEST_F(MonthlyTest, GridAndDatabaseGiveTheSameMonthReport)
{
    gridRow(ArchiveKind::Daily, day("01.03.2024", "12.5", "10", "..И."));
    gridRow(ArchiveKind::Daily, day("02.03.2024", "12345.678", "10000.5"));
    gridRow(ArchiveKind::Daily, day("04.03.2024", "7", "6", "...В"));
    // The corrector's monthly record: what the days add up to.
    gridRow(ArchiveKind::Monthly, {"01.03.2024", "10:00", "12365.178", "10016.5", "1.5", "0.75", "1.050", "5.00", "", "",
                                   "100"});
    // The change records span March and one dated 01.04.2024, so the changes section gets a record
    // from after the month as well as those inside it.
    gridRow(ArchiveKind::Interventions, {"02.03.2024", "11:00", "оператор", "Плотность газа", "0.6865", "0.6870"});
    gridRow(ArchiveKind::Interventions, {"03.03.2024", "09:00", "оператор", "Договорной час", "10", "8"});
    gridRow(ArchiveKind::Interventions, {"10.03.2024", "12:30", "ПК", "Дата", "09.03.2024", "10.03.2024"});
    gridRow(ArchiveKind::Interventions, {"01.04.2024", "10:00", "ПК", "Дата", "next month", "-"});

    // Clears the sums before each run so that the second report doesn't start from the first one's
    // totals. The three sections are captured as one list, which lets later checks look at month
    // table, changes and volume totals together.
    const auto report = [this](bool database) {
        RepChoices().printBD = database;
        ClearReportSums();
        return output([] {
            PrintMonthlySection();
            PrintChangesSection();
            RunSeam(QStringLiteral("PrintVolumeTotals"));
        });
    };
    const QStringList grid = report(false);
    ExpectGolden(QStringLiteral("month_ru_grid.txt"), grid);
    // The start reading comes from the record of 04.03.2024, the latest daily one stored, whose
    // helper value is 104.0. The end reading is the last field that day() puts in every record.
    EXPECT_EQ(St().RepMeterBeg, QStringLiteral("104.0"));
    EXPECT_EQ(RepTables().RepMeterEnd, QStringLiteral("99999.5"));

    // The archive write driver stores the grids of this corrector.
    DbHook().ShownCorrectorNumber = [] { return QStringLiteral("004321"); };
    St().DataSourceKind = 5;
    St().ModelName = QStringLiteral("СОРН-1.02");
    CorrWin().setVisible(QStringLiteral("ComboBox_TypeGas"), false);
    // The directory record of the corrector is added before its archives are written, and each
    // step is asserted because the later ones build on it.
    ASSERT_TRUE(BindDirectoryTable());
    ASSERT_TRUE(AddDirectoryRecord());
    ArcWr() = ArcWriteState{};
    // The row count is set after the whole write state has been reset; the other way round, the
    // reset would wipe it.
    ArcWr().GaugeMax = CountArchiveGridRows();
    ASSERT_EQ(WriteArchivesToDb(), WriteOutcome::Done);
    // The database report looks up its records by this identifier, so it must be the number the
    // archives were just written under.
    RepChoices().corIdent = CurrentCorrectorId();
    ASSERT_EQ(RepChoices().corIdent, QStringLiteral("004321"));

    // The database keeps no standard-volume total of a classic corrector's
    // day, so its end total is the period's own standard volume.
    QStringList fromDatabase = grid;
    // The grid report serves as the expected text with one line exchanged. The new value is 10 +
    // 10000.5 + 6 = 10016.5 plus three times 0.25, which gives 10017.25. The index is asserted
    // first because a missing line would give -1.
    const qsizetype endTotal = fromDatabase.indexOf(QStringLiteral("Vстандартный ОБЩИЙ на конец - 99999.50(м.куб)"));
    ASSERT_GE(endTotal, 0);
    fromDatabase[endTotal] = QStringLiteral("Vстандартный ОБЩИЙ на конец - 10017.25(м.куб)");
    EXPECT_EQ(report(true), fromDatabase);
    EXPECT_EQ(St().RepMeterBeg, QStringLiteral("104.0"));
    EXPECT_TRUE(msgs.boxes.empty());
    // These accessors return state shared by the whole program, so it is put back to defaults and
    // the poll file is closed before another test runs.
    ArcWr() = ArcWriteState{};
    WriterHook() = WriterHooks{};
    PollBookIn() = PollBookInputs{};
    PollTrack::ClosePollCsv();
}

// Records of one date are neither merged nor overwritten. The second row shows 2 + 0.25 = 2.25 as
// its own volume and 1.25 + 2.25 = 3.50 as the running total.
TEST_F(MonthlyTest, TwoRecordsOfOneDateGiveTwoRows)
{
    storeDay(day("05.03.2024", "1", "1"));
    storeDay(day("05.03.2024", "2", "2"));
    for (bool database : {false, true}) {
        const QStringList lines = table(database);
        const QStringList rows = dateRows(lines);
        ASSERT_EQ(rows.size(), 2) << database;
        EXPECT_TRUE(rows[1].startsWith(QStringLiteral("|05.03.2024|2         |2         |0.5       |0.25      |2.25       |3.50")));
    }
    // The database month takes its totals from the monthly record, which is missing.
    EXPECT_EQ(totalsRow(table(true)), QStringLiteral("| Итого :  |-|-|"));
    EXPECT_TRUE(totalsRow(table(false)).startsWith(QStringLiteral("| Итого :  |3.00      |3.00      |1.00      |0.50      |3.50")));
    // For a period the database also adds up the days, so without a monthly record both sources
    // give the same table again.
    RepChoices().period = RepPeriod::Period;
    St().RepBegDate = QStringLiteral("01.03.2024");
    St().RepEndDate = QStringLiteral("10.03.2024");
    EXPECT_EQ(table(true), table(false));
}

TEST_F(MonthlyTest, ADayWithoutEnergyShowsDashes)
{
    energyOn();
    storeDay(day("01.03.2024", "1", "1", "....", "0.99", "10"));
    storeDay(day("02.03.2024", "1", "1"));
    // The database keeps energy in a table of its own, matched to the day by date and hour. The
    // value 2.5 differs on purpose from the converted 2.388, so the checks can tell which source a
    // row was read from. The second day gets no such record.
    dbRow(Kind::Ed, {{7, "01.03.2024"}, {8, "10:00"}, {9, EnergyUnitName(0)}, {10, "2.5"}, {11, "01.03.2024 10:00"}});

    const QStringList grid = dateRows(table(false));
    ASSERT_EQ(grid.size(), 2);
    EXPECT_TRUE(grid[0].contains(QStringLiteral("|1.25       |2.3880     |")));   // 10 in Gcal
    EXPECT_TRUE(grid[1].contains(QStringLiteral("|1.25       |---        |")));
    EXPECT_NEAR(RepTables().SumEnergy, 2.388, 1e-9);

    const QStringList database = dateRows(table(true));
    ASSERT_EQ(database.size(), 2);
    EXPECT_TRUE(database[0].contains(QStringLiteral("|1.25       |2.5000     |")));
    EXPECT_TRUE(database[1].contains(QStringLiteral("|1.25       |---        |")));
    // The sum is 2.5 and not 4.888 although the grid table ran just before, so each table starts
    // its energy sum again.
    EXPECT_DOUBLE_EQ(RepTables().SumEnergy, 2.5);
}

// The first table has a monthly volume record but no monthly energy, so the totals row shows
// dashes in that column. Once the energy record is stored, its 40.25 is used as it stands, though
// the day itself has no energy.
TEST_F(MonthlyTest, TheDatabaseMonthTakesTheMonthlyEnergy)
{
    energyOn();
    storeDay(day("01.03.2024", "1", "1"));
    storeMonth({"01.03.2024", "10:00", "1", "1", "0.5", "0.25", "0.10297", "5.0", "", "", "100"});
    EXPECT_EQ(totalsRow(table(true)), QStringLiteral("| Итого :  |1.00      |1.00      |0.50      |0.25      |1.25       "
                                                     "|   ---     |0.103    |5.0    |-|-|"));
    dbRow(Kind::Em, {{7, "01.03.2024"}, {8, "10:00"}, {9, EnergyUnitName(0)}, {10, "40.25"}, {11, "01.03.2024 10:00"}});
    EXPECT_TRUE(totalsRow(table(true)).contains(QStringLiteral("|1.25       |40.2500    |")));
    EXPECT_DOUBLE_EQ(RepTables().SumEnergy, 40.25);
}

// A day whose ninth field is stars is left out of the grid averages. With both days left out there
// is nothing to divide, and the row prints stars instead of a number.
TEST_F(MonthlyTest, DaysWithoutMeasurementLeaveTheAveragesEmpty)
{
    storeDay(day("01.03.2024", "1", "1", "....", "*****"));
    storeDay(day("02.03.2024", "1", "1", "....", "*****"));
    EXPECT_TRUE(totalsRow(table(false)).endsWith(QStringLiteral("|*****    |*****  |-|-|")));
    // The database counts every dated record.
    RepChoices().period = RepPeriod::Period;
    // Only the start is moved; the end stays at 15.03.2024 from the constructor. A period is
    // needed because no monthly record is stored to give a database month its averages.
    St().RepBegDate = QStringLiteral("01.03.2024");
    EXPECT_TRUE(totalsRow(table(true)).endsWith(QStringLiteral("|1.050    |5.00   |-|-|")));
}

// The edition decides the columns. Edition 3 adds 0.5 to the working volume, so 1.5 gives 2.00 and
// the running total reaches 4.50 on the second day. Edition 5 adds the standard volume field
// instead, giving 2.50 and then 5.50. Edition 6 prints one value per day and no totals row.
TEST_F(MonthlyTest, RowsOfTheDeviceEditions)
{
    gridRow(ArchiveKind::Daily, day("01.03.2024", "1.5", "1", "..И."));
    gridRow(ArchiveKind::Daily, day("02.03.2024", "2", "1"));
    const std::pair<int, QStringList> cases[] = {
        {3, {"|01.03.2024|1.5       |0.5       |2.00      |2.00       |*|-|",
             "|02.03.2024|2         |0.5       |2.50      |4.50       |-|-|",
             "| Итого :  |3.50      |1.00      |4.50      |-\"\"-       |*|-|"}},
        {5, {"|01.03.2024|1.5       |1         |2.50      |2.50       |", "|02.03.2024|2         |1         |3.00      |5.50       |",
             "| Итого :  |3.50      |2.00      |5.50      |-\"\"-       |"}},
        {6, {"|01.03.2024|0.5               |", "|02.03.2024|0.5               |"}},
    };
    for (const auto& [edition, expected] : cases) {
        St().Edition = std::uint8_t(edition);
        QStringList rows;
        const QStringList lines = table(false);
        // Each row is followed by a rule line as long as the row itself, so the loop steps by two,
        // collects the rows and checks the rules.
        for (int k = 0; k < lines.size(); k += 2) {
            rows << lines[k];
            EXPECT_EQ(lines[k + 1], TableRuleLine(int(lines[k].size())));
        }
        EXPECT_EQ(rows, expected) << edition;
    }
    // The loop ended on edition 6, so the table is printed once more to get the edition 5 sum: 1 +
    // 1 = 2.
    St().Edition = 5;
    table(false);
    EXPECT_DOUBLE_EQ(RepTables().SumVWorkAlarm, 2);
}

TEST_F(MonthlyTest, TheDayAfterThePeriodBelongsToTheNextOne)
{
    // The contract hour and day, the report kind and dates, the daily
    // records stored, and the dates the table lists.
    struct Case {
        const char *hour, *contractDay;
        RepPeriod period;
        const char *first, *last;
        QStringList stored, listed;
    };
    const Case cases[] = {
        // March from 01.03 10:00 to 01.04 09:59: the record dated 01.04 is April's.
        {"10:00", "1", RepPeriod::Month, "15.03.2024", "15.03.2024",
         {"29.02.2024", "01.03.2024", "31.03.2024", "01.04.2024"}, {"01.03.2024", "31.03.2024"}},
        // A period to 10.06 ends at 11.06 09:59.
        {"10:00", "1", RepPeriod::Period, "01.06.2024", "10.06.2024",
         {"01.06.2024", "10.06.2024", "11.06.2024"}, {"01.06.2024", "10.06.2024"}},
        // From 20.04 00:00 to 19.05 23:00: the 19th is the last gas day.
        {"00:00", "20", RepPeriod::Month, "15.05.2024", "15.05.2024",
         {"19.04.2024", "20.04.2024", "19.05.2024", "20.05.2024"}, {"20.04.2024", "19.05.2024"}},
    };
    for (const Case& c : cases) {
        // The months differ, so the stored records of one case stay out of the others.
        CorrectGrids().grid(ArchiveKind::Daily).clearRecords();
        // Contract hour and day are read from the corrector's form fields, so they must be set
        // before any table of this case is printed.
        corField("MaskEdit3", QString::fromLatin1(c.hour));
        corField("LabeledEdit17", QString::fromLatin1(c.contractDay));
        RepChoices().period = c.period;
        St().RepBegDate = QString::fromLatin1(c.first);
        St().RepEndDate = QString::fromLatin1(c.last);
        for (const QString& date : c.stored)
            storeDay(day(date.toLatin1().constData(), "1", "1"));
        for (bool database : {false, true}) {
            QStringList dates;
            // Skips the leading bar and takes the ten characters of the date.
            for (const QString& row : dateRows(table(database)))
                dates << row.mid(1, 10);
            EXPECT_EQ(dates, c.listed) << c.first << " " << c.hour << " database " << database;
        }
        if (c.period == RepPeriod::Period) {
            // Two listed days of 1 give 2.00. The record of 11.06.2024 would make it 3.00, so it
            // is left out of the sums as well as the rows.
            EXPECT_TRUE(totalsRow(table(false)).startsWith(QStringLiteral("| Итого :  |2.00      |2.00      |1.00")));
        }
    }
}

// Guards against rows remembered from an earlier read of the same path.
TEST_F(MonthlyTest, ADailyTableReplacedBetweenTwoReportsIsReadAnew)
{
    storeDay(day("01.03.2024", "1", "1"));
    const QString path = KindTablePath(Kind::Day, id);
    const QString spare = path + QStringLiteral(".spare");
    ASSERT_TRUE(QFile::copy(path, spare));   // holds the first day alone
    storeDay(day("02.03.2024", "2", "2"));
    // Reads the two-day table once, so that there is earlier content which the next report must
    // not reuse.
    ASSERT_EQ(dateRows(table(true)).size(), 2);
    // As a synchronisation or an unpacking puts a table in place.
    ASSERT_TRUE(QFile::remove(path));
    // QFile::rename doesn't overwrite an existing file, which is why the old table is removed
    // first.
    ASSERT_TRUE(QFile::rename(spare, path));
    const QStringList rows = dateRows(table(true));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("|01.03.2024|1         |1         |")));
}

TEST_F(MonthlyTest, F10StopsALongPeriodAfterTheDaysBeforeTheNextEventPass)
{
    RepChoices().period = RepPeriod::Period;
    St().RepBegDate = QStringLiteral("01.03.2024");
    St().RepEndDate = QStringLiteral("30.03.2024");
    for (int d = 1; d <= 30; ++d)
        storeDay(day(qPrintable(QStringLiteral("%1.03.2024").arg(d, 2, 10, QChar('0'))), "1", "1"));
    // The uninterrupted run lists all thirty days, which proves that the shorter list below comes
    // from the key.
    ASSERT_EQ(dateRows(table(true)).size(), 30);

    TWaitPr run;
    run.TimerInit->stop();
    run.show();
    run.Label_Stop->show();
    // A zero timer fires only when events are processed, and the test runs no event loop of its
    // own. The key therefore arrives at the first event pass inside the report, after day 11, and
    // days 12 to 30 are not printed.
    QTimer::singleShot(0, &run, [&run] { QTest::keyClick(&run, Qt::Key_F10); });
    // The window sees the key at the event pass after every eleventh day.
    EXPECT_EQ(dateRows(table(true)).size(), 11);
    EXPECT_TRUE(St().RepStop);
    // The stop flag is shared program state and would otherwise remain set after this test.
    St().RepStop = false;
}
