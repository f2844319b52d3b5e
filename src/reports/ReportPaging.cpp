/*
 * Cuts the day report file into page files and mirrors each page line in the preview.
 * PaginateReport walks the file twice: CountReportPages goes first, because page 1 prints
 * TotalPages and a line that is too long has to stop the run before page files appear; the second
 * walk writes. Both walks start from startPaging, share PageLine and PageNo in the program state,
 * and must break pages by the same rules, or the printed total is wrong. PreviewReport does no
 * paging and shows the file whole.
 */
#include "reports/ReportPaging.h"

#include "common/StrUtil.h"
#include "common/TextFile.h"
#include "reports/ReportChoices.h"
#include "reports/ReportFiles.h"
#include "reports/ReportHead.h"
#include "reports/ReportHooks.h"
#include "reports/ReportPreview.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

#include <optional>

namespace {

LineFile& pageFile()
{
    // One page file serves both functions: AppendPreviewLine writes to whatever PaginateReport
    // opened last with create(), so a page must be open before a line is appended.
    static LineFile file;
    return file;
}

// RepDay's lines; RepFileDirty is set while it is being read, as for the
// writer, and cleared by CloseReportFile.
std::optional<QStringList> readDayFile()
{
    auto lines = ReadTextLines(ReportDayFilePath());
    if (lines)
        St().RepFileDirty = true;
    return lines;
}

// Page 1, line 1, and RepDay with its first line kept as FirstReportLine.
std::optional<QStringList> startPaging()
{
    St().PageLine = 1;
    St().PageNo = 1;
    auto lines = readDayFile();
    // value(0) gives an empty string for an empty file, where at(0) would be out of range.
    if (lines)
        St().FirstReportLine = lines->value(0);
    return lines;
}

// The heading lines that open page `page`, before the top margin.
QStringList pageHeadings(int page)
{
    const ProgramState& s = St();
    QStringList out;
    if (page == 1)
        out << QStringLiteral("Всего листов: ") + QString::number(s.TotalPages);
    const QString n = QString::number(page);
    switch (RepChoices().kind) {
    case RepKind::Report:
        // A Report opens page 1 with the total line alone, while StatD and Index put their heading
        // and title on page 1 too. The count uses the size of this list, so a page must get the
        // same number of headings in both walks.
        if (page != 1) {
            if (IsComplexForm())
                out << QStringLiteral("Лист ") + n + QStringLiteral("/ Комплекс ") + CorText("ComboBox2") +
                           QStringLiteral(" N ") + ComplexSerialText() + QStringLiteral(" /");
            else
                out << QStringLiteral("Лист ") + n + QStringLiteral("/ Коректор ") + s.ModelName +
                           QStringLiteral(" N ") + CorText("StaticText1") + QStringLiteral(" /");
            out << s.FirstReportLine;
        }
        break;
    case RepKind::StatD:
        out << QStringLiteral("Лист ") + n + QStringLiteral(" / стат.данные") << s.FirstReportLine;
        break;
    case RepKind::Index:
        out << QStringLiteral("Лист ") + n + QStringLiteral(" / перечень") << s.FirstReportLine;
        break;
    default:
        break;
    }
    return out;
}

// PageLine is the number of the next line, not of the last one written. With LinesPerPage 60 and
// BottomMargin 3 the limit is 55: the page is full after 54 lines, and the 5 closing blanks bring
// it to 59.
bool pageIsFull()
{
    const ProgramState& s = St();
    return s.PageLine >= s.LinesPerPage - s.BottomMargin - 2;
}

// Three columns stay free besides the indent, and the comparison is strict: with CharsPerLine 80
// and LeftIndent 5, 71 characters fit and 72 do not.
bool fitsLine(const QString& line)
{
    return int(line.size()) + St().LeftIndent + 3 < St().CharsPerLine;
}

// The refused report shows nothing; the preview keeps what it showed before the run.
void longLineWarning()
{
    MsgBox(QString::fromUtf8(LongLineWarning), QString(), MsgIcon::Warning, MsgButtons::Ok);
    Preview().restoreCleared();
}

} // namespace

void AppendPreviewLine(const QString& text)
{
    const QString line = PadLeft(u' ', text, int(text.size()) + St().LeftIndent);
    pageFile().writeLine(line);
    Preview().appendLine(ReplaceNumeroSign(line));
    ++St().PageLine;
}

bool CountReportPages()
{
    ProgramState& s = St();
    const auto lines = startPaging();
    if (!lines)
        return false;
    for (qsizetype i = 1; i < lines->size(); ++i) {
        // PageLine 1 marks a page just begun. Headings and top margin are only added up here; in
        // the writing walk AppendPreviewLine counts them line by line.
        if (s.PageLine == 1)
            s.PageLine += pageHeadings(s.PageNo).size() + s.TopMargin;
        ++s.PageLine;
        if (!fitsLine(lines->at(i))) {
            longLineWarning();
            CloseReportFile();
            return false;
        }
        // A report that ends on a full page has no page after it.
        if (pageIsFull() && i + 1 < lines->size()) {
            ++s.PageNo;
            s.PageLine = 1;
        }
    }
    CloseReportFile();
    s.TotalPages = s.PageNo;
    return true;
}

bool PaginateReport()
{
    if (!CountReportPages())
        return false;
    ProgramState& s = St();
    const auto lines = startPaging();
    if (!lines)
        return false;
    if (!pageFile().create(PageFilePath(s.PageNo))) {
        CloseReportFile();
        return false;
    }
    for (qsizetype i = 1; i < lines->size(); ++i) {
        const QString line = BlankCtrlChars(lines->at(i));
        if (s.PageLine == 1) {
            for (const QString& heading : pageHeadings(s.PageNo))
                AppendPreviewLine(heading);
            for (int k = 0; k < s.TopMargin; ++k)
                AppendPreviewLine(QString());
        }
        AppendPreviewLine(line);
        if (!fitsLine(line)) {
            longLineWarning();
            CloseReportFile();
            pageFile().close();
            return false;
        }
        if (pageIsFull()) {
            // Only a full page is closed with blanks; a last page that ends early gets none.
            for (int k = 0; k < s.BottomMargin + 2; ++k)
                AppendPreviewLine(QString());
            pageFile().close();
            // Leaves before PageNo moves on, so no empty page file follows a full last page and
            // the number of files agrees with TotalPages.
            if (i + 1 == lines->size())
                break;
            ++s.PageNo;
            s.PageLine = 1;
            if (!pageFile().create(PageFilePath(s.PageNo))) {
                CloseReportFile();
                return false;
            }
        }
    }
    CloseReportFile();
    pageFile().close();
    return true;
}

void PreviewReport()
{
    const auto lines = readDayFile();
    if (!lines)
        return;
    for (const QString& line : *lines)
        Preview().appendLine(ReplaceNumeroSign(StripControlChars(line)));
    CloseReportFile();
}

QString ComplexSerialText()
{
    return CorText(CorFieldRead("StaticText_FZL") ? "StaticText_FZL" : "StaticText1");
}
