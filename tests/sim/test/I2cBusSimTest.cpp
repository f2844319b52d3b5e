// The simulated printer-port bus driven bit by bit, as the port's data and
// status registers see it.
#include <gtest/gtest.h>

#include <functional>

#include "sim/lib/I2cBusSim.h"

using namespace sim;

namespace {

// Clock bit 0, data bit 1, power bits 3-7; the sequences of the bus
// description with D status reads as the delay.
struct Driver {
    explicit Driver(BytePort& p, int delay = 0) : port(p), d(delay) {}

    // Every write sets all port lines at once, so the shadow keeps the power bits and the other
    // line as they were. One call changes one line.
    void set(quint8 bit, bool on)
    {
        shadow = on ? quint8(shadow | bit) : quint8(shadow & ~bit);
        port.writeData(shadow);
    }
    void scl(bool on) { set(0x01, on); }
    void sda(bool on) { set(0x02, on); }
    // These status reads also count towards the acknowledge delay while the clock is high, which
    // is why their position in the sequences matters.
    void wait()
    {
        for (int i = 0; i < d; ++i)
            port.readStatus();
    }
    // Status bit 7 is the data line inverted: set means that the line is low.
    bool lineHigh() { return !(port.readStatus() & 0x80); }

    // The data line falls while the clock is high. For a repeated start the line is already
    // released after the acknowledge, so raising it again makes no edge and is not taken for a
    // stop.
    void start()
    {
        scl(true);
        sda(true);
        wait();
        sda(false);
        wait();
        scl(false);
        wait();
    }
    // The data line rises while the clock is high; it is pulled low first so that there is an edge
    // to see.
    void stop()
    {
        sda(false);
        wait();
        scl(true);
        wait();
        sda(true);
    }
    // Sends the highest bit first, changing data only with the clock low, since a change with the
    // clock high would be a start or stop. The data line is then released so the chip can pull it
    // low, and is polled up to 500 times. With no answer polls ends at 501.
    bool writeByte(quint8 b)
    {
        for (int i = 7; i >= 0; --i) {
            sda((b >> i) & 1);
            scl(true);
            wait();
            scl(false);
            wait();
        }
        wait();
        sda(true);
        wait();
        wait();
        scl(true);
        bool ack = false;
        for (polls = 1; polls <= 500; ++polls)
            if (!lineHigh()) {
                ack = true;
                break;
            }
        wait();
        scl(false);
        wait();
        return ack;
    }
    // Releases the data line so the chip can drive it, then samples each bit after raising the
    // clock, highest bit first. The clock is left low for the acknowledge that read() gives.
    quint8 readByte()
    {
        sda(true);
        wait();
        quint8 v = 0;
        for (int i = 0; i < 8; ++i) {
            scl(false);
            wait();
            scl(true);
            v = quint8((v << 1) | (lineHigh() ? 1 : 0));
        }
        scl(false);
        return v;
    }
    // A write transfer sets the address, then a repeated start turns to reading without a stop.
    // Chip 3 is A6 for writing and A7 for reading. acked reports only the answer to that second
    // device byte.
    QByteArray read(int chip, int address, int n, bool* acked)
    {
        stop();
        start();
        writeByte(quint8(0xA0 + 2 * chip));
        writeByte(quint8(address >> 8));
        writeByte(quint8(address & 0xFF));
        start();
        *acked = writeByte(quint8(0xA1 + 2 * chip));
        QByteArray out;
        for (int i = 0; i < n; ++i) {
            out.append(char(readByte()));
            // Holding the data line low asks for another byte; after the last one it stays high,
            // which tells the chip to let go before the stop.
            if (i < n - 1) {
                sda(false);
                scl(true);
                scl(false);
            } else {
                sda(true);
                scl(true);
                wait();
                scl(false);
                stop();
            }
        }
        return out;
    }
    bool writePage(int chip, int address, const QByteArray& bytes, bool close = true)
    {
        stop();
        start();
        bool ok = writeByte(quint8(0xA0 + 2 * chip));
        // writeByte stands before the && so that the byte is still sent after an earlier one was
        // refused.
        ok = writeByte(quint8(address >> 8)) && ok;
        ok = writeByte(quint8(address & 0xFF)) && ok;
        for (char c : bytes)
            ok = writeByte(quint8(c)) && ok;
        if (close)
            stop();
        return ok;
    }
    void powerCycle()
    {
        // Drops the power bits together with clock and data, then restores power with both lines
        // low, keeping the shadow in step.
        port.writeData(0x00);
        shadow = 0xF8;
        port.writeData(shadow);
    }

    BytePort& port;
    int d;
    quint8 shadow = 0xF8;
    int polls = 0;
};

// Seed 1 starts 31, 38, 45 and seed 2 starts 62, so chips filled with neighbouring seeds differ at
// every address. The step 7 is odd, so any 256 bytes in a row are all different.
QByteArray Pattern(int seed, int n)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b.append(char((seed * 31 + i * 7) & 0xFF));
    return b;
}

}  // namespace

TEST(I2cBusSim, DeviceByteWrittenByHandIsAcknowledgedOnlyByItsChip)
{
    // Start from idle, eight data bits (data set with the clock low, then a
    // clock pulse), release the data line and raise the clock for the
    // acknowledge.  0xA6 addresses chip 3 for writing.
    const quint8 startAndA6[] = {0xF9, 0xFB, 0xF9, 0xF8,                     // start
                                 0xFA, 0xFB, 0xFA, 0xF8, 0xF9, 0xF8,         // 1 0
                                 0xFA, 0xFB, 0xFA, 0xF8, 0xF9, 0xF8,         // 1 0
                                 0xF8, 0xF9, 0xF8, 0xFA, 0xFB, 0xFA,         // 0 1
                                 0xFA, 0xFB, 0xFA, 0xF8, 0xF9, 0xF8,         // 1 0
                                 0xFA, 0xFB};                                // release, clock up
    struct Case {
        const char* what;
        bool chip3Present;
        bool powered;
        bool ack;
    } cases[] = {
        {"chip 3 present", true, true, true},
        {"chip 3 absent", false, true, false},
        {"unit switched off", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        I2cBusSim bus;
        bus.setChipPresent(3, c.chip3Present);
        if (!c.powered)
            bus.writeData(0x00);
        // The mask removes power bits 3 to 7, so the unpowered case sends the same clock and data
        // edges without switching the unit on.
        for (quint8 v : startAndA6)
            ASSERT_TRUE(bus.writeData(c.powered ? v : quint8(v & 0x07)));
        EXPECT_EQ((bus.readStatus() & 0x80) != 0, c.ack);
    }
}

TEST(I2cBusSim, ReadsReachTheAddressedChipAndRunOn)
{
    I2cBusSim bus;
    for (int c = 0; c < 4; ++c)
        bus.setChip(c, Pattern(c + 1, I2cBusSim::kChipSize));
    Driver drv(bus);
    bool acked = false;
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(drv.read(c, 0x1234, 5, &acked), bus.chip(c).mid(0x1234, 5));
        EXPECT_TRUE(acked);
    }
    // A block read runs over 256 bytes; at the end of a chip it wraps.
    EXPECT_EQ(drv.read(3, 0x7F00, 256, &acked), bus.chip(3).mid(0x7F00, 256));
    // Reads 0x7FFE and 0x7FFF, then 0x0000 and 0x0001 of the same chip.
    EXPECT_EQ(drv.read(2, 0x7FFE, 4, &acked), bus.chip(2).mid(0x7FFE, 2) + bus.chip(2).left(2));
    // Device byte 0xA8 names no chip.
    drv.stop();
    drv.start();
    // 0xA8 is 0xA0 + 2 * 4, one past the last chip, 3.
    EXPECT_FALSE(drv.writeByte(0xA8));
}

// The driver's bit delay does not move the poll that succeeds: its waits before the acknowledge
// fall while the clock is low. A delay of 499 is seen at poll 500, the last one; 500 is one too
// many.
TEST(I2cBusSim, AcknowledgeDelayCountsStatusReadsWithTheClockHigh)
{
    struct Case {
        int delay;     // set on the bus
        int d;         // the driver's bit delay
        bool ack;
        int polls;     // the poll that saw it
    } cases[] = {
        {0, 0, true, 1},
        {0, 3, true, 1},
        {499, 0, true, 500},
        {499, 5, true, 500},
        {500, 0, false, 501},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        I2cBusSim bus;
        bus.setAckDelay(c.delay);
        Driver drv(bus, c.d);
        drv.stop();
        drv.start();
        EXPECT_EQ(drv.writeByte(0xA0), c.ack);
        EXPECT_EQ(drv.polls, c.polls);
        // A late acknowledge still leaves the memory listening.
        EXPECT_EQ(drv.writeByte(0x00), c.ack);
    }
}

TEST(I2cBusSim, PageWriteStoredAtTheStopAndWrapsInItsPage)
{
    I2cBusSim bus;
    Driver drv(bus);
    bool acked = false;
    const QByteArray page = Pattern(9, 64);
    EXPECT_TRUE(drv.writePage(1, 0x0040, page));
    EXPECT_EQ(drv.read(1, 0x0040, 64, &acked), page);
    EXPECT_EQ(bus.chip(0).mid(0x0040, 64), QByteArray(64, char(0xFF))) << "other chips untouched";

    // The page runs from 0x0040 to 0x007F, so a and b fill its last two bytes and c and d go back
    // to its start.
    EXPECT_TRUE(drv.writePage(1, 0x007E, "abcd"));
    EXPECT_EQ(bus.chip(1).mid(0x007E, 2), "ab");
    EXPECT_EQ(bus.chip(1).mid(0x0040, 2), "cd");

    struct Case {
        const char* what;
        std::function<void(I2cBusSim&, Driver&)> spoil;
    } cases[] = {
        {"no stop", [](I2cBusSim&, Driver& d) { d.start(); }},
        {"power cut before the stop", [](I2cBusSim&, Driver& d) { d.powerCycle(); }},
        {"dropped by the memory", [](I2cBusSim& b, Driver& d) {
             b.dropWrites(1);
             d.stop();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The page is left open without a stop, so each case decides what happens to the bytes
        // still held.
        drv.writePage(2, 0x0100, "lost", false);
        c.spoil(bus, drv);
        EXPECT_EQ(bus.chip(2).mid(0x0100, 4), QByteArray(4, char(0xFF)));
    }
    // The two stored pages and the dropped one reached their stop; the other two did not and are
    // not counted.
    EXPECT_EQ(bus.pageWrites(), 3);
}

TEST(I2cBusSim, FailingReadsGoUnacknowledgedThenRecover)
{
    I2cBusSim bus;
    bus.setChip(0, Pattern(3, I2cBusSim::kChipSize));
    bus.failReads(5);
    Driver drv(bus);
    bool acked = true;
    int tries = 0;
    do {
        // Two tries without a power cycle, then one before each of tries 3 to 6, which makes the
        // four cycles checked below.
        if (tries >= 2)
            drv.powerCycle();
        drv.read(0, 0x0100, 256, &acked);
        ++tries;
    } while (!acked && tries < 6);
    EXPECT_TRUE(acked);
    EXPECT_EQ(tries, 6);
    EXPECT_EQ(bus.powerCycles(), 4);
    EXPECT_EQ(drv.read(0, 0x0100, 256, &acked), bus.chip(0).mid(0x0100, 256));
    // Only acknowledged reads count: the sixth try and the read just above.
    EXPECT_EQ(bus.readTransfers(), 2);
}

TEST(I2cBusSim, BrokenPortRefusesBothWays)
{
    I2cBusSim bus;
    bus.setPortBroken(true);
    EXPECT_FALSE(bus.writeData(0xF8));
    EXPECT_EQ(bus.readStatus(), -1);
    // Refused accesses are not counted in either direction.
    EXPECT_EQ(bus.writes() + bus.statusReads(), 0);
}
