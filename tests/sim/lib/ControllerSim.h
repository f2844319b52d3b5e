#pragma once
// The Modbus logging controller behind a pseudo-terminal, on the Qt event
// loop.  Written from the wire formats alone, apart from the program's codec.
//
// Starting it:
//   sorn-sim controller --port COM1 [--program-folder DIR] [--serial N]
//            [--ident TEXT] [--address N] [--fault NAME[=VALUE][:TIMES][@WHERE]]...
// makes <program folder>/Ports/COM1 point at it; --ident gives it another
// version text (one not beginning "SornLA" is a version the program
// refuses).  In a test:
//   sim::ControllerSim s;            // serial 4512 (ControllerData.h)
//   s.device().setSensor(3, 7, 0);   // place 3 at bus address 7, polled well
//   s.device().archive().setOperational(5, rec);   // ControllerArchive.h
//   s.silentFrom(0, 50);             // no answer for operational records 50..
//   s.start();   // then link Ports/COMn to s.portPath() for the program
//
// Slave address 1 (--address).  CRC-16/MODBUS, low byte first; values in
// the data least significant byte first, times in seconds since
// 01.01.2000 00:00; register numbers high byte first.
//   Read holding   01 03 [reg] [qty] [crc]
//     answer       01 03 [2 x qty] [serial, 4 bytes] [value] [crc]
//   Write holding  01 10 [reg] [qty] [2 x qty] [serial, 4 bytes] [value] [crc]
//     answer       01 10 [reg] [qty] [crc]
//   Read input     01 04 [reg] [qty] [crc]
//     answer       01 04 [2 x qty] [register bytes] [crc]
//   Write coils    01 0F 04 00 00 20 04 00 00 00 00 F6 48: clears the alarm words
//     answer       01 0F 04 00 00 20 55 23
//   Archive        01 42 [kind] [count] [record, 4 bytes] [crc]     10 bytes
//     answer       01 42 [kind] [count] [record with its own CRC] [crc]
//                  kind 0 operational, records 0..16383: 70 bytes;
//                  kind 1 interventions, records 0..1023: 38 bytes.
//                  One record a request: a count above 1 gets the first
//                  record only; count 0 gets exception 03, another kind or
//                  a record outside the archive exception 02 (01 C2 02 ..).
//   Memory page    [0x80 | address hi] [address lo] [~crc lo] [~crc hi]
//     answer       the 528-byte page ending in its complemented CRC, the
//                  no-data page (528 x FF), or the refusal [address hi]
//                  [address lo] [~crc] (NewCorrWire.h).  Alarm pages 0..127
//                  are device page addresses 2152..2279 (page 0: 88 68 99
//                  A1); every other address is refused.  The page's serial
//                  is the low half of the serial at register 0000.
//   Exception      01 [fn | 80] [code] [crc]
// Records and pages are laid out in ControllerArchive.h; by default every
// one holds plausible values, and pages or records set by a test replace
// them (archive().setDefaultFill(false): records not set erased, pages not
// set answered as no data).
// Holding registers, quantity 4 (a 4-byte value) unless said:
//   0000 serial (read only)          0020 bus addresses of places 0..31, quantity 18
//   0200 clock, running              0210 time correction, a signed byte (read only)
//   0220 summer-time switching 0..1  0230, 0240, 0250, 0260 interval indices 0..6
//   0270 speed index 0..15           0730 password (kept; reads as 0)
//   Exceptions in this order: 02 another register; 03 a quantity or byte
//   count not the register's; 17 the serial in a write not the device's;
//   16 a read-only register written; 18 a value beyond its range.
// Input registers, read 1..125 registers inside one block (else 02; a
// quantity outside 1..125 03):
//   0004..0018  version text, 42 bytes padded with zero bytes
//   0100..0123  six singles (controller voltage, its temperature, external
//               voltage, battery life, two reserved), 4 zero registers, at
//               0110 four 32-bit alarm words (the first the current state,
//               the fourth the previous one), at 0118 the 24 sensor states
//   0300..047F  eight singles a sensor place (0300 + 16 x place): level,
//               temperature, density, volume, mass, filling %, pressure, gas
//   0500..050F  last record numbers of the operational, intervention,
//               service and alarm archives (16-bit), 4 zero registers, at
//               0508 their times
// Coils: only the reset above (another start or quantity 02, other data 03).
// Any other function 01; frames for another address get no answer.
// Written values are kept and read back (ControllerDevice's getters).
// Fault switches (SimFaults.h): silent, late, slow, bad-check, truncated,
// garbage, extra, chunked, lead-byte, flip-byte (the CRC made good again);
// wrong-address=N answers with address N (default 2) and its good CRC;
// exception=CODE refuses a frame with CODE (default 02) before the device
// acts on it; foreign-function=F answers with function F (default 04 to a
// read of holding registers, else 03), bit 7 clear and the CRC good.  For
// the archives: bad-record spoils an archive record's own CRC or an alarm
// page's block CRC (the frame's or page's CRC good);
// refuse and no-data answer a page request with the refusal or the no-data
// page.  A rule applies to every frame it fits unless limited by @WHERE:
//   @REGISTER      the frames of functions 3, 4, 15, 16 of that start
//                  register (decimal; ForRegister in a test)
//   @op:N  @op:N-M  @op:N-   operational records N, N..M, N and after
//   @chg:...       the same for intervention records (ForRecords)
//   @page:...      the same for alarm pages 0..127 (ForPages)
// e.g. --fault silent@op:50- (no answer from record 50 on), --fault
// bad-record@chg:3, --fault refuse@page:5, --fault no-data@page:0-9,
// --fault bad-record@page:7; --fault late=1500:1@op:5 answers record 5
// once after 1.5 s (a repeat of the request then waits its turn behind it).

#include <QByteArray>
#include <QElapsedTimer>
#include <QStringList>
#include <functional>

#include "sim/lib/ControllerData.h"
#include "sim/lib/PtyDevice.h"

namespace sim {

class ControllerSim : public PtyDevice {
    Q_OBJECT
public:
    explicit ControllerSim(QObject* parent = nullptr);

    ControllerDevice& device() { return m_device; }
    // A fault rule's `when` for the frames of functions 3, 4, 15 and 16
    // that start at `reg`.
    static std::function<bool(const QByteArray&)> ForRegister(quint16 reg);
    // A rule's `when` for archive requests of records first..last of `kind`
    // (0 operational, 1 interventions), and for alarm pages first..last.
    static std::function<bool(const QByteArray&)> ForRecords(int kind, qint64 first, qint64 last);
    static std::function<bool(const QByteArray&)> ForPages(int first, int last);
    // The archive faults as rules for ever: record `record` of `kind` with
    // a bad record CRC; no answer to records `record` and after; page
    // `page` refused, without data, or with a bad alarm-block CRC.
    void spoilRecordCrc(int kind, qint64 record);
    void silentFrom(int kind, qint64 record);
    void refusePage(int page);
    void noDataPage(int page);
    void spoilBlockCrc(int page);
    // The command line's @WHERE of the archives ("op:N", "op:N-M", "op:N-",
    // the same with "chg" and "page") as a `when`; empty for any other text.
    static std::function<bool(const QByteArray&)> ForArchiveText(const QString& where);

signals:
    // Every frame taken and what went out for it (empty: nothing).
    void exchanged(const QByteArray& request, const QByteArray& reply, const QStringList& notes);
    // Bytes that began no frame.
    void ignored(const QByteArray& bytes, const QString& why);

private:
    void onReceived(const QByteArray& bytes);
    void take(const NcRequest& r);
    void takePage(const NcRequest& r);
    void send(const NcRequest& r, const QByteArray& reply, const QStringList& notes,
              const std::function<QByteArray(const QByteArray&)>& remakeCheck);

    ControllerDevice m_device;
    NcSplitter m_splitter;
    QElapsedTimer m_lastByte;
};

}  // namespace sim
