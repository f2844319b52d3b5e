#pragma once
// The monthly and period table, when the report totals come from the
// corrector's own archives: one row per daily record of the period, with the
// day's thermal energy when it is shown, closed by a totals row (for a month
// from the database: the corrector's monthly record).

// From the corrector's daily, energy and monthly tables.
void PrintMonthlyFromBD();
// From the corrector window's daily grid.
void PrintMonthlyFromGrid();

// The energy column is shown: energy fields in the firmware and "Тепл.энерг" ticked.
bool EnergyColumnShown();
