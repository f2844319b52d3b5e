#pragma once
// The daily table of a month or period report whose totals come from the
// hourly archive: per gas day the volumes summed from its hours, the day's
// and the running standard volume, the average pressure and temperature and
// the flag pair, closed by a totals row.  Its row layout also serves the
// monthly and period table.

#include <QString>
#include <array>
#include <cstdint>

// From the corrector's hourly table; the report window's corrector.
void PrintDailyFromBD();
// From the corrector window's hourly grid (the daily grid gives the
// contract hours).
void PrintDailyFromGrid();

// ---- rows of the daily and the monthly table --------------------------------
// The first 11 characters: the date cell of a day row, or the totals label.
QString DayRowLead(const QString& date);
// The database writers spell the Ukrainian label one blank shorter.
QString TotalsRowLead(bool database);
// Lead, four volumes (10 each), the day's standard volume (11), the sixth
// column (11), pressure (9), temperature (7), then the row end.
QString DayTableRow(const QString& lead, const std::array<QString, 4>& volumes, const QString& dayColumn,
                    const QString& sixthColumn, const QString& pressure, const QString& temperature,
                    const QString& end);
// The short rows of editions 3 and 5: lead, three cells of 10, one of 11, end.
QString ShortDayRow(const QString& lead, const QString& a, const QString& b, const QString& c, const QString& d,
                    const QString& end);
// The sixth column of a totals row that has nothing there.
inline const QString NoTotalCell = QStringLiteral("   ---");
// The average cells of a row whose days or hours number `count`.
QString PressureCell(double sum, double count);
QString TemperatureCell(double sum, double count);
