#pragma once
// The newer corrector behind a pseudo-terminal, on the Qt event loop.
//
// Starting it:
//   sorn-sim newcorr --port COM3 [--serial N] [--address N] [--days N]
//            [--device tm-g|tm-tmas] [--config HEX]
//            [--image FILE.prb] [--save-image FILE.prb] [--fault NAME[=VALUE][:TIMES]]...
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
// - parameter frames for its address (default 1): function 3 reads and
//   function 16 writes the registers of DefaultNcRegisters (NewCorrDevice.h),
//   every reply opening with the device serial; exceptions 02 (no such
//   register), 03 (quantity), 15 (access level, wrong password), 16 (read
//   only), 17 (serial in a write not the device's), 01 (other function).
//   The passwords are the number 0 ("0000"); the operators' open level 1,
//   the administrator's 3, the verifier's 4.
// - the built image (BuildNewCorrImage): passport with serial 4321 and the
//   configuration word 0x0011 (a plain corrector, "СОРН-1.01НВЧ"), pages 1-4
//   (page 4 with the clock and the hourly and daily write pointers), --days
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
// CRC, page trailer good), flip-byte, wrong-address and exception (parameter
// frames).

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
    PtyLine& line() { return m_line; }
    FaultSet& faults() { return m_faults; }
    void addFault(const FaultRule& rule) { m_faults.add(rule); }
    int requests() const { return m_requests; }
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
