/*
 * Plays the I2C memory chips that a PC drives bit by bit through a printer port. writeData()
 * compares each new port value with the last one and turns the difference into a start, a stop or
 * a clock edge; these handlers move m_phase through receiving, acknowledging and transmitting.
 * readStatus() returns the resulting data line level and also advances a delayed acknowledgement.
 * Written bytes collect in m_writeData and reach m_chips only at a stop condition.
 */
#include "sim/lib/I2cBusSim.h"

namespace sim {

namespace {
// All five bits must be set for the chips to have power; clearing even one switches them off.
constexpr quint8 kPowerBits = 0xF8;
}

I2cBusSim::I2cBusSim()
{
    for (QByteArray& c : m_chips)
        c = QByteArray(kChipSize, char(0xFF));
}

void I2cBusSim::setChip(int c, const QByteArray& bytes)
{
    // Short contents are filled up with 0xFF, the erased state, and long ones are cut. setImage()
    // relies on this: chips beyond the end of a short image become erased.
    m_chips[c] = bytes.leftJustified(kChipSize, char(0xFF), true);
}

void I2cBusSim::setImage(const QByteArray& bytes)
{
    for (int c = 0; c < kChips; ++c)
        setChip(c, bytes.mid(c * kChipSize, kChipSize));
}

QByteArray I2cBusSim::image() const
{
    QByteArray all;
    for (const QByteArray& c : m_chips)
        all += c;
    return all;
}

void I2cBusSim::resetCounters()
{
    m_writes = m_statusReads = m_powerCycles = m_readTransfers = m_pageWrites = 0;
}

bool I2cBusSim::writeData(std::uint8_t value)
{
    if (m_broken)
        return false;
    ++m_writes;
    const quint8 old = m_data;
    m_data = value;
    if ((value & kPowerBits) != kPowerBits) {
        // Switched off: whatever was under way is lost, the page buffer too.
        m_powered = false;
        m_phase = Phase::Idle;
        m_release = true;
        m_writeStart = -1;
        m_writeData.clear();
        return true;
    }
    // The write that brings power back is not examined for edges, so a start needs a further
    // write.
    if (!m_powered) {
        m_powered = true;
        ++m_powerCycles;
        return true;
    }
    // Both levels are taken with the same m_release, so only a change of the PC's own data bit can
    // count as a start or stop.
    const bool oldClock = old & 0x01, oldSda = (old & 0x02) && m_release;
    if (oldClock && clock()) {
        if (oldSda && !lineHigh())
            onStart();
        else if (!oldSda && lineHigh())
            onStop();
    } else if (!oldClock && clock()) {
        onRise();
    } else if (oldClock && !clock()) {
        onFall();
    }
    return true;
}

int I2cBusSim::readStatus()
{
    if (m_broken)
        return -1;
    ++m_statusReads;
    // The delay is counted in status reads with the clock high, not in time: with a delay of 2,
    // two reads still show the line high and the third shows the acknowledgement.
    if (m_powered && m_phase == Phase::Acknowledge && m_ackDue && clock()) {
        if (m_ackReadsLeft > 0)
            --m_ackReadsLeft;
        else
            m_release = false;
    }
    // The other status lines read high, as an idle printer port's do.
    return lineHigh() ? 0x7F : 0xFF;
}

// m_addr is kept on purpose: a read sets its address by a write transfer without data, then starts
// again in read mode.
void I2cBusSim::onStart()
{
    // A start drops a page write that was not closed by a stop.
    m_writeStart = -1;
    m_writeData.clear();
    m_phase = Phase::Receive;
    m_bit = 0;
    m_shift = 0;
    m_byteIndex = 0;
    m_readMode = false;
    m_chip = -1;
}

void I2cBusSim::onStop()
{
    if (m_writeStart >= 0 && !m_writeData.isEmpty() && m_chip >= 0) {
        // A dropped write is counted too, though the chip keeps its old contents.
        ++m_pageWrites;
        if (m_dropWrites > 0) {
            --m_dropWrites;
        } else {
            // The mask needs a page size that is a power of two. Data wraps inside the page: a
            // write starting at its last byte puts the second byte at the page's first.
            const int page = m_writeStart & ~(kPageSize - 1);
            for (int i = 0; i < m_writeData.size(); ++i)
                m_chips[m_chip][page + (m_writeStart + i) % kPageSize] = m_writeData[i];
        }
    }
    m_writeStart = -1;
    m_writeData.clear();
    m_phase = Phase::Idle;
    m_release = true;
}

void I2cBusSim::onRise()
{
    switch (m_phase) {
    case Phase::Receive:
        if (m_bit < 8) {
            m_shift = quint8((m_shift << 1) | (lineHigh() ? 1 : 0));
            ++m_bit;
        }
        break;
    case Phase::PcAcknowledge:
        m_pcAck = !lineHigh();
        break;
    default:
        break;
    }
}

void I2cBusSim::onFall()
{
    switch (m_phase) {
    case Phase::Receive:
        // The clock's first fall after a start comes with m_bit at 0 and does nothing; the byte is
        // judged on the fall after its eighth bit.
        if (m_bit == 8) {
            m_ackDue = takeByte(m_shift);
            if (!m_ackDue) {
                m_phase = Phase::Idle;
                break;
            }
            m_phase = Phase::Acknowledge;
            m_ackReadsLeft = m_ackDelay;
            m_release = m_ackDelay > 0;
        }
        break;
    case Phase::Acknowledge:
        m_release = true;
        if (m_readMode) {
            loadNextByte();
        } else {
            m_phase = Phase::Receive;
            m_bit = 0;
            m_shift = 0;
        }
        break;
    case Phase::Transmit:
        if (++m_bit < 8) {
            // loadNextByte() has already put out bit 7, so this continues with bit 6: for 0xA5 the
            // line goes from 1 to 0.
            m_release = (m_tx >> (7 - m_bit)) & 1;
        } else {
            m_release = true;
            m_phase = Phase::PcAcknowledge;
        }
        break;
    case Phase::PcAcknowledge:
        if (m_pcAck)
            loadNextByte();
        else
            m_phase = Phase::Idle;   // the last byte: the memory waits for the stop
        break;
    case Phase::Idle:
        break;
    }
}

void I2cBusSim::loadNextByte()
{
    m_phase = Phase::Transmit;
    m_tx = quint8(m_chips[m_chip][m_addr]);
    // Sequential reading wraps to the start of the same chip and does not pass to the next one.
    m_addr = (m_addr + 1) % kChipSize;
    m_bit = 0;
    m_release = m_tx & 0x80;
}

bool I2cBusSim::takeByte(quint8 b)
{
    const int index = m_byteIndex++;
    if (index == 0) {
        // The control byte holds 1010, three chip bits and the read flag: 0xA3 reads from chip 1.
        // Returning false leaves the byte without an acknowledgement, and the bus idles until the
        // next start.
        const int c = (b >> 1) & 0x07;
        if ((b & 0xF0) != 0xA0 || c >= kChips || !m_present[c])
            return false;
        m_chip = c;
        m_readMode = b & 0x01;
        if (m_readMode) {
            if (m_failReads > 0) {
                --m_failReads;
                return false;
            }
            ++m_readTransfers;
        }
        return true;
    }
    if (index == 1) {
        // The top address bit is ignored: 0x92 then 0x34 gives 0x1234.
        m_addr = (b & 0x7F) << 8;
        return true;
    }
    if (index == 2) {
        m_addr |= b;
        m_writeStart = m_addr;
        return true;
    }
    if (m_writeData.size() < kPageSize)
        m_writeData.append(char(b));
    else   // more than a page: the page buffer wraps over its first bytes
        m_writeData[(index - 3) % kPageSize] = char(b);
    return true;
}

}  // namespace sim
