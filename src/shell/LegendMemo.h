#pragma once
// The columns of the legend windows: borderless read-only memos in the
// window's colour, one text line per entry.

class QFont;
class QPlainTextEdit;
class QWidget;

QPlainTextEdit* LegendMemo(QWidget* parent, const char* name, const QFont& font);
