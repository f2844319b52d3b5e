#include "telemech/YmcArcGrids.h"

namespace {
constexpr int kDefaultWidth = 64;
}

ControllerArchiveGrids::ControllerArchiveGrids()
    : sgCurArc(kYmcOperCols, kDefaultWidth),
      sgChgArc(kYmcChgCols, kDefaultWidth),
      sgAlArc(kYmcAlarmCols, kDefaultWidth),
      sgAlSensArc(kYmcSensorAlarmCols, kDefaultWidth)
{
    // The caption row and one row per record, page or sensor; the rows are
    // fixed by number, so no empty row follows the last one.
    sgCurArc.setRowCount(kYmcOperRecords + 1);
    sgChgArc.setRowCount(kYmcChgRecords + 1);
    sgAlArc.setRowCount(kYmcAlarmPages + 1);
    // The sensor table keeps the window's 33 rows: 31 sensors and one spare.
    sgAlSensArc.setRowCount(kYmcSensorAlarms + 2);
}

ControllerArchiveGrids& YmcArc()
{
    static ControllerArchiveGrids grids;
    return grids;
}

void ClearControllerArchiveGrids()
{
    ControllerArchiveGrids& g = YmcArc();
    for (ArchiveGrid* grid : {&g.sgCurArc, &g.sgChgArc, &g.sgAlArc, &g.sgAlSensArc}) {
        const int rows = grid->rowCount();
        for (int r = 1; r < rows; ++r)
            for (int c = 0; c < grid->colCount(); ++c)
                grid->setCell(r, c, QString());
        grid->setRow(1);
    }
}
