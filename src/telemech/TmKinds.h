#pragma once
// Sensor kinds of the telemechanics sensor strings: letter to kind and back,
// the alarm-action digit, and the names the sensor grids show.

#include <QChar>
#include <QString>
#include <cstdint>

// Analog letters "A".."Z" are kinds 1..26; discrete "A".."J" 1..10, "R" 11,
// "S" 12; any other character is kind 0 (no sensor).
std::uint8_t TmAnalogKindOf(QChar c);
std::uint8_t TmDiscreteKindOf(QChar c);
// "0".."3" are actions 0..3; any other character is 0.
std::uint8_t TmActionOf(QChar c);
QString TmAnalogLetter(int kind);
QString TmDiscreteLetter(int kind);

// Names in the interface language.
QString TmAnalogKindName(int kind);
// The discrete names by device: the eight-sensor variant, editions 5 and 8,
// editions 4 and 6.
QString TmDiscreteKindName(int kind, std::uint8_t edition, bool tmas);
QString TmAlarmActionName(int action);
