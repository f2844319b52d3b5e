#pragma once
// The gas table's records as the gas editor changes them: the limits of the
// three numbers, the check of a gas before it is stored, writing back only
// the fields that changed, and deleting a gas by name.

#include <QString>
#include <array>

#include "classic/CorrView.h"

// Name, density, CO2, N2: gas fields 3..6.
using GasTexts = std::array<QString, 4>;
namespace GasSlot {
enum : int { Name = 0, Density, CO2, N2 };
}
inline constexpr int GasFirstField = 3;

// Verdict on a typed number as the edit's font colour: not a number (red),
// below the minimum (blue), above the maximum (lime), or accepted (window
// text).  The three numbers are the gas parameters 1..3 of the classic
// corrector, with their limits (density 0.54..1.051, CO2 and N2 0..15.01).
TColor CheckGasValue(const QString& text, int slot);

// A gas that may be stored: a name, and the three numbers within limits.
bool GasValuesValid(const GasTexts& texts);

// Fields 3..6 of the gas table's current record, each cut to 32 characters.
GasTexts ReadGasTexts();

// The snapshot the editor compares with, and the texts it shows at its save.
GasTexts& EdGasSnapshot();
GasTexts& EdGasShown();
// Job 4: every shown text that differs from the snapshot goes into its field
// of the gas named Db().EdGasName (the name before this change).
void WriteChangedGasFields();

// True when another record already holds the name; the gas table's cursor
// stays where it was.
bool GasNameTaken(const QString& name);

// Deletes the first record of the gas table with the name (never the
// placeholder); false when there is none.
bool DeleteGasRecord(const QString& name);
