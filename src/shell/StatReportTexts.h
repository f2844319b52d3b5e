#pragma once
// The texts of the statistical reports from the database (a table of
// TextTables.cpp): the column chooser and the report launcher's questions.

#include <array>

extern const std::array<const char*, 27> StatReportTexts;

namespace StatReportRow {
enum : int { Save = 0, Cancel = 3, NoColumns = 6, NoGroup = 9, HourlyQuestion = 12, AlarmQuestion = 15,
             NoParamFile = 18, PutStatCaption = 21, PutStatItem = 24 };
}
