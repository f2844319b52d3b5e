#pragma once
// The statistical tables of one corrector from its daily and hourly
// archives: the chosen columns, one row per record, running totals, the
// averages and a totals row.

#include <QString>
#include <cstdint>

// Width of the statistics table: 1 + (width + 1) of every chosen column.
int& StatTableWidth();

void PrintStatHead();
// One gas day hour by hour ("Сутки").
bool PrintDayStatistics();
// One row per day over the month or period.
bool PrintDailyStatistics();
// One row per hour (when asked) and a subtotal per day over the month or period.
bool PrintHourlyStatistics();

// The meter reading at the start of the period: the previous day's daily
// reading, and for the hourly archive the hours since then.
double StartMeterReading(bool hourly);
// "-|-", "*|-", "-|*", "*|*".
QString FlagPairCell(std::uint8_t marks);
// "Підсумок:" / "Итог:" and a dash line of the table width.
void PrintTotalsLabel();
// "|" + each chosen column's cell padded to its width + "|".
QString FormatStatCells(const QString (&cells)[18]);
