/*
 * Checks the conversion between QString and Windows-1251 bytes, then the text file functions that
 * store lines in that encoding. The conversion is tested both ways and against fixed codes,
 * because a round trip alone would also pass with two tables that are wrong in the same way.
 */
#include "support/Support.h"
#include "common/TextFile.h"
#include "common/Win1251.h"

TEST(Win1251, RoundTripsEveryLetterOfTheThreeLanguages)
{
    const QString letters = QString::fromUtf8(
        "АБВГҐДЕЄЁЖЗИІЇЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгґдеєёжзиіїйклмнопрстуфхцчшщъыьэюя"
        "ABCXYZabcxyz0123456789№");
    const QByteArray bytes = ToCp1251(letters);
    // The size alone proves little, as a letter without a code also gives one byte, a question
    // mark. The comparison after it catches that.
    ASSERT_EQ(bytes.size(), letters.size());
    EXPECT_EQ(FromCp1251(bytes), letters);
}

TEST(Win1251, KnownCodes)
{
    struct Case { const char* utf8; unsigned char code; };
    const Case cases[] = {
        {"№", 0xB9}, {"А", 0xC0}, {"я", 0xFF}, {"Ґ", 0xA5}, {"ґ", 0xB4}, {"Є", 0xAA},
        {"є", 0xBA}, {"І", 0xB2}, {"і", 0xB3}, {"Ї", 0xAF}, {"ї", 0xBF}, {"Ё", 0xA8}, {"ё", 0xB8},
    };
    for (const auto& c : cases) {
        const QByteArray b = ToCp1251(QString::fromUtf8(c.utf8));
        ASSERT_EQ(b.size(), 1) << c.utf8;
        EXPECT_EQ(static_cast<unsigned char>(b[0]), c.code) << c.utf8;
        EXPECT_EQ(FromCp1251(b), QString::fromUtf8(c.utf8));
    }
}

TEST(Win1251, CharactersWithoutACodeBecomeOneQuestionMarkEach)
{
    // U+1F600 takes two UTF-16 units, yet it must give one question mark, not two.
    EXPECT_EQ(ToCp1251(QString::fromUtf8("a\u4E2Db\U0001F600c")), QByteArray("a?b?c"));
    EXPECT_EQ(ToCp1251(QString::fromUtf8("\u4E2D\u0416")), QByteArray("?\xC6"));
    EXPECT_EQ(ToCp1251(QStringLiteral("x\x1Ay")), QByteArray("x\x1Ay"));
}

class TextFileTest : public SornTest {};

TEST_F(TextFileTest, WritesCrLfAndReadsBack)
{
    const QString p = folder.path("Work/x.000");
    ASSERT_TRUE(WriteTextLines(p, {QString::fromUtf8("Київ"), "", "2"}));
    // The last line gets its CR LF too, and the empty line is a bare CR LF.
    EXPECT_EQ(folder.read("Work/x.000"), QByteArray("\xCA\xE8\xBF\xE2\r\n\r\n2\r\n"));
    auto lines = ReadTextLines(p);
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, QStringList({QString::fromUtf8("Київ"), "", "2"}));
}

TEST_F(TextFileTest, ReadsLfOnlyAndLastLineWithoutEnd)
{
    folder.write("a.txt", "one\ntwo\r\nthree");
    EXPECT_EQ(*ReadTextLines(folder.path("a.txt")), QStringList({"one", "two", "three"}));
    EXPECT_FALSE(ReadTextLines(folder.path("missing.txt")).has_value());
}
