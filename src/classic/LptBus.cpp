/*
 * Drives a two-wire serial memory bus in software, moving clock and data through bits 0 and 1 of
 * the port's data register. Line changes go through write, which keeps m_shadow equal to the last
 * byte sent, so setBit can alter one line and leave the others as they were. A memory operation
 * addresses a chip with addressChip, moves its bytes and ends in a stop. LptAckSeen carries the
 * acknowledge verdict from the byte writer up to QvuReadBlockRetry.
 */
#include "classic/LptBus.h"

#include "common/Wait.h"

namespace {
constexpr std::uint8_t kIdle = 0xF8;
constexpr int kSdaInBit = 0x80;
} // namespace

LptBus::LptBus(BytePort& port, int bitDelay, int ackDelay)
    : m_port(port), m_delay(bitDelay), m_ackDelay(ackDelay)
{
}

void LptBus::setDelays(int bitDelay, int ackDelay)
{
    m_delay = bitDelay;
    m_ackDelay = ackDelay;
}

void LptBus::write(std::uint8_t value)
{
    m_shadow = value;
    m_port.writeData(value);
}

void LptBus::setBit(std::uint8_t mask, bool on)
{
    write(on ? std::uint8_t(m_shadow | mask) : std::uint8_t(m_shadow & ~mask));
}

void LptBus::LptPortDelay(int n)
{
    // Time is counted in status reads, so one step lasts as long as the port takes to answer.
    for (int i = 0; i < n; ++i)
        m_port.readStatus();
}

void LptBus::LptIdle() { write(kIdle); }

void LptBus::LptPowerCycle()
{
    write(0x00);
    DelayMs(5);
    LptIdle();
    DelayMs(50);
}

bool LptBus::LptSdaIsHigh()
{
    // A port that cannot be read answers as a released line: no acknowledge.
    const int status = m_port.readStatus();
    // The input is inverted: status 0x80 means the line is low, an acknowledge, and 0x00 means it
    // is high.
    return status < 0 || (status & kSdaInBit) == 0;
}

void LptBus::LptI2cStart()
{
    // For a repeated start LptI2cWriteByte has already released the data line; its fall while the
    // clock is high is the start condition.
    LptSclHigh();
    LptSdaHigh();
    LptPortDelay(m_delay);
    LptSdaLow();
    LptPortDelay(m_delay);
    LptSclLow();
    LptPortDelay(m_delay);
}

void LptBus::LptI2cStop()
{
    LptSdaLow();
    LptPortDelay(m_delay);
    LptSclHigh();
    LptPortDelay(m_delay);
    LptSdaHigh();
}

void LptBus::LptI2cWriteByte(std::uint8_t byte)
{
    for (int bit = 7; bit >= 0; --bit) {
        setBit(0x02, (byte >> bit) & 1);
        LptSclHigh();
        LptPortDelay(m_delay);
        LptSclLow();
        LptPortDelay(m_delay);
    }
    LptPortDelay(m_delay);
    // Releasing the line lets the chip pull it low. Polling ends at the first low sample or after
    // kLptAckPolls reads, and the clock falls either way.
    LptSdaHigh();
    LptPortDelay(m_delay);
    LptPortDelay(m_ackDelay);
    LptSclHigh();
    LptAckSeen = false;
    for (int poll = 0; poll < kLptAckPolls; ++poll) {
        if (!LptSdaIsHigh()) {
            LptAckSeen = true;
            break;
        }
    }
    LptPortDelay(m_delay);
    LptSclLow();
    LptPortDelay(m_delay);
}

std::uint8_t LptBus::LptI2cReadByte()
{
    LptSdaHigh();
    LptPortDelay(m_delay);
    std::uint8_t v = 0;
    for (int bit = 0; bit < 8; ++bit) {
        LptSclLow();
        LptPortDelay(m_delay);
        LptSclHigh();
        v = std::uint8_t((v << 1) | (LptSdaIsHigh() ? 1 : 0));
    }
    LptSclLow();
    return v;
}

void LptBus::addressChip(int chip, int address)
{
    LptI2cStop();
    LptI2cStart();
    LptI2cWriteByte(QvuDeviceAddress(chip));
    LptI2cWriteByte(std::uint8_t(address >> 8));
    LptI2cWriteByte(std::uint8_t(address));
}

void LptBus::QvuWritePage(int chip, int address, const QByteArray& page)
{
    addressChip(chip, address);
    for (int i = 0; i < kQvuPageBytes; ++i)
        LptI2cWriteByte(i < page.size() ? std::uint8_t(page.at(i)) : 0);
    LptI2cStop();
}

QByteArray LptBus::readBytes(int count)
{
    QByteArray out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        out.append(char(LptI2cReadByte()));
        // A low data line during the ninth clock asks for another byte; after the last byte it
        // stays high, which ends the chip's output.
        if (i + 1 < count) {
            LptSdaLow();
            LptSclHigh();
            LptSclLow();
        }
    }
    LptSdaHigh();
    LptSclHigh();
    LptPortDelay(m_delay);
    LptSclLow();
    LptI2cStop();
    return out;
}

QByteArray LptBus::readFromChip(int chip, int address, int count)
{
    addressChip(chip, address);
    LptI2cStart();
    LptI2cWriteByte(std::uint8_t(QvuDeviceAddress(chip) + 1));
    // The verdict is the read-form device byte's; the bytes that follow are the PC's to acknowledge.
    const bool ack = LptAckSeen;
    QByteArray bytes = readBytes(count);
    LptAckSeen = ack;
    return bytes;
}

QByteArray LptBus::QvuReadPage(int chip, int address) { return readFromChip(chip, address, kQvuPageBytes); }

QByteArray LptBus::QvuReadBlock(int chip, int address)
{
    QByteArray block = readFromChip(chip, address, kQvuBlockBytes);
    if (m_invert)
        for (char& c : block)
            c = char(~c);
    return block;
}

QByteArray LptBus::QvuReadBlockRetry(int chip, int address)
{
    QByteArray block = QvuReadBlock(chip, address);
    // The first failure is retried at once, and later ones are followed by a power cycle.
    // LptPowerCycle leaves LptAckSeen untouched, so the final test still judges the last read.
    for (int tries = 1; !LptAckSeen && tries < kQvuReadTries; ++tries) {
        block = QvuReadBlock(chip, address);
        if (!LptAckSeen)
            LptPowerCycle();
    }
    return LptAckSeen ? block : QByteArray();
}
