#pragma once
// The spreadsheet export of the corrector window: the programmed parameters
// as a sheet of name/value rows, then the archive grids the user chose, one
// sheet each, every cell as text, written as an .xlsx workbook.

#include "classic/ArchiveGrid.h"

#include <QString>
#include <array>
#include <functional>

// The archive sheets in the order they follow the parameter sheet.
inline constexpr int XlsArchiveSheets = 6;
// The grid each archive sheet copies.
inline constexpr std::array<ArchiveKind, XlsArchiveSheets> XlsSheetGrids = {
    ArchiveKind::Hourly,        ArchiveKind::Daily,     ArchiveKind::Monthly, ArchiveKind::Alarm,
    ArchiveKind::Interventions, ArchiveKind::Operative,
};
// Sheet 0 is the parameter sheet, 1..6 the archive sheets; in the interface
// language.
QString XlsSheetName(int sheet);

// The parameter sheet is a grid of two used columns built like an archive
// grid: every row added lands in the second-last row, so the grid always ends
// with one empty row.
void AddParamRow(ArchiveGrid& sheet, const QString& name, const QString& value);
// Empties the grid and fills it from the corrector window and its parameter
// texts, with the rows the model line has.
void BuildParamSheet(ArchiveGrid& sheet);
// The IRVIS K-300 meter constants and viscosity table (1.02 line).
void AddMeterCoefficientRows(ArchiveGrid& sheet);
// The complexes' correction factors (1.01 and 2.01 lines).
void AddComplexFactorRows(ArchiveGrid& sheet);

// What the export reports while it copies; every member may be left empty.
struct XlsProgress {
    std::function<void(int maximum)> setMaximum;
    std::function<void()> step;          // one grid row copied
    std::function<bool()> stopRequested; // asked once for every row copied
};

enum class XlsOutcome { Written, Stopped, Failed };
struct XlsResult {
    XlsOutcome outcome = XlsOutcome::Failed;
    QString error;   // why the file could not be written
};

// Writes `path`: the parameter sheet, then a sheet for each chosen archive
// grid of the corrector window.  Rows 0 .. rowCount − 2 of each grid become
// the sheet's rows.  After a stop the sheets not yet copied stay empty and
// the workbook is still written, so the file is whole but incomplete.  An
// existing file is replaced only once the new one is complete.
XlsResult WriteExcelWorkbook(const QString& path, const ArchiveGrid& params,
                             const std::array<bool, XlsArchiveSheets>& chosen, const XlsProgress& progress = {});
