// Classic request frames, reply lengths, the reply check and the status texts.
#include "link/ClassicFrames.h"
#include "shell/ProgramState.h"
#include "support/Support.h"

namespace {
QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

// Status, payload, check: all bytes but the last sum to NOT the last.
QByteArray goodReply(const QByteArray& payload)
{
    // The leading 0 is the status of an accepted request. For the payload 01 to 05 the sum is 0F
    // and the check F0, which makes 7 bytes.
    QByteArray r(1, '\0');
    r += payload;
    // The sum is kept to 8 bits, so carries are dropped just as in the frames.
    quint8 sum = 0;
    for (char c : r)
        sum = quint8(sum + quint8(c));
    r.append(char(~sum));
    return r;
}
} // namespace

TEST(ClassicFrames, ReadFramesAreByteExact)
{
    // The first byte combines address and kind: address 1 gives 02 for Command and 22 for PageA.
    // The row with 3D and FF exceeds a byte: the sum 13C is cut to 3C and its complement is C3.
    struct Case {
        quint8 address, kind, second, count;
        const char* frame;
        int replyLength;
    } cases[] = {
        {1, ReqKind::Command, 4, 32, "020420D9", 34},
        {1, ReqKind::PageA, 0x34, 0, "223400A9", 258},
        {14, ReqKind::PageB, 0xFF, 0, "3DFF00C3", 258},
        {2, ReqKind::ParamBlock, 64, 0, "4440007B", 258},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        EXPECT_EQ(BuildReadFrame(c.address, c.kind, c.second, c.count).toHex(),
                  hex(c.frame).toHex());
        // The reply is two bytes longer than the count, and a count of 0 stands for 256, hence
        // 258.
        EXPECT_EQ(ReadReplyLength(c.count), c.replyLength);
    }
}

TEST(ClassicFrames, WriteFrameCarriesLengthDataAndCheck)
{
    const auto f = BuildWriteFrame(1, ReqKind::Write, 5, hex("1234"));
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->toHex(), QByteArray("820502123430"));
    EXPECT_EQ(kWriteReplyLength, 2);

    const auto empty = BuildWriteFrame(1, ReqKind::Write, 7, {});
    ASSERT_TRUE(empty.has_value());
    // Without data the frame keeps its length byte 00, and the check is still formed: 82 + 07 is
    // 89, which gives 76.
    EXPECT_EQ(empty->toHex(), QByteArray("820700" "76"));
}

TEST(ClassicFrames, WriteDataMustFitTheLengthByte)
{
    const auto longest = BuildWriteFrame(1, ReqKind::Write, 5, QByteArray(255, '\x01'));
    ASSERT_TRUE(longest.has_value());
    // The cast is needed because a QByteArray element is a char, which may be signed and would
    // then read as -1.
    EXPECT_EQ(quint8(longest->at(2)), 255);
    EXPECT_EQ(longest->size(), 4 + 255);
    // Cut to a byte, 256 would be announced as 0 and 300 as 44. The builder returns no frame
    // instead, so callers must test the result.
    EXPECT_FALSE(BuildWriteFrame(1, ReqKind::Write, 5, QByteArray(256, '\x01')).has_value());
    EXPECT_FALSE(BuildWriteFrame(1, ReqKind::Write, 5, QByteArray(300, '\x01')).has_value());
}

TEST(ClassicFrames, ReplyCheckCodes)
{
    const QByteArray good = goodReply(hex("0102030405"));
    QByteArray badCheck = good;
    // One flipped bit turns the check F0 into F1 and leaves status and length right.
    badCheck[badCheck.size() - 1] = char(badCheck.back() ^ 0x01);
    QByteArray refused = good;
    // Changing the status without renewing the check makes both wrong. ErrStatus is expected, so
    // the status is judged first.
    refused[0] = 0x20;

    struct Case {
        const char* name;
        QByteArray reply;
        int expected;
        int code;
    } cases[] = {
        {"good", good, 7, 0},
        {"one byte too many", good + QByteArray(1, '\0'), 7, ErrTooLong},
        {"259 bytes for a whole page", goodReply(QByteArray(257, '\x11')), 258, ErrTooLong},
        {"status not 0", refused, 7, ErrStatus},
        {"wrong check", badCheck, 7, ErrChecksum},
    };
    // The 259-byte reply has a correct check of its own and is still too long for 258, so a
    // matching sum does not excuse extra bytes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClassifyReply(c.reply, c.expected), c.code);
    }
    EXPECT_EQ(ReplyPayload(good), hex("0102030405"));
}

TEST(ClassicFrames, TimedOutReplyClasses)
{
    EXPECT_EQ(ClassifyTimedOutReply({}, 34), ErrNoReply);
    // One byte of two is also too short, but the refusal in its status says more and wins over
    // ErrLength.
    EXPECT_EQ(ClassifyTimedOutReply(hex("08"), 2), ErrStatus);
    EXPECT_EQ(ClassifyTimedOutReply(hex("000102"), 34), ErrLength);
    // A reply of full length with status 0 gives 0, meaning that the time-out finds nothing wrong
    // with it.
    EXPECT_EQ(ClassifyTimedOutReply(hex("00FF"), 2), 0);
}

TEST(ClassicFrames, ExchangeErrorTexts)
{
    EXPECT_EQ(ExchangeErrorText(1), QString("ошибка при передаче"));
    EXPECT_EQ(ExchangeErrorText(2), QString("ошибка - нет приема"));
    EXPECT_EQ(ExchangeErrorText(3), QString("информации больше расчета"));
    EXPECT_EQ(ExchangeErrorText(4), QString("ответное слово брак"));
    EXPECT_EQ(ExchangeErrorText(5), QString("кол-во принятых не равно"));
    EXPECT_EQ(ExchangeErrorText(6), QString("ошибка контрольной суммы"));
    // Codes outside 1 to 6 give an empty text, so a caller can pass 0 for no error.
    EXPECT_TRUE(ExchangeErrorText(0).isEmpty());
    EXPECT_TRUE(ExchangeErrorText(7).isEmpty());
    for (int code = 1; code <= 6; ++code)
        EXPECT_LE(ExchangeErrorText(code).size(), 25);
}

class StatusTexts : public SornTest {};

TEST_F(StatusTexts, FirstMatchingBitDecides)
{
    St().LanguageIndex = 2;
    // Bits are tried in a fixed order: 0x40 first, then 0x20 together with 0x08, then each of
    // these alone. So 0x68 gives the text of 0x40, and 0x28 keeps its text even at index 48. The
    // password wording runs from 48 to 54, and the neighbours 47 and 55 guard both ends.
    struct Case {
        quint8 status;
        int parIndex;
        const char* text;
    } cases[] = {
        {0x40, 10, "ЗАПИСЬ НЕВОЗМОЖНА, НЕТ ДОПУСКА"},
        {0x68, 10, "ЗАПИСЬ НЕВОЗМОЖНА, НЕТ ДОПУСКА"},
        {0x28, 10, "Номер корректора не совпал!!!"},
        {0x28, 48, "Номер корректора не совпал!!!"},
        {0x20, 10, "Ошибочная команда!!!"},
        {0x08, 10, "Ошибочное значение!!!"},
        {0x08, 47, "Ошибочное значение!!!"},
        {0x08, 48, "Ошибочное значение пароля!!!"},
        {0x08, 54, "Ошибочное значение пароля!!!"},
        {0x08, 55, "Ошибочное значение!!!"},
        {0x01, 10, ""},
        {0x00, 10, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The second byte is the same in each row, so status and parameter index alone decide the
        // text.
        EXPECT_EQ(StatusErrorText(QByteArray(1, char(c.status)) + "\x01", c.parIndex),
                  QString(c.text));
    }
    // An empty reply has no status byte to read and must give an empty text.
    EXPECT_TRUE(StatusErrorText({}, 48).isEmpty());
}

TEST_F(StatusTexts, EnglishValueMessageKeepsTheSuffixes)
{
    St().LanguageIndex = 3;
    // Only the first part of the message follows the language. The password suffix stays Russian
    // in English mode, and this fixes that behaviour.
    EXPECT_EQ(StatusErrorText(hex("08"), 50), QString("Erroneous value пароля!!!"));
}
