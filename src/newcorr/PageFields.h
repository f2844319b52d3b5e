#pragma once
// Page 1 of a newer device (its programmable parameters) as a table of
// fields: fields 0..119 lie back to back from page byte 12, each with a value
// type and the decimals it is shown with; the parameter view's rows 32..70
// take the texts of the fields the row table names.

#include <QByteArray>
#include <QString>
#include <cstdint>

inline constexpr int PageFieldCount = 120;
inline constexpr int PageFieldStart = 12;

struct PageFieldDef {
    std::uint8_t type;       // value type: 1 single, 3 unsigned 32-bit, 14 four raw bytes, 26 not shown
    std::uint8_t size;       // bytes
    std::uint8_t decimals;   // of a single
};

// The definition of field n; a field outside 0..119 has type 0 and size 0.
PageFieldDef PageField(int n);
// Page byte where field n starts (PageFieldStart + the sizes before it).
int FieldOffset(int n);

// Field n of the page as text by its type: 14 the four bytes as text; 6 byte,
// 3 unsigned 32-bit, 5 unsigned 16-bit in decimal; 1 the single with the
// field's decimals; 21 and 30 thousandths with 2 and 4 decimals; other types
// (and a field outside the table) the empty text.
QString ReadPageField(int n, const QByteArray& page);
// The raw bytes of a type-14 field, else empty.
QByteArray ReadPageFieldRaw(int n, const QByteArray& page);

// The page-1 field the parameter-view row takes (rows 32..70), -1 for none.
int ParamRowField(int row);
// Rows that hold pressures: shown in MPa when the window's unit is MPa.
bool IsPressureRow(int row);
// A pressure row's field in MPa: value / 10.19716, four decimals.
QString PressureRowMPaText(int n, const QByteArray& page);

// The classic parameter rows (Cls().ParRowTexts) as a page-1 decoder fills
// them: character c (1..4) of a row's value slot, a row as Windows-1251
// text, and rows first..first+7 joined (each without control characters,
// trimmed).
void PutParRowByte(int row, int c, std::uint8_t byte);
QString ParRowString(int row);
void SetParRowText(int row, const QString& text);
QString JoinedParRows(int first);

// Page 1 of ParPage into the setting bytes (Nc().ParCharList, page bytes
// 16..47, each logged), and into the parameter rows that take page fields:
// 32..70 by the row table (pressures in MPa when the window counts so, rows
// without a field emptied), 81..85 the raw fields 81..85 (logged when
// `logRaw`), 100 field 87, 105..136 the raw fields 88..119.
void LoadSettingBytes();
// Rows 63, 99 and 70: the passport's maximum pressure, serial and
// production time.
void SetPassportParamRows();
void FillParamRowsFromPage(bool logRaw);

// Editions whose page 1 is decoded by the telemechanics decoder.
inline bool IsTmFamilyPageEdition(std::uint8_t edition)
{
    return edition == 8 || edition == 4 || edition == 5 || edition == 6;
}

// The four constant-value switches of the corrector window from the setting
// byte of ParCharList entry 9.
void ShowConstModeFlags();

// The meter output of a water meter by its divider: the low-frequency kind
// for 0, else the high-frequency kind, then the divider word and the divider.
QString MeterOutputDividerText(std::uint8_t divider);
// The low- or high-frequency kind alone.
QString MeterOutputKindText(std::uint8_t divider);
