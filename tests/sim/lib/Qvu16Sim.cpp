/*
 * Answers the requests of a serial transfer unit from zone images held in memory. A request is
 * checked first and then, by its first byte, goes to the identification, state and table commands,
 * to a block read or to the start of a job. A job does no work on a clock of its own: stateAnswer
 * moves it on by one step at each state request, so a started erase or test stands still until the
 * state is asked for. Replies get their head and check byte from frame, refusals from Refusal.
 */
#include "sim/lib/Qvu16Sim.h"

#include "sim/lib/ClassicWire.h"
#include "sim/lib/TransferImage.h"

namespace sim {

namespace {

constexpr int kZones = 16;
constexpr int kBlocks = 512;
constexpr int kQuarter = 64;

enum RefusalBits : quint8 { BadCheckBit = 0x01, BadCountBit = 0x02, BadParameterBit = 0x04, BadCommandBit = 0x10 };

QByteArray Refusal(quint8 bits)
{
    QByteArray r;
    r.append(char(0xEE));
    r.append(char(bits));
    r.append(char(LineCheck(r)));
    return r;
}

QByteArray ErasedImage() { return QByteArray(kTransferImageSize, char(0xFF)); }

}  // namespace

QList<QvuZone> BuildQvuZones(int count, const ClassicDataOptions& options, QList<ClassicExpectation>* expect)
{
    QList<QvuZone> zones;
    for (int k = 0; k < count; ++k) {
        ClassicDataOptions o = options;
        o.serial = options.serial + quint32(k);
        o.seed = options.seed + quint32(k);
        ClassicExpectation ex;
        zones.append({3, TransferImage(BuildClassicImage(o, &ex))});
        if (expect)
            expect->append(ex);
    }
    return zones;
}

// Complements each byte, adds them as low-first pairs and sends the complemented sum low byte
// first. 260 bytes of 0xFF add up to 0 and give FF FF FF FF; 260 zero bytes add up to 0x0081FF7E
// and give 81 00 7E FF. An odd last byte is left out.
QByteArray QvuBlockSum(const QByteArray& first260)
{
    quint32 sum = 0;
    for (int i = 0; i + 1 < first260.size(); i += 2)
        sum += quint32(quint8(~first260[i])) | (quint32(quint8(~first260[i + 1])) << 8);
    QByteArray out;
    for (int i = 0; i < 4; ++i)
        out.append(char(~(sum >> (8 * i))));
    return out;
}

Qvu16Sim::Qvu16Sim(QObject* parent) : FourByteDeviceSim(parent)
{
    setZones({});
}

void Qvu16Sim::setZones(const QList<QvuZone>& zones)
{
    // The list is kept at 16 zones even when the identification makes the unit an 8-zone one, so
    // that changing the text later leaves the indexes valid.
    m_zones = zones.mid(0, kZones);
    while (m_zones.size() < kZones)
        m_zones.append({0, ErasedImage()});
    for (QvuZone& z : m_zones)
        z.image = z.image.leftJustified(kTransferImageSize, char(0xFF), true);
}

int Qvu16Sim::requestLength(const QByteArray& pending) const
{
    if (pending.isEmpty())
        return 0;
    if (!(quint8(pending[0]) & 0x80))
        return 4;
    // The self-test and erase carry two data bytes, counted by their third
    // byte; any other request is taken as four bytes and refused.
    if (pending.size() < 3)
        return 0;
    const quint8 b1 = quint8(pending[1]), b2 = quint8(pending[2]);
    return (b1 == 0x01 || b1 == 0x03) && b2 == 2 ? 6 : 4;
}

QByteArray Qvu16Sim::frame(const QByteArray& payload) const
{
    QByteArray f = char(m_head) + payload;
    f.append(char(LineCheck(f)));
    return f;
}

std::optional<QByteArray> Qvu16Sim::answer(const QByteArray& request)
{
    const QByteArray command = request.left(request.size() - 1);
    if (quint8(request.back()) != LineCheck(command))
        return Refusal(BadCheckBit);
    if (const FaultRule* r = faults().take(Fault::Refuse, request))
        return Refusal(quint8(r->value >= 0 ? r->value : BadParameterBit));
    const quint8 b0 = quint8(request[0]), b1 = quint8(request[1]), b2 = quint8(request[2]);
    if (b0 & 0x80)
        return startJob(request);
    if (b0 == 0x00) {
        switch (b1) {
        case 0x00:
            return frame(m_ident.leftJustified(b2, ' ', true));
        case 0x01:
            return b2 == 4 ? frame(stateAnswer()) : Refusal(BadCountBit);
        case 0x03: {
            if (b2 == 0 || b2 > kZones)
                return Refusal(BadCountBit);
            QByteArray table(b2, '\0');
            // An 8-zone unit asked for 16 states leaves the last eight at 0, no data.
            for (int z = 0; z < b2 && z < zoneCount(); ++z)
                table[z] = char(m_zones[z].state & 0x07);
            table[0] = char(quint8(table[0]) | m_condition);
            return frame(table);
        }
        default:
            return Refusal(BadCommandBit);
        }
    }
    if (b0 >= 0x20 && b0 < 0x40 && b2 == 0) {
        // Request 22 05 00 gives index 0x205 = 517, which is zone 1, block 5, both counted from 0;
        // blockAnswer then takes bytes 320 to 383 of each chip.
        const int index = ((b0 - 0x20) << 8) | b1;
        if (index / kBlocks >= zoneCount())
            return Refusal(BadParameterBit);
        return blockAnswer(request, index / kBlocks, index % kBlocks);
    }
    return Refusal(BadCommandBit);
}

QByteArray Qvu16Sim::blockAnswer(const QByteArray& request, int zone, int block)
{
    ++m_blockRequests;
    const QByteArray& image = m_zones[zone].image;
    QByteArray payload;
    for (int chip = 0; chip < 4; ++chip)
        payload += image.mid(chip * kTransferChipSize + block * kQuarter, kQuarter);
    payload.append(char(zone));
    payload.append(char(block & 0xFF));
    payload.append(char(block >> 8));
    payload.append(char(m_zones[zone].state));
    QByteArray sum = QvuBlockSum(payload);
    // Spoiling the sum before framing leaves the check byte right, so the fault reaches the
    // reader's sum test.
    if (faults().take(Fault::BadSum, request))
        sum[0] = char(quint8(sum[0]) ^ 0x01);
    return frame(payload + sum);
}

std::optional<QByteArray> Qvu16Sim::startJob(const QByteArray& request)
{
    const quint8 b1 = quint8(request[1]);
    if (b1 != 0x01 && b1 != 0x03)
        return Refusal(BadCommandBit);
    const int guard = b1 == 0x01 ? m_testGuard : m_eraseGuard;
    // The complement is tested even with a guard of 0, which drops just the demand for a certain
    // byte.
    if (request.size() != 6 || quint8(request[4]) != quint8(~request[3])
        || (guard != 0 && quint8(request[3]) != guard))
        return Refusal(BadParameterBit);
    m_job = b1 == 0x01 ? Job::Test : Job::Erase;
    m_jobStep = 0;
    m_failed = false;
    if (m_job == Job::Test)
        m_condition = 0x04;
    return frame(QByteArray(1, '\0'));
}

QByteArray Qvu16Sim::stateAnswer()
{
    QByteArray s(4, '\0');
    if (m_job != Job::None) {
        ++m_jobStep;
        // With 4 steps the requests report 25, 50, 75 and 100 percent; the fourth already shows
        // the job bit clear, carries the failure bit and, for an erase, finds the zones emptied.
        const bool done = m_jobStep >= m_jobSteps;
        s[2] = char(qMin(100, m_jobStep * 100 / m_jobSteps));
        if (done) {
            if (m_job == Job::Erase) {
                setZones({});
                m_condition = 0xA0;
            } else {
                m_condition = 0x08;
            }
            m_failed = m_jobFails;
            m_job = Job::None;
        } else {
            s[0] = char(m_job == Job::Test ? 0x08 : 0x10);
        }
    }
    s[1] = char((m_supplyLow ? 0x40 : 0) | (m_failed ? 0x08 : 0));
    return s;
}

}  // namespace sim
