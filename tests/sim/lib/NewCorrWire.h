#pragma once
// The newer corrector's frames as the device sees them.  Written from the
// wire formats alone, apart from the program's codec, so that a fault in one
// is not mirrored in the other.
//
// CRC: CRC-16/MODBUS (reflected 0xA001, start 0xFFFF), low byte first; the
// memory frames carry it complemented, the stream and parameter frames plain.
//
// Page request   [0x80 | page hi] [page lo] [~crc lo] [~crc hi]        4 bytes
// Page           [526 bytes] [~crc lo] [~crc hi]                        528 bytes
// Refusal        [2 bytes] [~crc lo] [~crc hi]                          4 bytes
// No data        528 x FF
// Stream stop    1E E1 96 69 [crc lo] [crc hi]                          6 bytes
// Stream answer  [34 bytes holding 1E E1] [crc lo] [crc hi]             36 bytes
// Stream request 1E E1 69 96 [first, LE] [count, LE] 00 00 [crc]       12 bytes
// Read (fn 3)    [addr] 03 [reg hi] [reg lo] [qty hi] [qty lo] [crc]    8 bytes
// Write (fn 16)  [addr] 10 [reg] [qty] [2*qty] [serial, LE] [value] [crc]
// Read reply     [addr] 03 [n] [serial, LE] [value] [crc]
// Write ack      [addr] 10 [reg] [qty] [crc]
// Exception      [addr] [fn | 0x80] [code] [crc]
// The wake-up burst (bytes 0x55 before a request) is no frame.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace sim {

quint16 ScannerCrc16(const QByteArray& bytes);
// The bytes followed by their CRC complemented, or plain.
QByteArray WithInvertedCrc(const QByteArray& bytes);
QByteArray WithPlainCrc(const QByteArray& bytes);
// The last two bytes are that trailer of the ones before.
bool EndsWithInvertedCrc(const QByteArray& frame);
bool EndsWithPlainCrc(const QByteArray& frame);

namespace nc {

constexpr int PageSize = 528;
constexpr int PageData = 526;
constexpr int PageCount = 2334;
constexpr int StatePage = 2332;
constexpr qint64 ImageSize = qint64(PageSize) * PageCount;   // 1,232,352
constexpr int RecordsStart = 12;                              // after the page head
constexpr int MaxStreamPages = 50;

// One entry of the memory layout: pages [firstPage, firstPage + pages).
struct Area {
    int firstPage;
    int recordSize;
    int records;
    int pages;
    int perPage;
    int id;   // the number page 4 names the area by
};
// Entries 0 (passport) to 12 (last page); 1 hourly, 2 daily, 3 monthly,
// 4 operational, 5 interventions, 6 special, 7 hourly alarm, 8 daily alarm.
const Area& AreaEntry(int entry);
constexpr int AreaEntries = 13;

QByteArray PageRequest(int page);   // with its trailer
QByteArray Refusal(int page);       // the page number, high byte first, and the trailer
QByteArray NoDataPage();
// A page as stored for page n where nothing was read yet: "NotInf  ", the
// number as text, n and NOT n, NULs, plain CRC.
QByteArray BlankPage(int page);
// The page head every memory page begins with: n and NOT n, little-endian,
// then 8 NUL bytes.
QByteArray PageHead(int page);

QByteArray StreamStop();
QByteArray StreamRequest(int first, int count);
QByteArray ShortBlock(int page);   // [page, LE] [~crc of those two]

QByteArray ReadRequest(int address, quint16 reg, quint16 quantity);
QByteArray WriteRequest(int address, quint16 reg, quint16 quantity, quint32 serial, const QByteArray& value);
QByteArray Exception(int address, int function, int code);

// Exception codes the device gives.
enum ExceptionCode : quint8 {
    ExcFunction = 0x01,       // function not served
    ExcAddress = 0x02,        // no such register
    ExcValue = 0x03,          // quantity or byte count not the register's
    ExcAccess = 0x15,         // write without the access level it needs (or a wrong password)
    ExcReadOnly = 0x16,       // register not writable
    ExcSerial = 0x17,         // serial number in the write is not the device's
    ExcRange = 0x18,          // value out of the register's range
};

// Seconds since 01.01.2000 00:00 (the device epoch of the classic image) and back.
quint32 DeviceSeconds(const QDateTime& t);
QDateTime FromDeviceSeconds(quint32 s);

}  // namespace nc
}  // namespace sim
