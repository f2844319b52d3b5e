/*
 * Checks the byte checksum and the Modbus CRC-16 against worked values and against independent
 * calculations. The CRC is compared with a bit-by-bit version, first for each single byte and then
 * for random frames. The same frames check the helpers that put the CRC at either end, plain or
 * inverted, since a frame followed by its own CRC must give 0.
 */
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include "common/Checksum.h"

namespace {

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

// Bit by bit, as the polynomial defines it; the program's table must agree.
std::uint16_t crcBitwise(const QByteArray& bytes)
{
    // The register starts at 0xFFFF and takes the low bit first, so the polynomial 0x8005 appears
    // reversed as 0xA001.
    std::uint16_t c = 0xFFFF;
    for (char ch : bytes) {
        c ^= static_cast<std::uint8_t>(ch);
        for (int i = 0; i < 8; ++i)
            c = (c & 1) ? static_cast<std::uint16_t>((c >> 1) ^ 0xA001) : static_cast<std::uint16_t>(c >> 1);
    }
    return c;
}

int sumMod256(const QByteArray& bytes)
{
    int s = 0;
    // Where char is signed, 0x80 would count as -128 without the cast, and the remainder could
    // come out negative.
    for (char b : bytes)
        s += static_cast<std::uint8_t>(b);
    return s % 256;
}

} // namespace

TEST(ChecksumTest, ByteChecksumIsNotOfTheSum)
{
    // The check is the complement of the sum's low byte: abc is 97 + 98 + 99 = 294, low byte 0x26,
    // complement 0xD9.
    struct Case {
        QByteArray bytes;
        int expected;
    } cases[] = {
        {"abc", 0xD9},
        {"", 0xFF},
        {hex("00"), 0xFF},
        {hex("FF"), 0x00},
        {hex("80 80 01"), 0xFE},
        {QByteArray(65535, '\x01'), 0x00},   // 65535 mod 256 = 255
    };
    for (const auto& c : cases)
        EXPECT_EQ(ByteChecksum(c.bytes), c.expected) << c.bytes.toHex(' ').left(40).constData();
}

TEST(ChecksumTest, ArchiveRecordWithCheckPlusOneSumsToZero)
{
    QByteArray record = hex("01 02 03 10 20 30 40 50 60 70 80 90 A0 B0 C0");
    // Complement plus one is the negative modulo 256. These bytes sum to 0x4E6, so the check is
    // 0x19, the stored byte 0x1A, and 0xE6 + 0x1A ends in 00.
    record.append(static_cast<char>(ByteChecksum(record) + 1));
    EXPECT_EQ(sumMod256(record), 0);
    // and a classic frame carrying the plain check sums to 0xFF
    QByteArray frame = hex("01 03 00 00 00 01");
    frame.append(static_cast<char>(ByteChecksum(frame)));
    EXPECT_EQ(sumMod256(frame), 0xFF);
}

TEST(ChecksumTest, CrcFramesCarryTheWorkedValues)
{
    // The usual CRC test text. Its value 0x4B37 is stored low byte first, as 37 4B, and inverted
    // as C8 B4.
    const QByteArray check = "123456789";
    EXPECT_EQ(Crc16Modbus(check), 0x4B37);
    EXPECT_EQ(Crc16Modbus(check.constData(), check.size()), 0x4B37);

    struct Case {
        const char* name;
        QByteArray got, expected;
    } cases[] = {
        {"append", AppendCrc16(check), check + hex("37 4B")},
        {"append inverted", AppendCrc16Inverted(check), check + hex("C8 B4")},
        {"prepend", PrependCrc16(check), hex("37 4B") + check},
        {"modbus request", AppendCrc16(hex("01 03 00 00 00 01")), hex("01 03 00 00 00 01 84 0A")},
        {"empty append", AppendCrc16({}), hex("FF FF")},
        {"empty inverted", AppendCrc16Inverted({}), hex("00 00")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got.toHex(' '), c.expected.toHex(' ')) << c.name;
}

TEST(ChecksumTest, EmptyOrNegativeLengthGivesStartValue)
{
    const char byte = 'x';
    EXPECT_EQ(Crc16Modbus(&byte, 0), 0xFFFF);
    // A negative length is treated as empty and must not be read as a huge unsigned size.
    EXPECT_EQ(Crc16Modbus(&byte, -3), 0xFFFF);
    EXPECT_EQ(Crc16Modbus(QByteArray()), 0xFFFF);
}

TEST(ChecksumTest, TableAgreesWithThePolynomialOnEveryByteAndLongFrames)
{
    for (int b = 0; b < 256; ++b) {
        const QByteArray one(1, static_cast<char>(b));
        ASSERT_EQ(Crc16Modbus(one), crcBitwise(one)) << "byte " << b;
    }
    // The contents differ from run to run, so a failure can be tied only to the size it prints.
    auto* rng = QRandomGenerator::global();
    for (int size : {2, 527, 528, 1000, 1001, 5000}) {
        QByteArray frame(size, Qt::Uninitialized);
        for (char& ch : frame)
            ch = static_cast<char>(rng->bounded(256));
        EXPECT_EQ(Crc16Modbus(frame), crcBitwise(frame)) << "size " << size;

        // a frame with its trailer checks to 0, at any length
        const QByteArray withTrailer = AppendCrc16(frame);
        ASSERT_EQ(withTrailer.size(), size + 2);
        EXPECT_TRUE(withTrailer.startsWith(frame));
        EXPECT_EQ(Crc16Modbus(withTrailer), 0) << "size " << size;

        // the complemented trailer is the CRC-16/USB value of the frame
        const QByteArray inv = AppendCrc16Inverted(frame);
        EXPECT_EQ(static_cast<std::uint8_t>(inv[size]) | static_cast<std::uint8_t>(inv[size + 1]) << 8,
                  crcBitwise(frame) ^ 0xFFFF);

        const QByteArray led = PrependCrc16(frame);
        EXPECT_EQ(led.mid(2), frame);
        EXPECT_EQ(led.left(2), withTrailer.right(2));
    }
}
