/*
 * Builds and checks the frames of the protocol from plain values, keeping no state apart from a
 * constant table of memory areas. Each builder assembles the body and passes it to WithPlainCrc()
 * or WithInvertedCrc(), and the check functions rebuild the trailer the same way and compare. Byte
 * order differs between frames: page requests, refusals and parameter heads put the high byte
 * first, while page heads, stream fields and serials are little-endian.
 */
#include "sim/lib/NewCorrWire.h"


#include "sim/lib/ClassicImage.h"

namespace sim {

quint16 ScannerCrc16(const QByteArray& bytes)
{
    // The ASCII text 123456789 gives 0x4B37, sent as 37 4B. Empty input leaves 0xFFFF.
    quint16 crc = 0xFFFF;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

namespace {
QByteArray WithCrc(const QByteArray& bytes, quint16 crc)
{
    QByteArray out = bytes;
    out.append(char(crc & 0xFF));
    out.append(char(crc >> 8));
    return out;
}
}  // namespace

QByteArray WithInvertedCrc(const QByteArray& bytes) { return WithCrc(bytes, quint16(~ScannerCrc16(bytes))); }
QByteArray WithPlainCrc(const QByteArray& bytes) { return WithCrc(bytes, ScannerCrc16(bytes)); }

bool EndsWithInvertedCrc(const QByteArray& frame)
{
    // A frame of just two bytes is checked against the CRC of nothing, so 00 00 passes here and FF
    // FF passes as plain.
    return frame.size() >= 2 && WithInvertedCrc(frame.chopped(2)) == frame;
}

bool EndsWithPlainCrc(const QByteArray& frame)
{
    return frame.size() >= 2 && WithPlainCrc(frame.chopped(2)) == frame;
}

namespace nc {

const Area& AreaEntry(int entry)
{
    // In each row records = pages * perPage and recordSize * perPage = 512, which fits between the
    // 12-byte head and the trailer. From entry 1 on, each area begins where the one before ends;
    // pages 1-7 belong to no entry.
    static const Area kAreas[AreaEntries] = {
        {0, 512, 1, 1, 1, 12},          {8, 128, 1536, 384, 4, 2},     {392, 128, 128, 32, 4, 5},
        {424, 128, 32, 8, 4, 6},        {432, 64, 1024, 128, 8, 3},    {560, 32, 1024, 64, 16, 4},
        {624, 16, 1024, 32, 32, 7},     {656, 512, 1536, 1536, 1, 1},  {2192, 512, 128, 128, 1, 8},
        {2320, 32, 128, 8, 16, 9},      {2328, 16, 128, 4, 32, 10},    {2332, 512, 1, 1, 1, 11},
        {2333, 512, 1, 1, 1, 12},
    };
    // An entry out of range is clamped, not refused: -1 gives the passport, 20 the last page.
    return kAreas[qBound(0, entry, AreaEntries - 1)];
}

QByteArray PageRequest(int page)
{
    // Page 300 becomes 0x812C, sent as 81 2C.
    const int field = (page & 0x7FFF) | 0x8000;
    QByteArray b;
    b.append(char(field >> 8));
    b.append(char(field & 0xFF));
    return WithInvertedCrc(b);
}

// Page 300 gives 01 2C here, without the request's top bit; ShortBlock() gives 2C 01 for it.
QByteArray Refusal(int page)
{
    QByteArray b;
    b.append(char((page >> 8) & 0xFF));
    b.append(char(page & 0xFF));
    return WithInvertedCrc(b);
}

QByteArray NoDataPage() { return QByteArray(PageSize, char(0xFF)); }

QByteArray BlankPage(int page)
{
    QByteArray b("NotInf  ");
    // Cut or padded to exactly 8 bytes, so that with the 8-byte text before it the binary numbers
    // fall at 16 and 18.
    b += QByteArray::number(page).leftJustified(8, '\0', true);
    b += QByteArray(PageData - b.size(), '\0');
    PutLe(b, 16, quint16(page), 2);
    PutLe(b, 18, quint16(~page), 2);
    return WithPlainCrc(b);
}

QByteArray PageHead(int page)
{
    QByteArray b(RecordsStart, '\0');
    PutLe(b, 0, quint16(page), 2);
    PutLe(b, 2, quint16(~page), 2);
    return b;
}

QByteArray StreamStop() { return WithPlainCrc(QByteArray::fromHex("1EE19669")); }

QByteArray StreamRequest(int first, int count)
{
    // Bytes 8-9 stay zero. The count goes out as given, so a request above MaxStreamPages can be
    // built.
    QByteArray b = QByteArray::fromHex("1EE16996") + QByteArray(6, '\0');
    PutLe(b, 4, quint16(first), 2);
    PutLe(b, 6, quint16(count), 2);
    return WithPlainCrc(b);
}

QByteArray ShortBlock(int page)
{
    QByteArray b(2, '\0');
    PutLe(b, 0, quint16(page), 2);
    return WithInvertedCrc(b);
}

namespace {
// [address] [function] [register, high first] [quantity, high first]
QByteArray ParamHead(int address, int function, quint16 reg, quint16 quantity)
{
    QByteArray b;
    for (const int v : {address, function, reg >> 8, reg & 0xFF, quantity >> 8, quantity & 0xFF})
        b.append(char(v));
    return b;
}
}  // namespace

QByteArray ReadRequest(int address, quint16 reg, quint16 quantity)
{
    return WithPlainCrc(ParamHead(address, 0x03, reg, quantity));
}

// The byte count is one byte, so the quantity must not exceed 127. It is not checked against the
// value: quantity 4 announces 8 bytes, the serial and a 4-byte value, in a frame of 17.
QByteArray WriteRequest(int address, quint16 reg, quint16 quantity, quint32 serial, const QByteArray& value)
{
    QByteArray b = ParamHead(address, 0x10, reg, quantity);
    b.append(char(2 * quantity));
    QByteArray s(4, '\0');
    PutLe(s, 0, serial, 4);
    return WithPlainCrc(b + s + value);
}

QByteArray Exception(int address, int function, int code)
{
    QByteArray b;
    b.append(char(address));
    // The top bit marks the refusal: function 0x10 comes back as 0x90.
    b.append(char(function | 0x80));
    b.append(char(code));
    return WithPlainCrc(b);
}

quint32 DeviceSeconds(const QDateTime& t)
{
    // Date and time are relabelled as UTC, not converted, so the clock reading counts whatever its
    // time zone: 2 January 2000 00:00 gives 86400. Times before the epoch give 0.
    const qint64 s = DeviceEpoch().secsTo(QDateTime(t.date(), t.time(), Qt::UTC));
    return s < 0 ? 0 : quint32(s);
}

QDateTime FromDeviceSeconds(quint32 s) { return DeviceEpoch().addSecs(s); }

}  // namespace nc
}  // namespace sim
