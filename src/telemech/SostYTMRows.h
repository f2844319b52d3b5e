#pragma once
// What the state window of a telemechanics unit shows: the two state
// registers taken apart per sensor.  Bits 0..17 belong to the nine analog
// sensors, two to each; bits 18..23 to the six discrete sensors.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

inline constexpr int SostAnalogSensors = 9;
inline constexpr int SostDiscreteSensors = 6;
inline constexpr int SostAnalogRows = 2 * SostAnalogSensors;

// One row per state bit: mask, sensor kind, alarm, current and accumulated
// state.
using SostRow = std::array<QString, 5>;
struct SostRows {
    std::array<SostRow, SostAnalogRows> analog;
    std::array<SostRow, SostDiscreteSensors> discrete;
};

// The rows for the sensor kind letters of the unit (the corrector window's
// analog and discrete kind texts) and the two registers, in the interface
// language.
SostRows SostYtmRows(const QString& analogKinds, const QString& discreteKinds, std::uint32_t current,
                     std::uint32_t previous);

// The window's own texts in the interface language.
enum class SostText { Caption, NoData, Analog, Discrete };
QString SostYtmText(SostText t);
QStringList SostYtmColumnTitles();
