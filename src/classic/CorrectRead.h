#pragma once
// Every read from a classic corrector starts here: the checks, the port
// window, the identify window and, after a good identification, the read
// window for the chosen read kind.

#include <cstdint>

// Read kinds: 0 read all, 1 selective read, 2 parameters, 3 hourly, 4 daily,
// 5 monthly, 6 alarm, 7 interventions, 8 operative, 9 clock, 10 current
// values through the read window; 11..16 reads without identification (the
// alarm-signal check, the poll button, the meter-coefficient and calibration
// windows).
void StartCorrRead(std::uint8_t kind);

// Starts the read of ReadKind after a successful identification.
void DispatchReadKind();
