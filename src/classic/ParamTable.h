#pragma once
// The classic parameter table: for every parameter number 1..100 the device
// command code, the kind of value, the limits, the window field and the access
// levels at which it may be changed; the checks of typed values and the lock
// state of the corrector window's parameter fields.

#include <QString>
#include <cstdint>

#include "classic/CorrView.h"

enum class ParKind : std::uint8_t {
    Integer = 0,   // one byte, then 00 00 00
    Signal = 1,    // 16-bit mask, then 00 00
    Long = 2,      // 32-bit unsigned
    Real = 3,      // IEEE single
    DateTime = 4,  // device minutes, three bytes
    Switch = 5,    // 01 00 00 00 or 00 00 00 00
    Choice = 6,    // list index as one byte
    Text = 7,      // 32 characters
    Password = 8,  // four digits as a 32-bit number
    Hour = 9,      // the hour as one byte
};

constexpr int ParamCount = 100;
constexpr std::uint8_t NoDeviceCode = 0xFF;

struct ParamEntry {
    std::uint8_t code;      // device command, NoDeviceCode for 71..100
    ParKind kind;
    float low, high;        // inclusive; 0, 0 where no range applies
    std::uint8_t editable;  // bit L set: editable at access level L
    const char* field;      // window field, nullptr when none
};

// Entry of parameter n (1..100); n outside gives an entry without device code.
const ParamEntry& ParamInfo(int n);

// The lock table: 1 when parameter n is locked at the level, else 0.  Numbers
// or levels outside the table are locked.
std::uint8_t ParamLockFlag(int n, int level);

// The lock of a window field, with the model overrides on top of the table.
// `row` is the lock row of the field (65 for both ComboBox13 and ComboBox_TypeR).
std::uint8_t FieldLockFlag(const QString& field, int row, int level);

// Verdicts of typed values, as the font colour of the field:
// clRed bad input, clBlue below the low limit, clLime above the high limit,
// clWindowText acceptable.
TColor CheckFloatParam(const QString& text, int n);
TColor CheckIntParam(const QString& text, int n);

// Shows the verdict's message (Russian in every language); true only for acceptable.
bool ReportParamRange(TColor verdict, const QString& lowText, const QString& highText);

bool IsPasswordText(const QString& text);
bool IsTimeText(const QString& text);
bool IsDateText(const QString& text);

// The corrector's pressure unit is MPa (the unit text equals the MPa name of
// the interface language); the limits of 30, 31, 34 and 39 are then divided.
bool PressureInMPa();
constexpr double KgfPerMPa = 10.19716;
constexpr double JoulesPerCalorie = 4.1868;

TColor LockColor(std::uint8_t flag);
bool LockReadOnly(std::uint8_t flag);
TComboStyle LockComboStyle(std::uint8_t flag);

// Applies an access level to every parameter field of the corrector window.
void SetParamEditability(std::uint8_t level);

// Lock colours of the constant-substitution and differential-pressure fields
// of the newer correctors (rows 71..79) at the current level.
void ApplyConstFieldLocks();
