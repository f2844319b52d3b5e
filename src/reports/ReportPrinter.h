#pragma once
// The printer layer of the reports: which printers exist, which one is
// current, a QPrinter set up for it, the measurement of a page in lines and
// characters, and a text channel that prints lines on sheets.  Tests replace
// the system's printer list with their own and print to a PDF file.

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPainter;
class QPrinter;

// The printer that every installation has: it writes PDF files.
inline constexpr char PdfPrinterName[] = "PDF";

struct PrinterBackend {
    std::function<QStringList()> printerNames;                  // installed printers
    std::function<QString()> defaultPrinter;                    // empty: the first one
    std::function<void(QPrinter&, const QString& name)> select; // point the printer at one
};

// The system's backend lists the system's printers and then the PDF printer.
// Installs a backend (an empty one restores the system's); answers the previous one.
PrinterBackend SetPrinterBackend(PrinterBackend backend);
// One printer of the given name that writes every job into the PDF file.
PrinterBackend PdfPrinterBackend(const QString& name, const QString& pdfPath);
// No printer at all.
PrinterBackend NoPrinterBackend();

QStringList InstalledPrinters();
// The current printer: the one chosen last, else the default one.
QString CurrentPrinterName();
void SetCurrentPrinterName(const QString& name);
// The file that the PDF printer writes, as chosen in the printer set-up;
// empty: the job asks for one.
void SetPdfFileName(const QString& path);
QString PdfFileName();

// A printer set up for the current printer (high resolution); null without printers.
std::unique_ptr<QPrinter> MakeCurrentPrinter();

// The report font: the named family where it resolves to a face whose glyphs
// all step alike, else a fixed-pitch face the machine has (the name the user
// chose stays in the page set-up).
QFont ReportFont(const QString& name, int pointSize);

struct PageMeasure {
    int linesPerPage = 0;
    int charsPerLine = 0;
};
// Page height over (line height + 2) and page width over the advance of a
// character of the fixed-pitch font, in printer pixels, on that printer.
PageMeasure MeasurePage(QPrinter& printer, const QFont& font);

// Lines on sheets: each line one step (line height + 2) below the last, a
// new sheet when the next line would not fit or when asked.
class PrinterTextChannel {
public:
    explicit PrinterTextChannel(QPrinter& printer);
    ~PrinterTextChannel();
    bool begin(const QFont& font);   // false when the job cannot start
    void writeLine(const QString& text);
    void newSheet();                 // a sheet already empty stays the current one
    bool end();

private:
    QPrinter& m_printer;
    std::unique_ptr<QPainter> m_painter;
    int m_y = 0;
    int m_step = 0;
    int m_ascent = 0;
    bool m_sheetUsed = false;
};
