#pragma once
// The end of a report run: the whole day report file in the preview, or the
// file cut into page files with page headings and margins, shown page by
// page.  The first line of RepDay (the report's title line) is repeated under
// the page headings and is not a page line itself.

#include <QString>

// Writes one line of the page being built: LeftIndent blanks and the text
// into the page file, the same with "№" shown as "N" into the preview.
void AppendPreviewLine(const QString& text);

// Counts the pages that paging will produce into TotalPages; false (after the
// long-line warning) when a line does not fit CharsPerLine, or when RepDay
// cannot be read.
bool CountReportPages();

// Cuts RepDay into RpList1, RpList2, ... and shows them; true when all pages
// were written.  Nothing is written when the count fails.
bool PaginateReport();

// Shows the whole of RepDay, control characters dropped and "№" as "N".
void PreviewReport();

// The complex's serial number, or the corrector number when it is "X" (or not set).
QString ComplexSerialText();

// Written when a line is wider than the printable line; the same Russian text
// in every language.
inline constexpr char LongLineWarning[] = "ДЛИНА СТРОКИ БОЛЬШЕ - УМЕНЬШИТЕ РАЗМЕР ШРИФТА";
