#pragma once
// The parameter dictionary of the newer correctors: a parameter code turned
// into the device register, the registers read, the value type, the decimals
// shown and the name in the three languages.  Everything that reads or writes
// a newer device's parameter by code goes through it.  The table itself is
// generated (ParamDictTable.cpp, tools/gen_param_dict.py).

#include <QString>
#include <array>
#include <cstdint>

inline constexpr int kParamDictSize = 163;

struct ParDictEntry {
    std::int32_t reg;        // device register, big-endian in frames
    std::int32_t qty;        // 16-bit registers read, the four serial bytes included
    std::int32_t type;       // value type 1..23
    std::int32_t code;       // 0: the entry has no code
    std::int32_t decimals;   // for value type 4; -1 would mean 1
};

struct ParDictNames {
    const char* ua;
    const char* ru;
    const char* en;
};

// A name of the second table, which editions 4, 5, 6, 8 and 9 use for the
// entries from 89 on; entries it does not list keep their main names.
struct ParDictSecondName {
    int n;
    ParDictNames names;
};

// Entry n at index n - 1.
extern const std::array<ParDictEntry, kParamDictSize> ParamDictTable;
extern const std::array<ParDictNames, kParamDictSize> ParamDictNames;
extern const std::array<ParDictSecondName, 35> ParamDictSecondNames;

// Entry n (1..163); an empty entry outside.
const ParDictEntry& ParamDictEntry(int n);

// Index 1..163 of the first entry with that code or register; 0 when none.
// The first match wins: code 22 finds 43, register 880 finds 44.
int FindParamByCode(int code);
int FindParamByRegister(int reg);

// Field k of entry n as a 16-bit value: 1 register, 2 quantity, 3 value type,
// 4 code, 5 decimals; 0 outside.
std::uint16_t ParamDictField(int n, int k);
inline int ParamValueType(int n) { return ParamDictEntry(n).type; }
// The decimals of entry n (1 for -1).
int DictDecimals(int n);

// The pressure unit the window shows is the megapascal one.
bool PressUnitIsMPa();
// Entries whose values the device keeps in kgf/cm2 while the window may show MPa.
bool IsPressureEntry(int n);

// The main table's name of entry n in language lang (1..3).
QString ParamMainName(int n, int lang);
// The name shown for entry n in the interface language: the pressure entries
// with their unit in brackets; from 89 on the second table in editions 4, 5,
// 6, 8 and 9; else the main table.
QString ParamDisplayName(int n);

// Small texts of the value decoder, in the interface language.
QString OnOffName(bool on);
QString HeatUnitName(bool gj);
QString PressUnitName(bool mpa);
QString PulseOutText(int mode);     // above 5: mode 0
// The Russian-language name the device knows ("русский" in Russian).
QString RussianLanguageName();
QString UkrainianLanguageName();

// The device address of a request: the configured one when it lies in
// 2..249, else 1.
std::uint8_t DeviceAddress();
