#pragma once
// Small text helpers that almost every unit calls: blanks, padding, filters,
// the pieces of the "|"/"-" report tables and the one-character flags.
//
// A blank is the character 32 only; tabs are not blanks here.  Where a filter
// speaks of a character's code it means its Windows-1251 code: below 128 that
// is the same as the Unicode value, and every Cyrillic letter has a code of
// 128 or more, so comparing QChar::unicode() against a limit below 128 gives
// the same answer.  The filters take texts of any length.
//
// Widths and counts that the callers pass as a byte are plain ints here; a
// value below the one that makes sense (negative, 0) gives the shortest result.

#include <QByteArray>
#include <QString>
#include <functional>

// The four-character ditto mark of report columns.
inline const QString DittoMark = QStringLiteral("-\"\"-");

// Blanks and single characters.
QString StripChar(const QString& text, QChar c);
QString StripSpaces(const QString& text);
QString TrimLeadingSpaces(const QString& text);
QString TrimTrailingSpaces(const QString& text);
QString TrimSpaces(const QString& text);
QString CollapseSpaces(const QString& text);   // runs of blanks become one blank
QString RepeatChar(QChar c, int count);
// Never shorten a text that is already width long or longer.
QString PadLeft(QChar fill, const QString& text, int width);
QString PadRight(QChar fill, const QString& text, int width);

// Filters.
QString KeepCharsAbove20(const QString& text);        // codes 21..31 survive
QString KeepPrintableChars(const QString& text);      // codes 32 and above
QString KeepPrintableChars255(const QString& text);
QString KeepDigitsAndMinus(const QString& text);
QString BlankCtrlChars(const QString& text);          // codes below 16 become blanks
QByteArray StripLineCtrlBytes(const QByteArray& bytes); // drops 0, 1, 2, LF, CR
QString StripLineCtrlBytes(const QString& text);
QString ReplaceNumeroSign(const QString& text);       // "№" becomes "N"

// Report and display pieces.
QString ValueOrDitto(bool flag, const QString& text);
QString DittoIfSame(const QString& text, const QString& previous);
QString Dashes(int n);            // at least one dash
QString DashLine(int n);
QString TableRuleLine(int width); // "|---|"; below 3 gives "||"
QString TableCell(const QString& text, int width);
QString TableCellClosed(const QString& text, int width);

// WriteCharLine hands its line to the report line writer that the reports
// register; without one the line goes nowhere.
using ReportLineWriter = std::function<void(const QString&)>;
void SetReportLineWriter(ReportLineWriter writer);
void WriteCharLine(QChar c, int n);

// Small predicates and checks.
bool IsCharOne(QChar c);
QChar BoolToFlagChar(bool flag);
bool IsEven(qint64 value);
// False, after an error box, for a text of 33 characters or more.
bool CheckMax32Chars(const QString& text);
