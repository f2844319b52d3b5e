#pragma once
// What the report window's preview shows, without the widget: its lines and
// its font.  The window's text view follows the change notifications; the
// save command writes the lines exactly as they stand.

#include <QString>
#include <QStringList>
#include <functional>

class ReportPreview {
public:
    enum class Change { Cleared, LineAppended, Font };
    using Listener = std::function<void(Change, const QString& line)>;

    const QStringList& lines() const { return m_lines; }
    bool isEmpty() const { return m_lines.isEmpty(); }
    void clear();
    // Shows again what the last clear() took away: a run that is refused
    // after it started leaves the preview as the user saw it.
    void restoreCleared();
    void appendLine(const QString& line);

    QString fontName() const { return m_fontName; }
    int fontSize() const { return m_fontSize; }
    void setFont(const QString& name, int size);

    // One listener: the report window while it is open.
    void setListener(Listener listener) { m_listener = std::move(listener); }

private:
    void notify(Change change, const QString& line = QString());

    QStringList m_lines;
    QStringList m_cleared;
    QString m_fontName = QStringLiteral("Courier New");
    int m_fontSize = 8;
    Listener m_listener;
};

ReportPreview& Preview();
