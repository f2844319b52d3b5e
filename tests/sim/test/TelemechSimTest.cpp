// The telemechanics unit's Modbus side over its pseudo-terminal: frames
// written out here byte by byte, and libmodbus's RTU client as an outside
// peer; its image per edition and the sorn-sim command.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <future>
#include <memory>
#include <modbus.h>

#include "ModbusPeer.h"
#include "ProgramEnd.h"
#include "SpoiltAnswers.h"
#include "sim/lib/SimCli.h"
#include "sim/lib/TelemechSim.h"
#include "support/ModulePeer.h"
#include "support/Support.h"

using namespace sim;

namespace {

QByteArray Hex(const char* text) { return QByteArray::fromHex(text); }

// Reads four bytes least significant first from any offset; nothing checks the length, so callers
// test the reply's size first where a short one could come.
quint32 Le32(const QByteArray& b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }

float Single(quint32 u)
{
    float f = 0;
    std::memcpy(&f, &u, 4);
    return f;
}

// The last two bytes must equal the CRC of all before them. A reply of two bytes or fewer, such as
// an empty one after a timeout, counts as bad.
bool CrcGood(const QByteArray& frame) { return frame.size() > 2 && TestCrc16(frame.chopped(2)) == frame.right(2); }

// Dereferences the parse result unchecked, so the text must be a rule that ParseFault accepts.
FaultRule Rule(const char* text) { return *ParseFault(QString::fromLatin1(text), nullptr); }

// A unit whose every value names itself: sensor n reads 10n + 0.25, the
// states and the counters are numbers no default has.
void Mark(TelemechDevice& tm)
{
    // Steps of 10 plus 0.25 are exact in a float, so the tests can compare with plain equality:
    // sensor 9 is exactly 90.25.
    for (int n = 1; n <= TelemechDevice::Sensors; ++n)
        tm.setSensorValue(n, 10.0f * float(n) + 0.25f);
    tm.setValue(TelemechDevice::BatteryVoltage, 3.55f);
    // All four bytes of each state differ, so a swapped byte or register shows up in the answer.
    tm.setStates(0x12345678, 0x9ABCDEF0);
    // Counter k becomes 100001 * k, so counter 3 is 300003 and a read from the wrong counter is
    // told at once.
    for (int k = 1; k <= TelemechDevice::Counters; ++k)
        tm.setCounter(k, 100000u * quint32(k) + quint32(k));
}

class TelemechSimTest : public SornTest {
protected:
    // Each test gets its own edition 8 unit of variant G, so the tallies of commands start afresh.
    // The values are marked before the line is opened, so the first read already sees them.
    void SetUp() override
    {
        m_sim = std::make_unique<TelemechSim>(8, TmVariant::G);
        Mark(tm());
        QString error;
        ASSERT_TRUE(m_sim->start(&error)) << error.toStdString();
        ASSERT_TRUE(port.open(m_sim->portPath()));
    }

    TelemechSim& sim() { return *m_sim; }
    TelemechDevice& tm() { return m_sim->tm(); }

    // The caller names the reply length: 5 for a refusal, 8 for a coil echo, 5 plus the data bytes
    // for a read. Too small a number would leave bytes in the line for the next read.
    QByteArray ask(const QByteArray& frame, int replyLength, int timeoutMs = 5000)
    {
        EXPECT_TRUE(port.write(frame));
        return port.read(replyLength, timeoutMs);
    }

    // What the three commands act on, to compare before and after.
    struct Held {
        float sensor1;
        std::array<quint32, 6> counters;
        quint32 current, previous;
        // Compares every member, so a field added to Held is covered by the before and after
        // checks without further work.
        bool operator==(const Held&) const = default;
    };
    // Takes the values straight from the device object, not over the line, so a check of what a
    // command did does not depend on the read answers being right.
    Held held()
    {
        Held h{tm().sensorValue(1), {}, tm().stateCurrent(), tm().statePrevious()};
        for (int k = 1; k <= 6; ++k)
            h.counters[size_t(k - 1)] = tm().counter(k);
        return h;
    }

    ProgramEnd port;

private:
    std::unique_ptr<TelemechSim> m_sim;
};

}  // namespace

TEST_F(TelemechSimTest, ReadsAnswerTheValuesAndCountersTheUnitHolds)
{
    // Function 4 from register 0x0300 for 0x48 = 72 registers. They carry 144 bytes (0x90), and
    // with three head bytes and two CRC bytes the answer is 149 long.
    const QByteArray values = ask(Hex("01 04 03 00 00 48 F0 78"), 149);
    ASSERT_EQ(values.size(), 149);
    EXPECT_EQ(values.left(3).toHex(' '), "01 04 90");
    EXPECT_TRUE(CrcGood(values));
    for (int i = 0; i < TelemechDevice::Values; ++i)
        EXPECT_EQ(Le32(values, 3 + 4 * i), tm().rawValue(i)) << "value " << i;
    EXPECT_EQ(Single(Le32(values, 3)), 10.25f) << "sensor 1 first";
    EXPECT_EQ(Single(Le32(values, 3 + 4 * 8)), 90.25f) << "sensor 9";
    EXPECT_EQ(Single(Le32(values, 3 + 4 * 10)), 3.55f) << "battery voltage";
    // The low byte goes out first, unlike the usual Modbus register order. Value 32 starts at byte
    // 3 + 4 * 32 = 131, which is register 64 of the block.
    EXPECT_EQ(values.mid(3 + 4 * 32, 4).toHex(' '), "78 56 34 12") << "current state";
    EXPECT_EQ(values.mid(3 + 4 * 35, 4).toHex(' '), "f0 de bc 9a") << "previous state";

    // The counters' block is 0x50 = 80 registers from 0x0400. Kind 1 is read with the whole block,
    // the others with four registers from their own start; in each case the counter is the first
    // four bytes of data.
    struct Case {
        const char* frame;
        int kind;
        int length;   // of the answer
    } cases[] = {
        {"01 04 04 00 00 50 F1 06", 1, 5 + 160},
        {"01 04 04 02 00 04 51 39", 2, 13},
        {"01 04 04 18 00 04 70 FE", 3, 13},
        {"01 04 04 1A 00 04 D1 3E", 4, 13},
        {"01 04 04 48 00 04 70 EF", 5, 13},
        {"01 04 04 4C 00 04 31 2E", 6, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        const QByteArray a = ask(Hex(c.frame), c.length);
        ASSERT_EQ(a.size(), c.length);
        EXPECT_TRUE(CrcGood(a));
        EXPECT_EQ(a.left(2).toHex(' '), "01 04");
        // The cast matters for the long answer: its count byte is 165 - 5 = 160, which a signed
        // char would hold as a negative number.
        EXPECT_EQ(quint8(a[2]), c.length - 5);
        EXPECT_EQ(Le32(a, 3), 100000u * quint32(c.kind) + quint32(c.kind));
    }
    // Nothing came beyond the answers.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // An answer longer than its expected length would have left its tail here.
    EXPECT_TRUE(port.readNow().isEmpty());
    // One read of the values and six of the counters; the log keeps the quantity in registers, not
    // bytes.
    ASSERT_EQ(tm().reads().size(), 7u);
    EXPECT_EQ(tm().reads()[0].start, 0x0300);
    EXPECT_EQ(tm().reads()[0].quantity, 72);
}

TEST_F(TelemechSimTest, EachCoilCommandIsEchoedAndChangesOnlyItsOwnPart)
{
    // Coil addresses are a space apart from the input registers: writing coils at 0x0300 erases
    // the counters, though reading registers at 0x0300 gives the sensor values. The echo is the
    // first six bytes of the command with a CRC of its own.
    struct Case {
        const char* frame;
        const char* echo;
        std::function<void(Held&)> change;   // what the command does to what the unit held
    } cases[] = {
        {"01 0F 05 00 00 01 01 01 EF 02", "01 0F 05 00 00 01 94 C7", [](Held& h) { h.sensor1 = 0.0f; }},
        {"01 0F 05 00 00 01 01 00 2E C2", "01 0F 05 00 00 01 94 C7", [](Held&) {}},   // coil off: nothing
        {"01 0F 03 00 00 20 04 00 00 00 00 D0 78", "01 0F 03 00 00 20 54 57", [](Held& h) { h.counters = {}; }},
        {"01 0F 04 00 00 20 04 00 00 00 00 F6 48", "01 0F 04 00 00 20 55 23",
         [](Held& h) { h.current = h.previous = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        // Marking again in each pass gives every command something nonzero to clear, whatever the
        // one before it did.
        Mark(tm());
        // The expected state is the present one with just the command's own change applied, so a
        // command that touches anything else fails the comparison.
        Held expected = held();
        c.change(expected);
        EXPECT_EQ(ask(Hex(c.frame), 8).toHex(' '), Hex(c.echo).toHex(' '));
        EXPECT_TRUE(held() == expected);
        ASSERT_FALSE(tm().coilWrites().empty());
        EXPECT_EQ(tm().coilWrites().back().exception, 0);
        // Seven bytes go before the coil data (address, function, start, quantity, byte count) and
        // two CRC bytes after it. The 13-byte erase command leaves four.
        EXPECT_EQ(tm().coilWrites().back().data, Hex(c.frame).mid(7).chopped(2));
    }
    // Four commands were sent but the zeroing tally is 1: writing the coil as 0 is echoed and
    // logged, yet does not count as a zeroing.
    EXPECT_EQ(tm().zeroings(), 1);
    EXPECT_EQ(tm().erasures(), 1);
    EXPECT_EQ(tm().resets(), 1);

    // What the commands cleared reads back so.
    for (const Case& c : cases)
        ask(Hex(c.frame), 8);
    // The last marking came before the reset command, so sensor 1 held 10.25 again until the
    // commands were repeated just above.
    const QByteArray values = ask(Hex("01 04 03 00 00 48 F0 78"), 149);
    EXPECT_EQ(values.mid(3, 4).toHex(' '), "00 00 00 00") << "sensor 1 after its zeroing";
    EXPECT_EQ(values.mid(3 + 4 * 32, 4).toHex(' '), "00 00 00 00");
    EXPECT_EQ(values.mid(3 + 4 * 35, 4).toHex(' '), "00 00 00 00");

    // A command that comes a byte at a time is carried out once, when whole.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        const QByteArray frame = Hex(c.frame);
        // Pauses of about 10 ms must not end a frame: the unit has to gather the bytes until the
        // command is complete.
        for (char b : frame) {
            ASSERT_TRUE(port.write(QByteArray(1, b)));
            WaitUntil([] { return false; }, 10);   // each byte reaches the unit on its own
        }
        EXPECT_EQ(port.read(8).toHex(' '), Hex(c.echo).toHex(' '));
    }
    // Three rounds went out: the first table pass, the repeat before the read, and the bytewise
    // pass. A higher number would mean a partial frame was acted on.
    EXPECT_EQ(tm().zeroings(), 3);
    EXPECT_EQ(tm().erasures(), 3);
    EXPECT_EQ(tm().resets(), 3);
}

TEST_F(TelemechSimTest, FramesTheUnitHasNoPlaceForAreRefusedAndChangeNothing)
{
    // A refusal is the function with its top bit set (04 gives 84, 0F gives 8F) and a code: 01
    // function, 02 address, 03 value. The values end before 0x0300 + 72 = 0x0348 and the counters
    // before 0x0450. Asking 0x7E = 126 registers also runs past the values, yet 03 is expected, so
    // the quantity is judged before the range. The erase and reset commands take nothing but zero
    // bits.
    struct Case {
        const char* frame;
        const char* answer;
    } cases[] = {
        {"01 04 03 48 00 01 B1 98", "01 84 02 C2 C1"},   // past the values
        {"01 04 03 46 00 04 10 58", "01 84 02 C2 C1"},   // running past their end
        {"01 04 04 4E 00 04 90 EE", "01 84 02 C2 C1"},   // past the counters
        {"01 04 03 00 00 00 F0 4E", "01 84 03 03 01"},   // no register asked
        {"01 04 03 00 00 7E 70 6E", "01 84 03 03 01"},   // more than a read may ask
        {"01 0F 06 00 00 01 01 01 EF 31", "01 8F 02 C5 F1"},   // no such coil
        {"01 0F 03 00 00 10 02 00 00 D1 20", "01 8F 02 C5 F1"},   // half the erase coils
        {"01 0F 05 00 00 01 01 03 6E C3", "01 8F 03 04 31"},   // bits beside the coil
        {"01 0F 05 00 00 01 02 01 00 B3 8C", "01 8F 03 04 31"},   // byte count not the quantity's
        {"01 0F 03 00 00 20 04 00 00 00 01 11 B8", "01 8F 03 04 31"},
        {"01 0F 04 00 00 20 04 00 00 FF 00 B7 B8", "01 8F 03 04 31"},
        {"01 06 00 01 00 01 19 CA", "01 86 01 83 A0"},   // a function it does not serve
    };
    const Held before = held();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        const QByteArray a = ask(Hex(c.frame), 5);
        EXPECT_EQ(a.toHex(' '), Hex(c.answer).toHex(' '));
    }
    // One comparison after the whole table is enough, since no row may change anything.
    EXPECT_TRUE(held() == before);
    EXPECT_EQ(tm().zeroings() + tm().erasures() + tm().resets(), 0);
    // A frame for another address is not the unit's to answer.
    EXPECT_TRUE(ask(Hex("02 04 03 00 00 48 F0 4B"), 1, 300).isEmpty());
    // The foreign frame must be dropped whole; bytes kept from it would spoil this request.
    EXPECT_EQ(ask(Hex("01 04 03 00 00 48 F0 78"), 149).size(), 149);
}

TEST_F(TelemechSimTest, FaultSwitchesSpoilTheAnswers)
{
    const QByteArray read = Hex("01 04 03 00 00 48 F0 78");
    const QByteArray good = ask(read, 149);
    ASSERT_EQ(good.size(), 149);
    // The number after the colon limits a rule to one answer. Plain "exception" refuses with code
    // 02, while "exception=4" names the code. "truncated=4" drops the last four bytes, 149 - 4 =
    // 145. The chunked, slow and late rules alter the timing alone, so the full answer must still
    // match.
    CheckSpoiltAnswers(sim().faults(), port, read, good, {
        {"exception:1", 5,
         [](const QByteArray& a) { EXPECT_EQ(a.toHex(' '), "01 84 02 c2 c1"); }},
        {"exception=4:1", 5,
         [](const QByteArray& a) { EXPECT_EQ(a.toHex(' '), "01 84 04 42 c3"); }},
        {"bad-check:1", 149,
         [&](const QByteArray& a) {
             EXPECT_FALSE(CrcGood(a));
             // With the first 148 bytes intact and the CRC wrong, the damage can only be in the
             // last CRC byte.
             EXPECT_EQ(a.left(148), good.left(148));
         }},
        {"truncated=4:1", 145, [&](const QByteArray& a) { EXPECT_EQ(a, good.left(145)); }},
        {"wrong-address:1", 1,
         [](const QByteArray& a) { EXPECT_TRUE(a.isEmpty()); }},
        {"silent:1", 1, [](const QByteArray& a) { EXPECT_TRUE(a.isEmpty()); }},
        {"chunked=16:1", 149, [&](const QByteArray& a) { EXPECT_EQ(a, good); }},
        {"slow=1:1", 149, [&](const QByteArray& a) { EXPECT_EQ(a, good); }},
        {"late=50:1", 149, [&](const QByteArray& a) { EXPECT_EQ(a, good); }},
        {"flip-byte=3:1", 149,
         [&](const QByteArray& a) {
             // The CRC fits the altered data, so a client cannot notice this fault by the
             // checksum. Byte 3, counted from 0, is the first byte of sensor 1.
             EXPECT_TRUE(CrcGood(a));
             EXPECT_NE(a.mid(3, 4), good.mid(3, 4));
         }},
    });
}

TEST_F(TelemechSimTest, ARefusedCommandIsNotCarriedOut)
{
    // The erase coils' register only: the value read goes on.
    FaultRule r = Rule("exception=1");
    // The filter goes by the start register in the request. Together the two rules cover the erase
    // coils at 0x0300 and the zeroing coil at 0x0500, and leave requests at 0x0400 alone.
    r.when = TelemechSim::ForRegister(0x0300);
    sim().addFault(r);
    r.when = TelemechSim::ForRegister(0x0500);
    sim().addFault(r);
    const Held before = held();
    EXPECT_EQ(ask(Hex("01 0F 05 00 00 01 01 01 EF 02"), 5).toHex(' '), "01 8f 01 85 f0");
    EXPECT_EQ(ask(Hex("01 0F 03 00 00 20 04 00 00 00 00 D0 78"), 5).toHex(' '), "01 8f 01 85 f0");
    // The fault must stop the command itself, not merely replace its echo.
    EXPECT_TRUE(held() == before);
    EXPECT_EQ(tm().zeroings(), 0);
    EXPECT_EQ(tm().erasures(), 0);
    EXPECT_EQ(ask(Hex("01 04 04 00 00 50 F1 06"), 165).size(), 165);
    // The same function as the refused commands, but at 0x0400, so it is carried out.
    EXPECT_EQ(ask(Hex("01 0F 04 00 00 20 04 00 00 00 00 F6 48"), 8).toHex(' '), "01 0f 04 00 00 20 55 23");
    EXPECT_EQ(tm().resets(), 1);
}

TEST_F(TelemechSimTest, AnOutsideModbusClientReadsAndCommandsTheUnit)
{
    // Two readers on one pseudo-terminal would take bytes from each other, so the test's own end
    // is closed before libmodbus opens the port.
    port.close();
    ModbusPeer peer(sim().portPath());
    ASSERT_TRUE(peer.connected());

    ModbusPeer::Result r = peer.readInput(0x0300, 72);
    // The client returns the number of registers read, or -1 with the reason in error.
    ASSERT_EQ(r.rc, 72) << modbus_strerror(r.error);
    for (int n = 1; n <= TelemechDevice::Sensors; ++n)
        EXPECT_EQ(Single(ValueOfRegisters(r.regs, 2 * (n - 1))), 10.0f * float(n) + 0.25f) << "sensor " << n;
    // Registers 64 and 70 are values 32 and 35, two registers to a value.
    EXPECT_EQ(ValueOfRegisters(r.regs, 64), 0x12345678u);
    EXPECT_EQ(ValueOfRegisters(r.regs, 70), 0x9ABCDEF0u);

    for (int kind = 1; kind <= 6; ++kind) {
        SCOPED_TRACE(kind);
        r = peer.readInput(TelemechDevice::CounterRegister(kind), kind == 1 ? 80 : 4);
        ASSERT_EQ(r.rc, kind == 1 ? 80 : 4) << modbus_strerror(r.error);
        EXPECT_EQ(ValueOfRegisters(r.regs, 0), 100000u * quint32(kind) + quint32(kind));
    }

    EXPECT_EQ(peer.writeBits(0x0500, {1}).rc, 1);
    EXPECT_EQ(tm().sensorValue(1), 0.0f);
    EXPECT_EQ(tm().counter(3), 300003u);
    // Thirty-two zero bits are packed into four zero bytes, the erase command of the frame tests.
    // The states are checked afterwards to show that erasing leaves them alone.
    EXPECT_EQ(peer.writeBits(0x0300, std::vector<uint8_t>(32, 0)).rc, 32);
    for (int kind = 1; kind <= 6; ++kind)
        EXPECT_EQ(tm().counter(kind), 0u) << kind;
    EXPECT_EQ(tm().stateCurrent(), 0x12345678u);
    EXPECT_EQ(peer.writeBits(0x0400, std::vector<uint8_t>(32, 0)).rc, 32);
    EXPECT_EQ(tm().stateCurrent(), 0u);
    EXPECT_EQ(tm().statePrevious(), 0u);
    r = peer.readInput(0x0400, 4);
    ASSERT_EQ(r.rc, 4);
    EXPECT_EQ(ValueOfRegisters(r.regs, 0), 0u) << "the erased counter reads 0";

    // Refusals as the client sees them.
    r = peer.readInput(0x0600, 2);
    EXPECT_EQ(r.rc, -1);
    EXPECT_EQ(r.error, EMBXILADD);
    // Address 0x0500 has a single coil, so a write of two is refused by address, code 02.
    EXPECT_EQ(peer.writeBits(0x0500, {1, 1}).error, EMBXILADD);
    sim().addFault(Rule("exception=4:1"));
    // The rule is spent on this read; the same read on the next line must succeed.
    EXPECT_EQ(peer.readInput(0x0300, 72).error, EMBXSFAIL);
    EXPECT_EQ(peer.readInput(0x0300, 72).rc, 72);
}

// The device is built from page 1 of each image, so this also checks that the page's layout and
// the device's reading of it agree.
TEST(TelemechImage, EachEditionGetsAPassportItTakesAndItsPageLayout)
{
    struct Case {
        int edition;
        TmVariant variant;
        quint16 config;
        int sensors;            // analog sensors with a value
        const char* analog;     // the start of the analog string
    } cases[] = {
        {8, TmVariant::G, 0x0070, 6, "BEJKMW00123456"},
        {8, TmVariant::Tmas, 0x0070, 8, "ADJKMNTU12345678"},
        {4, TmVariant::G, 0x00A0, 3, "BJW0000000000000102"},
        {5, TmVariant::G, 0x00E0, 3, "BJW0000000000000102"},
        {6, TmVariant::G, 0x0030, 3, "BJW0000000000000102"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition);
        const NewCorrImage img = BuildNewCorrImage(TelemechImageOptions(c.edition, c.variant));
        EXPECT_EQ(img.config0(), c.config);
        // Complex kind (bits 5-7) and sub-type (bits 4-7) the edition takes.
        const int kind = c.config >> 5 & 7, sub = c.config >> 4 & 15;
        const bool bit4 = c.config & 0x10;
        switch (c.edition) {
        case 8: EXPECT_TRUE(bit4 && (sub == 5 || sub == 7 || sub == 15)); break;
        case 6: EXPECT_TRUE(bit4 && kind != 0 && (sub == 3 || sub == 5)); break;
        case 5: EXPECT_TRUE(!bit4 && kind == 7); break;
        case 4: EXPECT_TRUE(!bit4 && kind == 5); break;
        }
        const QByteArray p0 = img.page(0), p1 = img.page(1);
        EXPECT_EQ(p0.at(25) == 'T', c.variant == TmVariant::Tmas) << "the sixth software character tells TMAS";
        // The first eight characters stand for the sensors, '0' meaning none: "BJW00000" has
        // three, which is the count in the table.
        EXPECT_TRUE(p1.mid(396).startsWith(c.analog)) << p1.mid(396, 32).toStdString();

        const TelemechDevice tm(p1, c.edition);
        for (int n = 1; n <= TelemechDevice::Sensors; ++n) {
            // Threshold pairs are eight bytes apart, low first: sensor 2 has 228 and 232. On a
            // TMAS page a ninth pair would fall on the pre-thresholds at 284, so the limits are
            // used just for configured sensors.
            const float lo = Single(Le32(p1, 220 + 8 * (n - 1))), hi = Single(Le32(p1, 224 + 8 * (n - 1)));
            if (n <= c.sensors)
                EXPECT_TRUE(tm.sensorValue(n) > lo && tm.sensorValue(n) < hi) << "sensor " << n;
            else
                EXPECT_EQ(tm.sensorValue(n), 0.0f) << "sensor " << n;
        }
    }
    // The water meter of edition 5: pulse factor, Qmax, Qtrn, Qmin, Qtrs,
    // the output divider.
    const QByteArray w = BuildNewCorrImage(TelemechImageOptions(5)).page(1);
    const float meter[] = {10.0f, 2.5f, 0.1f, 0.025f, 0.0125f};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Single(Le32(w, 184 + 4 * i)), meter[i]) << 184 + 4 * i;
    // Setting k lies at byte 15 + k, which puts setting 19, the divider, at byte 34.
    EXPECT_EQ(quint8(w[15 + 19]), 10);
    EXPECT_EQ(Le32(BuildNewCorrImage(TelemechImageOptions(4)).page(1), 184), 0u) << "no meter in edition 4";
}

TEST_F(SornTest, SornSimTelemechRunsTheUnitOfTheEditionAsked)
{
    // Refusals are matched by a fragment of the message, so the rest of its wording may change.
    // TMAS is accepted with edition 8 and refused with edition 5.
    struct Parse {
        QStringList args;
        const char* error;   // nullptr: accepted
    } parses[] = {
        {{"telemech", "--port", "COM1"}, nullptr},
        {{"telemech", "--port", "COM1", "--variant", "tmas", "--edition", "8", "--password-level", "3"}, nullptr},
        {{"telemech", "--port", "COM1", "--edition", "6", "--fault", "exception=1@768"}, nullptr},
        {{"telemech", "--port", "COM1", "--variant", "x"}, "bad variant"},
        {{"telemech", "--port", "COM1", "--edition", "7"}, "bad edition"},
        {{"telemech", "--port", "COM1", "--edition", "5", "--variant", "tmas"}, "edition 8"},
        {{"telemech", "--port", "COM1", "--device", "tm-g"}, "takes --variant"},
        {{"newcorr", "--port", "COM1", "--variant", "tmas"}, "telemechanics unit's"},
        {{"classic", "--port", "COM1", "--edition", "8"}, "telemechanics unit's"},
    };
    for (const Parse& c : parses) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QString error;
        EXPECT_EQ(ParseSimArgs(c.args, &error).has_value(), c.error == nullptr) << error.toStdString();
        if (c.error) {
            EXPECT_TRUE(error.contains(QLatin1String(c.error))) << error.toStdString();
        }
    }
    const std::optional<SimOptions> o =
        ParseSimArgs({"telemech", "--port", "COM1", "--variant", "tmas", "--fault", "exception=1@768"}, nullptr);
    ASSERT_TRUE(o);
    // No edition was given, so 8 is the default.
    EXPECT_EQ(o->edition, 8);
    // The 768 after the @ is 0x0300 in decimal. The predicate takes the whole request frame: the
    // erase command at 0x0300 matches, the counter read at 0x0400 does not.
    EXPECT_TRUE(o->faults[0].when(Hex("01 0F 03 00 00 20 04 00 00 00 00 D0 78")));
    EXPECT_FALSE(o->faults[0].when(Hex("01 04 04 00 00 50 F1 06")));
    EXPECT_TRUE(SimUsage().contains("sorn-sim telemech"));

    // The configuration word is stored low byte first, so "e0 00" is 0x00E0, the word of edition
    // 5.
    struct Run {
        QStringList extra;
        const char* config;   // passport bytes 62..63
        QByteArray analog;
    } runs[] = {
        {{"--variant", "tmas"}, "70 00", "ADJKMNTU"},
        {{"--edition", "5"}, "e0 00", "BJW00000"},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.extra.join(' ').toStdString());
        QProcess p;
        const QString link = folder.path("Ports/COM7");
        QString said;
        const QStringList args = QStringList{"telemech", "--port", "COM7", "--program-folder", folder.path()};
        ASSERT_TRUE(StartSornSim(p, args + run.extra, link, &said))
            << said.toStdString();
        {
            // The block closes this end before the Modbus client opens the same link.
            ProgramEnd port;
            ASSERT_TRUE(port.open(link));
            // The second byte is the page number: 0 brings the passport and 1 the unit's
            // parameters, each 528 bytes. These requests and Modbus are served on one line.
            ASSERT_TRUE(port.write(Hex("80 00 9F 8F")));
            EXPECT_EQ(port.read(528).mid(62, 2).toHex(' '), run.config);
            ASSERT_TRUE(port.write(Hex("80 01 5E 4F")));
            EXPECT_EQ(port.read(528).mid(396, 8), run.analog);
        }
        {
            ModbusPeer peer(link);
            ASSERT_TRUE(peer.connected());
            const ModbusPeer::Result r = peer.readInput(0x044C, 4);
            ASSERT_EQ(r.rc, 4) << modbus_strerror(r.error);
            EXPECT_EQ(ValueOfRegisters(r.regs, 0), 736120u) << "counter 6 as a unit starts";
            // Sent so that the program has a command to report; its first six bytes are looked for
            // in the output below.
            EXPECT_EQ(peer.writeBits(0x0400, std::vector<uint8_t>(32, 0)).rc, 32);
        }
        // The output is checked after the program has been interrupted, when said also holds what
        // it printed while serving.
        EXPECT_TRUE(InterruptSornSim(p, &said)) << said.toStdString();
        EXPECT_TRUE(said.contains("01 0F 04 00 00 20")) << said.toStdString();
    }
}
