#pragma once
// The 16-bit alarm word of the classic correctors: the order in which its
// bits are shown, their texts in the report languages, the text of a bit's
// change between two words, and the fixed-width lines of the alarm table.
// Also the alarm mask's lists of chosen positions.
//
// Positions run 1..16; position k stands for the bit AlarmDisplayOrder[k-1].
// Position 15 (0x4000) marks the day-total record and is never an alarm.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

inline constexpr std::array<std::uint16_t, 16> AlarmDisplayOrder = {
    0x0001, 0x0002, 0x0004, 0x0010, 0x0020, 0x0040, 0x0008, 0x0080,
    0x0100, 0x0200, 0x0400, 0x0800, 0x1000, 0x2000, 0x4000, 0x8000};
inline constexpr std::uint16_t DayTotalBit = 0x4000;
inline constexpr int DayTotalPosition = 15;
inline constexpr int AlarmTableWidth = 104;

// Row state of one alarm section, the alarm mask and the bits the group
// alarm table met.
struct AlarmState {
    bool AlarmRowsPrinted = false;       // a row was printed in this report
    bool AlarmDayRowsPrinted = false;    // ... for the current gas day
    bool AlarmRecordRowPrinted = false;  // ... for the current record
    bool AlarmStateOn = false;           // the last word had a bit other than 0x4000
    std::uint16_t AlarmWordCur = 0, AlarmWordPrev = 0;

    std::uint16_t AlarmMaskBits = 0xBFFF;   // bit k-1: position k chosen
    bool PrintAllCorrectors = true;
    bool PrintAlarmNumbers = true;
    std::uint16_t AlarmSeenBits = 0;
};
AlarmState& AlarmSt();

// The bit of position k (1..16); 0 outside.
std::uint16_t AlarmPositionBit(int k);
// Four upper-case hexadecimal digits of the position's bit.
QString AlarmPositionHex(int k);
// The position's text in the report language (lang 0) or in the given
// language 1..3; `flowVariant` applies the flow-sensor text of position 12
// on the complex models.
QString AlarmPositionText(int k, bool flowVariant = true, int lang = 0);
// Position 12 on a complex model names the flow sensor.
bool IsFlowSensorPosition(int k);
// An alarm-word text of a table or grid: blanks removed, hexadecimal; 0 otherwise.
std::uint16_t AlarmWordFromText(const QString& text);

QString AlarmTransitionText(int k, std::uint16_t cur, std::uint16_t prev);
bool IsDayTotalRecord(std::uint16_t word);
void SetAlarmPresentFlag(std::uint16_t word);

// "|" + date (10) + "|" + time (5).
QString AlarmRecordPrefix(const QString& date, const QString& time);
// Three cells of 11 characters, each closed by "|".
QString AlarmValueCells(const QString& a, const QString& b, const QString& c);
// The 104-character rule under every row.
QString AlarmRowRule();

void PrintAlarmRowLine(const QString& prefix, const QString& text, const QString& cells);
void PrintAlarmContinueLine(const QString& prefix, int k, std::uint16_t cur);
void PrintDayTotalLine(const QString& date, const QString& cells);
void PrintPeriodTotalLine(const QString& cells);
void PrintAlarmDurationLine(const QString& duration, int k);
void PrintAlarmSectionHead();
void PrintAlarmTableHead();
void PrintAlarmLegend();
void PrintMaskLegend();

// The items of the alarm-mask check list: positions 1..16 but 15, in Russian.
QStringList FillMaskChoices();
// The display position of check-list item i (0..14).
int MaskChoicePosition(int item);
std::uint16_t ChosenAlarmBits();
bool IsAlarmPositionSeen(int k);
