/*
 * Translates between the codes a corrector stores and the texts of the window's choice boxes. The
 * tables hold texts in item order; listOf turns a ChoiceList into a List over its table,
 * textOfCode goes from code to text, and encode from text to a four-byte value with the code in
 * the first byte. Small selectors read the model flags in ProgramState to choose between list
 * variants, so a text and its code agree only while those flags stay the same. Some functions also
 * change shared state: the fixed-method mark, the quantity unit name and the heat-unit flag.
 */
#include "classic/ParamChoices.h"

#include "classic/ClassicSeams.h"
#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "common/StrUtil.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"
#include "shell/StateTables.h"

namespace {

// A list: `langs` texts per item (3: Ukrainian, Russian, English; 1: the same
// in every language); the device value of item i is values[i], or i.
struct List {
    TextTable texts;
    int langs = 3;
    // Null when the code equals the item position. Otherwise it needs one entry per item, since
    // itemValue and encode index it unchecked.
    const int* values = nullptr;
    int count() const { return int(texts.size()) / langs; }
};

const char* const kMethod[] = {
    "РД50-213", "РД50-213", "RD50-213",
    "NX-19мод.", "NX-19мод.", "NX-19 mod.",
    "GERG-91мод.", "GERG-91мод.", "GERG-91mod.",
    "Фiксов.Kстис", "Фиксир. Kсжим", "Fixer Kcompr.",
};
// Numbered apart from the full list: NX-19 is 0 here and 1 there, the fixed coefficient 1 here and
// 3 there.
const char* const kMethodShort[] = {
    "NX-19мод.", "NX-19мод.", "NX-19 mod.",
    "Фiксов.Kстис", "Фиксир. Kсжим", "Fixer Kcompr.",
};
const char* const kGas[] = {
    "природний", "природный", "natural",
    "аргон", "аргон", "argon",
    "вуглекислий", "углекислый", "carbonic",
    "кисень", "кислород", "oxygen",
    "азот", "азот", "nitrogen",
    "повiтря сухе", "воздух сухой", "dry air",
};
const char* const kVolMass[] = {
    "по_об’єму(м.куб)", "по_объему(м.куб)", "by_volume (m.cube)",
    "по_масі(кг)", "по_массе(кг)", "by_mass(kg)",
};
const char* const kPulseClassic[] = {"1", "10", "100", "0.1", "0.01"};
// The same code means another factor here: code 0 is 1000 against 1 in the classic list, code 3 is
// 1 against 0.1.
const char* const kPulseNewer[] = {"1000", "100", "10", "1", "0.1"};
const char* const kPulseFzl[] = {"1", "10", "100", "1000", "10000"};
const int kOnOffValues[] = {1, 0};   // OnOffTexts: on first
const char* const kWriteFull[] = {
    "вимкнено", "выключено", "turned off",
    "зап._по_змін.", "зап._по_измен.", "write_by_change",
    "інтерв.зап.1хв.", "интерв.зап.1мин.", "interv.write_1min.",
    "інтерв.зап.2хв.", "интерв.зап.2мин.", "interv.write_2min.",
    "інтерв.зап.5хв.", "интерв.зап.5мин.", "interv.write_5min.",
    "інтерв.зап.10хв.", "интер.зап.10мин.", "interv.write_10min.",
    "інтерв.зап.30хв.", "интер.зап.30мин.", "interv.write_30min.",
};
const char* const kSpeedClassic[] = {"1200", "2400", "4800", "9600",
                                     "19200", "38400", "57600", "115200"};
// 9600 is code 0 here and 3 in the classic list.
const char* const kSpeedNewer[] = {"9600", "19200", "38400", "57600",
                                   "115200", "230000", "460000", "921000"};
// The position works as a bit mask of what is off: 1 for P, 2 for T, 4 for Q, so item 5 is Q+P.
// Reordering the rows would break the codes.
const char* const kSensors[] = {
    "Всi_Вкл.", "Все_Вкл.", "All_On",
    "Вимк. P", "Выкл. P", "Off P",
    "Вимк. T", "Выкл. T", "Off T",
    "Вимк. T+P", "Выкл. T+P", "Off T+P",
    "Вимк. Q", "Выкл. Q", "Off Q",
    "Вимк. Q+P", "Выкл. Q+P", "Off Q+P",
    "Вимк. Q+T", "Выкл. Q+T", "Off Q+T",
    "Вимк. Q+T+P", "Выкл. Q+T+P", "Off Q+T+P",
};
// Without P the mask is 1 for T and 2 for Q, so "Off Q" is 2 here and 4 in the full list.
const char* const kSensorsShort[] = {
    "Все_Увімк.", "Все_Вкл.", "All_On",
    "Вимк. T", "Выкл. T", "Off T",
    "Вимк. Q", "Выкл. Q", "Off Q",
    "Вимк. Q+T", "Выкл. Q+T", "Off Q+T",
};
const int kPressureValues[] = {1, 0};   // PressUnitNames: MPa first
const char* const kK300Size[] = {"50", "80", "100", "120", "150", "200", "300"};
const char* const kMeterSize[] = {"G16-40", "G25-40", "G40-40", "G65-80",
                                  "G100-80", "G160-80", "G250-80", "G100-100",
                                  "G160-100", "G250-100", "G400-150", "G650-150"};
// Code 3 is G40-40-А here and G65-80 in kMeterSize.
const char* const kMeterSizeR[] = {
    "G16-40-А", "G25-40-А", "G25-50-Б", "G40-40-А", "G40-50-Б", "G65-80-А", "G65-80-Б",
    "G100-80-А", "G100-80-Б", "G100-100-А", "G100-100-Б", "G160-80-А", "G160-100-А",
    "G160-100-Б", "G250-80-А", "G250-100-А", "G250-100-Б", "G400-150-А", "G650-150-А",
};
const char* const kDeviceLanguage[] = {
    "росiйська", "русский", "russian",
    "українська", "украинский", "ukrainian",
};
const char* const kHeatUnit[] = {
    "Гкал", "Гкал", "Gcal",
    "ГДж", "ГДж", "GJ",
};
const char* const kInterfaceType[] = {"НЕ_ОПРЕДЕЛЕН", "КОМПЬЮТЕР", "ИНФРАКРАСНЫЙ", "ТЕРМИНАЛ-GSM"};
const char* const kMeterOutput[] = {
    "ВІДКЛ", "ОТКЛ", "OFF",
    "ДАТЧИК", "ДАТЧИК", "SENSOR",
    "10імп/м.куб.роб", "10имп/м.куб.раб", "10imp/m.cub.work",
    "1імп/м.куб.роб", "1имп/м.куб.раб", "1imp/m.cub.work",
    "10імп/м.куб.стд", "10имп/м.куб.стд", "10imp/m.cub.st.",
    "1імп/м.куб.стд", "1имп/м.куб.стд", "1imp/m.cub.",
};
const char* const kPulseInput[] = {
    "ГЕРКОН", "ГЕРКОН", "magnetic switch",
    "ОПТРОН", "ОПТРОН", "optocoupler",
};

const char* const kMeterMaker[] = {
    "Сорн", "Сорн", "Sorn",
    "Самгаз", "Самгаз", "Samgaz",
    "Metrix/Itron/Elster", "Metrix/Itron/Elster", "Metrix/Itron/Elster",
    "Itron Cyble", "Itron Cyble", "Itron Cyble",
    "Холла дискретна", "Холла дискретный", "Hall discrete",
    "Холла аналоговий", "Холла аналоговый", "Hall analog",
};
const char* const kConsumerCategory[] = {
    "населення", "население", "population",
    "загальнобудинковий", "общедомовой", "general building",
    "комбут", "комбыт", "household",
};

List tri(TextTable t, const int* values = nullptr) { return {t, 3, values}; }
List one(TextTable t) { return {t, 1}; }

List listOf(ChoiceList l)
{
    switch (l) {
    case ChoiceList::MethodFull: return tri(kMethod);
    case ChoiceList::MethodShort: return tri(kMethodShort);
    case ChoiceList::Gas: return tri(kGas);
    case ChoiceList::VolMass: return tri(kVolMass);
    case ChoiceList::PulseClassic: return one(kPulseClassic);
    case ChoiceList::PulseNewer: return one(kPulseNewer);
    case ChoiceList::PulseFzl: return one(kPulseFzl);
    case ChoiceList::PulseShort: return one(TextTable(kPulseClassic).first(3));
    case ChoiceList::OnOff: return tri(OnOffTexts, kOnOffValues);
    // Skips the "turned off" row and takes the next five, so the codes shift by one: the 5 minute
    // interval is 3 here and 4 in WriteFull.
    case ChoiceList::WriteShort: return tri(TextTable(kWriteFull).subspan(3, 15));
    case ChoiceList::WriteFull: return tri(kWriteFull);
    case ChoiceList::SpeedClassic: return one(kSpeedClassic);
    case ChoiceList::SpeedNewer: return one(kSpeedNewer);
    case ChoiceList::SensorsFull: return tri(kSensors);
    case ChoiceList::SensorsShort: return tri(kSensorsShort);
    case ChoiceList::PressureUnit: return tri(PressUnitNames, kPressureValues);
    case ChoiceList::K300Size: return one(kK300Size);
    case ChoiceList::MeterSize: return one(kMeterSize);
    case ChoiceList::MeterSizeR: return one(kMeterSizeR);
    case ChoiceList::DeviceLanguage: return tri(kDeviceLanguage);
    case ChoiceList::HeatUnit: return tri(kHeatUnit);
    }
    // A value outside the enumeration gives an empty list: no text for any code, and NoChoice for
    // any text.
    return one(TextTable());
}

QString itemText(const List& l, int i)
{
    return l.langs == 3 ? Tx(l.texts, 3 * i) : TxAt(l.texts, i);
}

int itemValue(const List& l, int i) { return l.values ? l.values[i] : i; }

// Text of the item whose value is `code`; empty when there is none.
QString textOfCode(ChoiceList list, int code)
{
    const List l = listOf(list);
    for (int i = 0; i < l.count(); ++i)
        if (itemValue(l, i) == code)
            return itemText(l, i);
    return QString();
}

QByteArray encode(ChoiceList list, const QString& text)
{
    // The text is compared with items in the language now in use. For the "on" text of OnOff the
    // position is 0, which values turns into 1, so the bytes are 01 00 00 00.
    const List l = listOf(list);
    QStringList items;
    for (int i = 0; i < l.count(); ++i)
        items << itemText(l, i);
    QByteArray value = EncodeChoice(items, text);
    // NoChoice is left out because its first byte is not an item position to look up.
    if (l.values && value != NoChoice)
        value[0] = char(l.values[quint8(value[0])]);
    return value;
}

bool lineT201() { return St().ModelT || St().Model201; }

ChoiceList methodList()
{
    // A newer corrector has the full method list even on the 2.01 line, while sensorsList gives it
    // the short one.
    return lineT201() && !St().IsNewCor ? ChoiceList::MethodShort : ChoiceList::MethodFull;
}
ChoiceList sensorsList() { return lineT201() ? ChoiceList::SensorsShort : ChoiceList::SensorsFull; }
ChoiceList speedList() { return St().IsNewCor ? ChoiceList::SpeedNewer : ChoiceList::SpeedClassic; }
ChoiceList meterSizeList() { return St().ModelR ? ChoiceList::MeterSizeR : ChoiceList::MeterSize; }

ChoiceList pulseShownList()
{
    // Tested first, because the newer generation decides the factors even when Model101 or
    // Model201 is set.
    if (St().IsNewCor)
        return ChoiceList::PulseNewer;
    if (St().Model101 || St().Model201)
        return ChoiceList::PulseFzl;
    return ChoiceList::PulseClassic;
}

} // namespace

QByteArray EncodeChoice(const QStringList& items, const QString& text)
{
    const QString wanted = TrimSpaces(text);
    // Stays the result when nothing matches. The loop has no break, so of equal items the last one
    // counts, and a position has to fit in one byte.
    QByteArray value = NoChoice;
    for (int i = 0; i < items.size(); ++i) {
        if (TrimSpaces(items[i]) == wanted) {
            value = QByteArray(4, '\0');
            value[0] = char(i);
        }
    }
    return value;
}

QStringList ChoiceItems(ChoiceList list)
{
    const List l = listOf(list);
    QStringList out;
    for (int i = 0; i < l.count(); ++i)
        out << itemText(l, i);
    return out;
}

// The encoder and MethodText share methodList, so a text shown for a corrector encodes back to its
// code while the model flags are unchanged.
QByteArray EncodeMethodChoice(const QString& text) { return encode(methodList(), text); }
QByteArray EncodeVolMassChoice(const QString& text) { return encode(ChoiceList::VolMass, text); }

QByteArray EncodePulseFactorChoice(const QString& text)
{
    // The 1.01 and 2.01 lines show their own factors but take the classic codes.
    return encode(St().IsNewCor ? ChoiceList::PulseNewer : ChoiceList::PulseClassic, text);
}

QByteArray EncodeOnOffChoice(const QString& text) { return encode(ChoiceList::OnOff, text); }
// Uses the short list whatever the edition. For edition 8, where WriteIntervalText shows the full
// list, the caller needs EncodeFullWriteIntervalChoice.
QByteArray EncodeWriteIntervalChoice(const QString& text) { return encode(ChoiceList::WriteShort, text); }
QByteArray EncodeFullWriteIntervalChoice(const QString& text) { return encode(ChoiceList::WriteFull, text); }
QByteArray EncodeSpeedChoice(const QString& text) { return encode(speedList(), text); }
QByteArray EncodeSensorsChoice(const QString& text) { return encode(sensorsList(), text); }
QByteArray EncodePressureUnitChoice(const QString& text) { return encode(ChoiceList::PressureUnit, text); }
QByteArray EncodeK300SizeChoice(const QString& text) { return encode(ChoiceList::K300Size, text); }
QByteArray EncodeMeterSizeChoice(const QString& text) { return encode(meterSizeList(), text); }
QByteArray EncodeHeatUnitChoice(const QString& text) { return encode(ChoiceList::HeatUnit, text); }

int GasCodeOfText(const QString& text)
{
    const QByteArray v = encode(ChoiceList::Gas, text);
    // An unknown text counts as natural gas, the same default GasNameText takes for codes above 5.
    return v == NoChoice ? 0 : quint8(v[0]);
}

// Also records FixedKsg; the other overload with false looks up the text without that side effect.
QString MethodText(int code) { return MethodText(code, true); }

QString MethodText(int code, bool recordFixed)
{
    const ChoiceList l = methodList();
    // Code 1 sets the mark with the short list, where it is the fixed coefficient, and clears it
    // with the full list, where it is NX-19.
    if (recordFixed)
        Cls().FixedKsg = code == (l == ChoiceList::MethodShort ? 1 : 3);
    return textOfCode(l, code);
}

QString GasNameText(int code) { return textOfCode(ChoiceList::Gas, code > 5 ? 0 : code); }

QString VolMassText(std::uint8_t flags) { return textOfCode(ChoiceList::VolMass, (flags & 0x02) ? 1 : 0); }

QString SetVolMassUnit(std::uint8_t flags)
{
    // Keeps the unit name in the state in step with the returned text; VolMassText alone leaves it
    // unchanged.
    St().QtyUnitName = Tx((flags & 0x02) ? MassUnitNames : VolUnitNames, 0);
    return VolMassText(flags);
}

QString PulseFactorText(int code)
{
    const QString t = textOfCode(pulseShownList(), code);
    // A code outside the list shows factor 1, not an empty field.
    return t.isEmpty() ? QStringLiteral("1") : t;
}

QString OnOffText(std::uint8_t flags, std::uint8_t mask)
{
    // One set bit of the mask is enough for "on".
    return textOfCode(ChoiceList::OnOff, (flags & mask) ? 1 : 0);
}

QString WriteIntervalText(int code)
{
    // Edition 8 counts from "turned off": code 1 is writing by change there and the 1 minute
    // interval elsewhere.
    return St().Edition == 8 ? WriteIntervalFullText(code) : textOfCode(ChoiceList::WriteShort, code);
}

QString WriteIntervalFullText(int code) { return textOfCode(ChoiceList::WriteFull, code); }
QString SpeedText(int code) { return textOfCode(speedList(), code); }
QString SensorsText(int code) { return textOfCode(sensorsList(), code); }
QString K300SizeListText(int code) { return textOfCode(ChoiceList::K300Size, code); }
QString MeterSizeText(int code) { return textOfCode(meterSizeList(), code); }
QString DeviceLanguageText(int code) { return textOfCode(ChoiceList::DeviceLanguage, code); }
QString HeatUnitText(std::uint8_t flags) { return textOfCode(ChoiceList::HeatUnit, (flags & 0x10) ? 1 : 0); }

QString PressureUnitText(std::uint8_t flags)
{
    // A set bit selects MPa, which stands first in the table but has the value 1.
    return textOfCode(ChoiceList::PressureUnit, (flags & 0x02) ? 1 : 0);
}

QString InterfaceTypeText(int code, const QString& current)
{
    // An unknown code keeps the text passed in.
    if (code < 0 || code >= int(std::size(kInterfaceType)))
        return current;
    return QString::fromUtf8(kInterfaceType[code]);
}

QString MeterOutputText(int code)
{
    // One code is read three ways. For 3, a newer corrector asks the hook (empty text if none is
    // set), the 1.01 and 2.01 lines show 1 pulse per working cubic metre, and the rest use the
    // lowest bit alone, giving the optocoupler.
    if (St().IsNewCor)
        return ClassicSeam().pulseSensorText ? ClassicSeam().pulseSensorText(code & 3) : QString();
    if (St().Model101 || St().Model201)
        return code >= 0 && code <= 5 ? itemText(tri(kMeterOutput), code) : QString();
    return itemText(tri(kPulseInput), (code & 1) ? 1 : 0);
}

QString CurrentGasName()
{
    // The gas box counts only while visible. ShowGasTypeFields hides it when the gas type does not
    // apply, and the gas is then natural.
    const CorrView& v = CorrWin();
    return v.isVisible(QStringLiteral("ComboBox_TypeGas")) ? v.text(QStringLiteral("ComboBox_TypeGas"))
                                                          : GasNameText(0);
}

QString SetHeatUnitGJ()
{
    // This flag marks GJ for the rest of the program, whereas HeatUnitText only looks up a text.
    St().EnergyFromFile = 1;
    return HeatUnitText(0x10);
}

QString SetHeatUnitFromFlags(std::uint8_t flags)
{
    if (flags & 0x10)
        return SetHeatUnitGJ();
    // Without this, GJ from an earlier read would stay in force.
    ClearHeatUnitFlag();
    return HeatUnitText(0);
}

void ClearHeatUnitFlag() { St().EnergyFromFile = 0; }

void FillParamChoiceLists()
{
    // Fills in the classic lists whatever the model; the layout routines and FillSpeedList replace
    // some of them later. The texts are taken in the current language, so a change of language
    // needs another call.
    CorrView& v = CorrWin();
    const QStringList onOff = ChoiceItems(ChoiceList::OnOff);
    const QStringList speeds = ChoiceItems(ChoiceList::SpeedClassic);
    v.setItems(QStringLiteral("ComboBox4"), ChoiceItems(ChoiceList::WriteShort));
    v.setItems(QStringLiteral("ComboBox3"), onOff);
    v.setItems(QStringLiteral("ComboBox_Lang"), ChoiceItems(ChoiceList::DeviceLanguage));
    v.setItems(QStringLiteral("ComboBox1"), ChoiceItems(ChoiceList::MethodFull));
    v.setItems(QStringLiteral("ComboBox_TypeGas"), ChoiceItems(ChoiceList::Gas));
    v.setItems(QStringLiteral("ComboBox_KgV"), ChoiceItems(ChoiceList::VolMass));
    v.setItems(QStringLiteral("ComboBox6"), speeds);
    v.setItems(QStringLiteral("ComboBox_RS2"), speeds);
    v.setItems(QStringLiteral("ComboBox7"), onOff);
    v.setItems(QStringLiteral("ComboBox_Term2"), onOff);
    v.setItems(QStringLiteral("ComboBox10"), ChoiceItems(ChoiceList::SensorsFull));
    v.setItems(QStringLiteral("ComboBox8"), onOff);
}

// Refills ComboBox6 alone; ComboBox_RS2 keeps its list.
void FillSpeedList() { CorrWin().setItems(QStringLiteral("ComboBox6"), ChoiceItems(speedList())); }

namespace {

QString rowText(TextTable table, int index)
{
    const int rows = int(table.size()) / 3;
    // An index outside the table falls back to row 0, so maker 9 reads "Sorn".
    return Tx(table, 3 * (index >= 0 && index < rows ? index : 0));
}

QByteArray rowCode(TextTable table, const QString& text)
{
    const QString wanted = StripSpaces(text);
    // Unlike EncodeChoice, a text with no match gives four zero bytes, the code of row 0, and the
    // first match wins.
    QByteArray code(4, '\0');
    for (int i = 0; i < int(table.size()) / 3; ++i) {
        if (StripSpaces(Tx(table, 3 * i)) == wanted) {
            code[0] = char(i);
            break;
        }
    }
    return code;
}

} // namespace

QString MeterMakerText(int index) { return rowText(kMeterMaker, index); }
QString ConsumerCategoryText(int index) { return rowText(kConsumerCategory, index); }
QByteArray MeterMakerCode(const QString& text) { return rowCode(kMeterMaker, text); }
QByteArray ConsumerCategoryCode(const QString& text) { return rowCode(kConsumerCategory, text); }
