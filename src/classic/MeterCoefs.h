#pragma once
// Texts of the coefficients kept from the parameter read: the IRVIS K-300
// meter's constants and viscosity table (1.02 line, ParWords102) and the
// calibration coefficients of the complexes (1.01 and 2.01 lines, ParWords),
// with the names of the meter's eight constants.

#include <QString>
#include <array>
#include <optional>

// Element c (1..40) as a single real in general format with 6 significant
// digits; a missing element reads 0, an index outside the table gives "".
QString K300CoefText(int c);
// Element k (1..28) of the calibration coefficients, the same way.
QString FzlCoefText(int k);
// The meter's nominal size from the first byte of parameter word 5.
QString K300SizeText();

// The value a coefficient cell holds, blanks removed; nothing when the text
// is no number (empty, a comma for the point, letters, out of a single's
// range), so that a write can be refused before anything is sent.
std::optional<float> CoefCellValue(const QString& text);

// Names of the constants 1..8, Russian, Ukrainian and English.
extern const std::array<const char*, 8> K300CoefNamesRu;
extern const std::array<const char*, 8> K300CoefNamesUa;
extern const std::array<const char*, 8> K300CoefNamesEn;
