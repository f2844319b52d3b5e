#pragma once
// The calibration coefficients of the measuring complexes: 14 pairs of a flow
// value Qw and a meter factor Kq, shown in two tables of seven rows with the
// deviation in percent; their texts, the conversions between Kq and percent,
// the check before a write, the .fzl file, the curve of the chart, and the
// frames and permission word of the calibration permission exchanges.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

inline constexpr int FzlPoints = 14;        // pairs; x of the chart 1..14
inline constexpr int FzlRowsPerTable = 7;
inline constexpr int FzlCoefCount = 28;
inline constexpr int FzlFirstParam = 157;   // classic parameters 157..184
inline constexpr int FzlLastParam = 184;
inline constexpr int FzlFirstCode = 83;     // newer dictionary codes 83..110
inline constexpr int FzlLastCode = 110;
inline constexpr int FzlFileLines = 42;

// Columns of a table row as the window numbers them (0 is the row number).
enum FzlColumn : int { FzlColQw = 1, FzlColKq = 2, FzlColPercent = 3 };

// The texts of both tables: point p (0..13) is table 1 row p + 1 for p < 7,
// table 2 row p − 6 after; each with the Qw, Kq and percent texts.
struct FzlCells {
    std::array<std::array<QString, 3>, FzlPoints> at;   // [point][column − 1]
    QString& cell(int point, int column) { return at[std::size_t(point)][std::size_t(column - 1)]; }
    const QString& cell(int point, int column) const { return at[std::size_t(point)][std::size_t(column - 1)]; }
};

// Where coefficient k (1..28) is shown: its point and column (Qw or Kq).
struct FzlPlace {
    int point = 0;
    int column = FzlColQw;
};
FzlPlace FzlPlaceOf(int k);

// Percent from Kq, (Kq − 1) × 100 with four decimals; Kq from percent,
// (percent + 100) / 100 with five.  A text that is no number counts as 0.
QString FzlPercentFromKq(const QString& kqText);
QString FzlKqFromPercent(const QString& percentText);

// The tables from the 28 words kept (St().ParWords).
FzlCells FzlCellsFromWords();

// The first of the 28 coefficient cells whose text (blanks removed) is no
// number, as the message names it ("1, строка 3, Kq: "x""); none when all are.
std::optional<QString> FzlBadCell(const FzlCells& cells);
// The value of coefficient k for the write; call after FzlBadCell found none.
float FzlCellValue(const FzlCells& cells, int k);

// The 42 lines of a .fzl file and back.  Lines go to the cells with runs of
// blanks made one; lines past 42 are ignored and a missing line leaves its
// cell empty.
QStringList FzlFileLinesOf(const FzlCells& cells);
FzlCells FzlCellsFromFile(const QStringList& lines);
inline constexpr char FzlFolderRel[] = "Report/";
inline constexpr char FzlExtension[] = ".fzl";

// The chart: the y range of the percent column over both tables (0 always
// inside, widened by 0.5 each side) and the 14 points of a curve.
std::pair<double, double> FzlYRange(const FzlCells& cells);
std::vector<std::pair<double, double>> FzlCurvePoints(const FzlCells& cells);

// --- permission ---

// The setting that holds how the permission word is made from the value the
// device reports: lines KEY=VALUE with XOR and ADD (hexadecimal 16-bit) and
// ROT (0..15).  Without all three the calibration write is refused.
inline constexpr char FzlPermitFile[] = "Work/FzlPermit.000";
std::optional<std::uint16_t> FzlPermitWord(std::uint32_t deviceValue);

// Classic: the permission write (80 03 02, the word low byte first, the check
// byte) and the permission-flag read (40 04 04 and its check byte).
QByteArray FzlClassicPermitFrame(std::uint16_t word);
QByteArray FzlClassicWatchFrame();
// Newer, slave 1 with their CRC: the input registers 0x20..0x3F, and the 16
// coils from 0x300 with the word; the permission page request (its trailer is
// added by the line).
QByteArray FzlRegsReadFrame();
QByteArray FzlCoilsWriteFrame(std::uint16_t word);
QByteArray FzlPermitPageRequest();
