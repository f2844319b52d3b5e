/*
 * Pins down the number conversions with tables of input and expected result: bytes to and from
 * integers and singles, hex and other bases, checks of number texts, and decimal formatting. The
 * plain tests cover conversions that depend on their arguments alone. The tests on the NumConvMsg
 * fixture cover routines that may show a conversion error or that read global settings such as
 * QDel, EnergyUnit and PollRegime, which must be set before the call. Bad input is expected to
 * give a neutral value such as 0 or an empty text, and the fixture tests also count the messages.
 */
#include "support/Support.h"
#include "common/NumConv.h"
#include "shell/ProgramState.h"

#include <cmath>
#include <limits>

namespace {

// The Cyrillic literals are UTF-8 bytes in the source and are decoded explicitly here.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Takes ints so that values above 0x7F can be listed without a cast at each one; the cast keeps
// the low eight bits.
QByteArray B(std::initializer_list<int> bytes)
{
    QByteArray out;
    for (int b : bytes)
        out += static_cast<char>(b);
    return out;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

} // namespace

TEST(NumConv, ByteReaders)
{
    // The 64-bit fields hold signed and unsigned results alike, so 0x80000000 read as unsigned
    // stays distinct from the negative 32-bit value.
    struct Case { const char* what; qint64 got, want; };
    const QByteArray ffff = B({0xFF, 0xFF});
    // The fields sit at odd offsets: 34 12 at 1 gives 0x1234, and 78 56 34 12 at 3 gives
    // 0x12345678. The last byte, EE at 7, has nothing after it.
    const QByteArray frame = B({0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xEE});
    // The lowest byte comes first. The same two bytes FF FF are 65535 as a word and -1 as a small
    // integer. With offset -2 the first two bytes lie before the array and read as 0, followed by
    // 01 and 34, which makes 0x34010000.
    const Case cases[] = {
        {"Word FF FF", BytesToWord(ffff), 65535},
        {"SmallInt FF FF", BytesToSmallInt(ffff), -1},
        {"SmallInt 00 80", BytesToSmallInt(B({0x00, 0x80})), -32768},
        {"Word2", BytesToWord2(B({0x34, 0x12})), 0x1234},
        {"Word at 1", BytesToWord(frame, 1), 0x1234},
        {"UInt32 at 3", BytesToUInt32(frame, 3), 0x12345678},
        {"UInt32 high bit", BytesToUInt32(B({0, 0, 0, 0x80})), 0x80000000LL},
        {"Int64 all FF", BytesToInt64(QByteArray(8, '\xFF')), -1},
        {"Int64", BytesToInt64(B({8, 7, 6, 5, 4, 3, 2, 1})), 0x0102030405060708LL},
        {"Int64 reads only 8", BytesToInt64(B({1, 0, 0, 0, 0, 0, 0, 0, 0xFF})), 1},
        // Short input: the missing bytes read as 0, nothing outside the array.
        {"Word short", BytesToWord(B({0x05})), 5},
        {"Word empty", BytesToWord(QByteArray()), 0},
        {"UInt32 past end", BytesToUInt32(frame, 7), 0xEE},
        {"UInt32 negative offset", BytesToUInt32(frame, -2), 0x34010000LL},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(NumConv, SingleFloatsAndNonFinite)
{
    // 1.5 is 0x3FC00000 as a single, stored with the lowest byte first.
    const QByteArray oneAndHalf = B({0x00, 0x00, 0xC0, 0x3F});
    // A single whose exponent bits are all set is not a finite number. Both signs and both kinds
    // of NaN are covered, since a reader that tests for one pattern only would let the others
    // through.
    const QByteArray nonFinite[] = {B({0x00, 0x00, 0xC0, 0x7F}),    // quiet NaN
                                    B({0x01, 0x00, 0x80, 0xFF}),    // signalling NaN
                                    B({0x00, 0x00, 0x80, 0x7F}),    // +infinity
                                    B({0x00, 0x00, 0x80, 0xFF})};   // -infinity
    EXPECT_EQ(BytesToSingle(oneAndHalf), 1.5f);
    EXPECT_EQ(BytesToSingle(B({9, 0x00, 0x00, 0xC0, 0x3F}), 1), 1.5f);
    EXPECT_EQ(PtrToSingle(oneAndHalf.constData()), 1.5f);
    for (const auto& b : nonFinite) {
        EXPECT_EQ(BytesToSingle(b), 0.0f) << b.toHex().constData();
        EXPECT_EQ(PtrToSingle(b.constData()), 0.0f) << b.toHex().constData();
    }

    EXPECT_EQ(SingleToBytes(1.5f), oneAndHalf);
    EXPECT_EQ(SingleToBytes(-2.0f), B({0x00, 0x00, 0x00, 0xC0}));
    // The writer replaces non-finite values as well, so they do not get into stored bytes.
    EXPECT_EQ(SingleToBytes(std::numeric_limits<float>::quiet_NaN()), QByteArray(4, '\0'));
    EXPECT_EQ(SingleToBytes(-std::numeric_limits<float>::infinity()), QByteArray(4, '\0'));
    // Must come back bit for bit. 3.4e38 lies just under the largest single, and 1e-40 is below
    // the smallest normal one, so it would become 0 if subnormal values were flushed.
    for (float v : {0.1f, -123.456f, 3.4e38f, 1e-40f})
        EXPECT_EQ(BytesToSingle(SingleToBytes(v)), v);

    // NaN compares unequal to everything, itself included, so this passes only if the value was
    // really replaced.
    EXPECT_EQ(FiniteOrZero(kNaN), 0.0);
    EXPECT_EQ(FiniteOrZero(kInf), 0.0);
    EXPECT_EQ(FiniteOrZero(-kInf), 0.0);
    EXPECT_EQ(FiniteOrZero(-1.25), -1.25);
    EXPECT_EQ(FiniteOrZeroSingle(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(FiniteOrZeroSingle(2.5f), 2.5f);
}

TEST(NumConv, ByteWriters)
{
    struct Case { const char* what; QByteArray got, want; };
    // The BE row shows the opposite byte order for the same value. Negative numbers go out in
    // two's complement, so -2 becomes FE followed by seven FF.
    const Case cases[] = {
        {"Int16", Int16ToBytes(0x1234), B({0x34, 0x12})},
        {"Int16 -1", Int16ToBytes(static_cast<quint16>(-1)), B({0xFF, 0xFF})},
        {"Int16BE", Int16ToBytesBE(0x1234), B({0x12, 0x34})},
        {"UInt32", UInt32ToBytes(0x12345678), B({0x78, 0x56, 0x34, 0x12})},
        {"UInt32 0", UInt32ToBytes(0), QByteArray(4, '\0')},
        {"Int64 -2", Int64ToBytes(-2), B({0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"Int64", Int64ToBytes(0x0102030405060708LL), B({8, 7, 6, 5, 4, 3, 2, 1})},
    };
    // Compared as hex text so that a failure prints readable bytes.
    for (const auto& c : cases)
        EXPECT_EQ(c.got.toHex(' '), c.want.toHex(' ')) << c.what;

    for (qint64 v : {0LL, -1LL, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()})
        EXPECT_EQ(BytesToInt64(Int64ToBytes(v)), v);
    // -300 is 0xFED4 in 16 bits and is written as D4 FE; the signed reader turns it back into
    // -300.
    EXPECT_EQ(BytesToSmallInt(Int16ToBytes(static_cast<quint16>(-300))), -300);
    EXPECT_EQ(BytesToUInt32(UInt32ToBytes(0xDEADBEEF)), 0xDEADBEEFu);
}

TEST(NumConv, HexAndBaseTexts)
{
    struct StrCase { const char* what; QString got, want; };
    // The digit count is a minimum: it pads with zeros but does not cut, so 0x12345 with 2 digits
    // stays "12345". IntToHexDigits shows a negative number as its 32-bit pattern, while
    // IntToBaseStr answers with an empty text. Bases run from 2 to 36, where Z stands for 35. The
    // dump puts a blank after each byte, the last one included.
    const StrCase strs[] = {
        {"IntToHexDigits 26,2", IntToHexDigits(26, 2), "1A"},
        {"IntToHexDigits 26,4", IntToHexDigits(26, 4), "001A"},
        {"IntToHexDigits not cut", IntToHexDigits(0x12345, 2), "12345"},
        {"IntToHexDigits 0,0", IntToHexDigits(0, 0), "0"},
        {"IntToHexDigits -1", IntToHexDigits(-1, 2), "FFFFFFFF"},
        {"IntToHexDigits -1,10", IntToHexDigits(-1, 10), "00FFFFFFFF"},
        {"IntToBaseStr 255,4,2", IntToBaseStr(255, 4, 2), "11111111"},
        {"IntToBaseStr 0,3,16", IntToBaseStr(0, 3, 16), "000"},
        {"IntToBaseStr -5,3,10", IntToBaseStr(-5, 3, 10), ""},
        {"IntToBaseStr 35,0,36", IntToBaseStr(35, 0, 36), "Z"},
        {"IntToBaseStr 10,5,10", IntToBaseStr(10, 5, 10), "00010"},
        {"IntToBaseStr 64-bit", IntToBaseStr(0x123456789ALL, 0, 16), "123456789A"},
        {"IntToBaseStr base 1", IntToBaseStr(5, 3, 1), ""},
        {"IntToBaseStr base 0", IntToBaseStr(5, 3, 0), ""},
        {"IntToBaseStr base 37", IntToBaseStr(5, 3, 37), ""},
        {"BytesToHexDump", BytesToHexDump(B({0x0A, 0x1B, 0xFF})), "0A 1B FF "},
        {"BytesToHexDump one", BytesToHexDump(B({0x00})), "00 "},
        {"BytesToHexDump empty", BytesToHexDump(QByteArray()), ""},
    };
    for (const auto& c : strs)
        EXPECT_EQ(c.got, c.want) << c.what;

    struct IntCase { const char* what; qint32 got, want; };
    // Eight hex digits fill the 32 bits, so FFFFFFFF is -1, while 100000000 needs a 33rd bit and
    // gives 0; leading zeros do not count towards that limit. HexToIntDef0 takes a minus only in
    // front of the $ sign: "-$1A" is -26 but "-1A" is 0. BaseStrToInt takes no sign at all. The
    // "@" row matters because that character stands directly before "A" in ASCII and is easily let
    // through by a sloppy range check.
    const IntCase ints[] = {
        {"HexToIntDef0 1A", HexToIntDef0("1A"), 26},
        {"HexToIntDef0 $1A", HexToIntDef0("$1A"), 26},
        {"HexToIntDef0 1a", HexToIntDef0("1a"), 26},
        {"HexToIntDef0 empty", HexToIntDef0(""), 0},
        {"HexToIntDef0 xyz", HexToIntDef0("xyz"), 0},
        {"HexToIntDef0 $", HexToIntDef0("$"), 0},
        {"HexToIntDef0 1$A", HexToIntDef0("1$A"), 0},
        {"HexToIntDef0 trailing blank", HexToIntDef0("1A "), 0},
        {"HexToIntDef0 -1A", HexToIntDef0("-1A"), 0},
        {"HexToIntDef0 -$1A", HexToIntDef0("-$1A"), -26},
        {"HexToIntDef0 7FFFFFFF", HexToIntDef0("7FFFFFFF"), std::numeric_limits<qint32>::max()},
        {"HexToIntDef0 80000000", HexToIntDef0("80000000"), std::numeric_limits<qint32>::min()},
        {"HexToIntDef0 FFFFFFFF", HexToIntDef0("FFFFFFFF"), -1},
        {"HexToIntDef0 leading zeros", HexToIntDef0("00000000FF"), 255},
        {"HexToIntDef0 nine digits", HexToIntDef0("100000000"), 0},
        {"BaseStrToInt FF,16", BaseStrToInt("FF", 16), 255},
        {"BaseStrToInt ff,16", BaseStrToInt("ff", 16), 255},
        {"BaseStrToInt 11111111,2", BaseStrToInt("11111111", 2), 255},
        {"BaseStrToInt Z,36", BaseStrToInt("Z", 36), 35},
        {"BaseStrToInt 0012,10", BaseStrToInt("0012", 10), 12},
        {"BaseStrToInt empty", BaseStrToInt("", 10), 0},
        {"BaseStrToInt FFFFFFFF", BaseStrToInt("FFFFFFFF", 16), -1},
        // Refused: a character that is no digit of the base, or a bad base.
        {"BaseStrToInt 19,8", BaseStrToInt("19", 8), 0},
        {"BaseStrToInt 12,2", BaseStrToInt("12", 2), 0},
        {"BaseStrToInt 1G,16", BaseStrToInt("1G", 16), 0},
        {"BaseStrToInt blank", BaseStrToInt(" 12", 10), 0},
        {"BaseStrToInt sign", BaseStrToInt("-5", 10), 0},
        {"BaseStrToInt @", BaseStrToInt("1@", 36), 0},
        {"BaseStrToInt Cyrillic", BaseStrToInt(U("1Ж"), 36), 0},
        {"BaseStrToInt base 1", BaseStrToInt("0", 1), 0},
        {"BaseStrToInt base 37", BaseStrToInt("1", 37), 0},
    };
    for (const auto& c : ints)
        EXPECT_EQ(c.got, c.want) << c.what;

    // 35 and 1295 are the largest values with one and two digits in base 36: 35 * 36 + 35 = 1295,
    // or "ZZ". 2147483647 is the largest result a qint32 can hold. Negative values are left out
    // because IntToBaseStr gives no text for them.
    for (int base : {2, 8, 10, 16, 36})
        for (qint64 v : {0LL, 1LL, 35LL, 1295LL, 2147483647LL})
            EXPECT_EQ(BaseStrToInt(IntToBaseStr(v, 0, base), base), v) << v << " base " << base;
}

TEST(NumConv, HexTextToBytes)
{
    struct Case { const char* what; QByteArray got, want; };
    // HexTextToBytes drops the blanks first and then pairs the digits; a single digit left over
    // becomes a byte of its own, so "ABC" gives AB 0C. HexPairsToBytes cuts at fixed positions:
    // "0A 1B" splits into "0A", " 1" and a lone "B", which gives 0A 00 and drops the rest. In both
    // a pair with a bad character becomes 00 and the following pairs keep their place.
    const Case cases[] = {
        {"Text pairs with blank", HexTextToBytes("0A 1B"), B({0x0A, 0x1B})},
        {"Text odd last", HexTextToBytes("ABC"), B({0xAB, 0x0C})},
        {"Text lower case", HexTextToBytes("0a1b"), B({0x0A, 0x1B})},
        {"Text blanks everywhere", HexTextToBytes(" F F 0 "), B({0xFF, 0x00})},
        {"Text bad pair", HexTextToBytes("ZZ01G"), B({0x00, 0x01, 0x00})},
        {"Text empty", HexTextToBytes(""), QByteArray()},
        {"Text blanks", HexTextToBytes("   "), QByteArray()},
        {"Pairs odd last dropped", HexPairsToBytes("ABC"), B({0xAB})},
        {"Pairs blank kept", HexPairsToBytes("0A 1B"), B({0x0A, 0x00})},
        {"Pairs bad", HexPairsToBytes("G1ff"), B({0x00, 0xFF})},
        {"Pairs one char", HexPairsToBytes("A"), QByteArray()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got.toHex(' '), c.want.toHex(' ')) << c.what;
}

TEST(NumConv, NumberTextChecks)
{
    // Unscoped so that a value prints as a plain number in the failure text: 0 for Int up to 3 for
    // Real.
    enum Fn { Int, Hex, HasNum, Real };
    struct Case { Fn fn; QString text; bool want; };
    // These are checks of the characters used, not of a well-formed number: "-" passes as Int
    // although it has no digit. Real accepts the exponent sign only as a capital E, so "1.5E3"
    // passes and "1e3" does not, and signs, points and blanks alone are not enough. HasNum
    // likewise ignores a lone capital E but accepts a small one.
    const Case cases[] = {
        {Int, "12", true},      {Int, " -1 2 ", true}, {Int, "-", true},
        {Int, "", false},       {Int, "   ", false},   {Int, "1.5", false},
        {Int, "+1", false},     {Int, "1a", false},
        {Hex, "1aF", true},     {Hex, " 0A 1B ", true}, {Hex, "-", false},
        {Hex, "", false},       {Hex, "G", false},      {Hex, "-1", false},
        {HasNum, "-+.E", false}, {HasNum, "", false},   {HasNum, "1", true},
        {HasNum, "E5", true},   {HasNum, "e", true},
        {Real, "1.5E3", true},  {Real, "-1.5", true},   {Real, " 1.5 ", true},
        {Real, "+.5", true},    {Real, "1e3", false},   {Real, "1,5", false},
        {Real, "", false},      {Real, " ", false},     {Real, "-.", false},
        {Real, "- .", false},   {Real, "E", false},     {Real, "1.5x", false},
    };
    for (const auto& c : cases) {
        bool got = false;
        switch (c.fn) {
        case Int: got = IsIntText(c.text); break;
        case Hex: got = IsHexText(c.text); break;
        case HasNum: got = HasNumberChars(c.text); break;
        case Real: got = IsRealText(c.text); break;
        }
        EXPECT_EQ(got, c.want) << "fn " << c.fn << " [" << qPrintable(c.text) << "]";
    }

    struct IntCase { QString text; qint64 want; };
    // Blanks are dropped even inside the number, so "1 000" is 1000. A value one past the largest
    // gives 0 and is neither wrapped nor clamped. "1-2" and "--1" use permitted characters only,
    // so the conversion itself has to refuse them.
    const IntCase ints[] = {
        {"123", 123},
        {" -45 ", -45},
        {"1 000", 1000},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"9223372036854775808", 0},
        {"12345678901234567890", 0},
        {"-", 0},
        {"1-2", 0},
        {"--1", 0},
        {"abc", 0},
        {"", 0},
        {"1.5", 0},
    };
    for (const auto& c : ints)
        EXPECT_EQ(StrToInt64Def0(c.text), c.want) << qPrintable(c.text);
    EXPECT_EQ(Int64ToText(-5), "-5");
    // The smallest value has no positive counterpart in 64 bits, so code that drops the sign by
    // negating would fail here.
    EXPECT_EQ(Int64ToText(std::numeric_limits<qint64>::min()), "-9223372036854775808");
}

class NumConvMsg : public SornTest {
protected:
    // Adds up both channels, so a message is counted whether it goes to a box or to the poll log.
    size_t shown() const { return msgs.boxes.size() + msgs.pollLines.size(); }
};

TEST_F(NumConvMsg, StrToDoubleChecked)
{
    struct Case { QString text; double want; bool errorShown; };
    // There are two ways to fail. Text with a character that is not permitted, such as "abc" or
    // "1e3", gives 0 silently. Text that uses only permitted characters but does not convert, such
    // as "1..2" or "1E", gives 0 and one message. The empty text belongs to the second group,
    // although IsRealText refuses it. 1E999 is too large for a double; 1E39 is not.
    const Case cases[] = {
        {"1.5E3", 1500, false},
        {"1,5", 0, false},        // the comma fails the text check: silent 0
        {"1.5 ", 0, true},        // a trailing blank does not convert
        {" 1.5", 1.5, false},     // a leading blank does
        {"", 0, true},
        {"-2.25", -2.25, false},
        {"+.5", 0.5, false},
        {"1E-2", 0.01, false},
        {"1e3", 0, false},
        {"abc", 0, false},
        {"1E", 0, true},
        {"1..2", 0, true},
        {"1 5", 0, true},
        {"1E999", 0, true},
        {"1E39", 1e39, false},
    };
    for (const auto& c : cases) {
        // Messages pile up over the whole table, so each row is judged by the increase.
        const size_t before = shown();
        EXPECT_EQ(StrToDoubleChecked(c.text), c.want) << qPrintable(c.text);
        EXPECT_EQ(shown() - before, c.errorShown ? 1u : 0u) << qPrintable(c.text);
        // Called after the count is checked: a message shown here falls before the next row's
        // starting count and does not disturb it.
        EXPECT_EQ(TextToDouble(c.text), c.want) << qPrintable(c.text);
    }
    EXPECT_TRUE(msgs.pollLines.empty());
}

TEST_F(NumConvMsg, StrToRealChecked)
{
    struct Case { QString text; float want; bool errorShown; };
    // The largest single is about 3.4E38, so 1E39, which StrToDoubleChecked returns as a number,
    // is an error here.
    const Case cases[] = {
        {"0.1", 0.1f, false},
        {"-3.5E2", -350.0f, false},
        {"1,5", 0, false},
        {"", 0, true},
        {"1E39", 0, true},   // beyond a single: no infinity reaches the caller
        {"1.5 ", 0, true},
    };
    for (const auto& c : cases) {
        const size_t before = shown();
        EXPECT_EQ(StrToRealChecked(c.text), c.want) << qPrintable(c.text);
        EXPECT_EQ(shown() - before, c.errorShown ? 1u : 0u) << qPrintable(c.text);
    }
}

TEST_F(NumConvMsg, CheckRealText)
{
    EXPECT_FALSE(CheckRealText(""));
    EXPECT_EQ(msgs.boxes.size(), 1u);
    EXPECT_TRUE(CheckRealText("1.5"));
    // Refused for its character and therefore silently: the box count stays at the 1 left by the
    // empty text.
    EXPECT_FALSE(CheckRealText("x"));
    EXPECT_EQ(msgs.boxes.size(), 1u);
}

TEST_F(NumConvMsg, ConversionErrorTextByLanguage)
{
    // Indexes 0 and 7 have no text of their own and get the one for language 1.
    const struct { int lang; const char* text; } cases[] = {
        {1, "ПОМИЛКА ПЕРЕТВОРЕННЯ \"Str->Real\""},
        {2, "ОШИБКА ПРЕОБРАЗОВАНИЯ \"Str->Real\""},
        {3, "Conversion error \"Str->Real\""},
        {0, "ПОМИЛКА ПЕРЕТВОРЕННЯ \"Str->Real\""},
        {7, "ПОМИЛКА ПЕРЕТВОРЕННЯ \"Str->Real\""},
    };
    for (const auto& c : cases) {
        St().LanguageIndex = static_cast<std::uint8_t>(c.lang);
        // Emptied so that boxes[0] is this round's message; the ASSERT below stops the test before
        // an empty list is indexed.
        msgs.boxes.clear();
        ShowConversionError();
        ASSERT_EQ(msgs.boxes.size(), 1u) << c.lang;
        EXPECT_EQ(msgs.boxes[0].text, U(c.text)) << c.lang;
        EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Error);
        EXPECT_EQ(msgs.boxes[0].buttons, MsgButtons::Ok);
    }
}

TEST_F(NumConvMsg, ConversionErrorGoesToThePollLogWhilePolling)
{
    St().PollRegime = 2;
    St().LanguageIndex = 2;
    // The trailing blank makes the conversion fail, which is what produces the message.
    EXPECT_EQ(StrToDoubleChecked("7 "), 0.0);
    EXPECT_TRUE(msgs.boxes.empty());
    ASSERT_EQ(msgs.pollLines.size(), 1u);
    EXPECT_EQ(msgs.pollLines[0].first, U("ОШИБКА ПРЕОБРАЗОВАНИЯ \"Str->Real\""));
    EXPECT_TRUE(msgs.pollLines[0].second);   // red

    // With the regime back at 0 the next error opens a box again, and the poll log keeps its
    // single line.
    St().PollRegime = 0;
    EXPECT_EQ(StrToDoubleChecked(""), 0.0);
    EXPECT_EQ(msgs.boxes.size(), 1u);
    EXPECT_EQ(msgs.pollLines.size(), 1u);
}

TEST(NumConv, FormatReal)
{
    struct Case { double v; int width, decimals; QString want; };
    // Up to five decimals the value is rounded and trailing zeros stay. From six on it is cut
    // after the sixth decimal and trailing zeros go, so 1.0000004 with 7 decimals becomes 1.000000
    // and then "1". The width has no effect in these rows: 2.5 is not padded to 9 and 1234567.5 is
    // not cut to 3. Non-finite values are formatted as 0 would be.
    const Case cases[] = {
        {2.5, 9, 3, "2.500"},
        {2.5, 9, 6, "2.5"},
        {2.0, 9, 6, "2"},
        {0.12345678, 10, 8, "0.123456"},    // cut after the sixth decimal, not rounded
        {123456, 9, 0, "123456"},
        {0.1, 1, 5, "0.10000"},
        {1.0000004, 9, 7, "1"},
        {1234567.5, 3, 7, "1234567.5"},
        {-1.25, 9, 2, "-1.25"},
        {-0.001, 9, 2, "0.00"},             // no "-0.00"
        {2.675, 0, 1, "2.7"},
        {1.5, 0, 0, "2"},
        {kNaN, 9, 2, "0.00"},
        {kInf, 9, 6, "0"},
        {-kInf, 9, 0, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatReal(c.v, c.width, c.decimals), c.want)
            << c.v << " " << c.width << " " << c.decimals;

    struct Case95 { double v; QString want; };
    // The leading blanks fit a text of five decimals padded to 9 characters before its trailing
    // zeros are dropped: 1.50000 has 7 characters and gets two blanks, -2.50000 has 8 and gets
    // one, 12345.50000 has 11 and gets none.
    const Case95 cases95[] = {
        {1.5, "  1.5"},
        {1.0, "  1"},
        {0.123456, "  0.12346"},
        {-2.5, " -2.5"},
        {12345.5, "12345.5"},
        {kNaN, "  0"},
    };
    for (const auto& c : cases95)
        EXPECT_EQ(FormatReal95(c.v), c.want) << c.v;
}

TEST_F(NumConvMsg, MilliToDecimalText)
{
    struct Case { int qdel; qint64 v; QString text, text1; };
    // The input counts thousandths. The first text has QDel decimals, the second one more: 12499
    // with QDel 0 gives "12" and "12.5". Six decimals or more lose their trailing zeros, so with
    // QDel 5 only the second text is shortened. A negative value that rounds to zero loses its
    // minus, as -4 does with two decimals. The last row has 19 digits, more than a double can
    // hold, so the digits must come from integer arithmetic.
    const Case cases[] = {
        {2, 12999, "13.00", "12.999"},   // the rounded fraction carries into the integer part
        {2, 12346, "12.35", "12.346"},
        {2, 12345, "12.35", "12.345"},   // half up, exactly
        {2, 12000, "12.00", "12.000"},
        {2, 0, "0.00", "0.000"},
        {2, 5, "0.01", "0.005"},
        {2, 4, "0.00", "0.004"},
        {0, 12600, "13", "12.6"},
        {0, 12499, "12", "12.5"},
        {0, 12500, "13", "12.5"},
        {3, 12345, "12.345", "12.3450"},
        {5, 12345, "12.34500", "12.345"},   // six decimals and more drop trailing zeros
        {6, 12000, "12", "12"},
        {2, -12346, "-12.35", "-12.346"},
        {2, -4, "0.00", "-0.004"},
        {3, std::numeric_limits<qint64>::min(), "-9223372036854775.808", "-9223372036854775.8080"},
    };
    for (const auto& c : cases) {
        // Both routines read QDel from the global state, so it is set before either call.
        St().QDel = static_cast<std::uint8_t>(c.qdel);
        EXPECT_EQ(MilliToDecimalText(c.v), c.text) << "QDel " << c.qdel << " " << c.v;
        EXPECT_EQ(MilliToDecimalText1(c.v), c.text1) << "QDel " << c.qdel << " " << c.v;
    }
}

TEST_F(NumConvMsg, Energy)
{
    struct Case { int unit; int decimals; double scaled10; QString text10; };
    // By these rows units 1, 2 and 3 multiply by 0.2388, 277.777777777778 and 1000. Units 0 and 4
    // scale to 0 and give an empty text instead of a zero, while EnergyDecimals still answers 4.
    const Case cases[] = {
        {1, 4, 2.388, "2.3880"},
        {2, 2, 2777.77777777778, "2777.78"},
        {3, 1, 10000, "10000.0"},
        {0, 4, 0, ""},
        {4, 4, 0, ""},
    };
    for (const auto& c : cases) {
        St().EnergyUnit = static_cast<std::uint8_t>(c.unit);
        EXPECT_EQ(EnergyDecimals(), c.decimals) << c.unit;
        // Allows a difference of a few units in the last place, since the scaling rounds.
        EXPECT_DOUBLE_EQ(ScaleEnergy(10), c.scaled10) << c.unit;
        EXPECT_EQ(ConvertEnergyText("10"), c.text10) << c.unit;
    }
    EXPECT_TRUE(msgs.boxes.empty());

    St().EnergyUnit = 1;
    // The empty text converts to 0 with one message, and the 0 is still formatted with the four
    // decimals of unit 1. It stands after the loop because the check above expects no box so far.
    EXPECT_EQ(ConvertEnergyText(""), "0.0000");
    EXPECT_EQ(msgs.boxes.size(), 1u);
}
