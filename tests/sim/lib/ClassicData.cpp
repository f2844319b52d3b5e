/*
 * Builds the memory image of a simulated gas corrector and, from the same numbers, the texts a
 * reader is expected to show for it. `BuildClassicImage` first draws a seeded series of hours; the
 * hourly, daily, monthly and alarm rings, the counters and the parameter words are then all
 * derived from that series, so they agree with each other. Each record is written as bytes and as
 * an expected row in one step. The parameters and the identity are filled in last, and the
 * expected parameter view is taken from the finished image.
 */
#include "sim/lib/ClassicData.h"

#include <QtMath>
#include <algorithm>
#include <cmath>
#include <random>

#include "common/Win1251.h"
#include "sim/lib/ClassicWire.h"

namespace sim {

namespace {

// One hour of measurements, stamped with the end of the hour. Values are scaled integers, so sums
// over days and months stay exact until they are turned into floats for the record.
struct Hour {
    QDateTime at;
    int vw = 0, vs = 0;     // hundredths of m3
    int vwa = 0, vsa = 0;   // the same under alarm
    int p = 0;              // kgf/cm2 × 1000
    int t = 0;              // °C × 100
    int z = 0;              // × 10000
    int kc = 0;             // × 10000 below 6 kgf/cm2
    quint16 a = 0, b = 0;   // state words
};

// One change of the state word: `code` is the state from this moment on and `prev` the one it
// replaces.
struct AlarmEvent {
    QDateTime at;
    quint16 code = 0, prev = 0;
};

// The same seed repeats the same data, as long as the order and number of draws stay the same. The
// distribution's mapping is left to the standard library, so another library may give other
// values.
class Rng {
public:
    explicit Rng(quint32 seed) : m_gen(seed) {}
    int in(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_gen); }
    // A value whose last decimal digit is not 0.
    int nonRound(int lo, int hi)
    {
        int v = in(lo, hi);
        // The correction moves inward at the upper bound, so the result stays in range if `lo` is
        // below `hi`: with 500 to 4000, a drawn 4000 becomes 3999 and 500 becomes 501.
        if (v % 10 == 0)
            v += (v < hi) ? 1 : -1;
        return v;
    }

private:
    std::mt19937 m_gen;
};

constexpr int kVolumeDecimals = 2;   // no Work/Qdel.000

// Unlike `nonRound` this has no upper bound, and it turns 0 into 1, so callers keep empty sums
// away from it.
int NonRound(int v) { return v % 10 == 0 ? v + 1 : v; }

QString DateText(const QDateTime& t) { return t.toString("dd.MM.yyyy"); }
QString TimeText(const QDateTime& t) { return t.toString("HH:mm"); }

constexpr double kKgfPerMPa = 10.19716;

// In MPa a pressure word is moved up until its text ends in a digit other
// than 0 and lies clear of a rounding edge, so that no way of dividing can
// change the text.
int FitPressure(int p, bool mpa)
{
    if (!mpa)
        return p;
    // The search only goes upward, so the result is never below `p`. For example 3003 is 294.494
    // thousandths of an MPa, too close to the rounding edge at .5, so it moves to 3004, which is
    // 294.592 and shows as 0.295.
    for (;; ++p) {
        const double shown = p / 1000.0 / kKgfPerMPa * 1000.0;
        const double frac = shown - std::floor(shown);
        if (p % 10 && std::llround(shown) % 10 && std::abs(frac - 0.5) > 0.05)
            return p;
    }
}

// Sums and means of the hours in (from, to].
struct Aggregate {
    qint64 vw = 0, vs = 0, vwa = 0, vsa = 0;
    int p = 0, t = 0, z = 0, kc = 0;
    quint16 a = 0, b = 0;
};

Aggregate Collect(const QVector<Hour>& hours, const QDateTime& from, const QDateTime& to, bool mpa = false)
{
    Aggregate g;
    qint64 p = 0, t = 0, z = 0, kc = 0;
    int n = 0;
    for (const Hour& h : hours) {
        // The start is excluded and the end included because a stamp marks the end of its hour.
        // Adjacent periods therefore share no hour and lose none.
        if (h.at <= from || h.at > to)
            continue;
        g.vw += h.vw;
        g.vs += h.vs;
        g.vwa += h.vwa;
        g.vsa += h.vsa;
        p += h.p;
        t += h.t;
        z += h.z;
        kc += h.kc;
        // State bits are collected with OR, so a bit set in a single hour marks the whole period.
        g.a |= h.a;
        g.b |= h.b;
        ++n;
    }
    // A period without hours keeps its zeros. This avoids a division by zero, and it also keeps
    // `NonRound` from turning an empty mean into 1.
    if (n) {
        g.p = FitPressure(NonRound(int(p / n)), mpa);
        g.t = NonRound(int(t / n));
        g.z = NonRound(int(z / n));
        g.kc = NonRound(int(kc / n));
    }
    return g;
}

// Volumes up to and including `to`, for the counters.
qint64 VolumeUpTo(const QVector<Hour>& hours, const QDateTime& to, bool standard)
{
    qint64 s = 0;
    for (const Hour& h : hours)
        if (h.at <= to)
            s += standard ? h.vs : h.vw;
    return s;
}

// Records hold four-byte floats. The expected texts pass through this same conversion, so both
// sides carry the same rounding.
float Hundredths(qint64 v) { return static_cast<float>(v / 100.0); }

// Pressure, temperature, compressibility and correction factor as the grid
// shows them (the correction factor scale follows the pressure in kgf/cm2).
QStringList MeasuredTexts(int p, int t, int z, int kc, bool mpa)
{
    // The scale of the correction factor is chosen by the pressure in kgf/cm2, even when the text
    // is in MPa, so the test must use the value before conversion. The 16-bit cast restores the
    // sign of the temperature.
    const double pressure = p / 1000.0;
    return {GridReal(mpa ? pressure / kKgfPerMPa : pressure, 3), GridReal(qint16(t) / 100.0, 2),
            GridReal(z / 10000.0, 4), GridReal(pressure >= 6.0 ? kc / 1000.0 : kc / 10000.0, 4)};
}

// Bytes 3..26, common to hourly, daily and monthly records.
void PutMeasured(QByteArray& rec, qint64 vw, qint64 vs, qint64 vwa, qint64 vsa, int p, int t, int z, int kc)
{
    PutFloat(rec, 3, Hundredths(vw));
    PutFloat(rec, 7, Hundredths(vs));
    PutFloat(rec, 11, Hundredths(vwa));
    PutFloat(rec, 15, Hundredths(vsa));
    PutLe(rec, 19, quint16(p), 2);
    // A negative temperature is stored as two's complement: -499 becomes 65037, which a reader
    // must take as signed to get -4.99.
    PutLe(rec, 21, quint16(qint16(t)), 2);
    PutLe(rec, 23, quint16(z), 2);
    PutLe(rec, 25, quint16(kc), 2);
}

QStringList VolumeTexts(qint64 vw, qint64 vs, qint64 vwa, qint64 vsa, int decimals)
{
    return {GridReal(Hundredths(vw), decimals), GridReal(Hundredths(vs), decimals),
            GridReal(Hundredths(vwa), decimals), GridReal(Hundredths(vsa), decimals)};
}

// The check covers all bytes before the last one, so it must be called after the record's other
// fields are written. It works for each record length, because the position follows from the size.
void Seal(QByteArray& rec)
{
    rec[rec.size() - 1] = static_cast<char>(RecordCheck(rec.constData(), rec.size() - 1));
}

// Meter readings are kept in pulses: a reading is its base plus the volume in m3 times `factor`.
// The same factor turns it back into m3 for display.
struct Counters {
    qint64 meterBase = 0;     // pulses before the first hour
    qint64 standardBase = 0;
    double factor = 1;
};

// Places `records` (chronological) into the ring from index 0 on; the newest
// wins where the ring is shorter.  Answers the ring index of each record kept.
template <typename Make>
void PlaceRing(ClassicImage& img, const ArchiveArea& area, int count, Make make, QVector<ExpectedRow>* rows)
{
    QVector<ExpectedRow> kept;
    // With a capacity of 10 and 12 records, j runs from 2 to 11: records 2 to 9 keep their index
    // and 10 and 11 land on 0 and 1, where the two oldest would have been. `make` is not called
    // for the records that are dropped.
    for (int j = std::max(0, count - area.capacity); j < count; ++j) {
        const int index = j % area.capacity;
        ExpectedRow row;
        row.record = index;
        img.setRecord(area, index, make(j, &row));
        kept.push_back(row);
    }
    // The pointer names the newest record, 11 % 10 = 1 in a ring of 10 with 12 records. An empty
    // ring gets 0.
    img.setPointer(area, count ? (count - 1) % area.capacity : 0);
    // The rows were gathered by age, but the expectation lists them by ring index, which differs
    // once the ring has wrapped.
    std::sort(kept.begin(), kept.end(), [](const ExpectedRow& x, const ExpectedRow& y) { return x.record < y.record; });
    if (rows)
        *rows = kept;
}

void FillParameters(ClassicImage& img, const ClassicDataOptions& o, const QVector<Hour>& hours,
                    const Counters& c)
{
    // Without hours this stays invalid. The sums below are then empty, and the date word, which
    // needs a first hour, is skipped.
    const QDateTime last = hours.isEmpty() ? QDateTime() : hours.last().at;
    img.setByte(1, 0, 10);                   // display time
    img.setByte(1, 2, quint8(o.contractHour));
    img.setByte(1, 3, quint8(qint8(o.contractDay)));
    // Switches: automatic summer time and terminator of port 1 on, Qmin when
    // Q < Qmin and terminator 2 off, the pressure unit as asked.
    img.setByte(2, 0, quint8(0x01 | 0x04 | (o.pressureMPa ? 0x02 : 0x00)));
    img.setByte(2, 1, quint8(o.pulseFactorCode));
    img.setByte(2, 2, 0);                    // method RD50-213 (NX-19 on the T and 2.01 lines)
    img.setByte(2, 3, 1);                    // operative archive every minute
    // The address is stored less one, so address 1 is the byte 0.
    img.setByte(3, 0, quint8(o.address - 1));
    img.setByte(3, 1, 3);                    // 9600
    img.setByte(3, 2, 1);                    // computer
    img.setByte(3, 3, 3);
    img.setByte(4, 1, 0x02);                 // calibration allowed (1.01 and 2.01 lines)
    img.setByte(4, 3, 0);                    // every sensor on
    img.setByte(5, 0, 3);                    // meter size
    img.setByte(6, 1, 0);                    // counting by volume, heat in Gcal
    img.setByte(6, 2, 0);                    // battery capacity factor: the default
    img.setByte(7, 2, 1);                    // meter output: sensor
    img.setByte(7, 3, quint8(o.gasType));
    img.setByte(8, 2, 1);                    // device messages in Ukrainian
    img.setHalf(26, 0, 0x0004);              // alarm-change signal mask

    const float coefficients[] = {1.0f, 0.5f, 0.25f, 1.5f, 0.002f, 0.0001f, 1.25f, 0.003f, 0.0002f, 1.1f};
    for (int i = 0; i < 10; ++i)
        img.setReal(32 + i, coefficients[i]);
    img.setReal(42, 0.0339f);                // heat of combustion
    img.setReal(43, 0.0f);
    img.setReal(44, 0.0f);
    // Word 70 is missing from this list because it holds a time in device minutes, an integer, and
    // is written separately below.
    const std::pair<int, float> reals[] = {
        {45, 0.5f},   {46, 12.0f},  {47, 3.0f},   {48, -30.0f}, {49, 50.0f},   {50, 15.0f},
        {51, o.density}, {52, 0.1f},  {53, 1.2f},   {54, 20.0f},  {55, 1.0332f}, {56, 0.998f},
        {57, 1000.0f}, {58, 160.0f}, {59, 16.0f}, {60, 1.6f},   {61, 0.8f},    {62, 1.0f},
        {63, 1.2f},   {64, 0.1f},   {65, 1.0f},   {66, 0.05f},  {67, 1.0332f}, {69, 0.0f},
        {71, 300.0f}};
    for (const auto& [w, v] : reals)
        img.setReal(w, v);
    if (last.isValid())
        img.setWord(70, DeviceMinutes(hours.first().at.addDays(-30)));

    // Running sums of the current hour, day and month.
    const float hourVolumes[] = {3.21f, 9.87f, 0.0f, 0.0f, 2345.0f, 1234.0f, 98765.0f, 99870.0f};
    for (int i = 0; i < 8; ++i)
        img.setReal(73 + i, hourVolumes[i]);
    // The pressure unit is not passed, since only the volumes of these two sums are used.
    const Aggregate day = Collect(hours, last.addDays(-1), last);
    const Aggregate month = Collect(hours, last.addMonths(-1), last);
    const float dayMonth[] = {Hundredths(day.vw),   Hundredths(day.vs),   Hundredths(day.vwa),
                              Hundredths(day.vsa),  56789.0f, 23456.0f, 987654.0f, 998765.0f,
                              Hundredths(month.vw), Hundredths(month.vs), Hundredths(month.vwa),
                              Hundredths(month.vsa), 567890.0f, 234567.0f, 9876543.0f, 9987654.0f};
    for (int i = 0; i < 16; ++i)
        img.setReal(81 + i, dayMonth[i]);

    // The formula matches the one for the daily and monthly records, so a record stamped with the
    // last hour shows this same reading. With factor 10, 123.46 m3 gives 1234.6, rounded to 1235
    // pulses, and the reading is 1234567 + 1235 = 1235802.
    img.setWord(97, quint32(c.meterBase + std::llround(VolumeUpTo(hours, last, false) / 100.0 * c.factor)));
    img.setWord(98, 0);
    img.setWord(99, o.serial);
    img.setWord(100, 7654321);
    img.setWord(101, 26000000);             // battery resource
    img.setWord(102, quint32(c.standardBase + std::llround(VolumeUpTo(hours, last, true) / 100.0 * c.factor)));
    img.setWord(104, 123456789);            // total heat energy, thousandths

    img.setText(105, ToCp1251(QStringLiteral("RVG G65")));
    img.setText(113, ToCp1251(QStringLiteral("Симулятор газ")));
    img.setText(121, ToCp1251(QStringLiteral("Ветка 1")));
    img.setText(129, ToCp1251(QStringLiteral("simulated corrector")));
    for (int k = 0; k < 7; ++k)
        img.setWord(138 + k, 0);            // passwords "0000"
    // The words alternate between a growing value and 1: word 157 holds 10, 158 holds 1 and 159
    // holds 30.
    for (int w = 157; w <= 184; ++w)
        img.setReal(w, (w % 2) ? 10.0f * (w - 156) : 1.0f);
}

}  // namespace

bool IsModel101or201(char letter) { return letter == 'F' || letter == 'f' || letter == 'r' || letter == 'R'; }

// Packs the first three characters into one number, first character highest, so that comparing
// numbers compares versions as text. "47b" is 0x343762 and "47a" is 0x343761. Missing characters
// count as 0, which puts "47" before "47a", and characters after the third are ignored.
int FirmwareCode(const QByteArray& fw)
{
    int c = 0;
    for (int i = 0; i < 3; ++i)
        c = (c << 8) | static_cast<quint8>(i < fw.size() ? fw[i] : 0);
    return c;
}

bool KeepsEnergy(const QByteArray& fw) { return FirmwareCode(fw) >= FirmwareCode("47b"); }

QStringList ExpectedRow::cells() const
{
    QStringList c{RecordNumberText(record), date, time};
    c += values;
    return c;
}

QString GridReal(double value, int decimals)
{
    // Infinity and NaN are shown as zero, so a broken float never reaches the text as a word.
    if (!std::isfinite(value))
        value = 0;
    QString s = QString::number(value, 'f', decimals);
    const int point = s.indexOf('.');
    if (point >= 0) {
        // A window of the point and six places; a place past the end counts as "not 0".
        int last = point;
        // Trailing zeros go only if all six places exist. "1.500000" becomes "1.5" and "1.000000"
        // becomes "1", but "1.500" stays whole, because the places past its end move `last` beyond
        // the text.
        for (int i = point; i <= point + 6; ++i)
            if (i >= s.size() || s[i] != '0')
                last = i;
        if (last == point)
            s.truncate(point);
        else
            s.truncate(std::min<int>(last + 1, s.size()));
    }
    return s.remove(' ');
}

QString StateText(quint16 a, quint16 b)
{
    static const QChar letters[4] = {'x', '.', 'o', 'O'};
    QString s = QStringLiteral("xxx/");
    // Each of the twelve low bits gives one letter, lowest bit first, chosen by b and a together:
    // neither is "x", only a is ".", only b is "o", both are "O". For a = 0x0004 and b = 0 the
    // text is "xxx/xx.xxxxxxxxx".
    for (int i = 0; i < 12; ++i)
        s += letters[(((b >> i) & 1) << 1) | ((a >> i) & 1)];
    if (a & 0x4000)
        s[0] = QChar(0x0417);   // З
    if (a & 0x2000)
        s[1] = QChar(0x0418);   // И
    if (a & 0x1000)
        s[2] = QChar(0x0412);   // В
    return s;
}

QString RecordNumberText(int n) { return QStringLiteral("%1").arg(n, 5, 10, QChar('0')); }

double PulseFactor(int code)
{
    static const double factors[] = {1, 10, 100, 0.1, 0.01};
    // An unknown code counts as 1, and no table entry is 0, so the result can be used as a
    // divisor.
    return (code >= 0 && code < 5) ? factors[code] : 1;
}

QByteArray ClassicIdent(char modelLetter, const QByteArray& firmware, const QByteArray& build, quint32 serial)
{
    // The fields sit at fixed places: the letter at index 11, the firmware at 12 to 14, the build
    // at 16 to 19 and the serial from 22. Firmware and build are padded or cut to their width,
    // whereas a serial above six digits is kept whole and only the total length is limited.
    QByteArray id = "ZEPT-SIM-01";
    id += modelLetter;
    id += firmware.leftJustified(3, ' ', true);
    id += ' ';
    id += build.leftJustified(4, ' ', true);
    id += " N" + QByteArray::number(serial).rightJustified(6, '0');
    return id.leftJustified(kIdentSize, ' ', true);
}

ParamViewSetup ViewSetupOf(const ClassicDataOptions& o)
{
    ParamViewSetup view;
    view.modelLetter = o.modelLetter;
    view.firmware = o.firmware;
    view.language = o.viewLanguage;
    view.volumeDecimals = kVolumeDecimals;
    return view;
}

QDateTime NewestHour(const QDateTime& until)
{
    const QDateTime t = until.isValid() ? until : QDateTime::currentDateTime();
    // The minutes are dropped and the clock reading is labelled UTC without being converted. Steps
    // of 3600 seconds then always move the shown time by one hour, with no summer time jump in the
    // series.
    return QDateTime(t.date(), QTime(t.time().hour(), 0), Qt::UTC);
}

ClassicImage BuildClassicImage(const ClassicDataOptions& o, ClassicExpectation* expect)
{
    ClassicImage img;
    Rng rng(o.seed);
    const int qdel = kVolumeDecimals;
    const double factor = PulseFactor(o.pulseFactorCode);

    const QDateTime until = NewestHour(o.until);
    const int hourCount = std::max(0, o.days) * 24;
    // With no days `first` falls one hour after `until`, so the range tests below reject each
    // daily, monthly and alarm stamp and all rings stay empty.
    const QDateTime first = until.addSecs(-3600LL * (hourCount - 1));

    // Picks the second day of the series and then every fifth one after it, counted from the first
    // hour's date.
    auto alarmDay = [&](const QDateTime& t) { return o.alarms && first.date().daysTo(t.date()) % 5 == 1; };

    QVector<Hour> hours;
    for (int i = 0; i < hourCount; ++i) {
        Hour h;
        h.at = first.addSecs(3600LL * i);
        h.vw = rng.nonRound(500, 4000);
        // The pressure gets its final value before the correction factor is computed from it;
        // adjusting it afterwards would leave the two inconsistent.
        h.p = FitPressure(rng.nonRound(2000, 4500), o.pressureMPa);
        h.t = rng.nonRound(-500, 2500);
        h.z = rng.nonRound(9950, 9999);
        // Converts to standard conditions: absolute over standard pressure, times 293.15 K over
        // the gas temperature, divided by the compressibility. At 3.001 kgf/cm2, 20 °C and 0.998
        // it is about 3.912. At 4.5 kgf/cm2 and -5 °C it reaches about 5.88, or some 58800 when
        // scaled, which still fits the record's 16-bit field.
        const double kc = (h.p / 1000.0 + 1.0332) / 1.0332 * 293.15 / (273.15 + h.t / 100.0) / (h.z / 10000.0);
        h.kc = NonRound(int(std::lround(kc * 10000)));
        h.vs = NonRound(int(std::lround(h.vw * h.kc / 10000.0)));
        const int hr = h.at.time().hour();
        // The alarm lasts from 13:00 to 15:00, so it fills the hours whose end stamps are 14 and
        // 15. The alarm events below use the same times and the same code and must be changed
        // together with this.
        if (alarmDay(h.at) && (hr == 14 || hr == 15)) {
            h.vwa = h.vw;
            h.vsa = h.vs;
            h.a = 0x0004;
        }
        if (hr == 0)
            h.a |= 0x1000;   // a day change mark, so that state texts vary
        hours.push_back(h);
    }

    Counters counters;
    counters.factor = factor;
    counters.meterBase = 1234567;
    counters.standardBase = 2345678;

    ClassicExpectation ex;
    ex.volumeDecimals = qdel;

    // An hourly record has 32 bytes: time in 0 to 2, measurements in 3 to 26, the state words in
    // 27 to 30 and the check in 31.
    PlaceRing(img, Area::Hourly, hours.size(), [&](int j, ExpectedRow* row) {
        const Hour& h = hours[j];
        QByteArray rec(32, '\0');
        PutLe(rec, 0, DeviceMinutes(h.at), 3);
        PutMeasured(rec, h.vw, h.vs, h.vwa, h.vsa, h.p, h.t, h.z, h.kc);
        PutLe(rec, 27, h.a, 2);
        PutLe(rec, 29, h.b, 2);
        Seal(rec);
        row->date = DateText(h.at);
        row->time = TimeText(h.at);
        row->values = VolumeTexts(h.vw, h.vs, h.vwa, h.vsa, qdel) + MeasuredTexts(h.p, h.t, h.z, h.kc, o.pressureMPa)
                      + QStringList{StateText(h.a, h.b)};
        return rec;
    }, &ex.hourly);

    // Daily records at the contract hour, monthly ones on the 1st at that hour.
    QVector<QDateTime> dayStamps, monthStamps;
    for (QDate d = first.date(); d <= until.date(); d = d.addDays(1)) {
        const QDateTime at(d, QTime(o.contractHour, 0), Qt::UTC);
        // The contract hour of the first or last date can lie outside the series. The earliest
        // record that is kept may still cover a shorter period, since it sums only the hours that
        // exist.
        if (at < first || at > until)
            continue;
        dayStamps.push_back(at);
        if (d.day() == 1)
            monthStamps.push_back(at);
    }
    const bool energy = KeepsEnergy(o.firmware);
    // Builds a daily or monthly record of 64 bytes for the period after `from` up to `at`,
    // together with its expected row. After the hourly layout come the meter reading at 31, the
    // parameter block at 35, the standard volume reading at 51, two energy values at 55 and 59,
    // and the check at 63.
    auto longRecord = [&](const QDateTime& at, const QDateTime& from, ExpectedRow* row) {
        const Aggregate g = Collect(hours, from, at, o.pressureMPa);
        QByteArray rec(64, '\0');
        PutLe(rec, 0, DeviceMinutes(at), 3);
        PutMeasured(rec, g.vw, g.vs, g.vwa, g.vsa, g.p, g.t, g.z, g.kc);
        PutLe(rec, 27, g.a, 2);
        PutLe(rec, 29, g.b, 2);
        const qint64 pulses = counters.meterBase + std::llround(VolumeUpTo(hours, at, false) / 100.0 * factor);
        const qint64 standard = counters.standardBase + std::llround(VolumeUpTo(hours, at, true) / 100.0 * factor);
        PutLe(rec, 31, quint32(pulses), 4);
        QByteArray raw(16, '\0');
        // Sixteen values are drawn although the lines below overwrite all but the last. Drawing
        // fewer would change the spare byte of the later records for the same seed.
        for (int i = 0; i < 16; ++i)
            raw[i] = static_cast<char>(rng.in(0, 255));
        // The gas parameters, contract hour and day and method in force for
        // the record, as the parameter memory holds them; the last byte is spare.
        PutFloat(raw, 0, o.density);
        PutFloat(raw, 4, 0.1f);
        PutFloat(raw, 8, 1.2f);
        raw[12] = static_cast<char>(o.contractHour);
        raw[13] = static_cast<char>(qint8(o.contractDay));
        raw[14] = 0;
        rec.replace(35, 16, raw);
        PutLe(rec, 51, quint32(standard), 4);
        const float gcal = static_cast<float>(g.vs / 100.0 * 0.00812);
        PutFloat(rec, 55, gcal);
        // The same heat in GJ, as one Gcal is 4.1868 GJ.
        PutFloat(rec, 59, static_cast<float>(gcal * 4.1868));
        Seal(rec);
        row->date = DateText(at);
        row->time = TimeText(at);
        row->values = VolumeTexts(g.vw, g.vs, g.vwa, g.vsa, qdel) + MeasuredTexts(g.p, g.t, g.z, g.kc, o.pressureMPa);
        // Dividing by the factor turns pulses back into m3: 1235802 at factor 10 is 123580.2. The
        // meter reading is shown as a signed 32-bit number and the standard one as unsigned.
        // Firmware without energy still gets an empty cell, so the columns after it keep their
        // places.
        row->values << GridReal(qint32(quint32(pulses)) / factor, qdel) << StateText(g.a, g.b).left(3)
                    << QString::fromLatin1(raw.toHex().toUpper())
                    << (energy ? GridReal(gcal, qdel + 1) : QString())
                    << GridReal(quint32(standard) / factor, qdel);
        return rec;
    };
    PlaceRing(img, Area::Daily, dayStamps.size(), [&](int j, ExpectedRow* row) {
        return longRecord(dayStamps[j], dayStamps[j].addDays(-1), row);
    }, &ex.daily);
    PlaceRing(img, Area::Monthly, monthStamps.size(), [&](int j, ExpectedRow* row) {
        return longRecord(monthStamps[j], monthStamps[j].addMonths(-1), row);
    }, &ex.monthly);

    QVector<AlarmEvent> events;
    for (QDate d = first.date(); d <= until.date(); d = d.addDays(1)) {
        const QDateTime on(d, QTime(13, 0), Qt::UTC), off(d, QTime(15, 0), Qt::UTC);
        if (!alarmDay(on))
            continue;
        // Each alarm day gives a start and an end in time order, as `PlaceRing` expects. Each is
        // tested against the range by itself, so a series that ends at 14:00 keeps the start
        // alone.
        for (const AlarmEvent& e : {AlarmEvent{on, 0x0004, 0x0000}, AlarmEvent{off, 0x0000, 0x0004}})
            if (e.at >= first && e.at <= until)
                events.push_back(e);
    }
    const int alarmDecimals = IsModel101or201(o.modelLetter) ? 3 : qdel;
    PlaceRing(img, Area::Alarm, events.size(), [&](int j, ExpectedRow* row) {
        const AlarmEvent& e = events[j];
        qint64 wa = 0, sa = 0;
        // The sums run from the beginning of the series up to the event. At 13:00 the day's own
        // alarm hours are not yet in them; at 15:00 both are.
        for (const Hour& h : hours)
            if (h.at <= e.at) {
                wa += h.vwa;
                sa += h.vsa;
            }
        QByteArray rec(16, '\0');
        PutLe(rec, 0, DeviceMinutes(e.at), 3);
        PutLe(rec, 3, e.code, 2);
        PutLe(rec, 5, e.prev, 2);
        PutFloat(rec, 7, Hundredths(wa));
        PutFloat(rec, 11, Hundredths(sa));
        Seal(rec);
        row->date = DateText(e.at);
        row->time = TimeText(e.at);
        // The second volume is rounded twice, first to the alarm decimals and then to the volume
        // decimals, so for the letters of the 101 and 201 models it goes through three places
        // before it is shown with two.
        row->values = {QStringLiteral("%1").arg(e.code, 4, 16, QChar('0')).toUpper(),
                       QStringLiteral("%1").arg(e.prev, 4, 16, QChar('0')).toUpper(),
                       GridReal(Hundredths(wa), alarmDecimals),
                       GridReal(GridReal(Hundredths(sa), alarmDecimals).toDouble(), qdel)};
        return rec;
    }, &ex.alarm);

    FillParameters(img, o, hours, counters);
    img.ident = ClassicIdent(o.modelLetter, o.firmware, o.build, o.serial);
    // The expected view is computed from the image, so the parameters and the identity must
    // already be in place.
    ex.params = ExpectedParamView(img, ViewSetupOf(o));
    // A caller that needs only the image may pass null.
    if (expect)
        *expect = ex;
    return img;
}

}  // namespace sim
