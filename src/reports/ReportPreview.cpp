/*
 * Holds the report lines and font shown in the preview and tells one listener, if set, about each
 * change after it is made.
 */
#include "reports/ReportPreview.h"

#include <utility>

void ReportPreview::clear()
{
    m_cleared = std::exchange(m_lines, {});
    notify(Change::Cleared);
}

void ReportPreview::restoreCleared()
{
    // The copy is needed because clear() overwrites m_cleared with the current lines, which would
    // lose the ones being restored.
    const QStringList lines = m_cleared;
    clear();
    for (const QString& line : lines)
        appendLine(line);
}

void ReportPreview::appendLine(const QString& line)
{
    m_lines << line;
    notify(Change::LineAppended, line);
}

void ReportPreview::setFont(const QString& name, int size)
{
    m_fontName = name;
    m_fontSize = size;
    notify(Change::Font);
}

void ReportPreview::notify(Change change, const QString& line)
{
    if (m_listener)
        m_listener(change, line);
}

ReportPreview& Preview()
{
    static ReportPreview preview;
    return preview;
}
