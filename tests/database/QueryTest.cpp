// Selections: ranges by date-time, look-ups by identifier and gas name, the
// last stored records, the check list and the corrector list file.
#include "DbFixture.h"

#include "common/Clock.h"
#include "database/DbQueries.h"
#include "database/DbTables.h"
#include "database/TableKinds.h"

namespace {

// Checks the database selections against tables it fills itself. Register enters a corrector in
// the directory, Append stores one row in a kind's table and closes it again, and Walk collects
// one field from the selection currently open for a kind. A test therefore stores its rows first,
// then calls the look-up or range function under test, and walks or reads the result last. The
// selection is shared state: a later look-up of the same kind replaces what Walk and
// ReadTableField see.
class QueryTest : public DbTest {
protected:
    FixedClock clock{QStringLiteral("02.01.2024 08:00:00")};

    // AddDirectoryRecord takes no arguments, so the number, owner and mask must be in place before
    // it is called. Number 123456 becomes identifier Nr123456. The empty defaults overwrite what
    // an earlier Register left in the snapshot.
    void Register(const QString& number, const QString& owner = QString(), const QString& mask = QString())
    {
        shownNumber = number;
        Db().EdCorSnapshot[0] = owner;
        Db().EdCorSnapshot[15] = mask;
        ASSERT_TRUE(BindDirectoryTable());
        ASSERT_TRUE(AddDirectoryRecord());
    }

    // Appends rows to a kind's table for a corrector: field n -> text.
    void Append(int kind, const QString& id, const std::vector<std::pair<int, QString>>& fields)
    {
        ASSERT_TRUE(BindCorrectorTable(kind, id));
        SetDataSource(kind, DataSource::Table);
        ASSERT_TRUE(OpenTable(kind));
        GoLastRecord(kind);
        ASSERT_TRUE(InsertRecord(kind));
        // The identifier goes in before the caller's pairs, so no row lacks it; a pair for field 2
        // would replace it.
        ASSERT_TRUE(SetFieldText(kind, 2, id));
        for (const auto& [n, v] : fields)
            ASSERT_TRUE(SetFieldText(kind, n, v));
        ASSERT_TRUE(PostRecord(kind));
        CloseTablesByMask(KindMask(kind));
    }

    // An empty selection yields an empty list, so callers can compare the result without first
    // testing for records.
    QStringList Walk(int kind, int n)
    {
        QStringList out;
        WalkSelection(kind, [&] {
            out << ReadTableField(kind, n);
            return true;
        });
        return out;
    }
};

}   // namespace

TEST_F(QueryTest, RangesAcrossMonthAndYearEndsKeepTheirRecordsInOrder)
{
    const QString id = "Nr123456";
    // Each month or year end has stamps close to it on both sides, so a bound that is off by one
    // second or one day changes the result.
    const QStringList stamps = {"30.11.2023 23:00:00", "30.11.2023 23:59:59", "01.12.2023 00:00:00",
                                "31.12.2023 23:59:00", "01.01.2024 00:00:00", "01.01.2024 00:00:01",
                                "31.01.2024 12:00:00", "01.02.2024 00:00:00", "09.02.2024 10:00:00"};
    for (const QString& s : stamps)
        Append(Kind::Oper, id, {{14, s}, {9, s.left(10)}});

    // Both bounds are inclusive and one without a time means midnight. With 31.12.2023 to
    // 01.01.2024, the stamp 01.01.2024 00:00:00 is in and 00:00:01 is out. A midnight value reads
    // back as the date alone.
    struct Case {
        const char* from;
        const char* to;
        QStringList expected;
    };
    const Case cases[] = {
        // Text bounds compare as dates: December lies between November and January.
        {"01.12.2023", "31.12.2023 23:59:59", {"01.12.2023", "31.12.2023 23:59:00"}},
        // Midnight to the next midnight: the whole day and the first instant of the next.
        {"31.12.2023", "01.01.2024", {"31.12.2023 23:59:00", "01.01.2024"}},
        {"30.11.2023 23:30", "01.12.2023", {"30.11.2023 23:59:59", "01.12.2023"}},
        {"31.01.2024", "01.02.2024", {"31.01.2024 12:00:00", "01.02.2024"}},
        {"10.02.2024", "01.03.2024", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " .. " + c.to);
        // The return value tells whether records were found. The last case finds none, and the
        // walk after it must give nothing rather than rows of the previous range.
        EXPECT_EQ(OpenOperRange(id, QString(c.from), QString(c.to)), !c.expected.isEmpty());
        EXPECT_EQ(Walk(Kind::Oper, 14), c.expected);
    }
    // The whole range in stored order, the placeholder left out.
    EXPECT_TRUE(OpenOperRange(id, "01.01.2000", "01.01.2031"));
    EXPECT_EQ(Walk(Kind::Oper, 14).size(), stamps.size());
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
}

TEST_F(QueryTest, MeasurementAndSpecialRangesUseTheirOwnDateTimeFields)
{
    const QString id = "Nr123456";
    Append(Kind::Meas, id, {{5, "31.12.2023 23:59:59"}, {6, "1.5"}});
    Append(Kind::Meas, id, {{5, "01.01.2024 00:00:00"}, {6, "1.6"}});
    Append(Kind::Special, id, {{11, "01.01.2024 00:10:00"}, {9, "7"}});
    // Measurements are ranged on field 5 with QDateTime bounds. The row at 23:59:59 lies one
    // second before the start, so only 1.6 remains.
    EXPECT_TRUE(OpenMeasRange(id, QDateTime(QDate(2024, 1, 1), QTime(0, 0)),
                              QDateTime(QDate(2024, 1, 2), QTime(0, 0))));
    EXPECT_EQ(Walk(Kind::Meas, 6), QStringList("1.6"));
    // The end bound has no seconds and still takes in the row stamped 00:10:00.
    EXPECT_TRUE(OpenSpecRange(id, "01.01.2024", "01.01.2024 00:10"));
    EXPECT_EQ(Walk(Kind::Special, 9), QStringList("7"));
}

TEST_F(QueryTest, CorrectorLookUpsNeedTheWholeIdentifier)
{
    Register("123456");
    Register("123457");
    EXPECT_TRUE(IsCorrectorInDb("Nr123456"));
    // A successful look-up leaves its match as the current record, so the field can be read
    // without another query.
    EXPECT_EQ(ReadTableField(Kind::Zept, 3), "123456");
    EXPECT_FALSE(IsCorrectorInDb("Nr12345"));   // too short for an identifier at all
    EXPECT_FALSE(IsCorrectorInDb("Nr000000"));
    EXPECT_TRUE(LocateCorrector("Nr123457"));
    EXPECT_EQ(ReadTableField(Kind::Zept, 3), "123457");
    // This variant closes the directory table even when nothing is found, but the query stays
    // open.
    EXPECT_FALSE(LocateCorrectorCloseTable("Nr999999"));
    EXPECT_FALSE(IsTableOpen(Kind::Zept));
    EXPECT_TRUE(IsQueryOpen(Kind::Zept));
}

TEST_F(QueryTest, GasNamesWithQuotesAreFoundExactly)
{
    ASSERT_TRUE(AddGasRecord({"Gas \"A\"", "0.7", "1", "1"}));
    ASSERT_TRUE(AddGasRecord({"Gas 'B'", "0.7", "1", "1"}));
    ASSERT_TRUE(AddGasRecord({"x' OR '1'='1", "0.7", "1", "1"}));
    EXPECT_TRUE(IsGasInDb("Gas \"A\""));
    EXPECT_TRUE(IsGasInDb("Gas 'B'"));
    // This text is the tail of the third stored name. It must match neither as part of a name nor
    // as a condition that is true for every row.
    EXPECT_FALSE(IsGasInDb("' OR '1'='1"));
    // The failed look-up leaves an empty selection, which is why the full gas query is opened
    // before the walk.
    EXPECT_EQ(RecordCount(Kind::Gas), 0);
    ASSERT_TRUE(OpenGasQuery());
    EXPECT_EQ(Walk(Kind::Gas, 3), QStringList({"Gas \"A\"", "Gas 'B'", "x' OR '1'='1"}));
}

TEST_F(QueryTest, WriteGasFieldChangesOnlyTheFirstOfTwoNames)
{
    ASSERT_TRUE(AddGasRecord({"Same", "0.1", "1", "1"}));
    ASSERT_TRUE(AddGasRecord({"Same", "0.2", "1", "1"}));
    WriteGasField("Same", "0.9", 4);
    // Name is field 3 and the first value after it field 4, so 0.1 becomes 0.9 while the second
    // row of the same name keeps 0.2.
    EXPECT_EQ(Walk(Kind::Gas, 4), QStringList({"0.9", "0.2"}));
}

TEST_F(QueryTest, LastRecordsOfEachArchive)
{
    Register("123456", "owner", "111111111111");
    const QString id = "Nr123456";
    Append(Kind::Hour, id, {{6, "17"}, {7, "31.12.2023"}, {8, "23:00"}});
    Append(Kind::Hour, id, {{6, "18"}, {7, "01.01.2024"}, {8, "00:00"}});
    Append(Kind::Day, id, {{6, "123456"}, {7, "01.01.2024"}, {8, "10:00"}});
    Append(Kind::Meas, id, {{5, "01.01.2024 00:00"}});
    // No such record is stored for this corrector, so the stale row must be cleared instead of
    // surviving the read.
    Db().LastRecordTable[LastRow::Chang] = {"stale", "x", "y", "z"};
    // ReadLastRecords takes no identifier; the corrector has to be selected first.
    ASSERT_TRUE(IsCorrectorInDb(id));
    ReadLastRecords();
    using Row = std::array<QString, 4>;
    // The later of the two hourly rows wins, and its values come back normalised: 18 as 00018 and
    // 00:00 as 00:00:00.
    EXPECT_EQ(Db().LastRecordTable[LastRow::Hour], (Row{id, "00018", "01.01.2024", "00:00:00"}));
    EXPECT_EQ(Db().LastRecordTable[LastRow::Day], (Row{id, "123456", "01.01.2024", "10:00:00"}));
    EXPECT_EQ(Db().LastRecordTable[LastRow::Chang], Row{});
    EXPECT_EQ(Db().LastRecordTable[LastRow::Meas], (Row{id, "", "", ""}));
    EXPECT_EQ(Db().PollTaskMask, "111111111111");
    // The hourly record is from 00:00 and the daily one from 10:00 of the same date, so the daily
    // one decides.
    EXPECT_EQ(LatestLastRecordTime(), NaiveDateTime(QDate(2024, 1, 1), QTime(10, 0)));
}

TEST_F(QueryTest, CheckListAndListFileFollowTheDirectory)
{
    ASSERT_TRUE(BindDirectoryTable());
    QStringList lines;
    QList<bool> ticks;
    FillCorrectorChecklist(&lines, &ticks);
    EXPECT_TRUE(lines.isEmpty());
    WriteCorrectorListFile();
    EXPECT_EQ(folder.read("Current/SynCor.000"), QByteArray());
    EnsureEnergyTables();
    EXPECT_FALSE(folder.exists("Ed"));

    St().ModelName = "СОРН-2.01";
    Register("123456", QString(40, u'o'), "100000000001");
    Register("654321", "Тест", "000000000001");
    FillCorrectorChecklist(&lines, &ticks);
    ASSERT_EQ(lines.size(), 2);
    // The 40-character owner is cut to 32, which keeps the identifier at the end of the line in
    // its column.
    EXPECT_EQ(lines[0], "СОРН-2.01   №123456  " + QString(32, u'o') + "       Nr123456");
    // Both masks end in 1 and differ only in their first character, so that character decides the
    // tick.
    EXPECT_EQ(ticks, QList<bool>({true, false}));
    // WriteCorrectorListFile is not called again after the registrations, so the file has to be
    // kept current by the calls above.
    EXPECT_EQ(folder.read("Current/SynCor.000"), QByteArray("Nr123456\r\nNr654321\r\n"));
    EnsureEnergyTables();
    EXPECT_TRUE(folder.exists("Ed/e_Nr654321.db"));
    EXPECT_TRUE(folder.exists("Em/z_Nr123456.db"));
}
