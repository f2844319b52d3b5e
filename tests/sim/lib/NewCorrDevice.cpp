#include "sim/lib/NewCorrDevice.h"

#include <cstring>

#include "sim/lib/ClassicImage.h"

namespace sim {

using namespace nc;

namespace {

quint16 Be16(const QByteArray& b, int at) { return quint16((quint8(b[at]) << 8) | quint8(b[at + 1])); }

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
        // value carries the serial alone: the first length whose CRC holds
        // ends the frame.
        const int full = 9 + quint8(buf[6]);
        for (int len = 13; len <= qMin(full, int(buf.size())); ++len) {
            if (!EndsWithPlainCrc(buf.left(len)))
                continue;
            r->kind = NcKind::Write;
            r->reg = Be16(buf, 2);
            r->quantity = Be16(buf, 4);
            r->data = buf.mid(7, len - 9);
            *used = len;
            return Cut::Done;
        }
        return buf.size() < full ? Cut::Wait : Cut::Bad;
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
}

quint32 NewCorrDevice::registerValue(quint16 reg) const
{
    const auto it = m_registers.find(reg);
    if (it == m_registers.end())
        return 0;
    return GetLe(it->second.value.leftJustified(4, '\0'), 0, 4);
}

QByteArray NewCorrDevice::answer(const NcRequest& r)
{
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
    default:
        break;
    }
    if (r.address != m_address)
        return {};
    if (r.kind == NcKind::Read)
        return answerRead(r);
    if (r.kind == NcKind::Write)
        return answerWrite(r);
    return Exception(r.address, r.function, ExcFunction);
}

QByteArray NewCorrDevice::answerRead(const NcRequest& r)
{
    const auto it = m_registers.find(r.reg);
    if (it == m_registers.end() || !it->second.readable)
        return Exception(r.address, r.function, ExcAddress);
    const NcRegister& reg = it->second;
    if (r.quantity != reg.quantity)
        return Exception(r.address, r.function, ExcValue);
    QByteArray data(4, '\0');
    PutLe(data, 0, m_serial, 4);
    data += reg.value.leftJustified(2 * reg.quantity - 4, '\0', true);
    QByteArray reply;
    reply.append(char(r.address));
    reply.append(char(0x03));
    reply.append(char(data.size()));
    return WithPlainCrc(reply + data);
}

QByteArray NewCorrDevice::answerWrite(const NcRequest& r)
{
    const auto it = m_registers.find(r.reg);
    if (it == m_registers.end())
        return Exception(r.address, r.function, ExcAddress);
    NcRegister& reg = it->second;
    if (r.quantity != reg.quantity || r.data.size() < 4)
        return Exception(r.address, r.function, ExcValue);
    if (GetLe(r.data, 0, 4) != m_serial)
        return Exception(r.address, r.function, ExcSerial);
    if (!reg.writable)
        return Exception(r.address, r.function, ExcReadOnly);
    const QByteArray value = r.data.mid(4);
    if (reg.opensLevel > 0) {
        if (value.leftJustified(4, '\0', true) != reg.value.leftJustified(4, '\0', true))
            return Exception(r.address, r.function, ExcAccess);
        m_level = qMax(m_level, reg.opensLevel);
    } else {
        if (m_level < reg.writeLevel)
            return Exception(r.address, r.function, ExcAccess);
        if (!value.isEmpty())
            reg.value = value.leftJustified(2 * reg.quantity - 4, '\0', true);
    }
    return WithPlainCrc(r.raw.left(6));
}

std::map<quint16, NcRegister> DefaultNcRegisters(const NewCorrImage& image)
{
    auto number = [](quint32 v, int size = 4) {
        QByteArray b(size, '\0');
        PutLe(b, 0, v, qMin(size, 4));
        return b;
    };
    auto single = [&](float f) {
        quint32 bits = 0;
        std::memcpy(&bits, &f, 4);
        return number(bits);
    };
    const QByteArray passport = image.page(0);
    const quint32 clock = image.written(4) ? DeviceSeconds(QDateTime(
                                                 QDate(2000 + quint8(image.page(4)[17]), quint8(image.page(4)[16]),
                                                       quint8(image.page(4)[15])),
                                                 QTime(quint8(image.page(4)[14]), quint8(image.page(4)[13])), Qt::UTC))
                                           : 0;
    std::map<quint16, NcRegister> m;
    m[0] = {4, number(image.serial())};                                                  // serial number
    m[16] = {4, passport.isEmpty() ? single(6.0f) : passport.mid(93, 4)};                // maximum pressure
    m[32] = {18, QByteArray("SORN simulated complex").leftJustified(32, ' '), true, true, 1};   // name
    m[48] = {4, number(passport.isEmpty() ? 0 : GetLe(passport, 85, 4))};                  // complex serial
    m[272] = {4, single(0.352f)};                                                        // overpressure
    m[336] = {4, single(0.6800f), true, true, 1};                                        // gas density
    m[832] = {4, number(clock), true, true, 1};                                          // date and time
    m[848] = {4, number(0), true, true, 1};                                              // message language
    m[976] = {4, number(1), true, true, 3};                                              // address in the system
    m[1296] = {4, number(0), true, true, 1};                                             // zeroing, no value
    for (const auto& [reg, level] : {std::pair{1792, 1}, {1808, 1}, {1824, 1}, {1840, 3}, {1856, 4}})
        m[quint16(reg)] = {4, number(0), true, false, 0, level};                         // password entries
    m[2832] = {6, number(0, 8), true, true, 1};                                          // valve state
    return m;
}

}  // namespace sim
