// The page-1 field table and its reader: where each field lies, how each
// type reads, and which field each parameter-view row takes.

#include "newcorr/PageFields.h"

#include <QByteArray>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// An all-zero page with one single at the given byte, copied in the host's own byte order.
QByteArray pageWithSingle(int at, float v)
{
    QByteArray p(528, '\0');
    std::memcpy(p.data() + at, &v, 4);
    return p;
}

TEST(PageFieldsTest, FieldsLieBackToBackFromByte12)
{
    // Fields are four bytes wide except field 80, which fills 36: it starts at 332 and field 81
    // follows at 368.
    const struct {
        int field, offset;
    } cases[] = {{0, 12}, {16, 76}, {52, 220}, {79, 328}, {80, 332}, {81, 368}, {87, 392}, {88, 396}, {119, 520}};
    for (const auto& c : cases)
        EXPECT_EQ(FieldOffset(c.field), c.offset) << c.field;
    EXPECT_EQ(FieldOffset(119) + PageField(119).size, 524);   // the last field ends at byte 523
}

TEST(PageFieldsTest, EachTypeReadsAsItsText)
{
    QByteArray p = pageWithSingle(FieldOffset(16), 1.23456f);   // 2 decimals
    std::memcpy(p.data() + FieldOffset(41), "\x00\x00\x00\x3f", 4);   // 0.5, 6 decimals: zeros cut
    std::memcpy(p.data() + FieldOffset(17), "\x00\x00\xc0\x7f", 4);   // NaN reads as 0
    p.replace(FieldOffset(88), 4, "AB\x01Z");
    // Bytes 0x40 and 0x01 at places 0 and 2 make 0x010040 with the low byte first, that is 65600.
    p[FieldOffset(87)] = char(0x40);
    p[FieldOffset(87) + 2] = char(0x01);
    // Field 41 loses its trailing zeros, while 17 and 37 keep theirs. Field 80 and the numbers
    // outside 0 to 119 give an empty text.
    const struct {
        int field;
        QString text;
    } cases[] = {
        {16, "1.23"}, {41, "0.5"}, {17, "0.00000"}, {37, "0.0000"}, {87, "65600"},
        {88, QStringLiteral("AB\x01Z")}, {80, ""}, {-1, ""}, {120, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadPageField(c.field, p), c.text) << c.field;
    EXPECT_EQ(ReadPageFieldRaw(88, p), QByteArray("AB\x01Z"));
    // Raw bytes are given for the text field 88 but not for a single or an integer.
    EXPECT_TRUE(ReadPageFieldRaw(16, p).isEmpty());
    EXPECT_TRUE(ReadPageFieldRaw(87, p).isEmpty());
    // A page cut short reads its missing bytes as NULs.
    EXPECT_EQ(ReadPageFieldRaw(119, p.left(100)), QByteArray(4, '\0'));
    // The cut leaves only byte 392 of field 87, the 0x40, so it reads 64 instead of 65600.
    EXPECT_EQ(ReadPageField(87, p.left(393)), "64");
}

TEST(PageFieldsTest, ViewRowsTakeTheirFields)
{
    // A field of -1 marks a row without a page field. The order is not a plain shift: row 64 takes
    // field 34 and row 65 takes 33.
    const struct {
        int row, field;
    } cases[] = {
        {31, -1}, {32, -1}, {36, -1}, {37, 51}, {38, 63}, {39, 75}, {40, -1}, {42, 41}, {44, -1},
        {45, 23}, {47, 25}, {48, 18}, {50, 20}, {51, 38}, {53, 40}, {54, 16}, {55, 17},
        {56, 42}, {62, 48}, {63, -1}, {64, 34}, {65, 33}, {66, 36}, {67, 37}, {68, 21}, {69, 22}, {70, -1}, {71, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParamRowField(c.row), c.field) << c.row;
}

TEST(PageFieldsTest, PressureInMegapascal)
{
    const QByteArray p = pageWithSingle(FieldOffset(23), 10.19716f);
    // 10.19716 kgf/cm2 is one megapascal. The conversion belongs to PressureRowMPaText alone;
    // ReadPageField gives the stored number.
    EXPECT_EQ(PressureRowMPaText(23, p), "1.0000");
    EXPECT_EQ(ReadPageField(23, p), "10.197");
}

} // namespace
