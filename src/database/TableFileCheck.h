#pragma once
// Whether a file is a table file of this program, before it is let into the
// database (files brought from another installation or a pack).

#include <QString>
#include <array>

// Opens the file read-only on a connection of its own (never a kept one),
// checks the engine's header, a quick integrity check and that it holds a
// table of one of the kinds; with `kind` >= 0 that it holds the table of that
// kind with exactly the kind's loaded fields.  `why` gets the reason, in the
// interface language, when it is not.
bool IsProgramTableFile(const QString& path, int kind = -1, QString* why = nullptr);

// Reasons (triples: Ukrainian, Russian, English); the path follows each.  A
// damaged file is named with the start-up check's text.
extern const std::array<const char*, 9> TableFileCheckTexts;
namespace TableFileCheckRow {
enum : int { NotTableFile = 0, OtherStructure = 3, NoSuchKind = 6 };
}
