#pragma once
// The alarm mask of the group alarm table and its settings file, the report
// period the table reads, and the 21 alarm codes of the page-protocol
// correctors with their printed legend.

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>

inline constexpr char AlarmMaskFileRel[] = "Current/mask_nhs.000";

// Defaults (0xBFFF, both flags on), then the file when it is there.
void LoadAlarmMask();
// Line 1 and 2 the flags, line 3 the sixteen positions, character 15 always
// "0"; false when the file cannot be written (the old one stays).
bool SaveAlarmMask(bool allCorrectors, bool numbers, std::uint16_t maskBits);

// The group report period, shared by the group tables.
struct GroupPeriodState {
    QDateTime GroupPeriodBeg, GroupPeriodEnd, GroupSlotTime;
    int SelectBDRow = 0;   // the group member in work
};
GroupPeriodState& GroupPer();
// The period of the report window's date and time pickers; false when the
// begin follows the end (an unreadable begin counts as the end + 1 day).
bool ReadPrintPeriod();

// ---- the 21 codes of the page-protocol correctors ----------------------------
inline constexpr int AlarmCodeCount = 21;
// Code n (1..21) stands for bit n-1.
QString AlarmCodeShort(int n);
// 2^(n-1) in hexadecimal: five digits, six for code 21.
QString AlarmCodeMask(int n);
// The text in language 1..3; empty outside.
QString AlarmCodeText(int n, int lang);
// Line n of the window's legend, in the interface language.
QString AlarmLegendLine21(int n);
// The printed legend in the report language.
void PrintAlarmLegend21();

// Window texts of the alarm-code window, in the interface language.
QString AlarmCodesCaption();
QString AlarmCodesHeading();
QString AlarmCodesColumns();
QString AlarmCodesExit();
// The window's fixed columns: short codes, then masks of six digits.
extern const std::array<const char*, AlarmCodeCount> AlarmCodeWindowShorts;
QString AlarmCodeWindowMask(int n);
