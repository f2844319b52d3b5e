#pragma once
// Editions of the main program: the code each program carries, and the
// edition that the program file's name selects at start-up.

#include <QString>
#include <cstdint>
#include <optional>

// The edition code of this program: 0 unless its main set another before
// anything read it.  Codes outside 0..10 are refused and leave it as it was.
std::uint8_t BuildEdition();
void SetBuildEdition(std::uint8_t edition);

// The program's own name ("nSorn_B", "nSorn_M", "Tixa", ...), its program
// file name and the application title it carries unless its file name
// selects another edition.
QString BuildProgramName();
QString BuildExeFileName();
QString BuildTitle();

struct EditionChoice {
    std::uint8_t edition;
    QString title;   // application title of that edition
};

// The edition a program file name selects: "nSorn_B", "nSorn_D", "nSorn_V"
// or "nSorn_T", with or without ".exe", letter case exactly as written.  Any
// other name selects nothing and the program's own code stays.
std::optional<EditionChoice> EditionFromFileName(const QString& fileName);

// The edition and the application title of a program started under this
// file name: the name's, else the program's own.
EditionChoice EditionOfFile(const QString& fileName);
