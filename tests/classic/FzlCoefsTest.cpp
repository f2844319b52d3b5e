// The calibration coefficients without a window: Kq and percent, the tables
// from the words, the check before a write, the .fzl file, the chart's range
// and points, the permission word from its setting, the permission frames
// and the newer permission page's reply check.
#include "ClassicFixture.h"

#include "classic/FzlCoefs.h"
#include "classic/FzlDialogue.h"
#include "classic/MeterCoefs.h"
#include "common/NumConv.h"
#include "link/NewCorLine.h"

#include <cmath>
#include <limits>

namespace {

// Calls the calibration calculations directly, with no window and no line, and compares their
// results with fixed texts, numbers and bytes. In FzlCells the points count from 0 to 13, seven to
// a table, while the coefficient words count from 1 to 28, with Qw in the odd ones and Kq in the
// even ones. The words, the language, the received reply and the permission state are shared
// objects reached through St(), NcLine() and FzlPermit(), so a test fills in what it depends on
// before the call. Permission is followed from the setting file to the word, from the word to the
// frames, and from a reply to the flags.
class FzlCoefs : public ClassicTest {};

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

// Percent is (Kq - 1) * 100 with four decimals, and Kq is 1 + percent / 100 with five. Every text
// goes through both directions: 1.02 as Kq gives 2.0000, and as percent gives 1.01020.
TEST_F(FzlCoefs, KqAndPercentConvertWithTheirDecimals)
{
    struct Case {
        const char* in;
        const char* percent;   // from the text as Kq
        const char* kq;        // from the text as percent
    };
    const Case cases[] = {
        {"1.02", "2.0000", "1.01020"},
        {"-1.5", "-250.0000", "0.98500"},
        {"0.985", "-1.5000", "1.00985"},
        {" 1 . 0 5 ", "5.0000", "1.01050"},   // blanks do not count
        {"1,02x", "-100.0000", "1.00000"},   // no number counts as 0
        {"", "-100.0000", "1.00000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FzlPercentFromKq(QString::fromUtf8(c.in)), QString::fromLatin1(c.percent)) << c.in;
        EXPECT_EQ(FzlKqFromPercent(QString::fromUtf8(c.in)), QString::fromLatin1(c.kq)) << c.in;
    }
}

TEST_F(FzlCoefs, TablesTakeTheWordsPairByPairAndABrokenWordReadsZero)
{
    // Odd words become Qw = 10k and even words Kq = 1 + k/1000, so a shown value names the word it
    // came from: 150 can only be word 15, the Qw of pair 8.
    for (int k = 1; k <= 28; ++k)
        St().ParWords[std::size_t(k)] = SingleToBytes(k % 2 ? float(k * 10) : 1.0f + float(k) / 1000.0f);
    quint32 nan = 0x7FC00000u;
    St().ParWords[6] = QByteArray(reinterpret_cast<const char*>(&nan), 4);   // Kq of pair 3
    const FzlCells c = FzlCellsFromWords();

    EXPECT_EQ(c.cell(0, FzlColQw), "10");
    EXPECT_EQ(c.cell(0, FzlColKq), "1.002");
    EXPECT_EQ(c.cell(0, FzlColPercent), "0.2000");
    EXPECT_EQ(c.cell(2, FzlColKq), "0") << "not-a-number shows as 0";
    // The percent is worked out from the Kq that was shown as 0: (0 - 1) * 100 = -100.
    EXPECT_EQ(c.cell(2, FzlColPercent), "-100.0000");
    EXPECT_EQ(c.cell(7, FzlColQw), "150") << "pair 8 is table 2 row 1";
    EXPECT_EQ(c.cell(13, FzlColKq), "1.028") << "pair 14 is table 2 row 7";
    // The argument is the word number counted from 1, not the pair, so 6 is the broken Kq again.
    EXPECT_EQ(FzlCoefText(6), "0");
}

TEST_F(FzlCoefs, AWriteIsRefusedByTheFirstCellThatIsNoNumber)
{
    FzlCells c;
    // The Kq text has a blank inside and still counts as 1.01, while the percent column holds
    // words: the check passes over that column, because a write sends Qw and Kq.
    for (int p = 0; p < FzlPoints; ++p) {
        c.cell(p, FzlColQw) = QString::number(p * 10);
        c.cell(p, FzlColKq) = QStringLiteral("1.0 1");
        c.cell(p, FzlColPercent) = QStringLiteral("not looked at");
    }
    EXPECT_FALSE(FzlBadCell(c));
    // Coefficient 4 is the Kq of the second pair and coefficient 3 its Qw, which the loop set to 1
    // * 10.
    EXPECT_FLOAT_EQ(FzlCellValue(c, 4), 1.01f);
    EXPECT_FLOAT_EQ(FzlCellValue(c, 3), 10.0f);

    struct Case {
        int point, column;
        const char* text;
        const char* named;
    };
    // The name gives table and row counted from 1: point 8 is the second point after the first
    // seven, so it reads table 2, row 2.
    const Case cases[] = {
        {1, FzlColKq, "1,02x", "1, строка 2, Kq: \"1,02x\""},
        {8, FzlColQw, "", "2, строка 2, Qw: \"\""},
        {13, FzlColKq, "1e", "2, строка 7, Kq: \"1e\""},
    };
    St().LanguageIndex = 2;
    for (const Case& k : cases) {
        FzlCells bad = c;
        bad.cell(k.point, k.column) = QString::fromUtf8(k.text);
        ASSERT_TRUE(FzlBadCell(bad)) << k.text;
        EXPECT_EQ(*FzlBadCell(bad), QString::fromUtf8(k.named));
    }
}

TEST_F(FzlCoefs, TheFileHoldsFortyTwoLinesTableByTableColumnByColumn)
{
    // Each cell holds its own point and column, so a line in the wrong place shows where it came
    // from. The index of a line is 21 * table + 7 * column + row, all from 0: the last percent is
    // 21 + 14 + 6 = 41.
    FzlCells c;
    for (int p = 0; p < FzlPoints; ++p)
        for (int col = FzlColQw; col <= FzlColPercent; ++col)
            c.cell(p, col) = QStringLiteral("%1/%2").arg(p + 1).arg(col);
    const QStringList lines = FzlFileLinesOf(c);
    ASSERT_EQ(lines.size(), 42);
    EXPECT_EQ(lines[0], "1/1");     // table 1, Qw, row 1
    EXPECT_EQ(lines[6], "7/1");
    EXPECT_EQ(lines[7], "1/2");     // table 1, Kq
    EXPECT_EQ(lines[14], "1/3");    // table 1, %
    EXPECT_EQ(lines[21], "8/1");    // table 2, Qw
    EXPECT_EQ(lines[28], "8/2");
    EXPECT_EQ(lines[41], "14/3");

    QStringList read = lines;
    read[7] = QStringLiteral("1.0   2");
    read << QStringLiteral("past the end");
    const FzlCells back = FzlCellsFromFile(read);
    EXPECT_EQ(back.cell(0, FzlColKq), "1.0 2") << "runs of blanks become one";
    EXPECT_EQ(back.cell(13, FzlColPercent), "14/3");

    // Thirty lines end at index 29, which is 21 + 7 + 1, the Kq of point 9. The cells after it
    // stay empty, and an empty cell is no number, so a cut file cannot be written to a corrector.
    const FzlCells shortFile = FzlCellsFromFile(lines.mid(0, 30));
    EXPECT_EQ(shortFile.cell(8, FzlColKq), "9/2");
    EXPECT_EQ(shortFile.cell(9, FzlColKq), "") << "line 31 is missing";
    ASSERT_TRUE(FzlBadCell(shortFile));
}

TEST_F(FzlCoefs, TheChartRangeKeepsZeroInside)
{
    // The range starts from 0, widens to the lowest and highest percent, then gains 0.5 at both
    // ends: -3 and -0.5 give -3.5 to 0.5. The values go into every third point, so the empty cells
    // between them are covered too.
    struct Case {
        std::vector<const char*> percents;
        double low, high;
    };
    const Case cases[] = {
        {{"1.5", "2", "0.25"}, -0.5, 2.5},
        {{"-3", "-0.5"}, -3.5, 0.5},
        {{"-1", "4", "x"}, -1.5, 4.5},
        {{}, -0.5, 0.5},
    };
    for (const Case& k : cases) {
        FzlCells c;
        for (std::size_t i = 0; i < k.percents.size(); ++i)
            c.cell(int(i) * 3, FzlColPercent) = QString::fromLatin1(k.percents[i]);
        EXPECT_EQ(FzlYRange(c), std::make_pair(k.low, k.high));
    }
    FzlCells c;
    c.cell(13, FzlColPercent) = QStringLiteral("-1.25");
    const auto points = FzlCurvePoints(c);
    ASSERT_EQ(points.size(), 14u);
    EXPECT_EQ(points.front(), std::make_pair(1.0, 0.0));
    EXPECT_EQ(points.back(), std::make_pair(14.0, -1.25));

}

TEST_F(FzlCoefs, ThePermissionWordNeedsItsWholeSetting)
{
    // Must run before the loop below writes the first setting file.
    EXPECT_FALSE(FzlPermitWord(0x00010002u)) << "no setting";
    struct Case {
        const char* setting;
        std::optional<std::uint16_t> word;
    };
    // The two halves of the argument are combined with XOR first, then the result is turned left
    // by ROT and ADD is added last. Key case, blanks and order do not matter, but a missing key, a
    // fifth hex digit or a turn of 16 gives no word at all.
    const Case cases[] = {
        {"XOR=1234\r\nADD=0001\r\nROT=0\r\n", 0x1238},    // 0002 ^ 0001 ^ 1234, + 1
        {"; site values\r\nrot = 4\r\nxor=1234\r\nadd=1\r\n", 0x2372},   // 1237 turned left by 4, + 1
        {"XOR=1234\r\nADD=0001\r\n", std::nullopt},
        {"XOR=12345\r\nADD=0001\r\nROT=0\r\n", std::nullopt},
        {"XOR=1234\r\nADD=0001\r\nROT=16\r\n", std::nullopt},
    };
    for (const Case& c : cases) {
        folder.write(FzlPermitFile, c.setting);
        EXPECT_EQ(FzlPermitWord(0x00010002u), c.word) << c.setting;
    }
}

TEST_F(FzlCoefs, PermissionFramesAsTheDevicesReadThem)
{
    // The word travels low byte first, 38 12. The last byte of the classic frames is the
    // complement of the byte sum: 40 + 04 + 04 = 48 in hex, and its complement is B7.
    EXPECT_EQ(FzlClassicPermitFrame(0x1238), hex("800302381230"));
    EXPECT_EQ(FzlClassicWatchFrame(), hex("400404B7"));
    EXPECT_EQ(FzlRegsReadFrame(), hex("010400200020F018"));
    EXPECT_EQ(FzlCoilsWriteFrame(0x1238), hex("010F0300001002381242ED"));
    EXPECT_EQ(FzlPermitPageRequest(), hex("0011"));
}

TEST_F(FzlCoefs, PermissionPageAnswers)
{
    QByteArray page(256, '\0');
    page[32] = 0x01;
    const auto withTrailer = [](QByteArray body) {
        // The complemented CRC-16/MODBUS, low byte first, computed bit by bit.
        quint16 c = 0xFFFF;
        for (char b : body) {
            // The cast matters where char is signed: a byte of 0x80 or more would otherwise be
            // sign-extended and flip the high half of the CRC.
            c ^= quint8(b);
            for (int i = 0; i < 8; ++i)
                c = (c & 1) ? quint16((c >> 1) ^ 0xA001) : quint16(c >> 1);
        }
        c = quint16(~c);
        return body + char(c & 0xFF) + char(c >> 8);
    };
    struct Case {
        const char* what;
        QByteArray answer;
        bool accepted, refused, permit;
    };
    QByteArray cleared = page;
    cleared[32] = 0x02;
    // Accepted means the answer is complete enough to end the wait, not that it permits: a full
    // page of 256 + 2 bytes with a bad trailer is accepted but leaves the permit flag off.
    const Case cases[] = {
        {"refusal", hex("0011") + hex("3E43"), true, true, false},
        {"permitted page", withTrailer(page), true, false, true},
        {"page without the flag", withTrailer(cleared), true, false, false},
        {"page with a bad trailer", withTrailer(page).left(257) + char(0x55), true, false, false},
        {"four bytes with a bad trailer", hex("00110000"), false, false, false},
        {"half a page", withTrailer(page).left(130), false, false, false},
    };
    for (const Case& c : cases) {
        // Both shared flags are cleared for each case, or a true from the case before could pass
        // for this one's result.
        FzlPermit() = FzlPermitState{};
        NcLine().PageRefused = false;
        St().RxBufNewC = c.answer;
        EXPECT_EQ(CheckCalPermitReply(), c.accepted) << c.what;
        EXPECT_EQ(FzlPermit().ReplyAccepted, c.accepted) << c.what;
        EXPECT_EQ(NcLine().PageRefused, c.refused) << c.what;
        EXPECT_EQ(FzlPermit().PermitFlag, c.permit) << c.what;
        EXPECT_EQ(FzlPermit().KeptReply, c.answer) << c.what;
    }

    // The value is taken from offset 4, low byte first: 78 56 34 12 becomes 0x12345678.
    StoreCalRegsReply(hex("0102030478563412") + QByteArray(56, '\0'));
    EXPECT_EQ(FzlPermit().RegsValue, 0x12345678u);
}

} // namespace
