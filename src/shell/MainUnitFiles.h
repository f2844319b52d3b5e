#pragma once
// Small settings files of the main unit: volume decimals, energy unit and the
// device-type columns of the database grids.  A missing file means the default.

#include <QString>
#include <cstdint>

inline constexpr char QdelFile[] = "Work/Qdel.000";
inline constexpr char EnergyUnitFile[] = "Work/dimE.000";
inline constexpr char TypeBDFile[] = "Work/TypeBD_C.000";

// The whole number of the last line of a settings file under the program
// folder that lies within lo..hi; `fallback` when no line does or the file is missing.
qint64 LastNumberInRange(const QString& rel, qint64 lo, qint64 hi, qint64 fallback);

// Decimals of volumes: 2 without the file; else the first non-blank line,
// kept within 0..5, plus one in editions 5 and 8.
std::uint8_t LoadQdelDecimals();

void LoadEnergyUnit();   // EnergyUnit: the last line holding 1, 2 or 3; 1 otherwise
void SaveEnergyUnit();
void LoadTypeBDFlag();   // DbTypeC: some line reads "1"
void SaveTypeBDFlag();
