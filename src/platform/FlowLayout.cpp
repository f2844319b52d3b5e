/*
 * Arranges widgets from left to right and wraps them onto new rows, so the height follows from the
 * width. Measuring and placing share arrange(), so heightForWidth() reports the height that
 * setGeometry() then uses for the same width. Items that report themselves empty, such as hidden
 * widgets, take no space.
 */
#include "platform/FlowLayout.h"

#include <QWidget>

#include <algorithm>

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent)
{
    setSpacing(spacing);
}

FlowLayout::~FlowLayout()
{
    // The layout owns its items; takeAt(0) returns null once the list is empty, which ends the
    // loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return m_items.value(index);
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    // As narrow as the widest item: the rest goes onto further rows.
    QSize size;
    for (const QLayoutItem* item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // Everything on one row.
    int width = 0, height = 0, n = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize s = item->sizeHint();
        // Spacing goes before each item but the first: widths 30, 20 and 10 with spacing 5 add up
        // to 70.
        width += s.width() + (n++ ? spacing() : 0);
        height = std::max(height, s.height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x(), y = area.y(), rowHeight = 0;
    // Items of one row share its height.
    QList<QLayoutItem*> row;
    // Reads y and rowHeight by reference, so it must run before the loop moves them on to the next
    // row.
    const auto placeRow = [&] {
        if (apply) {
            int left = area.x();
            for (QLayoutItem* item : row) {
                const int w = std::min(item->sizeHint().width(), area.width());
                item->setGeometry(QRect(left, y, w, rowHeight));
                left += w + spacing();
            }
        }
        row.clear();
    };
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize s = item->sizeHint();
        // With an area 100 wide, spacing 5 and widths 40, 40 and 30, x is 90 at the third item and
        // 90 + 30 passes the edge, so a new row starts. The test for an empty row keeps an
        // oversized first item from leaving a blank row above it.
        if (!row.isEmpty() && x + s.width() > area.x() + area.width()) {
            placeRow();
            y += rowHeight + spacing();
            x = area.x();
            rowHeight = 0;
        }
        row << item;
        x += s.width() + spacing();
        rowHeight = std::max(rowHeight, s.height());
    }
    placeRow();
    const QMargins m = contentsMargins();
    // y already includes the top margin, so only the offset of rect comes off and the bottom
    // margin goes on.
    return y + rowHeight - rect.y() + m.bottom();
}
