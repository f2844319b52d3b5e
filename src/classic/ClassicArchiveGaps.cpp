#include "classic/ClassicArchiveGaps.h"

#include "common/TextFile.h"
#include "shell/ProgramState.h"

#include <array>

namespace {

// Archive names of the report, by the gap-report numbering 1..7.
constexpr std::array<const char*, 7> GapArchiveNames = {
    "Часовой", "Суточный", "Месячный", "Аварийный", "Вмешательств", "Оперативный", "Резервный"};

// The search follows cells, at most one change of state per row: data, then
// an empty cell, then data again reports the rows in between.  It also reads
// the row past the grid, which is empty.
void scanGrid(const ArchiveGrid& g, int lastCol, const QString& name, QStringList& lines)
{
    int state = 0;
    int gapStart = 0;
    for (int row = 1; row <= g.rowCount(); ++row) {
        for (int col = 1; col <= lastCol; ++col) {
            const bool empty = g.cell(row, col).isEmpty();
            if (state == 0 && !empty) {
                state = 1;
                break;
            }
            if (state == 1 && empty) {
                gapStart = row;
                state = 2;
                break;
            }
            if (state == 2 && !empty) {
                state = 0;
                for (int r = gapStart; r < row; ++r)
                    lines << name + QStringLiteral(" ном.зап.") + QString::number(r - 1);
                break;
            }
        }
    }
}

} // namespace

QStringList GapReportLines(const ArchiveGrids& grids)
{
    QStringList lines;
    for (int n = 1; n <= 7; ++n) {
        const ArchiveKind kind = *ArchiveGridByKind(n);
        const ArchiveGrid& g = grids.grid(kind);
        const int lastCol = g.colCount() - (kind == ArchiveKind::Alarm ? 2 : 1);
        scanGrid(g, lastCol, QString::fromUtf8(GapArchiveNames[n - 1]), lines);
    }
    return lines;
}

bool WriteGapReport(const ArchiveGrids& grids)
{
    return WriteTextLines(St().ExeDir + QString::fromLatin1(GapReportRel), GapReportLines(grids));
}
