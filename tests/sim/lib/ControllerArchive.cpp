/*
 * Packs operational records, intervention records and alarm pages into their byte layouts and
 * answers for them from what was set or from computed defaults. Structured records pass through
 * setRecordData(), which makes the CRC, while setRecordBytes() stores bytes untouched so that a
 * wrong CRC can be served. An alarm page is kept either as a structure or as raw bytes, never
 * both, and a structure is packed only when asked for, because its serial may come from the
 * caller.
 */
#include "sim/lib/ControllerArchive.h"

#include "sim/lib/ClassicImage.h"
#include "sim/lib/NewCorrWire.h"

namespace sim {

using namespace ctl;

namespace {

constexpr quint32 kOperationalFrom = 0x32793D80;  // 01.11.2026 00:00
constexpr quint32 kInterventionFrom = 0x32505F00; // 01.10.2026 00:00
constexpr quint32 kAlarmFrom = 0x31FFF380;        // 01.08.2026 00:00
constexpr int kSensorAlarmSize = 16;
constexpr int kSensorAlarmsAt = AlarmBlockAt + 2 + 6; // block byte 7
// Offset 516, right where the 31 sensor records of 16 bytes that start at offset 20 end.
constexpr int kDayBitsAt = AlarmBlockAt + 2 + 502;    // block byte 503

QByteArray Fixed(const QByteArray& b, int size) { return b.leftJustified(size, '\0', true); }

QByteArray Le64(quint64 v)
{
    QByteArray b(8, '\0');
    PutLe(b, 0, quint32(v), 4);
    PutLe(b, 4, quint32(v >> 32), 4);
    return b;
}

// An unknown kind has a record count of 0 and so fails for any n, which keeps m_records from being
// indexed outside its two maps.
bool InArchive(int kind, int n) { return n >= 0 && n < ControllerArchive::recordCount(kind); }

}  // namespace

QByteArray OperationalData(const OperationalRecord& r)
{
    // Two bytes short of the record size, because WithRecordCrc() puts the CRC in front later.
    // Offsets here are therefore 2 less than in the finished record, and bytes 50..61 stay zero.
    QByteArray b(OperationalSize - 2, '\0');
    PutLe(b, 0, r.number, 2);
    PutLe(b, 2, r.seconds, 4);
    b[6] = char(r.busAddress);
    b[7] = char(r.sensorState);
    PutLe(b, 8, r.errors, 2);
    for (int i = 0; i < 8; ++i)
        PutFloat(b, 10 + 4 * i, r.values[size_t(i)]);
    PutLe(b, 42, r.currentState, 4);
    PutLe(b, 46, r.accumulatedState, 4);
    return b;
}

QByteArray InterventionData(const InterventionRecord& r)
{
    QByteArray b(10, '\0');
    PutLe(b, 0, r.number, 2);
    PutLe(b, 2, r.seconds, 4);
    PutLe(b, 6, r.event, 2);
    b[8] = char(r.type);
    b[9] = char(r.access);
    // The fixed widths keep the length at 10 + 4 + 8 + 8 = 30 bytes whatever the strings hold.
    return b + Fixed(r.name, 4) + Fixed(r.oldValue, 8) + Fixed(r.newValue, 8);
}

QByteArray AlarmPageData(const AlarmPage& p, quint16 serial)
{
    QByteArray b(nc::PageData, '\0');
    PutLe(b, 0, p.head1, 2);
    PutLe(b, 2, p.head2, 2);
    PutLe(b, 4, p.seconds, 4);
    PutLe(b, 8, p.word, 4);
    const int block = AlarmBlockAt + 2;
    PutLe(b, block, p.blockHead, 2);
    PutLe(b, block + 2, p.blockSeconds, 4);
    // Each record fills 12 of its 16 bytes; the last four stay zero.
    for (int s = 0; s < SensorAlarms; ++s) {
        const SensorAlarm& a = p.sensors[size_t(s)];
        const int at = kSensorAlarmsAt + kSensorAlarmSize * s;
        PutLe(b, at, a.startHalf, 2);
        PutLe(b, at + 2, a.endHalf, 2);
        PutLe(b, at + 4, a.totalHalf, 2);
        PutLe(b, at + 6, a.repeats, 2);
        b[at + 8] = char(a.busAddress);
        b[at + 9] = char(a.exchangeState);
        PutLe(b, at + 10, a.errors, 2);
    }
    PutLe(b, kDayBitsAt, p.dayBits, 4);
    PutLe(b, kDayBitsAt + 4, p.daySecondsHalf, 2);
    // Must follow the writes to the block, since it covers all 510 bytes of it. The CRC stands
    // just before the block and is not part of its own sum.
    PutLe(b, AlarmBlockAt, ScannerCrc16(b.mid(block, AlarmBlockSize)), 2);
    // The serial lies behind the block, so a different serial leaves the block CRC valid.
    PutLe(b, nc::PageData - 2, p.serial.value_or(serial), 2);
    return b;
}

QByteArray WithRecordCrc(const QByteArray& data)
{
    QByteArray crc(2, '\0');
    PutLe(crc, 0, ScannerCrc16(data), 2);
    return crc + data;
}

QByteArray ArchiveRequest(int kind, int count, quint32 record, int address)
{
    QByteArray b(ArchiveRequestSize - 2, '\0');
    b[0] = char(address);
    b[1] = char(ArchiveFunction);
    b[2] = char(kind);
    b[3] = char(count);
    // The record number goes low byte first: 300 is sent as 2C 01 00 00.
    PutLe(b, 4, record, 4);
    return WithPlainCrc(b);
}

QByteArray AlarmPageRequest(int page) { return nc::PageRequest(AlarmFirstPage + page); }

// Depends on n alone, so a test can work out the expected record by itself. Record 6 has time
// start + 360 s, bus address 1, sensor state 0x02, 1 error and level 1003.0.
OperationalRecord ControllerArchive::DefaultOperational(int n)
{
    OperationalRecord r;
    r.number = quint16(n);
    r.seconds = kOperationalFrom + 60u * quint32(n);
    r.busAddress = quint8(1 + n % 3);
    r.sensorState = n % 7 == 6 ? 0x02 : 0x00;
    r.errors = quint16(n % 5);
    const float level = 1000.0f + 0.5f * float(n);
    const float density = 0.7f + 0.001f * float(n % 10);
    const float volume = 20.0f + 0.01f * float(n);
    // The fifth value is the product of the third and fourth, so mass agrees with density and
    // volume.
    r.values = {level,
                10.0f + 0.25f * float(n % 20),
                density,
                volume,
                volume * density,
                50.0f + float(n % 50),
                0.2f + 0.01f * float(n % 8),
                0.1f * float(n % 11)};
    r.currentState = quint32(n);
    r.accumulatedState = 0x00010000u | quint32(n);
    return r;
}

InterventionRecord ControllerArchive::DefaultIntervention(int n)
{
    InterventionRecord r;
    r.number = quint16(n);
    r.seconds = kInterventionFrom + 3600u * quint32(n);
    r.access = quint8(n % 4);
    switch (n % 5) {
    case 0: // summer-time switching turned over
        r.event = 0x0220;
        r.type = 1;
        r.name = "SUMT";
        // n / 5 counts the rounds through the five events, so the switch turns over from one round
        // to the next: record 0 goes from 0 to 1, record 5 from 1 to 0.
        r.oldValue = Le64(quint64(n / 5 % 2));
        r.newValue = Le64(quint64(1 - n / 5 % 2));
        break;
    case 1: // a speed index
        r.event = 0x0270;
        r.type = 4;
        r.name = "SPED";
        r.oldValue = Le64(8);
        r.newValue = Le64(quint64(n / 5 % 16));
        break;
    case 2: // the address pool's first eight places
        r.event = 0x0020;
        r.type = 8;
        r.name = "ADDR";
        r.oldValue = QByteArray::fromHex("0102030000000000");
        r.newValue = QByteArray::fromHex("0102030000000000");
        // Stays within 4..253, so it fits the byte and never repeats the addresses 1..3 before it.
        r.newValue[3] = char(4 + n % 250);
        break;
    case 3: // a negative time correction
        r.event = 0x0210;
        r.type = 1;
        r.name = "CORR";
        r.oldValue = Le64(0);
        // Only the low byte carries the sign: -1 is stored as FF followed by seven zero bytes, not
        // extended over all eight.
        r.newValue = Le64(quint8(qint8(-1 - n % 3)));
        break;
    default: // the clock set
        r.event = 0x0200;
        r.type = 4;
        r.name = "TIME";
        r.oldValue = Le64(r.seconds - 30);
        r.newValue = Le64(r.seconds);
    }
    return r;
}

AlarmPage ControllerArchive::DefaultAlarmPage(int p)
{
    AlarmPage a;
    a.head1 = quint16(p);
    a.head2 = quint16(~p);
    a.blockSeconds = kAlarmFrom + 86400u * quint32(p);
    a.seconds = a.blockSeconds + 86400u + 60u; // written just after its day
    a.word = quint32(p + 1);
    a.blockHead = quint16(p);
    for (int s = 0; s < 3; ++s) {
        SensorAlarm& x = a.sensors[size_t(s)];
        // Seconds are halved to fit 16 bits. Page 1, sensor record 0 starts at 3660 s, stored as
        // 1830, ends at 1980 and totals 150 + 30 = 180.
        x.startHalf = quint16((3600 * (s + 1) + 60 * (p % 60)) / 2);
        x.endHalf = quint16(x.startHalf + 150 + 15 * s);
        x.totalHalf = quint16(x.endHalf - x.startHalf + 30 * (p % 3));
        x.repeats = quint16(1 + (p + s) % 4);
        x.busAddress = quint8(s + 1);
        x.exchangeState = p % 2 ? 0x02 : 0x00;
        x.errors = quint16((3 * p + s) % 17);
    }
    // the sensor that does not answer the controller, failing all day
    SensorAlarm& silent = a.sensors[4];
    // In field order: start, end, total, repeats, bus address, exchange state, errors. 43199
    // halves are 86398 s, the last two-second step of the day. Sensor record 3 is left all zero.
    silent = {0, 43199, 43199, 1, 5, 0x10, quint16(100 + p)};
    // The low byte has bits 0, 1, 2 and 4 set, the indexes of the sensor records filled above; the
    // top byte holds the page number.
    a.dayBits = 0x00000017u | (quint32(p) << 24);
    a.daySecondsHalf = 43200;
    return a;
}

int ControllerArchive::recordCount(int kind)
{
    return kind == Operational ? OperationalRecords : kind == Interventions ? InterventionRecords : 0;
}

int ControllerArchive::recordSize(int kind)
{
    return kind == Operational ? OperationalSize : kind == Interventions ? InterventionSize : 0;
}

void ControllerArchive::setOperational(int n, const OperationalRecord& r)
{
    setRecordData(Operational, n, OperationalData(r));
}

void ControllerArchive::setIntervention(int n, const InterventionRecord& r)
{
    setRecordData(Interventions, n, InterventionData(r));
}

void ControllerArchive::setRecordData(int kind, int n, const QByteArray& data)
{
    // Cut or padded before the CRC is made, so the CRC covers the bytes that are really sent.
    if (InArchive(kind, n))
        m_records[kind][n] = WithRecordCrc(Fixed(data, recordSize(kind) - 2));
}

void ControllerArchive::setRecordBytes(int kind, int n, const QByteArray& record)
{
    if (InArchive(kind, n))
        m_records[kind][n] = Fixed(record, recordSize(kind));
}

// With the default fill on, the record goes back to its default and does not become erased.
void ControllerArchive::clearRecord(int kind, int n)
{
    if (InArchive(kind, n))
        m_records[kind].erase(n);
}

QByteArray ControllerArchive::record(int kind, int n) const
{
    if (!InArchive(kind, n))
        return {};
    // A record that was set wins over both the erased pattern and the default.
    if (const auto it = m_records[kind].find(n); it != m_records[kind].end())
        return it->second;
    if (!m_fill)
        return QByteArray(recordSize(kind), char(0xFF));
    return WithRecordCrc(kind == Operational ? OperationalData(DefaultOperational(n))
                                             : InterventionData(DefaultIntervention(n)));
}

void ControllerArchive::setAlarmPage(int p, const AlarmPage& page)
{
    if (p < 0 || p >= AlarmPages)
        return;
    // pageReply() looks at raw pages first, so a raw page left here would hide the new one.
    m_rawPages.erase(p);
    m_pages[p] = page;
}

void ControllerArchive::setAlarmPageData(int p, const QByteArray& data)
{
    if (p < 0 || p >= AlarmPages)
        return;
    m_pages.erase(p);
    m_rawPages[p] = data.leftJustified(nc::PageData, char(0xFF), true);
}

// Needs no range check: erasing a page that is not there does nothing.
void ControllerArchive::clearAlarmPage(int p)
{
    m_pages.erase(p);
    m_rawPages.erase(p);
}

bool ControllerArchive::pageHeld(int p) const
{
    return p >= 0 && p < AlarmPages && (m_fill || m_pages.count(p) || m_rawPages.count(p));
}

QByteArray ControllerArchive::pageReply(int p, quint16 serial) const
{
    if (!pageHeld(p))
        return nc::NoDataPage();
    if (const auto raw = m_rawPages.find(p); raw != m_rawPages.end())
        return WithInvertedCrc(raw->second);
    const auto it = m_pages.find(p);
    // Packed at each call, so a page that names no serial follows the one given now.
    return WithInvertedCrc(AlarmPageData(it != m_pages.end() ? it->second : DefaultAlarmPage(p), serial));
}

}  // namespace sim
