#pragma once
// The printer-port transfer unit as its port sees it: four serial memories
// of 32 KB on a two-wire bus driven through the data register and read back
// through the status register.  Give it to the program as its BytePort:
//   I2cBusSim bus; bus.setChip(3, image.mid(3 * 0x8000, 0x8000)); ... use &bus
//
// Lines: data bit 0 = clock, data bit 1 = data out (1 released), bits 3-7
// all set = the unit is powered (anything else switches it off and aborts
// what it was doing).  Status bit 7 = 1 while the data line is low.  The
// data line is the wired AND of the PC's and the memories' drive.
// Memories: device byte 0xA0 + 2c for writing, 0xA1 + 2c for reading
// (c = 0..3), address high byte first; reads run on through the chip (and
// wrap at its end); a page write of up to 64 bytes wraps inside its 64-byte
// page and is stored at the stop condition.  Every byte addressed to a
// present chip is acknowledged.
// Switches: the acknowledge delay (status reads with the ninth clock high
// before the memory pulls the line), failing reads (the device byte for
// reading goes unacknowledged), dropped page writes, an absent chip, and a
// port that cannot be written or read.  Counters of port operations.
// Written from the bus description alone, apart from the program's driver.

#include <QByteArray>
#include <array>

#include "platform/BytePort.h"

namespace sim {

class I2cBusSim : public BytePort {
public:
    static constexpr int kChips = 4;
    static constexpr int kChipSize = 0x8000;
    static constexpr int kPageSize = 64;

    I2cBusSim();

    bool writeData(std::uint8_t value) override;
    int readStatus() override;

    const QByteArray& chip(int c) const { return m_chips[c]; }
    void setChip(int c, const QByteArray& bytes);   // padded with 0xFF or cut to 32 KB
    // The 128 KB of all four chips, chip 0 first.
    void setImage(const QByteArray& bytes);
    QByteArray image() const;

    void setAckDelay(int statusReads) { m_ackDelay = statusReads; }
    void failReads(int count) { m_failReads = count; }
    void dropWrites(int count) { m_dropWrites = count; }
    void setChipPresent(int c, bool present) { m_present[c] = present; }
    void setPortBroken(bool broken) { m_broken = broken; }

    bool powered() const { return m_powered; }
    int writes() const { return m_writes; }
    int statusReads() const { return m_statusReads; }
    int powerCycles() const { return m_powerCycles; }    // times it was switched on again
    int readTransfers() const { return m_readTransfers; }  // device bytes for reading acknowledged
    int pageWrites() const { return m_pageWrites; }
    void resetCounters();

private:
    enum class Phase { Idle, Receive, Acknowledge, Transmit, PcAcknowledge };

    bool clock() const { return m_data & 0x01; }
    bool lineHigh() const { return (m_data & 0x02) && m_release; }
    void onStart();
    void onStop();
    void onRise();
    void onFall();
    bool takeByte(quint8 b);   // true: acknowledged
    void loadNextByte();

    std::array<QByteArray, kChips> m_chips;
    std::array<bool, kChips> m_present{true, true, true, true};
    quint8 m_data = 0xF8;
    bool m_powered = true;
    bool m_release = true;   // the memories leave the data line alone
    Phase m_phase = Phase::Idle;
    int m_bit = 0;
    quint8 m_shift = 0;
    bool m_ackDue = false;
    int m_ackReadsLeft = 0;
    bool m_pcAck = false;
    int m_byteIndex = 0;     // bytes since the start condition
    bool m_readMode = false;
    int m_chip = -1;
    int m_addr = 0;
    int m_writeStart = -1;   // address of the first byte of a pending page write
    QByteArray m_writeData;
    quint8 m_tx = 0;

    int m_ackDelay = 0;
    int m_failReads = 0;
    int m_dropWrites = 0;
    bool m_broken = false;
    int m_writes = 0, m_statusReads = 0, m_powerCycles = 0, m_readTransfers = 0, m_pageWrites = 0;
};

}  // namespace sim
