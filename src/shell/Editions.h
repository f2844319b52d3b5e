#pragma once
// Editions of the main program: the code the build carries, and the edition
// that the program file's name selects at start-up.

#include <QString>
#include <cstdint>
#include <optional>

// The edition code compiled into this build (0 in the base build).
inline constexpr std::uint8_t BuildEdition = SORN_EDITION;

// The build's own program name, its program file name and the application
// title the program block sets before the file name is known.
QString BuildProgramName();   // "nSorn_B" in the base build
QString BuildExeFileName();   // "nSorn_B.exe" in the base build
QString BuildTitle();

struct EditionChoice {
    std::uint8_t edition;
    QString title;   // application title of that edition
};

// The edition a program file name selects: "nSorn_B", "nSorn_D", "nSorn_V"
// or "nSorn_T", with or without ".exe", letter case exactly as written.  Any
// other name selects nothing and the build's code stays.
std::optional<EditionChoice> EditionFromFileName(const QString& fileName);

// The edition a program started under this file name runs in: the name's,
// else the build's.
std::uint8_t EditionOfFile(const QString& fileName);
