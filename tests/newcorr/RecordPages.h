#pragma once
// Archive pages of a newer corrector built by hand from the record framing:
// records back to back from page byte 12, each led by its own CRC.

#include "NcFixture.h"

#include <QByteArray>
#include <QList>
#include <cstdint>
#include <cstring>

// The bytes of one record after its CRC; fields are put at record offsets
// (the CRC counts as bytes 0-1).
class RecordBytes {
public:
    explicit RecordBytes(int size) : m_body(size - 2, '\0') {}
    RecordBytes& u8(int at, std::uint8_t v)
    {
        m_body[at - 2] = char(v);
        return *this;
    }
    RecordBytes& u16(int at, std::uint16_t v)
    {
        u8(at, std::uint8_t(v & 0xFF));
        return u8(at + 1, std::uint8_t(v >> 8));
    }
    RecordBytes& u32(int at, std::uint32_t v)
    {
        u16(at, std::uint16_t(v & 0xFFFF));
        return u16(at + 2, std::uint16_t(v >> 16));
    }
    RecordBytes& f32(int at, float v)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return u32(at, bits);
    }
    RecordBytes& bytes(int at, const QByteArray& b)
    {
        m_body.replace(at - 2, b.size(), b);
        return *this;
    }
    // With its CRC in front, low byte first.
    QByteArray sealed() const
    {
        const std::uint16_t crc = RefCrc(m_body);
        return QByteArray(1, char(crc & 0xFF)) + char(crc >> 8) + m_body;
    }
    // With a CRC that does not match.
    QByteArray broken() const
    {
        QByteArray r = sealed();
        r[0] = char(r[0] ^ 0x55);
        return r;
    }

private:
    QByteArray m_body;
};

// A sealed page holding the records from byte 12 on, the rest `fill`.
inline QByteArray RecordPage(const QList<QByteArray>& records, char fill = '\xFF')
{
    QByteArray d(526, fill);
    int at = 12;
    for (const QByteArray& r : records) {
        d.replace(at, r.size(), r);
        at += int(r.size());
    }
    return SealPage(d);
}
