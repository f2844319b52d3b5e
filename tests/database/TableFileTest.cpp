// Table files: creation with the placeholder record, binding twice, the
// placeholder values, and no table for a cleared selection.
#include "DbFixture.h"

#include "common/Clock.h"
#include "database/DbQueries.h"
#include "database/DbTables.h"
#include "database/TableKinds.h"

#include <QDir>
#include <QDirIterator>

namespace {

class TableFileTest : public DbTest {
protected:
    // Stops the clock at a known moment, so date-times written into the placeholders can be
    // compared to the second.
    FixedClock clock{QStringLiteral("15.03.2024 10:20:30")};
    const QString id = QStringLiteral("Nr123456");

    // Lists the table files below the test folder by relative path. The suffix is compared without
    // regard to case because the program's own files end in ".DB". Sorting makes two lists
    // comparable, since the iterator promises no order.
    QStringList DbFiles() const
    {
        QStringList files;
        QDirIterator it(folder.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (f.endsWith(".db", Qt::CaseInsensitive))
                files << QDir(folder.path()).relativeFilePath(f);
        }
        files.sort();
        return files;
    }
};

// The kinds bound for one corrector identifier. The directory and the gas table are absent because
// they are bound without one.
const std::vector<int> kCorrectorKinds = {Kind::Hour,   Kind::Day,    Kind::Mon,     Kind::Chang,
                                          Kind::Alarm,  Kind::Oper,   Kind::Special,    Kind::Meas,
                                          Kind::BookQ,  Kind::Ed,     Kind::Em,      Kind::AlarmD,
                                          Kind::AlarmH, Kind::OldHour, Kind::OldDay, Kind::OldMon,
                                          Kind::OldChang, Kind::OldOper, Kind::OldSpec, Kind::OldMeas};

}   // namespace

TEST_F(TableFileTest, BindingCreatesEachTableWithOnePlaceholderOnce)
{
    // The second round binds tables that already exist; a second placeholder would raise the row
    // count to 2.
    for (int round = 0; round < 2; ++round) {
        for (int k : kCorrectorKinds) {
            SCOPED_TRACE(k);
            ASSERT_TRUE(BindCorrectorTable(k, id));
            const QString path = KindTablePath(k, id);
            ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
            const auto rows = RawRows(path);
            ASSERT_EQ(rows.size(), 1u);
            // Column 0 is the record number, which starts at 1; column 1 holds the "0" that marks
            // the placeholder.
            EXPECT_EQ(rows[0].value(1).toString(), "0");
            EXPECT_EQ(rows[0].value(0).toLongLong(), 1);
        }
    }
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
    // Nothing half-made is left beside the tables.
    for (const QString& f : DbFiles())
        EXPECT_FALSE(f.endsWith(".part")) << f.toStdString();
}

TEST_F(TableFileTest, ANewTableSelectsAsEmpty)
{
    // Nothing has bound the hourly table yet, so opening the query must create it. The file then
    // holds one placeholder row, yet the selection counts 0.
    EXPECT_TRUE(OpenHourQuery(id));
    EXPECT_EQ(RecordCount(Kind::Hour), 0);
    // With no record to stand on, reading a field gives an empty text.
    EXPECT_EQ(ReadTableField(Kind::Hour, 1), "");
    ASSERT_TRUE(SelectDirectory());
    EXPECT_EQ(RecordCount(Kind::Zept), 0);
}

TEST_F(TableFileTest, ArchivePlaceholderValues)
{
    ASSERT_TRUE(BindDayTable(id));
    const auto day = RawRows(KindTablePath(Kind::Day, id)).at(0);
    EXPECT_EQ(day.value("dDateTime").toString(), "2024-03-15T10:20:30");
    EXPECT_EQ(day.value("dDT_Corr").toString(), "2024-03-15T10:20:30");
    EXPECT_EQ(day.value("dDate").toString(), "2024-03-15");
    // Time fields drop the seconds: 10:20:30 on the clock is stored as 10:20:00, while the
    // date-time fields above keep them.
    EXPECT_EQ(day.value("dTime").toString(), "10:20:00");
    EXPECT_EQ(day.value("dNumWrCor").toString(), "0");
    EXPECT_EQ(day.value("dfKgMPa").toString(), "0");
    EXPECT_EQ(day.value("dR_Int3").toString(), "0");

    // The measurement table's fields 7 and 8 are values there, not a date and time.
    ASSERT_TRUE(BindMeasTable(id));
    const auto meas = RawRows(KindTablePath(Kind::Meas, id)).at(0);
    EXPECT_EQ(meas.value("iDateTime").toString(), "2024-03-15T10:20:30");
    EXPECT_EQ(meas.value("iT").toString(), "0");
    EXPECT_EQ(meas.value("iKkor").toString(), "0");

    ASSERT_TRUE(BindAlarmHourTable(id));
    const auto alarm = RawRows(KindTablePath(Kind::AlarmH, id)).at(0);
    for (const char* f : {"anDateTime", "anBeg", "anEnd", "anDT_Corr"})
        EXPECT_EQ(alarm.value(f).toString(), "2024-03-15T10:20:30") << f;
    // The summed time is filled like a time of day: the clock without its seconds, not zero.
    EXPECT_EQ(alarm.value("anSumTime").toString(), "10:20:00");

    ASSERT_TRUE(BindPollBookTable(id));
    const auto book = RawRows(KindTablePath(Kind::BookQ, id)).at(0);
    EXPECT_EQ(book.value("bCurFlRdWr").toString(), QString(16, u'0'));
    // The poll book's parameter and connection times start from a fixed date instead of the clock.
    EXPECT_EQ(book.value("bDT_Param").toString(), "2000-01-01T00:00:00");
    EXPECT_EQ(book.value("bNbegHour").toLongLong(), 0);
    EXPECT_EQ(book.value("bTmEndConnM").toString(), "2000-01-01T00:00:00");
    EXPECT_EQ(book.value("bErrConnect").toString(), "--");
    // This field is a plain value in spite of its prefix, so it gets "0" where bTmEndConnM gets a
    // date-time.
    EXPECT_EQ(book.value("bTmConnect").toString(), "0");
}

TEST_F(TableFileTest, DirectoryAndGasPlaceholderValues)
{
    ASSERT_TRUE(BindDirectoryTable());
    ASSERT_TRUE(BindGasTable());
    const auto dir = RawRows(folder.path("Data/Bd_Zept.DB"));
    ASSERT_EQ(dir.size(), 1u);
    EXPECT_EQ(dir[0].value("kIdentif").toString(), "0");
    EXPECT_EQ(dir[0].value("kTypeZept").toString(), "0");
    EXPECT_EQ(dir[0].value("kDateTime").toString(), "2024-03-15T10:20:30");
    EXPECT_EQ(dir[0].value("kComment").toString(), "0");
    // The directory has both kinds of date-time: kDateTime follows the clock and kDateTimeRS
    // starts at the fixed date.
    EXPECT_EQ(dir[0].value("kDateTimeRS").toString(), "2000-01-01T00:00:00");
    const auto gas = RawRows(folder.path("Data/Bd_Gas.DB"));
    ASSERT_EQ(gas.size(), 1u);
    EXPECT_EQ(gas[0].value("gDateTime").toString(), "2024-03-15T10:20:30");
    for (const char* f : {"gNameGas", "gDen", "gCO2", "gN2", "gComment"})
        EXPECT_EQ(gas[0].value(f).toString(), "0") << f;
    // The store shows the program's own formats.
    ASSERT_TRUE(OpenTable(Kind::Zept));
    // Reads from the table itself; a selection would hide the placeholder and leave nothing to
    // show.
    SetDataSource(Kind::Zept, DataSource::Table);
    EXPECT_EQ(ReadTableField(Kind::Zept, 5), "15.03.2024 10:20:30");
    // A date-time at midnight is shown as the date alone, while the one above appears with its
    // time.
    EXPECT_EQ(ReadTableField(Kind::Zept, 27), "01.01.2000");
}

TEST_F(TableFileTest, ClearingTheSelectionCreatesNoTable)
{
    ASSERT_TRUE(BindDirectoryTable());
    ASSERT_TRUE(SelectDirectory());
    // Listed after the directory is bound, so that its own file is part of the starting state.
    const QStringList before = DbFiles();
    SelectCorrectorTables();   // no directory record under the cursor
    ResetCorrectorSelection();
    EXPECT_EQ(DbFiles(), before);
    EXPECT_EQ(Db().HolderCaption, "Таблицы БД   (выбран: --- № ----)");
    // With no corrector selected the hourly table is not there, and its count reads as 0 instead
    // of failing.
    EXPECT_EQ(RecordCount(Kind::Hour), 0);
}

TEST_F(TableFileTest, ATableThatCannotBeCreatedLeavesNoFile)
{
    // The hourly tables live in the folder nHour. A plain file of that name keeps the folder from
    // being made, so creating the table must fail.
    folder.write("nHour", "a file where the folder should be");
    EXPECT_FALSE(BindHourTable(id));
    EXPECT_FALSE(QFileInfo::exists(KindTablePath(Kind::Hour, id)));
    // The failure is reported once, not once for each step that could not be done.
    EXPECT_EQ(msgs.boxes.size(), 1u);
}
