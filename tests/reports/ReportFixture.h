#pragma once
// Shared set-up of the report tests: a program folder, clean report state,
// a PDF printer, and golden files for text output.

#include "support/Support.h"

#include <QStringList>
#include <ostream>

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class QMenuBar;
class QAction;

// Every test of this program: fresh program folder, message recorder, the
// report choices, seams, hooks, dialogs and preview back to their start, the
// page set-up defaults, the archive grids empty and one PDF printer.
class ReportTest : public SornTest {
protected:
    ReportTest();
    ~ReportTest() override;

    QString pdfPath() const { return folder.path(QStringLiteral("print.pdf")); }
    // RepDay with these lines (the first is the title line).
    void writeDayFile(const QStringList& lines);
    // The lines of a program-folder file (Windows-1251, CR LF); an absent file gives nothing.
    QStringList fileLines(const QString& rel) const;
    // Page files RpList1, RpList2, ... that exist.
    int pageFileCount() const;
    // Geometry in force for paging.
    void setGeometry(int linesPerPage, int charsPerLine, int top, int bottom, int indent);
    // Gives the grid `n` records.
    void fillGrid(int kind, int n);
    // The corrector counts kilograms of a technical gas (in the interface language).
    void massUnit();
    // A field of the corrector window.
    void corField(const char* name, const QString& text);

    FixedClock clock{QStringLiteral("15.03.2024 10:20:30")};
};

// Compares with tests/reports/golden/<name>; SORN_UPDATE_GOLDEN=1 writes the file instead.
void ExpectGolden(const QString& name, const QStringList& lines);

// Clicks a menu bar item, or the item of one of its menus, as a user would.
void ClickMenu(QMenuBar* bar, QAction* item);

// The text of a PDF file page by page (pdftotext).
QStringList PdfPages(const QString& path);
