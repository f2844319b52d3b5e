/*
 * Simulates a telemechanics unit, or a household edition of it, on top of the newer corrector's
 * simulator. TelemechDevice holds measured values and counters in two register blocks and answers
 * input reads and coil commands. TelemechSim looks after the parameters: it loads registers from
 * the image pages at the start and puts each accepted write back into the pages. Both directions
 * take a register's place from slotOf, which keeps them in step. The hooks set in the constructor
 * tie this to the base: one may silence or refuse a frame, one follows up parameter writes, and
 * one passes other Modbus functions to TelemechDevice.
 */
#include "sim/lib/TelemechSim.h"

#include <cmath>
#include <cstring>

#include "sim/lib/ClassicImage.h"
#include "sim/lib/NewCorrParams.h"
#include "common/Win1251.h"

namespace sim {

using namespace nc;

namespace {

constexpr quint8 kReadInput = 0x04;
constexpr quint8 kWriteCoils = 0x0F;
// 125 registers make 250 data bytes, which still fit the one-byte count of the reply.
constexpr int kMaxReadQuantity = 125;

// High byte first, as Modbus sends its header fields. The casts stop a byte above 0x7F from being
// sign-extended. The caller makes sure that at + 1 is inside the frame.
quint16 Be16(const QByteArray& b, int at) { return quint16((quint8(b[at]) << 8) | quint8(b[at + 1])); }

quint32 FloatBits(float v)
{
    // Copies the bits unchanged; a cast would convert the number, and a pointer cast would break
    // the aliasing rules.
    quint32 u = 0;
    std::memcpy(&u, &v, 4);
    return u;
}

float BitsFloat(quint32 u)
{
    float v = 0;
    std::memcpy(&v, &u, 4);
    return v;
}

float SingleAt(const QByteArray& page, int at)
{
    // A place outside the page, and below a NaN or infinity, gives 0, so odd page contents do not
    // spread into the sensor values.
    if (at < 0 || at + 4 > page.size())
        return 0.0f;
    const float v = BitsFloat(GetLe(page, at, 4));
    return std::isfinite(v) ? v : 0.0f;
}

// A household device: a few sensors of 16, the letters then the action digits.
TmPage HouseholdPage(int edition)
{
    TmPage t = DefaultTmPage(TmVariant::G);
    t.calK = {};
    t.calB = {};
    t.deltas = {};
    t.minLimits = {};
    t.maxLimits = {};
    // Place n has its letter at index n - 1 and its digit at n + 15: B goes with 1, J with 0, W
    // with 2. A '0' in the letter half marks an empty place.
    t.analog = "BJW0000000000000" "1020000000000000";
    t.discrete = "AC00000000000000" "1300000000000000";
    const float lo[] = {0.1f, -30.0f, 3.0f};
    const float hi[] = {0.6f, 60.0f, 3.9f};
    for (int i = 0; i < 3; ++i) {
        t.minLimits[size_t(i)] = lo[i];
        t.maxLimits[size_t(i)] = hi[i];
    }
    t.texts = {"DG01", "HOME", "0001", "SIM1", "2024"};
    if (edition == 5) {
        // Keyed by byte offset in the page; slotOf gives these same offsets to the meter registers
        // of edition 5, so the two lists must agree.
        t.floats = {{184, 10.0f}, {188, 2.5f}, {192, 0.1f}, {196, 0.025f}, {200, 0.0125f}};
        t.settings[19 - 1] = 10;   // high-frequency output, divider 10
    }
    return t;
}

}  // namespace

bool TelemechEdition(int edition) { return edition == 4 || edition == 5 || edition == 6 || edition == 8; }

NewCorrImageOptions TelemechImageOptions(int edition, TmVariant variant)
{
    // An unknown edition, such as 7, gets the image of edition 8. The variant counts only here;
    // the household editions below ignore it.
    if (edition == 8 || !TelemechEdition(edition))
        return TmImageOptions(variant);
    NewCorrImageOptions o = TmImageOptions(TmVariant::G);
    o.tm = HouseholdPage(edition);
    switch (edition) {
    case 4:
        o.config0 = 0x00A0;
        o.software = "SORN-E4 v1.00 sim";
        break;
    case 5:
        o.config0 = 0x00E0;
        o.software = "SORN-W v1.00 sim";
        break;
    // Only edition 6 gets this far, as the check above has sent the others away.
    default:
        o.config0 = 0x0030;
        o.software = "SORN-E6 v1.00 sim";
        break;
    }
    o.eic = "56XSHH0004/0000004321/SORN-H    ";
    return o;
}

// Fills both blocks with a plausible state read off the parameter page. The named values are set
// after the filler loop, which would otherwise overwrite them.
TelemechDevice::TelemechDevice(const QByteArray& page1, int edition)
    : m_values(4 * Values, '\0'), m_counters(2 * CounterRegisters, '\0')
{
    for (int i = 0; i < Values; ++i)
        setValue(i, float(900 + i));
    // Sensor n is there when its kind letter is; the telemechanics unit has
    // eight places, the channel characters follow them.
    const QByteArray analog = page1.mid(396, 32);
    // In edition 8, reading past the eighth place would take channel characters for sensor
    // letters.
    const int places = edition == 8 ? 8 : Sensors;
    for (int n = 1; n <= Sensors; ++n) {
        const char c = n <= places && n <= analog.size() ? analog[n - 1] : '0';
        float v = 0.0f;
        // Limits lie in pairs of singles, low at 220 and high at 224 for sensor 1, eight bytes
        // further for each next one. The value is set at 40 % of the span: limits of -30 and 60
        // give 6. An empty place reads 0.
        if (c >= 'A' && c <= 'Z') {
            const float lo = SingleAt(page1, 220 + 8 * (n - 1));
            const float hi = SingleAt(page1, 224 + 8 * (n - 1));
            v = lo + 0.4f * (hi - lo);
        }
        setSensorValue(n, v);
    }
    setValue(BatteryVoltage, 3.6f);
    setValue(IndicatorVoltage, 3.3f);
    setValue(ProcessorTemperature, 24.5f);
    setValue(ExternalVoltage, 12.1f);
    setValue(BatteryLife, 87.5f);
    setStates(0x00000002, 0x00000003);
    const quint32 counters[Counters] = {1523, 874, 36552, 20976, 1284467, 736120};
    for (int k = 1; k <= Counters; ++k)
        setCounter(k, counters[k - 1]);
}

void TelemechDevice::setValue(int index, float v) { setRawValue(index, FloatBits(v)); }

float TelemechDevice::value(int index) const { return BitsFloat(rawValue(index)); }

void TelemechDevice::setRawValue(int index, quint32 v)
{
    // An index outside the block is ignored here, and rawValue answers 0 for it.
    if (index >= 0 && index < Values)
        PutLe(m_values, 4 * index, v, 4);
}

quint32 TelemechDevice::rawValue(int index) const
{
    return index >= 0 && index < Values ? GetLe(m_values, 4 * index, 4) : 0;
}

void TelemechDevice::setStates(quint32 current, quint32 previous)
{
    setRawValue(StateCurrent, current);
    setRawValue(StatePrevious, previous);
}

quint16 TelemechDevice::CounterRegister(int kind)
{
    // Kinds count from 1 and their registers have gaps, so they are listed rather than computed. 0
    // stands for "no such kind" and is what setCounter and counter test for.
    static const quint16 kRegisters[Counters] = {0x0400, 0x0402, 0x0418, 0x041A, 0x0448, 0x044C};
    return kind >= 1 && kind <= Counters ? kRegisters[kind - 1] : 0;
}

void TelemechDevice::setCounter(int kind, quint32 v)
{
    // Two bytes per register, counted from the start of the block; a counter fills two registers.
    if (const quint16 reg = CounterRegister(kind))
        PutLe(m_counters, 2 * (reg - CountersStart), v, 4);
}

quint32 TelemechDevice::counter(int kind) const
{
    const quint16 reg = CounterRegister(kind);
    return reg ? GetLe(m_counters, 2 * (reg - CountersStart), 4) : 0;
}

void TelemechDevice::clearLog()
{
    m_reads.clear();
    m_coilWrites.clear();
    m_zeroings = m_erasures = m_resets = 0;
}

// A nonzero `refuseWith` is the exception code to answer with in place of acting. It is handed
// down so that the refused frame is still logged.
QByteArray TelemechDevice::answer(const NcRequest& r, int refuseWith)
{
    if (r.function == kReadInput)
        return answerRead(r, refuseWith);
    if (r.function == kWriteCoils)
        return answerCoils(r, refuseWith);
    return Exception(r.address, r.function, refuseWith ? refuseWith : ExcFunction);
}

QByteArray TelemechDevice::answerRead(const NcRequest& r, int refuseWith)
{
    const int start = r.reg;
    // Held as int, so a start near 0xFFFF plus the quantity does not wrap round to a small
    // register.
    const int end = start + r.quantity;
    const QByteArray* block = nullptr;
    int from = 0;
    // The range must lie wholly inside one block; a read that reaches past the end finds no block
    // and gets an address exception.
    if (start >= ValuesStart && end <= ValuesStart + 2 * Values) {
        block = &m_values;
        from = start - ValuesStart;
    } else if (start >= CountersStart && end <= CountersStart + CounterRegisters) {
        block = &m_counters;
        from = start - CountersStart;
    }
    // A forced refusal wins over a bad quantity, and that over a bad address. Later tests only run
    // while no code is set.
    int code = refuseWith;
    if (!code && (r.quantity < 1 || r.quantity > kMaxReadQuantity))
        code = ExcValue;
    if (!code && !block)
        code = ExcAddress;
    // Refused reads are logged as well, with their code.
    m_reads.push_back({r.reg, r.quantity, code});
    if (code)
        return Exception(r.address, r.function, code);
    QByteArray a;
    a += char(r.address);
    a += char(kReadInput);
    a += char(2 * r.quantity);
    a += block->mid(2 * from, 2 * r.quantity);
    return WithPlainCrc(a);
}

QByteArray TelemechDevice::answerCoils(const NcRequest& r, int refuseWith)
{
    // The splitter takes a frame of this function whole without reading it.
    const QByteArray& f = r.raw;
    // Starts with the forced code, so the checks below leave it alone and the command is not
    // carried out.
    CoilWrite w{0, 0, {}, refuseWith};
    // Nine bytes are the frame without data: address, function, start (2), quantity (2), byte
    // count and CRC (2). What exceeds them is data.
    if (f.size() >= 9) {
        w.start = Be16(f, 2);
        w.quantity = Be16(f, 4);
        w.data = f.mid(7, f.size() - 9);
    }
    // A command is known by its exact start and quantity together; the right start with another
    // quantity is an address exception.
    const bool zero = w.start == ZeroPressureCoil && w.quantity == 1;
    const bool erase = w.start == EraseCountersCoil && w.quantity == 32;
    const bool reset = w.start == ResetStateCoil && w.quantity == 32;
    // Must come before the tests that read f[6]: a short frame has a code from here on, so they
    // are skipped.
    if (!w.exception && f.size() < 9)
        w.exception = ExcValue;
    if (!w.exception && !zero && !erase && !reset)
        w.exception = ExcAddress;
    // The count byte must be the quantity in whole bytes, 1 for 1 coil and 4 for 32, and match the
    // data received. This also makes sure that w.data[0] exists below.
    if (!w.exception && (quint8(f[6]) != (w.quantity + 7) / 8 || w.data.size() != quint8(f[6])))
        w.exception = ExcValue;
    if (!w.exception) {
        const bool allZero = w.data.count('\0') == w.data.size();
        // A single coil may be switched on or off; "off" is acknowledged but does nothing. The two
        // commands of 32 coils take zeros only.
        if (zero && quint8(w.data[0]) != CoilOn && !allZero)
            w.exception = ExcValue;
        if ((erase || reset) && !allZero)
            w.exception = ExcValue;
    }
    // Logged before the answer, so coilWrites holds the refused commands too.
    m_coilWrites.push_back(w);
    if (w.exception)
        return Exception(r.address, r.function, w.exception);
    if (zero && quint8(w.data[0]) == CoilOn) {
        setSensorValue(1, 0.0f);
        ++m_zeroings;
    } else if (erase) {
        m_counters.fill('\0');
        ++m_erasures;
    } else if (reset) {
        setStates(0, 0);
        ++m_resets;
    }
    // A good answer repeats the request's first six bytes, address through quantity, under a new
    // CRC.
    return WithPlainCrc(f.left(6));
}

TelemechSim::TelemechSim(int edition, TmVariant variant, QObject* parent)
    : TelemechSim(BuildNewCorrImage(TelemechImageOptions(edition, variant)), edition, parent)
{
}

// The image has been moved into the base by the time m_tm is built, so its page is read back
// through device() and not from the parameter.
TelemechSim::TelemechSim(NewCorrImage image, int edition, QObject* parent)
    : NewCorrSim(std::move(image), parent), m_edition(edition), m_tm(device().image().page(1), edition)
{
    // The passport's software text tells the variant: "T" sixth for TMAS.
    const QByteArray passport = device().image().page(0);
    m_tmas = edition == 8 && passport.size() > 25 && passport[25] == 'T';
    // Needs m_tmas and m_edition already set, since slotOf places registers by them.
    adoptPageParams();
    device().setScreen([this](const NcRequest& r) { return screen(r); });
    // A reply with function 0x10 means the write was taken, and only then is it stored. Otherwise
    // the third byte is the exception code; -1 marks a reply too short to hold one. The value
    // starts after the first four bytes of the data.
    device().setWritten([this](const NcRequest& r, const QByteArray& reply) {
        const bool taken = reply.size() >= 3 && quint8(reply[1]) == 0x10;
        if (taken)
            keep(r.reg, r.data.mid(4));
        heard(r, taken ? 0 : reply.size() >= 3 ? quint8(reply[2]) : -1);
    });
    device().setOtherModbus([this](const NcRequest& r) {
        // A refusal by the fault switch is decided before the unit acts on
        // the frame, so a refused command leaves it as it was.
        const FaultRule* f = faults().take(Fault::ModbusError, r.raw);
        // A rule without a value refuses with the address exception; 0 means there is no forced
        // refusal.
        return m_tm.answer(r, f ? (f->value >= 0 ? f->value : ExcAddress) : 0);
    });
}

// Makes a condition for FaultRule::when. The register is captured by value, so the function may
// outlive this call. For these four functions it stands in bytes 2 and 3 of the frame; others
// never match.
std::function<bool(const QByteArray&)> TelemechSim::ForRegister(quint16 reg)
{
    return [reg](const QByteArray& request) {
        if (request.size() < 8)
            return false;
        const quint8 fn = quint8(request[1]);
        return (fn == 0x03 || fn == 0x04 || fn == 0x0F || fn == 0x10) && Be16(request, 2) == reg;
    };
}

namespace {

constexpr quint16 kClock = ncreg::Clock;
constexpr quint16 kEic = 160;
constexpr quint16 kMeterReading = 592;
constexpr quint16 kDeltas = 1024;
constexpr quint16 kCalibration = 1280;
constexpr quint16 kThresholds = 2304;
constexpr quint16 kPreThresholds = 2560;
constexpr quint16 kArchiveMode = 880;
constexpr int kAdministrator = 3;

// Registers that the plain corrector reads with another meaning (its
// first dictionary row) and their meaning in the unit.
int OwnType(quint16 reg)
{
    if (reg == kArchiveMode)
        return 23;
    // Type 4 makes ValueText read the four bytes as a float. The range covers registers 1024 to
    // 1151.
    if ((reg >= kDeltas && reg < kDeltas + 8 * 16) || reg == kCalibration + 16)
        return 4;
    return 0;
}

QString ValueText(int type, const QByteArray& v)
{
    // A value shorter than four bytes counts as 0 rather than being read past its end.
    const quint32 word = v.size() >= 4 ? GetLe(v, 0, 4) : 0;
    switch (type) {
    case 4: {
        float f = 0;
        if (v.size() >= 4)
            std::memcpy(&f, v.constData(), 4);
        return QString::number(double(f), 'g', 7);
    }
    case 5: {
        // Fixed-length texts arrive padded, so spaces and zeros at the end come off before
        // decoding.
        QByteArray t = v;
        while (!t.isEmpty() && (t.endsWith(' ') || t.endsWith('\0')))
            t.chop(1);
        return FromCp1251(t);
    }
    case 8:
        return v.isEmpty() ? QString() : QString::number(quint8(v[0]));
    case 9:
        return nc::FromDeviceSeconds(word).toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    case 3:
    case 15: {
        qint64 n = 0;
        // Goes from the highest byte down, as the value is stored low byte first. Only a full
        // eight bytes can come out negative: four bytes of FF give 4294967295.
        for (int i = qMin(int(v.size()), 8) - 1; i >= 0; --i)
            n = (n << 8) | quint8(v[i]);
        if (type == 3)
            return QString::number(n);
        // Type 15 counts thousandths: 1234567 becomes "1234.567" and -5 becomes "-0.005". The sign
        // is taken off first, because -5 / 1000 is 0 and would lose it.
        const QString sign = n < 0 ? QStringLiteral("-") : QString();
        const quint64 a = quint64(n < 0 ? -n : n);
        return sign + QString::number(a / 1000) + "." + QString::number(a % 1000).rightJustified(3, '0');
    }
    // These types get no text; the raw bytes remain in the write's `value`.
    case 20:
    case 21:
        return {};
    default:
        return QString::number(word);
    }
}

}  // namespace

// The ranges handled here must be tried before the dictionary, which describes some of these
// registers as the plain corrector has them. Parameters lie 16 registers apart, so 1040 is code
// 139; a register between two steps falls through to the dictionary. 0 means no code.
int TelemechSim::codeOf(quint16 reg) const
{
    if (reg == kArchiveMode)
        return 137;
    if (reg >= kDeltas && reg < kDeltas + 8 * 16 && reg % 16 == 0)
        return 138 + (reg - kDeltas) / 16;
    if (reg >= kCalibration && reg < kCalibration + 16 * 16 && reg % 16 == 0)
        return 121 + (reg - kCalibration) / 16;
    if (reg >= kPreThresholds && reg < kPreThresholds + 16 * 16 && reg % 16 == 0)
        return (m_tmas ? 146 : 99) + (reg - kPreThresholds) / 16;
    const NcParamRow* row = NcRowByRegister(reg);
    return row ? row->code : 0;
}

quint16 TelemechSim::RegisterOf(int code)
{
    const NcParamRow* row = NcRowByCode(code);
    return row ? row->reg : 0;
}

// Gives the kind of storage and the byte offset for a register, or an empty slot when no page
// holds it. The kind also decides the page: Eic is on page 2, Clock and Total are on page 4, the
// others on page 1.
TelemechSim::Slot TelemechSim::slotOf(quint16 reg) const
{
    const auto step = [reg](quint16 from, int count, int* k) {
        if (reg < from || reg >= from + 16 * count || (reg - from) % 16)
            return false;
        *k = (reg - from) / 16;
        return true;
    };
    int k = 0;
    // Low and high limits alternate, so 2304 is byte 220 and 2320 is byte 224. The 32 steps run on
    // through kPreThresholds: register 2560 is step 16, byte 284.
    if (step(kThresholds, 32, &k))
        return {Slot::Single, 220 + 4 * k};
    // The variants differ in number and start: register 1040 is byte 152 for TMAS and 160
    // otherwise.
    if (step(kDeltas, m_tmas ? 8 : 6, &k))
        return {Slot::Single, (m_tmas ? 148 : 156) + 4 * k};
    // Sixteen singles fill bytes 84 to 147, right up to where the TMAS deltas begin.
    if (m_edition == 8 && step(kCalibration, 16, &k))
        return {Slot::Single, 84 + 4 * k};
    if (m_edition == 5) {
        const std::pair<quint16, int> meter[] = {{656, 184}, {528, 188}, {544, 192}, {560, 196}, {576, 200}};
        for (const auto& [r, at] : meter)
            if (reg == r)
                return {Slot::Single, at};
        // Setting n lies at byte 15 + n, so this is setting 19.
        if (reg == 704)
            return {Slot::Setting, 15 + 19};
        if (reg == kMeterReading)
            return {Slot::Total, 332};
    }
    switch (reg) {
    case 768:
        return {Slot::Setting, 15 + 5};
    case 864:
        return {Slot::SummerFlag, 15 + 11};
    case kArchiveMode:
        return {Slot::Setting, 15 + 24};
    case 32:
        return {Slot::Text, 396};
    case 64:
        return {Slot::Text, 428};
    case 80:
        return {Slot::Text, 460};
    case 96:
        return {Slot::Text, 492};
    case 640:
        return {Slot::Word, 392};
    case kEic:
        return {Slot::Eic, 12};
    case kClock:
        return {Slot::Clock, 12};
    default:
        return {};
    }
}

// Cuts off what follows the data in the page. A result shorter than PageData tells callers that
// there is no usable page.
QByteArray TelemechSim::paramPage() const { return device().image().page(1).left(PageData); }

void TelemechSim::adoptPageParams()
{
    const QByteArray page = paramPage();
    // Works on the device's own registers by reference, so types, levels and values change in
    // place.
    for (auto& [reg, r] : device().registers()) {
        if (const int type = OwnType(reg))
            r.type = type;
        // The unit takes nothing without the administrator's password.
        if (r.writable && r.opensLevel == 0)
            r.writeLevel = qMax(r.writeLevel, kAdministrator);
        const Slot s = slotOf(reg);
        if (s.kind != Slot::None) {
            // A register that has a place in the pages becomes writable, whatever it was before,
            // but only at the administrator's level.
            r.writable = true;
            r.writeLevel = kAdministrator;
        }
        // Without a full page the register keeps its value; type and access level are already set
        // by then.
        if (page.size() < PageData)
            continue;
        switch (s.kind) {
        case Slot::Single:
        case Slot::Word:
            r.value = page.mid(s.at, 4);
            break;
        case Slot::Setting:
            // One page byte becomes a four-byte register value with the rest zero.
            r.value = page.mid(s.at, 1) + QByteArray(3, '\0');
            break;
        case Slot::SummerFlag:
            // Only bit 0 belongs to this parameter; the other bits of the byte stay out of the
            // register.
            r.value = QByteArray(1, char(quint8(page[s.at]) & 0x01)) + QByteArray(3, '\0');
            break;
        case Slot::Text:
            r.value = page.mid(s.at, 32);
            break;
        case Slot::Total:
            // Eight bytes from page 4, filled with zeros to the register's 12.
            r.value = device().image().page(4).mid(s.at, 8).leftJustified(12, '\0');
            break;
        default:
            break;
        }
    }
}

// Three outcomes: an empty array leaves the frame unanswered, nothing lets the device handle it as
// usual, and other bytes are the answer itself.
std::optional<QByteArray> TelemechSim::screen(const NcRequest& r)
{
    // Tested before anything else, so once the limit is reached reads go unanswered too. With a
    // limit of 2, two writes are still heard.
    if (m_silentAfter >= 0 && m_writesHeard >= m_silentAfter)
        return QByteArray();
    if (r.kind != NcKind::Write || r.address != device().address())
        return std::nullopt;
    const int code = codeOf(r.reg);
    for (Refusal& f : m_refusals) {
        // The first rule for the code with uses left applies; a negative count never runs out.
        if (f.code != code || f.times == 0)
            continue;
        if (f.times > 0)
            --f.times;
        // Refused writes are recorded here, so they too count towards the silent limit.
        heard(r, f.exception);
        return Exception(r.address, r.function, f.exception);
    }
    return std::nullopt;
}

void TelemechSim::heard(const NcRequest& r, int exception)
{
    ++m_writesHeard;
    const auto it = device().registers().find(r.reg);
    // A register the device does not have is treated as type 1, which prints as a plain number.
    const int type = it == device().registers().end() ? 1 : it->second.type;
    TmParamWrite w;
    w.code = codeOf(r.reg);
    w.reg = r.reg;
    w.value = r.data.mid(4);
    w.text = ValueText(type, w.value);
    w.exception = exception;
    // Stored before the signal goes out, so a directly connected receiver already finds the write
    // in the list.
    m_received.push_back(w);
    emit paramWritten(w);
}

// The way back from adoptPageParams: puts an accepted value into its page. Whatever has no slot,
// or no bytes, leaves the image as it is.
void TelemechSim::keep(quint16 reg, const QByteArray& value)
{
    const Slot s = slotOf(reg);
    if (s.kind == Slot::None || value.isEmpty())
        return;
    NewCorrImage& img = device().image();
    if (s.kind == Slot::Eic) {
        QByteArray p2 = img.page(2).left(PageData);
        if (p2.size() == PageData) {
            // Cut or filled with spaces to exactly 36 bytes; replacing with another length would
            // shift the rest of the page.
            p2.replace(s.at, 36, value.left(36).leftJustified(36, ' '));
            img.setPageData(2, p2);
        }
        return;
    }
    if (s.kind == Slot::Total) {
        QByteArray p4 = img.page(4).left(PageData);
        // Fewer than eight bytes are ignored, so a total is never half replaced.
        if (p4.size() == PageData && value.size() >= 8) {
            p4.replace(s.at, 8, value.left(8));
            img.setPageData(4, p4);
        }
        return;
    }
    if (s.kind == Slot::Clock) {
        QByteArray p4 = img.page(4).left(PageData);
        if (p4.size() == PageData && value.size() >= 4) {
            const QDateTime t = nc::FromDeviceSeconds(GetLe(value, 0, 4));
            // The page keeps the clock as six plain bytes from second to year, the year without
            // its century: 2024 is stored as 24.
            const int clock[] = {t.time().second(), t.time().minute(), t.time().hour(),
                                 t.date().day(),    t.date().month(),  t.date().year() % 100};
            for (int i = 0; i < 6; ++i)
                p4[s.at + i] = char(clock[i]);
            img.setPageData(4, p4);
        }
        return;
    }
    QByteArray page = paramPage();
    if (page.size() < PageData)
        return;
    switch (s.kind) {
    case Slot::Single:
    case Slot::Word:
        page.replace(s.at, 4, value.left(4).leftJustified(4, '\0'));
        break;
    case Slot::Setting:
        // Only the lowest byte of the register value has room in the page.
        page[s.at] = value[0];
        break;
    case Slot::SummerFlag:
        // Changes bit 0 and keeps the other seven: a page byte of 0x06 and a value of 1 give 0x07.
        page[s.at] = char((quint8(page[s.at]) & ~0x01) | (quint8(value[0]) & 0x01));
        break;
    case Slot::Text:
        // Texts are filled with spaces, numbers above with zeros; both keep the page length
        // unchanged.
        page.replace(s.at, 32, value.left(32).leftJustified(32, ' '));
        break;
    default:
        break;
    }
    img.setPageData(1, page);
}

// In the order heard, refused writes included.
std::vector<int> TelemechSim::receivedCodes() const
{
    std::vector<int> codes;
    for (const TmParamWrite& w : m_received)
        codes.push_back(w.code);
    return codes;
}

QStringList TelemechSim::receivedTexts() const
{
    QStringList texts;
    for (const TmParamWrite& w : m_received)
        texts << w.text;
    return texts;
}

// Rules add up and earlier ones for the same code are used first. A negative `times` refuses for
// ever.
void TelemechSim::refuseCode(int code, int exception, int times) { m_refusals.push_back({code, exception, times}); }

}  // namespace sim
