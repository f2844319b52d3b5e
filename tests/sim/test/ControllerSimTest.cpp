// The Modbus logging controller over its pseudo-terminal: frames written
// out here byte by byte, libmodbus's RTU client as an outside peer, and the
// sorn-sim command.
#include <QProcess>
#include <memory>
#include <modbus.h>

#include "ModbusPeer.h"
#include "ProgramEnd.h"
#include "SpoiltAnswers.h"
#include "sim/lib/ControllerSim.h"
#include "sim/lib/SimCli.h"
#include "support/ModulePeer.h"
#include "support/Support.h"

using namespace sim;

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so the spaces between the bytes
// cost nothing.
QByteArray Hex(const char* text) { return QByteArray::fromHex(text); }

// A reply as it must come: the bytes and their CRC.
QByteArray Framed(const QByteArray& body) { return body + TestCrc16(body); }

// Dereferences the parse result unchecked, so the text has to be a rule ParseFault accepts.
FaultRule Rule(const char* text) { return *ParseFault(QString::fromLatin1(text), nullptr); }

// Counted in seconds from 1 January 2000: 850559400 is 9844 days and 10.5 hours. On the wire it
// goes least significant byte first, as A8 81 B2 32.
constexpr quint32 kClock = 0x32B281A8;   // 14.12.2026 10:30:00
// The bytes follow from mark(): 00 for places 0 and 5, which have an address, 02 for place 3 with
// its CRC failure, and 01 for the places left disabled.
const char* const kStates = "00 01 01 02 01 00 01 01";   // places 0..7 as marked

class ControllerSimTest : public SornTest {
protected:
    // The device gets its values before the simulator starts, so the first frame already meets
    // them. The port is opened last, on the path of the running simulator. A failed assertion here
    // keeps the test body from running.
    void SetUp() override
    {
        m_sim = std::make_unique<ControllerSim>();
        mark(dev());
        QString error;
        ASSERT_TRUE(m_sim->start(&error)) << error.toStdString();
        ASSERT_TRUE(port.open(m_sim->portPath()));
    }

    // Values no default has, each easy to tell in a reply: the clock stands
    // still; places 0, 3, 5 at bus addresses 7, 8, 9, place 3 failing its CRC.
    static void mark(ControllerDevice& d)
    {
        // Without a constant time source the clock could move on between a write and a reply, and
        // its bytes could not be compared exactly.
        d.setTimeSource([] { return qint64(0); });
        d.setClockSeconds(kClock);
        // Reads back as FF FF FF FF, which is -1 in two's complement.
        d.setTimeCorrection(-1);
        // Deliberately not zero: the password read answers 00 00 00 00, and only a non-zero value
        // shows that this is not simply the value held.
        d.setPassword(2958);
        d.setPool({});
        // Every place starts disabled and without an address; the three setSensor calls below then
        // override places 0, 3 and 5, so they have to come after this loop.
        for (int p = 0; p < ctl::Sensors; ++p)
            d.setState(p, 0x01);
        d.setSensor(0, 7, 0x00);
        d.setSensor(3, 8, 0x02);
        d.setSensor(5, 9, 0x00);
        // These values are exact in binary, so their bytes can be written out by hand: 100.0f is
        // 0x42C80000 and goes out as 00 00 C8 42.
        d.setMeasurements(2, {1.0f, 2.0f, 0.5f, -1.0f, 100.0f, 12.5f, 0.25f, 0.0f});
        d.setSupply(ControllerDevice::ControllerVoltage, 3.5f);
        d.setSupply(ControllerDevice::ControllerTemperature, 21.5f);
        d.setSupply(ControllerDevice::ExternalVoltage, 12.0f);
        d.setSupply(ControllerDevice::BatteryLife, 87.5f);
        // The current word comes first, then the previous one. In the reply they are kept apart by
        // eight zero bytes and followed by the states of places 0 to 7.
        d.setAlarmWords(0x12345678, 0x9ABCDEF0);
        // An index travels in two bytes and its time in four, in separate register blocks: 215
        // reads as D7 00 from 0x0500, and 0x01020304 as 04 03 02 01 from 0x0508.
        d.setIndex(ControllerDevice::Operational, 215, 0x01020304);
        d.setIndex(ControllerDevice::Interventions, 12, 0x05060708);
        d.setIndex(ControllerDevice::Service, 0, 0);
        d.setIndex(ControllerDevice::Alarm, 3, 0x090A0B0C);
    }

    ControllerSim& sim() { return *m_sim; }
    ControllerDevice& dev() { return m_sim->device(); }

    // What a write may change, to compare before and after.
    struct Held {
        QByteArray pool;
        quint32 clock, summer, speed, password;
        std::array<quint32, 4> intervals;
        quint32 alarm;
        bool operator==(const Held&) const = default;
    };
    // Two snapshots can be equal only because the time source stands still; with a running clock
    // the clock field alone could make them differ.
    Held held()
    {
        Held h{dev().pool(), dev().clockSeconds(), dev().summerSwitch(), dev().speedIndex(), dev().password(), {},
               dev().alarmCurrent()};
        // Intervals count from 0 here, while their registers lie 0x10 apart from 0x0230, so
        // interval 3 is register 0x0260.
        for (int i = 0; i < 4; ++i)
            h.intervals[size_t(i)] = dev().interval(i);
        return h;
    }

    // The program's end of the line. A test that brings its own client closes it first.
    ProgramEnd port;

private:
    std::unique_ptr<ControllerSim> m_sim;
};

}  // namespace

// Sends each request as fixed bytes and compares the whole reply, so register layout, byte order
// and byte count are checked together. Replies from the 03 blocks repeat the serial, A0 11 00 00
// for 4512, before the value; those from the 04 blocks do not.
TEST_F(ControllerSimTest, ReadsAnswerWhatTheControllerHolds)
{
    // The request asks for 0x15 = 21 registers, so the text is filled with zeros to 42 bytes, the
    // 2A of the reply header.
    const QByteArray version = QByteArray("SornLA v3.02 sim").leftJustified(42, '\0');
    // The pool answers 0x24 = 36 bytes: four of serial, six written out for places 0 to 5, and
    // these 26 zeros for places 6 to 31.
    const QByteArray fill26(26, '\0');
    struct Case {
        const char* what;
        const char* request;   // with its CRC, written out
        QByteArray reply;      // without the CRC
    } cases[] = {
        {"serial", "01 03 00 00 00 04 44 09", Hex("01 03 08 A0 11 00 00 A0 11 00 00")},
        {"version", "01 04 00 04 00 15 70 04", Hex("01 04 2A") + version},
        {"address pool", "01 03 00 20 00 12 C4 0D", Hex("01 03 24 A0 11 00 00 07 00 00 08 00 09") + fill26},
        {"sensor states", "01 04 01 18 00 0C 71 F4", Hex("01 04 18") + Hex(kStates) + QByteArray(16, char(0x01))},
        {"clock", "01 03 02 00 00 04 45 B1", Hex("01 03 08 A0 11 00 00 A8 81 B2 32")},
        {"time correction", "01 03 02 10 00 04 44 74", Hex("01 03 08 A0 11 00 00 FF FF FF FF")},
        {"summer time", "01 03 02 20 00 04 44 7B", Hex("01 03 08 A0 11 00 00 01 00 00 00")},
        {"interval 1", "01 03 02 30 00 04 45 BE", Hex("01 03 08 A0 11 00 00 03 00 00 00")},
        {"speed", "01 03 02 70 00 04 44 6A", Hex("01 03 08 A0 11 00 00 08 00 00 00")},
        {"password reads 0", "01 03 07 30 00 04 45 72", Hex("01 03 08 A0 11 00 00 00 00 00 00")},
        {"supply", "01 04 01 00 00 0C F1 F3",
         Hex("01 04 18 00 00 60 40 00 00 AC 41 00 00 40 41 00 00 AF 42 00 00 00 00 00 00 00 00")},
        {"alarm words", "01 04 01 10 00 0C F0 36",
         Hex("01 04 18 78 56 34 12 00 00 00 00 00 00 00 00 F0 DE BC 9A") + Hex(kStates)},
        {"archive indexes", "01 04 05 00 00 04 F1 05", Hex("01 04 08 D7 00 0C 00 00 00 03 00")},
        {"archive times", "01 04 05 08 00 08 70 C2",
         Hex("01 04 10 04 03 02 01 08 07 06 05 00 00 00 00 0C 0B 0A 09")},
        {"sensor 2", "01 04 03 20 00 10 F0 48",
         Hex("01 04 20 00 00 80 3F 00 00 00 40 00 00 00 3F 00 00 80 BF"
             "00 00 C8 42 00 00 48 41 00 00 80 3E 00 00 00 00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray want = Framed(c.reply);
        // The expected length tells ask() how many bytes to wait for; comparing as hex text makes
        // a mismatch readable.
        EXPECT_EQ(port.ask(Hex(c.request), int(want.size())).toHex(' '), want.toHex(' '));
        EXPECT_TRUE(port.read(1, 50).isEmpty()) << "nothing after the reply";
    }
    // An assertion rather than an expectation, because element 14 is read next and must exist.
    ASSERT_EQ(dev().requests().size(), std::size(cases));
    // The last case, sensor 2: each sensor takes 16 registers from 0x0300, so 0x0300 + 2 * 16 =
    // 0x0320.
    EXPECT_EQ(dev().requests()[14].reg, 0x0320);
    EXPECT_EQ(dev().requests()[14].function, 4);
}

TEST_F(ControllerSimTest, FramesItCannotServeAreRefusedAndChangeNothing)
{
    // Taken before the first frame and compared after the last, so a write that took effect in
    // spite of its refusal shows up.
    const Held before = held();
    // A refusal is five bytes: address, function with 0x80 added (03 becomes 83, 0x10 becomes 90,
    // 0x0F becomes 8F), code and CRC. Code 02 answers a register or coil range that is not served,
    // 03 a wrong quantity or coil value. Codes 16, 17 and 18 lie outside the standard Modbus set:
    // 17 answers the serial A1 11 00 00, which is 4513 instead of 4512, and 18 a value out of
    // range.
    struct Case {
        const char* what;
        const char* request;
        const char* reply;   // with its CRC, written out
    } cases[] = {
        {"no such holding register", "01 03 01 00 00 04 45 F5", "01 83 02 C0 F1"},
        {"pool read with quantity 4", "01 03 00 20 00 04 45 C3", "01 83 03 01 31"},
        {"serial read with quantity 12", "01 03 00 00 00 0C 45 CF", "01 83 03 01 31"},
        {"input read past its block", "01 04 05 08 00 09 B1 02", "01 84 02 C2 C1"},
        {"input read of 1152 registers", "01 04 03 00 04 80 F3 2E", "01 84 03 03 01"},
        {"write of no register", "01 10 01 00 00 04 08 A0 11 00 00 00 00 00 00 BF 82", "01 90 02 CD C1"},
        {"pool write with quantity 4", "01 10 00 20 00 04 08 A0 11 00 00 00 00 00 00 3C BC", "01 90 03 0C 01"},
        {"another serial", "01 10 02 30 00 04 08 A1 11 00 00 03 00 00 00 3B 89", "01 90 17 0C 0E"},
        {"time correction written", "01 10 02 10 00 04 08 A0 11 00 00 05 00 00 00 7B 72", "01 90 16 CD CE"},
        {"serial written", "01 10 00 00 00 04 08 A0 11 00 00 A0 11 00 00 CF 06", "01 90 16 CD CE"},
        {"interval 7", "01 10 02 30 00 04 08 A0 11 00 00 07 00 00 00 FB 75", "01 90 18 4C 0A"},
        {"speed index 16", "01 10 02 70 00 04 08 A0 11 00 00 10 00 00 00 FF FE", "01 90 18 4C 0A"},
        {"function 6", "01 06 00 00 00 01 48 0A", "01 86 01 83 A0"},
        {"coil 0500", "01 0F 05 00 00 01 01 FF 6E 82", "01 8F 02 C5 F1"},
        {"31 coils", "01 0F 04 00 00 1F 04 00 00 00 00 F3 47", "01 8F 02 C5 F1"},
        {"reset coils with a bit on", "01 0F 04 00 00 20 04 01 00 00 00 F7 B4", "01 8F 03 04 31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(port.ask(Hex(c.request), 5).toHex(' '), Hex(c.reply).toHex(' '));
        EXPECT_TRUE(port.read(1, 50).isEmpty());
    }
    EXPECT_TRUE(held() == before);
    // Resets are counted by the device, so the three refused coil frames must have left the count
    // at zero.
    EXPECT_EQ(dev().stateResets(), 0);
}

TEST_F(ControllerSimTest, WrittenValuesAreKeptAndReadBack)
{
    // The parameter write as a sequence: the serial read, then the password,
    // pool, clock, summer time, four intervals and the speed.
    struct Step {
        const char* request;
        const char* ack;
    } steps[] = {
        {"01 03 00 00 00 04 44 09", "01 03 08 A0 11 00 00 A0 11 00 00"},
        {"01 10 07 30 00 04 08 A0 11 00 00 8E 0B 00 00 AC EE", "01 10 07 30 00 04"},
        {"01 10 00 20 00 12 24 A0 11 00 00 00 0B 0C 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
         "00 00 00 00 00 00 00 00 E9 79",
         "01 10 00 20 00 12"},
        {"01 10 02 00 00 04 08 A0 11 00 00 A8 81 B2 32 3F 7C", "01 10 02 00 00 04"},
        {"01 10 02 20 00 04 08 A0 11 00 00 00 00 00 00 3B FE", "01 10 02 20 00 04"},
        {"01 10 02 30 00 04 08 A0 11 00 00 06 00 00 00 FA 89", "01 10 02 30 00 04"},
        {"01 10 02 40 00 04 08 A0 11 00 00 05 00 00 00 BB B2", "01 10 02 40 00 04"},
        {"01 10 02 50 00 04 08 A0 11 00 00 00 00 00 00 7A 81", "01 10 02 50 00 04"},
        {"01 10 02 60 00 04 08 A0 11 00 00 02 00 00 00 3B 79", "01 10 02 60 00 04"},
        {"01 10 02 70 00 04 08 A0 11 00 00 09 00 00 00 F8 A2", "01 10 02 70 00 04"},
    };
    // mark() has already set the password and clock to the very values written below. Clearing
    // them first makes the later comparisons prove that the writes arrived.
    dev().setPassword(0);
    dev().setClockSeconds(0);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.request);
        // An acknowledged write repeats only the start register and quantity, 8 bytes with the
        // CRC, while the serial read brings 13; the length is therefore taken from each step.
        const QByteArray want = Framed(Hex(s.ack));
        EXPECT_EQ(port.ask(Hex(s.request), int(want.size())).toHex(' '), want.toHex(' '));
    }
    EXPECT_EQ(dev().requests().size(), 10u);
    EXPECT_EQ(dev().password(), 2958u);
    // Place 0 has lost its address, places 1 and 2 now have 11 and 12, and the other places up to
    // 31 are empty.
    EXPECT_EQ(dev().pool().toHex(' '), Hex("00 0B 0C").leftJustified(32, '\0').toHex(' '));
    EXPECT_EQ(dev().clockSeconds(), kClock);
    EXPECT_EQ(dev().summerSwitch(), 0u);
    // The four intervals were written with different values, so a write landing on a neighbour's
    // register would be seen.
    EXPECT_EQ(dev().interval(0), 6u);
    EXPECT_EQ(dev().interval(1), 5u);
    EXPECT_EQ(dev().interval(2), 0u);
    EXPECT_EQ(dev().interval(3), 2u);
    EXPECT_EQ(dev().speedIndex(), 9u);
    // Places that lost their address are disabled, the others keep their
    // other state bits.
    EXPECT_EQ(dev().state(0), 0x01);
    // Place 1 gained an address, so its disabled bit 0x01 is cleared.
    EXPECT_EQ(dev().state(1), 0x00);
    // Place 3 lost address 8: 0x01 is set beside the 0x02 it already had, which gives 0x03.
    EXPECT_EQ(dev().state(3), 0x03);

    struct Back {
        const char* request;
        const char* reply;   // without the CRC
    } back[] = {
        {"01 03 02 00 00 04 45 B1", "01 03 08 A0 11 00 00 A8 81 B2 32"},
        {"01 03 02 20 00 04 44 7B", "01 03 08 A0 11 00 00 00 00 00 00"},
        {"01 03 02 30 00 04 45 BE", "01 03 08 A0 11 00 00 06 00 00 00"},
        {"01 03 02 70 00 04 44 6A", "01 03 08 A0 11 00 00 09 00 00 00"},
        {"01 04 01 18 00 0C 71 F4", "01 04 18 01 00 00 03 01 01 01 01 01 01 01 01 01 01 01 01 01 01 01 01 01 01 01 01"},
    };
    // Reads the values back over the line as well, because the getters above would not show a
    // reply that encodes them differently from the write.
    for (const Back& b : back) {
        SCOPED_TRACE(b.request);
        const QByteArray want = Framed(Hex(b.reply));
        EXPECT_EQ(port.ask(Hex(b.request), int(want.size())).toHex(' '), want.toHex(' '));
    }
}

// The reset is a write of 32 coils from 0x0400, all off. Both alarm words are non-zero from
// mark(), so zeros afterwards come from the reset.
TEST_F(ControllerSimTest, TheStateResetClearsTheAlarmWords)
{
    EXPECT_EQ(port.ask(Hex("01 0F 04 00 00 20 04 00 00 00 00 F6 48"), 8).toHex(' '), "01 0f 04 00 00 20 55 23");
    EXPECT_EQ(dev().stateResets(), 1);
    // Sixteen zero bytes cover both alarm words and the gap between them. The sensor states after
    // them are as before: the reset leaves them alone.
    const QByteArray want = Framed(Hex("01 04 18 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00") + Hex(kStates));
    EXPECT_EQ(port.ask(Hex("01 04 01 10 00 0C F0 36"), int(want.size())).toHex(' '), want.toHex(' '));
}

TEST_F(ControllerSimTest, BytesThatBeginNoFrameOrAreForAnotherAddressGetNoAnswer)
{
    const QByteArray serial = Hex("01 03 00 00 00 04 44 09");
    const QByteArray good = port.ask(serial, 13);
    // The later comparisons are made against this reply, so the test must not go on with an empty
    // one.
    ASSERT_EQ(good.size(), 13);
    struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"address 2", Hex("02 03 02 00 00 04 45 82")},
        {"a bad CRC", Hex("01 03 00 00 00 04 44 08")},
        {"stray bytes", Hex("FF 00 13")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // longer than the pause after which unfinished bytes start no frame
        EXPECT_TRUE(port.ask(c.bytes, 1, 400).isEmpty());
        // Checks that the rejected bytes left nothing behind in the receiver that would spoil the
        // next good frame.
        EXPECT_EQ(port.ask(serial, 13), good) << "the next frame is answered";
    }
    // A frame that comes byte by byte is answered once, when it is whole.
    for (const char b : serial) {
        ASSERT_TRUE(port.write(QByteArray(1, b)));
        // The condition is never true, so this just lets 10 ms pass between bytes. The gap must
        // stay shorter than the pause that discards an unfinished frame.
        WaitUntil([] { return false; }, 10);
    }
    EXPECT_EQ(port.read(13), good);
}

// The clock read gives 13 bytes: address, function, count, serial in bytes 3 to 6, value in bytes
// 7 to 10, and CRC. The checks below cut the answer at these places.
TEST_F(ControllerSimTest, FaultSwitchesSpoilTheAnswers)
{
    const QByteArray read = Hex("01 03 02 00 00 04 45 B1");
    const QByteArray good = port.ask(read, 13);
    ASSERT_EQ(good.size(), 13);
    // A rule reads name=argument:count, and count 1 spends it on one frame. The number beside it
    // is how many bytes to wait for: 13 - 3 = 10 when truncated, 13 + 2 = 15 with extra bytes, 5
    // for an exception. For foreign-function=131, 131 is 0x83, which without bit 7 is 03, the
    // function asked for, so the answer comes out unchanged.
    CheckSpoiltAnswers(sim().faults(), port, read, good, {
        {"exception:1", 5, [](const QByteArray& a) { EXPECT_EQ(a.toHex(' '), "01 83 02 c0 f1"); }},
        {"exception=4:1", 5, [](const QByteArray& a) { EXPECT_EQ(a.toHex(' '), "01 83 04 40 f3"); }},
        {"bad-check:1", 13,
         [&](const QByteArray& a) {
             // The CRC is recomputed over the 11 bytes before it: they must be intact while the
             // CRC no longer fits them.
             EXPECT_NE(a.right(2), TestCrc16(a.left(11)));
             EXPECT_EQ(a.left(11), good.left(11));
         }},
        {"truncated=3:1", 10, [&](const QByteArray& a) { EXPECT_EQ(a, good.left(10)); }},
        {"wrong-address:1", 13,
         [&](const QByteArray& a) { EXPECT_EQ(a, Hex("02 03 08 A0 11 00 00 A8 81 B2 32 14 D7")); }},
        {"silent:1", 1, [](const QByteArray& a) { EXPECT_TRUE(a.isEmpty()); }},
        {"chunked=4:1", 13, [&](const QByteArray& a) { EXPECT_EQ(a, good); }},
        {"slow=1:1", 13, [&](const QByteArray& a) { EXPECT_EQ(a, good); }},
        {"late=50:1", 13, [&](const QByteArray& a) { EXPECT_EQ(a, good); }},
        {"extra=2:1", 15, [&](const QByteArray& a) { EXPECT_EQ(a.left(13), good); }},
        {"flip-byte=4:1", 13,
         [&](const QByteArray& a) {
             // A matching CRC means a client cannot find this fault by its frame check; only the
             // value itself is wrong.
             EXPECT_EQ(a.right(2), TestCrc16(a.left(11))) << "the CRC made good again";
             EXPECT_EQ(a.left(7), good.left(7));
             EXPECT_NE(a.mid(7, 4), good.mid(7, 4)) << "a value byte changed";
         }},
        {"garbage=6:1", 6, [&](const QByteArray& a) { EXPECT_EQ(a.size(), 6); }},
        {"foreign-function:1", 13, [&](const QByteArray& a) { EXPECT_EQ(a, Framed(Hex("01 04") + good.mid(2, 9))); }},
        {"foreign-function=16:1", 13,
         [&](const QByteArray& a) { EXPECT_EQ(a, Framed(Hex("01 10") + good.mid(2, 9))); }},
        {"foreign-function=131:1", 13, [&](const QByteArray& a) { EXPECT_EQ(a, good) << "bit 7 cleared"; }},
    });
    // A write is answered with 03 by default; an exception keeps its code.
    const QByteArray write = Framed(Hex("01 10 02 20 00 04 08 A0 11 00 00 01 00 00 00"));
    const QByteArray ack = port.ask(write, 8);
    ASSERT_EQ(ack, Framed(Hex("01 10 02 20 00 04")));
    // The first pass spoils an acknowledgement, the second a refusal.
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused);
        // Starts each pass with no rules, so that one left from earlier cannot act on this write.
        sim().faults().clear();
        sim().addFault(Rule("foreign-function:1"));
        if (refused)
            sim().addFault(Rule("exception=4:1"));
        // With both rules the refusal 01 90 04 goes out as 01 03 04: the function is replaced and
        // loses its 0x80, while code 04 stays. Without the exception only the 0x10 of the
        // acknowledgement turns into 03.
        EXPECT_EQ(port.ask(write, refused ? 5 : 8), refused ? Framed(Hex("01 03 04")) : Framed(Hex("01 03 02 20 00 04")));
    }
}

TEST_F(ControllerSimTest, AnExceptionOnAChosenWriteLeavesTheControllerAsItWas)
{
    FaultRule r = Rule("exception=4:1");
    // Limits the rule to frames for the speed register. Without this the interval write, which is
    // sent first, would use up its single count.
    r.when = ControllerSim::ForRegister(0x0270);
    sim().addFault(r);
    const QByteArray interval = Hex("01 10 02 30 00 04 08 A0 11 00 00 06 00 00 00 FA 89");
    const QByteArray speed = Hex("01 10 02 70 00 04 08 A0 11 00 00 09 00 00 00 F8 A2");
    EXPECT_EQ(port.ask(interval, 8), Framed(Hex("01 10 02 30 00 04")));
    EXPECT_EQ(port.ask(speed, 5).toHex(' '), "01 90 04 4d c3");
    // The write that the rule did not match took effect as usual.
    EXPECT_EQ(dev().interval(0), 6u);
    EXPECT_EQ(dev().speedIndex(), 8u) << "the refused write changed nothing";
    EXPECT_EQ(port.ask(speed, 8), Framed(Hex("01 10 02 70 00 04"))) << "the rule held for one frame";
    EXPECT_EQ(dev().speedIndex(), 9u);
}

TEST_F(ControllerSimTest, AnOutsideModbusClientReadsAndWritesTheController)
{
    // Two readers on one pseudo-terminal would take bytes from each other's replies, so the test's
    // own port is closed before libmodbus opens the path.
    port.close();
    ModbusPeer peer(sim().portPath());
    ASSERT_TRUE(peer.connected());

    ModbusPeer::Result r = peer.readHolding(0x0000, 4);
    ASSERT_EQ(r.rc, 4) << modbus_strerror(r.error);
    // The serial appears twice: first as the header of the reply, then as the value of this
    // register block.
    EXPECT_EQ(ValueOfRegisters(r.regs, 0), 4512u);
    EXPECT_EQ(ValueOfRegisters(r.regs, 2), 4512u);
    r = peer.readHolding(0x0020, 18);
    ASSERT_EQ(r.rc, 18) << modbus_strerror(r.error);
    // The serial fills the first two registers, so the pool begins at regs[2]. The high byte is
    // the lower place: 07 is place 0 and 00 is place 1.
    EXPECT_EQ(r.regs[2], 0x0700) << "places 0 and 1";
    EXPECT_EQ(r.regs[3], 0x0008) << "places 2 and 3";
    r = peer.readInput(0x0004, 21);
    ASSERT_EQ(r.rc, 21) << modbus_strerror(r.error);
    EXPECT_EQ(r.regs[0], uint16_t('S' << 8 | 'o'));
    r = peer.readInput(0x0300 + 16 * 2, 16);
    ASSERT_EQ(r.rc, 16) << modbus_strerror(r.error);
    // A float takes two registers, so registers 8 and 9 hold the fifth value of the sensor.
    EXPECT_EQ(ValueOfRegisters(r.regs, 8), 0x42C80000u) << "the mass, 100.0";

    // Writes carry the serial first.
    const QByteArray serial = Hex("A0 11 00 00");
    // The value goes least significant byte first, so 00 00 00 10 sets 0x10000000.
    EXPECT_EQ(peer.writeRegisters(0x0200, RegistersOfBytes(serial + Hex("00 00 00 10"))).rc, 4);
    EXPECT_EQ(dev().clockSeconds(), 0x10000000u);
    EXPECT_EQ(peer.writeRegisters(0x0240, RegistersOfBytes(serial + Hex("06 00 00 00"))).rc, 4);
    EXPECT_EQ(dev().interval(1), 6u);
    r = peer.readHolding(0x0240, 4);
    ASSERT_EQ(r.rc, 4);
    EXPECT_EQ(ValueOfRegisters(r.regs, 2), 6u);
    EXPECT_EQ(peer.writeBits(0x0400, std::vector<uint8_t>(32, 0)).rc, 32);
    EXPECT_EQ(dev().alarmCurrent(), 0u);
    EXPECT_EQ(dev().alarmPrevious(), 0u);

    // Refusals and spoilt answers as the client sees them.
    struct Refusal {
        const char* what;
        std::function<ModbusPeer::Result()> call;
        int error;
    } refusals[] = {
        {"no such register", [&] { return peer.readHolding(0x0100, 4); }, EMBXILADD},
        {"quantity", [&] { return peer.readHolding(0x0200, 2); }, EMBXILVAL},
        {"another serial",
         [&] { return peer.writeRegisters(0x0240, RegistersOfBytes(Hex("A1 11 00 00 01 00 00 00"))); }, EMBBADEXC},
        {"coil 0500", [&] { return peer.writeBits(0x0500, {1}); }, EMBXILADD},
    };
    for (const Refusal& c : refusals) {
        SCOPED_TRACE(c.what);
        const ModbusPeer::Result got = c.call();
        EXPECT_EQ(got.rc, -1);
        EXPECT_EQ(got.error, c.error) << modbus_strerror(got.error);
    }
    // The refused write carried the value 1, so 6 shows that it was not applied.
    EXPECT_EQ(dev().interval(1), 6u);
    // Each rule is good for one answer, so the wrong address is used up before the bad CRC is
    // added, and the last read succeeds again.
    sim().addFault(Rule("wrong-address:1"));
    EXPECT_EQ(peer.readHolding(0x0000, 4).error, EMBBADSLAVE);
    sim().addFault(Rule("bad-check:1"));
    EXPECT_EQ(peer.readHolding(0x0000, 4).error, EMBBADCRC);
    EXPECT_EQ(peer.readHolding(0x0000, 4).rc, 4);
}

// Checks the command line first by parsing alone, then by running the command as a process and
// reading it through libmodbus.
TEST_F(SornTest, SornSimControllerServesTheSerialAndVersionAsked)
{
    struct Parse {
        QStringList args;
        const char* error;   // nullptr: accepted
    } parses[] = {
        {{"controller", "--port", "COM1"}, nullptr},
        {{"controller", "--port", "COM1", "--serial", "4512", "--ident", "XornLA v1"}, nullptr},
        {{"controller", "--port", "COM1", "--fault", "exception=2@560", "--fault", "slow=5:2"}, nullptr},
        {{"controller", "--port", "COM1", "--variant", "tmas"}, "telemechanics unit's"},
        {{"controller", "--port", "COM1", "--zones", "3"}, "transfer unit's"},
        {{"controller"}, "--port"},
    };
    for (const Parse& c : parses) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QString error;
        EXPECT_EQ(ParseSimArgs(c.args, &error).has_value(), c.error == nullptr) << error.toStdString();
        if (c.error) {
            // An option that belongs to another simulator is refused with a message naming that
            // unit.
            EXPECT_TRUE(error.contains(QLatin1String(c.error))) << error.toStdString();
        }
    }
    const std::optional<SimOptions> o =
        ParseSimArgs({"controller", "--port", "COM1", "--fault", "exception=2@560"}, nullptr);
    ASSERT_TRUE(o);
    // The number after @ is decimal: 560 is 0x0230, so the rule takes the write to 0x0230 and not
    // the one to 0x0240.
    EXPECT_TRUE(o->faults[0].when(Hex("01 10 02 30 00 04 08 A0 11 00 00 06 00 00 00 FA 89")));
    EXPECT_FALSE(o->faults[0].when(Hex("01 10 02 40 00 04 08 A0 11 00 00 05 00 00 00 BB B2")));
    EXPECT_TRUE(SimUsage().contains("sorn-sim controller"));

    QProcess p;
    const QString link = folder.path("Ports/COM4");
    QString said;
    ASSERT_TRUE(StartSornSim(p,
                             {"controller", "--port", "COM4", "--program-folder", folder.path(), "--serial", "987654",
                              "--ident", "XornLA v0.9"},
                             link, &said))
        << said.toStdString();
    {
        // The block closes the client's connection before the process is interrupted.
        ModbusPeer peer(link);
        ASSERT_TRUE(peer.connected());
        ModbusPeer::Result r = peer.readHolding(0x0000, 4);
        ASSERT_EQ(r.rc, 4) << modbus_strerror(r.error);
        EXPECT_EQ(ValueOfRegisters(r.regs, 2), 987654u);
        r = peer.readInput(0x0004, 21);
        ASSERT_EQ(r.rc, 21) << modbus_strerror(r.error);
        EXPECT_EQ(r.regs[0], uint16_t('X' << 8 | 'o'));
    }
    EXPECT_TRUE(InterruptSornSim(p, &said)) << said.toStdString();
    // The output gathered up to the exit includes the requests; this one is the version read just
    // made.
    EXPECT_TRUE(said.contains("01 04 00 04 00 15")) << said.toStdString();
    EXPECT_TRUE(said.contains("Modbus logging controller")) << said.toStdString();
    // Without a pool option the places in use are 0, 1, 2 and 4. Each is printed as place, then
    // bus address and state, so place 4 is at address 5 with state 10.
    EXPECT_TRUE(said.contains("(bus address/state): 0 (1/00) 1 (2/00) 2 (3/00) 4 (5/10)\n")) << said.toStdString();
}
