/*
 * Plays the corrector's side of the exchange: each call to `answer` takes one decoded request and
 * returns one reply frame built from the memory image, the running clock and the current values.
 * Writes pass a chain of checks (length, corrector number, password or calibration permission,
 * value range) before anything is stored, and the first check that fails decides the status byte.
 * Access opened by a password entry lasts across requests until a wrong password, a restart or
 * `closeAccess`. Parameter reads and writes share one table lookup by code and model letter, so a
 * stored value is seen by later block reads too.
 */
#include "sim/lib/ClassicDevice.h"

#include <cmath>

namespace sim {

namespace {

// Pads with zero bytes or cuts, so a reply carries exactly the number of bytes the request asked
// for, whatever the source held.
QByteArray Fit(QByteArray bytes, int n)
{
    if (bytes.size() < n)
        bytes.append(QByteArray(n - bytes.size(), '\0'));
    return bytes.left(n);
}

QByteArray Le(quint32 v, int size)
{
    QByteArray b(size, '\0');
    PutLe(b, 0, v, size);
    return b;
}

QByteArray FloatBytes(float v)
{
    QByteArray b(4, '\0');
    PutFloat(b, 0, v);
    return b;
}

constexpr quint8 kPermitCommand = 0x03;
constexpr quint8 kPermittedBit = 0x01;   // byte 4.1: set by the permission frame
constexpr quint8 kAllowedBit = 0x02;     // byte 4.1: the device allows calibration itself

bool IsCoefficient(int word) { return (word >= 145 && word <= 152) || (word >= 157 && word <= 184); }

}  // namespace

ClassicDevice::ClassicDevice(ClassicImage image) : m_image(std::move(image))
{
    // The computer's local digits are relabelled as UTC, so the simulated clock shows local time
    // but has no daylight saving jumps.
    const QDateTime now = QDateTime::currentDateTime();
    setClock(QDateTime(now.date(), now.time(), Qt::UTC));
}

void ClassicDevice::setClock(const QDateTime& at)
{
    m_clockBase = QDateTime(at.date(), at.time(), Qt::UTC);
    // Base and timer must be reset together, since `clock` adds the time elapsed to the base.
    m_clockRun.start();
}

QDateTime ClassicDevice::clock() const { return m_clockBase.addMSecs(m_clockRun.elapsed()); }

void ClassicDevice::closeAccess()
{
    m_level = 0;
    m_openPassword = -1;
}

// Index 11 is the twelfth character. An identification too short to hold it yields a blank, which
// `pulseAsReal` treats as a model with a coded pulse factor.
char ClassicDevice::modelLetter() const { return m_image.ident.size() > 11 ? m_image.ident[11] : ' '; }

bool ClassicDevice::pulseAsReal() const
{
    const char letter = modelLetter();
    return letter == 'F' || letter == 'f' || letter == 'r' || letter == 'R';
}

QByteArray ClassicDevice::answer(const ClassicRequest& r)
{
    if (r.isWrite())
        return r.kind == KindWrite ? writeReply(r) : BuildReply(StatusBadCommand);
    switch (r.kind) {
    case KindCommand:
        return commandReply(r);
    case KindPageA:
    case KindPageB:
        return BuildReply(StatusOk, Fit(m_image.page(r.kind & 1, r.second), r.wanted()));
    // The drift comes before the copy, so the reply already shows the moved values. The request
    // gives a word number: 31 starts at byte 124. A start past the end of the memory reads as
    // zeros through `Fit`.
    case KindParamBlock:
        if (drift)
            driftOnce();
        return BuildReply(StatusOk, Fit(m_image.params.mid(4 * r.second), r.wanted()));
    default:
        return BuildReply(StatusBadCommand);
    }
}

QByteArray ClassicDevice::commandReply(const ClassicRequest& r)
{
    const int n = r.wanted();
    switch (r.second) {
    case 0: {
        QByteArray id = m_image.ident;
        // `leftJustified` fills a short identification with blanks but doesn't shorten a long one;
        // `Fit` does the cutting.
        return BuildReply(StatusOk, Fit(id.leftJustified(n, ' '), n));
    }
    case 1: {
        const QDateTime t = clock();
        QByteArray b(32, '\0');
        // Plain binary fields, not BCD. The year keeps two digits (2024 gives 24) and the weekday
        // runs from 1 for Monday to 7 for Sunday.
        b[0] = char(t.time().second());
        b[1] = char(t.time().minute());
        b[2] = char(t.time().hour());
        b[3] = char(t.date().day());
        b[4] = char(t.date().month());
        b[5] = char(t.date().year() % 100);
        b[6] = char(t.date().dayOfWeek());
        return BuildReply(StatusOk, Fit(b, n));
    }
    case 3: {
        const CurrentValues& c = current;
        // Seven floats take bytes 0 to 27, then 12 zero bytes put the battery resource at 40 and
        // the state at 44, 46 bytes in all.
        QByteArray b = FloatBytes(c.pressure) + FloatBytes(c.temperature) + FloatBytes(c.compressibility)
                       + FloatBytes(c.correction) + FloatBytes(c.flow) + FloatBytes(c.standardFlow)
                       + FloatBytes(c.batteryVoltage) + QByteArray(12, '\0') + FloatBytes(c.batteryResource)
                       + Le(c.state, 2);
        return BuildReply(StatusOk, Fit(b, n));
    }
    case 4: {
        QByteArray b = FloatBytes(current.batteryVoltage) + FloatBytes(0.012f) + FloatBytes(3.3f)
                       + FloatBytes(current.batteryResource);
        return BuildReply(StatusOk, Fit(b, n));
    }
    default:
        break;
    }
    const ParamSpec* p = FindParam(r.second, modelLetter());
    if (!p)
        return BuildReply(StatusBadCommand);
    if (p->store == ParStore::PasswordEntry || p->store == ParStore::PasswordChange)
        return BuildReply(StatusNoAccess);   // passwords never leave the device
    // Replies to parameter reads start with the low 16 bits of the corrector number, the same two
    // bytes a write must carry. Text follows after 28 zero bytes, at offset 30; other values
    // follow at once as four bytes.
    QByteArray payload = Le(m_image.serial() & 0xFFFF, 2);
    if (p->store == ParStore::Text)
        payload += QByteArray(28, '\0') + m_image.text(p->word);
    else
        payload += paramValue(*p);
    return BuildReply(StatusOk, Fit(payload, n));
}

QByteArray ClassicDevice::paramValue(const ParamSpec& p) const
{
    switch (p.store) {
    case ParStore::Real:
    case ParStore::Long:
        return Le(m_image.word(p.word), 4);
    case ParStore::Byte:
    case ParStore::SignedByte:
        return Le(m_image.byte(p.word, p.byte), 4);
    case ParStore::Bit:
        return Le((m_image.byte(p.word, p.byte) & p.mask) ? 1 : 0, 4);
    case ParStore::Half:
        return Le(m_image.half(p.word, 0), 4);
    case ParStore::Clock:
        return Le(DeviceMinutes(clock()), 4);
    case ParStore::PulseCode:
        return pulseAsReal() ? Le(m_image.word(57), 4) : Le(m_image.byte(2, 1), 4);
    default:
        return Le(0, 4);
    }
}

bool ClassicDevice::calibrationPermitted() const { return m_image.byte(4, 1) & (kPermittedBit | kAllowedBit); }

// A permission already given through `kPermittedBit` stays in force until a restart.
void ClassicDevice::lockCalibration() { m_image.setByte(4, 1, m_image.byte(4, 1) & ~kAllowedBit); }

QByteArray ClassicDevice::calibrationPermitReply(const ClassicRequest& r)
{
    const bool taken = r.data.size() == 2 && !refuseCalibration
                       && (!calibrationWord || quint16(GetLe(r.data, 0, 2)) == *calibrationWord);
    // A refusal leaves the bit as it was, so an earlier permission survives a wrong word.
    if (!taken)
        return BuildReply(StatusBadValue);
    m_image.setByte(4, 1, m_image.byte(4, 1) | kPermittedBit);
    return BuildReply(StatusOk);
}

QByteArray ClassicDevice::writeReply(const ClassicRequest& r)
{
    if (r.second == kPermitCommand)
        return calibrationPermitReply(r);
    // With the default guard the data must be A5 5A. A restart drops the password access and the
    // calibration permission; the rest of the memory, `kAllowedBit` included, and the clock carry
    // on.
    if (r.second == 0) {   // restart
        const bool right = r.data.size() == 2 && quint8(r.data[0]) == restartGuard
                           && quint8(r.data[1]) == quint8(~restartGuard);
        if (!right)
            return BuildReply(StatusBadValue);
        ++m_restarts;
        closeAccess();
        m_image.setByte(4, 1, m_image.byte(4, 1) & ~kPermittedBit);
        return BuildReply(StatusOk);
    }
    const ParamSpec* p = FindParam(r.second, modelLetter());
    if (!p)
        return BuildReply(StatusBadCommand);
    // Two bytes of corrector number plus a four-byte value make 6; a text has the number, the
    // four-byte marker and 32 characters, 38 in all.
    if (r.data.size() != (p->store == ParStore::Text ? 38 : 6))
        return BuildReply(StatusBadValue);
    if (GetLe(r.data, 0, 2) != (m_image.serial() & 0xFFFF))
        return BuildReply(StatusWrongNumber);
    // A text write carries 00 00 00 80 between the number and the characters.
    if (p->store == ParStore::Text && GetLe(r.data, 2, 4) != 0x80000000u)
        return BuildReply(StatusBadValue);
    const QByteArray value = r.data.mid(2);
    if (p->store == ParStore::PasswordEntry) {
        // The whole 32-bit word must match. A wrong entry also closes access opened earlier.
        if (GetLe(value, 0, 4) != m_image.word(p->word)) {
            closeAccess();
            return BuildReply(StatusBadValue);
        }
        m_level = PasswordLevel(p->byte);
        m_openPassword = p->byte;
        return BuildReply(StatusOk);
    }
    // The coefficient test comes first because those words ignore the password level altogether. A
    // password can be changed at level 4 or by whoever opened that same password; everything else
    // compares levels.
    const bool allowed = IsCoefficient(p->word)               ? calibrationPermitted()
                         : p->store == ParStore::PasswordChange ? (m_level == 4 || m_openPassword == p->byte)
                                                                : m_level >= p->level;
    if (!allowed)
        return BuildReply(StatusNoAccess);
    return BuildReply(storeParam(*p, value));
}

// Checks the value before touching the image, so a refused write changes nothing, and returns the
// status byte for the reply.
quint8 ClassicDevice::storeParam(const ParamSpec& p, const QByteArray& value)
{
    const quint32 u = GetLe(value, 0, 4);
    const quint8 b = quint8(value[0]);
    auto inRange = [&](double v) { return v >= p.low && v <= p.high; };
    switch (p.store) {
    case ParStore::PulseCode:
        if (pulseAsReal()) {
            if (!std::isfinite(GetFloat(value, 0)))
                return StatusBadValue;
            m_image.setWord(57, u);
            return StatusOk;
        }
        [[fallthrough]];
    case ParStore::Byte:
        if (!inRange(b))
            return StatusBadValue;
        m_image.setByte(p.word, p.byte, b);
        return StatusOk;
    case ParStore::SignedByte:
        // The limits apply to the signed reading, so 0xFF is tested as -1, while the raw byte is
        // what gets stored.
        if (!inRange(qint8(b)))
            return StatusBadValue;
        m_image.setByte(p.word, p.byte, b);
        return StatusOk;
    case ParStore::Real:
        if (!std::isfinite(GetFloat(value, 0)))
            return StatusBadValue;
        m_image.setWord(p.word, u);
        return StatusOk;
    case ParStore::Long:
    case ParStore::PasswordChange:
        if (!inRange(u))
            return StatusBadValue;
        m_image.setWord(p.word, u);
        return StatusOk;
    case ParStore::Bit: {
        const quint8 old = m_image.byte(p.word, p.byte);
        // Only the value 1 sets the bit; any other clears it. Neighbouring bits stay: with mask
        // 0x02, 0x05 becomes 0x07 and back.
        m_image.setByte(p.word, p.byte, b == 1 ? (old | p.mask) : (old & ~p.mask));
        return StatusOk;
    }
    case ParStore::Half:
        m_image.setHalf(p.word, 0, quint16(u));
        return StatusOk;
    case ParStore::Text:
        // Skips the four marker bytes that `writeReply` has already checked.
        m_image.setText(p.word, value.mid(4, 32));
        return StatusOk;
    case ParStore::Clock: {
        // Only the low three bytes count as minutes, and zero is refused.
        const quint32 minutes = u & 0xFFFFFF;
        if (!minutes)
            return StatusBadValue;
        setClock(FromDeviceMinutes(minutes));
        return StatusOk;
    }
    case ParStore::ClockShift:
        if (!inRange(qint8(b)))
            return StatusBadValue;
        // The byte is a signed number of minutes: 0xFB is -5 and sets the clock back 300 seconds.
        setClock(clock().addSecs(60LL * qint8(b)));
        return StatusOk;
    // Password entries are answered in `writeReply` and don't get this far.
    case ParStore::PasswordEntry:
        break;
    }
    return StatusBadCommand;
}

void ClassicDevice::driftOnce()
{
    ++m_driftTick;
    // The remainder keeps this value between 1.5 and 1.5099 however many blocks are read; tick 250
    // gives 1.505.
    m_image.setReal(37, 1.5f + 0.0001f * float(m_driftTick % 100));
    m_image.setWord(31, m_driftTick);
    for (int w : {73, 74})
        m_image.setReal(w, m_image.real(w) + 0.01f);
    for (int w : {77, 78, 79, 96})
        m_image.setReal(w, m_image.real(w) + 1.0f);
    m_image.setWord(97, m_image.word(97) + 1);
    // Falls by one as word 102 rises by one, so a tick leaves their sum unchanged.
    m_image.setWord(101, m_image.word(101) - 1);
    m_image.setWord(102, m_image.word(102) + 1);
}

}  // namespace sim
