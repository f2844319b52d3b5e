// The controller's frames as they go on the wire, written out by hand, and
// the values the writes take from the controller view.

#include "ControllerFixture.h"

#include "common/Clock.h"
#include "shell/ProgramState.h"
#include "telemech/ControllerView.h"
#include "telemech/MbItems.h"

namespace {

// The tests call the encoders directly, without a ControllerLine: a case sets fields of the shared
// view or the program state, then compares the bytes or the optional that comes back. Both are
// read at the moment of the call, so assignments have to come first.
class MbFrames : public ControllerTest {};

TEST_F(MbFrames, ReadItemsAskTheirRegisters)
{
    const struct {
        int item, sensor;
        const char* wire;
        // Length of the whole answer: address, function and byte count, two bytes for each
        // register asked, two of CRC. Item 1 asks 0x15 = 21 registers, so 3 + 42 + 2 = 47.
        int replyLength;
    } cases[] = {
        {1, 0, "01 04 00 04 00 15 70 04", 47},
        {2, 0, "01 03 00 00 00 04 44 09", 13},
        {17, 2, "01 04 03 20 00 10 F0 48", 37},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(HexText(ModbusReadFrame(c.item, c.sensor)), QString::fromLatin1(c.wire));
        EXPECT_EQ(ReadReplyLength(c.item), c.replyLength);
    }
    // Items run from 1 to 17. The neighbours on both sides give an empty frame instead of a
    // request.
    EXPECT_TRUE(ModbusReadFrame(0, 0).isEmpty());
    EXPECT_TRUE(ModbusReadFrame(18, 0).isEmpty());
}

TEST_F(MbFrames, WritesCarryTheSerialAndTheViewsValue)
{
    ControllerView& v = YmcView();
    v.eSerNum = QStringLiteral("4512");
    // With the flag off, item 2 takes the typed date and time. With it on, the bytes would follow
    // the computer's clock and match no fixed frame.
    v.cbDT_IBM = false;
    v.meDate = QStringLiteral("14.12.2026");
    v.meTime = QStringLiteral("10:30");
    v.lePass = QStringLiteral("2958");
    v.cbWinterSummer = QString::fromUtf8("ВКЛ.");
    v.seTmExx = QStringLiteral("5");
    // Cleared cells go out as zero bytes, so the frame of item 1 is non-zero only where the lines
    // below put an address.
    for (int c = 1; c < kCurParamCols; ++c)
        v.sgCurParam[std::size_t(c)][1] = QString();
    // Column c lands in byte c - 1 after the serial number: columns 1, 4 and 6 give 07 00 00 09 00
    // 0C.
    v.sgCurParam[1][1] = QStringLiteral("7");
    v.sgCurParam[4][1] = QStringLiteral("9");
    v.sgCurParam[6][1] = QStringLiteral("12");
    const auto serial = ViewSerialNumber();
    ASSERT_TRUE(serial);
    // The value is taken from the view on each call, so the loop can change the speed between
    // cases. A value that does not encode becomes an empty array here and shows up as a wrong
    // frame, not as access to an empty optional.
    const auto frame = [&](int item) { return HexText(ModbusWriteFrame(item, *serial, WriteItemValue(item).value_or(QByteArray()))); };
    const struct {
        int item;
        const char* speed;
        // After the byte count comes the serial number, low byte first (4512 = 0x11A0, sent as A0
        // 11 00 00), then the value. The password 2958 = 0x0B8E goes as 8E 0B 00 00. Item 1 counts
        // 0x24 = 36 bytes: four of serial and 32 addresses.
        const char* wire;
    } cases[] = {
        {0, "", "01 10 07 30 00 04 08 A0 11 00 00 8E 0B 00 00 AC EE"},
        {1, "", "01 10 00 20 00 12 24 A0 11 00 00 07 00 00 09 00 0C 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 12 EB"},
        {2, "", "01 10 02 00 00 04 08 A0 11 00 00 A8 81 B2 32 3F 7C"},
        {3, "", "01 10 02 20 00 04 08 A0 11 00 00 01 00 00 00 3A 02"},
        {6, "", "01 10 02 50 00 04 08 A0 11 00 00 05 00 00 00 7A 4D"},
        {8, "9600", "01 10 02 70 00 04 08 A0 11 00 00 08 00 00 00 F9 5E"},
        {8, "150", "01 10 02 70 00 04 08 A0 11 00 00 00 00 00 00 FB 3E"},
        {8, "14400", "01 10 02 70 00 04 08 A0 11 00 00 0C 00 00 00 F8 6E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // Only item 8 uses the speed. 14400 has no index of its own and is sent as 12, the
        // fallback index.
        v.cbSpeed = QString::fromLatin1(c.speed);
        EXPECT_EQ(frame(c.item), QString::fromLatin1(c.wire));
    }
}

TEST_F(MbFrames, TheClockFromTheComputerAndTheSwitchInTheInterfaceLanguage)
{
    // The expected bytes are 0x32B281A8, the seconds from 01.01.2000 to 10:30:00. The 45 seconds
    // are dropped; kept, they would make the first byte D5.
    FixedClock clock(QStringLiteral("14.12.2026 10:30:45"));
    ControllerView& v = YmcView();
    v.cbDT_IBM = true;
    // A typed date that differs from the clock shows that it is ignored while the flag is on.
    v.meDate = QStringLiteral("01.01.2020");
    v.meTime = QStringLiteral("00:00");
    EXPECT_EQ(HexText(*WriteItemValue(2)), QStringLiteral("A8 81 B2 32"));

    // "ON" is the English switch; in Russian it is no "ВКЛ." and writes 0.
    v.cbWinterSummer = QStringLiteral("ON");
    St().LanguageIndex = 3;
    EXPECT_EQ(HexText(*WriteItemValue(3)), QStringLiteral("01 00 00 00"));
    St().LanguageIndex = 2;
    EXPECT_EQ(HexText(*WriteItemValue(3)), QStringLiteral("00 00 00 00"));
}

TEST_F(MbFrames, SpeedsByTextAndByIndex)
{
    // The text must match exactly: a space inside, an empty string or letters all give index 12.
    const struct {
        const char* text;
        int index;
    } toIndex[] = {{"150", 0}, {"300", 3}, {"9600", 8}, {"921600", 15}, {"9 600", 12}, {"", 12}, {"abc", 12}};
    for (const auto& c : toIndex)
        EXPECT_EQ(ControllerSpeedIndex(QString::fromLatin1(c.text)), c.index) << c.text;
    // The way back is not a mirror. Index 2 reads as 150, which would be written as 0, and indexes
    // from 16 up read as 115200.
    const struct {
        std::uint32_t index;
        const char* text;
    } toText[] = {{0, "150"}, {2, "150"}, {8, "9600"}, {15, "921600"}, {16, "115200"}, {0xFFFFFFFF, "115200"}};
    for (const auto& c : toText)
        EXPECT_EQ(ControllerSpeedText(c.index), QString::fromLatin1(c.text)) << c.index;
}

TEST_F(MbFrames, ValuesThatDoNotEncodeGiveNoFrame)
{
    ControllerView& v = YmcView();
    const struct {
        const char* what;
        int item;
        // Each setter spoils one input just past what fits: 4294967296 is 2^32, one more than 32
        // bits hold, and 256 is one more than a byte holds. The date case also turns the clock
        // flag off, so that the typed date is the one judged.
        std::function<void()> set;
    } cases[] = {
        {"password with a letter", 0, [&] { v.lePass = QStringLiteral("12a4"); }},
        {"password past 32 bits", 0, [&] { v.lePass = QStringLiteral("4294967296"); }},
        {"empty password", 0, [&] { v.lePass.clear(); }},
        {"address 256", 1, [&] { v.sgCurParam[3][1] = QStringLiteral("256"); }},
        {"address text", 1, [&] { v.sgCurParam[3][1] = QStringLiteral("--"); }},
        {"a date that does not exist", 2, [&] { v.cbDT_IBM = false; v.meDate = QStringLiteral("31.02.2026"); v.meTime = QStringLiteral("10:00"); }},
        {"interval 7", 4, [&] { v.seOperUexx = QStringLiteral("7"); }},
        {"interval -1", 7, [&] { v.seTmEbat = QStringLiteral("-1"); }},
    };
    for (const auto& c : cases) {
        // Starting from a fresh view keeps the bad value of one case from causing the refusal in
        // the next.
        ResetControllerView();
        c.set();
        EXPECT_FALSE(WriteItemValue(c.item)) << c.what;
    }
    ResetControllerView();
    EXPECT_FALSE(ViewSerialNumber());   // "X"
    v.eSerNum = QStringLiteral("4512");
    EXPECT_EQ(ViewSerialNumber(), 4512u);
}

} // namespace
