#pragma once
// The interventions table: the operator interventions of the reported day,
// month or period as the corrector's change archive holds them.

#include <QString>

// The row of the current record of the change selection.
QString FormatChangeRecord();
// From the corrector's change table, in table order over the period.
void PrintChangesFromBD();
// From the corrector window's intervention grid, gas day by gas day.
void PrintChangesFromGrid();
