#pragma once
// The logging controller's archives as it keeps them: operational and
// intervention records served one at a time by function 0x42, and alarm
// pages served as memory pages in the newer correctors' page format.
// ControllerSim.h says what goes over the wire.
//
// Integers least significant byte first, times in seconds since 01.01.2000.
// Operational record, 64 bytes: [record CRC, 2] [number, 2] [time, 4]
//   [bus address] [sensor state] [errors, 2] [8 singles: level, temperature,
//   density, volume, mass, filling %, pressure, gas] [current state, 4]
//   [accumulated state, 4] [12 zero bytes]
// Intervention record, 32 bytes: [record CRC, 2] [number, 2] [time, 4]
//   [event code, 2] [variable type] [access level] [name, 4] [old, 8] [new, 8]
// The record CRC is CRC-16/MODBUS of the rest of the record.
// Alarm page, 526 data bytes before the page trailer: [2] [2] [page time, 4]
//   [4] [block CRC, 2] [block, 510] [serial, 2]; the block (1-based):
//   1..2 anything, 3..6 block time, 7..502 31 sensor alarm records of 16
//   bytes, 503..506 bits per day, 507..508 seconds per day / 2.  The block
//   CRC is CRC-16/MODBUS of the 510 block bytes.

#include <QByteArray>
#include <array>
#include <map>
#include <optional>

namespace sim {

namespace ctl {
constexpr quint8 ArchiveFunction = 0x42;
constexpr int ArchiveRequestSize = 10;
constexpr int OperationalRecords = 16384;
constexpr int InterventionRecords = 1024;
constexpr int OperationalSize = 64; // a record with its CRC
constexpr int InterventionSize = 32;
constexpr int AlarmPages = 128;
constexpr int AlarmFirstPage = 2152; // device page address of alarm page 0
constexpr int AlarmBlockAt = 12;     // offset of the block CRC in a page
constexpr int AlarmBlockSize = 510;  // without its CRC
constexpr int SensorAlarms = 31;
}  // namespace ctl

struct OperationalRecord {
    quint16 number = 0;
    quint32 seconds = 0;
    quint8 busAddress = 0;
    quint8 sensorState = 0;
    quint16 errors = 0;
    // level, temperature, density, volume, mass, filling %, pressure, gas
    std::array<float, 8> values{};
    quint32 currentState = 0;
    quint32 accumulatedState = 0;
};

struct InterventionRecord {
    quint16 number = 0;
    quint32 seconds = 0;
    quint16 event = 0;
    quint8 type = 0;
    quint8 access = 0;
    QByteArray name;     // 4 bytes, cut or padded with zero bytes
    QByteArray oldValue; // 8 bytes each, likewise
    QByteArray newValue;
};

// Times are in halves of a second count, as the device keeps them.
struct SensorAlarm {
    quint16 startHalf = 0;
    quint16 endHalf = 0;
    quint16 totalHalf = 0;
    quint16 repeats = 0;
    quint8 busAddress = 0;
    quint8 exchangeState = 0;
    quint16 errors = 0;
};

struct AlarmPage {
    quint16 head1 = 0, head2 = 0;
    quint32 seconds = 0;
    quint32 word = 0;
    quint16 blockHead = 0; // block bytes 1..2
    quint32 blockSeconds = 0;
    std::array<SensorAlarm, ctl::SensorAlarms> sensors{};
    quint32 dayBits = 0;
    quint16 daySecondsHalf = 0;
    // Unset: the serial the device answers at register 0.
    std::optional<quint16> serial;
};

// The record bytes after their CRC (62 or 30), and the page's 526 data bytes.
QByteArray OperationalData(const OperationalRecord& r);
QByteArray InterventionData(const InterventionRecord& r);
QByteArray AlarmPageData(const AlarmPage& p, quint16 serial);
// The record CRC in front of the bytes.
QByteArray WithRecordCrc(const QByteArray& data);

// Requests as a peer sends them.
QByteArray ArchiveRequest(int kind, int count, quint32 record, int address = 1);
QByteArray AlarmPageRequest(int page); // page 0..127 of the alarm area

class ControllerArchive {
public:
    enum Kind { Operational = 0, Interventions = 1 };

    // With the default fill on, every record and page not set holds the
    // values DefaultOperational() and the others give; with it off, records
    // not set are erased (all 0xFF, so their record CRC fails) and pages
    // not set answer as never written.
    bool defaultFill() const { return m_fill; }
    void setDefaultFill(bool on) { m_fill = on; }

    // Record n: number n, a minute after record n - 1 from 01.11.2026, at bus
    // addresses 1..3 in turn, singles that grow with n.
    static OperationalRecord DefaultOperational(int n);
    // Record n: an hour after n - 1 from 01.10.2026, events 0x0220, 0x0270,
    // 0x0020, 0x0210, 0x0200 in turn with values of their kinds.
    static InterventionRecord DefaultIntervention(int n);
    // Page p: the day 01.08.2026 + p days; alarms of the sensors at bus
    // addresses 1, 2, 3 and 5 in sensor records 0, 1, 2 and 4.
    static AlarmPage DefaultAlarmPage(int p);

    static int recordCount(int kind); // 0 for no archive
    static int recordSize(int kind);

    // Outside the archive these do nothing.
    void setOperational(int n, const OperationalRecord& r);
    void setIntervention(int n, const InterventionRecord& r);
    // The bytes after the record CRC (cut or padded with zero bytes); the
    // CRC is made for them.
    void setRecordData(int kind, int n, const QByteArray& data);
    // The whole record as it goes out, CRC included as given.
    void setRecordBytes(int kind, int n, const QByteArray& record);
    void clearRecord(int kind, int n);
    // The record as it goes out; empty outside the archive.
    QByteArray record(int kind, int n) const;

    void setAlarmPage(int p, const AlarmPage& page);
    // The 526 data bytes as they go out (cut or padded with 0xFF), serial
    // included as given.
    void setAlarmPageData(int p, const QByteArray& data);
    void clearAlarmPage(int p);
    bool pageHeld(int p) const;
    // The 528 bytes of page p (0..127) with the page trailer, or the
    // no-data page; `serial` fills pages that name none.
    QByteArray pageReply(int p, quint16 serial) const;

private:
    bool m_fill = true;
    std::map<int, QByteArray> m_records[2];
    std::map<int, AlarmPage> m_pages;
    std::map<int, QByteArray> m_rawPages;
};

}  // namespace sim
