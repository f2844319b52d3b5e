#pragma once
// Texts of the database logic that no shared table holds (triples:
// Ukrainian, Russian, English).

#include <array>

extern const std::array<const char*, 9> DbRebuildTexts;
namespace DbRebuildRow {
enum : int { NotRun = 0, TimedOut = 3, Damaged = 6 };
}
