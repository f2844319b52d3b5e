#pragma once
// Constant tables of the telemechanics units: their programmable parameters
// (six-sensor G variant and eight-sensor TMAS variant) keyed by device
// register, the code letters of the sensor kinds, and the kind and alarm
// action names.  Every name table is a run of triples (Ukrainian, Russian,
// English) read with Tx(): the entry of kind k is the triple at 3k.

#include "shell/Language.h"

#include <QChar>
#include <QString>
#include <array>
#include <cstdint>

struct TmParamRow {
    std::uint16_t Code;      // parameter dictionary code; 0 where the row has none
    std::uint16_t Sensor;    // analog sensor 1..8; 0 for the unit as a whole
    std::uint16_t Register;  // device register, the key of the look-ups
    std::uint16_t Kind;      // value kind: 3 a real number; 0, 2, 4 and 7 written as text
};

// Row n (1-based) of a table is its element n − 1.  Both end with the row of
// register 0x0FFF, which the look-ups find like any other.
inline constexpr std::uint16_t TmTableEndRegister = 0x0FFF;
extern const std::array<TmParamRow, 39> TmGParamTable;
extern const std::array<TmParamRow, 65> TmTsParamTable;
extern const std::array<const char*, 3 * 39> TmGParamNames;
extern const std::array<const char*, 3 * 65> TmTsParamNames;

// Row 1..39 (1..65) of the first row with the register; 0 when none.
std::uint8_t FindGParamByReg(std::uint16_t reg);
std::uint8_t FindTsParamByReg(std::uint16_t reg);
// The row's name in the interface language; "???" for row 0, empty past the
// table.
QString GParamName(std::uint8_t row);
QString TsParamName(std::uint8_t row);

// Sensor kind code letters.  Analog kinds 1..26 are "A".."Z"; discrete kinds
// 1..10 are "A".."J", 11 "R" and 12 "S"; kind 0 (no sensor) is "0".  A letter
// outside the table decodes as kind 0, as does an action character outside
// "0".."3".
inline constexpr int TmAnalogKindCount = 26;
inline constexpr int TmDiscreteKindCount = 12;
inline constexpr int TmAlarmActionCount = 4;
QChar TmAnalogLetter(int kind);
QChar TmDiscreteLetter(int kind);
int TmAnalogKindOf(QChar letter);
int TmDiscreteKindOf(QChar letter);
int TmAlarmActionOf(QChar digit);

// Name triples by kind; entry 0 is the ditto mark (no sensor).
extern const std::array<const char*, 3 * 27> TmAnalogKindNames;
extern const std::array<const char*, 3 * 13> TmDiscreteNamesA;
extern const std::array<const char*, 3 * 13> TmDiscreteNamesB;
extern const std::array<const char*, 3 * 15> TmasDiscreteNames;
extern const std::array<const char*, 3 * 4> TmAlarmActionNames;

// The discrete names of the unit in work: the parameter page shows the TMAS
// names for the eight-sensor variant of edition 8, names B in editions 5 and
// 8, names A otherwise; the sensor editor offers names B in editions 5, 8 and
// 9 and names A otherwise.
TextTable TmPageDiscreteNames();
TextTable TmEditorDiscreteNames();

// The name of a kind (action) in the interface language; empty outside the
// table.
QString TmKindName(TextTable names, int kind);
