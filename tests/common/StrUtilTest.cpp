/*
 * Checks the string helpers by exact comparison of results, most of them from tables of input and
 * expected text. Helpers that map one string to another share a runner and a function pointer
 * type, while those with other signatures have a table and loop of their own. The report line test
 * swaps a process-wide writer in and out, so it has to take its writer away again. The length
 * check reports through a message box, so it runs on the fixture that records the boxes.
 */
#include "support/Support.h"
#include "common/StrUtil.h"
#include "shell/ProgramState.h"

#include <limits>
#include <string_view>

using namespace std::literals;

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Texts with control characters, built from UTF-16 so that "\0" survives.
QString W(std::u16string_view s) { return QString::fromUtf16(s.data(), qsizetype(s.size())); }

using TextFn = QString (*)(const QString&);

// The name is stored beside the pointer because a function pointer can't say in a failure message
// which helper it was.
struct TextCase {
    const char* name;
    TextFn fn;
    QString in, out;
};

// A failed row doesn't stop the rest, since EXPECT_EQ carries on. The input is printed as a C
// string, so the message ends early at a NUL inside it.
void runTextCases(const std::vector<TextCase>& cases)
{
    for (const auto& c : cases)
        EXPECT_EQ(c.fn(c.in), c.out) << c.name << " of [" << qPrintable(c.in) << "]";
}

} // namespace

TEST(StrUtil, BlankHelpers)
{
    const auto noComma = [](const QString& s) { return StripChar(s, u','); };
    EXPECT_EQ(noComma("a,b,,c,"), "abc");
    EXPECT_EQ(noComma(""), "");
    EXPECT_EQ(StripChar(U("№1№2"), QChar(0x2116)), "12");

    // Only the plain space counts as blank here: a tab survives stripping and trimming, and it
    // also splits a run of spaces. Two spaces, a tab and two spaces therefore collapse to space,
    // tab, space.
    runTextCases({
        {"StripSpaces", StripSpaces, " a b  c ", "abc"},
        {"StripSpaces", StripSpaces, "   ", ""},
        {"StripSpaces", StripSpaces, "a\tb", "a\tb"},
        {"TrimLeadingSpaces", TrimLeadingSpaces, "  a b  ", "a b  "},
        {"TrimLeadingSpaces", TrimLeadingSpaces, "   ", ""},
        {"TrimTrailingSpaces", TrimTrailingSpaces, "  a b  ", "  a b"},
        {"TrimTrailingSpaces", TrimTrailingSpaces, "   ", ""},
        {"TrimSpaces", TrimSpaces, "  a b  ", "a b"},
        {"TrimSpaces", TrimSpaces, "\ta \t", "\ta \t"},
        {"TrimSpaces", TrimSpaces, "", ""},
        {"CollapseSpaces", CollapseSpaces, " a   b ", " a b "},
        {"CollapseSpaces", CollapseSpaces, "   a  b    ", " a b "},
        {"CollapseSpaces", CollapseSpaces, "    ", " "},
        {"CollapseSpaces", CollapseSpaces, "ab", "ab"},
        {"CollapseSpaces", CollapseSpaces, U("Київ  \t  Львів"), U("Київ \t Львів")},
    });
}

TEST(StrUtil, RepeatAndPad)
{
    EXPECT_EQ(RepeatChar(u'x', 3), "xxx");
    EXPECT_EQ(RepeatChar(u'x', 0), "");
    EXPECT_EQ(RepeatChar(u'x', -4), "");

    // The width is a minimum and never cuts: "123" padded to 2 stays "123", while "7" becomes
    // "07".
    struct Case { bool left; QChar fill; QString text; int width; QString out; };
    const Case cases[] = {
        {true, u'0', "123", 2, "123"},
        {true, u'0', "7", 2, "07"},
        {true, u'0', "", 3, "000"},
        {true, u' ', U("Київ"), 6, U("  Київ")},   // width counts characters
        {false, u' ', "ab", 4, "ab  "},
        {false, u' ', "abcdef", 3, "abcdef"},
        {false, u'-', "", 0, ""},
        {false, u'.', U("Газ"), 5, U("Газ..")},
    };
    for (const auto& c : cases) {
        const QString got = c.left ? PadLeft(c.fill, c.text, c.width) : PadRight(c.fill, c.text, c.width);
        EXPECT_EQ(got, c.out) << (c.left ? "PadLeft " : "PadRight ") << qPrintable(c.text) << " " << c.width;
    }
}

TEST(StrUtil, Filters)
{
    // The 20 in KeepCharsAbove20 is decimal: code 0x14 (20) goes and 0x15 (21) stays.
    // BlankCtrlChars puts a space for 0x00, 0x01 and 0x0F but leaves 0x10. The literals are split
    // after some escapes because a hex escape would swallow a following "b" as one more digit.
    runTextCases({
        {"KeepCharsAbove20", KeepCharsAbove20, W(u"a\x19" u"b\x14" u"c\x15"sv), W(u"a\x19" u"bc\x15"sv)},
        {"KeepPrintableChars", KeepPrintableChars, W(u"a\x19" u"b\x14" u"c\x1F"sv), "abc"},
        {"KeepPrintableChars255", KeepPrintableChars255, W(u"a\x19" u" b"sv), "a b"},
        {"KeepPrintableChars255", KeepPrintableChars255, "", ""},
        // Cyrillic letters have Windows-1251 codes above 127 and pass every filter.
        {"KeepPrintableChars", KeepPrintableChars, W(u"\x01"sv) + U("Київ №5"), U("Київ №5")},
        {"KeepCharsAbove20", KeepCharsAbove20, U("ґЄ") + W(u"\x0D"sv), U("ґЄ")},
        {"KeepDigitsAndMinus", KeepDigitsAndMinus, " -1 2a.3+", "-123"},
        {"KeepDigitsAndMinus", KeepDigitsAndMinus, "   ", ""},
        {"KeepDigitsAndMinus", KeepDigitsAndMinus, U("№٣7"), "7"},   // other scripts' digits are not digits
        {"BlankCtrlChars", BlankCtrlChars, W(u"a\x01\x0F" u"b\x10\x00"sv), W(u"a  b\x10 "sv)},
        {"StripLineCtrlBytes", StripLineCtrlBytes, W(u"a\x00\x01\x02\x03\n\r b\x09"sv), W(u"a\x03 b\x09"sv)},
        {"ReplaceNumeroSign", ReplaceNumeroSign, U("№ 5, №12"), "N 5, N12"},
        {"ReplaceNumeroSign", ReplaceNumeroSign, U("Номер"), U("Номер")},
    });

    // The length of 10 is given because the embedded NUL would otherwise end the array after "a".
    EXPECT_EQ(StripLineCtrlBytes(QByteArray("a\0\x01\x02\x03\n\r b\xB9", 10)), QByteArray("a\x03 b\xB9"));
    EXPECT_EQ(StripLineCtrlBytes(QByteArray()), QByteArray());
}

TEST(StrUtil, ReportPieces)
{
    const QString ditto = "-\"\"-";
    ASSERT_EQ(DittoMark, ditto);

    // The widths are counted differently. TableRuleLine includes both bars, so 5 gives three
    // dashes and anything below 3 gives just the bars. TableCell leaves its bar out, so "ab" at 4
    // is five characters long. Dashes gives at least one dash, DashLine(0) none.
    struct Case { const char* what; QString got, want; };
    const Case cases[] = {
        {"Dashes(0)", Dashes(0), "-"},
        {"Dashes(1)", Dashes(1), "-"},
        {"Dashes(4)", Dashes(4), "----"},
        {"DashLine(0)", DashLine(0), ""},
        {"DashLine(3)", DashLine(3), "---"},
        {"TableRuleLine(5)", TableRuleLine(5), "|---|"},
        {"TableRuleLine(3)", TableRuleLine(3), "|-|"},
        {"TableRuleLine(2)", TableRuleLine(2), "||"},
        {"TableRuleLine(1)", TableRuleLine(1), "||"},
        {"TableRuleLine(0)", TableRuleLine(0), "||"},
        {"TableCell", TableCell("ab", 4), "|ab  "},
        {"TableCell long", TableCell("abcdef", 3), "|abcdef"},
        {"TableCell Cyrillic", TableCell(U("Газ"), 5), U("|Газ  ")},
        {"TableCellClosed", TableCellClosed("ab", 4), "|ab  |"},
        {"ValueOrDitto on", ValueOrDitto(true, "12.5"), "12.5"},
        {"ValueOrDitto off", ValueOrDitto(false, "12.5"), ditto},
        {"DittoIfSame equal", DittoIfSame("12.5", "12.5"), ditto},
        {"DittoIfSame differs", DittoIfSame("12.5", "12.6"), "12.5"},
        {"DittoIfSame case", DittoIfSame("a", "A"), "a"},
        {"DittoIfSame Cyrillic equal", DittoIfSame(U("Київ"), U("Київ")), ditto},
        {"DittoIfSame Cyrillic case", DittoIfSame(U("Київ"), U("київ")), U("Київ")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(StrUtil, WriteCharLineGoesThroughTheReportWriter)
{
    WriteCharLine(u'=', 5);   // nobody registered: nothing happens

    QStringList lines;
    // The writer holds a reference to the local list, so it must be unregistered before the test
    // returns.
    SetReportLineWriter([&lines](const QString& line) { lines << line; });
    WriteCharLine(u'=', 5);
    WriteCharLine(u'-', 0);
    WriteCharLine(u'*', 1);
    SetReportLineWriter(nullptr);
    WriteCharLine(u'=', 2);

    // A count of 0 still writes a line, an empty one, and the call made after the writer was
    // removed adds nothing.
    EXPECT_EQ(lines, QStringList({"=====", "", "*"}));
}

TEST(StrUtil, FlagsAndParity)
{
    EXPECT_TRUE(IsCharOne(u'1'));
    EXPECT_FALSE(IsCharOne(u'0'));
    EXPECT_FALSE(IsCharOne(u'l'));
    EXPECT_FALSE(IsCharOne(u' '));
    EXPECT_EQ(BoolToFlagChar(true), u'1');
    EXPECT_EQ(BoolToFlagChar(false), u'0');
    EXPECT_TRUE(IsCharOne(BoolToFlagChar(true)));

    for (qint64 v : {0LL, 2LL, -2LL, -1000LL, 4294967296LL})
        EXPECT_TRUE(IsEven(v)) << v;
    // Negative odd values matter because -3 % 2 is -1 in C++, so a test for a remainder of 1 would
    // call them even.
    for (qint64 v : {1LL, -1LL, -3LL, 4294967297LL, std::numeric_limits<qint64>::max()})
        EXPECT_FALSE(IsEven(v)) << v;
}

class StrUtilMsg : public SornTest {};

TEST_F(StrUtilMsg, CheckMax32Chars)
{
    EXPECT_TRUE(CheckMax32Chars(QString(32, u'x')));
    EXPECT_TRUE(CheckMax32Chars(QString(32, QChar(0x0416))));   // 32 letters, 64 bytes in UTF-8
    EXPECT_TRUE(CheckMax32Chars(""));
    EXPECT_TRUE(msgs.boxes.empty());

    EXPECT_FALSE(CheckMax32Chars(QString(33, u'x')));
    // Stops the test here if no box was recorded, since the next lines index the first one.
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_EQ(msgs.boxes[0].text, U("Ошибка!!! В строке больше 32 символов"));
    EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Error);
    EXPECT_EQ(msgs.boxes[0].buttons, MsgButtons::Ok);

    St().LanguageIndex = 3;   // the message has no language variants
    EXPECT_FALSE(CheckMax32Chars(QString(40, u'y')));
    ASSERT_EQ(msgs.boxes.size(), 2u);
    EXPECT_EQ(msgs.boxes[1].text, msgs.boxes[0].text);
}
