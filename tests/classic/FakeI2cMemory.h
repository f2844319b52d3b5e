#pragma once
// A stand-in for the printer-port transfer unit on the test's side of the
// byte port: four 32 KB serial memories that follow the clock and data lines
// written to the data register and pull the data line (status bit 7, read
// inverted) to acknowledge and to send bits.  Knobs make it late or deaf.

#include "platform/BytePort.h"

#include <QByteArray>
#include <array>
#include <cstdint>

class FakeI2cMemory : public BytePort {
public:
    FakeI2cMemory()
    {
        for (QByteArray& c : chips)
            c = QByteArray(0x8000, char(0xFF));
    }

    std::array<QByteArray, 4> chips;
    int ackAfterPolls = 0;       // status reads with the clock high before an acknowledge shows
    int refuseReads = 0;         // read-form device bytes left unanswered
    int answerReads = -1;        // read-form device bytes answered before it falls silent (-1: all)
    bool deaf = false;           // never acknowledges
    // Counters the tests read.
    int powerCycles = 0;
    int readsAddressed = 0;      // read-form device bytes seen
    long writes = 0;
    long statusReads = 0;

    bool writeData(std::uint8_t value) override
    {
        ++writes;
        const bool scl = value & 0x01;
        const bool sda = value & 0x02;
        if ((value & 0xF8) == 0) {
            if (powered)
                ++powerCycles;
            powered = false;
            m_state = State::Idle;
            m_scl = scl;
            m_sda = sda;
            return true;
        }
        powered = true;
        if (m_scl && scl && m_sda != sda) {
            if (!sda) {   // start
                m_state = State::Receive;
                m_bits = 0;
                m_byteNo = 0;
            } else {      // stop
                m_state = State::Idle;
            }
        } else if (!m_scl && scl) {
            rise(sda);
        } else if (m_scl && !scl) {
            fall();
        }
        m_scl = scl;
        m_sda = sda;
        return true;
    }

    int readStatus() override
    {
        ++statusReads;
        if (!powered)
            return 0x00;
        bool low = !m_sda;
        if (m_state == State::Ack && m_ack) {
            if (m_scl && ++m_polls > ackAfterPolls)
                low = true;
        } else if (m_state == State::Send) {
            low = low || !((m_out >> (7 - m_bits)) & 1);
        }
        return low ? 0x80 : 0x00;
    }

private:
    enum class State { Idle, Receive, Ack, Send, MasterAck };

    void rise(bool sda)
    {
        if (m_state == State::Receive) {
            m_in = std::uint8_t((m_in << 1) | (sda ? 1 : 0));
            ++m_bits;
        } else if (m_state == State::MasterAck) {
            m_masterAcked = !sda;
        }
    }

    void fall()
    {
        switch (m_state) {
        case State::Receive:
            if (m_bits == 8)
                byteIn();
            break;
        case State::Ack:
            if (!m_ack) {
                m_state = State::Idle;
            } else if (m_reading) {
                loadNext();
            } else {
                m_state = State::Receive;
                m_bits = 0;
            }
            break;
        case State::Send:
            if (++m_bits == 8)
                m_state = State::MasterAck;
            break;
        case State::MasterAck:
            if (m_masterAcked)
                loadNext();
            else
                m_state = State::Idle;
            break;
        case State::Idle:
            break;
        }
    }

    void byteIn()
    {
        m_state = State::Ack;
        m_polls = 0;
        m_ack = !deaf;
        if (m_byteNo == 0) {
            m_chip = (m_in >> 1) & 7;
            m_reading = m_in & 1;
            if ((m_in & 0xF0) != 0xA0 || m_chip > 3)
                m_ack = false;
            if (m_reading) {
                ++readsAddressed;
                if (answerReads >= 0 && readsAddressed > answerReads)
                    m_ack = false;
                if (refuseReads > 0) {
                    --refuseReads;
                    m_ack = false;
                }
            }
        } else if (m_byteNo == 1) {
            m_pointer = (m_in & 0x7F) << 8;
        } else if (m_byteNo == 2) {
            m_pointer |= m_in;
        } else {
            // Page write: the low six address bits wrap inside the page.
            chips[m_chip][m_pointer] = char(m_in);
            m_pointer = (m_pointer & ~0x3F) | ((m_pointer + 1) & 0x3F);
        }
        ++m_byteNo;
    }

    void loadNext()
    {
        m_out = std::uint8_t(chips[m_chip].at(m_pointer));
        m_pointer = (m_pointer + 1) & 0x7FFF;
        m_bits = 0;
        m_state = State::Send;
    }

    bool powered = true;
    bool m_scl = false;
    bool m_sda = false;
    State m_state = State::Idle;
    int m_bits = 0;
    int m_byteNo = 0;
    std::uint8_t m_in = 0;
    std::uint8_t m_out = 0;
    bool m_ack = false;
    bool m_reading = false;
    bool m_masterAcked = false;
    int m_polls = 0;
    int m_chip = 0;
    int m_pointer = 0;
};
