#pragma once
// Units of the corrector in work: gas type and densities, the counted quantity
// (cubic metres or, for a technical gas, kilograms), pressure and heat units,
// and the captions and grid headers that carry them.

#include <QString>
#include <array>

// Densities in kg per cubic metre by gas type: natural gas, argon, carbon
// dioxide, oxygen, nitrogen, air.
inline constexpr std::array<float, 6> GasDensities{0.7f, 1.6618f, 1.8393f, 1.33116f, 1.1649f, 1.20445f};

bool IsMassUnitMode();
bool IsTechGasMode();

// The value in single precision; in mass mode multiplied by the gas density.
float ApplyMassFactor(double value);

// Unit captions after a parameter set has been decoded.
void SetQuantityUnitCaptions();
void SetQuantityUnit(const QString& unit);
void SetPressureUnit(const QString& unit);
// Heat unit from the parameter set's second flags byte; energy columns of the
// daily and monthly grids.
void SetEnergyUnit();
// The energy columns of the daily and monthly grids folded away (1 pixel).
void HideEnergyColumns();
