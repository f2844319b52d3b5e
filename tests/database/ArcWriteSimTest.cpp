// End to end without the line: the classic simulator's memory decoded page
// by page into the corrector window's grids, then handed over as a finished
// cable read (kind 5).  The tables must hold exactly the simulator's records,
// once, however often the read is stored.
#include "ArcWriteFixture.h"

#include "classic/ClassicArchiveDecoder.h"
#include "database/WaitWrBD.h"
#include "sim/lib/ClassicData.h"

#include <algorithm>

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

    // Stored fields 6.. of every record as the grid would show them again:
    // number, date, time, then `values` text fields from `firstValue` on.
    QVector<QStringList> Stored(int kind, int firstValue, int values) const
    {
        QVector<QStringList> out;
        for (const QSqlRecord& r : Rows(kind)) {
            const QDate d = QDate::fromString(r.value(FieldName(kind, 7)).toString(), "yyyy-MM-dd");
            const QTime t = QTime::fromString(r.value(FieldName(kind, 8)).toString(), "HH:mm:ss");
            QStringList row = {r.value(FieldName(kind, 6)).toString(), d.toString("dd.MM.yyyy"), t.toString("HH:mm")};
            for (int n = firstValue; n < firstValue + values; ++n)
                row << r.value(FieldName(kind, n)).toString();
            out << row;
        }
        return out;
    }

    // The expected rows in date order, cut to what the table keeps.
    static QVector<QStringList> Expected(QVector<sim::ExpectedRow> rows, int values,
                                         const std::function<void(QStringList&)>& adjust = {})
    {
        std::stable_sort(rows.begin(), rows.end(), [](const sim::ExpectedRow& a, const sim::ExpectedRow& b) {
            return QDateTime::fromString(a.date + a.time, "dd.MM.yyyyHH:mm")
                 < QDateTime::fromString(b.date + b.time, "dd.MM.yyyyHH:mm");
        });
        QVector<QStringList> out;
        for (const sim::ExpectedRow& r : rows) {
            QStringList cells = r.cells().mid(0, 3 + values);
            if (adjust)
                adjust(cells);
            out << cells;
        }
        return out;
    }

    void ExpectExactlyTheSimulatorsRecords()
    {
        EXPECT_EQ(Stored(Kind::Hour, 9, 9), Expected(expect.hourly, 9));
        // Daily and monthly: columns 3..13, the 32-character day parameters whole.
        EXPECT_EQ(Stored(Kind::Day, 9, 11), Expected(expect.daily, 11));
        EXPECT_EQ(Stored(Kind::Mon, 9, 11), Expected(expect.monthly, 11));
        EXPECT_EQ(Stored(Kind::Alarm, 9, 4), Expected(expect.alarm, 4));
        // The daily energy goes to its own table.
        const auto energyOnly = [](QStringList& cells) { cells = cells.mid(0, 3) << cells[14]; };
        EXPECT_EQ(Stored(Kind::Ed, 10, 1), Expected(expect.daily, 12, energyOnly));
        for (int kind : {Kind::Chang, Kind::Oper, Kind::Spec})
            EXPECT_TRUE(Rows(kind).empty()) << kind;
    }
};

}   // namespace

TEST_F(ArcWriteSimTest, ACableReadStoresTheSimulatorsRecordsOnce)
{
    HandOverCableRead();
    ExpectExactlyTheSimulatorsRecords();
    EXPECT_EQ(Db().WrittenKinds, "01111000000");
    const auto book = Rows(Kind::BookQ);
    ASSERT_EQ(book.size(), 1u);
    EXPECT_EQ(book[0].value("bNbegHour").toInt(), expect.hourly.first().record);
    EXPECT_EQ(book[0].value("bNendHour").toInt(), expect.hourly.last().record);

    // The same read again, this time through the write window: nothing new.
    InstallWaitWrBDWindow();
    HandOverCableRead();
    ExpectExactlyTheSimulatorsRecords();
    EXPECT_EQ(Db().WrittenKinds, "00000000000");
    EXPECT_EQ(Rows(Kind::BookQ).size(), 2u);
    EXPECT_TRUE(RedLines().isEmpty());
    EXPECT_TRUE(msgs.boxes.empty());
}
