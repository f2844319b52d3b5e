#pragma once
// The serial data-transfer unit (16 or 8 zones of corrector images) behind
// a pseudo-terminal, as the USB adapter presents it at 115200 baud (the
// pseudo-terminal ignores the speed).
//
// Start: `sorn-sim qvu16 --port COMn [--zones N] [--days N] [--ident TEXT]
// [--fault ...]`, or in a test: Qvu16Sim u; u.setZones(BuildQvuZones(2, {}));
// u.start(); open u.portPath() as the program's port.
//
// Request: command bytes, then ~(8-bit sum) of them.  Answer: head 0xCC
// (or 0xDD, setHead), payload, ~(8-bit sum) of all before it; a refusal is
// EE [error bits] [check] (0x01 check, 0x02 data count, 0x04 parameter,
// 0x10 command).
//   00 00 20        identification, 32 characters ("u208" in it: 8 zones)
//   00 01 04        unit state: job bits (0x08 test, 0x10 erase running),
//                   fault bits (0x40 supply low, 0x08 fault), progress %, 0
//   00 03 08 / 10   zone table: one state byte a zone (bits 0-2: 0 no data,
//                   1 incomplete, 3 normal); the first also carries the
//                   unit's condition (0x04 test running, 0x08 after a test,
//                   0xA0 after an erase)
//   20+(i>>8) i 00  block i = zone * 512 + block: 64 bytes at block * 64 of
//                   chips 0..3, 4 more bytes, then the 32-bit sum of the 130
//                   complemented little-endian pairs, its bytes complemented
//   80 01 02 g ~g   start the self-test, 80 03 02 g ~g start the erase: the
//                   guard byte and its complement (any, unless set); the
//                   job runs over the next state requests (setJobSteps)
// Faults: those of SimFaults (flip-byte keeps the check byte good), plus
// bad-sum (a block's 32-bit sum wrong, check byte good) and refuse=BITS
// (the 0xEE refusal).  Written from the wire format alone, apart from the
// program's codec.

#include <QByteArray>
#include <QList>

#include "sim/lib/ClassicData.h"
#include "sim/lib/ScannerPeers.h"

namespace sim {

struct QvuZone {
    quint8 state = 0;   // bits 0-2 as the zone table gives them
    QByteArray image;   // 128 KB, chips 0..3 (TransferImage.h)
};

// Zones 1..count with state 3 and a classic corrector's image each: the
// options of zone k are those given with the corrector number + k and the
// seed + k.  The expectations of the images, zone by zone.
QList<QvuZone> BuildQvuZones(int count, const ClassicDataOptions& options,
                             QList<ClassicExpectation>* expect = nullptr);

// The four sum bytes of a block answer's first 260 payload bytes.
QByteArray QvuBlockSum(const QByteArray& first260);

class Qvu16Sim : public FourByteDeviceSim {
    Q_OBJECT
public:
    explicit Qvu16Sim(QObject* parent = nullptr);

    // Blank-padded or cut to 32 bytes.
    void setIdentification(const QByteArray& text) { m_ident = text; }
    QByteArray identification() const { return m_ident.leftJustified(32, ' ', true); }
    int zoneCount() const { return m_ident.contains("u208") ? 8 : 16; }

    void setZones(const QList<QvuZone>& zones);   // zone 1 first; the rest empty
    void setZone(int index, const QvuZone& zone) { m_zones[index] = zone; }   // index from 0
    const QvuZone& zone(int index) const { return m_zones[index]; }
    void setCondition(quint8 bits) { m_condition = bits; }
    quint8 condition() const { return m_condition; }

    // 0: any byte with its complement.
    void setGuards(int testByte, int eraseByte) { m_testGuard = testByte; m_eraseGuard = eraseByte; }
    void setJobSteps(int stateRequests) { m_jobSteps = qMax(1, stateRequests); }
    void setSupplyLow(bool low) { m_supplyLow = low; }
    void setJobFails(bool fails) { m_jobFails = fails; }
    void setHead(quint8 head) { m_head = head; }

    int blockRequests() const { return m_blockRequests; }

protected:
    std::optional<QByteArray> answer(const QByteArray& request) override;
    int requestLength(const QByteArray& pending) const override;

private:
    enum class Job { None, Test, Erase };
    QByteArray frame(const QByteArray& payload) const;
    QByteArray stateAnswer();
    QByteArray blockAnswer(const QByteArray& request, int zone, int block);
    std::optional<QByteArray> startJob(const QByteArray& request);

    QByteArray m_ident = " QVU-4-16 u216 v2.05  SIM";
    QList<QvuZone> m_zones;
    quint8 m_condition = 0;
    int m_testGuard = 0, m_eraseGuard = 0;
    int m_jobSteps = 4;
    bool m_supplyLow = false, m_jobFails = false, m_failed = false;
    quint8 m_head = 0xCC;
    Job m_job = Job::None;
    int m_jobStep = 0;
    int m_blockRequests = 0;
};

// The port scanner's name for the unit it looks for.
using UsbAdapterSim = Qvu16Sim;

}  // namespace sim
