// The poll book record: origin of the data, read and stored kinds, the
// tracked records and the connection fields.
#include "ArcWriteFixture.h"

#include "common/DateUtil.h"
#include "database/DbQueries.h"

namespace {

// Tests write through WritePollBookEntry or Store and then read the newest row back as text, so a
// check compares strings whatever type the column has.
class PollBookTest : public ArcWriteTest {
protected:
    // The newest row is the last one Rows returns. With an empty table this gives an empty record,
    // whose fields read as empty strings, so the check fails instead of the program.
    QSqlRecord Last() const
    {
        const auto rows = Rows(Kind::BookQ);
        return rows.empty() ? QSqlRecord() : rows.back();
    }
    QString F(const QSqlRecord& r, int n) const { return r.value(FieldName(Kind::BookQ, n)).toString(); }
};

// The date the record shows for a time that does not apply, as in fields 15, 17 and 39 to 43 of a
// manual cable read.
const QString kEpoch = QStringLiteral("2000-01-01T00:00:00");

}   // namespace

TEST_F(PollBookTest, TheSourceKindAndItsText)
{
    struct Case {
        std::uint8_t kind;
        const char* code;
        const char* text;
    };
    const Case cases[] = {{0, "8", "неизвестно"}, {5, "5", "кабель"}, {1, "1", "модем БД"}, {3, "3", "ОКЛ"},
                          {4, "4", "файл *.prt"}, {7, "7", "файл *.prb"}, {9, "8", "неизвестно"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        St().DataSourceKind = c.kind;
        ASSERT_TRUE(WritePollBookEntry(id));
        const QSqlRecord r = Last();
        EXPECT_EQ(F(r, 6), c.code);
        EXPECT_EQ(F(r, 7), QString::fromUtf8(c.text));
        // The write also changes the state: kind 9 goes in, code 8 is stored, and DataSourceKind
        // itself is 8 afterwards.
        EXPECT_EQ(St().DataSourceKind, QString::fromLatin1(c.code).toInt());
    }
}

TEST_F(PollBookTest, AManualCableReadStoresNoConnection)
{
    St().DataSourceKind = 5;
    // Tasks count from 1 and the flags from 0, so this sets flags 0 and 2. Only the hourly one
    // shows in field 8, as the 1 in position 2; the parameters have no position there.
    for (int task : {1, 3})   // the parameters and the hourly archive were read
        St().ReadItemFlags[task - 1] = 1;
    SetPollBookMask(5);
    // Connection times and seconds are filled on purpose. With source kind 5 the row must still
    // show the epoch in fields 42 and 43, 0 in field 44, and -- for the protocol file in field 46.
    PollBookIn().PollTimes = {NaiveDateTime(QDate(2024, 3, 20), QTime(11, 0)),
                              NaiveDateTime(QDate(2024, 3, 20), QTime(11, 5))};
    PollBookIn().ConnectSeconds = 300;
    WriterHook().ProtocolFileName = [] { return QStringLiteral("C:/prt/a.prt"); };
    AddRow(ArchiveKind::Hourly, Hour(7, "01.03.2024", "10:00"));
    AddRow(ArchiveKind::Hourly, Hour(8, "01.03.2024", "11:00"));
    ASSERT_EQ(Store(), WriteOutcome::Done);
    const QSqlRecord r = Last();
    const std::pair<int, QString> expected[] = {
        {2, "123456"}, {3, "123456"}, {4, "СОРН-1.02"}, {5, "2024-03-20T12:00:00"},
        {8, "01000000000"}, {9, "01000000000"}, {10, "2024-03-20T12:00:00"},
        {11, "2024-03-01T10:00:00"}, {12, "7"}, {13, "2024-03-01T11:00:00"}, {14, "8"},
        {15, kEpoch}, {16, "-1"}, {17, kEpoch}, {18, "-1"},   // nothing daily stored
        {39, kEpoch}, {40, kEpoch}, {41, kEpoch}, {42, kEpoch}, {43, kEpoch}, {44, "0"},
        {45, "--"}, {46, "--"}, {47, "0"}};
    for (const auto& [n, v] : expected)
        EXPECT_EQ(F(r, n), v) << n;
}

TEST_F(PollBookTest, ATelephonePollStoresItsConnection)
{
    St().DataSourceKind = 1;
    St().PollErrText = "нет ответа";
    Db().PollBookMask = "01110000000";
    PollBookIn().PollTimes = {NaiveDateTime(QDate(2024, 3, 20), QTime(11, 0)),
                              NaiveDateTime(QDate(2024, 3, 20), QTime(11, 5))};
    PollBookIn().ConnectSeconds = 300;
    // Set apart from the start and end of the poll, 11:00 and 11:05, so that field 39 cannot pass
    // by taking either of them.
    PollBookIn().GasWriteTime = NaiveDateTime(QDate(2024, 3, 20), QTime(11, 2));
    ASSERT_TRUE(WritePollBookEntry(id));
    const QSqlRecord r = Last();
    EXPECT_EQ(F(r, 8), "01110000000");
    EXPECT_EQ(F(r, 39), "2024-03-20T11:02:00");
    EXPECT_EQ(F(r, 42), "2024-03-20T11:00:00");
    EXPECT_EQ(F(r, 43), "2024-03-20T11:05:00");
    EXPECT_EQ(F(r, 44), "300");
    EXPECT_EQ(F(r, 45), "нет ответа");
}

// Field 8: the archives asked for, by where the data came from.
TEST_F(PollBookTest, TheArchivesAskedForFollowTheSourceKind)
{
    // Parameters, hourly, monthly, interventions and service read; daily,
    // alarm and operational not.
    for (int task : {1, 3, 5, 7, 10})
        St().ReadItemFlags[task - 1] = 1;
    // Thirteen characters, of which the book keeps the first eleven: 1011000000011 is stored as
    // 10110000000.
    Db().PollTaskMask = "1011000000011";
    const std::pair<std::uint8_t, const char*> cases[] = {
        {1, "10110000000"}, {2, "10110000000"},                      // the poll's task mask
        {3, "01111100101"},                                          // the transfer unit: every archive
        {4, "01010000101"}, {5, "01010000101"}, {7, "01010000101"},  // the read's flags
        {6, "00000000000"}, {8, "00000000000"}, {0, "00000000000"}};
    for (const auto& [kind, mask] : cases) {
        SCOPED_TRACE(int(kind));
        // Set again on every pass, because the write can replace the kind: 0 becomes 8.
        St().DataSourceKind = kind;
        SetPollBookMask(kind);
        ASSERT_TRUE(WritePollBookEntry(id));
        EXPECT_EQ(F(Last(), 8), mask);
    }
    Db().PollTaskMask = "011";   // a short task mask leaves the rest unasked
    SetPollBookMask(2);
    // The three characters given are filled up with zeros to the eleven of the field.
    EXPECT_EQ(Db().PollBookMask, "01100000000");
}

TEST_F(PollBookTest, AProtocolFileLoadNamesItsFile)
{
    St().DataSourceKind = 4;
    // The same hook is set in the cable test, where field 46 stays --; only the source kind
    // decides whether the name is stored.
    WriterHook().ProtocolFileName = [] { return QStringLiteral("a.prt"); };
    ASSERT_TRUE(WritePollBookEntry(id));
    EXPECT_EQ(F(Last(), 46), "a.prt");
}

TEST_F(PollBookTest, AWriteWithoutAReadMaskKeepsWhatItStored)
{
    // An empty mask must come out as eleven zeros, not as an empty field, while the stored kinds
    // go to field 9 and stay in the state.
    Db().PollBookMask.clear();
    Db().WrittenKinds = "01100000000";
    ASSERT_TRUE(WritePollBookEntry(id));
    EXPECT_EQ(F(Last(), 8), "00000000000");
    EXPECT_EQ(F(Last(), 9), "01100000000");
    EXPECT_EQ(Db().WrittenKinds, "01100000000");
}

TEST_F(PollBookTest, AnUnknownCorrectorGetsNoRecord)
{
    // Having nothing to record counts as success: the answer is true, no table file appears and no
    // message box is shown. The same holds for a null identifier.
    ASSERT_TRUE(WritePollBookEntry("654321"));
    ASSERT_TRUE(WritePollBookEntry(QString()));
    EXPECT_FALSE(QFileInfo::exists(KindTablePath(Kind::BookQ, "654321")));
    EXPECT_TRUE(msgs.boxes.empty());
}
