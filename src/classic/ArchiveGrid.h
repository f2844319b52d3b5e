#pragma once
// The archive grids of the corrector window, without widgets: one table of
// texts per archive kind, which every archive decoder writes and the database
// writer, reports, exports and graphs read back.  The window's table views
// sit on top and follow the change notifications.
//
// Row rules: row 0 holds the captions; records fill rows 1 .. rowCount() − 2
// in the order they were decoded, and the last row always stays empty, so a
// grid with n records has n + 2 rows.  Classic layouts: column 0 the record
// number (five digits), 1 the date "dd.MM.yyyy", 2 the time "HH:mm", then the
// values as decimal text with ".".

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

// One grid per archive kind, in the order of the archive notebook's pages
// (the alarm page holds two).
enum class ArchiveKind : std::uint8_t {
    Hourly, Daily, Monthly, Alarm, HourlyAlarm, Interventions, Operative, Service,
};
inline constexpr int ArchiveKindCount = 8;

// What changed, for the views: rows firstRow..lastRow of the cells, the row
// or column count, the selection, column widths or visibility.
struct GridChange {
    enum Kind { Cells, Rows, Columns, Widths, Selection, Visibility } kind;
    int firstRow = 0;
    int lastRow = 0;
};

class ArchiveGrid {
public:
    using Listener = std::function<void(const GridChange&)>;

    ArchiveGrid(int colCount, int defaultColWidth);

    int rowCount() const { return static_cast<int>(m_cells.size()); }
    // At least two rows (the header and one more); cells of dropped rows go.
    void setRowCount(int rows);
    int colCount() const { return m_colCount; }
    void setColCount(int cols);   // at least one

    // Texts outside the grid read as empty; writes outside it are dropped.
    QString cell(int row, int col) const;
    void setCell(int row, int col, const QString& text);

    // Records a consumer reads: rows 1 .. rowCount() − 2.
    int recordCount() const { return rowCount() - 2; }
    // Room for record n (counted from 0): rowCount := n + 3; the row to fill.
    int beginRecordRow(int n);

    // Selected row, kept within 1 .. rowCount() − 1; other rows are refused.
    int row() const { return m_row; }
    void setRow(int row);

    // Pixels; −1 hides the column.
    int colWidth(int col) const;
    void setColWidth(int col, int width);
    int defaultColWidth() const { return m_defaultWidth; }

    int fixedCols() const { return m_fixedCols; }   // the header row is always fixed
    void setFixedCols(int cols);
    bool visible() const { return m_visible; }
    void setVisible(bool on);

    // Row 0 keeps its captions; every other cell is emptied, two rows remain.
    void clearRecords();

    // Grows by one with every change; a view may poll it instead of listening.
    std::uint64_t version() const { return m_version; }
    void setListener(Listener listener) { m_listener = std::move(listener); }

private:
    void changed(GridChange::Kind kind, int firstRow = 0, int lastRow = 0);

    QList<QStringList> m_cells;
    int m_colCount;
    int m_defaultWidth;
    QList<int> m_widths;
    int m_row = 1;
    int m_fixedCols = 0;
    bool m_visible = true;
    std::uint64_t m_version = 0;
    Listener m_listener;
};

// Heights of the regions that the enlarge command folds away, and the tool
// button's picture (0 normal view, 2 folded).
struct ArchiveViewLayout {
    int label48 = 13;            // caption "ПАРАМЕТРЫ"
    int panel1 = 70;             // header panel
    int label50 = 13;            // title line
    int tabbedNotebook1 = 150;   // parameter notebook
    int toolImage = 0;

    void ToggleArchiveView();
    bool operator==(const ArchiveViewLayout&) const = default;
};

class ArchiveGrids {
public:
    ArchiveGrids();

    ArchiveGrid& grid(ArchiveKind kind) { return m_grids[static_cast<int>(kind)]; }
    const ArchiveGrid& grid(ArchiveKind kind) const { return m_grids[static_cast<int>(kind)]; }
    // SG_RezUnPack: the status bits of the selected service row.
    ArchiveGrid& statusList() { return m_statusList; }
    const ArchiveGrid& statusList() const { return m_statusList; }

    // Classic column counts, captions in the language (1..3), widths, fixed column.
    void SetArchiveGridHeaders(int lang);
    void SetArchiveGridHeaders();   // in the interface language
    // By the task-mask position: 2 hourly, 3 daily, 4 monthly, 5 alarm,
    // 6 operative, 9 interventions, 11 service, 12 hourly alarm; others nothing.
    void ClearArchiveGrid(int clearCode);
    // Codes 2..11; the hourly alarm grid keeps its rows.  A newer device first
    // gets its own column counts.
    void ClearArchiveGrids(bool isNewCor);
    void GridsToFirstRow();
    // Selects the row of the device's write position: area 1..7 indexes
    // pageIndex12 (1 alarm, 2 hourly, 3 operative, 4 interventions, 5 daily,
    // 6 monthly, 7 service).
    void SelectCurrentRecord(int area, const std::array<std::uint16_t, 12>& pageIndex12);

    // Navigation on the archive page shown (0..6).  First and last row move
    // both alarm grids on the alarm page, the steps only the day grid.
    void SelectFirstRow(int page);
    void SelectLastRow(int page);
    void StepRowDown(int page);
    void StepRowUp(int page);
    void SelectCurrentRecordOfPage(int page, const std::array<std::uint16_t, 12>& pageIndex12);

private:
    std::array<ArchiveGrid, ArchiveKindCount> m_grids;
    ArchiveGrid m_statusList;
};

// The three numberings other code addresses the grids by.
std::optional<ArchiveKind> KindByClearCode(int code);
std::optional<ArchiveKind> KindByArea(int area);
// Gap-report numbering: 1 hourly .. 7 service (`ArchiveGridByKind`).
std::optional<ArchiveKind> ArchiveGridByKind(int n);
// Area number of an archive page 0..6; 0 for any other page.
int AreaOfPage(int page);
// The day grid of an archive page 0..6.
std::optional<ArchiveKind> KindOfPage(int page);

// Column counts of the classic and of the newer devices' layouts.
int ClassicColCount(ArchiveKind kind);
// 0 for the service grid, whose count the newer devices' layout sets itself.
int NewCorColCount(ArchiveKind kind);

// Record number as the classic layouts show it: five digits, leading zeros.
QString RecordNumberText(int number);

// The grids of the corrector window, one set for the whole program.
ArchiveGrids& CorrectGrids();
