// The data builder: records that sum to 0, write pointers, and expected
// grid rows that say what the bytes hold.
#include <QRegularExpression>
#include <cmath>
#include <gtest/gtest.h>

#include "sim/lib/ClassicData.h"
#include "sim/lib/ClassicWire.h"

using namespace sim;

namespace {

// Builds corrector images with histories of chosen length and holds three things against each
// other: the record bytes, the write pointers and the grid rows the builder expects. Options()
// ends the history at this fixed moment, so dates, counts and slot numbers can be written as
// literals. The Expect helpers decode a record by its byte offsets and compare the result with the
// row's text, so a change of record layout in the builder has to be made in them too.
const QDateTime kUntil(QDate(2024, 3, 15), QTime(9, 0), Qt::UTC);

ClassicDataOptions Options(int days)
{
    ClassicDataOptions o;
    o.until = kUntil;
    o.days = days;
    return o;
}

// The first three bytes count minutes, low byte first; an unused slot gives the device epoch.
QDateTime Stamp(const QByteArray& record) { return FromDeviceMinutes(GetLe(record, 0, 3)); }

// A value text says `value` with exactly `decimals` decimals.
void ExpectNumber(const QString& text, double value, int decimals, const char* what)
{
    SCOPED_TRACE(what);
    // The pattern fixes the count of decimals, which a numeric comparison cannot see: 2.5 and 2.50
    // are equal as numbers. With no decimals there must be no point either.
    const QString pattern = decimals ? QStringLiteral("^-?\\d+\\.\\d{%1}$").arg(decimals) : QStringLiteral("^-?\\d+$");
    EXPECT_TRUE(QRegularExpression(pattern).match(text).hasMatch()) << text.toStdString();
    // Half a unit of the last printed digit is what rounding may cost, 0.005 for two decimals;
    // 1e-9 covers values that sit on the edge.
    EXPECT_NEAR(text.toDouble(), value, 0.5 * std::pow(10.0, -decimals) + 1e-9) << text.toStdString();
}

void ExpectStampAndNumber(const ExpectedRow& row, const QByteArray& rec)
{
    EXPECT_EQ(row.date + " " + row.time, Stamp(rec).toString("dd.MM.yyyy HH:mm"));
    EXPECT_TRUE(QRegularExpression("^\\d{2}\\.\\d{2}\\.\\d{4}$").match(row.date).hasMatch());
    EXPECT_TRUE(QRegularExpression("^\\d{2}:\\d{2}$").match(row.time).hasMatch());
    EXPECT_EQ(row.cells().first(), QString::number(row.record).rightJustified(5, '0'));
}

// Columns 3..10, common to hourly, daily and monthly rows.
void ExpectMeasured(const QStringList& v, const QByteArray& rec)
{
    ExpectNumber(v[0], GetFloat(rec, 3), 2, "working volume");
    ExpectNumber(v[1], GetFloat(rec, 7), 2, "standard volume");
    ExpectNumber(v[2], GetFloat(rec, 11), 2, "working volume under alarm");
    ExpectNumber(v[3], GetFloat(rec, 15), 2, "standard volume under alarm");
    const double pressure = GetLe(rec, 19, 2) / 1000.0;
    ExpectNumber(v[4], pressure, 3, "pressure");
    // Stored as signed hundredths: 0xFDF5 is -523, so -5.23. Without the cast it would read as
    // 650.13.
    ExpectNumber(v[5], qint16(GetLe(rec, 21, 2)) / 100.0, 2, "temperature");
    ExpectNumber(v[6], GetLe(rec, 23, 2) / 10000.0, 4, "compressibility");
    // The scale depends on the pressure. In ten-thousandths 16 bits reach only 6.5535, so from 6.0
    // up the factor is stored in thousandths: raw 12345 is 1.2345 at pressure 2.5 but 12.345 at
    // 6.0.
    ExpectNumber(v[7], GetLe(rec, 25, 2) / (pressure >= 6.0 ? 1000.0 : 10000.0), 4, "correction factor");
}

}  // namespace

TEST(ClassicDataTest, EveryRecordSlotSumsToZero)
{
    // No history, a part-filled hourly ring and one that has wrapped, so unused and overwritten
    // slots are checked as well.
    for (int days : {0, 3, 70}) {
        const ClassicImage img = BuildClassicImage(Options(days));
        for (const ArchiveArea* a : AllAreas())
            for (int i = 0; i < a->capacity; ++i) {
                const QByteArray rec = img.record(*a, i);
                ASSERT_TRUE(RecordSumsToZero(rec.constData(), rec.size()))
                    << days << " days, " << a->name << " record " << i;
            }
    }
}

TEST(ClassicDataTest, PointersNameTheNewestRecords)
{
    ClassicExpectation ex;
    const ClassicImage img = BuildClassicImage(Options(3), &ex);
    EXPECT_EQ(ex.hourly.size(), 72);
    // A pointer names the last slot written, not the next free one: 72 records fill slots 0..71.
    EXPECT_EQ(img.pointer(Area::Hourly), 71);
    EXPECT_EQ(Stamp(img.record(Area::Hourly, 71)), kUntil);
    EXPECT_EQ(Stamp(img.record(Area::Hourly, 0)), kUntil.addSecs(-71 * 3600));
    EXPECT_TRUE(Stamp(img.record(Area::Hourly, 72)) == DeviceEpoch());   // empty slot

    // Hours run from 12.03 10:00; daily records at 10:00 on the 12th, 13th and 14th.
    ASSERT_EQ(ex.daily.size(), 3);
    // The gas day closes at 10:00 and the history ends on the 15th at 09:00, so the day that ends
    // on the 15th has no record yet.
    EXPECT_EQ(img.pointer(Area::Daily), 2);
    EXPECT_EQ(Stamp(img.record(Area::Daily, 2)), QDateTime(QDate(2024, 3, 14), QTime(10, 0), Qt::UTC));
    EXPECT_EQ(ex.monthly.size(), 0);
    // An empty ring also points to slot 0, so the pointer alone does not tell no records from one.
    EXPECT_EQ(img.pointer(Area::Monthly), 0);

    // Alarm on the second day (13.03), 13:00 and 15:00.
    ASSERT_EQ(ex.alarm.size(), 2);
    EXPECT_EQ(img.pointer(Area::Alarm), 1);
    EXPECT_EQ(ex.alarm[0].cells().mid(0, 5), QStringList({"00000", "13.03.2024", "13:00", "0004", "0000"}));
    EXPECT_EQ(ex.alarm[1].cells().mid(0, 5), QStringList({"00001", "13.03.2024", "15:00", "0000", "0004"}));

    // The pointers sit where the program reads them: words 16..20.
    EXPECT_EQ(GetLe(img.params, 4 * 16 + 2, 2), 71u);
    // Two pointers share word 16: the hourly one in its upper half at byte 66, the alarm one in
    // its lower half at byte 64. The daily pointer is in word 19, at byte 76.
    EXPECT_EQ(GetLe(img.params, 4 * 19, 2), 2u);
    EXPECT_EQ(GetLe(img.params, 4 * 16, 2), 1u);
    EXPECT_EQ(img.serial(), 4321u);
    EXPECT_EQ(img.address(), 1);
}

TEST(ClassicDataTest, ExpectedRowsSayWhatTheBytesHold)
{
    // 40 days before 15 March begin on 4 February, so 1 March is the one month boundary passed.
    ClassicDataOptions o = Options(40);   // reaches back into February: one monthly record
    ClassicExpectation ex;
    const ClassicImage img = BuildClassicImage(o, &ex);
    ASSERT_EQ(ex.hourly.size(), 960);
    ASSERT_EQ(ex.monthly.size(), 1);
    EXPECT_EQ(ex.monthly[0].date, "01.03.2024");
    EXPECT_FALSE(ex.alarm.isEmpty());

    for (const ExpectedRow& row : ex.hourly) {
        SCOPED_TRACE(row.record);
        const QByteArray rec = img.record(Area::Hourly, row.record);
        ExpectStampAndNumber(row, rec);
        ASSERT_EQ(row.values.size(), 9);
        ExpectMeasured(row.values, rec);
        EXPECT_EQ(row.values[8], StateText(GetLe(rec, 27, 2), GetLe(rec, 29, 2)));
    }
    // The counters hold pulses; dividing by this factor gives the volume that the grid shows.
    const double factor = PulseFactor(o.pulseFactorCode);
    for (const auto& [area, rows] : {std::pair{&Area::Daily, ex.daily}, std::pair{&Area::Monthly, ex.monthly}}) {
        for (const ExpectedRow& row : rows) {
            SCOPED_TRACE(row.record);
            const QByteArray rec = img.record(*area, row.record);
            ExpectStampAndNumber(row, rec);
            ASSERT_EQ(row.values.size(), 13);
            ExpectMeasured(row.values, rec);
            // The meter is read as signed, while the standard counter below is unsigned.
            ExpectNumber(row.values[8], qint32(GetLe(rec, 31, 4)) / factor, 2, "meter");
            // Daily and monthly rows keep the part of the state text before the slash; hourly rows
            // show it whole.
            EXPECT_EQ(row.values[9], StateText(GetLe(rec, 27, 2), GetLe(rec, 29, 2)).left(3));
            // Sixteen raw bytes become 32 upper-case hexadecimal digits.
            EXPECT_EQ(row.values[10], QString::fromLatin1(rec.mid(35, 16).toHex().toUpper()));
            ExpectNumber(row.values[11], GetFloat(rec, 55), 3, "energy");
            ExpectNumber(row.values[12], GetLe(rec, 51, 4) / factor, 2, "standard counter");
        }
    }
    for (const ExpectedRow& row : ex.alarm) {
        SCOPED_TRACE(row.record);
        const QByteArray rec = img.record(Area::Alarm, row.record);
        ExpectStampAndNumber(row, rec);
        EXPECT_EQ(row.values[0], QString::number(GetLe(rec, 3, 2), 16).rightJustified(4, '0').toUpper());
        EXPECT_EQ(row.values[1], QString::number(GetLe(rec, 5, 2), 16).rightJustified(4, '0').toUpper());
        ExpectNumber(row.values[2], GetFloat(rec, 7), 2, "alarm working volume");
        ExpectNumber(row.values[3], GetFloat(rec, 11), 2, "alarm standard volume");
    }
    // Daily volumes are the sums of their gas day's hours.
    const ExpectedRow& day = ex.daily.last();
    double sum = 0;
    for (const ExpectedRow& h : ex.hourly) {
        const QDateTime at = QDateTime::fromString(h.date + " " + h.time, "dd.MM.yyyy HH:mm");
        const QDateTime end = QDateTime::fromString(day.date + " " + day.time, "dd.MM.yyyy HH:mm");
        // A stamp marks the end of its hour, so the window leaves out its start and includes its
        // end: the day closed on 14.03 at 10:00 takes the hours 13.03 11:00 to 14.03 10:00. The
        // 0.02 below allows for adding texts already rounded to two decimals.
        if (at > end.addDays(-1) && at <= end)
            sum += h.values[0].toDouble();
    }
    EXPECT_NEAR(day.values[0].toDouble(), sum, 0.02);
}

TEST(ClassicDataTest, OldFirmwareLeavesTheEnergyColumnEmpty)
{
    ClassicDataOptions o = Options(3);
    o.firmware = "46a";
    ClassicExpectation ex;
    BuildClassicImage(o, &ex);
    ASSERT_FALSE(ex.daily.isEmpty());
    // The column is still there but blank, which differs from an energy of zero.
    EXPECT_EQ(ex.daily[0].values[11], "");
}

TEST(ClassicDataTest, LongHistoryWrapsTheRings)
{
    ClassicExpectation ex;
    const ClassicImage img = BuildClassicImage(Options(70), &ex);
    const int written = 70 * 24;
    EXPECT_EQ(ex.hourly.size(), Area::Hourly.capacity);
    // 1680 hours are more than the ring holds, so the oldest are overwritten and the slot after
    // the newest holds the oldest one kept. That index is not wrapped below, so the day count must
    // not put the newest record in the last slot.
    const int newest = (written - 1) % Area::Hourly.capacity;
    EXPECT_EQ(img.pointer(Area::Hourly), newest);
    EXPECT_EQ(Stamp(img.record(Area::Hourly, newest)), kUntil);
    EXPECT_EQ(Stamp(img.record(Area::Hourly, newest + 1)), kUntil.addSecs(-3600LL * (Area::Hourly.capacity - 1)));
    // Rows come in slot order, not in time order, once the ring has wrapped.
    for (int i = 0; i < ex.hourly.size(); ++i)
        EXPECT_EQ(ex.hourly[i].record, i);
}

TEST(ClassicDataTest, IdentificationLayout)
{
    const QByteArray id = ClassicIdent('W', "44s", "2264", 4321);
    EXPECT_EQ(id.size(), 48);
    EXPECT_EQ(id.mid(11, 4), "W44s");   // characters 12..15
    EXPECT_EQ(id.mid(16, 4), "2264");   // characters 17..20
    EXPECT_FALSE(id.contains("Sorn"));
    EXPECT_NE(id[0], 'R');
    EXPECT_NE(id[0], 'r');
}

TEST(ClassicDataTest, GridTextsFollowTheDisplayRules)
{
    // With 6 or 8 decimals trailing zeros go and digits are cut, not rounded: 0.12345678 gives
    // 0.123456. With 2 or 3 the zeros stay. Not-a-number shows as zero, and 12.345f lies just
    // above 12.345, so it rounds up.
    struct Case {
        double v;
        int decimals;
        const char* text;
    } cases[] = {
        {2.5, 3, "2.500"}, {2.5, 6, "2.5"}, {2.0, 6, "2"}, {0.12345678, 8, "0.123456"},
        {123456, 0, "123456"}, {0, 2, "0.00"}, {NAN, 2, "0.00"}, {-5.23, 2, "-5.23"}, {12.345f, 2, "12.35"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GridReal(c.v, c.decimals), c.text) << c.v << " " << c.decimals;
    EXPECT_EQ(StateText(0x7001, 0x0003), QStringLiteral("ЗИВ/Ooxxxxxxxxxx"));
    EXPECT_EQ(StateText(0x0004, 0x0000), QStringLiteral("xxx/xx.xxxxxxxxx"));
    EXPECT_EQ(RecordNumberText(12), "00012");
}
