/*
 * Turns the stored page image, Nc().ParPage, into window texts and classic parameter rows. For
 * page 4 a table of type runs gives each parameter its type, running sums of the type sizes give
 * its offset, and DecodeParam makes the text that the Show and Decode functions place. Page 1 goes
 * through the parameter rows instead, which are filled first and then read back for the window.
 * One value outlives a call: the low half of a 64-bit total, kept until its high half is decoded.
 * RegisterPageDecoders hands these functions to their callers through hooks.
 */
#include "newcorr/PageDecode.h"

#include "classic/ClassicSeams.h"
#include "classic/ClassicState.h"
#include "classic/CorrectHooks.h"
#include "classic/CorrView.h"
#include "classic/CorrectWindow.h"
#include "classic/ArchiveGrid.h"
#include "classic/ModelLayout.h"
#include "classic/ParamChoices.h"
#include "classic/ParamMemory.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "common/Win1251.h"
#include "link/NewCorLine.h"
#include "newcorr/DebugLog.h"
#include "newcorr/GridLayouts.h"
#include "newcorr/ModelPages.h"
#include "newcorr/NcDecoders.h"
#include "newcorr/NcState.h"
#include "newcorr/PageFields.h"
#include "newcorr/Passport.h"
#include "newcorr/RecordDecode.h"
#include "newcorr/RecordLayouts.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"

#include <algorithm>

#include <array>

namespace {

// The lookup takes the first run whose `last` is not below the number, so the runs must stay in
// ascending order and end at the last parameter, 126.
struct ParamRun {
    int last;
    std::uint8_t type;
};
// Page-4 parameter types as runs: parameters up to `last` have `type`.
constexpr ParamRun kParamRuns[] = {
    {5, 6},   {6, 15},  {8, 3},   {10, 6},  {13, 5},  {41, 1},  {42, 16}, {46, 3},  {50, 21},
    {51, 30}, {52, 21}, {58, 1},  {62, 21}, {63, 30}, {64, 21}, {70, 1},  {74, 21}, {75, 30},
    {76, 21}, {82, 1},  {83, 10}, {84, 11}, {85, 10}, {86, 11}, {87, 10}, {88, 11}, {90, 3},
    {100, 5}, {101, 17}, {111, 3}, {112, 18}, {126, 5},
};

// Entry n is the byte where parameter n starts, entry 127 the byte just past the last one. The
// sums are built once, so changing a run's type shifts the offset of all later parameters if the
// sizes differ.
const std::array<int, CurrentParamCount + 1>& offsets()
{
    static const auto table = [] {
        std::array<int, CurrentParamCount + 1> t{};
        t[0] = 12;
        for (int n = 0; n < CurrentParamCount; ++n)
            t[std::size_t(n + 1)] = t[std::size_t(n)] + ValueTypeSize(CurrentParamType(n));
        return t;
    }();
    return table;
}

// Shared by all DecodeParam calls: a type-10 parameter writes it and a type-11 one reads it.
// Decoding a type-11 parameter without its type-10 partner just before would join it to an older
// low half.
std::uint32_t& heldLow()
{
    static std::uint32_t low = 0;
    return low;
}

const QByteArray& page() { return Nc().ParPage; }
CorrView& win() { return CorrWin(); }
void setText(const char* name, const QString& text) { win().setText(QString::fromLatin1(name), text); }
QString param(int n) { return DecodeParam(n, page()); }
// Goes through the displayed text, so sums are made from the rounded figures the text shows.
double paramValue(int n) { return TextToDouble(param(n)); }
std::uint8_t pageByte(int at) { return at < page().size() ? std::uint8_t(page().at(at)) : 0; }

// Three languages per caption, so the captions start at indices 0, 3 and 6.
const std::array<const char*, 9> kEnergyLabels = {
    "E за годину", "E за час ", "E per hour",
    "E за добу", "E за день ", "E per day",
    "E за місяць", "E за месяц ", "E per month",
};

const std::array<const char*, 9> kPulseSensors = {
    "ГЕРКОН", "ГЕРКОН", "magnetic switch",
    "ОПТРОН", "ОПТРОН", "optocoupler",
    "ОПТР.ВЧ", "ОПТР.ВЧ", "OPT.HF",
};

// kgf/cm² in one kPa; dividing by it turns kgf/cm² into kPa, so 1 becomes about 98.07.
constexpr double KgfPerKPa = 0.01019716;

} // namespace

int CurrentParamType(int n)
{
    if (n < 0 || n >= CurrentParamCount)
        return 0;
    // Parameter 7, for example, passes the runs ending at 5 and 6 and stops at {8, 3}: type 3.
    for (const ParamRun& r : kParamRuns)
        if (n <= r.last)
            return r.type;
    return 0;
}

// Out-of-range numbers are clamped: a negative one gives byte 12, one above 126 the end of the
// table.
int ParamOffset(int n) { return offsets()[std::size_t(std::clamp(n, 0, CurrentParamCount))]; }

// Types with no case here, such as 15 to 18 in the run table, give an empty text.
QString DecodeParam(int n, const QByteArray& page)
{
    const int at = ParamOffset(n);
    switch (CurrentParamType(n)) {
    case 1: return FormatReal(BytesToSingle(page, at), 10, 3);
    case 3: return QString::number(BytesToUInt32(page, at));
    case 5: return QString::number(BytesToWord(page, at));
    case 6: return QString::number(at < page.size() ? std::uint8_t(page.at(at)) : 0);
    case 10:
        heldLow() = BytesToUInt32(page, at);
        return {};
    // The high half is shifted up 32 bits and joined to the held low half: high 1 and low 5 give
    // 4294967301.
    case 11: return QString::number((quint64(BytesToUInt32(page, at)) << 32) | heldLow());
    case 21: return MilliToDecimalText(BytesToUInt32(page, at));
    // The raw number counts thousandths: 12345 reads as 12.3450.
    case 30: return FormatReal(BytesToUInt32(page, at) / 1000.0, 15, 4);
    default: return {};
    }
}

QString DecodeParam2Digits(int n, const QByteArray& page) { return PadLeft(u'0', DecodeParam(n, page), 2); }

void ShowDeviceClock()
{
    const ProgramState& st = St();
    const auto two = [](int n) { return DecodeParam2Digits(n, page()); };
    // The year is stored as two digits and gets a fixed "20" in front: 24 becomes 2024, and 5
    // becomes 2005 through the zero padding.
    setText("MaskEdit1", two(3) + st.DateSep + two(4) + st.DateSep + QStringLiteral("20") + two(5));
    setText("MaskEdit2", two(2) + st.TimeSep + two(1));
}

void ShowCurrentValues()
{
    static constexpr std::pair<int, const char*> kFields[] = {
        {15, "StaticText12"}, {14, "StaticText15"}, {24, "StaticText11"}, {25, "StaticText23"},
        {26, "StaticText10"}, {18, "StaticText17"}, {17, "StaticText16"}, {20, "StaticText13"},
        {41, "sContr_dP"},    {19, "sKTS"},         {16, "s_dP"},
    };
    for (const auto& [n, name] : kFields)
        setText(name, param(n));
    // Parameter 43 is shown in hexadecimal, so its four bytes are read directly; DecodeParam would
    // give decimal text.
    setText("StaticText14", IntToHexDigits(qint32(BytesToUInt32(page(), ParamOffset(43))), 6));
}

// The page keeps a current figure and, 12 and 24 parameters later, the day and month figures
// without it. The day and month shown are therefore sums: 51 + 63 and 51 + 75 for the energy
// fields. Those get two decimals more than QDel, the other totals exactly QDel.
void ShowEnergyTotals()
{
    const QString unit = HeatUnitCaption();
    ShowEnergyFields(true);
    const int q = St().QDel;
    const auto sum = [](int a, int b) { return paramValue(a) + paramValue(b); };
    setText("LabeledEdit_EsH", param(51));
    setText("LabeledEdit_EsD", FormatReal(sum(51, 63), 9, q + 2));
    setText("LabeledEdit_EsM", FormatReal(sum(51, 75), 9, q + 2));
    static constexpr std::pair<int, const char*> kTotals[] = {
        {47, "StaticText5"}, {48, "StaticText4"}, {49, "StaticText6"}, {50, "StaticText7"}};
    static constexpr std::array<const char*, 4> kDay = {"StaticText18", "StaticText19", "StaticText20", "StaticText8"};
    static constexpr std::array<const char*, 4> kMonth = {"StaticText21", "StaticText24", "StaticText31", "StaticText9"};
    // Parameter 47 fills StaticText5, 47 + 59 the day field and 47 + 71 the month field. The three
    // arrays run in step, so their order must match.
    for (std::size_t i = 0; i < 4; ++i) {
        const int n = kTotals[i].first;
        setText(kTotals[i].second, param(n));
        setText(kDay[i], FormatReal(sum(n, n + 12), 9, q));
        setText(kMonth[i], FormatReal(sum(n, n + 24), 9, q));
    }
    static constexpr std::array<const char*, 3> kEdits = {"LabeledEdit_EsH", "LabeledEdit_EsD", "LabeledEdit_EsM"};
    for (std::size_t i = 0; i < kEdits.size(); ++i)
        win().setCaption(QString::fromLatin1(kEdits[i]), Tx(kEnergyLabels, int(3 * i)) + unit);
}

// The loop passes through the odd numbers too, though they set no row: decoding 83, 85 and 87
// stores the low halves that 84, 86 and 88 need.
void DecodeTotalParams()
{
    for (int n = 83; n <= 88; ++n) {
        const QString text = param(n);
        if (n == 84)
            SetParRowText(97, text);
        else if (n == 86)
            SetParRowText(102, text);
        else if (n == 88)
            SetParRowText(104, text);
    }
}

void DecodeArchivePointers()
{
    // The position in this list, counted from 1, is the slot in PageIndex12: parameter 97 goes to
    // slot 1, 91 to slot 2. Slot 0 is left alone.
    static constexpr std::array<int, 8> kPointers = {97, 91, 94, 95, 92, 93, 96, 98};
    for (std::size_t i = 0; i < kPointers.size(); ++i)
        St().PageIndex12[i + 1] = BytesToWord(page(), ParamOffset(kPointers[i]));
    // Stamps sit in parameters 102 to 111 in the order of NcAreaTable, but are stored under the
    // area's id. An id beyond the array is skipped, though its stamp is still logged.
    for (int k = 1; k <= 10; ++k) {
        const std::uint16_t id = NcAreaTable[std::size_t(k)].areaId;
        const std::uint32_t stamp = BytesToUInt32(page(), ParamOffset(101 + k));
        if (id < Nc().AreaStampSec.size())
            Nc().AreaStampSec[id] = stamp;
        AddDebugLine(0, StampText(stamp));
    }
}

// Works in a fixed order because later steps read what earlier ones stored: setting bytes, rows
// from the page, passport rows, window texts, and last the optional refill. The bytes put into
// rows 1 to 8 are single settings, placed by row and column.
void DecodeProgParamPage(bool fill)
{
    ProgramState& st = St();
    // Telemechanics editions have their own decoder for this page; none of the rows below are
    // touched for them.
    if (IsTmFamilyPageEdition(st.Edition)) {
        CallHook(NcDecoder().DecodeTmParamPage);
        return;
    }
    // Copies page bytes 16 to 47 into ParCharList, which ShowConstModeFlags reads further down.
    LoadSettingBytes();
    PutParRowByte(2, 1, pageByte(26));
    PutParRowByte(6, 2, pageByte(27));
    PutParRowByte(7, 3, pageByte(34));
    PutParRowByte(8, 3, pageByte(42));
    ShowSwitchParams();

    FillParamRowsFromPage(true);

    PutParRowByte(1, 1, pageByte(16));
    PutParRowByte(3, 2, pageByte(29));
    PutParRowByte(2, 3, pageByte(24));
    ShowConstModeFlags();

    setText("eQconst", ReadPageField(49, page()));
    static constexpr std::pair<int, const char*> kDp[] = {
        {28, "e_dPmin"}, {29, "e_dPmax"}, {30, "e_dP"}, {35, "leDlt_dP"}};
    for (const auto& [field, name] : kDp)
        setText(name, FormatReal(BytesToSingle(page(), FieldOffset(field)) / KgfPerKPa, 9, 2));

    PutParRowByte(1, 4, pageByte(22));
    PutParRowByte(1, 3, pageByte(20));
    PutParRowByte(2, 4, pageByte(39));
    PutParRowByte(4, 2, pageByte(45));
    PutParRowByte(3, 1, pageByte(28));
    PutParRowByte(2, 2, pageByte(32));

    // Must follow FillParamRowsFromPage, which blanks rows 63 and 70 because no page field belongs
    // to them; run earlier, the passport texts would be lost.
    SetPassportParamRows();

    if (st.Edition == 3) {
        PutParRowByte(6, 4, pageByte(35));
        PutParRowByte(6, 3, pageByte(34));
        setText("cbTypeM", MeterMakerText(pageByte(34)));
        setText("cbTypeUser", ConsumerCategoryText(pageByte(35)));
    }

    // Each text is spread over eight rows, 113 to 120 and 105 to 112, which the fill above has
    // just loaded.
    setText("LabeledEdit29", JoinedParRows(113));
    setText("ComboBox2", JoinedParRows(105));

    if (fill)
        FillCorrectorParams();

    // Comes after the refill so that this choice of control stands: the edit field replaces the
    // list and shows row 57 with two decimals.
    if (ComplexTypeFromBits() == 0 && !st.Model201 && st.ModelHF) {
        win().setVisible(QStringLiteral("ComboBox9"), false);
        win().setVisible(QStringLiteral("Edit_ImpRot"), true);
        setText("Edit_ImpRot", StripSpaces(FormatReal(TextToDouble(ParRowString(57)), 7, 2)));
    }
}

// Nine four-byte pieces from byte 12 make 36 characters. A short page is filled up with NULs, so
// the length stays 36.
void ShowEic()
{
    QByteArray eic;
    for (int n = 0; n <= 8; ++n)
        eic += page().mid(12 + 4 * n, 4);
    eic.resize(36, '\0');
    setText("leEIC", FromCp1251(eic));
    win().setVisible(QStringLiteral("leEIC"), true);
}

void HideEic()
{
    win().setVisible(QStringLiteral("leEIC"), false);
    setText("leEIC", QString());
}

// Rows from 73 up, among them the serial in 99 and the totals in 97, 102 and 104, keep their
// texts.
void ClearParamTexts()
{
    for (int row = 0; row <= 72; ++row)
        Cls().ParRowTexts[std::size_t(row)] = QByteArray(4, '\0');
}

QString PulseSensorText(int code) { return code >= 0 && code <= 2 ? Tx(kPulseSensors, 3 * code) : QString(); }

void ShowDecodedGrids()
{
    ArchiveGrids& grids = CorrectGrids();
    for (int k = 0; k < ArchiveKindCount; ++k)
        grids.grid(static_cast<ArchiveKind>(k)).setVisible(true);
    const CorrView& v = CorrWin();
    // The "all" button is asked first and wins; with neither button checked the mode is 0, the
    // daily view.
    const int mode = v.isChecked(QStringLiteral("rbAlAll")) ? 2 : v.isChecked(QStringLiteral("rbAlHour")) ? 1 : 0;
    LayoutAlarmPanels(mode, true);
}

void RegisterPageDecoders()
{
    NcDecoderHooks& d = NcDecoder();
    d.ShowEnergyTotals = [] { ShowEnergyTotals(); };
    d.ShowDeviceClock = [] { ShowDeviceClock(); };
    d.ShowCurrentValues = [] { ShowCurrentValues(); };
    d.DecodeTotalParams = [] { DecodeTotalParams(); };
    d.DecodeArchivePointers = [] { DecodeArchivePointers(); };
    d.DecodeProgParamPage = [](bool fill) { DecodeProgParamPage(fill); };
    d.ShowEic = [] { ShowEic(); };
    d.HideEic = [] { HideEic(); };
    d.ClearParamTexts = [] { ClearParamTexts(); };
    d.DecodeGenericPage = [](int kind, const QByteArray& p) { DecodeGenericPage(kind, p); };
    d.DecodePageW = [](int kind, const QByteArray& p) { DecodePageW(kind, p); };
    d.DecodePageJP = [](int kind, const QByteArray& p) { DecodePageJP(kind, p); };
    d.DecodePageG = [](int kind, const QByteArray& p) { DecodePageG(kind, p); };
    d.LayoutArchiveGrids = [] { SetGridLayoutNc(); };
    d.ShowArchiveGrids = [] { ShowDecodedGrids(); };
    ClassicSeam().pulseSensorText = [](int code) { return PulseSensorText(code); };
    CorrHook().unpackStatusBits = [] { UnpackStatusBits(); };
}
