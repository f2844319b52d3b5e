#pragma once
// Texts of the database logic that no shared table holds (triples:
// Ukrainian, Russian, English).

#include <array>

extern const std::array<const char*, 9> DbRebuildTexts;
namespace DbRebuildRow {
enum : int { NotRun = 0, TimedOut = 3, Damaged = 6 };
}

// The configurator's password that cannot be sealed; the key folder follows.
extern const std::array<const char*, 3> DbPasswordKeyTexts;
