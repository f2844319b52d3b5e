/*
 * Keeps the parameter memory of the corrector: requests it block by block, decodes its four-byte
 * words into text rows and fills the window from them. RequestParamBlock starts the exchange, and
 * DecodeParamBlock hands the words to decodeWord and asks for the next block until the model's
 * last words are in. The rows in Cls().ParRowTexts are the shared store, where some words stay raw
 * for ParByte and others become number texts for rowValue. FillCorrectorParams expects decoded
 * rows and uses the model flags in St() to choose what to show.
 */
#include "classic/ParamMemory.h"

#include <QLocale>
#include <cmath>

#include "classic/ClassicSeams.h"
#include "classic/ClassicState.h"
#include "classic/CorrTexts.h"
#include "classic/CorrView.h"
#include "classic/ModelLayout.h"
#include "classic/ParamChoices.h"
#include "classic/ParamTable.h"
#include "classic/Units.h"
#include "common/DateUtil.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "common/Win1251.h"
#include "link/ClassicExchange.h"
#include "link/ClassicFrames.h"
#include "link/LinkHooks.h"
#include "shell/MainUnitFiles.h"
#include "shell/ModelFlags.h"
#include "shell/ProgramState.h"

// The position in the list is the word number, 0 to 184, the same number decodeWord uses; an entry
// added in the middle would shift the names after it.
const char* const ParamWordNames[185] = {
    "eNull", "eb4V0", "eb4V1", "eb4V2",
    "ebPTt", "eb4V4", "eb4V5", "eb4V6",
    "eb4V7", "eb4V8", "eb4V9", "eb4Va",
    "eb4Vb", "eb4Vc", "eb4Vd", "eb4Ve",
    "ew2V0", "ew2V1", "ew2V2", "ew2V3",
    "ew2V4", "ew2V5", "ew2V6", "ew2V7",
    "ew2V8", "ew2V9", "ew2Va", "ew2Vb",
    "ew2Vc", "ew2Vd", "ew2Ve", "ew2Vf",
    "eTCg", "eTBg", "eTAg", "ePAn",
    "ePAm", "ePAp", "ePBn", "ePBm",
    "ePBp", "ePCn", "уд.теплота_сгорания", "ePCp",
    "ePRz", "давлен.minраб.", "давлен.max_раб.", "давл._при_аварийн.",
    "темпер.min_раб.(град.С)", "темпер.max_раб.(град.С)", "темпер.при_аварийн.(град.С)", "плотность_газа(кг./м.куб.)",
    "концентрация_СО2(%)", "концентрация _N2(%)", "температур.ст.у.(град.С)", "давление_ст.у.",
    "коэфф.сжим.", "коэфф.преобраз.(имп./м.куб.)", "макс.расх.газа(м.куб./час)", "перех.расход(м.куб./час)",
    "мин.расх.газа(м.куб./час)", "порог_чувств.(м.куб./час)", "Qmin<Q<Qtrn", "тип_преобр.давл.",
    "инт.зап.давл.газа", "инт.зап.темпер.газа (град.С)", "калибров.преоб.Рk", "калибров.преоб.Рb",
    "калибров.преоб.Тk", "калибров.преоб.Тb", "дата_инициал.корректора", "Сред.сут.расх.(м.куб./сут.)",
    "конец массива констант", "Vраб.за_тек.час(м.куб.)", "Vстд.за_тек.час(м.куб.)", "Vавр.за_тек.час(м.куб.)",
    "Vавр.ст.за_тек.час(м.куб.)", "тек.сум.час.знач.давления", "тек.сум.час.знач.температуры", "тек.сум.час.знач. Ккорр",
    "тек.сум.час.знач. Ксжим", "Vраб.за_тек.сут(м.куб.)", "Vстд.за_тек.сут(м.куб.)", "Vавр.за тек.сут(м.куб.)",
    "Vавр.ст.за тек.сут(м.куб.)", "тек.сум.сут.знач.давления", "тек.сум.сут.знач.температуры", "тек.сум.сут.знач. Ккорр",
    "тек.сум.сут.знач. Ксжим", "Vраб.за_тек.мес(м.куб.)", "Vстд.за_тек.мес(м.куб.)", "Vавр.за_тек.мес(м.куб.)",
    "Vавр.ст.за_тек.мес(м.куб.)", "тек.сум.мес.знач.давления", "тек.сум.мес.знач.температуры", "тек.сум.мес.знач. Ккорр",
    "тек.сум.сут.знач. Ксжим", "показания_счетчика(м.куб)", "доп. счет. миллиарды", "завод.номер_корректора",
    "завод.номер_счетч", "Ресурс_батареи", "Vстд. ОБЩИЙ(м.куб)", "eRzDW2",
    "сумм.тепловая_энергия", "Предприятие", "eNamC1", "eNamC2",
    "eNamC3", "eNamC4", "eNamC5", "eNamC6",
    "eNamC7", "Ветка_трубопровода", "eManu1", "eManu2",
    "eManu3", "eManu4", "eManu5", "eManu6",
    "eManu7", "Счетчик", "eBran1", "eBran2",
    "eBran3", "eBran4", "eBran5", "eBran6",
    "eBran7", "Для_заметок", "eInfo1", "eInfo2",
    "eInfo3", "eInfo4", "eInfo5", "eInfo6",
    "eInfo7", "", "ОПЕР. A", "ОПЕР. B",
    "ОПЕР. C", "ОПЕР. D", "МАСТ. E", "МАСТ. F",
    "ПОВ-ЛЬ", "Размер тела обтекан.", "Диам. прох. сечения.", "Площ. попереч. сеч.",
    "Коэф.сужения потока", "Коэф.лин.расш.матер.", "Поп.коэф.при автом.", "Коэф.прив.давления ",
    "Коэф.предвар.делит.", "резерв", "резерв", "резерв",
    "резерв", "Коэф.Ref1", "Коэф.Kq1", "Коэф.Ref2",
    "Коэф.Kq2", "Коэф.Ref3", "Коэф.Kq3", "Коэф.Ref4",
    "Коэф.Kq4", "Коэф.Ref5", "Коэф.Kq5", "Коэф.Ref6",
    "Коэф.Kq6", "Коэф.Ref7", "Коэф.Kq7", "Коэф.Ref8",
    "Коэф.Kq8", "Коэф.Ref9", "Коэф.Kq9", "Коэф.Ref10",
    "Коэф.Kq10", "Коэф.Ref11", "Коэф.Kq11", "Коэф.Ref12",
    "Коэф.Kq12", "Коэф.Ref13", "Коэф.Kq13", "Коэф.Ref14",
    "Коэф.Kq14",
};

namespace {

constexpr double MmHgPerKgfCm2 = 0.0013595;   // kgf/cm2 in one mm of mercury

// These models carry coefficient words after the texts, up to word 184, so DecodeParamBlock uses
// higher limits for them.
bool coefficientLine()
{
    return St().Model102 || St().Model101 || St().Model201;
}

QString rowText(int k) { return ParRowText(k); }

// A decoded number row read back; a blank or broken row reads 0.
double rowValue(int k)
{
    bool ok = false;
    // The C locale is needed because the rows are written with a decimal point whatever the
    // interface language. Since a broken row reads as 0, callers that divide by the result test it
    // first.
    const double v = QLocale::c().toDouble(StripSpaces(rowText(k)), &ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

bool rowBlank(int k) { return StripSpaces(rowText(k)).isEmpty(); }

QString fixed(double v, int decimals) { return FormatReal(v, 9, decimals); }

// The number of decimals is QDel, which decodeWord loads when word 2 arrives.
QString volumeText(double v) { return fixed(v, St().QDel); }

// A standard volume in the counting unit (mass for a technical gas).
QString stdVolumeText(double v) { return volumeText(ApplyMassFactor(v)); }

// Latin-1 matches the fromLatin1 in ParRowText, so a byte of a raw row comes back with the same
// value.
QByteArray textBytes(const QString& s) { return s.toLatin1(); }

void setRow(int k, const QString& s) { Cls().ParRowTexts[k] = textBytes(s); }

// The eight raw rows of a 32-character text, control characters dropped.
QString textOfRows(int first)
{
    QByteArray raw;
    // Eight rows of four bytes give the 32 characters. The calls start at 105, 113, 121 and 129,
    // which together cover exactly the words 105 to 136 that decodeWord keeps raw.
    for (int k = first; k < first + 8; ++k)
        raw += Cls().ParRowTexts[k];
    return TrimSpaces(KeepCharsAbove20(FromCp1251(raw)));
}

QString realRowText(int n, float value)
{
    const bool mpa = PressureInMPa();
    // Exponent form keeps seven significant digits of small coefficients: 0.0335 becomes
    // 3.350000E-02, where a fixed form with few decimals would lose digits.
    if (n <= 42)
        return QString::number(double(value), 'E', 6);
    // Rows 66 and 67 are left out on purpose: they must stay in kgf/cm2, because PressureFieldText
    // converts them later to the unit of their buttons. In MPa mode they just gain a decimal.
    if (mpa && (n == 45 || n == 46 || n == 47 || n == 55 || n == 64))
        value = float(value / KgfPerMPa);
    switch (n) {
    case 55: return fixed(value, mpa ? 6 : 5);
    case 45: case 46: case 47: case 64: return fixed(value, mpa ? 4 : 3);
    case 66: case 67: return fixed(value, mpa ? 5 : 4);
    default: return GeneralRealText(value);
    }
}

// Sorts a word by its number into date, raw bytes, real, unsigned counter, raw text or
// coefficient. Numbers outside these ranges, such as 0 and 137 to 144, are dropped.
void decodeWord(int n, const QByteArray& word)
{
    ClassicState& c = Cls();
    // Word 70 must be tested first, since it also lies in the range of reals below. A stamp that
    // cannot be turned into text leaves row 70 as it was, while the check value is still updated.
    if (n == 70) {
        c.InitDateCheck = InitDateCheckOf(word);
        const QString stamp = DevMinutesToDateTimeText(word);
        if (!stamp.isEmpty())
            setRow(70, stamp);
    } else if (n >= 1 && n <= 31) {
        c.ParRowTexts[n] = word;
        // The row is stored before this point because ShowSwitchParams reads it through ParByte.
        // Acting on word 2 at once also sets the pressure unit before the pressure rows from 45 on
        // are turned into text.
        if (n == 2) {
            ShowSwitchParams();
            St().QDel = LoadQdelDecimals();
        }
    } else if (n >= 32 && n <= 96) {
        setRow(n, realRowText(n, BytesToSingle(word)));
    } else if (n >= 97 && n <= 104) {
        setRow(n, QString::number(BytesToUInt32(word)));
    } else if (n >= 105 && n <= 136) {
        c.ParRowTexts[n] = word;
    } else if (n >= 145 && n <= 184) {
        // The coefficient tables are filled from index 1: word 145 goes to ParWords102[1] and 184
        // to [40], while for the other two models word 157 goes to ParWords[1] and 184 to [28].
        if (St().Model102)
            St().ParWords102[n - 144] = word;
        if ((St().Model101 || St().Model201) && n >= 157)
            St().ParWords[n - 156] = word;
    }
}

void sendBlockRequest(std::uint16_t firstWord)
{
    // The start travels as one byte, which holds the word numbers up to 184.
    SendReadRequest({.kind = ReqKind::ParamBlock, .start = std::uint8_t(firstWord & 0xFF), .count = 0,
                     .retries = St().Retries, .blocksLeft = 1});
}

void showPressureFields()
{
    CorrView& v = CorrWin();
    v.setVisible(QStringLiteral("lFl_Pconst"), false);
    v.setVisible(QStringLiteral("Fl_Pconst"), false);
    v.setText(QStringLiteral("Fl_Pconst"), QStringLiteral("X"));
    // Both fields take the kept kgf/cm2 value in the unit of the checked button, as
    // PressureUnitChosen does after a click.
    v.setText(QStringLiteral("LabeledEdit30"), PressureFieldText(6, rowValue(66), PressureFieldUnit(6)));
    v.setText(QStringLiteral("LabeledEdit19"), PressureFieldText(43, rowValue(67), PressureFieldUnit(43)));
}

void showCurrentVolumes()
{
    CorrView& v = CorrWin();
    // The two helpers differ in the mass factor: standard volumes pass through ApplyMassFactor,
    // working volumes do not.
    auto vol = [&](const char* f, double x) { v.setText(QString::fromLatin1(f), volumeText(x)); };
    auto stdv = [&](const char* f, double x) { v.setText(QString::fromLatin1(f), stdVolumeText(x)); };
    stdv("StaticText4", rowValue(74));
    vol("StaticText5", rowValue(73));
    vol("StaticText6", rowValue(75));
    stdv("StaticText7", rowValue(76));
    // Day and month totals include the running hour.
    stdv("StaticText18", rowValue(82) + rowValue(74));
    vol("StaticText19", rowValue(81) + rowValue(73));
    vol("StaticText20", rowValue(83) + rowValue(75));
    stdv("StaticText8", rowValue(84) + rowValue(76));
    stdv("StaticText21", rowValue(90) + rowValue(74));
    vol("StaticText24", rowValue(89) + rowValue(73));
    vol("StaticText31", rowValue(91) + rowValue(75));
    stdv("StaticText9", rowValue(92) + rowValue(76));
    v.setText(QStringLiteral("StaticText37"), rowText(70));
}

// The tests run in order and the first match wins, so a ModelT device is named from its own list
// even when Model102 is set. When none matches, the earlier name stays.
void setClassicModelName()
{
    const bool first = SerialAtLeast4001();
    if (St().ModelT && !St().Model201 && !St().ModelHF) {
        St().ModelName = PickModelName(Names201, first);
    } else if (St().Model102) {
        // This mode flag is what ShowSwitchParams and FillCorrectorParams test before they fill
        // ComboBox_Term2 and ComboBox_RS2.
        St().Model102Mode = true;
        St().ModelName = PickModelName(Names102, first);
    } else if (St().ModelFzl && !St().ModelHF) {
        St().ModelName = PickModelName(Names101, first);
    }
}

} // namespace

QString ParamWordName(int word)
{
    // A number outside the table gets the same name as word 0. The names hold Cyrillic text, hence
    // fromUtf8.
    return word >= 0 && word < 185 ? QString::fromUtf8(ParamWordNames[word]) : QStringLiteral("eNull");
}

QString GeneralRealText(double v) { return StripSpaces(FormatReal95(v)); }

// Reads the factor from the window, not from the rows, so ComboBox9 must be filled beforehand. An
// empty or unreadable text gives 0, which callers must exclude before dividing.
double ShownPulseFactor()
{
    bool ok = false;
    const double f = QLocale::c().toDouble(StripSpaces(CorrWin().text(QStringLiteral("ComboBox9"))), &ok);
    return ok && std::isfinite(f) ? f : 0.0;
}

QString ParRowText(int k)
{
    // A row number out of range gives an empty text, which rowValue then reads as 0 and rowBlank
    // as blank.
    return k >= 0 && k < ParamRows ? QString::fromLatin1(Cls().ParRowTexts[k]) : QString();
}

// Meant for the rows kept raw, words 1 to 31; in a decoded row it would give a character of the
// text. A missing row or byte reads as 0, which the callers then take as code 0 or as cleared
// flags.
std::uint8_t ParByte(int w, int b)
{
    if (w < 0 || w >= ParamRows)
        return 0;
    const QByteArray& row = Cls().ParRowTexts[w];
    return b >= 0 && b < row.size() ? std::uint8_t(row[b]) : 0;
}

// ParBlockLen is the number of the first word to ask for and must be set by the caller. Its
// starting value is kept aside because decoding moves it on, and the old raw bytes go first so
// that a new answer starts empty.
void RequestParamBlock()
{
    ProgramState& st = St();
    st.ParBlockRaw.clear();
    st.ParBlockTries = 0;
    st.ParBlockLenKept = st.ParBlockLen;
    sendBlockRequest(st.ParBlockLen);
}

// Returns true when another block was requested and the caller has to wait for it, false when
// decoding is finished.
bool DecodeParamBlock(const QByteArray& payload, bool fromTransferUnit)
{
    ProgramState& st = St();
    if (st.PollRegime == 0)
        CallHook(LinkHook().ReadGaugeStep);
    const bool lines = coefficientLine();
    // Steps through whole words; one to three bytes left at the end are ignored.
    for (int k = 0; k + 4 <= payload.size(); k += 4) {
        decodeWord(st.ParBlockLen, payload.mid(k, 4));
        // The counter stops at 185 for the models with coefficients and at 144 for the others.
        // decodeWord stores nothing under either number, so surplus words of a long payload
        // overwrite no row.
        if (lines ? st.ParBlockLen <= 184 : st.ParBlockLen < 144)
            ++st.ParBlockLen;
    }
    // A payload from the transfer unit leads to no further request. Otherwise a model without
    // coefficients asks again when the counter stands at 129 and stops at 130.
    if (fromTransferUnit || st.ParBlockLen >= (lines ? 178 : 130))
        return false;
    st.ParBlockRaw.clear();
    st.ParBlockTries = 0;
    // The next block starts where the counter now stands, so no word is skipped or asked for
    // twice.
    sendBlockRequest(st.ParBlockLen);
    return true;
}

std::uint16_t InitDateCheckOf(const QByteArray& word)
{
    const std::uint32_t v = BytesToUInt32(word);
    // Folds the 32 bits into 16 by combining both halves with exclusive or: 0x12345678 gives
    // 0x5678 ^ 0x1234 = 0x444C.
    return std::uint16_t((v & 0xFFFF) ^ (v >> 16));
}

void ClearParRowTexts()
{
    // The rows are emptied, not removed, so row numbers stay valid. With row 99 blank,
    // ParamsAreRead answers false and ParamEditEnter refuses to work until a new set is read.
    for (QByteArray& row : Cls().ParRowTexts)
        row.clear();
    // The heat unit follows the flags of the parameter set that is gone now.
    ClearHeatUnitFlag();
}

bool ParamsAreRead() { return !rowBlank(99); }

std::uint32_t ParSerialNumber()
{
    bool ok = false;
    const std::uint32_t v = StripSpaces(rowText(99)).toUInt(&ok);
    // 0 stands for a blank or unreadable serial number, so callers can't tell it from a real 0.
    return ok ? v : 0;
}

QString HeatUnitCaption()
{
    // HeatUnitText expects a flags byte, so the stored choice is turned back into bit 0x10, the
    // one that means GJ.
    return QStringLiteral("(") + HeatUnitText(St().EnergyFromFile ? 0x10 : 0) + QStringLiteral(")");
}

// Spreads the flag bits of word 2 over the switch fields. It runs once when the word arrives and
// again in FillCorrectorParams, so it must stay harmless to repeat.
void ShowSwitchParams()
{
    CorrView& v = CorrWin();
    const std::uint8_t f = ParByte(2, 0);
    v.setText(QStringLiteral("ComboBox3"), OnOffText(f, 0x01));
    v.setText(QStringLiteral("ComboBox7"), OnOffText(f, 0x04));
    if (St().Model102Mode)
        v.setText(QStringLiteral("ComboBox_Term2"), OnOffText(f, 0x10));
    v.setText(QStringLiteral("ComboBox8"), OnOffText(f, 0x08));
    const QString unit = PressureUnitText(f);
    v.setText(QStringLiteral("ComboBox5"), unit);
    // Later conversions ask PressureInMPa, so the unit is set here along with the text on show.
    SetPressureUnit(unit);
    if (St().Fw47bFeatures)
        SetEnergyUnit();
    else
        HideEnergyColumns();
}

// Checks the second and third button of the field's trio, 2 and 3 for parameter 6, otherwise 5 and
// 6. With neither checked the unit is 0, kgf/cm2.
int PressureFieldUnit(int n)
{
    const CorrView& v = CorrWin();
    const bool gauge = n == 6;
    if (v.isChecked(QStringLiteral(u"RadioButton%1").arg(gauge ? 2 : 5)))
        return 1;
    if (v.isChecked(QStringLiteral(u"RadioButton%1").arg(gauge ? 3 : 6)))
        return 2;
    return 0;
}

// The input is kgf/cm2 whatever the unit on show. For 1.0332, unit 0 gives 1.0332, and unit 1
// gives 1033.2 for parameter 6 but 760.0 mm of mercury for parameter 43. An unknown unit falls
// back to kgf/cm2.
QString PressureFieldText(int n, double kgf, int unit)
{
    switch (unit) {
    case 1: return n == 6 ? fixed(kgf * 1000, 1) : fixed(kgf / MmHgPerKgfCm2, 1);
    case 2: return fixed(kgf / KgfPerMPa, 5);
    default: return fixed(kgf, 4);
    }
}

void FillCorrectorParams()
{
    ClassicState& c = Cls();
    CorrView& v = CorrWin();
    const bool line101 = St().Model101 || St().Model201;

    const QString passportSerial = ClassicSeam().passportSerialText ? ClassicSeam().passportSerialText() : QString();
    // The serial is padded to six digits to form the name, so 1234 becomes 001234 after the
    // prefix.
    if (ClassicSeam().detectPageFileDevice)
        ClassicSeam().detectPageFileDevice(DeviceFilePrefix() + PadLeft(QLatin1Char('0'), passportSerial, 6));
    FillSpeedList();
    // Hidden at first so that nothing stays visible from a device shown before;
    // LabeledEdit_OutMeter is shown again further down for the models that have it.
    v.setVisible(QStringLiteral("LabeledEdit_OutMeter"), false);
    v.setVisible(QStringLiteral("Label_TypeR"), false);
    v.setVisible(QStringLiteral("ComboBox_TypeR"), false);
    St().ModelR = false;

    if (St().IsNewCor) {
        const QString version = ClassicSeam().passportVersionText ? ClassicSeam().passportVersionText() : QString();
        v.setText(QStringLiteral("StaticText2"), version);
        v.setText(QStringLiteral("lVersPO"), version);
    } else {
        // Only classic correctors can raise this flag, by a version text starting with R in either
        // case; for newer ones it stays false as set above.
        St().ModelR = St().CorVersion.startsWith(QLatin1Char('R')) || St().CorVersion.startsWith(QLatin1Char('r'));
    }

    ShowSwitchParams();
    SetQuantityUnitCaptions();

    if (St().Fw47bFeatures) {
        // Row 42 is multiplied by 1000 for display, so 0.0335 shows as 33.5 with four decimals.
        v.setText(QStringLiteral("LabeledEdit_HvGc"), fixed(rowValue(42) * 1000, 4));
        v.setText(QStringLiteral("Label_dtHvGc"), CorrText(CorrFieldRow::FldHeatPerVolumeMJ));
        // The total energy is kept in Gcal; shown in GJ while that unit is chosen,
        // as the one-parameter read and the change records show it.
        double energy = rowValue(104) / 1000;
        if (St().EnergyFromFile)
            energy *= JoulesPerCalorie;
        v.setText(QStringLiteral("LabeledEdit_EsAl"), fixed(energy, St().QDel + 2));
        v.setCaption(QStringLiteral("LabeledEdit_EsAl"), CorrText(CorrFieldRow::FldEnergyTotal) + HeatUnitCaption());
    }

    if (St().ModelT || St().Model201)
        showPressureFields();

    v.setText(QStringLiteral("ComboBox1"), MethodText(ParByte(2, 2)));
    v.setText(QStringLiteral("ComboBox6"), SpeedText(ParByte(3, 1)));
    v.setText(QStringLiteral("ComboBox_Lang"), DeviceLanguageText(ParByte(8, 2)));

    if (!rowBlank(101)) {
        const int factor = ParByte(6, 2);
        // A factor of 2 makes the divisor 3600000, so 7200000 in row 101 shows as 2.0. A factor of
        // 0 takes 28800000, the same as a factor of 16, which also keeps the divisor from being 0.
        const double capacity = factor ? factor * 1800000.0 : 28800000.0;
        v.setText(QStringLiteral("StaticText10"), fixed(rowValue(101) / capacity, 1));
    }
    if (St().Model102Mode)
        v.setText(QStringLiteral("ComboBox_RS2"), SpeedText(ParByte(3, 3)));

    v.setText(QStringLiteral("LabeledEdit25"), rowText(54));
    v.setText(QStringLiteral("LabeledEdit24"), rowText(55));

    v.setText(QStringLiteral("MaskEdit3"),
              PadLeft(QLatin1Char('0'), QString::number(ParByte(1, 2)), 2) + St().TimeSep + QStringLiteral("00"));
    v.setItemIndex(QStringLiteral("RadioGroup1"), (ParByte(2, 0) & 0x80) ? 1 : 0);
    v.setText(QStringLiteral("LabeledEdit17"),
              PadLeft(QLatin1Char('0'), QString::number(std::int8_t(ParByte(1, 3))), 2));
    v.setText(QStringLiteral("LabeledEdit13"), QString::number(ParByte(1, 0)));

    v.setText(QStringLiteral("LabeledEdit1"), rowText(51));
    v.setText(QStringLiteral("LabeledEdit2"), rowText(52));
    v.setText(QStringLiteral("LabeledEdit3"), rowText(53));
    v.setText(QStringLiteral("LabeledEdit4"), rowText(56));
    v.setText(QStringLiteral("LabeledEdit20"), rowText(45));
    v.setText(QStringLiteral("LabeledEdit21"), rowText(46));
    v.setText(QStringLiteral("LabeledEdit22"), rowText(48));
    v.setText(QStringLiteral("LabeledEdit23"), rowText(49));

    if ((St().ModelFzl || line101) && !St().Model102 && !St().ModelHF) {
        v.setVisible(QStringLiteral("LabeledEdit_OutMeter"), true);
        v.setText(QStringLiteral("LabeledEdit_OutMeter"), MeterOutputText(ParByte(7, 2)));
        v.setVisible(QStringLiteral("Edit_ImpRot"), false);
        v.setVisible(QStringLiteral("ComboBox9"), true);
        // Overrides the two lines above for the 1.01 and 2.01 lines, whose factor is a real number
        // in row 57 and not a code from the ComboBox9 list.
        if (line101) {
            v.setVisible(QStringLiteral("ComboBox9"), false);
            v.setVisible(QStringLiteral("Edit_ImpRot"), true);
            v.setText(QStringLiteral("Edit_ImpRot"), fixed(rowValue(57), 2));
        }
    }

    St().ParViewDone = false;
    if (St().Edition == 1)
        v.setVisible(QStringLiteral("FZL"), true);
    // Cleared first, then raised by bit 0x02 in byte 1 of word 4, so a permission from an earlier
    // device doesn't carry over.
    c.FzlAllowed = false;
    if (line101) {
        if (St().Edition == 1)
            St().ParViewDone = true;
        if (ParByte(4, 1) & 0x02)
            c.FzlAllowed = true;
    }

    v.setText(QStringLiteral("LabeledEdit5"), rowText(60));
    v.setText(QStringLiteral("LabeledEdit6"), rowText(58));
    // A maximum flow of 160 gives a scale of 204.8. With 0 there the earlier scale stays, which
    // avoids a division by zero.
    if (rowValue(58) != 0)
        c.FlowScale = float(32768.0 / rowValue(58));
    v.setText(QStringLiteral("LabeledEdit8"), rowText(59));
    v.setText(QStringLiteral("LabeledEdit9"), rowText(61));

    // Classic devices count from 0, so a stored 0 shows as 1; the Address conversion in the field
    // editing takes the 1 off again before writing.
    const int address = St().IsNewCor ? ParByte(3, 0) : ParByte(3, 0) + 1;
    v.setText(QStringLiteral("SpinEdit2"), QString::number(address));
    c.MbAddrDefault = std::uint8_t(address);
    v.setText(QStringLiteral("StaticText_TypeInt"),
              InterfaceTypeText(ParByte(3, 2), v.text(QStringLiteral("StaticText_TypeInt"))));
    v.setText(QStringLiteral("ComboBox4"), WriteIntervalText(ParByte(2, 3)));

    v.setText(QStringLiteral("LabeledEdit26"), rowText(47));
    v.setText(QStringLiteral("LabeledEdit27"), fixed(rowValue(50), 2));
    v.setText(QStringLiteral("Edit_IzmAlarm"),
              IntToHexDigits(ParByte(26, 0) | (ParByte(26, 1) << 8), 4));
    v.setText(QStringLiteral("LabeledEdit11"), fixed(rowValue(71), 1));
    v.setText(QStringLiteral("ComboBox10"), SensorsText(ParByte(4, 3)));
    v.setText(QStringLiteral("LabeledEdit14"), fixed(rowValue(64), 3));
    v.setText(QStringLiteral("LabeledEdit18"), fixed(rowValue(65), 1));
    v.setText(QStringLiteral("LabeledEdit15"), rowText(62));

    // This must come before the next line, because ShownPulseFactor reads the factor back from
    // ComboBox9.
    v.setText(QStringLiteral("ComboBox9"), StripSpaces(PulseFactorText(ParByte(2, 1))));
    const double factor = ShownPulseFactor();
    if (factor != 0) {
        // A classic counter holds pulses, so 12345 with a factor of 10 gives 1234.5; a newer
        // device's value is used without the factor.
        v.setText(QStringLiteral("LabeledEdit7"), St().IsNewCor ? MilliToDecimalText(qint64(rowValue(97)))
                                                             : volumeText(rowValue(97) / factor));
    }

    // A zero in row 102 leaves the field with its earlier text, as does a factor of 0.
    if ((St().Model102Mode || St().ModelT || St().ModelFzl || line101) && rowValue(102) != 0 && factor != 0) {
        v.setText(QStringLiteral("LabeledEdit16"), St().IsNewCor ? MilliToDecimalText(qint64(rowValue(102)))
                                                              : stdVolumeText(rowValue(102) / factor));
    }

    if (St().Model102)
        v.setText(QStringLiteral("ComboBox13"), K300SizeListText(ParByte(5, 0)));

    // Newer devices take the number from the passport hook, which may be unset and then gives an
    // empty text; the padding turns that into zeros.
    const QString serial = St().IsNewCor ? passportSerial : rowText(99);
    v.setText(QStringLiteral("StaticText1"), PadLeft(QLatin1Char('0'), StripSpaces(serial), 6));
    v.setText(QStringLiteral("Label1"), CorrText(St().Edition == 0 ? CorrFieldRow::FldCorrectorNumber
                                                                  : CorrFieldRow::FldDeviceNumber));
    v.setText(QStringLiteral("Label6"), CorrText(CorrFieldRow::FldMeter));
    v.setVisible(QStringLiteral("LabeledEdit10"), true);

    if (line101 && !St().ModelHF) {
        v.setText(QStringLiteral("Label1"), CorrText(CorrFieldRow::FldComplexNumber));
        v.setText(QStringLiteral("Label6"), CorrText(CorrFieldRow::FldComplex));
        v.setVisible(QStringLiteral("LabeledEdit10"), false);
        if (!St().IsNewCor) {
            // Joins the meter and corrector numbers, so 1234 in row 100 and 567 in row 99 show as
            // 0001234/000567. StaticText1 is hidden in exchange.
            v.setText(QStringLiteral("StaticText_FZL"),
                      PadLeft(QLatin1Char('0'), StripSpaces(rowText(100)), 7) + QStringLiteral("/")
                          + PadLeft(QLatin1Char('0'), StripSpaces(rowText(99)), 6));
            v.setVisible(QStringLiteral("StaticText_FZL"), true);
            v.setVisible(QStringLiteral("StaticText1"), false);
        }
        v.setText(QStringLiteral("ComboBox_TypeR"), MeterSizeText(ParByte(5, 0)));
    } else {
        // Undoes the swap of the two number fields in case a device of the 1.01 or 2.01 line was
        // shown before.
        v.setVisible(QStringLiteral("StaticText1"), true);
        v.setVisible(QStringLiteral("StaticText_FZL"), false);
    }

    v.setText(QStringLiteral("StaticText22"), fixed(rowValue(63), 1));
    v.setText(QStringLiteral("LabeledEdit10"), PadLeft(QLatin1Char('0'), StripSpaces(rowText(100)), 7));

    if (!St().IsNewCor)
        showCurrentVolumes();

    v.setText(QStringLiteral("ComboBox2"), textOfRows(105));
    v.setText(QStringLiteral("LabeledEdit29"), textOfRows(113));
    v.setText(QStringLiteral("LabeledEdit28"), textOfRows(121));
    v.setText(QStringLiteral("LabeledEdit12"), textOfRows(129));

    if (ClassicSeam().refreshSelectiveChoice)
        ClassicSeam().refreshSelectiveChoice();
    if (St().IsNewCor) {
        if (St().Edition == 3 && ClassicSeam().copyToNewCorParamWindow)
            ClassicSeam().copyToNewCorParamWindow();
        // Newer devices leave here, so the naming below, with its change to Model102Mode, applies
        // to classic ones alone.
        return;
    }
    setClassicModelName();
}
