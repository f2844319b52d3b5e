/*
 * Appends coloured lines at the end of a log and scrolls to them. Both public functions hand their
 * document to AppendTo and give the cursor it returns back to the widget, so a null widget is
 * turned away first.
 */
#include "ColoredLine.h"

#include "shell/ProgramState.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

int ColoredLineFontSize() { return St().NonStdDpi ? 7 : 8; }

namespace {

QTextCursor AppendTo(QTextDocument* doc, const QStringList& lines, const QColor& colour)
{
    QTextCharFormat fmt;
    fmt.setForeground(colour);
    fmt.setFontFamilies({QStringLiteral("Courier New"), QStringLiteral("monospace")});
    fmt.setFontFixedPitch(true);
    fmt.setFontPointSize(ColoredLineFontSize());
    QTextCursor c(doc);
    c.movePosition(QTextCursor::End);
    for (QString line : lines) {
        // The numero sign is not in every log font.
        line.replace(QChar(0x2116), QLatin1Char('N'));
        // The break goes before a line, not after it, so the log neither starts with a blank line
        // nor ends with an empty block.
        if (!doc->isEmpty())
            c.insertBlock();
        c.insertText(line, fmt);
    }
    return c;
}

} // namespace

void AppendColoredLine(QTextEdit* edit, const QString& text, const QColor& colour)
{
    if (!edit)
        return;
    edit->setTextCursor(AppendTo(edit->document(), {text}, colour));
    edit->ensureCursorVisible();
}

void AppendColoredLines(QPlainTextEdit* edit, const QStringList& lines, const QColor& colour)
{
    if (!edit)
        return;
    edit->setTextCursor(AppendTo(edit->document(), lines, colour));
    edit->ensureCursorVisible();
}
