/*
 * Shows an archive grid as a Qt table and keeps the two in step. The grid holds the cells; the
 * model caches only the row and column counts, because Qt must be told of a change in count before
 * and after it happens. Grid notifications reach onGridChange, which turns them into model
 * signals, and the view answers those by setting widths, current row and visibility again. In the
 * other direction a new current row is written to the grid, unless m_syncing is set. The grid must
 * outlive the view.
 */
#include "classic/CorrectGridView.h"

#include "classic/ArchiveGrid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QItemSelectionModel>

#include <algorithm>

ArchiveGridModel::ArchiveGridModel(ArchiveGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), m_grid(grid)
{
    resync();
}

void ArchiveGridModel::resync()
{
    beginResetModel();
    m_rows = m_grid.rowCount() - 1;
    m_cols = m_grid.colCount();
    endResetModel();
    // Registered after the reset is finished, so the counts are current when a notification comes.
    // The lambda holds a bare this, which is why the view's destructor clears the listener.
    m_grid.setListener([this](const GridChange& c) { onGridChange(c.kind, c.firstRow, c.lastRow); });
}

int ArchiveGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int ArchiveGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_cols; }

QVariant ArchiveGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // Grid row 0 holds the captions, so view row 0 reads grid row 1.
    return m_grid.cell(index.row() + 1, index.column());
}

QVariant ArchiveGridModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (o == Qt::Horizontal)
        return m_grid.cell(0, section);
    return section + 1;
}

// Only the count is compared, so rows come and go at the end of the view wherever the grid
// changed. With m_rows 4 and a grid of 8 rows, rows is 7 and view rows 4 to 6 are announced.
// m_rows changes between the begin and end calls, as Qt expects rowCount to answer the old count
// before and the new one after.
void ArchiveGridModel::syncRows()
{
    const int rows = m_grid.rowCount() - 1;
    if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows({}, rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
}

void ArchiveGridModel::syncColumns()
{
    const int cols = m_grid.colCount();
    if (cols > m_cols) {
        beginInsertColumns({}, m_cols, cols - 1);
        m_cols = cols;
        endInsertColumns();
    } else if (cols < m_cols) {
        beginRemoveColumns({}, cols, m_cols - 1);
        m_cols = cols;
        endRemoveColumns();
    }
}

void ArchiveGridModel::onGridChange(int kind, int firstRow, int lastRow)
{
    switch (kind) {
    case GridChange::Cells:
        if (firstRow == 0)
            emit headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
        // Grid rows become view rows, cut to those the model has announced. For a change of grid
        // rows 0 to 3 with m_rows 5, top is 0 and bottom is 2. A change wholly beyond m_rows
        // leaves top above bottom and emits nothing.
        if (lastRow >= 1 && m_rows > 0) {
            const int top = std::max(firstRow, 1) - 1;
            const int bottom = std::min(lastRow - 1, m_rows - 1);
            if (top <= bottom)
                emit dataChanged(index(top, 0), index(bottom, m_cols - 1));
        }
        break;
    case GridChange::Rows:
        syncRows();
        // Comes after syncRows because applySelection ignores a grid row that the model does not
        // have yet.
        emit selectionChanged();
        break;
    case GridChange::Columns:
        syncColumns();
        emit widthsChanged();
        break;
    case GridChange::Widths:
        emit widthsChanged();
        break;
    case GridChange::Selection:
        emit selectionChanged();
        break;
    case GridChange::Visibility:
        emit visibilityChanged();
        break;
    }
}

ArchiveGridView::ArchiveGridView(ArchiveGrid& grid, QWidget* parent)
    : QTableView(parent), m_model(new ArchiveGridModel(grid, this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    connect(m_model, &ArchiveGridModel::widthsChanged, this, &ArchiveGridView::applyWidths);
    connect(m_model, &ArchiveGridModel::selectionChanged, this, &ArchiveGridView::applySelection);
    connect(m_model, &ArchiveGridModel::visibilityChanged, this, &ArchiveGridView::applyVisibility);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        applyWidths();
        applySelection();
    });
    // Each column as wide as its caption and its widest value: nothing is cut.
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& top, const QModelIndex& bottom) { widenFor(top.row(), bottom.row()); });
    // The range 0 to -1 holds no rows, so only the captions are measured.
    connect(m_model, &QAbstractItemModel::headerDataChanged, this, [this] { widenFor(0, -1); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { widenFor(first, last); });
    // The view's own moves of the current row while rows come and go are not
    // the user's: the grid keeps its selection then.
    auto hold = [this] { m_syncing = true; };
    auto release = [this] { m_syncing = false; };
    connect(m_model, &QAbstractItemModel::rowsAboutToBeInserted, this, hold);
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this, hold);
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, hold);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, release);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, release);
    connect(m_model, &QAbstractItemModel::modelReset, this, release);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!m_syncing && current.isValid())
                    this->grid().setRow(current.row() + 1);
            });
    // The model's first reset ran in its own constructor, before these connections existed; this
    // one reaches them and sets widths and selection.
    attach();
}

ArchiveGridView::~ArchiveGridView() { grid().setListener({}); }

void ArchiveGridView::attach()
{
    m_model->resync();
    applyVisibility();
}

void ArchiveGridView::applyWidths()
{
    const ArchiveGrid& g = grid();
    for (int c = 0; c < g.colCount(); ++c) {
        const int w = g.colWidth(c);
        // A width of one pixel keeps a column out of sight, as no width does.
        setColumnHidden(c, w <= 1);
        // The grid's width is a minimum: 60 with text needing 84 gives 84, and 100 stays 100.
        // Unlike widenFor, this can also make a column narrower again.
        if (w > 1)
            setColumnWidth(c, std::max(w, textWidth(c, 0, m_model->rowCount() - 1)));
    }
}

int ArchiveGridView::textWidth(int col, int firstRow, int lastRow) const
{
    // Room on both sides of the text plus one pixel: a focus margin of 3 gives 2 * (3 + 1) + 1 =
    // 9. widenFor repeats the formula, so change both together.
    const int cellMargin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 1;
    return std::max(valuesWidth(QFontMetrics(font()), cellMargin, col, firstRow, lastRow), captionWidth(col));
}

int ArchiveGridView::valuesWidth(const QFontMetrics& cells, int cellMargin, int col, int firstRow,
                                 int lastRow) const
{
    int widest = 0;
    for (int r = std::max(firstRow, 0); r <= lastRow && r < m_model->rowCount(); ++r) {
        const QString t = m_model->data(m_model->index(r, col), Qt::DisplayRole).toString();
        if (!t.isEmpty())
            widest = std::max(widest, cells.horizontalAdvance(t) + cellMargin);
    }
    return widest;
}

int ArchiveGridView::captionWidth(int col) const
{
    const QString caption = m_model->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
    if (caption.isEmpty())
        return 0;
    // Captions change seldom while cells change by the thousand: measure each once.
    if (const auto it = m_captionWidths.constFind(caption); it != m_captionWidths.cend())
        return *it;
    const QHeaderView* h = horizontalHeader();
    const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) + 1;
    // The caption over the selected row is drawn bold.
    QFont bold = h->font();
    bold.setBold(true);
    const int width = QFontMetrics(bold).size(0, caption).width() + margin;
    m_captionWidths.insert(caption, width);
    return width;
}

// Measures just the given rows and only ever grows a column, which keeps frequent cell changes
// cheap. Hidden columns are passed over; applyWidths measures them when they get a width above 1.
void ArchiveGridView::widenFor(int firstRow, int lastRow)
{
    const QFontMetrics cells(font());
    const int cellMargin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 1;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (isColumnHidden(c))
            continue;
        const int need = std::max(valuesWidth(cells, cellMargin, c, firstRow, lastRow), captionWidth(c));
        if (need > columnWidth(c))
            setColumnWidth(c, need);
    }
}

void ArchiveGridView::changeEvent(QEvent* e)
{
    // The cached widths are keyed by text alone, so they hold for one font and style only.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
        m_captionWidths.clear();
    QTableView::changeEvent(e);
}

void ArchiveGridView::applySelection()
{
    const int row = grid().row() - 1;
    if (row < 0 || row >= m_model->rowCount())
        return;
    // Without this flag the move made here would come back through currentRowChanged and be
    // written to the grid as a user's choice.
    m_syncing = true;
    setCurrentIndex(m_model->index(row, 0));
    selectRow(row);
    m_syncing = false;
}

void ArchiveGridView::applyVisibility() { setVisible(grid().visible()); }
