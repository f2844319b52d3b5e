// Replies to dictionary requests as they arrive through the receive
// dispatcher: what reaches the corrector window, the access level and the
// running sequence, and what a bad reply leaves untouched.
#include "NcFixture.h"

#include "classic/ClassicState.h"
#include "classic/CorrTimers.h"
#include "classic/CorrView.h"
#include "classic/CorrectHooks.h"
#include "classic/WrRdSpP.h"
#include "link/NewCorLine.h"
#include "link/ReceiveDispatch.h"
#include "newcorr/ParamExchange.h"
#include "newcorr/RecordDecode.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"

#include <gtest/gtest.h>

namespace {

// Feeds hand-built replies to the receive dispatcher, with no port behind it, and checks what each
// one changes. A test first puts a request in flight, because the reply is judged against that
// request, and then passes bytes through feed, whole or in pieces. Results show in shared program
// state: the fields of the corrector window, the access level, the stop flag and the timers that
// announce errors. The fixture gives the window a serial number and known field texts beforehand,
// so an unwanted store is visible, and clears them afterwards.
QByteArray le4(std::uint32_t v)
{
    QByteArray b;
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
    return b;
}

// A read reply of device 1: byte count, serial, value.
QByteArray readReply(std::uint32_t serial, const QByteArray& value, std::uint8_t addr = 1)
{
    const QByteArray data = le4(serial) + value;
    return Sealed(QByteArray(1, char(addr)) + '\x03' + char(data.size()) + data);
}

constexpr std::uint32_t kSerial = 123456;

// The acknowledgement of the write in flight: its first six bytes echoed.
QByteArray ackOfRequest() { return Sealed(NcLine().NewCRequestFrame.left(6)); }

class ParamReplies : public NcTest {
protected:
    void SetUp() override
    {
        NcTest::SetUp();
        St().IsNewCor = true;
        St().Edition = 4;
        Cls().MbAddrDefault = 1;
        CorrWin().setText(QStringLiteral("StaticText1"), QString::number(kSerial));
        CorrWin().setText(QStringLiteral("MaskEdit1"), QStringLiteral("01.01.2001"));
        CorrWin().setText(QStringLiteral("MaskEdit2"), QStringLiteral("00:00"));
    }
    void TearDown() override
    {
        // These timers belong to shared state rather than to the fixture, so one left running
        // could fire during a later test.
        for (QTimer* t : {&CorrTimer().tErrRS_MB, &CorrTimer().tNoNumCorr, &CorrTimer().tRdSpecParam})
            t->stop();
        CorrWin().clear();
        Cls().AccessLevel = 0;
        St().UserStop = St().StepError = St().ValveWinOpen = St().ParTableRead = false;
        St().Edition = 0;
        NcTest::TearDown();
    }

    // The clock read of code 16 in flight, no port behind it.
    void readClock()
    {
        SendParamRead(16);
        ASSERT_EQ(NcLine().MbFunc, 3);
        // Bytes left from an earlier reply would otherwise stand in front of the next one and
        // spoil its framing.
        St().RxBufNewC.clear();
    }
    void feed(const QByteArray& bytes, int pieces = 1)
    {
        // Rounded up, so no more than the asked number of pieces results: 13 bytes in 3 pieces go
        // as 5, 5 and 3.
        const qsizetype step = (bytes.size() + pieces - 1) / pieces;
        for (qsizetype at = 0; at < bytes.size(); at += step)
            ReceiveDispatch(bytes.mid(at, step));
    }
    QString shownDate() const { return CorrWin().text(QStringLiteral("MaskEdit1")); }
};

TEST_F(ParamReplies, ReadReplyLandsInItsField)
{
    readClock();
    // 03.11.2024 09:07, in three pieces as a line may deliver it.
    feed(readReply(kSerial, Hex("B4 F9 B9 2E")), 3);
    // The value is 0x2EB9F9B4, or 783940020 seconds from 01.01.2000. That is 9073 days, giving
    // 03.11.2024, and 32820 seconds more, giving 09:07.
    EXPECT_EQ(shownDate(), QStringLiteral("03.11.2024"));
    EXPECT_EQ(CorrWin().text(QStringLiteral("MaskEdit2")), QStringLiteral("09:07"));
    EXPECT_FALSE(CorrTimer().tNoNumCorr.isActive());
    EXPECT_TRUE(St().RxBufNewC.isEmpty());
}

TEST_F(ParamReplies, BadRepliesStoreNothing)
{
    const QByteArray good = readReply(kSerial, Hex("B4 F9 B9 2E"));
    QByteArray badCrc = good;
    // One flipped bit in the last byte leaves the length, address and data right, so only the CRC
    // can reject this reply.
    badCrc[badCrc.size() - 1] = char(badCrc.back() ^ 0x01);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"bad CRC", badCrc},
        {"short", good.left(good.size() - 3)},
        // A zero byte after a reply keeps its CRC right over the whole.
        {"long", good + Hex("00")},
        {"long by two", good + Hex("00 00")},
        {"another address", readReply(kSerial, Hex("B4 F9 B9 2E"), 2)},
        {"garbage", Hex("55 AA 13 00 FF 17 42 99 01 03")},
        {"four bytes", good.left(4)},
    };
    for (const Case& c : cases) {
        // The known date is put back for each case, so a value stored by one case cannot pass for
        // the result of another.
        CorrWin().setText(QStringLiteral("MaskEdit1"), QStringLiteral("01.01.2001"));
        readClock();
        feed(c.bytes);
        EXPECT_EQ(shownDate(), QStringLiteral("01.01.2001")) << c.name;
        // A bad reply is dropped quietly: neither the serial mismatch nor the Modbus error is
        // announced, and a running sequence is not stopped.
        EXPECT_FALSE(CorrTimer().tNoNumCorr.isActive()) << c.name;
        EXPECT_FALSE(CorrTimer().tErrRS_MB.isActive()) << c.name;
        EXPECT_FALSE(St().UserStop) << c.name;
    }
}

TEST_F(ParamReplies, AnotherSerialShowsNothingAndReportsTheMismatch)
{
    readClock();
    // The frame itself is valid for this request and differs only in the serial, 123457 against
    // the 123456 shown in the window.
    feed(readReply(kSerial + 1, Hex("B4 F9 B9 2E")));
    EXPECT_EQ(shownDate(), QStringLiteral("01.01.2001"));
    EXPECT_TRUE(CorrTimer().tNoNumCorr.isActive());
    EXPECT_EQ(CheckReadReply(), QString());
}

TEST_F(ParamReplies, ExceptionClosesTheLevelsAndStopsTheSequence)
{
    // Starts above zero, so that the drop to 0 after the exception can be seen.
    Cls().AccessLevel = 3;
    ParCmd().ParValueText = QStringLiteral("Дата/время");
    ParCmd().ParCode = 16;
    ASSERT_TRUE(SendParamWrite(16, QString()));
    ASSERT_EQ(NcLine().MbFunc, 0x10);
    // An exception echoes the function with its high bit set, so 0x10 comes back as 0x90; the next
    // byte, 02, is the error code.
    feed(Hex("01 90 02 CD C1"));
    EXPECT_EQ(Cls().AccessLevel, 0);
    EXPECT_TRUE(St().UserStop);
    EXPECT_TRUE(CorrTimer().tErrRS_MB.isActive());
    EXPECT_TRUE(St().RxBufNewC.isEmpty());
    // The window's error timer shows the text of position 2.
    ModbusErrorTick();
    ASSERT_EQ(msgs.boxes.size(), 1u);
    // The text joins the error's description, the parameter code and name taken from ParCmd, and
    // the register of the refused request.
    EXPECT_EQ(msgs.boxes[0].text,
              QStringLiteral("Err: 02-Адрес данных, указанный в запросе, не доступен. №16 \"Дата/время\" МВ=0x0340"));
}

TEST_F(ParamReplies, ExceptionCodeOutsideTheTableShowsItsDigits)
{
    ParCmd().ParValueText = QStringLiteral("x");
    SendParamRead(111);
    // 0x83 is read function 3 with the high bit set. Code 0x3C has no description, so its
    // hexadecimal digits take that place in the message.
    feed(Sealed(Hex("01 83 3C")));
    ModbusErrorTick();
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_TRUE(msgs.boxes[0].text.startsWith(QStringLiteral("Err: 0x3C №"))) << msgs.boxes[0].text.toStdString();
    EXPECT_TRUE(msgs.boxes[0].text.endsWith(QStringLiteral("МВ=0x0B00")));
}

TEST_F(ParamReplies, WriteAcknowledgementOpensThePasswordLevel)
{
    struct Case {
        int code;
        int level;
    };
    // Codes 48, 49 and 50 open level 1, 53 opens level 3 and 54 opens level 4. Code 27 is an
    // ordinary parameter, whose acknowledgement must leave the level at 0.
    for (const Case c : {Case{48, 1}, {49, 1}, {50, 1}, {53, 3}, {54, 4}, {27, 0}}) {
        Cls().AccessLevel = 0;
        int closed = 0;
        ParamExchHook().closeExchangeWindow = [&] { ++closed; };
        ParCmd().ParCode = c.code;
        ASSERT_TRUE(SendParamWrite(c.code, QStringLiteral("1234")));
        // An acknowledgement of another register (a write before) is no answer to this one.
        feed(Sealed(Hex("01 10 0B 00 00 04")));
        // The stale acknowledgement has a good CRC and the right function, so only its register,
        // 0x0B00, tells it from the awaited one.
        EXPECT_EQ(Cls().AccessLevel, 0) << c.code;
        feed(ackOfRequest());
        EXPECT_EQ(Cls().AccessLevel, c.level) << c.code;
        // The exchange window is closed once when a level opens, and not at all for an ordinary
        // write.
        EXPECT_EQ(closed, c.level ? 1 : 0) << c.code;
    }
    // The household-meter window keeps the exchange window open.
    St().DgfWinOpen = true;
    int closed = 0;
    ParamExchHook().closeExchangeWindow = [&] { ++closed; };
    SendParamWrite(48, QStringLiteral("1"));
    feed(ackOfRequest());
    St().DgfWinOpen = false;
    EXPECT_EQ(Cls().AccessLevel, 1);
    EXPECT_EQ(closed, 0);
}

TEST_F(ParamReplies, ClockWriteIsReadBackOnlyInEditionZero)
{
    struct Case {
        int edition;
        int code;
        bool readBack;
    };
    // Each refused case differs from the accepted one in a single respect: the edition in the
    // second, the parameter code in the third.
    for (const Case c : {Case{0, 16, true}, {3, 16, false}, {0, 48, false}}) {
        St().Edition = std::uint8_t(c.edition);
        // The first case starts this timer, and without the stop the later ones would find it
        // still active.
        CorrTimer().tRdSpecParam.stop();
        ParCmd().ParCode = c.code;
        ASSERT_TRUE(SendParamWrite(c.code, QStringLiteral("1")));
        feed(ackOfRequest());
        EXPECT_EQ(CorrTimer().tRdSpecParam.isActive(), c.readBack) << c.edition << " " << c.code;
    }
    // The read-back reads the same parameter again.
    St().Edition = 0;
    ParCmd().ParCode = 16;
    CallHook(CorrHook().rereadDictionaryParam);
    // Function 3 asks for 4 registers from 0x0340: eight bytes, of which four are the serial and
    // four the clock value.
    EXPECT_EQ(NcLine().NewCRequestFrame, Hex("01 03 03 40 00 04 45 99"));
}

TEST_F(ParamReplies, ValveFlagsOnlyWhileItsWindowIsOpen)
{
    for (const bool open : {false, true}) {
        // A fresh state for each pass, so that flags set with the window open or closed come from
        // this pass alone.
        ParamExch() = {};
        St().ValveWinOpen = open;
        ParCmd().ParCode = 112;
        SendParamRead(112);
        feed(readReply(kSerial, Hex("01 00 00 00 1E 00 00 00")));
        EXPECT_EQ(ParamExch().ValveStateRead, open);
        EXPECT_EQ(ParamExch().ValveOpenBit, open ? 1 : 0);
        // The raw 0x1E is 30 and comes out as 60, so the decoder doubles it. The time is stored in
        // both passes; only the state flag and the open bit depend on the window.
        EXPECT_EQ(ParamExch().ValveOpenTime, 60u);
        EXPECT_EQ(CorrWin().text(QStringLiteral("lTimeVent")), QStringLiteral("60"));

        ParCmd().ParCode = 111;
        SendParamWrite(111, QStringLiteral("1"));
        EXPECT_EQ(NcLine().NewCRequestFrame, Hex("01 10 0B 00 00 04 08 40 E2 01 00 01 00 00 00 6A E2"));
        feed(Hex("01 10 0B 00 00 04 C3 EE"));
        EXPECT_EQ(ParamExch().ValveWriteAck, open);
    }
}

TEST_F(ParamReplies, StreamReplyGoesToRxData)
{
    SendTestInputRead();
    EXPECT_EQ(NcLine().NewCRequestFrame, Hex("01 04 05 00 00 08 F1 00"));
    // The stream function 65 (0x41) is set by hand over the request just sent, so that the
    // dispatcher expects this kind of reply.
    NcLine().MbFunc = 65;
    St().RxData.clear();
    feed(Sealed(Hex("01 41 07 03 AA BB CC")));
    // The four bytes in front and the two of the CRC are cut off; only the payload between them is
    // kept.
    EXPECT_EQ(St().RxData, Hex("AA BB CC"));
}

TEST_F(ParamReplies, PasswordCheck)
{
    Cls().AccessLevel = 0;
    St().LanguageIndex = 3;
    EXPECT_FALSE(CheckPasswordEntered());
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_EQ(msgs.boxes[0].text, QStringLiteral("You need to enter a password!"));
    Cls().AccessLevel = 1;
    EXPECT_TRUE(CheckPasswordEntered());
    // The count is still 1, so a check that succeeds adds no message.
    EXPECT_EQ(msgs.boxes.size(), 1u);
    // The language is put back here because the fixture's own SetUp and TearDown do not touch it.
    St().LanguageIndex = 2;
}

} // namespace

namespace {

TEST_F(ParamReplies, ValueItsTypeCannotCarryIsRefusedBeforeTheDialog)
{
    int dialogs = 0;
    ParamCmdDialog().show = [&] { ++dialogs; };
    struct Case {
        int code;
        const char* text;
        bool sent;
    };
    // Address (type 1), contract hour (type 8), Qmax (type 4); then a text past one byte count.
    for (const Case c : {Case{27, "12x", false}, {20, "x5", false}, {10, "1.25", true}, {27, "12", true}}) {
        dialogs = 0;
        msgs.boxes.clear();
        RequestParamWrite(c.code, QString::fromUtf8(c.text));
        EXPECT_EQ(dialogs, c.sent ? 1 : 0) << c.code << " " << c.text;
        EXPECT_EQ(msgs.boxes.size(), c.sent ? 0u : 1u) << c.code << " " << c.text;
    }
    dialogs = 0;
    // With the four-byte serial the text takes 255 bytes; in whole two-byte registers that is 256,
    // one more than the byte count can hold.
    RequestParamWrite(45, QString(251, u'x'));
    EXPECT_EQ(dialogs, 0);
    // The installed callback refers to a local counter, so it must be gone before the test
    // returns.
    ParamCmdDialog() = {};
}

} // namespace

namespace {

TEST_F(ParamReplies, CalibrationCoefficientGoesToItsWord)
{
    St().ParWords.fill(QByteArray());
    ParamExch().FzlReadAnswered = false;
    SendParamRead(84);
    feed(readReply(kSerial, Hex("00 00 80 3F")));
    // Code 84 fills word 2 and code 83 belongs to word 1. The four bytes are kept as they came,
    // here the float 1.0, without conversion to text.
    EXPECT_EQ(St().ParWords[2], Hex("00 00 80 3F"));
    EXPECT_TRUE(ParamExch().FzlReadAnswered);
    EXPECT_TRUE(msgs.boxes.empty());

    // An answer with the serial alone has no word to keep.
    ParamExch().FzlReadAnswered = false;
    SendParamRead(83);
    // The serial matches and the CRC is right, but the byte count is 4, leaving nothing after the
    // serial. The word stays empty, the answer is not counted, and the message names the code.
    feed(readReply(kSerial, QByteArray()));
    EXPECT_TRUE(St().ParWords[1].isEmpty());
    EXPECT_FALSE(ParamExch().FzlReadAnswered);
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_EQ(msgs.boxes[0].text, QStringLiteral("Ошибка!!!83"));
    St().ParWords.fill(QByteArray());
}

} // namespace
