#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

class QPlainTextEdit;
class QTextEdit;

// The one writer of coloured log lines: every log window (polling logs, the
// developer log, the exchange monitor, the port scanner) appends through it,
// one line per text, in the fixed-pitch log font.
void AppendColoredLine(QTextEdit* edit, const QString& text, const QColor& colour);
void AppendColoredLines(QPlainTextEdit* edit, const QStringList& lines, const QColor& colour);

// The log font's size: 7 points on screens that are not at 96 dpi, else 8.
int ColoredLineFontSize();
