// The split alarm tables of the newer correctors: what a record holds, and
// the rows of one alarm record that share number and date-time.
#include "ArcWriteFixture.h"

#include "database/SplitAlarm.h"

namespace {

class SplitAlarmTest : public ArcWriteTest {
protected:
    void SetUp() override
    {
        ArcWriteTest::SetUp();
        St().IsNewCor = true;
        St().Model201 = true;
        CorrectGrids().ClearArchiveGrids(true);
        id = CurrentCorrectorId();
        ASSERT_TRUE(AddDirectoryRecord());
    }

    // One alarm of a record: 17 columns, the last three hidden.
    static QStringList AlarmRow(int number, const QString& time, const QString& alarm)
    {
        return {RecordNumberText(number), "01.03.2024", time, alarm, "120", "01.03.2024 13:00:00", "7320",
                "01.03.2024 15:02:00", "7200", "02:00:00", "3", "12.5", "11.9", "1.77", "wSeS", "wSeC", "0017"};
    }
};

}   // namespace

TEST_F(SplitAlarmTest, RecordsOfBothTablesHoldTheGridColumnsAndTheirOwnField15)
{
    AddRow(ArchiveKind::Alarm, AlarmRow(4, "13:00", "P > Pmax"));
    AddRow(ArchiveKind::HourlyAlarm, AlarmRow(9, "14:00", "T < Tmin"));
    ASSERT_EQ(Store(), WriteOutcome::Done);
    const QSqlRecord day = Rows(Kind::AlarmD).at(0);
    const std::pair<const char*, const char*> expected[] = {
        {"anIdentif", "Nr123456"}, {"anSerialNum", "123456"}, {"anNumWrCor", "00004"}, {"anDate", "2024-03-01"},
        {"anTime", "13:00:00"}, {"anAlarm", "P > Pmax"}, {"anBegSec", "120"}, {"anBeg", "2024-03-01T13:00:00"},
        {"anEndSec", "7320"}, {"anEnd", "2024-03-01T15:02:00"}, {"anSumSec", "7200"}, {"anSumTime", "13:00:00"},
        {"anRepeat", "3"}, {"anVwrk", "12.5"}, {"anVst", "11.9"}, {"anPeak", "1.77"},
        {"anDT_Corr", "2024-03-01T13:00:00"}, {"anfKgMPa", "кгс/см2"}, {"anfKgV", "м.куб"},
        {"anGas", "природний"}, {"anComment", "N_pb_Nr123456.prb"}};
    for (const auto& [name, value] : expected)
        EXPECT_EQ(day.value(QString::fromLatin1(name)).toString(), QString::fromUtf8(value)) << name;
    // The hourly table keeps the summed time there.
    EXPECT_EQ(Column(Kind::AlarmH, 15), QStringList({"02:00:00"}));
    EXPECT_EQ(Db().WrittenKinds, "00001000000");
    const auto& t = PollTrack::Track();
    EXPECT_EQ(t.WrittenRecNumbers[0][6 - 2], 4);
    EXPECT_EQ(t.WrittenRecNumbers[0][7 - 2], 9);
    // The book has no place for the hourly alarm slot.
    EXPECT_EQ(Column(Kind::BookQ, 28), QStringList({"4"}));
}

TEST_F(SplitAlarmTest, TheAlarmsOfOneRecordAreStoredOnceAndAllOfThem)
{
    AddRow(ArchiveKind::Alarm, AlarmRow(4, "13:00", "P > Pmax"));
    AddRow(ArchiveKind::Alarm, AlarmRow(4, "13:00", "T < Tmin"));
    AddRow(ArchiveKind::Alarm, AlarmRow(65540, "13:00", "Q > Qmax"));   // one more alarm of record 4
    ASSERT_EQ(Store(), WriteOutcome::Done);
    EXPECT_EQ(Column(Kind::AlarmD, 9), QStringList({"P > Pmax", "T < Tmin", "Q > Qmax"}));

    AddRow(ArchiveKind::Alarm, AlarmRow(5, "16:00", "P > Pmax"));
    ASSERT_EQ(Store(), WriteOutcome::Done);
    EXPECT_EQ(Column(Kind::AlarmD, 6), QStringList({"00004", "00004", "65540", "00005"}));
    EXPECT_TRUE(Rows(Kind::AlarmH).empty());
}

TEST_F(SplitAlarmTest, TheDropRoutinesLookOnlyAtTheirOwnTable)
{
    AddRow(ArchiveKind::Alarm, AlarmRow(4, "13:00", "P > Pmax"));
    ASSERT_EQ(Store(), WriteOutcome::Done);
    // The same row in the hourly alarm grid is new to the hourly alarm table.
    ArcWr().CurrentId = id;
    AddRow(ArchiveKind::HourlyAlarm, AlarmRow(4, "13:00", "P > Pmax"));
    ASSERT_TRUE(PrepareArchiveRows(Kind::AlarmH));
    EXPECT_EQ(ArcWr().WrRowOrder, std::vector<int>({0}));
    ASSERT_TRUE(PrepareArchiveRows(Kind::AlarmD));
    EXPECT_TRUE(ArcWr().WrRowOrder.empty());
    EXPECT_EQ(AlarmFieldName(20), "anDT_Corr");
}
