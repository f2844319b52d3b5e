#pragma once
// The printer-port transfer unit's serial memory bus: the clock and data
// lines are driven through the port's data register and the data line is
// sampled through its status register, bit by bit.  Four 32 KB chips sit on
// the bus; an image of a corrector's memory is read from them block by block.

#include "platform/BytePort.h"

#include <QByteArray>
#include <cstdint>

inline constexpr int kQvuChips = 4;
inline constexpr int kQvuChipBytes = 0x8000;
inline constexpr int kQvuBlockBytes = 256;
inline constexpr int kQvuPageBytes = 64;
inline constexpr int kQvuImageBlocks = kQvuChips * kQvuChipBytes / kQvuBlockBytes;   // 512
inline constexpr int kLptAckPolls = 500;
inline constexpr int kQvuReadTries = 6;

// Device address byte of a chip: write form, the read form is one higher.
constexpr std::uint8_t QvuDeviceAddress(int chip) { return std::uint8_t(0xA0 + 2 * chip); }

class LptBus {
public:
    explicit LptBus(BytePort& port, int bitDelay = 0, int ackDelay = 0);

    void setDelays(int bitDelay, int ackDelay);
    // Every byte of a block read is inverted as it arrives (monitor's "ИНВ").
    void setInvertReads(bool on) { m_invert = on; }

    // Line operations, each writing the whole shadow byte.
    void LptPortDelay(int n);
    void LptIdle();
    void LptPowerCycle();
    void LptSclHigh() { setBit(0x01, true); }
    void LptSclLow() { setBit(0x01, false); }
    void LptSdaHigh() { setBit(0x02, true); }
    void LptSdaLow() { setBit(0x02, false); }
    bool LptSdaIsHigh();
    void LptI2cStart();
    void LptI2cStop();
    void LptI2cWriteByte(std::uint8_t byte);
    std::uint8_t LptI2cReadByte();

    // Memory operations.
    void QvuWritePage(int chip, int address, const QByteArray& page);
    QByteArray QvuReadPage(int chip, int address);
    QByteArray QvuReadBlock(int chip, int address);
    // At most six reads with a power cycle after each failed retry; empty
    // when the last try was not acknowledged.
    QByteArray QvuReadBlockRetry(int chip, int address);

    bool LptAckSeen = false;   // the last byte written was acknowledged

private:
    void setBit(std::uint8_t mask, bool on);
    void write(std::uint8_t value);
    void addressChip(int chip, int address);
    QByteArray readBytes(int count);
    QByteArray readFromChip(int chip, int address, int count);

    BytePort& m_port;
    int m_delay = 0;
    int m_ackDelay = 0;
    bool m_invert = false;
    std::uint8_t m_shadow = 0xF8;
};
