// End to end with the classic simulator: the corrector window reads the
// hourly archive of a corrector the directory does not know; closing the read
// hands it to the database, the configurator registers the corrector, and
// the write stores what was read.  A second read goes straight to the write.
#include "SimStoreFixture.h"

#include "database/DbQueries.h"

#include <QFileInfo>

namespace {

using EdCorBDSimTest = SimStoreTest;

}   // namespace

TEST_F(EdCorBDSimTest, FirstReadOfAnUnknownCorrectorRegistersItAndStoresTheRead)
{
    readAndStore("N3");
    EXPECT_EQ(configurators, 1);
    const QString id = CurrentCorrectorId();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_TRUE(IsCorrectorInDb(id));
    for (int kind : {Kind::BookQ, Kind::Hour, Kind::Day, Kind::Mon, Kind::Alarm, Kind::Chang, Kind::Oper,
                     Kind::Special, Kind::Meas, Kind::Ed, Kind::Em})
        EXPECT_TRUE(QFileInfo::exists(KindTablePath(kind, id))) << kind;

    ASSERT_FALSE(expected.hourly.isEmpty());
    EXPECT_EQ(StoredHours(id), ExpectedHours(expected));

    // Read again: the corrector is known now and nothing is stored twice.
    readAndStore("N3");
    EXPECT_EQ(configurators, 1);
    EXPECT_EQ(StoredHours(id), ExpectedHours(expected));
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
}
