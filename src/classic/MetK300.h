#pragma once
// The K-300 meter coefficients as the window handles them: the 36 cells in
// the order of the window's tables and of the .whi file, the check of every
// cell before anything is written, the file, and the classic write of one
// coefficient after another.  No widget here; the window is MetK300Form.h.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

inline constexpr int K300CellCount = 36;
inline constexpr char K300FileFolderRel[] = "Report/";
inline constexpr char K300FileExtension[] = ".whi";

// The parameter of each cell: 145..152 (table 1), then the Ref and Kq
// columns of table 2 (157.., 158..) and of table 3 (171.., 172..).
const std::array<int, K300CellCount>& K300CellParams();
// The cell (0..35) of a parameter; -1 for 153..156 and anything else.
int K300CellOf(int param);
// How the user finds a cell: the constant's name for table 1, "Ref 3" or
// "Kq 10" for the correction table's points 1..14.
QString K300CellName(int cell);
// The 36 cell texts from the words kept by the last read.
QStringList K300CellsFromWords();

// The values of all 36 cells, or the first cell that holds no number.
struct K300CellCheck {
    std::array<float, K300CellCount> values{};
    int badCell = -1;
};
K300CellCheck CheckK300Cells(const QStringList& cells);

// A .whi file: its lines with runs of blanks made one, at most 36; nothing
// when it cannot be read.
std::optional<QStringList> ReadK300File(const QString& path);
bool WriteK300File(const QString& path, const QStringList& cells);

// The write: the checked values and the corrector number are kept (the read
// start empties the corrector window), then read kind 14 starts it.
// WriteK300CoefClassic sends the value of ParIndex; K300WriteNext (the
// acknowledgement's tick) moves to the next parameter or ends the write.
// False with a message and nothing kept when the window shows no corrector.
bool SetK300WriteValues(const std::array<float, K300CellCount>& values);
bool WriteK300CoefClassic();
// True while more parameters follow; false once the last was acknowledged.
bool K300WriteNext();
// Label3 of the write in flight: device code in hexadecimal, " / ", the value.
QString K300WriteProgress();
