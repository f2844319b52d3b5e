/*
 * Stores the sheet's grids as rows of strings and owns the shared sheet, sensor configuration and
 * view flags, each created on first use. Writers change cells without any notice; the window's
 * tables follow when TmSheet::changed is called afterwards.
 */
#include "telemech/TmSheet.h"

#include <algorithm>

void TmGrid::resize(int rows, int cols)
{
    rows = std::max(rows, 0);
    cols = std::max(cols, 0);
    m_cells.resize(std::size_t(rows));
    // Each row is brought to exactly the new column count, which lets cell() and setCell() index a
    // row after testing the column against m_cols alone.
    for (QStringList& r : m_cells) {
        while (r.size() < cols)
            r << QString();
        while (r.size() > cols)
            r.removeLast();
    }
    m_cols = cols;
}

QString TmGrid::cell(int row, int col) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= m_cols)
        return {};
    return m_cells[std::size_t(row)][col];
}

void TmGrid::setCell(int row, int col, const QString& text)
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= m_cols)
        return;
    m_cells[std::size_t(row)][col] = text;
}

void TmGrid::fillData(const QString& text)
{
    for (int r = 1; r < rowCount(); ++r)
        for (int c = 1; c < m_cols; ++c)
            setCell(r, c, text);
}

void TmGrid::setHeaders(const QStringList& titles)
{
    for (int c = 0; c < titles.size(); ++c)
        setCell(0, c, titles[c]);
}

void TmGrid::numberRows()
{
    for (int r = 1; r < rowCount(); ++r)
        setCell(r, 0, QString::number(r));
}

QStringList TmGrid::row(int row) const
{
    return row >= 0 && row < rowCount() ? m_cells[std::size_t(row)] : QStringList();
}

void TmSheet::changed() const
{
    if (listener)
        listener();
}

TmSheet& TmWin()
{
    static TmSheet sheet;
    return sheet;
}

void ResetTmSheet()
{
    // Assigning a fresh TmSheet would drop the listener, so it is carried over for the attached
    // window to be told.
    auto listener = TmWin().listener;
    TmWin() = TmSheet{};
    TmWin().listener = listener;
    TmConfig() = TmSensorConfig{};
    TmFlags() = TmViewFlags{};
    TmWin().changed();
}

TmSensorConfig& TmConfig()
{
    static TmSensorConfig config;
    return config;
}

TmViewFlags& TmFlags()
{
    static TmViewFlags flags;
    return flags;
}
