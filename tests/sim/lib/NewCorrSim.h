#pragma once
// The newer corrector behind a pseudo-terminal, on the Qt event loop.
//
// Starting it:
//   sorn-sim newcorr --port COM3 [--serial N] [--address N] [--days N] [--end DATE]
//            [--device tm-g|tm-tmas] [--config HEX]
//            [--image FILE.prb] [--save-image FILE.prb]
//            [--password-level N] [--password N] [--valve-delay S] [--valve-stuck] [--valve-open]
//            [--fault NAME[=VALUE][:TIMES][@REGISTER|@page:N]]...
// makes <program folder>/Ports/COM3 point at it.  In a test:
//   sim::NewCorrSim s(sim::BuildNewCorrImage(options));
// `--device` serves a telemechanics unit of edition 8 in place of the
// corrector: tm-g (variant G, 6 analog sensors) or tm-tmas (TMAS, 8 with
// pre-thresholds); in a test BuildNewCorrImage(TmImageOptions(variant)).
//   s.start();   // then link Ports/COMn to s.portPath() for the program
// `sorn-sim newcorr-unit --port COMn` runs the transfer unit (Qvu7KSSim in
// ScannerPeers.h) with the same image; `sorn-sim modem --bridge newer` puts
// the newer corrector behind a simulated modem (BridgeToNewCorr).
//
// What it serves (frames in NewCorrWire.h):
// - page requests: the 528-byte page, 528 x FF for a page never written
//   (pages 5-7 and the unwritten archive pages of a built image), the 4-byte
//   refusal for pages beyond 2333 or marked refused;
// - the wake-up burst (0x55 bytes) is skipped; bytes that begin no valid
//   frame are dropped without a reply;
// - the stream stop frame: the 36-byte answer (1E E1 96 69, the serial, NULs,
//   CRC); a stream request: up to 50 blocks back to back, full 528-byte
//   blocks for written pages and 4-byte short blocks for the others;
// - parameter frames for its address (default 1), frames in NewCorrWire.h:
//   function 3 reads and function 16 writes the registers of the parameter
//   dictionary (all 163 rows, NewCorrParams.h; a register listed twice has
//   the first row's type), every read answer opening with the device serial
//   (the passport's; --serial).  A read asks the dictionary's quantity and
//   gets 2 x quantity bytes: serial, then the value (4 bytes; texts 32;
//   the counters of type 15 12, their thousandths in the first 8; the valve
//   state 8).  A write carries the serial and the value as the program
//   encodes it: 4 bytes, texts padded to 32, type 15 as 8 bytes with
//   quantity 6, an 8-byte number with the byte count 8 or 12, commands
//   (codes 113 and 22 of types 20 and 21) the serial alone.  It is kept and
//   read back; the acknowledgement is the first 6 bytes with their CRC.
//   Values at the start are those of a corrector in service
//   (DefaultNcRegisters in NewCorrDevice.h lists the levels).
//   Exceptions, checked in this order: 02 register not in the map; 03 byte
//   count not 2 x quantity, a read quantity not the dictionary's, or a value
//   whose size its type does not have; 17 the serial in a write is not the
//   device's; 16 read-only register; 15 the access level is too low, or a
//   wrong password; 18 value out of range (choices beyond their list, hour
//   above 23, on/off above 1, address outside 1..247, a single that is no
//   number); 01 any other function.  `--fault exception=CODE[:TIMES]`
//   refuses every parameter frame with CODE (decimal), `@REGISTER` those of
//   one register only (ForRegister in a test).
// - passwords (codes 48, 49, 50 operators A, B, C at 1792, 1808, 1824,
//   53 administrator at 1840, 54 verifier at 1856): writing the password's
//   number (all 0 unless --password) opens level 1, 1, 1, 3, 4; a wrong one
//   is refused with 15.  The level stays until the device restarts
//   (--password-level: the level at the start).  Writes need level 1, the
//   line settings, address and counters level 3, the calibration (codes
//   83-110, 121-136) level 4.  The change codes 55, 56, 57, 60, 61
//   (2048..2112) set the password of A, B, C, administrator, verifier, with
//   the level that password opens.  Passwords read as 0.
// - the clock (code 16, register 832): seconds since 01.01.2000, starting
//   at the image's clock and running on; a write sets it.
// - the address (code 27, register 976): a write moves the device to the
//   new address once it has acknowledged from the old one.
// - the valve: a write of code 111 (register 2816, 1 open, 0 close; or of
//   code 112 at 2832) at level 1 is acknowledged at once and the valve
//   reaches that state --valve-delay seconds later (default 6); with
//   --valve-stuck it never moves.  The state (code 112, register 2832,
//   quantity 6) reads as two words: bit 0 of the first 1 open, 0 closed (the
//   old state until the delay has passed); the second 30 (the drive's run
//   time, 60 s, in 2-second units).  Register 2816 reads the last command.
//   With serial 123456: 01 03 0B 10 00 06 C6 29 asks the state, the answer
//   once open is 01 03 0C 40 E2 01 00 01 00 00 00 1E 00 00 00 58 15.
//   The device's time runs on NewCorrDevice::setTimeSource in a test.
// - the built image (BuildNewCorrImage): passport with serial 4321 and the
//   configuration word 0x0011 (a plain corrector, "СОРН-1.01НВЧ"), pages 1-4
//   (page 4 with the clock and the hourly and daily write pointers on the
//   newest records; NewCorrArchive.h adds records, alarm flags and alarm
//   pages, on device().image() while it runs), --days
//   days of hourly records and one daily record a day, each record with its
//   own CRC, the state page and page 2333; with --device the passport names
//   the telemechanics unit (configuration word 0x0070, software text
//   "SORN-G-TM v2.05 sim" or "SORN-TMAS v1.04 sim") and page 1 holds its
//   sensor strings, calibration, deltas, thresholds and texts
//   (NewCorrImage.h).
// Fault switches (SimFaults.h): silent, late, slow, bad-check (bad trailer),
// truncated (short page), garbage, extra (529 bytes), chunked=N (pieces of
// N bytes: chunked=4 starts a no-data page with FF FF FF FF), refuse,
// no-data, bad-record (record VALUE of an archive page with a bad record
// CRC, page trailer good), flip-byte, wrong-address, exception and
// foreign-function (parameter frames: the reply with another function code,
// CRC good); they compose, e.g. late=700, chunked=16, chunk-gap=50 and
// no-data on page 0 (ForPages; `@page:0` on the command line) put the
// no-data page on the line late in 50 ms pieces; a stream's blocks:
// stream-order (last first), stream-bad-head=I, stream-outside=I (a good
// block of the page after the range in place of block I) and
// stream-repeat=I (NewCorrStream.h).

#include <QElapsedTimer>
#include <QObject>

#include "sim/lib/NewCorrDevice.h"
#include "sim/lib/PtyLine.h"
#include "sim/lib/SimFaults.h"

namespace sim {

class NewCorrSim : public QObject {
    Q_OBJECT
public:
    explicit NewCorrSim(NewCorrImage image = BuildNewCorrImage({}), QObject* parent = nullptr);

    bool start(QString* error = nullptr) { return m_line.open(error); }
    void stop() { m_line.close(); }
    // Without start() the device has no line of its own (behind a modem):
    // feed() takes the bytes that reach it, output() carries its replies.
    void feed(const QByteArray& bytes) { onReceived(bytes); }
    QString portPath() const { return m_line.slavePath(); }

    NewCorrDevice& device() { return m_device; }
    const NewCorrDevice& device() const { return m_device; }
    PtyLine& line() { return m_line; }
    FaultSet& faults() { return m_faults; }
    void addFault(const FaultRule& rule) { m_faults.add(rule); }
    int requests() const { return m_requests; }
    // A fault rule's `when` for the parameter frames (functions 3 and 16) of
    // one register.
    static std::function<bool(const QByteArray&)> ForRegister(quint16 reg);
    // A rule's `when` for the requests of pages first..last.
    static std::function<bool(const QByteArray&)> ForPages(int first, int last);
    int wakeUpBytes() const { return m_wakeUp; }

signals:
    // Every request taken and what went out for it (empty: nothing).
    void exchanged(const QByteArray& request, const QByteArray& reply, const QStringList& notes);
    void ignored(const QByteArray& bytes, const QString& why);
    void output(const QByteArray& bytes, int delayMs, int byteGapMs);

private:
    void onReceived(const QByteArray& bytes);
    // The device's answer with the faults it works out itself applied.
    QByteArray spoiled(const NcRequest& r, QByteArray reply, QStringList* notes);

    NewCorrDevice m_device;
    PtyLine m_line;
    FaultSet m_faults;
    NcSplitter m_splitter;
    QElapsedTimer m_lastByte;
    int m_requests = 0;
    int m_wakeUp = 0;
};

}  // namespace sim
