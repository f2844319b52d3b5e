#include "sim/lib/NewCorrDevice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "sim/lib/ClassicImage.h"
#include "sim/lib/NewCorrParams.h"

namespace sim {

using namespace nc;

namespace {

quint16 Be16(const QByteArray& b, int at) { return quint16((quint8(b[at]) << 8) | quint8(b[at + 1])); }

QByteArray Number(quint32 v)
{
    QByteArray b(4, '\0');
    PutLe(b, 0, v, 4);
    return b;
}

enum class Cut { Wait, Bad, Done };

// Tries to take one request from the front of `buf`.
Cut TakeRequest(const QByteArray& buf, NcRequest* r, int* used)
{
    const quint8 b0 = quint8(buf[0]);
    // A page request; a parameter frame for an address of 0x80 or more
    // begins the same way and falls through to the parameter frames.
    if (b0 >= 0x80 && b0 <= 0x80 + (PageCount >> 8)) {
        if (buf.size() < 4)
            return Cut::Wait;
        if (EndsWithInvertedCrc(buf.left(4))) {
            r->kind = NcKind::Page;
            r->page = Be16(buf, 0) & 0x7FFF;
            *used = 4;
            return Cut::Done;
        }
    }
    if (b0 == 0x1E) {   // stream frames
        if (buf.size() < 4)
            return buf.size() < 2 || quint8(buf[1]) == 0xE1 ? Cut::Wait : Cut::Bad;
        const QByteArray tag = buf.left(4);
        const int len = tag == QByteArray::fromHex("1EE16996") ? 12 : tag == QByteArray::fromHex("1EE19669") ? 6 : 0;
        if (len == 0)
            return Cut::Bad;
        if (buf.size() < len)
            return Cut::Wait;
        if (!EndsWithPlainCrc(buf.left(len)))
            return Cut::Bad;
        r->kind = len == 12 ? NcKind::Stream : NcKind::StreamStop;
        if (len == 12) {
            r->page = int(GetLe(buf, 4, 2));
            r->count = int(GetLe(buf, 6, 2));
        }
        *used = len;
        return Cut::Done;
    }
    if (b0 == 0x00 && (buf.size() < 2 || quint8(buf[1]) == 0x11)) {   // calibration permission page
        if (buf.size() < 4)
            return Cut::Wait;
        if (EndsWithInvertedCrc(buf.left(4))) {
            r->kind = NcKind::CalPermit;
            *used = 4;
            return Cut::Done;
        }
    }
    // A parameter frame: [address] [function] ...
    if (buf.size() < 2)
        return Cut::Wait;
    r->address = b0;
    r->function = quint8(buf[1]);
    if (r->function == 0x03 || r->function == 0x04) {
        if (buf.size() < 8)
            return Cut::Wait;
        if (!EndsWithPlainCrc(buf.left(8)))
            return Cut::Bad;
        r->kind = r->function == 0x03 ? NcKind::Read : NcKind::OtherModbus;
        r->reg = Be16(buf, 2);
        r->quantity = Be16(buf, 4);
        *used = 8;
        return Cut::Done;
    }
    if (r->function == 0x10) {
        if (buf.size() < 7)
            return Cut::Wait;
        // The byte count announces serial and value, but a command without a
        // value carries the serial alone, and an 8-byte number may come with
        // the count of a 4-byte one: these lengths are tried first.  A frame
        // whose count disagrees with its length is still taken at the first
        // length whose CRC holds, except one byte short of the announced
        // length while that is not all in: a frame whose CRC ends in a zero
        // byte also "holds" one byte early.
        const int full = 9 + quint8(buf[6]);
        const int longest = full + 4;
        const auto take = [&](int len) {
            r->kind = NcKind::Write;
            r->reg = Be16(buf, 2);
            r->quantity = Be16(buf, 4);
            r->data = buf.mid(7, len - 9);
            *used = len;
            return Cut::Done;
        };
        std::array<int, 3> lengths = {13, full, longest};
        std::sort(lengths.begin(), lengths.end());
        for (int len : lengths)
            if (len <= buf.size() && EndsWithPlainCrc(buf.left(len)))
                return take(len);
        for (int len = 13; len <= qMin(longest, int(buf.size())); ++len) {
            if (len == full - 1 && buf.size() < full)
                continue;
            if (EndsWithPlainCrc(buf.left(len)))
                return take(len);
        }
        return buf.size() < longest ? Cut::Wait : Cut::Bad;
    }
    // The logging controller's archive request has a fixed length; taken
    // at the first CRC that holds, a record number could end it early.
    if (r->function == 0x42) {
        if (buf.size() < 10)
            return Cut::Wait;
        if (!EndsWithPlainCrc(buf.left(10)))
            return Cut::Bad;
        r->kind = NcKind::OtherModbus;
        *used = 10;
        return Cut::Done;
    }
    // Other functions of the family: whole when the bytes so far end with
    // their CRC.
    static const QByteArray kOther = QByteArray::fromHex("0102040506" "0F4142");
    if (!kOther.contains(char(r->function)))
        return Cut::Bad;
    if (buf.size() >= 4 && EndsWithPlainCrc(buf)) {
        r->kind = NcKind::OtherModbus;
        *used = int(buf.size());
        return Cut::Done;
    }
    return buf.size() > 64 ? Cut::Bad : Cut::Wait;
}

}  // namespace

NcSplitter::Result NcSplitter::feed(const QByteArray& bytes)
{
    Result out;
    m_buf += bytes;
    while (!m_buf.isEmpty()) {
        if (quint8(m_buf[0]) == 0x55) {
            m_buf.remove(0, 1);
            ++out.wakeUp;
            continue;
        }
        NcRequest r;
        int used = 0;
        const Cut cut = TakeRequest(m_buf, &r, &used);
        if (cut == Cut::Wait)
            break;
        if (cut == Cut::Bad) {
            out.dropped += m_buf[0];
            m_buf.remove(0, 1);
            continue;
        }
        r.raw = m_buf.left(used);
        m_buf.remove(0, used);
        out.requests.push_back(r);
    }
    return out;
}

NewCorrDevice::NewCorrDevice(NewCorrImage image, int address)
    : m_image(std::move(image)), m_address(address), m_serial(m_image.serial()),
      m_registers(DefaultNcRegisters(m_image))
{
    m_started.start();
    m_clockBase = GetLe(m_registers[ncreg::Clock].value, 0, 4);
}

void NewCorrDevice::setPasswords(quint32 number)
{
    for (auto& [reg, r] : m_registers)
        if (r.opensLevel > 0)
            r.value = Number(number);
}

qint64 NewCorrDevice::nowMs() const { return m_now ? m_now() : m_started.elapsed(); }

void NewCorrDevice::setTimeSource(std::function<qint64()> nowMs)
{
    const quint32 clock = clockSeconds();
    const bool open = valveOpen();
    m_now = std::move(nowMs);
    m_clockBase = clock;
    m_clockSetMs = this->nowMs();
    m_valveOpen = open;
    m_valveSinceMs = m_clockSetMs;
}

quint32 NewCorrDevice::clockSeconds() const { return m_clockBase + quint32((nowMs() - m_clockSetMs) / 1000); }

void NewCorrDevice::setClockSeconds(quint32 s)
{
    m_clockBase = s;
    m_clockSetMs = nowMs();
}

bool NewCorrDevice::valveOpen() const
{
    if (m_valveTarget != m_valveOpen && !m_valveStuck && nowMs() - m_valveSinceMs >= m_valveDelayMs)
        return m_valveTarget;
    return m_valveOpen;
}

bool NewCorrDevice::valveMoving() const { return valveOpen() != m_valveTarget; }

void NewCorrDevice::setValveDelayMs(int ms)
{
    // a travel already over stays over; one under way takes the new time
    m_valveOpen = valveOpen();
    m_valveDelayMs = qMax(0, ms);
}

void NewCorrDevice::setValveStuck(bool stuck)
{
    m_valveOpen = valveOpen();
    if (m_valveStuck && !stuck)
        m_valveSinceMs = nowMs();   // a freed valve starts its travel now
    m_valveStuck = stuck;
}

void NewCorrDevice::setValveOpen(bool open) { m_valveOpen = m_valveTarget = open; }

void NewCorrDevice::commandValve(bool open)
{
    m_valveOpen = valveOpen();
    m_valveTarget = open;
    m_valveSinceMs = nowMs();
}

QByteArray NewCorrDevice::readValue(quint16 reg) const
{
    const auto it = m_registers.find(reg);
    if (it == m_registers.end())
        return {};
    const NcRegister& r = it->second;
    const int size = 2 * r.quantity - 4;
    QByteArray v;
    if (reg == ncreg::Serial)
        v = Number(m_serial);
    else if (reg == ncreg::Clock)
        v = Number(clockSeconds());
    else if (reg == ncreg::Address)
        v = Number(quint32(m_address));
    else if (reg == ncreg::ValveCommand)
        v = Number(m_valveTarget ? 1 : 0);
    else if (reg == ncreg::ValveState)
        v = Number(valveOpen() ? 1 : 0) + Number(m_valveTravel);
    else if (r.opensLevel == 0 && r.passwordOf == 0)   // passwords never read back
        v = r.value;
    return v.leftJustified(size, '\0', true);
}

quint32 NewCorrDevice::registerValue(quint16 reg) const
{
    return GetLe(readValue(reg).leftJustified(4, '\0'), 0, 4);
}

QByteArray NewCorrDevice::answer(const NcRequest& r)
{
    if (m_screen) {
        if (std::optional<QByteArray> own = m_screen(r))
            return *own;
    }
    switch (r.kind) {
    case NcKind::Page:
        return m_image.reply(r.page);
    case NcKind::StreamStop: {
        m_streamMode = true;
        QByteArray a = QByteArray::fromHex("1EE19669") + QByteArray(30, '\0');
        PutLe(a, 4, m_serial, 4);
        return WithPlainCrc(a);
    }
    case NcKind::Stream:
        return m_image.streamBlocks(r.page, qBound(0, r.count, MaxStreamPages));
    case NcKind::CalPermit:
        return answerCalibration(r);
    default:
        break;
    }
    if (r.address != m_address)
        return {};
    if (r.kind == NcKind::Read)
        return answerRead(r);
    if (r.kind == NcKind::Write) {
        const QByteArray reply = answerWrite(r);
        if (m_written)
            m_written(r, reply);
        return reply;
    }
    // A personality with Modbus of its own (the telemechanics unit) answers
    // before the calibration registers, which share its functions.
    if (m_otherModbus)
        return m_otherModbus(r);
    if (r.function == 0x04 || r.function == 0x0F)
        return answerCalibration(r);
    return Exception(r.address, r.function, ExcFunction);
}

QByteArray NewCorrDevice::answerRead(const NcRequest& r)
{
    const auto it = m_registers.find(r.reg);
    if (it == m_registers.end() || !it->second.readable)
        return Exception(r.address, r.function, ExcAddress);
    if (r.quantity != it->second.quantity)
        return Exception(r.address, r.function, ExcValue);
    QByteArray reply;
    reply.append(char(r.address));
    reply.append(char(0x03));
    reply.append(char(2 * r.quantity));
    return WithPlainCrc(reply + Number(m_serial) + readValue(r.reg));
}

int NewCorrDevice::checkValue(quint16 reg, const NcRegister& r, const QByteArray& value) const
{
    const int n = int(value.size());
    bool sizeOk = n == 4;
    switch (r.type) {
    case 3:   // an 8-byte number, kept as its low four bytes
        sizeOk = n == 4 || n == 8;
        break;
    case 5:   // the text padded to its 32 bytes
        sizeOk = n == 32;
        break;
    case 15:
        sizeOk = n == 8 || n == 12;
        break;
    case 19:
        sizeOk = n == 4 || (reg == ncreg::ValveState && n == 8);
        break;
    case 20:
    case 21:   // commands: the serial alone
        sizeOk = n == 0 || n == 4;
        break;
    default:
        break;
    }
    if (!sizeOk)
        return ExcValue;
    if (n < 4)
        return 0;
    const quint32 v = GetLe(value, 0, 4);
    switch (r.type) {
    case 4: {
        float f = 0;
        std::memcpy(&f, value.constData(), 4);
        return std::isfinite(f) ? 0 : ExcRange;
    }
    case 6:
    case 12:
    case 13:
    case 19:
    case 22:
        return v > 1 ? ExcRange : 0;
    case 8:
        return quint8(value[0]) > 23 ? ExcRange : 0;
    case 14:
        return v > 4 ? ExcRange : 0;
    case 23:
        return v > 6 ? ExcRange : 0;
    default:
        break;
    }
    if (reg == ncreg::Address && (v < 1 || v > 247))
        return ExcRange;
    return 0;
}

void NewCorrDevice::store(quint16 reg, NcRegister& r, const QByteArray& value)
{
    const quint32 v = value.size() >= 4 ? GetLe(value, 0, 4) : 0;
    if (r.passwordOf) {
        m_registers[r.passwordOf].value = value;
    } else if (reg == ncreg::Clock) {
        setClockSeconds(v);
    } else if (reg == ncreg::Address) {
        m_address = int(v);   // the acknowledgement still goes out from the old one
    } else if (reg == ncreg::ValveCommand || reg == ncreg::ValveState) {
        commandValve(v & 1);
    } else if (r.type == 20 || r.type == 21) {
        // a command: nothing to keep
    } else if (r.type == 5) {
        r.value = value.leftJustified(32, ' ');
    } else {
        r.value = value.leftJustified(2 * r.quantity - 4, '\0', true);
    }
}

QByteArray NewCorrDevice::answerWrite(const NcRequest& r)
{
    const auto it = m_registers.find(r.reg);
    if (it == m_registers.end())
        return Exception(r.address, r.function, ExcAddress);
    NcRegister& reg = it->second;
    if (quint8(r.raw[6]) != 2 * r.quantity || r.data.size() < 4)
        return Exception(r.address, r.function, ExcValue);
    if (GetLe(r.data, 0, 4) != m_serial)
        return Exception(r.address, r.function, ExcSerial);
    if (!reg.writable)
        return Exception(r.address, r.function, ExcReadOnly);
    const QByteArray value = r.data.mid(4);
    const QByteArray ack = WithPlainCrc(r.raw.left(6));
    if (reg.opensLevel > 0) {
        if (value.size() != 4)
            return Exception(r.address, r.function, ExcValue);
        if (value != reg.value.leftJustified(4, '\0', true))
            return Exception(r.address, r.function, ExcAccess);
        m_level = qMax(m_level, reg.opensLevel);
        return ack;
    }
    if (m_level < reg.writeLevel)
        return Exception(r.address, r.function, ExcAccess);
    if (const int code = checkValue(r.reg, reg, value))
        return Exception(r.address, r.function, code);
    store(r.reg, reg, value);
    return ack;
}

}  // namespace sim
