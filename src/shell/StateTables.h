#pragma once
// Constant tables that go with the program-wide state.  A language triple is
// the Ukrainian, Russian and English form of one text; entry k of a table of
// triples in the interface language is k * 3 + LangSlot().

#include <QString>
#include <array>
#include <cstdint>

// Program file name of each edition code 0..10.
extern const std::array<QString, 11> EditionFileNames;

// Editions that keep archives in the database (1, 2, 7 and any unknown code).
bool IsDatabaseEdition(std::uint8_t edition);

// 0, 1 or 2 for the interface language (LanguageIndex 1..3; anything else counts as 1).
int LangSlot();

extern const std::array<QString, 6> PressUnitNames;   // MPa triple, kgf/cm2 triple
extern const std::array<QString, 3> VolUnitNames;
extern const std::array<QString, 3> MassUnitNames;
extern const std::array<QString, 6> OnOffTexts;       // ON triple, OFF triple

// Factors from the base energy unit to Gcal, kWh and MJ (EnergyUnit 1..3).
inline constexpr std::array<double, 3> EnergyFactors = {0.2388, 277.777777777778, 1000.0};

// Archive letters: hour, day, month, operational, interventions.
inline constexpr char ArcLetters[] = "hdmoi";

extern const std::array<QString, 7> ArchiveNamesRu;
extern const std::array<QString, 3> PollStateTexts;
extern const std::array<QString, 5> PollResultTexts;
extern const std::array<QString, 4> PollRegimeTexts;   // by PollRegime
extern const std::array<QString, 11> PollTaskNames;    // padded to 18 characters
extern const std::array<QString, 8> DataSourceNames;
extern const std::array<QString, 3> LinkKindNames;     // connection kinds of the directory record
extern const std::array<QString, 13> TableFolderNames;
extern const std::array<QString, 18> StatColumnHeads;
extern const std::array<QString, 2> TmFileKinds;
// Page-file marks: [0] the filler, [1] a blank page, [2] a page without alarms.
extern const std::array<QString, 3> PageMarks;
extern const std::array<QString, 2> VstdTotalCaption;
