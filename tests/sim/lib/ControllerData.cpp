/*
 * Plays the logging controller's side of the register, archive and page requests over byte images
 * of its memory. answer() picks a handler by function code; the handler returns a reply or sets a
 * code, which answer() turns into an exception, and both outcomes are logged. answerPage() does
 * the same for memory pages. Setters write into the very bytes that the read handlers copy out, so
 * a change shows in the next reply. The stored holding values leave out the serial that precedes
 * them on the line.
 */
#include "sim/lib/ControllerData.h"

#include <QDateTime>
#include <bit>

#include "sim/lib/ClassicImage.h"
#include "sim/lib/NewCorrWire.h"

namespace sim {

using namespace ctl;

namespace {

constexpr quint8 kReadHolding = 0x03;
constexpr quint8 kReadInput = 0x04;
constexpr quint8 kWriteCoils = 0x0F;
constexpr quint8 kWriteHolding = 0x10;
constexpr int kMaxReadQuantity = 125;
constexpr int kResetCoils = 32;

// The holding registers: quantity with the serial's two registers, and the
// largest value a write may carry (-1: any bytes).
struct Holding {
    quint16 reg;
    int quantity;
    bool writable;
    qint64 max;
};
// The serial takes two registers of each quantity: the pool's 18 leave 32 bytes of addresses, the
// others' 4 leave a four-byte value.
const Holding kHolding[] = {
    {SerialReg, 4, false, -1},        {PoolReg, 18, true, -1},
    {ClockReg, 4, true, -1},          {CorrectionReg, 4, false, -1},
    {SummerReg, 4, true, 1},          {IntervalReg, 4, true, 6},
    {IntervalReg + 0x10, 4, true, 6}, {IntervalReg + 0x20, 4, true, 6},
    {IntervalReg + 0x30, 4, true, 6}, {SpeedReg, 4, true, 15},
    {PasswordReg, 4, true, -1},
};

const Holding* FindHolding(quint16 reg)
{
    for (const Holding& h : kHolding)
        if (h.reg == reg)
            return &h;
    return nullptr;
}

// The blocks of input registers a read may fall in.
struct InputBlock {
    quint16 start;
    int registers;
};
// The sizes must match the byte images made in the constructor: 36 registers are the 72 bytes of
// m_status, 16 the 32 bytes of m_indexes. A larger number here would give a reply shorter than its
// byte count says.
const InputBlock kInput[] = {
    {VersionReg, VersionBytes / 2},
    {StatusReg, 36},
    {SensorsReg, Sensors * 16},
    {IndexReg, 16},
};

QByteArray Number(quint32 v)
{
    QByteArray b(4, '\0');
    PutLe(b, 0, v, 4);
    return b;
}

// Request header fields come high byte first, unlike the register values, which are read with
// GetLe().
quint16 Be16(const QByteArray& b, int at)
{
    return quint16((quint8(b[at]) << 8) | quint8(b[at + 1]));
}

// Register distances are doubled to get byte offsets inside m_status and m_indexes.
constexpr int kStatesAt = 2 * (StatesReg - StatusReg);
constexpr int kAlarmAt = 2 * (AlarmWordsReg - StatusReg);
constexpr int kIndexTimeAt = 2 * (IndexTimeReg - IndexReg);

}  // namespace

ControllerDevice::ControllerDevice(quint32 serial, int address)
    : m_serial(serial), m_address(address), m_status(72, '\0'), m_sensors(Sensors * 32, '\0'),
      m_indexes(32, '\0')
{
    // Started first, because setting the clock below reads the elapsed time.
    m_started.start();
    // Gives each holding register its bytes before anything uses them: at() throws on a missing
    // key, and setSensor() writes into the pool by index.
    for (const Holding& h : kHolding)
        m_values[h.reg] = QByteArray(2 * h.quantity - 4, '\0');
    setVersionText("SornLA v3.02 sim");
    setClockSeconds(nc::DeviceSeconds(QDateTime::currentDateTime()));
    setSummerSwitch(true);
    const quint32 intervals[Intervals] = {3, 4, 1, 2};
    for (int i = 0; i < Intervals; ++i)
        setInterval(i, intervals[i]);
    setSpeedIndex(8);
    // All places start empty, with address 0 and state bit 0x01; the places in use are then set
    // over that.
    for (int p = 0; p < Positions; ++p)
        setSensor(p, 0, 0x01);
    for (int p = 0; p < 3; ++p) {
        setSensor(p, quint8(p + 1), 0);
        const float n = float(p);
        setMeasurements(
            p, {1250.5f + 100 * n, 12.25f + n, 0.7153f, 25.5f + n, 18.24f + n, 62.5f, 0.25f, 0.0f});
    }
    // The same sensor that fails all day in the default alarm pages: place 4, bus address 5, state
    // 0x10.
    setSensor(4, 5, 0x10);
    setSupply(ControllerVoltage, 3.62f);
    setSupply(ControllerTemperature, 21.5f);
    setSupply(ExternalVoltage, 12.1f);
    setSupply(BatteryLife, 87.5f);
    setAlarmWords(0x00000010, 0x00000012);
    const quint32 now = clockSeconds();
    const quint16 last[Archives] = {215, 12, 0, 3};
    // Times are rounded down to five minutes and go back an hour per archive index: at 1000000,
    // index 1 gets 999900 - 3600 = 996300.
    for (int a = 0; a < Archives; ++a)
        setIndex(Archive(a), last[a], a == Service ? 0 : now - now % 300 - quint32(a) * 3600);
}

void ControllerDevice::setVersionText(const QByteArray& text)
{
    m_version = text.leftJustified(VersionBytes, '\0', true);
}

void ControllerDevice::setPool(const QByteArray& addresses)
{
    // Changes the addresses only. A pool write over the line also updates the sensors' state bits,
    // see writeHolding().
    m_values[PoolReg] = addresses.leftJustified(Positions, '\0', true);
}

quint8 ControllerDevice::busAddress(int place) const
{
    return place >= 0 && place < Positions ? quint8(pool()[place]) : 0;
}

quint8 ControllerDevice::state(int place) const
{
    return place >= 0 && place < Sensors ? quint8(m_status[kStatesAt + place]) : 0;
}

void ControllerDevice::setState(int place, quint8 state)
{
    if (place >= 0 && place < Sensors)
        m_status[kStatesAt + place] = char(state);
}

void ControllerDevice::setSensor(int place, quint8 busAddress, quint8 state)
{
    if (place >= 0 && place < Positions)
        m_values[PoolReg][place] = char(busAddress);
    // setState() checks the place against its own limit, so the address and the state are bounded
    // separately.
    setState(place, state);
}

ControllerDevice::Measurements ControllerDevice::measurements(int place) const
{
    Measurements m{};
    // A sensor has 32 bytes, 4 per value, so value 3 of place 2 is at byte 76. The bit cast keeps
    // the float's exact bits. A place out of range gives zeros.
    if (place >= 0 && place < Sensors)
        for (int i = 0; i < Values; ++i)
            m[size_t(i)] = std::bit_cast<float>(GetLe(m_sensors, 32 * place + 4 * i, 4));
    return m;
}

void ControllerDevice::setMeasurements(int place, const Measurements& m)
{
    if (place >= 0 && place < Sensors)
        for (int i = 0; i < Values; ++i)
            PutLe(m_sensors, 32 * place + 4 * i, std::bit_cast<quint32>(m[size_t(i)]), 4);
}

float ControllerDevice::supply(Supply which) const
{
    return std::bit_cast<float>(GetLe(m_status, 4 * which, 4));
}

void ControllerDevice::setSupply(Supply which, float v)
{
    PutLe(m_status, 4 * which, std::bit_cast<quint32>(v), 4);
}

quint32 ControllerDevice::alarmCurrent() const
{
    return GetLe(m_status, kAlarmAt, 4);
}

quint32 ControllerDevice::alarmPrevious() const
{
    return GetLe(m_status, kAlarmAt + 12, 4);
}

void ControllerDevice::setAlarmWords(quint32 current, quint32 previous)
{
    PutLe(m_status, kAlarmAt, current, 4);
    // The previous word stands 12 bytes after the current one; the 8 bytes between them are left
    // as they are.
    PutLe(m_status, kAlarmAt + 12, previous, 4);
}

quint16 ControllerDevice::lastRecord(Archive a) const
{
    return quint16(GetLe(m_indexes, 2 * a, 2));
}

quint32 ControllerDevice::lastRecordSeconds(Archive a) const
{
    return GetLe(m_indexes, kIndexTimeAt + 4 * a, 4);
}

void ControllerDevice::setIndex(Archive a, quint16 lastRecord, quint32 seconds)
{
    // Two tables share the image: two-byte record numbers from its start, four-byte times from
    // kIndexTimeAt.
    PutLe(m_indexes, 2 * a, lastRecord, 2);
    PutLe(m_indexes, kIndexTimeAt + 4 * a, seconds, 4);
}

void ControllerDevice::setTimeSource(std::function<qint64()> nowMs)
{
    // Read under the old source and set again under the new one, so the clock does not jump when
    // the two count from different zeros. An empty function goes back to the device's own timer.
    const quint32 clock = clockSeconds();
    m_now = std::move(nowMs);
    setClockSeconds(clock);
}

quint32 ControllerDevice::clockSeconds() const
{
    // Must use the same source as setClockSeconds(). With base 1000 set at 5000 ms, 7999 ms gives
    // 1002, since part seconds are cut.
    const qint64 now = m_now ? m_now() : m_started.elapsed();
    return m_clockBase + quint32((now - m_clockSetMs) / 1000);
}

void ControllerDevice::setClockSeconds(quint32 s)
{
    m_clockBase = s;
    m_clockSetMs = m_now ? m_now() : m_started.elapsed();
}

int ControllerDevice::timeCorrection() const
{
    return qint8(quint8(m_values.at(CorrectionReg)[0]));
}

void ControllerDevice::setTimeCorrection(int seconds)
{
    // Narrowed to a signed byte first, then extended over four bytes: -2 is stored as FE FF FF FF.
    // Values outside -128..127 wrap, so 300 becomes 44.
    setValue(CorrectionReg, quint32(qint32(qint8(seconds))));
}

// Gives the stored bytes. The running clock and the serial, which readHolding() puts in for a
// reply, do not show here, while a written password does. A register not in the table throws.
quint32 ControllerDevice::value(quint16 reg) const
{
    return GetLe(m_values.at(reg), 0, 4);
}

void ControllerDevice::setValue(quint16 reg, quint32 v)
{
    // Replaces the whole value with four bytes and makes no range check, so the pool, which is
    // longer, must go through setPool().
    m_values[reg] = Number(v);
}

QByteArray ControllerDevice::answer(const NcRequest& r, int refuseWith)
{
    Request logged{r.raw, r.function, 0, 0, 0};
    // Archive requests have a layout of their own: the kind in byte 2 and the record number low
    // byte first from byte 4, where other requests carry a register and a quantity.
    if (r.function == ArchiveFunction && r.raw.size() == ArchiveRequestSize) {
        logged.kind = quint8(r.raw[2]);
        logged.record = GetLe(r.raw, 4, 4);
    } else if (r.raw.size() >= 6) {
        logged.reg = Be16(r.raw, 2);
        logged.quantity = Be16(r.raw, 4);
    }
    int code = refuseWith;
    QByteArray reply;
    // A forced refusal skips the handlers, so a refused write changes nothing but is still logged.
    if (!code) {
        switch (r.function) {
        case kReadHolding:
            reply = readHolding(r, &code);
            break;
        case kReadInput:
            reply = readInput(r, &code);
            break;
        case kWriteHolding:
            reply = writeHolding(r, &code);
            break;
        case kWriteCoils:
            reply = writeCoils(r, &code);
            break;
        case ArchiveFunction:
            reply = readArchive(r, &code);
            break;
        default:
            code = nc::ExcFunction;
        }
    }
    logged.exception = code;
    // Logged after handling, so that the entry holds the resulting exception code.
    m_log.push_back(logged);
    return code ? nc::Exception(m_address, r.function, code) : reply;
}

QByteArray ControllerDevice::readHolding(const NcRequest& r, int* code)
{
    const Holding* h = FindHolding(r.reg);
    if (!h) {
        *code = nc::ExcAddress;
        return {};
    }
    // A holding register is read whole or not at all: the pool must be asked for with exactly 18
    // registers.
    if (r.quantity != h->quantity) {
        *code = nc::ExcValue;
        return {};
    }
    QByteArray v = m_values.at(h->reg);
    // These three are not answered from the stored bytes: the serial and the clock are current
    // values, and the password reads as 0 whatever was written.
    if (h->reg == SerialReg)
        v = Number(m_serial);
    else if (h->reg == ClockReg)
        v = Number(clockSeconds());
    else if (h->reg == PasswordReg)
        v = Number(0);
    QByteArray a;
    a.append(char(m_address));
    a.append(char(kReadHolding));
    // Counts the serial too: 8 bytes for a four-byte value, 36 for the pool.
    a.append(char(2 * h->quantity));
    return WithPlainCrc(a + Number(m_serial) + v);
}

int ControllerDevice::checkWrite(const NcRequest& r) const
{
    const Holding* h = FindHolding(r.reg);
    if (!h)
        return nc::ExcAddress;
    // -1 stands for a frame too short to have a count byte; it equals no valid size, so the next
    // test refuses it.
    const int count = r.raw.size() > 6 ? quint8(r.raw[6]) : -1;
    // Has to come first: it makes sure that the data holds the serial and at least four value
    // bytes before they are read below.
    if (r.quantity != h->quantity || count != 2 * h->quantity || r.data.size() != count)
        return nc::ExcValue;
    // Tested before write access, so a wrong serial on a read-only register answers ExcSerial.
    if (GetLe(r.data, 0, 4) != m_serial)
        return nc::ExcSerial;
    if (!h->writable)
        return nc::ExcReadOnly;
    if (h->max >= 0 && GetLe(r.data, 4, 4) > quint64(h->max))
        return nc::ExcRange;
    return 0;
}

QByteArray ControllerDevice::writeHolding(const NcRequest& r, int* code)
{
    *code = checkWrite(r);
    if (*code)
        return {};
    const QByteArray v = r.data.mid(4);
    if (r.reg == ClockReg) {
        // Moves the clock's base instead of storing bytes, so that the time runs on from the
        // written value.
        setClockSeconds(GetLe(v, 0, 4));
    } else {
        m_values[r.reg] = v;
        // State bit 0x01 follows the new pool, set for address 0 and cleared otherwise, while the
        // other bits stay: 0x11 becomes 0x10 once a place has an address. The pool must already be
        // stored, as busAddress() reads it.
        if (r.reg == PoolReg)
            for (int p = 0; p < Sensors; ++p)
                setState(p,
                         busAddress(p) == 0 ? quint8(state(p) | 0x01) : quint8(state(p) & ~0x01));
    }
    // The reply repeats the first six request bytes, up to the quantity, under a new CRC.
    return WithPlainCrc(r.raw.left(6));
}

QByteArray ControllerDevice::readInput(const NcRequest& r, int* code) const
{
    if (r.quantity < 1 || r.quantity > kMaxReadQuantity) {
        *code = nc::ExcValue;
        return {};
    }
    for (const InputBlock& b : kInput) {
        // The whole range must lie in one block: 10 registers from offset 30 of the 36 status
        // registers end at 40 and are refused.
        if (r.reg < b.start || r.reg + r.quantity > b.start + b.registers)
            continue;
        // The index image is what remains after the other three, so a new block in kInput needs a
        // branch here.
        const QByteArray& bytes = b.start == VersionReg   ? m_version
                                  : b.start == StatusReg  ? m_status
                                  : b.start == SensorsReg ? m_sensors
                                                          : m_indexes;
        QByteArray a;
        a.append(char(m_address));
        a.append(char(kReadInput));
        a.append(char(2 * r.quantity));
        return WithPlainCrc(a + bytes.mid(2 * (r.reg - b.start), 2 * r.quantity));
    }
    *code = nc::ExcAddress;
    return {};
}

QByteArray ControllerDevice::writeCoils(const NcRequest& r, int* code)
{
    const QByteArray& f = r.raw;
    // Ten bytes are the shortest frame with one data byte, and the length is tested first so that
    // the header fields can be read.
    if (f.size() < 10 || Be16(f, 2) != ResetStateCoil || Be16(f, 4) != kResetCoils) {
        *code = f.size() < 10 ? nc::ExcValue : nc::ExcAddress;
        return {};
    }
    // Seven bytes stand before the data and two CRC bytes after it, so a full request is 13 bytes
    // with 4 of data.
    const QByteArray data = f.mid(7, f.size() - 9);
    // Only zeros are taken: this request can clear the 32 coils but not set one.
    if (quint8(f[6]) != kResetCoils / 8 || data.size() != kResetCoils / 8 ||
        data.count('\0') != data.size()) {
        *code = nc::ExcValue;
        return {};
    }
    setAlarmWords(0, 0);
    ++m_resets;
    return WithPlainCrc(f.left(6));
}

QByteArray ControllerDevice::readArchive(const NcRequest& r, int* code)
{
    const QByteArray& f = r.raw;
    if (f.size() != ArchiveRequestSize || quint8(f[3]) == 0) {
        *code = nc::ExcValue;
        return {};
    }
    // One record a request, whatever the count asks: the first one.
    const qint64 n = GetLe(f, 4, 4);
    // Compared in 64 bits before the cast, so a number such as 0xFFFFFFFF cannot turn negative. An
    // unknown kind has no records, so it ends in the address exception as well.
    const QByteArray record = n < ControllerArchive::recordCount(quint8(f[2]))
                                  ? m_archive.record(quint8(f[2]), int(n))
                                  : QByteArray();
    if (record.isEmpty()) {
        *code = nc::ExcAddress;
        return {};
    }
    // The first four request bytes are repeated as they came, so the count is the one asked for
    // even though one record follows.
    return WithPlainCrc(f.left(4) + record);
}

QByteArray ControllerDevice::answerPage(const NcRequest& r)
{
    Request logged{r.raw, 0, 0, 0, 0};
    logged.page = r.page;
    // Device pages 2152..2279 become alarm pages 0..127.
    const int p = r.page - AlarmFirstPage;
    QByteArray reply;
    if (p >= 0 && p < AlarmPages) {
        reply = m_archive.pageReply(p, quint16(m_serial));
    } else {
        reply = nc::Refusal(r.page);
        // Marks only pages outside the alarm area. A page in it that was never written answers
        // with the no-data page and is logged without an exception.
        logged.exception = -1;
    }
    m_log.push_back(logged);
    return reply;
}

}  // namespace sim
