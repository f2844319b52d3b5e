#pragma once
// Texts of the controller's archive grids: the column captions of the four
// grids, the titles of the alarm columns and sensor rows, and the names of
// the intervention archive's event codes.  Language triples (Ukrainian,
// Russian, English) read with Tx().

#include <QString>
#include <array>
#include <cstdint>

extern const std::array<const char*, 3 * 15> OperArcCaptions;     // sgCurArc columns 0..14
extern const std::array<const char*, 3 * 8> ChgArcCaptions;       // sgChgArc columns 0..7
extern const std::array<const char*, 3 * 6> AlarmPageCaptions;    // sgAlArc columns 0..5
extern const std::array<const char*, 3 * 8> SensorAlarmCaptions;  // sgAlSensArc columns 0..7

// Title of sensor record i (0..30) of an alarm page: "S01".."S24", five
// reserves, the external and the battery voltage; empty outside.
QString SensorAlarmTitle(int i);

struct ControllerEvent {
    std::uint16_t code;
    const char* uk;
    const char* ru;
    const char* en;
};
// Entry 0 stands for every code the list does not hold.
extern const std::array<ControllerEvent, 22> ControllerEventNames;
// The event's name in the interface language.
QString ControllerEventName(std::uint16_t code);
