// Command replies shown at once on the corrector window: identification,
// clock, current values and supply, by the read task in progress.
#include "ClassicFixture.h"

#include "classic/CorrectCurrent.h"
#include "common/NumConv.h"

#include <cstring>
#include <limits>

namespace {

using CurrentReply = ClassicTest;

// Raw IEEE bytes, NaN and infinity included, as a device may send them.
QByteArray reals(std::initializer_list<float> values)
{
    // Copies the bytes as they lie in memory, four per value, so special values reach the decoder
    // unchanged.
    QByteArray b;
    for (float v : values)
        b.append(reinterpret_cast<const char*>(&v), sizeof v);
    return b;
}

// Current values: eleven reals with a gap of twelve bytes, then the state word.
QByteArray currentValues(float pressure, quint16 state)
{
    // Seven reals fill bytes 0 to 27, the gap 28 to 39, the last real 40 to 43 and the state word
    // 44 and 45, low byte first: 46 bytes in all.
    QByteArray p = reals({pressure, 12.345f, 0.99871f, 2.34126f, 12.5f, 29.3f, 3.6f});
    p += QByteArray(12, '\0');
    p += reals({93.46f});
    p += Int16ToBytes(state);
    return p;
}

// The decoder takes no arguments: it reads the task number and the payload from the global state,
// so both are set before the call.
void decode(int task, const QByteArray& payload)
{
    St().ReadItem = std::uint8_t(task);
    St().RxData = payload;
    DecodeCurrentReply();
}

QString shown(const char* field) { return CorrWin().text(QString::fromLatin1(field)); }

TEST_F(CurrentReply, ClockBytesBecomeTimeAndDate)
{
    // Byte 1 is the minute, 2 the hour, 3 the day, 4 the month and 5 the year counted from 2000.
    // The values differ, so swapped fields would show.
    QByteArray p(32, '\0');
    p[0] = 42;   // seconds are not shown
    p[1] = 5;
    p[2] = 7;
    p[3] = 1;
    p[4] = 2;
    p[5] = 25;
    decode(14, p);
    EXPECT_EQ(shown("MaskEdit2"), "07:05");
    EXPECT_EQ(shown("MaskEdit1"), "01.02.2025");
}

// Each field has its own number of decimals: 12.345 shows as 12.35, 0.99871 as 0.9987 and 93.46 as
// 93.5.
TEST_F(CurrentReply, CurrentValuesFillTheMeasurementPage)
{
    St().Model101 = false;
    decode(15, currentValues(5.25f, 0x00A5));
    EXPECT_TRUE(St().ReadDone);
    EXPECT_EQ(shown("StaticText12"), "5.250");
    EXPECT_EQ(shown("StaticText15"), "12.35");
    EXPECT_EQ(shown("StaticText17"), "0.9987");
    EXPECT_EQ(shown("StaticText16"), "2.3413");
    EXPECT_EQ(shown("StaticText11"), "12.50") << "QDel decimals";
    EXPECT_EQ(shown("StaticText13"), "3.600");
    EXPECT_EQ(shown("StaticText10"), "93.5");
    EXPECT_EQ(shown("StaticText14"), "00A5") << "payload bytes A5 00";
    EXPECT_FALSE(CorrWin().field("StaticText23").text) << "no standard flow on this model";
}

// In MPa the pressure is divided by about 10.197 and shown with four decimals, otherwise with
// three. NaN and infinity show as zero in the decimals of the chosen unit.
TEST_F(CurrentReply, PressureUnitsAndNaN)
{
    struct Case {
        float pressure;
        bool mpa;
        const char* text;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case& c : {Case{5.25f, false, "5.250"}, Case{10.19716f, true, "1.0000"}, Case{nan, false, "0.000"},
                          Case{std::numeric_limits<float>::infinity(), true, "0.0000"}}) {
        SCOPED_TRACE(c.text);
        Cls().PressUnitText = c.mpa ? QStringLiteral("МПа") : QStringLiteral("кгс/см2");
        decode(15, currentValues(c.pressure, 0));
        EXPECT_EQ(shown("StaticText12"), c.text);
    }
}

// With QDel at 1 the flow 12.5 gets three decimals, and the sixth real, 29.3, now appears in a
// field of its own.
TEST_F(CurrentReply, FlowsOfTheOneOhOneAndTwoOhOneLines)
{
    St().Model201 = true;
    St().QDel = 1;
    decode(15, currentValues(1.0f, 0xBEEF));
    EXPECT_EQ(shown("StaticText11"), "12.500");
    EXPECT_EQ(shown("StaticText23"), "29.3");
    EXPECT_EQ(shown("StaticText14"), "BEEF");
}

TEST_F(CurrentReply, IdentificationAndSupply)
{
    QByteArray ident = "ZEPT-SIM-01V47b 2264 N004321";
    // Padding to 32 and adding three bytes shows that the last three are dropped from the text.
    // The version is up to four characters from index 11, so a shorter text gives an empty one.
    ident = ident.leftJustified(32, ' ') + "abc";
    decode(12, ident);
    EXPECT_TRUE(St().ParViewFromRead);
    EXPECT_EQ(shown("StaticText2"), QString::fromLatin1(ident.left(ident.size() - 3)));
    EXPECT_EQ(IdentVersion(shown("StaticText2")), "V47b");
    EXPECT_EQ(IdentVersion("short"), "");
    EXPECT_EQ(IdentVersion("12345678901R4"), "R4");

    // Only the first of the four reals is checked: 3.6126 rounds to 3.613.
    decode(16, reals({3.6126f, 0.01f, 3.3f, 99.0f}));
    EXPECT_EQ(shown("StaticText13"), "3.613");
}

TEST_F(CurrentReply, OtherTasksLeaveTheWindowAlone)
{
    // These numbers lie around the handled tasks 12, 14, 15 and 16. The payload would be valid for
    // task 15, so a wrong match would fill the pressure field.
    for (const int task : {0, 1, 3, 9, 13, 17}) {
        decode(task, currentValues(7.0f, 0x1234));
        EXPECT_FALSE(CorrWin().field("StaticText12").text) << task;
        EXPECT_FALSE(CorrWin().field("MaskEdit1").text) << task;
        EXPECT_FALSE(St().ReadDone);
    }
}

} // namespace
