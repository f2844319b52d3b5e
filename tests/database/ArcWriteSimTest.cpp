// End to end without the line: the classic simulator's memory decoded page
// by page into the corrector window's grids, then handed over as a finished
// cable read (kind 5).  The tables must hold exactly the simulator's records,
// once, however often the read is stored.
#include "ArcWriteFixture.h"
#include "SimStoreFixture.h"

#include "classic/ClassicArchiveDecoder.h"

namespace {

class ArcWriteSimTest : public ArcWriteTest {
protected:
    sim::ClassicExpectation expect;

    void SetUp() override
    {
        ArcWriteTest::SetUp();
        sim::ClassicDataOptions o;
        o.until = QDateTime(QDate(2024, 3, 15), QTime(9, 0), Qt::UTC);
        o.days = 40;   // back into February: one monthly record, several alarms
        const sim::ClassicImage image = sim::BuildClassicImage(o, &expect);
        ClassicDecodeContext& ctx = ClassicDecoder().context();
        ctx = ClassicDecodeContext{};
        ctx.pulseFactor = sim::PulseFactor(o.pulseFactorCode);
        ctx.fw47bFeatures = true;
        St().Fw47bFeatures = true;
        const QByteArray memory = image.banks[0] + image.banks[1];
        for (ClassicArchive a : {ClassicArchive::Hourly, ClassicArchive::Daily, ClassicArchive::Monthly,
                                 ClassicArchive::Alarm, ClassicArchive::Interventions, ClassicArchive::Operative,
                                 ClassicArchive::Service})
            DecodeImageArchive(ClassicDecoder(), memory, a, 0);
        ASSERT_EQ(expect.hourly.size(), 960);
        ASSERT_FALSE(expect.monthly.isEmpty());
        ASSERT_FALSE(expect.alarm.isEmpty());
    }
    void TearDown() override
    {
        ClassicDecoder().context() = ClassicDecodeContext{};
        ArcWriteTest::TearDown();
    }

    void HandOverCableRead()
    {
        StartDbWrite(5);
        ASSERT_TRUE(WaitUntil([] { return !St().DbWritePending; }));
    }
};

}   // namespace

TEST_F(ArcWriteSimTest, ACableReadStoresTheSimulatorsRecordsOnce)
{
    HandOverCableRead();
    ExpectTheSimulatorsRecords(id, expect);
    EXPECT_EQ(Db().WrittenKinds, "01111000000");
    const auto book = Rows(Kind::BookQ);
    ASSERT_EQ(book.size(), 1u);
    EXPECT_EQ(book[0].value("bNbegHour").toInt(), expect.hourly.first().record);
    EXPECT_EQ(book[0].value("bNendHour").toInt(), expect.hourly.last().record);

    // The same read again, this time through the write window: nothing new.
    InstallWaitWrBDWindow();
    HandOverCableRead();
    ExpectTheSimulatorsRecords(id, expect);
    EXPECT_EQ(Db().WrittenKinds, "00000000000");
    EXPECT_EQ(Rows(Kind::BookQ).size(), 2u);
    EXPECT_TRUE(RedLines().isEmpty());
    EXPECT_TRUE(msgs.boxes.empty());
}
