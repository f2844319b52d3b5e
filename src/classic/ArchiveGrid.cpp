/*
 * Holds the archive tables as plain text, apart from any widget. Each ArchiveGrid keeps cells,
 * widths, fixed columns, current row and visibility, and tells its listener when one of them
 * really changes. Row 0 carries the captions and records start at row 1. ArchiveGrids owns one
 * grid per archive kind plus a status list, and sets captions, clears records and moves the
 * selection. Callers name an archive by clear code, memory area, kind number or page, and small
 * mapping functions turn each numbering into an ArchiveKind.
 */
#include "classic/ArchiveGrid.h"

#include "shell/Language.h"
#include "shell/ProgramState.h"

#include <algorithm>

namespace {

// Column captions, triples (Ukrainian, Russian, English).
constexpr std::array<const char*, 84> ArchiveGridTexts = {
    /*   0 RecNo        */ "N зап.", "N зап.", "N wri.",
    /*   3 Date         */ "ДАТА", "ДАТА", "DATE",
    /*   6 Time         */ "ЧАС", "ВРЕМЯ", "TIME",
    /*   9 Vwork        */ "Vроб(м.куб)", "Vраб(м.куб)", "Vwork(m.cube)",
    /*  12 Vstd         */ "Vстд(м.куб)", "Vстд(м.куб)", "Vstd(m.cube)",
    /*  15 Valr         */ "Vавр(м.куб)", "Vавр(м.куб)", "Valr(m.cube)",
    /*  18 VstdAlr      */ "Vстд.авр.(м.куб)", "Vстд.авр.(м.куб)", "Vstd.alr.(m.cube)",
    /*  21 P            */ "P", "P", "P",
    /*  24 T            */ "T(гр.С)", "T(гр.С)", "T(gr.С)",
    /*  27 Kcompr       */ "Kстис", "Ксжим", "Kcompr.",
    /*  30 Kcorr        */ "Ккор", "Ккорр", "Kcorr",
    /*  33 Help         */ "Довідка", "Справка", "HELP",
    /*  36 Vmeter       */ "Vліч.", "Vсчетч.", "Vmeter",
    /*  39 VstdTotal    */ "Vстд.заг(м.куб)", "Vстд.общ(м.куб)", "Vstd.general(m.cube)",
    /*  42 AlarmCur     */ "Поточний код", "Тек.код", "Current code",
    /*  45 AlarmPrev    */ "Попередній код", "Пред.код", "Previous code",
    /*  48 AlarmValr    */ "Vавр.(м.куб)", "Vавр.(м.куб)", "Vavr.(m.cube)",
    /*  51 AlarmVstdAlr */ "Vавр.ст.(м.куб)", "Vавр.ст.(м.куб)", "Valr.St. (m.cube)",
    /*  54 Who          */ "ХТО", "КТО", "WHO",
    /*  57 Param        */ "ЗМІНЕНИЙ ПАРАМЕТР", "ИЗМЕНЯЕМЫЙ ПАРАМЕТР", "CHANGEABLE PARAMETER",
    /*  60 Was          */ "БУЛО", "БЫЛО", "WAS",
    /*  63 Become       */ "СТАЛО", "СТАЛО", "BECOME",
    /*  66 OperT        */ "T(гр.С)", "T(гр.С)", "T(гр.С)",
    /*  69 OperKcorr    */ "Kкор", "Kкорр", "Kkorr",
    /*  72 Flow         */ "Витрата", "Расход", "Consumption",
    /*  75 SrvCur       */ "Пот.код", "Тек.код", "Cur.code",
    /*  78 SrvPrev      */ "Попер.код", "Пред.код", "Prev.code",
    /*  81 StatusHex    */ "код(Hex)", "код(Hex)", "код(Hex)",
};

namespace Cap {
// Each value is the index of the first text of its triple above, so Kcompr, the tenth caption, is
// 27. Inserting a triple in the middle shifts all the values after it.
enum : int {
    RecNo = 0, Date = 3, Time = 6, Vwork = 9, Vstd = 12, Valr = 15, VstdAlr = 18, P = 21,
    T = 24, Kcompr = 27, Kcorr = 30, Help = 33, Vmeter = 36, VstdTotal = 39,
    AlarmCur = 42, AlarmPrev = 45, AlarmValr = 48, AlarmVstdAlr = 51,
    Who = 54, Param = 57, Was = 60, Become = 63,
    OperT = 66, OperKcorr = 69, Flow = 72, SrvCur = 75, SrvPrev = 78, StatusHex = 81,
};
}

// Hourly, daily and monthly share columns 0..10.
constexpr std::array<int, 11> ValueGridCaptions = {
    Cap::RecNo, Cap::Date, Cap::Time, Cap::Vwork, Cap::Vstd, Cap::Valr, Cap::VstdAlr,
    Cap::P, Cap::T, Cap::Kcompr, Cap::Kcorr,
};
// The last column has no caption; -1 makes writeCaptions store an empty title.
constexpr std::array<int, 8> AlarmCaptions = {
    Cap::RecNo, Cap::Date, Cap::Time, Cap::AlarmCur, Cap::AlarmPrev, Cap::AlarmValr,
    Cap::AlarmVstdAlr, -1,
};
// The -1 is stored like any other width and handed back by colWidth.
constexpr std::array<int, 8> AlarmWidths = {45, 100, 60, 70, 70, 110, 110, -1};
constexpr std::array<int, 7> InterventionCaptions = {
    Cap::RecNo, Cap::Date, Cap::Time, Cap::Who, Cap::Param, Cap::Was, Cap::Become,
};
constexpr std::array<int, 8> OperativeCaptions = {
    Cap::RecNo, Cap::Date, Cap::Time, Cap::P, Cap::OperT, Cap::OperKcorr, Cap::Flow, Cap::Vmeter,
};
constexpr std::array<int, 5> ServiceCaptions = {
    Cap::RecNo, Cap::Date, Cap::Time, Cap::SrvCur, Cap::SrvPrev,
};
constexpr std::array<int, 3> StatusListCaptions = {Cap::StatusHex, Cap::SrvCur, Cap::SrvPrev};

constexpr int DayMonthAuxCol = 13;   // the decoder's auxiliary hexadecimal column

// Design widths; the edition set-up may replace them.
constexpr int ValueGridWidth = 61;
constexpr int InterventionWidth = 90;
constexpr int OperativeWidth = 110;
constexpr int PlainWidth = 64;
constexpr int StatusListWidth = 250;

// Writes row 0 from column 0 on and leaves columns beyond N as they are. The grid must already
// have N columns, because setCell ignores a column outside it.
template <std::size_t N>
void writeCaptions(ArchiveGrid& g, const std::array<int, N>& rows, int lang)
{
    for (std::size_t c = 0; c < N; ++c)
        g.setCell(0, static_cast<int>(c), rows[c] < 0 ? QString() : Tx(ArchiveGridTexts, rows[c], lang));
}

} // namespace

// ---- ArchiveGrid ------------------------------------------------------------

ArchiveGrid::ArchiveGrid(int colCount, int defaultColWidth)
    : m_colCount(std::max(colCount, 1)), m_defaultWidth(defaultColWidth)
{
    // A new grid has the caption row and one blank record row, the smallest size setRowCount
    // allows.
    m_cells.resize(2, QStringList(m_colCount));
    m_widths.resize(m_colCount, m_defaultWidth);
}

// The version is raised before the listener runs, so a listener that reads it sees the new number.
// It also counts changes made while no listener is set.
void ArchiveGrid::changed(GridChange::Kind kind, int firstRow, int lastRow)
{
    ++m_version;
    if (m_listener)
        m_listener(GridChange{kind, firstRow, lastRow});
}

// A request below 2 becomes 2, which keeps the caption row and one record row. New rows are blank.
// When the grid shrinks, the current row is pulled inside: row 9 in a grid cut to 5 rows becomes
// row 4. That move is covered by the Rows notice, with no separate Selection notice.
void ArchiveGrid::setRowCount(int rows)
{
    rows = std::max(rows, 2);
    if (rows == rowCount())
        return;
    m_cells.resize(rows, QStringList(m_colCount));
    m_row = std::min(m_row, rows - 1);
    changed(GridChange::Rows);
}

// Columns that remain keep their texts and widths; added ones are blank with the default width.
// Texts in removed columns are lost, so widening again brings back empty cells.
void ArchiveGrid::setColCount(int cols)
{
    cols = std::max(cols, 1);
    if (cols == m_colCount)
        return;
    m_colCount = cols;
    for (QStringList& r : m_cells)
        r.resize(cols);
    m_widths.resize(cols, m_defaultWidth);
    // At least one column stays outside the fixed part, and a one-column grid has none fixed.
    m_fixedCols = std::min(m_fixedCols, cols - 1);
    changed(GridChange::Columns);
}

// A position outside the grid reads as an empty text, so callers may probe without checking the
// size.
QString ArchiveGrid::cell(int row, int col) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= m_colCount)
        return {};
    return m_cells[row][col];
}

// An equal text is dropped without a notice, so rewriting the same captions or records does not
// disturb the listener. A position outside the grid is ignored, not added.
void ArchiveGrid::setCell(int row, int col, const QString& text)
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= m_colCount || m_cells[row][col] == text)
        return;
    m_cells[row][col] = text;
    changed(GridChange::Cells, row, row);
}

// Record n counts from 0. Record 4 sets 7 rows and returns row 5, leaving row 6 blank below it.
// The row count is set, not just raised, so a smaller n cuts off later rows.
int ArchiveGrid::beginRecordRow(int n)
{
    setRowCount(n + 3);
    return n + 1;
}

// The caption row and rows outside the grid are refused, not clamped, and the selection stays
// where it was.
void ArchiveGrid::setRow(int row)
{
    if (row < 1 || row >= rowCount() || row == m_row)
        return;
    m_row = row;
    changed(GridChange::Selection);
}

int ArchiveGrid::colWidth(int col) const
{
    return col >= 0 && col < m_colCount ? m_widths[col] : 0;
}

void ArchiveGrid::setColWidth(int col, int width)
{
    if (col < 0 || col >= m_colCount || m_widths[col] == width)
        return;
    m_widths[col] = width;
    changed(GridChange::Widths);
}

void ArchiveGrid::setFixedCols(int cols)
{
    cols = std::clamp(cols, 0, m_colCount - 1);
    if (cols == m_fixedCols)
        return;
    m_fixedCols = cols;
    changed(GridChange::Columns);
}

void ArchiveGrid::setVisible(bool on)
{
    if (on == m_visible)
        return;
    m_visible = on;
    changed(GridChange::Visibility);
}

// Captions, columns and widths survive. The cells are emptied before the grid shrinks because row
// 1 outlives the shrinking and would keep its old record. One Cells notice covers all the rows; a
// Rows notice follows if the count changes.
void ArchiveGrid::clearRecords()
{
    bool any = false;
    for (int r = 1; r < rowCount(); ++r)
        for (QString& c : m_cells[r])
            if (!c.isEmpty()) {
                c.clear();
                any = true;
            }
    if (any)
        changed(GridChange::Cells, 1, rowCount() - 1);
    setRowCount(2);
}

// ---- ArchiveViewLayout ------------------------------------------------------

void ArchiveViewLayout::ToggleArchiveView()
{
    // label48 alone decides the direction: 1 returns the whole layout to its defaults, and another
    // value switches to the alternative one.
    if (label48 == 1)
        *this = ArchiveViewLayout{};
    else
        *this = ArchiveViewLayout{1, 1, 1, 1, 2};
}

// ---- numberings -------------------------------------------------------------

std::optional<ArchiveKind> KindByClearCode(int code)
{
    // Codes 7, 8 and 10 have no grid here and give no kind.
    switch (code) {
    case 2: return ArchiveKind::Hourly;
    case 3: return ArchiveKind::Daily;
    case 4: return ArchiveKind::Monthly;
    case 5: return ArchiveKind::Alarm;
    case 6: return ArchiveKind::Operative;
    case 9: return ArchiveKind::Interventions;
    case 11: return ArchiveKind::Service;
    case 12: return ArchiveKind::HourlyAlarm;
    default: return std::nullopt;
    }
}

// These numbers also index the pageIndex12 array in SelectCurrentRecord. The hourly alarm grid has
// no area of its own.
std::optional<ArchiveKind> KindByArea(int area)
{
    switch (area) {
    case 1: return ArchiveKind::Alarm;
    case 2: return ArchiveKind::Hourly;
    case 3: return ArchiveKind::Operative;
    case 4: return ArchiveKind::Interventions;
    case 5: return ArchiveKind::Daily;
    case 6: return ArchiveKind::Monthly;
    case 7: return ArchiveKind::Service;
    default: return std::nullopt;
    }
}

std::optional<ArchiveKind> ArchiveGridByKind(int n)
{
    // The argument counts from 1 and the table from 0, so 4 picks the alarm grid.
    static constexpr std::array<ArchiveKind, 7> byKind = {
        ArchiveKind::Hourly, ArchiveKind::Daily, ArchiveKind::Monthly, ArchiveKind::Alarm,
        ArchiveKind::Interventions, ArchiveKind::Operative, ArchiveKind::Service,
    };
    if (n < 1 || n > 7)
        return std::nullopt;
    return byKind[n - 1];
}

// Pages count from 0. Page 3 is area 1, the alarms. A page outside the table gives 0, which
// KindByArea turns into no kind.
int AreaOfPage(int page)
{
    static constexpr std::array<int, 7> areas = {2, 5, 6, 1, 4, 3, 7};
    return page >= 0 && page < 7 ? areas[page] : 0;
}

std::optional<ArchiveKind> KindOfPage(int page)
{
    return KindByArea(AreaOfPage(page));
}

int ClassicColCount(ArchiveKind kind)
{
    switch (kind) {
    case ArchiveKind::Hourly: return 12;
    case ArchiveKind::Daily:
    case ArchiveKind::Monthly: return 16;
    case ArchiveKind::HourlyAlarm: return 11;
    case ArchiveKind::Service: return 5;
    case ArchiveKind::Alarm:
    case ArchiveKind::Interventions:
    case ArchiveKind::Operative: return 8;
    }
    // Reached just for a number that is not a named kind; the switch covers the named ones.
    return 8;
}

// A result of 0 means the count is left alone, which is how ClearArchiveGrids treats the service
// grid.
int NewCorColCount(ArchiveKind kind)
{
    switch (kind) {
    case ArchiveKind::Hourly:
    case ArchiveKind::Daily:
    case ArchiveKind::Monthly: return 25;
    case ArchiveKind::Alarm:
    case ArchiveKind::HourlyAlarm: return 17;
    case ArchiveKind::Interventions: return 8;
    case ArchiveKind::Operative: return 14;
    case ArchiveKind::Service: return 0;
    }
    return 0;
}

// Pads with zeros to at least five digits: 42 becomes "00042", while 123456 keeps its six.
// SelectCurrentRecord can read such a text back, since toInt accepts leading zeros.
QString RecordNumberText(int number)
{
    return QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0'));
}

// ---- ArchiveGrids -----------------------------------------------------------

namespace {
int designWidth(ArchiveKind kind)
{
    switch (kind) {
    case ArchiveKind::Hourly:
    case ArchiveKind::Daily:
    case ArchiveKind::Monthly: return ValueGridWidth;
    case ArchiveKind::Interventions: return InterventionWidth;
    case ArchiveKind::Operative: return OperativeWidth;
    default: return PlainWidth;
    }
}

ArchiveGrid designGrid(ArchiveKind kind)
{
    return ArchiveGrid(ClassicColCount(kind), designWidth(kind));
}
} // namespace

// ClearArchiveGrids indexes m_grids by the number of the kind, so this order must match the
// ArchiveKind enumeration.
ArchiveGrids::ArchiveGrids()
    : m_grids{designGrid(ArchiveKind::Hourly), designGrid(ArchiveKind::Daily),
              designGrid(ArchiveKind::Monthly), designGrid(ArchiveKind::Alarm),
              designGrid(ArchiveKind::HourlyAlarm), designGrid(ArchiveKind::Interventions),
              designGrid(ArchiveKind::Operative), designGrid(ArchiveKind::Service)},
      m_statusList(3, StatusListWidth)
{
    m_statusList.setVisible(false);
}

void ArchiveGrids::SetArchiveGridHeaders()
{
    SetArchiveGridHeaders(St().LanguageIndex);
}

// Restores the classic column counts and writes the captions in the given language. A count must
// be set before its captions: column 15 of the daily grid exists only once there are 16 columns.
// Repeating the call for another language changes the captions and leaves the records in the
// remaining columns alone.
void ArchiveGrids::SetArchiveGridHeaders(int lang)
{
    ArchiveGrid& hourly = grid(ArchiveKind::Hourly);
    ArchiveGrid& daily = grid(ArchiveKind::Daily);
    ArchiveGrid& monthly = grid(ArchiveKind::Monthly);
    hourly.setColCount(ClassicColCount(ArchiveKind::Hourly));
    for (ArchiveGrid* g : {&daily, &monthly}) {
        // The daily count serves the monthly grid too; both are 16.
        g->setColCount(ClassicColCount(ArchiveKind::Daily));
        // One unit of width makes the auxiliary column practically vanish, while its cells stay
        // readable through cell().
        g->setColWidth(DayMonthAuxCol, 1);
    }
    for (ArchiveGrid* g : {&hourly, &daily, &monthly}) {
        writeCaptions(*g, ValueGridCaptions, lang);
        g->setFixedCols(1);
    }
    // From column 11 on the value grids differ: the hourly one has the help column there, the
    // other two put the meter volume first and the help in column 12.
    hourly.setCell(0, 11, Tx(ArchiveGridTexts, Cap::Help, lang));
    for (ArchiveGrid* g : {&daily, &monthly}) {
        g->setCell(0, 11, Tx(ArchiveGridTexts, Cap::Vmeter, lang));
        g->setCell(0, 12, Tx(ArchiveGridTexts, Cap::Help, lang));
        g->setCell(0, 15, Tx(ArchiveGridTexts, Cap::VstdTotal, lang));
    }

    ArchiveGrid& alarm = grid(ArchiveKind::Alarm);
    alarm.setColCount(ClassicColCount(ArchiveKind::Alarm));
    for (int c = 0; c < static_cast<int>(AlarmWidths.size()); ++c)
        alarm.setColWidth(c, AlarmWidths[c]);
    writeCaptions(alarm, AlarmCaptions, lang);
    alarm.setFixedCols(1);

    writeCaptions(m_statusList, StatusListCaptions, lang);

    ArchiveGrid& interventions = grid(ArchiveKind::Interventions);
    // No column count is set here, because this grid has 8 columns in both the classic and the
    // newer layout.
    writeCaptions(interventions, InterventionCaptions, lang);
    interventions.setFixedCols(1);

    ArchiveGrid& operative = grid(ArchiveKind::Operative);
    operative.setColCount(ClassicColCount(ArchiveKind::Operative));
    writeCaptions(operative, OperativeCaptions, lang);
    operative.setFixedCols(1);

    // The service grid keeps its column count: the newer devices set their own.
    ArchiveGrid& service = grid(ArchiveKind::Service);
    writeCaptions(service, ServiceCaptions, lang);
    service.setFixedCols(1);
}

// A code without a grid does nothing, which lets ClearArchiveGrids run through a range that has
// gaps.
void ArchiveGrids::ClearArchiveGrid(int clearCode)
{
    if (const auto kind = KindByClearCode(clearCode))
        grid(*kind).clearRecords();
}

// For the newer devices the grids are widened first, then cleared, so the added columns start
// without records. The daily grid, for example, goes from 16 to 25 columns.
void ArchiveGrids::ClearArchiveGrids(bool isNewCor)
{
    if (isNewCor)
        for (int k = 0; k < ArchiveKindCount; ++k)
            if (const int cols = NewCorColCount(static_cast<ArchiveKind>(k)))
                m_grids[k].setColCount(cols);
    for (int code = 2; code <= 11; ++code)
        ClearArchiveGrid(code);
}

void ArchiveGrids::GridsToFirstRow()
{
    for (ArchiveGrid& g : m_grids)
        g.setRow(1);
}

// Rows are taken to hold consecutive record numbers, so the target row follows from the number in
// row 1. With 3 in row 1 and a current index of 5, row 5 + 1 - 3 = 3 is selected. An empty or
// non-numeric first cell means there is nothing to count from, and the selection stays. It also
// stays when the index does not exceed the first number or the grid has too few rows.
void ArchiveGrids::SelectCurrentRecord(int area, const std::array<std::uint16_t, 12>& pageIndex12)
{
    const auto kind = KindByArea(area);
    if (!kind)
        return;
    ArchiveGrid& g = grid(*kind);
    bool isNumber = false;
    const int first = g.cell(1, 0).trimmed().toInt(&isNumber);
    if (!isNumber)
        return;
    const int p = pageIndex12[area];
    if (first < p && g.rowCount() > 3 && g.rowCount() >= p)
        g.setRow(p + 1 - first);   // a row past the grid is refused
}

void ArchiveGrids::SelectFirstRow(int page)
{
    if (const auto kind = KindOfPage(page))
        grid(*kind).setRow(1);
    // The hourly alarm grid shares page 3 with the alarm grid. KindOfPage cannot name it, so it is
    // moved separately.
    if (page == 3)
        grid(ArchiveKind::HourlyAlarm).setRow(1);
}

void ArchiveGrids::SelectLastRow(int page)
{
    // This is the last row of the grid, whether or not it holds a record.
    auto toLast = [](ArchiveGrid& g) { g.setRow(g.rowCount() - 1); };
    if (const auto kind = KindOfPage(page))
        toLast(grid(*kind));
    if (page == 3)
        toLast(grid(ArchiveKind::HourlyAlarm));
}

// Stops at the last row without wrapping round. On page 3 the alarm grid moves alone, unlike the
// jumps to the first and last row.
void ArchiveGrids::StepRowDown(int page)
{
    if (const auto kind = KindOfPage(page)) {
        ArchiveGrid& g = grid(*kind);
        if (g.row() < g.rowCount() - 1)
            g.setRow(g.row() + 1);
    }
}

// Stops at row 1, as row 0 holds the captions.
void ArchiveGrids::StepRowUp(int page)
{
    if (const auto kind = KindOfPage(page)) {
        ArchiveGrid& g = grid(*kind);
        if (g.row() > 1)
            g.setRow(g.row() - 1);
    }
}

void ArchiveGrids::SelectCurrentRecordOfPage(int page, const std::array<std::uint16_t, 12>& pageIndex12)
{
    // Area 0 stands for a page without an archive and is skipped.
    if (const int area = AreaOfPage(page))
        SelectCurrentRecord(area, pageIndex12);
}

// The one shared set, built on the first call. Callers get a reference, so a change made through
// one is seen by the others.
ArchiveGrids& CorrectGrids()
{
    static ArchiveGrids grids;
    return grids;
}
