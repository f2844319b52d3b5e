#pragma once
// Page 1 of the telemechanics family (editions 8, 4, 5, 6) into the
// telemechanics sheet, the corrector window's fields and parameter rows and
// the sensor configuration; and the corrector window's layout for these
// editions.

#include <QString>
#include <cstdint>

// Reads Nc().ParPage, St().Edition, St().TmModel and the interface language.
void DecodeTmParamPage();
// The sensor part: the strings of ComboBox2 (analog) and LabeledEdit12
// (discrete) into the configuration and the sensor grids.
void DecodeTmSensors();
// The number of sensors a sensor string configures: the position before the
// final run of "0" among characters 1..8 (8 when character 8 is no "0").
std::uint8_t TmSensorCount(const QString& text);
// The eight-sensor grid and its scale grid from the configuration.
void FillTmasGrid();
void ShowTmasScaleGrid();
// The measured values blanked, the sensor names copied into the measurement grid.
void ClearTmMeasureGrids();
// Captions, grid titles and visibility of the corrector window for editions
// 4, 5, 6, 8 and 9.
void SetupTmFamilyLayout(std::uint8_t edition);
