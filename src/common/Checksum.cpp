/*
 * Computes the 8-bit check and the table-driven CRC-16 of the device protocols, and attaches the
 * CRC to a frame. The table is built at compile time, and the three attaching functions differ
 * only in the side and the mask they pass to withCrc.
 */
#include "common/Checksum.h"

#include <array>

namespace {

constexpr std::array<std::uint16_t, 256> makeCrcTable()
{
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        std::uint16_t c = static_cast<std::uint16_t>(i);
        // Eight steps, lowest bit first: for i = 0x80 seven shifts leave 1, and the eighth gives
        // 0xA001.
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? static_cast<std::uint16_t>((c >> 1) ^ 0xA001) : static_cast<std::uint16_t>(c >> 1);
        table[i] = c;
    }
    return table;
}

constexpr std::array<std::uint16_t, 256> kCrcTable = makeCrcTable();
// A wrong table stops the build instead of producing bad frames.
static_assert(kCrcTable[1] == 0xC0C1 && kCrcTable[2] == 0xC181 && kCrcTable[255] == 0x4040);

// The frame with its CRC joined in front or behind, complemented by xorMask.
QByteArray withCrc(const QByteArray& frame, bool inFront, std::uint16_t xorMask)
{
    // A mask of 0xFFFF flips every bit of the CRC, 0x0000 leaves it as it is.
    const std::uint16_t crc = Crc16Modbus(frame) ^ xorMask;
    const char lo = static_cast<char>(crc & 0xFF);
    const char hi = static_cast<char>(crc >> 8);
    QByteArray out;
    out.reserve(frame.size() + 2);
    if (inFront)
        out.append(lo).append(hi).append(frame);
    else
        out.append(frame).append(lo).append(hi);
    return out;
}

} // namespace

std::uint8_t ByteChecksum(const QByteArray& bytes)
{
    // Bytes 01 02 sum to 03 and give 0xFC.
    std::uint8_t sum = 0;
    for (char b : bytes)
        sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(b));
    return static_cast<std::uint8_t>(~sum);
}

std::uint16_t Crc16Modbus(const void* data, qsizetype length)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    std::uint16_t c = 0xFFFF;
    // The low byte of c mixed with the data byte picks the table entry, which replaces eight
    // single-bit steps.
    for (qsizetype i = 0; i < length; ++i)
        c = static_cast<std::uint16_t>(kCrcTable[(c ^ p[i]) & 0xFF] ^ (c >> 8));
    return c;
}

std::uint16_t Crc16Modbus(const QByteArray& bytes) { return Crc16Modbus(bytes.constData(), bytes.size()); }

QByteArray AppendCrc16(const QByteArray& frame) { return withCrc(frame, false, 0x0000); }
QByteArray AppendCrc16Inverted(const QByteArray& frame) { return withCrc(frame, false, 0xFFFF); }
QByteArray PrependCrc16(const QByteArray& frame) { return withCrc(frame, true, 0x0000); }
