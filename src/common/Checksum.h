#pragma once
// The two integrity checks of the device protocols: the 8-bit check of the
// classic frames and archive records, and CRC-16/MODBUS with the three ways
// the protocols attach it to a frame.

#include <QByteArray>
#include <cstdint>

// NOT of the 8-bit sum of the bytes; the empty string gives 0xFF.  A classic
// archive record ends in this value plus 1, so its bytes sum to 0 mod 256.
std::uint8_t ByteChecksum(const QByteArray& bytes);

// CRC-16/MODBUS (reflected 0xA001, start 0xFFFF, no final XOR).  A length of
// 0 or less gives 0xFFFF.  Over a frame with its Modbus trailer it gives 0.
std::uint16_t Crc16Modbus(const void* data, qsizetype length);
std::uint16_t Crc16Modbus(const QByteArray& bytes);

// frame, CRC low, CRC high (Modbus RTU)
QByteArray AppendCrc16(const QByteArray& frame);
// frame, NOT CRC low, NOT CRC high (the newer correctors' pages and requests)
QByteArray AppendCrc16Inverted(const QByteArray& frame);
// CRC low, CRC high, frame (per-record check inside a page)
QByteArray PrependCrc16(const QByteArray& frame);
