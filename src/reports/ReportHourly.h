#pragma once
// The hourly table of a day report: the hours of one gas day as the source
// holds them, then the day's totals line, summed from the listed hours or
// taken from the corrector's own daily record (TotalsFromHourly decides).

// From the corrector's hourly table; the report window's corrector.
void PrintHourlyFromBD();
// From the corrector window's hourly grid.
void PrintHourlyFromGrid();
// The totals line after the hours; they rely on DaySums and HourDayFlags as
// the hour writers left them.
void PrintHourlyTotalsFromBD();
void PrintHourlyTotalsFromGrid();

// The most hourly-grid rows one gas day may hold.
inline constexpr int MaxHourRowsPerDay = 54;
