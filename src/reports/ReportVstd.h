#pragma once
// The lines of the standard-volume total at the start and at the end of the
// report period, the energy lines of the newer correctors beside them, and
// the start total worked out backwards from the current total when the
// corrector does not keep it.

// Start line of a classic corrector from VstdBeg.
void PrintVstdStartLine();
// Start line and energy line of a newer corrector from VstdTotalBeg and EnergyTotalBeg.
void PrintVstdStartLineExt();
// End line of a classic corrector from VstdEnd.
void PrintVstdEndLine();
// End line and energy line of a newer corrector from the end totals.
void PrintVstdEndLineExt();

// VstdBeg := the current total less the current day's volumes and those of
// every day from the period start on, then the start line.
void SumDailyVolumesFromBD();
void SumDailyVolumesFromGrid();
