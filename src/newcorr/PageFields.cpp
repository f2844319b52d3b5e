/*
 * Reads the programmable-parameter page as numbered fields and copies them into the classic
 * parameter rows. PageField gives a field's type, size and decimals; FieldOffset adds up the sizes
 * before it; ReadPageField makes the text, and ReadPageFieldRaw keeps the bytes.
 * FillParamRowsFromPage joins fields to rows through a small table, converting pressures when MPa
 * is chosen. The setting bytes are kept apart in ParCharList, which has to be loaded before
 * ShowConstModeFlags is called.
 */
#include "newcorr/PageFields.h"

#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "classic/ParamChoices.h"
#include "classic/ParamTable.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "common/Win1251.h"
#include "newcorr/DebugLog.h"
#include "newcorr/NcState.h"
#include "newcorr/NcTexts.h"
#include "newcorr/Passport.h"
#include "shell/ProgramState.h"
#include "shell/Language.h"
#include "shell/StateTables.h"

#include <array>

namespace {


// Indexed by field number minus 16, so field 41 takes entry 25 and gets 6 decimals.
constexpr std::array<std::uint8_t, 64> kSingleDecimals = {
    // fields 16..79
    2, 5, 2, 2, 2, 5, 5, 3, 3, 3, 5, 5, 5, 5, 5, 5, 5, 2, 3, 3, 3, 4, 4, 4, 4, 6, 4, 4,
    2, 3, 3, 4, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,
    3, 3, 3, 3, 3, 3, 3, 3};

// Rows 32..70 of the parameter view.
constexpr std::array<std::int8_t, 39> kRowFields = {
    -1, -1, -1, -1, -1,   // 32-36
    51, 63, 75,           // 37-39
    -1, -1,               // 40-41
    41,                   // 42
    -1, -1,               // 43-44
    23, 24, 25,           // 45-47
    18, 19, 20,           // 48-50
    38, 39, 40,           // 51-53
    16, 17,               // 54-55
    42, 43, 44, 45, 46, 47, 48,   // 56-62
    -1,                   // 63
    34, 33, 36, 37, 21, 22,       // 64-69
    -1};                  // 70

} // namespace

// Fields 16 to 79 are four-byte reals, 80 a block of 36 bytes, 87 an unsigned integer, and the
// rest four characters. Numbers outside the table have size 0.
PageFieldDef PageField(int n)
{
    if (n < 0 || n >= PageFieldCount)
        return {0, 0, 0};
    if (n >= 16 && n <= 79)
        return {1, 4, kSingleDecimals[std::size_t(n - 16)]};
    if (n == 80)
        return {26, 36, 0};
    if (n == 87)
        return {3, 4, 0};
    return {14, 4, 0};
}

// Sizes are summed afresh from field 0. Field 81, for example, starts 80 × 4 + 36 = 356 bytes
// after PageFieldStart. A number past the end gives the end of the table.
int FieldOffset(int n)
{
    int at = PageFieldStart;
    for (int k = 0; k < n && k < PageFieldCount; ++k)
        at += PageField(k).size;
    return at;
}

QString ReadPageField(int n, const QByteArray& page)
{
    const PageFieldDef f = PageField(n);
    const int at = FieldOffset(n);
    switch (f.type) {
    case 14:
        return FromCp1251(ReadPageFieldRaw(n, page));
    case 6:
        return QString::number(std::uint8_t(page.size() > at ? page.at(at) : 0));
    case 1:
        return FormatReal(BytesToSingle(page, at), 10, f.decimals);
    case 3:
        return QString::number(BytesToUInt32(page, at));
    case 5:
        return QString::number(BytesToWord(page, at));
    case 21:
        return FormatReal(BytesToUInt32(page, at) / 1000.0, 15, 2);
    case 30:
        return FormatReal(BytesToUInt32(page, at) / 1000.0, 15, 4);
    // Field 80, of type 26, ends up here and gives no text.
    default:
        return {};
    }
}

// Gives bytes for character fields only; other types return an empty array.
QByteArray ReadPageFieldRaw(int n, const QByteArray& page)
{
    const PageFieldDef f = PageField(n);
    if (f.type != 14)
        return {};
    QByteArray raw = page.mid(FieldOffset(n), f.size);
    raw.resize(f.size, '\0');   // a short page reads NULs
    return raw;
}

// A result of -1 means that no page field feeds the row. Row 57, for example, is entry 25 of the
// table and gives field 43.
int ParamRowField(int row)
{
    if (row < 32 || row > 70)
        return -1;
    return kRowFields[std::size_t(row - 32)];
}

// These rows take fields 23, 24, 25, 17 and 34; a change to the row table must be matched here, or
// the wrong values would be converted.
bool IsPressureRow(int row) { return row == 45 || row == 46 || row == 47 || row == 55 || row == 64; }

QString PressureRowMPaText(int n, const QByteArray& page)
{
    // The page holds kgf/cm², so about 10.2 there reads as about 1 MPa. Four decimals replace the
    // field's own count.
    return FormatReal(BytesToSingle(page, FieldOffset(n)) / KgfPerMPa, 9, 4);
}

// Columns count from 1 to 4 and are not checked. A row shorter than four bytes is first padded
// with NULs, since SetParRowText may have left it shorter; the other bytes stay as they are.
void PutParRowByte(int row, int c, std::uint8_t byte)
{
    QByteArray& r = Cls().ParRowTexts[std::size_t(row)];
    if (r.size() < 4)
        r.resize(4, '\0');
    r[c - 1] = char(byte);
}

QString ParRowString(int row) { return FromCp1251(Cls().ParRowTexts[std::size_t(row)]); }

void SetParRowText(int row, const QString& text) { Cls().ParRowTexts[std::size_t(row)] = ToCp1251(text); }

// Characters are filtered row by row, so NUL padding inside a row does not break the joined text;
// spaces at the ends go last.
QString JoinedParRows(int first)
{
    QString joined;
    for (int r = first; r < first + 8; ++r)
        joined += KeepCharsAbove20(ParRowString(r));
    return joined.trimmed();
}

void LoadSettingBytes()
{
    const QByteArray& page = Nc().ParPage;
    for (int k = 1; k <= 32; ++k) {
        // Setting k is page byte 15 + k and list entry k - 1: setting 10 is byte 25 and entry 9.
        // Bytes beyond a short page count as 0.
        const int at = 15 + k;
        const std::uint8_t b = at < page.size() ? std::uint8_t(page.at(at)) : 0;
        Nc().ParCharList[std::size_t(k - 1)] = b;
        AddDebugLine(0, QString::number(k) + QStringLiteral(" / ") + QString::number(b) + QStringLiteral(" / ") +
                            BytesToHexDump(QByteArray(1, char(b))).trimmed());
    }
}

void SetPassportParamRows()
{
    const ProgramState& st = St();
    SetParRowText(63, st.Passport[PassportSlot::MaxPressure]);
    SetParRowText(99, st.Passport[PassportSlot::Serial]);
    SetParRowText(70, st.Passport[PassportSlot::Produced]);
}

// Overwrites rows 32 to 70, 81 to 85, 100 and 105 to 136. Rows without a field are emptied, not
// skipped, so texts put there from other sources must be set afterwards.
void FillParamRowsFromPage(bool logRaw)
{
    const QByteArray& page = Nc().ParPage;
    const bool mpa = PressureInMPa();
    for (int row = 32; row <= 70; ++row) {
        const int field = ParamRowField(row);
        if (field < 0)
            SetParRowText(row, QString());
        else if (mpa && IsPressureRow(row))
            SetParRowText(row, PressureRowMPaText(field, page));
        else
            SetParRowText(row, ReadPageField(field, page));
    }
    for (int row = 81; row <= 85; ++row) {
        Cls().ParRowTexts[std::size_t(row)] = ReadPageFieldRaw(row, page);
        if (logRaw)
            AddDebugLine(0, BytesToHexDump(Cls().ParRowTexts[std::size_t(row)]));
    }
    SetParRowText(100, ReadPageField(87, page));
    // The row number less 17 is the field: 105 takes field 88, and 136 takes field 119.
    for (int row = 105; row <= 136; ++row)
        Cls().ParRowTexts[std::size_t(row)] = ReadPageFieldRaw(row - 17, page);
}

void ShowConstModeFlags()
{
    // Entry 9 is page byte 25; its four lowest bits are separate switches, so a value of 5 turns
    // on Fl_Tconst and Fl_Pconst.
    const std::uint8_t flags = Nc().ParCharList[9];
    CorrView& v = CorrWin();
    v.setText(QStringLiteral("Fl_Tconst"), OnOffText(flags, 0x01));
    v.setText(QStringLiteral("Fl_Qconst"), OnOffText(flags, 0x02));
    v.setText(QStringLiteral("Fl_Pconst"), OnOffText(flags, 0x04));
    v.setText(QStringLiteral("Fl_dPconst"), OnOffText(flags, 0x08));
}

QString MeterOutputKindText(std::uint8_t divider)
{
    // Zero selects the first kind, and any other divider the second.
    return QString::fromUtf8(TmFileKinds[divider == 0 ? 0 : 1]);
}

QString MeterOutputDividerText(std::uint8_t divider)
{
    return MeterOutputKindText(divider) + NcText(NcMsg::MeterDivider) + QString::number(divider);
}
