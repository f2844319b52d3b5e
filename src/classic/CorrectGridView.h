#pragma once
// A table view over one archive grid of the corrector window.  The grid
// (classic/ArchiveGrid.h) is the data; the view only shows it and follows its
// change notifications: row 0 of the grid becomes the column captions, rows
// 1 .. rowCount − 1 the rows of the view (the last one empty, as the grid
// keeps it), widths of −1 hide a column, the grid's selected row is the
// view's current row and a click in the view selects the grid's row.

#include <QAbstractTableModel>
#include <QHash>
#include <QTableView>

class ArchiveGrid;
class QFontMetrics;

class ArchiveGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ArchiveGridModel(ArchiveGrid& grid, QObject* parent = nullptr);

    ArchiveGrid& grid() const { return m_grid; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    // Takes the grid's rows and columns afresh (a grid that was replaced).
    void resync();

signals:
    void widthsChanged();
    void selectionChanged();
    void visibilityChanged();

private:
    void onGridChange(int kind, int firstRow, int lastRow);
    void syncRows();
    void syncColumns();

    ArchiveGrid& m_grid;
    int m_rows = 0;   // view rows: grid rows less the caption row
    int m_cols = 0;
};

class ArchiveGridView : public QTableView {
    Q_OBJECT
public:
    ArchiveGridView(ArchiveGrid& grid, QWidget* parent = nullptr);
    ~ArchiveGridView() override;

    ArchiveGridModel* gridModel() const { return m_model; }
    ArchiveGrid& grid() const { return m_model->grid(); }
    // Listens to the grid again and shows it as it stands.
    void attach();

protected:
    void changeEvent(QEvent* e) override;

private:
    void applyWidths();
    // The width that the caption of `col` and its values in the view rows
    // firstRow..lastRow need; a column narrower than that grows.
    int textWidth(int col, int firstRow, int lastRow) const;
    int valuesWidth(const QFontMetrics& cells, int cellMargin, int col, int firstRow, int lastRow) const;
    int captionWidth(int col) const;
    void widenFor(int firstRow, int lastRow);
    void applySelection();
    void applyVisibility();

    ArchiveGridModel* m_model;
    bool m_syncing = false;
    mutable QHash<QString, int> m_captionWidths;   // caption text -> pixels
};
