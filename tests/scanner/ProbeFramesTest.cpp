// The probes' requests and answer checks, on bytes made here by hand.
#include "scanner/ProbeFrames.h"

#include "common/Checksum.h"

#include <gtest/gtest.h>

using namespace tamlo;

namespace {

// Inverted byte sum, worked out apart from the code under test. For 02 00 20 the sum is 0x22 and
// the result 0xDD; sums above 255 wrap.
quint8 check(const QByteArray& b)
{
    quint8 sum = 0;
    for (char c : b)
        sum = quint8(sum + quint8(c));
    return quint8(~sum);
}

QByteArray framed(const QByteArray& head)
{
    QByteArray b = head;
    b.append(char(check(head)));
    return b;
}

// Flipping one bit guarantees a check that differs from the right one. The array must not be
// empty, since back() needs a last byte.
QByteArray withBadCheck(QByteArray b)
{
    b.back() = char(b.back() ^ 0x01);
    return b;
}

// A 34-byte corrector answer: status, 32 bytes of identification, check.
QByteArray corrector(const QByteArray& ident, char status = 0)
{
    // The third argument cuts longer texts, so the frame comes to 1 + 32 + 1 = 34 bytes for any
    // identification.
    return framed(status + ident.leftJustified(32, ' ', true));
}

}  // namespace

TEST(ProbeFrames, RequestsCarryTheirChecks)
{
    EXPECT_EQ(CorrectorProbeRequest(), QByteArray::fromHex("020020DD"));
    EXPECT_EQ(AdapterProbeRequest(), QByteArray::fromHex("000020DF"));
    EXPECT_EQ(ModemProbeRequest(0), QByteArray("AT&F\r"));
    EXPECT_EQ(ModemProbeRequest(1), QByteArray("ATI0\r\r"));
    EXPECT_EQ(AppendCrc16Inverted(BuildQvu7KSRequest(0)), QByteArray::fromHex("80009F8F"));
    // The page number goes out high byte first with the top bit set: 0x0123 becomes 0x8123.
    EXPECT_EQ(BuildQvu7KSRequest(0x0123), QByteArray::fromHex("8123"));
}

TEST(ProbeFrames, CorrectorAnswerVerdicts)
{
    struct Case {
        const char* name;
        QByteArray rx;
        int verdict;
    };
    // Inserting a byte into a finished frame gives 35 bytes whose check was made for 34. The case
    // above it in the table has 35 bytes and a right check, which shows that the length alone is
    // enough to refuse.
    QByteArray longer = corrector("Sorn-7 N001234");
    longer.insert(5, 'x');
    // Verdict 2 stands for Sorn, 1 for ZEPT, 0 for no corrector. Sorn wins when both words occur,
    // and the match is case-sensitive. The frame with status 0x20 has a correct check, so the
    // status byte is what refuses it.
    const Case cases[] = {
        {"newer family word", corrector("Sorn-7 N001234"), 2},
        {"classic family word", corrector(" ZEPT-2 V47b 2264"), 1},
        {"both words: the newer wins", corrector("ZEPT/Sorn"), 2},
        {"neither", corrector("OKL-4-16 u216"), 0},
        {"family word in the wrong case", corrector("SORN zept"), 0},
        {"bad check", withBadCheck(corrector("Sorn-7 N001234")), 0},
        {"status byte not 0", corrector("Sorn", 0x20), 0},
        {"35 bytes with a check over them all", framed(QByteArray(1, '\0') + QByteArray("Sorn").leftJustified(33, ' ')), 0},
        {"35 bytes: one inserted", longer, 0},
    };
    for (const Case& c : cases) {
        QByteArray ident;
        EXPECT_EQ(CheckCorrectorAnswer(c.rx, CorrectorAnswerLength, &ident), c.verdict) << c.name;
        // The identification is compared for accepted answers alone: bytes 1 to 32, padding
        // included, without status and check.
        if (c.verdict != 0) {
            EXPECT_EQ(ident, c.rx.mid(1, 32)) << c.name;
        }
    }
}

TEST(ProbeFrames, AdapterAnswerVerdicts)
{
    struct Case {
        const char* name;
        QByteArray rx;
        bool accepted;
    };
    // The literal "\xCC" "abc" is split because a hex escape would otherwise swallow a, b and c as
    // further digits. With its check it makes exactly five bytes. In the last case ZEPT sits at
    // bytes 1 to 4 for want of the leading space, so it is not taken for a corrector.
    const Case cases[] = {
        {"adapter identification", framed("\xCC QVU-4-16 u216"), true},
        {"five bytes are enough", framed("\xCC" "abc"), true},
        {"refusal head", framed("\xEE\x10"), false},
        {"bad check", withBadCheck(framed("\xCC QVU-4-16 u216")), false},
        {"classic corrector at 2..5", framed(QByteArray(1, '\0') + " ZEPT-2 V47b"), false},
        {"other corrector at 2..7", framed(QByteArray(1, '\0') + " Morvek 3"), false},
        {"family word elsewhere is no corrector", framed(QByteArray(1, '\0') + "ZEPT-2 V47b"), true},
    };
    for (const Case& c : cases) {
        QByteArray ident;
        EXPECT_EQ(CheckAdapterAnswer(c.rx, &ident), c.accepted) << c.name;
    }
}

TEST(ProbeFrames, FastUnitRequestAndAnswers)
{
    // The page request's trailer is the complemented CRC-16/MODBUS.
    const QByteArray request = QByteArray::fromHex("80009F8F");
    EXPECT_EQ(CheckQvu7KSAnswer(request), QvuAnswer::Refusal) << "a request has the refusal's form";

    // 526 bytes of page and 2 of CRC make the 528 bytes of a full answer. The pattern below wraps
    // at 256, so it runs through varied byte values.
    QByteArray page(526, '\0');
    for (int i = 0; i < page.size(); ++i)
        page[i] = char(i * 7);
    // CRC of the page, computed here bit by bit.
    quint16 crc = 0xFFFF;
    for (char c : page) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    QByteArray good = page;
    // Low byte first, both inverted. The masks are needed because ~ widens crc to int and sets the
    // upper bits.
    good.append(char(~crc & 0xFF));
    good.append(char((~crc >> 8) & 0xFF));
    EXPECT_EQ(CheckQvu7KSAnswer(good), QvuAnswer::Page);

    QByteArray badCrc = good;
    badCrc[527] = char(badCrc[527] ^ 0x01);
    EXPECT_EQ(CheckQvu7KSAnswer(badCrc), QvuAnswer::None);
    // 529 and 527 bytes are refused although the page inside is good; further down, 528 bytes of
    // 0xFF show that the right length is not enough either.
    EXPECT_EQ(CheckQvu7KSAnswer(good + 'U'), QvuAnswer::None);
    EXPECT_EQ(CheckQvu7KSAnswer(good.left(527)), QvuAnswer::None);
    EXPECT_EQ(CheckQvu7KSAnswer(QByteArray::fromHex("80009F8E")), QvuAnswer::None);
    EXPECT_EQ(CheckQvu7KSAnswer(QByteArray(528, char(0xFF))), QvuAnswer::None);
}

TEST(ProbeFrames, BaudTexts)
{
    EXPECT_EQ(BaudFromText("1200"), 1200);
    EXPECT_EQ(BaudFromText("115200"), 115200);
    EXPECT_EQ(BaudFromText("9600"), 9600);
    // The text must match a known speed exactly: a leading space fails, and so does 230400, a real
    // speed outside the accepted ones.
    for (const char* t : {"300", "", " 9600", "921Кбод", "230400", "abc"})
        EXPECT_EQ(BaudFromText(QString::fromUtf8(t)), std::nullopt) << t;
}

TEST(ProbeFrames, ModemAnswers)
{
    EXPECT_TRUE(ModemAnswerOk("AT&F\r\r\nOK\r\n"));
    EXPECT_TRUE(ModemAnswerOk("ATI0\r\r\nSIM MODEM 2.1\r\n\r\nOK\r\n"));
    EXPECT_FALSE(ModemAnswerOk("AT&F\r"));
    EXPECT_FALSE(ModemAnswerOk("AT&F\r\r\nERROR\r\n"));
    // OK has to end the answer; bytes after it spoil the match.
    EXPECT_FALSE(ModemAnswerOk("\r\nOK\r\n+++"));
}

TEST(ProbeFrames, PrintableTextDropsControlBytes)
{
    EXPECT_EQ(PrintableText(QByteArray("\x00Sorn\r\n7\x1F", 8)), QString("Sorn7"));
    // Bytes above 127 are kept and read as CP1251: CA EE F0 gives three Cyrillic letters.
    EXPECT_EQ(PrintableText("\xCA\xEE\xF0"), QString::fromUtf8("Кор"));
}
