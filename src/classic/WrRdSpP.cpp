/*
 * Reads and writes one corrector parameter at a time. A write takes the corrector number from the
 * window, has BuildParamValue check and encode the value by its kind in the parameter table, sends
 * the frame and opens the one-command dialog; a read sends its request and opens the same dialog.
 * The answer comes back through the ParamReply hook: HandleParamReply checks the corrector number
 * and decodes the bytes, and ShowReadParam fills the field and the text row. ParIndex in the
 * program state is what ties a reply to its request, so it is set before sending.
 */
#include "classic/WrRdSpP.h"

#include <QLocale>
#include <cmath>
#include <limits>

#include "classic/ClassicState.h"
#include "classic/CorrTexts.h"
#include "classic/CorrectWindow.h"
#include "classic/CorrView.h"
#include "classic/ParamChoices.h"
#include "classic/ParamMemory.h"
#include "classic/ParamTable.h"
#include "common/DateUtil.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "common/Win1251.h"
#include "link/ClassicExchange.h"
#include "link/ClassicFrames.h"
#include "link/LinkHooks.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"

namespace {

constexpr double MmHgToKgf = 0.0013595;   // kgf/cm2 in one mm of mercury

QString s(const char* name) { return QString::fromLatin1(name); }

// Parameters 44..47 are 32-character texts; they go round the four-byte value path in requests,
// writes and replies.
bool textParam(int n) { return n >= 44 && n <= 47; }

// The limits of these parameters are kept in kgf/cm2; a corrector that counts
// in MPa is not asked for them one at a time.
bool pressureLimit(int n) { return n == 24 || n == 30 || n == 31 || n == 34 || n == 39; }

// Six bytes are the two of the corrector number and the four of the value. A text starts at offset
// 30 of the reply and ends at 62, so it needs the longer read.
std::uint8_t readCount(int n) { return textParam(n) ? 64 : 6; }

// The number sits in byte 0 and the other three stay zero. A negative one keeps its low byte: -1
// gives FF 00 00 00.
QByteArray byteValue(int v)
{
    QByteArray b(4, '\0');
    b[0] = char(v & 0xFF);
    return b;
}

const char* textField(int n)
{
    switch (n) {
    case 44: return "LabeledEdit28";
    case 45: return "LabeledEdit29";
    case 46: return "ComboBox2";
    default: return "LabeledEdit12";
    }
}

// Rows of the eight four-character pieces of the texts.
int textFirstRow(int n)
{
    switch (n) {
    case 44: return 121;
    case 45: return 113;
    case 46: return 105;
    default: return 129;
    }
}

// NoChoice marks a text that encodes to nothing. No box has been shown at that point, so the empty
// result leads WriteOneParam to its general message.
std::optional<QByteArray> accepted(const QByteArray& value)
{
    return value == NoChoice ? std::nullopt : std::optional<QByteArray>(value);
}

QByteArray choiceValue(int n, const QString& text)
{
    switch (n) {
    case 5: return EncodeMethodChoice(text);
    case 15: return EncodePulseFactorChoice(text);
    case 23: return St().Edition == 8 ? EncodeFullWriteIntervalChoice(text) : EncodeWriteIntervalChoice(text);
    case 26:
    case 63: return EncodeSpeedChoice(text);
    case 29: return EncodeSensorsChoice(text);
    // The meaning of 65 depends on the model, and ShowReadParam makes the same split. On a model
    // outside these three the value is refused.
    case 65:
        if (St().Model102)
            return EncodeK300SizeChoice(text);
        if (St().Model101 || St().Model201)
            return EncodeMeterSizeChoice(text);
        return NoChoice;
    default: return NoChoice;
    }
}

QByteArray switchValue(int n, const QString& text)
{
    switch (n) {
    case 8: return EncodeVolMassChoice(text);
    case 22:
    case 28:
    case 41:
    case 64: return EncodeOnOffChoice(text);
    case 38: return EncodePressureUnitChoice(text);
    case 70: return EncodeHeatUnitChoice(text);
    default: return NoChoice;
    }
}

// Integers and the password changes: the table's limits as whole numbers.
std::optional<qint64> checkedWhole(const QString& text, int n, bool* shown)
{
    const ParamEntry& e = ParamInfo(n);
    // ReportParamRange shows the limits itself when the check fails; the flag then keeps
    // WriteOneParam from adding a second box.
    if (!ReportParamRange(CheckIntParam(text, n), QString::number(qint64(e.low)), QString::number(qint64(e.high)))) {
        *shown = true;
        return std::nullopt;
    }
    return StrToInt64Def0(StripSpaces(text));
}

// The typed real of 6 or 43 in kgf/cm2, from the unit of its radio buttons
// (the T and 2.01 lines show those fields in a chosen unit).
double toKgf(int n, double typed)
{
    if (!(St().ModelT || St().Model201) || (n != 6 && n != 43))
        return typed;
    switch (PressureFieldUnit(n)) {
    // Unit 1 differs between the two fields. For 43 it is millimetres of mercury, so 760 becomes
    // 760 x 0.0013595 = 1.03322; for 6 it is a thousandth of a kgf/cm2, so 1500 becomes 1.5.
    case 1: return n == 43 ? typed * MmHgToKgf : typed / 1000;
    case 2: return typed * KgfPerMPa;
    default: return typed;
    }
}

// Brings the typed number to the unit of the device, checks it against the table and packs it as a
// single. A failed check shows its limits and gives nothing.
std::optional<QByteArray> realValue(int n, const QString& valueText, bool* shown)
{
    const ParamEntry& e = ParamInfo(n);
    QString text = valueText;
    // The check takes a text, so the converted number is written back as one with eight decimals.
    // A text that is no number stays as typed for the check to judge.
    if (const std::optional<double> typed = TypedNumber(valueText))
        text = QString::number(toKgf(n, *typed), 'f', 8);
    double low = e.low, high = e.high;
    // low and high only supply the limit texts of the message. They are moved to the unit the user
    // types in, while the check itself gets just the text and the parameter number.
    if (n == 68 && St().EnergyFromFile) {
        low /= JoulesPerCalorie;
        high /= JoulesPerCalorie;
    }
    if ((n == 30 || n == 31 || n == 34 || n == 39) && PressureInMPa()) {
        low /= KgfPerMPa;
        high /= KgfPerMPa;
    }
    if (!ReportParamRange(CheckFloatParam(text, n), GeneralRealText(low), GeneralRealText(high))) {
        *shown = true;
        return std::nullopt;
    }
    return SingleToBytes(float(TypedNumber(text).value_or(0)));
}

// The total energy counter keeps thousandths of a Gcal.  A value shown in GJ
// is a rounded image of that counter, so it goes back to the nearest count:
// the shown value written unchanged leaves the counter as it was.
double energyCount(double typed)
{
    // ScaledWhole cuts, so a GJ figure displayed slightly low would fall to the count below;
    // rounding finds the nearest one. Without the GJ conversion 12.345 simply gives 12345.
    if (St().EnergyFromFile)
        return std::round(typed / JoulesPerCalorie * 1000);
    return ScaledWhole(typed, 1000);
}

// A long counted in pulses or in thousandths of a Gcal: the count of the
// typed number.
std::optional<QByteArray> scaledLong(const QString& valueText, const std::function<double(double)>& count,
                                     bool* shown)
{
    const std::optional<double> typed = TypedNumber(valueText);
    if (!typed) {
        // A text that is no number would go out as 0.
        ReportParamRange(TColor::clRed, QString(), QString());
        *shown = true;
        return std::nullopt;
    }
    // LongCountBytes has already shown the limits when it gives nothing, so a refusal here counts
    // as shown.
    std::optional<QByteArray> value = LongCountBytes(count(*typed));
    *shown = !value;
    return value;
}

// The flag is raised before the checks because each refusal below has its own box; it is cleared
// only when the minutes are ready.
std::optional<QByteArray> dateTimeValue(bool* shown)
{
    const CorrView& v = CorrWin();
    const QString time = v.text(s("MaskEdit2"));
    const QString date = v.text(s("MaskEdit1"));
    *shown = true;
    if (!IsTimeText(time)) {
        ErrorBox(CorrText(CorrWindowRow::MsgBadTime) + time);
        return std::nullopt;
    }
    if (!IsDateText(date)) {
        ErrorBox(CorrText(CorrWindowRow::MsgBadDate) + date);
        return std::nullopt;
    }
    const QByteArray minutes = DateTimeToDevMinutes(date, time);
    // Four zero bytes are taken as a failed conversion, so a moment that encodes to zero minutes
    // is refused as well.
    if (minutes == QByteArray(4, '\0')) {
        ErrorBox(CorrText(CorrWindowRow::MsgDateFormat));
        return std::nullopt;
    }
    *shown = false;
    return minutes;
}

// --- showing one value -------------------------------------------------------

void setRow(int k, const QString& text) { Cls().ParRowTexts[k] = text.toLatin1(); }

// A row that is empty or shorter than four bytes is padded with zeros first, so b in 0..3 always
// falls inside it. Longer rows keep their length.
void setRowByte(int w, int b, std::uint8_t value)
{
    QByteArray& row = Cls().ParRowTexts[w];
    if (row.size() < 4)
        row.append(QByteArray(4 - row.size(), '\0'));
    row[b] = char(value);
}

// Changes one bit and keeps its neighbours, since several switches share a byte: 05 with mask 04
// switched off leaves 01.
void setRowBit(int w, int b, std::uint8_t mask, bool on)
{
    const std::uint8_t old = ParByte(w, b);
    setRowByte(w, b, on ? (old | mask) : (old & ~mask));
}

double number(const QString& text) { return TypedNumber(text).value_or(0); }

QString fixed(double v, int decimals) { return FormatReal(v, 9, decimals); }

void show(const char* field, const QString& text) { CorrWin().setText(s(field), text); }

void showRow(const char* field, int row, const QString& text)
{
    setRow(row, text);
    show(field, text);
}

// The rows kept in the unit of the corrector follow a change of that unit.
void convertPressureRows(bool toMPa)
{
    const double f = toMPa ? 1 / KgfPerMPa : KgfPerMPa;
    // These rows and row 55 are the ones ShowReadParam fills for 24, 30, 31, 34 and 39. A figure
    // in MPa is about ten times smaller, so it gets one decimal more. A row without a readable
    // number converts as 0.
    for (int k : {64, 45, 46, 47})
        setRow(k, fixed(number(ParRowText(k)) * f, toMPa ? 4 : 3));
    setRow(55, fixed(number(ParRowText(55)) * f, toMPa ? 6 : 5));
}

// The pulse factor the window shows; a count is divided by it.
QString perPulseFactor(double count)
{
    // The reverse of the scaling BuildParamValue applies to 11 and 62: a count of 113 at factor
    // 100 shows as 1.13 with two decimals. A zero factor leaves the count undivided.
    const double factor = ShownPulseFactor();
    return fixed(factor != 0 ? count / factor : count, St().QDel);
}

// The rows keep the raw Windows-1251 bytes, four to a row, so text 44 fills rows 121..128. Only
// the window field gets the decoded text, without control characters and outer blanks.
void showText(int n, const QByteArray& chars)
{
    const int first = textFirstRow(n);
    for (int i = 0; i < 8; ++i)
        Cls().ParRowTexts[first + i] = chars.mid(4 * i, 4);
    show(textField(n), TrimSpaces(KeepCharsAbove20(FromCp1251(chars))));
}

// The first flags byte (row 2 byte 0) or the second (row 6 byte 1) holds the switch.
void storeSwitch(int n, bool on)
{
    // The bits of one byte must stay distinct, as setRowBit merges them into what is there.
    // Switches 64 and 70 have no bit here and change no row.
    switch (n) {
    case 22: setRowBit(2, 0, 0x01, on); break;
    case 38: setRowBit(2, 0, 0x02, on); break;
    case 28: setRowBit(2, 0, 0x04, on); break;
    case 41: setRowBit(2, 0, 0x08, on); break;
    case 8: setRowBit(6, 1, 0x02, on); break;
    default: break;
    }
}

QString switchText(int n, bool on)
{
    // The text helpers take a flags value and not a bool, so the state is turned into the bit each
    // one expects.
    switch (n) {
    case 8: return VolMassText(on ? 0x02 : 0);
    case 38: return PressureUnitText(on ? 0x02 : 0);
    case 70: return HeatUnitText(on ? 0x10 : 0);
    default: return OnOffText(on ? 1 : 0, 1);
    }
}

// The pressure limits get the decimals that convertPressureRows uses for kgf/cm2. They reach this
// point only in that unit, because HandleParamReply returns earlier for a corrector in MPa.
QString realReplyText(int n, float value)
{
    if (n == 39)
        return fixed(value, 5);
    if (n == 24 || n == 30 || n == 31 || n == 34)
        return fixed(value, 3);
    return GeneralRealText(value);
}

// The corrector number of a reply against the one the window shows.  The
// number travels as its low 16 bits only, so only those are compared; a
// window without a number takes the reply's.
bool acceptCorrectorNumber(std::uint16_t replied)
{
    // A shown 123456 has the low 16 bits 57920, so a reply of 57920 is accepted.
    const QString shown = StripSpaces(CorrWin().text(s("StaticText1")));
    bool ok = false;
    const qint64 number = shown.toLongLong(&ok);
    if (!ok) {
        // The window then holds the 16-bit number padded to six digits, such as 057920, and later
        // replies are compared with it.
        CorrWin().setText(s("StaticText1"), PadLeft(u'0', QString::number(replied), 6));
        return true;
    }
    return std::uint16_t(number & 0xFFFF) == replied;
}

} // namespace

// Gives an empty result instead of 0 for bad text, so that callers can tell a typed zero from a
// mistake.
std::optional<double> TypedNumber(const QString& text)
{
    const QString t = StripSpaces(text);
    if (!IsRealText(t) || !HasNumberChars(t))
        return std::nullopt;
    QLocale c = QLocale::c();
    // Without this the C locale could take a comma as a thousands mark and read 1,234 as 1234.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = c.toDouble(t, &ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

// The local static is built at the first call, so it is ready for whichever unit asks first. The
// two accessors below work the same way.
ParamCmdState& ParCmd()
{
    static ParamCmdState state;
    return state;
}

NewCorParamSeams& NewCorParam()
{
    static NewCorParamSeams seams;
    return seams;
}

ParamCmdDialogHooks& ParamCmdDialog()
{
    static ParamCmdDialogHooks hooks;
    return hooks;
}

std::optional<QByteArray> CorrNumberBytes(const QString& shownNumber)
{
    const QString digits = StripSpaces(shownNumber);
    if (digits.size() >= 7)
        return std::nullopt;
    // For example 123456 is 1E240 in hexadecimal; E240 is kept and goes out as 40 E2.
    return Int16ToBytes(quint16(StrToInt64Def0(digits) & 0xFFFF));
}

// With a two-byte number this makes 2 + 4 + 32 = 38 bytes. The last argument of leftJustified cuts
// a longer text at 32 characters, so the length is fixed.
QByteArray TextWriteData(const QByteArray& corrNumber, const QString& text)
{
    return corrNumber + QByteArray::fromHex("00000080") + ToCp1251(text.leftJustified(32, u' ', true));
}

// messageShown reports whether a box has already appeared. It stays false for success and for a
// refused choice or switch; a null pointer is allowed and a local flag is used instead.
std::optional<QByteArray> BuildParamValue(int n, const QString& valueText, bool* messageShown)
{
    bool shownHere = false;
    bool& shown = messageShown ? *messageShown : shownHere;
    shown = false;
    // Texts, hour, date-time and the signal mask are taken from the window's fields and valueText
    // is ignored; the remaining kinds use valueText.
    const CorrView& v = CorrWin();
    switch (ParamInfo(n).kind) {
    case ParKind::Text:
        return textParam(n) ? std::optional<QByteArray>(ToCp1251(v.text(s(textField(n))).leftJustified(32, u' ', true)))
                            : std::nullopt;
    case ParKind::Choice:
        return accepted(choiceValue(n, valueText));
    case ParKind::Hour: {
        const QString hour = v.text(s("MaskEdit3"));
        if (!IsTimeText(hour)) {
            ErrorBox(CorrText(CorrWindowRow::MsgBadTime) + hour);
            shown = true;
            return std::nullopt;
        }
        // Only the hour is sent: 07:00 gives byte 7, and the minutes are dropped.
        return byteValue(hour.left(2).toInt());
    }
    case ParKind::DateTime:
        return dateTimeValue(&shown);
    case ParKind::Switch:
        return accepted(switchValue(n, valueText));
    case ParKind::Integer:
        if (const auto whole = checkedWhole(valueText, n, &shown))
            return byteValue(int(*whole));
        return std::nullopt;
    case ParKind::Signal: {
        const QString mask = StripSpaces(v.text(s("Edit_IzmAlarm")));
        if (mask.isEmpty() || !IsHexText(mask)) {
            ErrorBox(CorrText(CorrWindowRow::MsgBadInput));
            shown = true;
            return std::nullopt;
        }
        // The mask takes two bytes, and two zeros complete the four-byte value. On reading, case
        // 37 of ShowReadParam uses just the mask bytes.
        return Int16ToBytes(quint16(HexToIntDef0(mask))) + QByteArray(2, '\0');
    }
    case ParKind::Long:
        // 11 and 62 are typed as amounts and 69 as energy, so they are scaled to counts and held
        // to the 32-bit range. Other longs are whole numbers checked against the table.
        if (n == 11 || n == 62)
            return scaledLong(valueText, [](double v) { return ScaledWhole(v, ShownPulseFactor()); }, &shown);
        if (n == 69)
            return scaledLong(valueText, energyCount, &shown);
        if (const auto whole = checkedWhole(valueText, n, &shown))
            return UInt32ToBytes(quint32(*whole));
        return std::nullopt;
    case ParKind::Password:
        if (!IsPasswordText(valueText)) {
            ErrorBox(CorrText(CorrWindowRow::MsgBadPassword));
            shown = true;
            return std::nullopt;
        }
        // toUInt answers 0 for a text it cannot read, which would pass for a real password, so the
        // text is checked first.
        return UInt32ToBytes(quint32(valueText.toUInt()));
    case ParKind::Real:
        return realValue(n, valueText, &shown);
    }
    return std::nullopt;
}

void ReadOneParam(int n, const QString& caption)
{
    ProgramState& st = St();
    // Returns without a box or a dialog, so a caller that reads many parameters in turn is not
    // interrupted.
    if (PressureInMPa() && pressureLimit(n))
        return;
    const std::uint8_t code = ParamInfo(n).code;
    if (code == NoDeviceCode)
        return;
    // The exchange state is complete before the request goes out, because the reply carries no
    // parameter number and is decoded by ParIndex.
    ParamCmdState& p = ParCmd();
    p.ParWrite = false;
    p.ParValueText = caption;
    st.ParIndex = n;
    st.ReadItem = 25;
    // While this is set, HandleParamReply leaves ParTableRead alone, and CloseParamCmdDialog
    // clears it when the dialog ends.
    st.ParTableClose = true;
    SendReadRequest({.kind = ReqKind::Command, .start = code, .count = readCount(n), .retries = st.Retries});
    ShowParamCmdDialog();
}

void WriteOneParam(const QString& valueText, int n, const QString& caption)
{
    ProgramState& st = St();
    ParamCmdState& p = ParCmd();
    const std::uint8_t code = ParamInfo(n).code;
    if (code == NoDeviceCode)
        return;
    p.ParWrite = true;
    p.ParValueText = caption;
    p.ParWriteText = valueText;
    st.ParIndex = n;

    // Number and value are both settled before anything is sent, so a refusal at either leaves the
    // device untouched.
    const std::optional<QByteArray> number = CorrNumberBytes(CorrWin().text(s("StaticText1")));
    if (!number) {
        ErrorBox(CorrText(CorrWindowRow::MsgBadCorrNumber));
        return;
    }
    bool shown = false;
    const std::optional<QByteArray> value = BuildParamValue(n, valueText, &shown);
    if (!value) {
        // The general message appears only if BuildParamValue has not explained the refusal
        // itself; otherwise the user would get two boxes.
        if (!shown)
            ErrorBox(CorrText(CorrWindowRow::MsgBadValue) + caption);
        return;
    }
    // The text value is already encoded, but TextWriteData takes a string because it puts four
    // marker bytes between number and text. Other kinds send 2 + 4 = 6 bytes.
    const QByteArray data = textParam(n) ? TextWriteData(*number, FromCp1251(*value)) : *number + *value;
    if (!SendWriteRequest({.kind = ReqKind::Write, .command = code, .data = data, .retries = st.Retries}))
        return;
    ShowParamCmdDialog();
}

// Where the window shows a converted figure, as for 6, 11, 43, 62, 68 and 69, the row keeps the
// value as received and only the field is converted. Writing the converted text to the row would
// scale it again at the next use.
void ShowReadParam(int n, const ReadParamValue& v)
{
    ProgramState& st = St();
    const int code = v.choiceCode;
    switch (n) {
    case 1: showRow("LabeledEdit1", 51, v.text); st.ReadDone = true; break;
    case 2: showRow("LabeledEdit2", 52, v.text); st.ReadDone = true; break;
    case 3: showRow("LabeledEdit3", 53, v.text); st.ReadDone = true; break;
    case 4: showRow("LabeledEdit4", 56, v.text); break;
    case 5:
        setRowByte(2, 2, std::uint8_t(code));
        show("ComboBox1", MethodText(code));
        break;
    case 6:
        setRow(66, v.text);
        show("LabeledEdit30", PressureFieldText(6, number(v.text), PressureFieldUnit(6)));
        break;
    case 7:
        setRowByte(7, 3, std::uint8_t(code));
        show("ComboBox_TypeGas", GasNameText(code));
        break;
    case 8: show("ComboBox_KgV", v.text); break;
    case 9: showRow("LabeledEdit5", 60, v.text); break;
    case 10: showRow("LabeledEdit6", 58, v.text); break;
    case 11:
        setRow(97, v.text);
        show("LabeledEdit7", st.IsNewCor ? v.text : perPulseFactor(number(v.text)));
        break;
    case 12: showRow("LabeledEdit8", 59, v.text); break;
    case 13: showRow("LabeledEdit9", 61, v.text); break;
    case 14: showRow("LabeledEdit10", 100, v.text); break;
    case 15:
        setRowByte(2, 1, std::uint8_t(code));
        show("ComboBox9", StripSpaces(PulseFactorText(code)));
        break;
    case 16:
    case 17:
        show("MaskEdit1", v.dateText);
        show("MaskEdit2", v.timeText);
        break;
    // The byte is signed here and in case 21, so 250 appears as -6.
    case 18: show("SpinEdit1", QString::number(std::int8_t(code))); break;
    case 19:
        setRowByte(1, 0, std::uint8_t(code));
        show("LabeledEdit13", QString::number(code));
        break;
    case 20:
        setRowByte(1, 2, std::uint8_t(code));
        show("MaskEdit3", PadLeft(u'0', QString::number(code), 2) + st.TimeSep + QStringLiteral("00"));
        break;
    case 21:
        setRowByte(1, 3, std::uint8_t(code));
        show("LabeledEdit17", QString::number(std::int8_t(code)));
        break;
    case 22: show("ComboBox3", v.text); break;
    case 28: show("ComboBox7", v.text); break;
    case 41: show("ComboBox8", v.text); break;
    case 23:
        setRowByte(2, 3, std::uint8_t(code));
        show("ComboBox4", WriteIntervalText(code));
        break;
    case 24: showRow("LabeledEdit14", 64, v.text); break;
    case 25: showRow("LabeledEdit18", 65, v.text); break;
    case 26:
        setRowByte(3, 1, std::uint8_t(code));
        show("ComboBox6", SpeedText(code));
        break;
    case 27:
        setRowByte(3, 0, std::uint8_t(code));
        // The row keeps the received code and the spin box shows one more: code 0 appears as 1.
        show("SpinEdit2", QString::number(code + 1));
        break;
    case 29:
        setRowByte(4, 3, std::uint8_t(code));
        show("ComboBox10", SensorsText(code));
        break;
    case 30: showRow("LabeledEdit20", 45, v.text); break;
    case 31: showRow("LabeledEdit21", 46, v.text); break;
    case 32: showRow("LabeledEdit23", 49, v.text); break;
    case 33: showRow("LabeledEdit22", 48, v.text); break;
    case 34: showRow("LabeledEdit26", 47, v.text); break;
    case 35: showRow("LabeledEdit27", 50, v.text); break;
    case 36: showRow("LabeledEdit11", 71, v.text); break;
    case 37:
    {
        const quint16 mask = BytesToWord(v.raw);
        // The low byte goes first: mask 1234 in hexadecimal is stored as 34 12 and shown as 1234.
        setRowByte(26, 0, std::uint8_t(mask & 0xFF));
        setRowByte(26, 1, std::uint8_t(mask >> 8));
        show("Edit_IzmAlarm", IntToHexDigits(mask, 4));
        break;
    }
    case 38: {
        show("ComboBox5", v.text);
        const bool wasMPa = PressureInMPa();
        const bool nowMPa = v.byteValue == 1;
        if (wasMPa != nowMPa)
            convertPressureRows(nowMPa);
        ShowSwitchParams();
        break;
    }
    case 39: showRow("LabeledEdit24", 55, v.text); break;
    case 40: showRow("LabeledEdit25", 54, v.text); break;
    case 42: showRow("LabeledEdit15", 62, v.text); break;
    case 43:
        setRow(67, v.text);
        show("LabeledEdit19", PressureFieldText(43, number(v.text), PressureFieldUnit(43)));
        break;
    case 44:
    case 45:
    case 46:
    case 47: showText(n, v.raw); break;
    case 62:
        setRow(102, v.text);
        // A newer device's value is shown as it comes, while the listed classic models show it
        // divided by the pulse factor. For other models only the row is updated.
        if (st.IsNewCor)
            show("LabeledEdit16", v.text);
        else if (st.Model102Mode || st.ModelT || st.ModelFzl || st.Model101 || st.Model201)
            show("LabeledEdit16", perPulseFactor(number(v.text)));
        break;
    case 63:
        setRowByte(3, 3, std::uint8_t(code));
        show("ComboBox_RS2", SpeedText(code));
        break;
    case 64: show("ComboBox_Term2", v.text); break;
    case 65:
        setRowByte(5, 0, std::uint8_t(code));
        if (st.Model102)
            show("ComboBox13", K300SizeListText(code));
        else if (st.Model101 || st.Model201)
            show("ComboBox_TypeR", MeterSizeText(code));
        break;
    case 66:
        setRowByte(8, 2, std::uint8_t(code));
        show("ComboBox_Lang", DeviceLanguageText(code));
        break;
    case 67:
        if (st.Model101 || st.Model201)
            showRow("Edit_ImpRot", 57, fixed(number(v.text), 2));
        break;
    case 68:
        setRow(42, v.text);
        show("LabeledEdit_HvGc", fixed(number(v.text) * 1000, 4));
        st.ReadDone = true;
        break;
    case 69:
        if (st.Fw47bFeatures) {
            setRow(104, v.text);
            // The counter holds thousandths of a Gcal, so 12345 becomes 12.345, and then GJ if
            // that unit is set. energyCount goes the opposite way.
            double energy = number(v.text) / 1000;
            if (st.EnergyFromFile)
                energy *= JoulesPerCalorie;
            show("LabeledEdit_EsAl", fixed(energy, st.QDel));
        }
        break;
    default: break;
    }
}

void HandleParamReply()
{
    ProgramState& st = St();
    const int n = st.ParIndex;
    // A read-back after a write has no dialog left to end it.
    if (!st.ParTableClose)
        st.ParTableRead = false;
    // Such a reply is dropped undecoded: its value would be in kgf/cm2, while the rows of this
    // corrector are kept in MPa.
    if (PressureInMPa() && pressureLimit(n))
        return;
    const QByteArray& payload = st.RxData;
    // The number is compared before anything is decoded, so a reply from another corrector changes
    // no parameter row; the window is reset instead.
    const std::uint16_t replied = BytesToWord(payload, 0);
    if (!acceptCorrectorNumber(replied)) {
        ErrorBox(CorrText(CorrWindowRow::MsgNumberMismatch));
        ResetCorrectWindow();
        return;
    }

    ReadParamValue v;
    const ParKind kind = ParamInfo(n).kind;
    if (textParam(n)) {
        v.raw = payload.mid(30, 32);
    } else {
        // A short reply is filled with zeros, so the decoders and word[0] below always have four
        // bytes: a lone 05 becomes 05 00 00 00.
        const QByteArray word = payload.mid(2, 4).leftJustified(4, '\0');
        v.raw = word;
        v.choiceCode = std::uint8_t(word[0]);
        switch (kind) {
        case ParKind::Real: v.text = realReplyText(n, BytesToSingle(word)); break;
        case ParKind::Long: v.text = QString::number(BytesToUInt32(word)); break;
        case ParKind::DateTime: {
            // The stamp is ten characters of date, one separator and five of time, hence the
            // second piece from position 11.
            const QString stamp = DevMinutesToDateTimeText(word);
            v.dateText = stamp.left(10);
            v.timeText = stamp.mid(11, 5);
            break;
        }
        case ParKind::Switch: {
            v.byteValue = std::uint8_t(word[0]);
            // Only 1 means on; any other byte, 2 included, is taken as off.
            const bool on = v.byteValue == 1;
            storeSwitch(n, on);
            v.text = switchText(n, on);
            break;
        }
        default: break;
        }
    }
    ShowReadParam(n, v);
    FillCorrectorParams();
}

void ShowParamCmdDialog()
{
    ProgramState& st = St();
    // A send that never left (no port) would leave the dialog waiting for
    // nothing.
    if (!st.IsNewCor && st.ExchAbort)
        return;
    // Set before the hook, because show is modal and returns only after the dialog has closed; the
    // reply arrives in between and needs the flag.
    st.ParTableRead = true;
    CallHook(ParamCmdDialog().show);
}

void CloseParamCmdDialog()
{
    // Cleared first, so the receive side stops treating frames as this reply while the dialog
    // still waits out its closing delay.
    St().ParTableRead = false;
    CallHook(ParamCmdDialog().close);
}

void RegisterParamCmdHooks()
{
    // The lambdas capture nothing, so they can stay registered for the whole run of the program.
    LinkHooks& l = LinkHook();
    l.ParamReply = [] { HandleParamReply(); };
    l.EndParamDialog = [] { CloseParamCmdDialog(); };
    l.OpenAccessLevel = [](int level) { SetParamEditability(std::uint8_t(level)); };
}

double ScaledWhole(double value, double factor)
{
    // In binary 1.13 x 100 is 112.99999999999999; times a million it rounds to 113000000, which
    // gives 113 again. A real fraction is still cut: 1.129 x 100 gives 112.
    return std::trunc(std::round(value * factor * 1e6) / 1e6);
}

std::optional<QByteArray> LongCountBytes(double count)
{
    // A double holds this limit exactly, so 4294967295 passes and 4294967296 is refused. The cast
    // to quint32 runs only inside the range, as outside it the result is undefined.
    constexpr double Max = std::numeric_limits<quint32>::max();
    // A negative amount cut to a whole count keeps its sign (-0): still refused.
    if (!std::signbit(count) && count <= Max)
        return UInt32ToBytes(quint32(count));
    // The colour says which side was crossed: blue below zero, lime above the maximum.
    ReportParamRange(std::signbit(count) ? TColor::clBlue : TColor::clLime, QStringLiteral("0"),
                     QString::number(quint32(Max)));
    return std::nullopt;
}
