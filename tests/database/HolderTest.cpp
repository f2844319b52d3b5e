// The holder: hand-over of a device read, the corrector selection for the
// viewer, and the conversions the reports use.
#include "DbFixture.h"

#include "database/DbQueries.h"
#include "database/DbTables.h"
#include "database/TableKinds.h"
#include "common/Clock.h"
#include "shell/LinkSettings.h"

namespace {

// Drives the hand-over of a device read without waiting for real timers: StartDbWrite() arms
// Timer_InBD, and RunHandOver() calls the timer handlers by hand. The hooks replace the
// configurator and the write window with a record of their calls, so a test tells the outcomes
// apart by configurator, writeWindows and DbWritePending. Further tests cover record selection,
// resetting by mask, unit conversion and the last-record table. Settings are shared through St(),
// Db(), LinkCfg() and DbHook(), so they must be in place before the call under test.
class HolderTest : public DbTest {
protected:
    std::vector<int> configurator;
    int writeWindows = 0;

    void SetUp() override
    {
        DbTest::SetUp();
        DbHook().ShowEdCorBD = [this](int mode) { configurator.push_back(mode); };
        DbHook().ShowWaitWrBD = [this] { ++writeWindows; };
        ASSERT_TRUE(BindDirectoryTable());
    }
    void RunHandOver()
    {
        // A fatal assertion leaves this helper alone; the calling test still goes on to its own
        // checks.
        ASSERT_TRUE(HandOver().Timer_InBD.isActive());
        HandOver().Timer_InBDTimer();
        // The second timer runs only if the first handler armed it, so a hand-over that stops
        // early is accepted here and judged by the caller.
        if (HandOver().Timer_WrBD.isActive())
            HandOver().Timer_WrBDTimer();
    }
};

}   // namespace

TEST_F(HolderTest, PollWithoutAStartedTaskHandsNothingOver)
{
    St().DbWritePending = false;
    StartDbWrite(1);
    EXPECT_FALSE(HandOver().Timer_InBD.isActive());
    EXPECT_FALSE(St().DbWritePending);
    St().DBEnabled = false;
    StartDbWrite(5);
    EXPECT_FALSE(HandOver().Timer_InBD.isActive());
    // Enabled again, so that the next refusal can come from CheckBox_SynchBD alone.
    St().DBEnabled = true;
    LinkCfg().CheckBox_SynchBD = true;
    StartDbWrite(5);
    EXPECT_FALSE(HandOver().Timer_InBD.isActive());
    LinkCfg().CheckBox_SynchBD = false;
}

TEST_F(HolderTest, UnknownCorrectorOpensTheConfiguratorInsteadOfTheWrite)
{
    StartDbWrite(5);
    EXPECT_TRUE(St().DbWritePending);
    EXPECT_EQ(St().DataSourceKind, 5);
    RunHandOver();
    // The braces make one element of value 0, not an empty vector: the configurator must open
    // exactly once, in mode 0.
    EXPECT_EQ(configurator, std::vector<int>{0});
    EXPECT_EQ(writeWindows, 0);
    EXPECT_FALSE(St().DbWritePending);
}

TEST_F(HolderTest, RegisteredCorrectorGoesToTheWriteWindow)
{
    ASSERT_TRUE(AddDirectoryRecord());
    // Kind 1 needs this flag to start, and the start uses it up, so one read is handed over once.
    St().PollDataRead = true;
    Db().GasWritten = true;
    StartDbWrite(1);
    EXPECT_FALSE(St().PollDataRead);
    EXPECT_TRUE(Db().GasWritten);   // a telephone poll keeps what it wrote
    RunHandOver();
    EXPECT_TRUE(configurator.empty());
    EXPECT_EQ(writeWindows, 1);
    EXPECT_TRUE(St().DbWritePending);
    EXPECT_EQ(Db().LastRecordTable[LastRow::Hour][0], "");
}

TEST_F(HolderTest, RefusedIdentifierOpensNothing)
{
    // The dot makes the identifier unacceptable. Unlike an unknown but well-formed number, it must
    // not even open the configurator.
    shownNumber = "12.456";
    StartDbWrite(5);
    RunHandOver();
    EXPECT_TRUE(configurator.empty());
    EXPECT_EQ(writeWindows, 0);
    EXPECT_FALSE(St().DbWritePending);
}

TEST_F(HolderTest, SelectingARecordOpensItsTablesAndTheAlarmKind)
{
    St().IsNewCor = false;
    ASSERT_TRUE(AddDirectoryRecord());
    DbHook().ImageEntryComment = [] { return QStringLiteral("N_pb_Nr654321.prb"); };
    // The second record is added as a new corrector with an image comment. IsNewCor is still true
    // when the first record is selected, so the false expected below must come from the selection
    // itself.
    St().IsNewCor = true;
    shownNumber = "654321";
    ASSERT_TRUE(AddDirectoryRecord());
    St().ModelName.clear();

    ASSERT_TRUE(SelectDirectory());
    SelectCorrectorTables();
    EXPECT_EQ(Db().HolderCaption, "Таблицы БД   (выбран:  №123456)");
    EXPECT_FALSE(St().IsNewCor);
    EXPECT_FALSE(Db().SplitAlarmShown);
    EXPECT_TRUE(IsQueryOpen(Kind::Alarm));
    EXPECT_FALSE(IsQueryOpen(Kind::AlarmD));
    for (int k : {Kind::BookQ, Kind::Hour, Kind::Day, Kind::Mon, Kind::Chang, Kind::Oper, Kind::Special,
                  Kind::Meas, Kind::Ed, Kind::Em})
        EXPECT_TRUE(IsQueryOpen(k)) << k;

    // Moves on to the second record; the alarm queries must swap, with the single one closed and
    // the split pair open.
    NavNext(Kind::Zept);
    SelectCorrectorTables();
    EXPECT_TRUE(St().IsNewCor);
    EXPECT_TRUE(Db().SplitAlarmShown);
    EXPECT_TRUE(IsQueryOpen(Kind::AlarmD));
    EXPECT_TRUE(IsQueryOpen(Kind::AlarmH));
    EXPECT_FALSE(IsQueryOpen(Kind::Alarm));
    EXPECT_EQ(BoundTableFile(Kind::Hour), "nh_Nr654321.db");
}

TEST_F(HolderTest, QueriesResetByMaskOnly)
{
    ASSERT_TRUE(OpenHourQuery("Nr123456"));
    ASSERT_TRUE(OpenDayQuery("Nr123456"));
    ResetQueriesByMask(0);
    EXPECT_TRUE(IsQueryOpen(Kind::Hour));
    // Resetting a kind closes both its query and its table, while the kinds outside the mask stay
    // open.
    ResetQueriesByMask(KindMask(Kind::Hour));
    EXPECT_FALSE(IsQueryOpen(Kind::Hour));
    EXPECT_FALSE(IsTableOpen(Kind::Hour));
    EXPECT_TRUE(IsQueryOpen(Kind::Day));
    EXPECT_EQ(DataSourceOf(Kind::Hour), DataSource::Query);
    CloseTablesByMask(KindMask(Kind::Day));
    EXPECT_FALSE(IsTableOpen(Kind::Day));
    EXPECT_TRUE(IsQueryOpen(Kind::Day));   // closing a table leaves its query
}

TEST_F(HolderTest, Conversions)
{
    St().LanguageIndex = 3;
    St().EnergyFromFile = 0;
    EXPECT_FLOAT_EQ(ConvertToShownEnergy("Gcal", 2.5f), 2.5f);
    // With EnergyFromFile 0 the shown unit is Gcal: 4.1868 GJ / 4.1868 = 1. With 1 it is GJ, and
    // an unknown unit text passes the value through.
    EXPECT_FLOAT_EQ(ConvertToShownEnergy("GJ", 4.1868f), 1.0f);
    EXPECT_FLOAT_EQ(ConvertToShownEnergy("turned off", 3.0f), 3.0f);
    St().EnergyFromFile = 1;
    EXPECT_FLOAT_EQ(ConvertToShownEnergy("Gcal", 1.0f), 4.1868f);
    EXPECT_FLOAT_EQ(ConvertToShownEnergy("GJ", 7.0f), 7.0f);

    DbHook().PressUnitText = [] { return QStringLiteral("MPa"); };
    EXPECT_FLOAT_EQ(ConvertToShownPressure("kgf/cm2", 10.19716f), 1.0f);
    EXPECT_FLOAT_EQ(ConvertToShownPressure("MPa", 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(ConvertToShownPressure("bar", 5.0f), 5.0f);
    DbHook().PressUnitText = [] { return QStringLiteral("kgf/cm2"); };
    EXPECT_FLOAT_EQ(ConvertToShownPressure("MPa", 1.0f), 10.19716f);

    EXPECT_EQ(VolumeUnitText(), "m.cube");
    DbHook().IsMassUnitMode = [] { return true; };
    EXPECT_EQ(VolumeUnitText(), "kg");
    St().LanguageIndex = 1;
    EXPECT_EQ(VolumeUnitText(), "кг");

    // Positions count from 1: in "10" the first is set, the second is not, and a third past the
    // end reads as not set.
    EXPECT_TRUE(FlagCharSet(1, "10"));
    EXPECT_FALSE(FlagCharSet(2, "10"));
    EXPECT_FALSE(FlagCharSet(3, "10"));
}

TEST_F(HolderTest, LatestLastRecordTimeLooksAtTheFirstFiveRows)
{
    EXPECT_FALSE(LatestLastRecordTime().isValid());
    Db().LastRecordTable[LastRow::Hour] = {"id", "00001", "01.01.2024", "23:00:00"};
    Db().LastRecordTable[LastRow::Mon] = {"id", "00001", "02.01.2024", "00:00:00"};
    // This row has the latest date but lies beyond the first five, so the answer stays at the
    // month row, 02.01.2024 00:00.
    Db().LastRecordTable[LastRow::Oper] = {"id", "00001", "05.01.2024", "00:00:00"};
    EXPECT_EQ(LatestLastRecordTime(), NaiveDateTime(QDate(2024, 1, 2), QTime(0, 0)));
}
