/*
 * Holds the limits, device codes and access masks of the classic parameters, checks typed texts
 * against them, and locks or opens the window fields for an access level. SetParamEditability
 * stores the level and passes each field through FieldLockFlag, which puts the model exceptions
 * before the table mask; the resulting flag sets the field's colour and its read-only state or
 * combo style. The checkers return their verdict as a colour, which ReportParamRange turns into a
 * message and a yes or no. The model flags and the pressure unit text come from shared state, so
 * they must be set before these functions run.
 */
#include "classic/ParamTable.h"

#include <QLocale>
#include <cmath>
#include <limits>

#include "classic/ClassicSeams.h"
#include "classic/ClassicState.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "shell/Language.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/StateTables.h"

namespace {

// Access levels at which a parameter is editable, as bit masks.
constexpr std::uint8_t None = 0;
// Bit k stands for access level k: 0x10 is level 4 alone and 0x1E covers levels 1 to 4. No mask
// here sets bit 0, so at level 0 every parameter is locked.
constexpr std::uint8_t L4 = 0x10;
constexpr std::uint8_t L14 = 0x12;
constexpr std::uint8_t L24 = 0x14;
constexpr std::uint8_t L34 = 0x18;
constexpr std::uint8_t L234 = 0x1C;
constexpr std::uint8_t L1234 = 0x1E;

using K = ParKind;

// The position is the parameter number less one, so an entry put in or taken out in the middle
// shifts all later parameters. Real and integer limits are inclusive. A device code does not
// identify one row: 16 and 17 share 0x94, 15 and 67 share 0x88, and 71 to 100 all carry
// NoDeviceCode.
const ParamEntry kTable[ParamCount] = {
    {0x82, K::Real, 0.54f, 1.051f, L1234, "LabeledEdit1"},           // 1 gas density
    {0x83, K::Real, 0, 15.01f, L1234, "LabeledEdit2"},               // 2 CO2
    {0x84, K::Real, 0, 15.01f, L1234, "LabeledEdit3"},               // 3 N2
    {0x81, K::Real, 0.7f, 1.3f, None, "LabeledEdit4"},               // 4 fixed compressibility
    {0x80, K::Choice, 0, 0, L34, "ComboBox1"},                       // 5 method
    {0x85, K::Real, 0, 10.1f, L234, "LabeledEdit30"},                // 6 constant gauge pressure
    {0x86, K::Integer, 0, 5, L234, "ComboBox_TypeGas"},              // 7 gas type
    {0x87, K::Switch, 0, 0, L234, "ComboBox_KgV"},                   // 8 volume or mass
    {0x8B, K::Real, 0, 72000, L34, "LabeledEdit5"},                  // 9 Qmin
    {0x89, K::Real, 0, 720000, L34, "LabeledEdit6"},                 // 10 Qmax
    {0x8D, K::Long, 0, 1000000000, L34, "LabeledEdit7"},             // 11 meter reading
    {0x8A, K::Real, 0, 80000, L34, "LabeledEdit8"},                  // 12 Qtrn
    {0x8C, K::Real, 0, 8000.01f, L34, "LabeledEdit9"},               // 13 Qtrs
    {0x8E, K::Long, 1, 100000000, L34, "LabeledEdit10"},             // 14 meter serial
    {0x88, K::Choice, 0, 0, L34, "ComboBox9"},                       // 15 pulse factor
    {0x94, K::DateTime, 0, 0, L34, "MaskEdit1"},                     // 16 device date
    {0x94, K::DateTime, 0, 0, L34, "MaskEdit2"},                     // 17 device time
    {0x93, K::Integer, -9, 9, L1234, "SpinEdit1"},                   // 18 clock correction
    {0x92, K::Integer, 5, 99, L1234, "LabeledEdit13"},               // 19 display time
    {0x90, K::Hour, 0, 0, L234, "MaskEdit3"},                        // 20 contract hour
    {0x91, K::Integer, -11, 28, None, "LabeledEdit17"},              // 21 contract day
    {0x95, K::Switch, 0, 0, L34, "ComboBox3"},                       // 22 summer/winter time
    {0x98, K::Choice, 0, 0, L234, "ComboBox4"},                      // 23 operational archive
    {0x96, K::Real, 0.01f, 25, L234, "LabeledEdit14"},               // 24 pressure threshold
    {0x97, K::Real, 0.99f, 50, L234, "LabeledEdit18"},               // 25 temperature threshold
    {0x9A, K::Choice, 0, 0, L234, "ComboBox6"},                      // 26 port 1 speed
    {0x9B, K::Integer, 0, 13, L234, "SpinEdit2"},                    // 27 address
    {0x9C, K::Switch, 0, 0, L234, "ComboBox7"},                      // 28 port 1 terminator
    {0xAF, K::Choice, 0, 0, L234, "ComboBox10"},                     // 29 sensor switch-off
    {0xA8, K::Real, 0.05f, 65, L34, "LabeledEdit20"},                // 30 min working pressure
    {0xA9, K::Real, 0.05f, 65, L34, "LabeledEdit21"},                // 31 max working pressure
    {0xAC, K::Real, -60, 70, L34, "LabeledEdit23"},                  // 32 max working temperature
    {0xAB, K::Real, -60, 70, L34, "LabeledEdit22"},                  // 33 min working temperature
    {0xAA, K::Real, 0.05f, 65, L234, "LabeledEdit26"},               // 34 substitute pressure
    {0xAD, K::Real, -60, 70, L234, "LabeledEdit27"},                 // 35 substitute temperature
    {0xAE, K::Real, 0, 100000, L234, "LabeledEdit11"},               // 36 mean daily flow
    {0xF0, K::Signal, 0, 65535, L234, "Edit_IzmAlarm"},              // 37 alarm-change mask
    {0xA2, K::Switch, 0, 0, L34, "ComboBox5"},                       // 38 pressure unit
    {0xA1, K::Real, 1, 2, L4, "LabeledEdit24"},                      // 39 standard pressure
    {0xA0, K::Real, 15, 25, L4, "LabeledEdit25"},                    // 40 standard temperature
    {0xA3, K::Switch, 0, 0, L234, "ComboBox8"},                      // 41 Qmin when Q < Qmin
    {0xA4, K::Real, 0, 5, L234, "LabeledEdit15"},                    // 42 error allowance
    {0xA5, K::Real, 0, 5, L234, "LabeledEdit19"},                    // 43 barometric pressure
    {0xFC, K::Text, 0, 0, L34, "LabeledEdit28"},                     // 44 branch
    {0xFB, K::Text, 0, 0, L34, "LabeledEdit29"},                     // 45 enterprise
    {0xFA, K::Text, 0, 0, L34, "ComboBox2"},                         // 46 meter name
    {0xFD, K::Text, 0, 0, L34, "LabeledEdit12"},                     // 47 notes
    {0xB0, K::Password, 0, 0, L4, nullptr},                          // 48 operator A
    {0xB1, K::Password, 0, 0, L4, nullptr},                          // 49 operator B
    {0xB2, K::Password, 0, 0, L4, nullptr},                          // 50 operator C
    {0xB3, K::Password, 0, 0, L4, nullptr},                          // 51 master E
    {0xB4, K::Password, 0, 0, L4, nullptr},                          // 52 master F
    {0xB5, K::Password, 0, 0, L4, nullptr},                          // 53 configurator
    {0xB6, K::Password, 0, 0, L4, nullptr},                          // 54 verifier
    {0xB8, K::Long, 0, 9999, L14, nullptr},                          // 55 new password A
    {0xB9, K::Long, 0, 9999, L14, nullptr},                          // 56 new password B
    {0xBA, K::Long, 0, 9999, L14, nullptr},                          // 57 new password C
    {0xBB, K::Long, 0, 9999, L14, nullptr},                          // 58 new password E
    {0xBC, K::Long, 0, 9999, L24, nullptr},                          // 59 new password F
    {0xBD, K::Long, 0, 9999, L24, nullptr},                          // 60 new password configurator
    {0xBE, K::Long, 0, 9999, L34, nullptr},                          // 61 new password verifier
    {0x8F, K::Long, 0, 1000000000, L34, "LabeledEdit16"},            // 62 total standard volume
    {0x9D, K::Choice, 0, 0, L234, "ComboBox_RS2"},                   // 63 port 2 speed
    {0x9E, K::Switch, 0, 0, L234, "ComboBox_Term2"},                 // 64 port 2 terminator
    {0xC0, K::Choice, 0, 0, L234, "ComboBox13"},                     // 65 meter nominal size
    {0xC1, K::Choice, 0, 0, None, "ComboBox_Lang"},                  // 66 device language
    {0x88, K::Real, 499.9f, 30000.1f, L4, "Edit_ImpRot"},            // 67 pulse factor number
    {0xF1, K::Real, 0, 1, L1234, "LabeledEdit_HvGc"},                // 68 heat of combustion
    {0xF2, K::Long, 0, 1000000000, L234, "LabeledEdit_EsAl"},        // 69 total heat energy
    {0xF3, K::Switch, 0, 0, L234, "ComboBox_dHvGs"},                 // 70 heat unit
    // 71..100: fields of the newer correctors, no device command.
    {NoDeviceCode, K::Switch, 0, 0, L234, "Fl_Pconst"},              // 71
    {NoDeviceCode, K::Switch, 0, 0, L234, "Fl_Tconst"},              // 72
    {NoDeviceCode, K::Switch, 0, 0, L234, "Fl_Qconst"},              // 73
    {NoDeviceCode, K::Switch, 0, 0, L234, "Fl_dPconst"},             // 74
    {NoDeviceCode, K::Real, 0, 1000000000, L234, "eQconst"},         // 75
    {NoDeviceCode, K::Real, -1000000000, 1000000000, L234, "e_dPmin"},   // 76
    {NoDeviceCode, K::Real, -1000000000, 1000000000, L234, "e_dPmax"},   // 77
    {NoDeviceCode, K::Real, -1000000000, 1000000000, L234, "e_dP"},      // 78
    {NoDeviceCode, K::Real, -1000000000, 1000000000, L234, "leDlt_dP"},  // 79
    {NoDeviceCode, K::Integer, 0, 0, L234, nullptr},                 // 80
    {NoDeviceCode, K::Integer, 0, 0, L234, nullptr},                 // 81
    {NoDeviceCode, K::Text, 0, 0, L234, "leEIC"},                    // 82
    {NoDeviceCode, K::Real, 0, 0, L234, nullptr},                    // 83
    {NoDeviceCode, K::Real, 0, 0, L234, nullptr},                    // 84
    {NoDeviceCode, K::Real, 0, 0, L234, nullptr},                    // 85
    {NoDeviceCode, K::Real, 0, 0, L234, nullptr},                    // 86
    {NoDeviceCode, K::Real, 0, 0, L234, nullptr},                    // 87
    {NoDeviceCode, K::Real, 0, 0, L234, nullptr},                    // 88
    {NoDeviceCode, K::Real, 0, 0, L234, nullptr},                    // 89
    {NoDeviceCode, K::Real, 0, 0, L234, nullptr},                    // 90
    {NoDeviceCode, K::Real, 0, 0, L234, nullptr},                    // 91
    {NoDeviceCode, K::Real, 0, 0, L234, nullptr},                    // 92
    {NoDeviceCode, K::Real, 0, 0, L234, nullptr},                    // 93
    {NoDeviceCode, K::Real, 0, 0, L234, nullptr},                    // 94
    {NoDeviceCode, K::Real, 0, 0, L234, nullptr},                    // 95
    {NoDeviceCode, K::Real, 0, 0, L234, nullptr},                    // 96
    {NoDeviceCode, K::Real, 0, 0, L234, nullptr},                    // 97
    {NoDeviceCode, K::Real, 0, 0, L234, nullptr},                    // 98
    {NoDeviceCode, K::Real, 0, 0, L234, nullptr},                    // 99
    {NoDeviceCode, K::Real, 0, 0, L234, nullptr},                    // 100
};

// Stands in for any number outside the table, so ParamInfo can always return a reference. Its
// empty mask opens no level, and its limits 0..0 let CheckIntParam accept only 0.
const ParamEntry kNoEntry{NoDeviceCode, K::Integer, 0, 0, None, nullptr};

// Parameter numbers start at 1, so 0 is outside the table and ParamCount is the last valid number.
bool inTable(int n) { return n >= 1 && n <= ParamCount; }

bool line101or201() { return St().Model101 || St().Model201; }

// Parameter fields in the order the level is applied to them, with their lock rows.
struct FieldRow {
    // Must match the literals compared in FieldLockFlag exactly, otherwise the model exceptions do
    // not reach the field.
    const char* field;
    // The 1-based parameter whose access mask governs the field. It need not be the field's own
    // entry: ComboBox_TypeR borrows row 65 from ComboBox13, so both follow the same levels.
    int row;
};
const FieldRow kEditOrder[] = {
    {"LabeledEdit1", 1}, {"LabeledEdit2", 2}, {"LabeledEdit3", 3}, {"LabeledEdit4", 4},
    {"LabeledEdit30", 6}, {"ComboBox1", 5}, {"ComboBox_TypeGas", 7}, {"ComboBox_KgV", 8},
    {"LabeledEdit5", 9}, {"LabeledEdit6", 10}, {"LabeledEdit8", 12}, {"LabeledEdit9", 13},
    {"LabeledEdit7", 11}, {"LabeledEdit10", 14}, {"ComboBox9", 15}, {"ComboBox13", 65},
    {"ComboBox_TypeR", 65}, {"LabeledEdit16", 62}, {"Edit_ImpRot", 67}, {"MaskEdit1", 16},
    {"MaskEdit2", 17}, {"SpinEdit1", 18}, {"LabeledEdit13", 19}, {"MaskEdit3", 20},
    {"LabeledEdit17", 21}, {"ComboBox3", 22}, {"ComboBox4", 23}, {"LabeledEdit14", 24},
    {"LabeledEdit18", 25}, {"ComboBox6", 26}, {"ComboBox_RS2", 63}, {"SpinEdit2", 27},
    {"ComboBox7", 28}, {"ComboBox_Term2", 64}, {"ComboBox_Lang", 66}, {"ComboBox10", 29},
    {"LabeledEdit20", 30}, {"LabeledEdit21", 31}, {"LabeledEdit23", 32}, {"LabeledEdit22", 33},
    {"LabeledEdit26", 34}, {"LabeledEdit27", 35}, {"LabeledEdit11", 36}, {"Edit_IzmAlarm", 37},
    {"ComboBox5", 38}, {"LabeledEdit24", 39}, {"LabeledEdit25", 40}, {"ComboBox8", 41},
    {"LabeledEdit15", 42}, {"LabeledEdit19", 43}, {"LabeledEdit28", 44}, {"LabeledEdit29", 45},
    {"leEIC", 82}, {"ComboBox2", 46}, {"LabeledEdit12", 47}, {"LabeledEdit_HvGc", 68},
    {"LabeledEdit_EsAl", 69}, {"ComboBox_dHvGs", 70},
};
// Kept apart from kEditOrder so that ApplyConstFieldLocks can renew these locks alone, without a
// change of level.
const FieldRow kConstFields[] = {
    {"Fl_Pconst", 71}, {"Fl_Tconst", 72}, {"Fl_Qconst", 73}, {"eQconst", 75},
    {"Fl_dPconst", 74}, {"e_dPmin", 76}, {"e_dPmax", 77}, {"e_dP", 78}, {"leDlt_dP", 79},
};

bool isCombo(const QString& field)
{
    // The Fl_ fields count as combo boxes too, so they are locked through their style and not
    // through read-only. A new combo field needs one of these two prefixes to be handled that way.
    return field.startsWith(QLatin1String("ComboBox")) || field.startsWith(QLatin1String("Fl_"));
}

void applyLock(const QString& field, std::uint8_t flag)
{
    // Colour and behaviour are set from the same flag, so a field that looks locked is also
    // switched to its locked state.
    CorrView& v = CorrWin();
    v.setColor(field, LockColor(flag));
    if (isCombo(field))
        v.setComboStyle(field, LockComboStyle(flag));
    else
        v.setReadOnly(field, LockReadOnly(flag));
}

void applyLocks(const FieldRow* rows, int count, int level)
{
    for (int i = 0; i < count; ++i) {
        const QString field = QString::fromLatin1(rows[i].field);
        applyLock(field, FieldLockFlag(field, rows[i].row, level));
    }
}

// Both limits compared in single precision, as the device keeps them, so a
// typed limit value itself is always inside.
TColor compareWithLimits(float value, float low, float high)
{
    // Single precision matters at the edges: 0.54f is stored as about 0.54000002, so a typed 0.54
    // kept in double would fall below the lower limit of parameter 1. Rounded to float, both are
    // equal and the value passes.
    if (value < low)
        return TColor::clBlue;
    if (value > high)
        return TColor::clLime;
    return TColor::clWindowText;
}

bool allCharsIn(const QString& text, const QString& allowed)
{
    // An empty text passes because the loop finds nothing to refuse, so callers test the length or
    // emptiness themselves.
    for (QChar c : text)
        if (!allowed.contains(c))
            return false;
    return true;
}

} // namespace

const ParamEntry& ParamInfo(int n) { return inTable(n) ? kTable[n - 1] : kNoEntry; }

// Answers 1 for locked and 0 for editable, the reverse of the mask bit.
std::uint8_t ParamLockFlag(int n, int level)
{
    // An unknown parameter or level is locked, and the test also keeps the shift below within the
    // five level bits.
    if (!inTable(n) || level < 0 || level > 4)
        return 1;
    // Parameter 55 has mask 0x12: level 1 tests 0x02 and gives 0, editable, while level 2 tests
    // 0x04 and gives 1, locked.
    return (kTable[n - 1].editable & (1u << level)) ? 0 : 1;
}

// The model exceptions go by field name, because two fields can share a row and still differ: on
// the 1.01 and 2.01 lines ComboBox_TypeR is locked below level 4 by name, while ComboBox13 follows
// the mask of row 65.
std::uint8_t FieldLockFlag(const QString& field, int row, int level)
{
    const bool notVerifier = level != 4;
    bool locked = false;
    // On the 1.01 and 2.01 lines level 3 is refused here although the mask 0x18 of row 9 allows
    // it; level 4 passes on to the mask and finds the field open. On Model102 the field is locked
    // at every level.
    if (field == QLatin1String("LabeledEdit5"))
        locked = St().Model102 || (line101or201() && notVerifier);
    else if (field == QLatin1String("LabeledEdit6") || field == QLatin1String("LabeledEdit8")
             || field == QLatin1String("LabeledEdit9") || field == QLatin1String("ComboBox2"))
        locked = St().Model102 || line101or201();
    else if (field == QLatin1String("LabeledEdit7"))
        locked = line101or201();
    else if (field == QLatin1String("LabeledEdit10") || field == QLatin1String("ComboBox_TypeR"))
        locked = line101or201() && notVerifier;
    // An exception can only lock. When none applies the table mask still decides, so no model
    // opens a field that the mask keeps closed.
    return locked ? 1 : ParamLockFlag(row, level);
}

// The unit is recognised by its wording, so PressUnitText has to hold exactly the text that Tx
// gives for entry 0; with another wording the limits stay unconverted.
bool PressureInMPa() { return Cls().PressUnitText == Tx(PressUnitNames, 0); }

// The colour is the verdict: red for no usable number, blue for below the lower limit, lime for
// above the upper one, clWindowText for accepted.
TColor CheckFloatParam(const QString& text, int n)
{
    // Spaces are dropped before the test, so a text of blanks alone counts as empty and gives red.
    const QString t = StripSpaces(text);
    if (t.isEmpty() || t == QLatin1String("-"))
        return TColor::clRed;
    const ParamEntry& e = ParamInfo(n);
    // Only real parameters have their number checked here. For other kinds, and for numbers
    // outside the table, any text that is neither empty nor a lone minus is accepted.
    if (e.kind != ParKind::Real)
        return TColor::clWindowText;
    // The C locale fixes the dot as decimal sign whatever the system setting, and refusing group
    // separators keeps a text such as 1,000 from being read as 1000.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = IsRealText(t) ? c.toDouble(t, &ok) : 0.0;
    // A NaN would fail both limit comparisons and so pass as in range, hence the test for a finite
    // value before them.
    if (!ok || !std::isfinite(value))
        return TColor::clRed;
    // Rows 83 to 100 carry the limits 0..0, which would mark every value but zero as out of range,
    // so any finite number is accepted for them.
    if (n >= 83)
        return TColor::clWindowText;
    double low = e.low, high = e.high;
    // The table holds these four pressure limits in kgf/cm2. When the window works in MPa the
    // limits are converted and not the typed value, so an upper limit of 65 becomes 65 /
    // KgfPerMPa. The other pressure rows, such as 6 and 43, keep their table limits.
    if ((n == 30 || n == 31 || n == 34 || n == 39) && PressureInMPa()) {
        low /= KgfPerMPa;
        high /= KgfPerMPa;
    }
    return compareWithLimits(float(value), float(low), float(high));
}

// Uses the same verdict colours as CheckFloatParam but does not look at the kind, so the row's
// limits apply whatever it is; a row with limits 0..0 accepts only 0.
TColor CheckIntParam(const QString& text, int n)
{
    const QString t = StripSpaces(text);
    // The character test refuses a leading plus, which toInt would accept. A misplaced minus, as
    // in 5-3, gets through here and is refused by toInt.
    if (t.isEmpty() || !allCharsIn(t, QStringLiteral("0123456789-")))
        return TColor::clRed;
    bool ok = false;
    const int value = t.toInt(&ok);
    // A number too large for int also ends here: 3000000000 gives red and not lime. The largest
    // limit in the table, 1000000000, still fits.
    if (!ok)
        return TColor::clRed;
    const ParamEntry& e = ParamInfo(n);
    // The limits themselves are allowed: for parameter 21, with -11..28, the value -12 gives blue,
    // 28 is accepted and 29 gives lime.
    if (value < double(e.low))
        return TColor::clBlue;
    if (value > double(e.high))
        return TColor::clLime;
    return TColor::clWindowText;
}

// The range is shown just as the caller words it, so the caller must pass limits in the unit the
// verdict was made with, converted ones for a pressure in MPa.
bool ReportParamRange(TColor verdict, const QString& lowText, const QString& highText)
{
    const QString range = lowText + QStringLiteral("..") + highText;
    switch (verdict) {
    case TColor::clRed:
        // A text that is no number has nothing to compare, so this message leaves out the range.
        ErrorBox(QStringLiteral("Ошибка набора переменной !!!"));
        return false;
    case TColor::clBlue:
        ErrorBox(QStringLiteral("Переменная  меньше допуска!!! ") + range);
        return false;
    case TColor::clLime:
        ErrorBox(QStringLiteral("Переменная  больше допуска!!! ") + range);
        return false;
    // Every other colour counts as accepted and shows no message.
    default:
        return true;
    }
}

bool IsPasswordText(const QString& text)
{
    // Leading zeros have to be typed: 0007 passes and 7 does not. Four digits cover exactly the
    // 0..9999 allowed for the new passwords in rows 55 to 61.
    return text.size() == 4 && allCharsIn(text, QStringLiteral("0123456789"));
}

bool IsTimeText(const QString& text)
{
    // Five characters leave room for two digits, the separator and two digits. Only length and
    // characters are tested, not the position of the separator or the range of hours and minutes.
    return text.size() == 5 && allCharsIn(text, QStringLiteral("0123456789") + St().TimeSep);
}

bool IsDateText(const QString& text)
{
    // Ten characters fit a date with a four-digit year and two separators. As with the time, the
    // calendar itself is not checked.
    return text.size() == 10 && allCharsIn(text, QStringLiteral("0123456789") + St().DateSep);
}

// Here and in the next two functions any non-zero flag means locked, matching what ParamLockFlag
// and FieldLockFlag return.
TColor LockColor(std::uint8_t flag) { return flag ? TColor::clBtnFace : TColor::clWindow; }

bool LockReadOnly(std::uint8_t flag) { return flag != 0; }

TComboStyle LockComboStyle(std::uint8_t flag)
{
    // The csSimple style has no drop-down button, so a locked combo box offers no list to pick
    // from.
    return flag ? TComboStyle::csSimple : TComboStyle::csDropDown;
}

void ApplyConstFieldLocks()
{
    // Takes the level from the shared state and not from an argument, so AccessLevel must be up to
    // date before the call.
    applyLocks(kConstFields, int(std::size(kConstFields)), Cls().AccessLevel);
}

void SetParamEditability(std::uint8_t level)
{
    ClassicState& c = Cls();
    // Cleared on every call, even when the level stays the same, so the parameter table counts as
    // unread afterwards.
    St().ParTableRead = false;
    // Stored before any lock is applied, because ApplyConstFieldLocks at the end reads it back.
    c.AccessLevel = level;
    // Falling back to level 0 also withdraws the levels opened so far. The hook is optional and is
    // called only when one is installed.
    if (level == 0) {
        c.OpenLevelFlags.fill(false);
        if (ClassicSeam().clearNewCorPasswordFlags)
            ClassicSeam().clearNewCorPasswordFlags();
    }
    // Runs ahead of the loop, so for a field that both of them set, the lock from the loop is the
    // one that stays.
    if (St().IsNewCor && St().Edition == 3 && ClassicSeam().applyNewCorParamLevel)
        ClassicSeam().applyNewCorParamLevel(level);

    for (const FieldRow& fr : kEditOrder) {
        const QString field = QString::fromLatin1(fr.field);
        // The total standard volume takes the level only on classic correctors,
        // the pulse-factor number only on the 1.01 and 2.01 lines.
        if (fr.row == 62 && St().IsNewCor)
            continue;
        // A skipped field is not locked but left alone: it keeps whatever colour and read-only
        // state it had before the call.
        if (fr.row == 67 && !line101or201())
            continue;
        applyLock(field, FieldLockFlag(field, fr.row, level));
    }
    ApplyConstFieldLocks();
}
