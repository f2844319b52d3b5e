#include "sim/lib/ClassicParams.h"

#include <QDateTime>
#include <algorithm>
#include <array>
#include <cmath>

#include "common/Win1251.h"
#include "sim/lib/ClassicData.h"

namespace sim {

namespace {

using S = ParStore;

// Writes that no field of the program offers ("none") are left to the verifier.
const ParamSpec kParams[] = {
    {0x82, S::Real, 51, 0, 0, 0, 0, 1},          // gas density
    {0x83, S::Real, 52, 0, 0, 0, 0, 1},          // CO2
    {0x84, S::Real, 53, 0, 0, 0, 0, 1},          // N2
    {0x81, S::Real, 56, 0, 0, 0, 0, 4},          // fixed compressibility
    {0x80, S::Byte, 2, 2, 0, 0, 3, 3},           // compressibility method
    {0x85, S::Real, 66, 0, 0, 0, 0, 2},          // constant gauge pressure
    {0x86, S::Byte, 7, 3, 0, 0, 5, 2},           // gas type
    {0x87, S::Bit, 6, 1, 0x02, 0, 0, 2},         // counting by mass
    {0x8B, S::Real, 60, 0, 0, 0, 0, 3},          // Qmin
    {0x89, S::Real, 58, 0, 0, 0, 0, 3},          // Qmax
    {0x8D, S::Long, 97, 0, 0, 0, 1e9, 3},        // meter reading, pulses
    {0x8A, S::Real, 59, 0, 0, 0, 0, 3},          // Qtrn
    {0x8C, S::Real, 61, 0, 0, 0, 0, 3},          // Qtrs
    {0x8E, S::Long, 100, 0, 0, 1, 1e8, 3},       // meter serial number
    {0x88, S::PulseCode, 2, 1, 0, 0, 4, 3},      // pulse factor
    {0x94, S::Clock, 0, 0, 0, 0, 0, 3},          // date and time
    {0x93, S::ClockShift, 0, 0, 0, -9, 9, 1},    // clock correction
    {0x92, S::Byte, 1, 0, 0, 5, 99, 1},          // display time
    {0x90, S::Byte, 1, 2, 0, 0, 23, 2},          // contract hour
    {0x91, S::SignedByte, 1, 3, 0, -11, 28, 4},  // contract day
    {0x95, S::Bit, 2, 0, 0x01, 0, 0, 3},         // summer/winter time
    {0x98, S::Byte, 2, 3, 0, 0, 6, 2},           // operative archive write mode
    {0x96, S::Real, 64, 0, 0, 0, 0, 2},          // pressure recording step
    {0x97, S::Real, 65, 0, 0, 0, 0, 2},          // temperature recording step
    {0x9A, S::Byte, 3, 1, 0, 0, 7, 2},           // speed of port 1
    {0x9B, S::Byte, 3, 0, 0, 0, 13, 2},          // address in the system, less one
    {0x9C, S::Bit, 2, 0, 0x04, 0, 0, 2},         // terminator of port 1
    {0xAF, S::Byte, 4, 3, 0, 0, 7, 2},           // sensor switch-off
    {0xA8, S::Real, 45, 0, 0, 0, 0, 3},          // minimum working pressure
    {0xA9, S::Real, 46, 0, 0, 0, 0, 3},          // maximum working pressure
    {0xAC, S::Real, 49, 0, 0, 0, 0, 3},          // maximum working temperature
    {0xAB, S::Real, 48, 0, 0, 0, 0, 3},          // minimum working temperature
    {0xAA, S::Real, 47, 0, 0, 0, 0, 2},          // substitute pressure
    {0xAD, S::Real, 50, 0, 0, 0, 0, 2},          // substitute temperature
    {0xAE, S::Real, 71, 0, 0, 0, 0, 2},          // mean daily flow
    {0xF0, S::Half, 26, 0, 0, 0, 0, 2},          // alarm-change signal mask
    {0xA2, S::Bit, 2, 0, 0x02, 0, 0, 3},         // pressure unit MPa
    {0xA1, S::Real, 55, 0, 0, 0, 0, 4},          // standard pressure
    {0xA0, S::Real, 54, 0, 0, 0, 0, 4},          // standard temperature
    {0xA3, S::Bit, 2, 0, 0x08, 0, 0, 2},         // Qmin when Q < Qmin
    {0xA4, S::Real, 62, 0, 0, 0, 0, 2},          // error allowance
    {0xA5, S::Real, 67, 0, 0, 0, 0, 2},          // barometric pressure
    {0xFC, S::Text, 121, 0, 0, 0, 0, 3},         // branch name
    {0xFB, S::Text, 113, 0, 0, 0, 0, 3},         // enterprise name
    {0xFA, S::Text, 105, 0, 0, 0, 0, 3},         // meter name
    {0xFD, S::Text, 129, 0, 0, 0, 0, 3},         // notes
    {0x8F, S::Long, 102, 0, 0, 0, 1e9, 3},       // total standard volume, pulses
    {0x9D, S::Byte, 3, 3, 0, 0, 7, 2},           // speed of port 2
    {0x9E, S::Bit, 2, 0, 0x10, 0, 0, 2},         // terminator of port 2
    {0xC0, S::Byte, 5, 0, 0, 0, 18, 2},          // meter nominal size
    {0xC1, S::Byte, 8, 2, 0, 0, 1, 4},           // device message language
    {0xF1, S::Real, 42, 0, 0, 0, 0, 1},          // heat of combustion
    {0xF2, S::Long, 104, 0, 0, 0, 1e9, 2},       // total heat energy
    {0xF3, S::Bit, 6, 1, 0x10, 0, 0, 2},         // heat unit GJ
};

const std::array<ParamSpec, 7 + 7 + 28 + 7> kNumbered = [] {
    std::array<ParamSpec, 7 + 7 + 28 + 7> a{};
    for (int k = 0; k < 7; ++k) {
        a[k] = {quint8(0xB0 + k), S::PasswordEntry, 138 + k, k, 0, 0, 9999, 0};
        a[7 + k] = {quint8(0xB8 + k), S::PasswordChange, 138 + k, k, 0, 0, 9999, 1};
    }
    for (int k = 0; k < 28; ++k)   // calibration coefficients Ref/Kq 1..14
        a[14 + k] = {quint8(0xD0 + k), S::Real, 157 + k, 0, 0, 0, 0, 4};
    for (int k = 0; k < 7; ++k)    // K-300 meter constants 2..8 (the first shares 0xC1)
        a[42 + k] = {quint8(0xC2 + k), S::Real, 146 + k, 0, 0, 0, 0, 4};
    return a;
}();

const ParamSpec kK300First = {0xC1, S::Real, 145, 0, 0, 0, 0, 4};

}  // namespace

const ParamSpec* FindParam(quint8 code)
{
    for (const ParamSpec& p : kParams)
        if (p.code == code)
            return &p;
    for (const ParamSpec& p : kNumbered)
        if (p.code == code)
            return &p;
    return nullptr;
}

const ParamSpec* FindParam(quint8 code, char modelLetter)
{
    if (code == kK300First.code && modelLetter == 'W')
        return &kK300First;
    return FindParam(code);
}

int PasswordLevel(int k)
{
    static const int levels[7] = {1, 1, 1, 2, 2, 3, 4};
    return (k >= 0 && k < 7) ? levels[k] : 0;
}

// ---------------------------------------------------------------------------
// The parameter view

namespace {

// A text in Ukrainian, Russian and English.
struct Tri {
    const char* uk;
    const char* ru;
    const char* en;
};

QString Say(const Tri& t, int language)
{
    const char* pick = language == 2 ? t.ru : language == 3 ? t.en : t.uk;
    return QString::fromUtf8(pick);
}

// The item of a list, or nothing for a code outside it.
template <std::size_t N>
QString Item(const Tri (&list)[N], int code, int language)
{
    return (code >= 0 && code < int(N)) ? Say(list[code], language) : QString();
}

const Tri kOnOff[] = {{"ВИМК.", "ВЫКЛ.", "OFF"}, {"ВКЛ.", "ВКЛ.", "ON"}};
const Tri kPressureUnits[] = {{"кгс/см2", "кгс/см2", "kgf/cm2"}, {"МПа", "МПа", "MPa"}};
// The first method has one name; its Latin spelling is read as the English one.
const Tri kMethods[] = {{"РД50-213", "РД50-213", "RD50-213"},
                        {"NX-19мод.", "NX-19мод.", "NX-19 mod."},
                        {"GERG-91мод.", "GERG-91мод.", "GERG-91mod."},
                        {"Фiксов.Kстис", "Фиксир. Kсжим", "Fixer Kcompr."}};
const Tri kMethods201[] = {kMethods[1], kMethods[3]};
const Tri kGases[] = {{"природний", "природный", "natural"},      {"аргон", "аргон", "argon"},
                      {"вуглекислий", "углекислый", "carbonic"},  {"кисень", "кислород", "oxygen"},
                      {"азот", "азот", "nitrogen"},                {"повiтря сухе", "воздух сухой", "dry air"}};
const Tri kVolMass[] = {{"по_об\u2019єму(м.куб)", "по_объему(м.куб)", "by_volume (m.cube)"},
                        {"по_масі(кг)", "по_массе(кг)", "by_mass(kg)"}};
// "The same for 2 and 5 minutes": the 1-minute item with the number changed.
const Tri kWriteIntervals[] = {{"зап._по_змін.", "зап._по_измен.", "write_by_change"},
                               {"інтерв.зап.1хв.", "интерв.зап.1мин.", "interv.write_1min."},
                               {"інтерв.зап.2хв.", "интерв.зап.2мин.", "interv.write_2min."},
                               {"інтерв.зап.5хв.", "интерв.зап.5мин.", "interv.write_5min."},
                               {"інтерв.зап.10хв.", "интер.зап.10мин.", "interv.write_10min."}};
const Tri kSensors[] = {{"Всi_Вкл.", "Все_Вкл.", "All_On"},        {"Вимк. P", "Выкл. P", "Off P"},
                        {"Вимк. T", "Выкл. T", "Off T"},           {"Вимк. T+P", "Выкл. T+P", "Off T+P"},
                        {"Вимк. Q", "Выкл. Q", "Off Q"},           {"Вимк. Q+P", "Выкл. Q+P", "Off Q+P"},
                        {"Вимк. Q+T", "Выкл. Q+T", "Off Q+T"},     {"Вимк. Q+T+P", "Выкл. Q+T+P", "Off Q+T+P"}};
const Tri kSensors201[] = {{"Все_Увімк.", "Все_Вкл.", "All_On"}, kSensors[2], kSensors[4], kSensors[6]};
const Tri kDeviceLanguages[] = {{"росiйська", "русский", "russian"}, {"українська", "украинский", "ukrainian"}};
const Tri kMeterOutputs[] = {{"ВІДКЛ", "ОТКЛ", "OFF"},
                             {"ДАТЧИК", "ДАТЧИК", "SENSOR"},
                             {"10імп/м.куб.роб", "10имп/м.куб.раб", "10imp/m.cub.work"},
                             {"1імп/м.куб.роб", "1имп/м.куб.раб", "1imp/m.cub.work"},
                             {"10імп/м.куб.стд", "10имп/м.куб.стд", "10imp/m.cub.st."},
                             {"1імп/м.куб.стд", "1имп/м.куб.стд", "1imp/m.cub."}};
const Tri kNumberLabel{"Номер коректора", "Номер корректора", "Corrector number"};
const Tri kMeterLabel{"Лічильник", "Счетчик", "Meter"};
const Tri kComplexNumberLabel{"Номер комплексу", "Номер комплекса", "Complex number"};
const Tri kComplexLabel{"Комплекс", "Комплекс", "Complex"};

// One language for every interface: codes outside the list leave the text alone.
const char* const kInterfaceTypes[] = {"НЕ_ОПРЕДЕЛЕН", "КОМПЬЮТЕР", "ИНФРАКРАСНЫЙ", "ТЕРМИНАЛ-GSM"};
const char* const kSpeeds[] = {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
const char* const kPulseFactors[] = {"1", "10", "100", "0.1", "0.01"};
const char* const kPulseFactors101[] = {"1", "10", "100", "1000", "10000"};

constexpr double kKgfPerMPa = 10.19716;
// kg per m3 of the gases by code.
const float kGasDensities[] = {0.7f, 1.6618f, 1.8393f, 1.33116f, 1.1649f, 1.20445f};

double Finite(double v) { return std::isfinite(v) ? v : 0.0; }

// Words 45, 46, 47, 55 and 64 are kept in kgf/cm2 and shown in the unit of the
// switch flags.  66 and 67 change only their decimals with the unit: the rule
// names no division for them, and the window converts row 66 "as stored".
QString RealRowText(int w, float raw, bool mpa)
{
    double v = Finite(raw);
    const bool pressure = w == 45 || w == 46 || w == 47 || w == 55 || w == 64;
    if (mpa && pressure)
        v /= kKgfPerMPa;
    // "With n decimals" is the fixed-point text of FormatReal: trailing zeros
    // stay below six decimals and go at six.
    if (w == 55)
        return GridReal(v, mpa ? 6 : 5);
    if (pressure)
        return GridReal(v, mpa ? 4 : 3);
    if (w == 66 || w == 67)
        return GridReal(v, mpa ? 5 : 4);
    if (w <= 42)   // seven significant digits; the exponent is read as a sign and at least two digits
        return QString::asprintf("%.6E", v);
    return GeneralRealText(v);
}

double RowNumber(const QMap<int, QByteArray>& rows, int k) { return QString::fromLatin1(rows.value(k)).toDouble(); }

// The eight rows of a 32-character field: characters of code 20 or less go
// (the number read as decimal, so blanks inside the name stay), then the ends
// are trimmed.
QString NameText(const QMap<int, QByteArray>& rows, int firstWord)
{
    QByteArray raw;
    for (int k = firstWord; k < firstWord + 8; ++k)
        raw += rows.value(k);
    QByteArray kept;
    for (char c : raw)
        if (quint8(c) > 20)
            kept += c;
    return FromCp1251(kept).trimmed();
}

}  // namespace

QString GeneralRealText(double value)
{
    QString s = QString::number(Finite(value), 'f', 5);
    while (s.endsWith('0'))
        s.chop(1);
    if (s.endsWith('.'))
        s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;   // rounded to nothing: no sign
}

ParamViewExpectation ExpectedParamView(const ClassicImage& img, const ParamViewSetup& setup)
{
    ParamViewExpectation ex;
    const int lang = setup.language;
    const char letter = setup.modelLetter;
    const bool lineFzl = IsModel101or201(letter);
    const bool highFrequency = letter == 'F' || letter == 'f';
    const bool layout201 = letter == 'T' || letter == 'f' || letter == 'r';   // the short lists
    const int version = FirmwareCode(setup.firmware);
    const bool fw47b = KeepsEnergy(setup.firmware);
    const bool fw47a = (version >= FirmwareCode("47a") && !fw47b) || (fw47b && (version & 1));
    const quint8 switches = img.byte(2, 0);
    const bool mpa = switches & 0x02;

    // Rows.  Row 0 and the password words are never decoded.
    ex.rows[0] = QByteArray();
    for (int w = 1; w <= 31; ++w)
        ex.rows[w] = img.params.mid(4 * w, 4);
    for (int w = 32; w <= 96; ++w)
        if (w != 70)
            ex.rows[w] = RealRowText(w, img.real(w), mpa).toLatin1();
    // No date (0) leaves the row as it was: empty in a fresh view.
    const quint32 minutes = img.word(70) & 0xFFFFFF;
    ex.rows[70] = minutes ? FromDeviceMinutes(minutes).toString("dd.MM.yyyy HH:mm").toLatin1() : QByteArray();
    for (int w = 97; w <= 104; ++w)
        ex.rows[w] = QByteArray::number(img.word(w));
    for (int w = 105; w <= 136; ++w)
        ex.rows[w] = img.params.mid(4 * w, 4);
    for (int w = 137; w <= 144; ++w)
        ex.rows[w] = QByteArray();
    if (lineFzl)
        for (int e = 1; e <= 28; ++e)
            ex.parWords[e] = img.params.mid(4 * (156 + e), 4);
    if (letter == 'W')
        for (int e = 1; e <= 40; ++e)
            ex.parWords102[e] = img.params.mid(4 * (144 + e), 4);

    const auto& rows = ex.rows;
    auto real = [&](int k, int decimals) { return GridReal(RowNumber(rows, k), decimals); };
    auto row = [&](int k) { return QString::fromLatin1(rows.value(k)); };
    const int qdel = setup.volumeDecimals;
    QMap<QString, QString>& f = ex.fields;

    // Switch flags.
    f["ComboBox3"] = Say(kOnOff[switches & 0x01 ? 1 : 0], lang);
    f["ComboBox7"] = Say(kOnOff[switches & 0x04 ? 1 : 0], lang);
    f["ComboBox8"] = Say(kOnOff[switches & 0x08 ? 1 : 0], lang);
    f["ComboBox5"] = Say(kPressureUnits[mpa ? 1 : 0], lang);

    if (fw47b) {
        f["LabeledEdit_HvGc"] = GridReal(RowNumber(rows, 42) * 1000, 4);
        f["LabeledEdit_EsAl"] = GridReal(RowNumber(rows, 104) / 1000, qdel + 2);
    }
    // Units of the technical gases.  A gas code above 5 names natural gas and
    // is taken as natural gas for the mass too (the density table has six rows).
    const int gas = img.byte(7, 3) <= 5 ? img.byte(7, 3) : 0;
    const bool byMass = img.byte(6, 1) & 0x02;
    const bool massUnits = fw47a && byMass && gas != 0;
    if (fw47a) {
        f["ComboBox_KgV"] = Say(kVolMass[byMass ? 1 : 0], lang);
        f["ComboBox_TypeGas"] = Say(kGases[gas], lang);
    }
    // Standard volumes in the counting unit: single precision, times the density in mass units.
    auto counted = [&](double v) { return massUnits ? double(float(v) * kGasDensities[gas]) : double(float(v)); };

    f["ComboBox1"] = layout201 ? Item(kMethods201, img.byte(2, 2), lang) : Item(kMethods, img.byte(2, 2), lang);
    f["ComboBox6"] = img.byte(3, 1) < 8 ? QString::fromLatin1(kSpeeds[img.byte(3, 1)]) : QString();
    f["ComboBox_Lang"] = Item(kDeviceLanguages, img.byte(8, 2), lang);

    // Battery: a factor byte of 0 stands for 16 × 1800000.
    const int batteryFactor = img.byte(6, 2);
    f["StaticText10"] = GridReal(RowNumber(rows, 101) / (batteryFactor ? batteryFactor * 1800000.0 : 28800000.0), 1);

    f["LabeledEdit25"] = row(54);
    f["LabeledEdit24"] = row(55);
    f["MaskEdit3"] = QStringLiteral("%1:00").arg(img.byte(1, 2), 2, 10, QChar('0'));
    f["LabeledEdit17"] = QString::number(qint8(img.byte(1, 3))).rightJustified(2, '0');
    f["LabeledEdit13"] = QString::number(img.byte(1, 0));
    f["LabeledEdit1"] = row(51);
    f["LabeledEdit2"] = row(52);
    f["LabeledEdit3"] = row(53);
    f["LabeledEdit4"] = row(56);
    f["LabeledEdit20"] = row(45);
    f["LabeledEdit21"] = row(46);
    f["LabeledEdit22"] = row(48);
    f["LabeledEdit23"] = row(49);

    if (lineFzl && !highFrequency) {
        f["LabeledEdit_OutMeter"] = Item(kMeterOutputs, img.byte(7, 2), lang);
        f["Edit_ImpRot"] = real(57, 2);
    }

    f["LabeledEdit5"] = row(60);
    f["LabeledEdit6"] = row(58);
    f["LabeledEdit8"] = row(59);
    f["LabeledEdit9"] = row(61);

    f["SpinEdit2"] = QString::number(img.byte(3, 0) + 1);
    if (img.byte(3, 2) < 4)
        f["StaticText_TypeInt"] = QString::fromUtf8(kInterfaceTypes[img.byte(3, 2)]);
    f["ComboBox4"] = Item(kWriteIntervals, img.byte(2, 3), lang);

    f["LabeledEdit26"] = row(47);
    f["LabeledEdit27"] = real(50, 2);
    f["Edit_IzmAlarm"] = QStringLiteral("%1").arg(img.half(26, 0), 4, 16, QChar('0')).toUpper();
    f["LabeledEdit11"] = real(71, 1);
    f["ComboBox10"] = layout201 ? Item(kSensors201, img.byte(4, 3), lang) : Item(kSensors, img.byte(4, 3), lang);
    f["LabeledEdit14"] = real(64, 3);
    f["LabeledEdit18"] = real(65, 1);
    f["LabeledEdit15"] = row(62);

    const int code = img.byte(2, 1);
    const QString factorText = QString::fromLatin1(code < 5 ? (lineFzl ? kPulseFactors101 : kPulseFactors)[code] : "1");
    f["ComboBox9"] = factorText;
    const double factor = factorText.toDouble();
    f["LabeledEdit7"] = GridReal(RowNumber(rows, 97) / factor, qdel);
    // Only the lines the rule names outright; whether the plain V corrector
    // counts as the "FZL complex" depends on a layout flag the memory does not show.
    if ((lineFzl || letter == 'T' || letter == 'W') && img.word(102) != 0)
        f["LabeledEdit16"] = GridReal(counted(RowNumber(rows, 102) / factor), qdel);
    if (letter == 'W') {   // the 1.02 layout: second port
        f["ComboBox_RS2"] = img.byte(3, 3) < 8 ? QString::fromLatin1(kSpeeds[img.byte(3, 3)]) : QString();
        f["ComboBox_Term2"] = Say(kOnOff[switches & 0x10 ? 1 : 0], lang);
    }

    const QString serial6 = row(99).rightJustified(6, '0');
    f["StaticText1"] = serial6;
    f["LabeledEdit10"] = row(100).rightJustified(7, '0');
    if (lineFzl && !highFrequency) {
        f["Label1"] = Say(kComplexNumberLabel, lang);
        f["Label6"] = Say(kComplexLabel, lang);
        f["StaticText_FZL"] = row(100).rightJustified(7, '0') + '/' + serial6;
    } else {
        f["Label1"] = Say(kNumberLabel, lang);
        f["Label6"] = Say(kMeterLabel, lang);
    }
    f["StaticText22"] = real(63, 1);

    // Current values: the day and the month add the running hour; the
    // standard volumes (even words) go to the counting unit as a sum.
    const struct {
        const char* field;
        int word, hourWord;
    } current[] = {{"StaticText4", 74, 0},   {"StaticText5", 73, 0},   {"StaticText6", 75, 0},
                   {"StaticText7", 76, 0},   {"StaticText18", 82, 74}, {"StaticText19", 81, 73},
                   {"StaticText20", 83, 75}, {"StaticText8", 84, 76},  {"StaticText21", 90, 74},
                   {"StaticText24", 89, 73}, {"StaticText31", 91, 75}, {"StaticText9", 92, 76}};
    for (const auto& c : current) {
        const double v = RowNumber(rows, c.word) + (c.hourWord ? RowNumber(rows, c.hourWord) : 0.0);
        f[c.field] = GridReal(c.word % 2 == 0 ? counted(v) : v, qdel);
    }
    f["StaticText37"] = row(70);

    f["ComboBox2"] = NameText(rows, 105);
    f["LabeledEdit29"] = NameText(rows, 113);
    f["LabeledEdit28"] = NameText(rows, 121);
    f["LabeledEdit12"] = NameText(rows, 129);

    // The model name follows the corrector number (first family from 4001 on).
    const bool firstFamily = img.word(99) >= 4001;
    if (letter == 'T')
        ex.modelName = QString::fromUtf8(firstFamily ? "СОРН-2.01  " : "ЗЕПТ-2.01Р ");
    else if (letter == 'W')
        ex.modelName = QString::fromUtf8(firstFamily ? "СОРН-1.02  " : "ЗЕПТ-1.02РВ");
    return ex;
}

}  // namespace sim
