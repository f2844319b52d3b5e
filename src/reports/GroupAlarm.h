#pragma once
// The group alarm table: one line per member of the group with a mark for
// every alarm position of the mask that the member's alarm archive shows
// within the group period.  The group alarm step writes the mask legend
// before it and the "no rows" remark after it.

#include <QString>

// Column widths of the table.
inline constexpr int GroupAlarmModelWidth = 12;
inline constexpr int GroupAlarmNumberWidth = 6;
inline constexpr int GroupAlarmOrgWidth = 25;
inline constexpr int GroupAlarmBranchWidth = 15;
inline constexpr int GroupAlarmMarkWidth = 2;

// Rule, head, rule; one column per chosen position but the day-total one.
void PrintGroupAlarmHead();
QString GroupAlarmHeadLine();

// The members from GroupPer().SelectBDRow on, while the run is not stopped;
// a member without its parameter file stops the table with its message.
// SelectBDRow is left at the member after the last one handled.
void PrintGroupAlarmTable();

// The member's alarms within the group period; its row when one of the
// chosen alarms occurred, or when every corrector is to be printed.
void AddCorrectorAlarmRow(const QString& id);
// The row of the corrector loaded into the corrector window, and its rule.
void PrintGroupAlarmRow();
