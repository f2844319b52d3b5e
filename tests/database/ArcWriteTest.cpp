// The write driver: which grid rows reach the tables, in which order, and
// what a stop or a database error leaves behind.
#include "ArcWriteFixture.h"

#include "common/DateUtil.h"
#include "database/DbErrors.h"
#include "database/ParamFile.h"

#include <QTimer>

namespace {

// Opens a table file past the program's store (triggers, counts).
void Exec(const QString& path, const QString& sql)
{
    const QString name = QStringLiteral("arcwrite_exec");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        db.close();
    }
    // The inner block has destroyed the query and the connection handle by now. Qt requires that
    // order: removing a connection still in use gives a warning and leaves its queries unusable.
    QSqlDatabase::removeDatabase(name);
}

}   // namespace

TEST_F(ArcWriteTest, AGridThatIsAllStoredWritesNothing)
{
    for (int h = 0; h < 3; ++h)
        AddRow(ArchiveKind::Hourly, Hour(h, "01.03.2024", QStringLiteral("%1:00").arg(h, 2, 10, QChar('0'))));
    ASSERT_EQ(Store(), WriteOutcome::Done);
    ASSERT_EQ(Rows(Kind::Hour).size(), 3u);
    EXPECT_EQ(Db().WrittenKinds, "01000000000");
    // Taken between the two stores, to show that the second leaves the file itself untouched and
    // does not merely end with the same rows.
    const QDateTime modified = QFileInfo(Path(Kind::Hour)).lastModified();

    ASSERT_EQ(Store(), WriteOutcome::Done);
    EXPECT_EQ(Rows(Kind::Hour).size(), 3u);
    EXPECT_EQ(Db().WrittenKinds, "00000000000");
    // The first store had noted records 0 to 2, so -1 shows that the second started its notes
    // afresh and wrote no hourly record.
    EXPECT_EQ(PollTrack::Track().WrittenRecNumbers[0][0], -1);
    EXPECT_EQ(QFileInfo(Path(Kind::Hour)).lastModified(), modified);
    // Each write leaves its poll-book record, the second one with nothing stored.
    EXPECT_EQ(Column(Kind::BookQ, 9), QStringList({"01000000000", "00000000000"}));
}

TEST_F(ArcWriteTest, RecordNumbersMeetModulo65536AtTheSameDateAndTime)
{
    AddRow(ArchiveKind::Hourly, Hour(1, "01.03.2024", "10:00"));
    AddRow(ArchiveKind::Hourly, Hour(70000, "01.03.2024", "12:00"));
    ASSERT_EQ(Store(), WriteOutcome::Done);
    ASSERT_EQ(Column(Kind::Hour, 6), QStringList({"00001", "70000"}));

    // Empties the grids alone. The table keeps number 1 at 10:00 and 70000 at 12:00, and the next
    // rows are matched against those.
    ResetGrids();
    AddRow(ArchiveKind::Hourly, Hour(65537, "01.03.2024", "10:00"));   // stored as 1
    AddRow(ArchiveKind::Hourly, Hour(65537, "01.03.2024", "11:00"));   // another hour
    AddRow(ArchiveKind::Hourly, Hour(4464, "01.03.2024", "12:00"));    // 70000 mod 65536
    AddRow(ArchiveKind::Hourly, Hour(2, "01.03.2024", "10:00", "3.30"));   // another number
    ASSERT_EQ(Store(), WriteOutcome::Done);
    // Two rows count as stored already: 65537 - 65536 = 1 at 10:00, and 70000 - 65536 = 4464 at
    // 12:00. The other two are appended by time, so 00002 at 10:00 precedes 65537 at 11:00
    // although it was added to the grid later.
    EXPECT_EQ(Column(Kind::Hour, 6), QStringList({"00001", "70000", "00002", "65537"}));
    EXPECT_EQ(Column(Kind::Hour, 8), QStringList({"10:00:00", "12:00:00", "10:00:00", "11:00:00"}));
}

TEST_F(ArcWriteTest, RepeatedRowsAreDroppedBeforeTheTableIsAsked)
{
    // Equal in columns 1..11, whatever column 0 says.
    AddRow(ArchiveKind::Hourly, Hour(5, "01.03.2024", "10:00"));
    AddRow(ArchiveKind::Hourly, Hour(6, "01.03.2024", "10:00"));
    AddRow(ArchiveKind::Hourly, Hour(7, "01.03.2024", "10:00", "2.50"));   // a value differs
    // Daily rows compare columns 1..12: column 13 does not make them differ.
    QStringList day = Day(1, "01.03.2024");
    AddRow(ArchiveKind::Daily, day);
    // Replaces 00FF in the first cell past the compared range, so the second daily row still
    // counts as a repeat.
    day[13] = "FFFF";
    AddRow(ArchiveKind::Daily, day);
    ASSERT_EQ(Store(), WriteOutcome::Done);
    // Of equal rows the first one stays: 00006 differs from 00005 in column 0 alone and is
    // dropped, while 2.50 against 1.50 in column 3 keeps 00007.
    EXPECT_EQ(Column(Kind::Hour, 6), QStringList({"00005", "00007"}));
    EXPECT_EQ(Column(Kind::Day, 6), QStringList({"00001"}));
}

TEST_F(ArcWriteTest, RowsGoInByDateAndTimeWithTiesInGridOrder)
{
    AddRow(ArchiveKind::Hourly, Hour(1, "02.03.2024", "10:00"));
    AddRow(ArchiveKind::Hourly, Hour(2, "01.03.2024", "23:00"));
    // Shares date and time with record 1 but has another value, so it makes a tie without being
    // dropped as a repeat.
    AddRow(ArchiveKind::Hourly, Hour(3, "02.03.2024", "10:00", "7.70"));
    AddRow(ArchiveKind::Hourly, Hour(4, "28.02.2024", "09:00"));
    AddRow(ArchiveKind::Hourly, Hour(5, "02.03.2024", "09:00"));
    ASSERT_EQ(Store(), WriteOutcome::Done);
    // The order is by real date, not by text: 28.02.2024 comes first, though as a string it would
    // sort behind 01.03.2024 and 02.03.2024. Records 1 and 3 tie at 10:00 and keep their grid
    // order.
    EXPECT_EQ(Column(Kind::Hour, 6), QStringList({"00004", "00002", "00005", "00001", "00003"}));
    // The poll protocol notes the first and the last row of that order.
    const auto& t = PollTrack::Track();
    // The first index picks first or last, the second the hourly archive. The numbers follow the
    // time order, so they are 4 and 3 and not the extremes 1 and 5.
    EXPECT_EQ(t.WrittenRecNumbers[0][0], 4);
    EXPECT_EQ(t.WrittenRecNumbers[1][0], 3);
    EXPECT_EQ(t.WrittenRecTimes[0][0], NaiveDateTime(QDate(2024, 2, 28), QTime(9, 0)));
}

TEST_F(ArcWriteTest, RowsWithoutAnAcceptedDateOrTimeAreNotStored)
{
    // Dates outside the accepted range and empty cells are passed over silently, and a bad row
    // costs only itself: the job still ends as Done with record 5 stored.
    AddRow(ArchiveKind::Hourly, Hour(1, "31.12.1999", "23:00"));
    AddRow(ArchiveKind::Hourly, Hour(2, "25.11.2031", "00:00"));
    AddRow(ArchiveKind::Hourly, Hour(3, "01.03.2024", "1x:00"));
    AddRow(ArchiveKind::Hourly, Hour(4, "", ""));
    AddRow(ArchiveKind::Hourly, Hour(5, "01.03.2024", "10:00"));
    ASSERT_EQ(Store(), WriteOutcome::Done);
    EXPECT_EQ(Column(Kind::Hour, 6), QStringList({"00005"}));
    // Only the unreadable time is reported.
    ASSERT_EQ(RedLines().size(), 1);
    EXPECT_TRUE(RedLines()[0].endsWith("01.03.2024 1x:00")) << RedLines()[0].toStdString();
}

TEST_F(ArcWriteTest, AStopDuringTheHourlyPreparationWritesNothingAfterIt)
{
    // The preparation has to be long enough to pump messages at least once, or the timer below
    // would not get its turn while the job runs.
    for (int h = 0; h < 300; ++h) {
        const QDateTime at = NaiveDateTime(QDate(2024, 3, 1), QTime(0, 0)).addSecs(3600LL * h);
        AddRow(ArchiveKind::Hourly, Hour(h, at.toString("dd.MM.yyyy"), at.toString("HH:mm")));
    }
    AddRow(ArchiveKind::Daily, Day(0, "02.03.2024"));
    AddRow(ArchiveKind::Alarm, Alarm(0, "02.03.2024", "13:00"));
    // The stop arrives with the first message pump of the preparation.
    QTimer::singleShot(0, [] { ArcWr().DbWriteStop = true; });
    // Store() clears DbWriteStop before it starts the job, so a stop set beforehand would be lost.
    // The zero timer sets it from inside the running write instead.
    EXPECT_EQ(Store(), WriteOutcome::Stopped);
    // The poll book is checked too: a stopped job leaves no record there, unlike a finished job
    // that found nothing to store.
    for (int kind : {Kind::Hour, Kind::Day, Kind::Alarm, Kind::BookQ})
        EXPECT_TRUE(Rows(kind).empty()) << kind;
}

TEST_F(ArcWriteTest, ADatabaseErrorEndsTheJobAndLeavesNoHalfWrittenKind)
{
    AddRow(ArchiveKind::Hourly, Hour(1, "01.03.2024", "10:00"));
    for (int d = 1; d <= 5; ++d)
        AddRow(ArchiveKind::Daily, Day(d, QStringLiteral("%1.03.2024").arg(d, 2, 10, QChar('0'))));
    AddRow(ArchiveKind::Alarm, Alarm(0, "02.03.2024", "13:00"));
    // The day table has to exist before a trigger can be put on it, and the store lets go of its
    // files before a second connection changes one.
    ASSERT_TRUE(BindDayTable(id));
    CloseAllStoreTables();
    Exec(Path(Kind::Day), "CREATE TRIGGER refuse BEFORE INSERT ON Bd_nDay WHEN NEW.dNumWrCor = '00004' "
                          "BEGIN SELECT RAISE(ABORT, 'disk says no'); END");

    EXPECT_EQ(Store(), WriteOutcome::Failed);
    EXPECT_EQ(Rows(Kind::Hour).size(), 1u);   // committed before
    EXPECT_TRUE(Rows(Kind::Day).empty());     // rows 1..3 went back with row 4
    EXPECT_TRUE(Rows(Kind::Alarm).empty());
    EXPECT_TRUE(Rows(Kind::BookQ).empty());
    ASSERT_EQ(msgs.boxes.size(), 1u);
    ASSERT_EQ(RedLines().size(), 1);
    EXPECT_EQ(RedLines()[0], msgs.boxes[0].text);
    // Only the hourly position is set. The daily kind failed at its fourth row of five and does
    // not count as written, and the alarms were not stored.
    EXPECT_EQ(Db().WrittenKinds, "01000000000");
}

TEST_F(ArcWriteTest, ALongHistoryStoredBeforeIsNotStoredTwice)
{
    // 100,000 hours already stored, numbered as a device that counts on.
    const QDateTime first = NaiveDateTime(QDate(2012, 1, 1), QTime(0, 0));
    constexpr int kStored = 100000;
    std::vector<RecordValues> records;
    records.reserve(kStored);
    for (int i = 0; i < kStored; ++i) {
        const QDateTime at = first.addSecs(3600LL * i);
        // These records bypass the grids and the write driver. Their numbers run past 65536, so
        // records 0 and 65536 agree modulo 65536 and only date and time tell them apart.
        RecordValues rec = NewRecord(Kind::Hour, id);
        SetField(rec, 6, RecordNumberText(i));
        SetField(rec, 7, at.date());
        SetField(rec, 8, at.time());
        SetField(rec, 18, at);
        records.push_back(std::move(rec));
    }
    ASSERT_TRUE(BindHourTable(id));
    ASSERT_TRUE(AppendRecords(Kind::Hour, records));
    CloseAllStoreTables();

    // A re-read of the last 40 days and one more hour, behind the oldest record
    // (so the date range spans every stored record).
    AddRow(ArchiveKind::Hourly, Hour(kStored + 5, first.addSecs(-3600).toString("dd.MM.yyyy"),
                                     first.addSecs(-3600).toString("HH:mm")));
    AddRow(ArchiveKind::Hourly, Hour(0, first.toString("dd.MM.yyyy"), first.toString("HH:mm")));
    for (int i = kStored - 960; i < kStored; ++i) {
        const QDateTime at = first.addSecs(3600LL * i);
        AddRow(ArchiveKind::Hourly, Hour(i, at.toString("dd.MM.yyyy"), at.toString("HH:mm")));
    }
    ASSERT_EQ(Store(), WriteOutcome::Done);
    const auto count = RawRows(Path(Kind::Hour), "SELECT COUNT(*) FROM Bd_nHour WHERE hIdentif <> '0'");
    ASSERT_EQ(count.size(), 1u);
    // Of the 962 rows offered, record 0 and the last 960 are stored already. Only number 100005,
    // one hour before the oldest, is new, which is why it is both the first and the last number
    // noted below.
    EXPECT_EQ(count[0].value(0).toInt(), kStored + 1);
    EXPECT_EQ(PollTrack::Track().WrittenRecNumbers[0][0], kStored + 5);
    EXPECT_EQ(PollTrack::Track().WrittenRecNumbers[1][0], kStored + 5);
}

TEST_F(ArcWriteTest, NewerCorrectorsKeepAlarmsInTheSplitTablesOnly)
{
    St().IsNewCor = true;
    St().Model201 = true;
    CorrectGrids().ClearArchiveGrids(true);
    // Asked again after the model flags change, because Rows() and Path() look up tables by `id`
    // and must follow the corrector the store now writes for.
    id = CurrentCorrectorId();
    ASSERT_TRUE(AddDirectoryRecord());
    AddRow(ArchiveKind::Alarm, {"00001", "02.03.2024", "13:00", "нет питания"});
    AddRow(ArchiveKind::HourlyAlarm, {"00001", "02.03.2024", "14:00", "P > Pmax"});
    ASSERT_EQ(Store(), WriteOutcome::Done);
    EXPECT_EQ(Rows(Kind::AlarmD).size(), 1u);
    EXPECT_EQ(Rows(Kind::AlarmH).size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(Path(Kind::Alarm)));

    St().IsNewCor = false;   // and the reverse (registered by the fixture)
    St().Model201 = false;
    id = CurrentCorrectorId();
    // The grids were not reset, so the same alarm rows are offered again, this time as a classic
    // corrector's.
    ASSERT_EQ(Store(), WriteOutcome::Done);
    EXPECT_EQ(Rows(Kind::Alarm).size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(Path(Kind::AlarmD)));
}

TEST_F(ArcWriteTest, TheParameterFileFollowsTheOriginOfTheGrids)
{
    struct Case {
        std::uint8_t source;
        bool fileBefore;
        bool written;
    };
    const Case cases[] = {
        {1, true, true}, {2, true, true}, {5, true, true}, {5, false, true},
        {3, false, true}, {4, false, true}, {7, false, true}, {8, false, true},
        {3, true, true},   // decided at the end: nothing older came in
        {0, false, false}, {6, false, false}, {9, false, false},
    };
    const QString path = CorrectorParamFilePath(id);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.source));
        // A file left by the case before would spoil those that start without one.
        QFile::remove(path);
        if (c.fileBefore) {
            ASSERT_TRUE(SaveCorrectorParamFile(id));
        }
        // Moves the fixed clock a minute past the file just saved, so the time compared below can
        // only come from a write by the job itself.
        clock.advance(60000);
        St().DataSourceKind = c.source;
        ASSERT_EQ(Store(), WriteOutcome::Done);
        // With a file there beforehand this holds whether or not the job wrote; the time checked
        // next tells the two apart, DeviceEpoch() meaning no write.
        EXPECT_EQ(QFileInfo::exists(path), c.written || c.fileBefore);
        // The job's own write is what the poll book notes.
        EXPECT_EQ(ArcWr().ParamFileTime, c.written ? NowDateTime() : DeviceEpoch());
    }
}

TEST_F(ArcWriteTest, AnOlderTransferUnitReadKeepsTheParameterFile)
{
    AddRow(ArchiveKind::Hourly, Hour(10, "10.03.2024", "10:00"));
    ASSERT_EQ(Store(), WriteOutcome::Done);
    ASSERT_TRUE(QFileInfo::exists(CorrectorParamFilePath(id)));

    ResetGrids();
    AddRow(ArchiveKind::Hourly, Hour(3, "01.03.2024", "10:00"));
    // The first store ran with the fixture's source 5 and left a record of 10 March. For source 3
    // the row of 1 March is older than that, which holds back the parameter file but not the row.
    St().DataSourceKind = 3;
    ASSERT_EQ(Store(), WriteOutcome::Done);
    EXPECT_EQ(Rows(Kind::Hour).size(), 2u);
    EXPECT_EQ(ArcWr().ParamFileTime, DeviceEpoch());   // the newer parameters stay
    EXPECT_EQ(Column(Kind::BookQ, 10).last(), "2000-01-01T00:00:00");
}

TEST_F(ArcWriteTest, GasClockAndMomentaryValuesReachTheWrittenKinds)
{
    Db().GasWritten = true;
    Db().ClockCorrected = true;
    ArcWr().MomentaryRead = true;
    ASSERT_EQ(Store(), WriteOutcome::Done);
    // The grids are empty, so the archive positions stay 0. The three flags set above account for
    // the three ones, at positions 6, 7 and 9 counted from zero.
    EXPECT_EQ(Db().WrittenKinds, "00000011010");
    // The write uses the flag up, so a later store does not take the same momentary values for new
    // ones.
    EXPECT_FALSE(ArcWr().MomentaryRead);
    EXPECT_EQ(Rows(Kind::Meas).size(), 1u);
}

TEST_F(ArcWriteTest, AnEmptyIdentifierDoesNothing)
{
    // No identifier comes out of this shown number, so the job ends before even the folder for
    // hourly tables is made.
    shownNumber = "12.456";
    AddRow(ArchiveKind::Hourly, Hour(1, "01.03.2024", "10:00"));
    EXPECT_EQ(Store(), WriteOutcome::NoCorrector);
    EXPECT_FALSE(QDir(folder.path("nHour")).exists());
}

TEST_F(ArcWriteTest, TheBareJobEndsThePendingWrite)
{
    AddRow(ArchiveKind::Hourly, Hour(1, "01.03.2024", "10:00"));
    St().DbWritePending = true;
    // The job is called directly here, without Store() clearing the flag first, so ending as Done
    // shows that it drops an old stop by itself.
    ArcWr().DbWriteStop = true;   // left over from an earlier window
    EXPECT_EQ(RunArchiveWriteJob(), WriteOutcome::Done);
    EXPECT_FALSE(St().DbWritePending);
    EXPECT_EQ(Rows(Kind::Hour).size(), 1u);
    EXPECT_GT(ArcWr().GaugePos, ArcWr().GaugeMax * 9 / 10);
}
