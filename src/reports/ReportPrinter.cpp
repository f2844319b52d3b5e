/*
 * Picks the printer, font and page measure for a report and puts its lines on paper. The printer
 * list, the default and the set-up of a QPrinter come from one process-wide backend, beside which
 * the chosen name and the PDF path are kept. A job takes its printer from MakeCurrentPrinter and
 * its font from ReportFont, then drives a PrinterTextChannel through begin, writeLine and end.
 * MeasurePage and the channel use the same step, font height + 2, so the two must change together
 * or the counted lines and the sheet breaks disagree.
 */
#include "reports/ReportPrinter.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

bool isPdfPrinter(const QString& name) { return name == QLatin1String(PdfPrinterName); }

QString g_pdfFile;   // the file that printing to PDF writes; empty: asked for when a job prints

PrinterBackend systemBackend()
{
    return {
        [] { return QPrinterInfo::availablePrinterNames() << QString::fromLatin1(PdfPrinterName); },
        [] { return QPrinterInfo::defaultPrinterName(); },
        [](QPrinter& p, const QString& name) {
            if (isPdfPrinter(name)) {
                p.setOutputFormat(QPrinter::PdfFormat);
                // Read when a printer is set up, not when the backend is built, so a path set
                // later still counts.
                p.setOutputFileName(g_pdfFile);
            } else {
                p.setPrinterName(name);
            }
        },
    };
}

PrinterBackend& backend()
{
    // Built on first use and handed out by reference, which lets SetPrinterBackend swap it in
    // place.
    static PrinterBackend b = systemBackend();
    return b;
}

// May name a printer that has gone from the list; CurrentPrinterName checks it on each call.
QString g_current;
// Every character a report uses advances by the same width; a face that
// claims a fixed pitch but lacks Cyrillic or box characters does not count.
bool evenPitch(const QFont& font)
{
    const QFontMetricsF fm(font);
    const qreal step = fm.horizontalAdvance(u'0');
    if (step <= 0)
        return false;
    // One sample for each kind of character a report draws: blank, wide letter, rule, punctuation,
    // Cyrillic. A step of 10 allows a difference of up to 0.1, which absorbs rounding but not a
    // proportional face.
    for (const QChar c : QStringLiteral(" W|-.:*Жщ"))
        if (!fm.inFont(c) || qAbs(fm.horizontalAdvance(c) - step) > step / 100)
            return false;
    return true;
}

// These settings are only a request: Qt may still match a proportional face, so callers test the
// result with evenPitch.
QFont fixedFont(const QString& family, int pointSize, QFont::StyleHint hint)
{
    QFont font(family, pointSize);
    font.setStyleHint(hint);
    font.setFixedPitch(true);
    return font;
}

} // namespace

PrinterBackend SetPrinterBackend(PrinterBackend b)
{
    // A missing printerNames alone marks the backend as empty.
    if (!b.printerNames)
        b = systemBackend();
    // After the swap b holds the previous backend, which a caller can pass back in to restore it.
    // The chosen name and path belonged to that backend and are dropped.
    std::swap(backend(), b);
    g_current.clear();
    g_pdfFile.clear();
    return b;
}

PrinterBackend PdfPrinterBackend(const QString& name, const QString& pdfPath)
{
    return {
        [name] { return QStringList{name}; },
        [name] { return name; },
        [pdfPath](QPrinter& p, const QString&) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdfPath);
        },
    };
}

PrinterBackend NoPrinterBackend()
{
    return {[] { return QStringList(); }, [] { return QString(); }, [](QPrinter&, const QString&) {}};
}

QStringList InstalledPrinters() { return backend().printerNames(); }

QString CurrentPrinterName()
{
    const QStringList names = InstalledPrinters();
    if (names.contains(g_current))
        return g_current;
    // defaultPrinter may be unset, and calling an empty std::function throws.
    const QString def = backend().defaultPrinter ? backend().defaultPrinter() : QString();
    if (names.contains(def))
        return def;
    return names.isEmpty() ? QString() : names.first();
}

void SetCurrentPrinterName(const QString& name) { g_current = name; }

void SetPdfFileName(const QString& path) { g_pdfFile = path; }

QString PdfFileName() { return g_pdfFile; }

std::unique_ptr<QPrinter> MakeCurrentPrinter()
{
    const QString name = CurrentPrinterName();
    if (name.isEmpty())
        return nullptr;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Called without a test, so a backend that lists printers must supply select too.
    backend().select(*printer, name);
    return printer;
}

QFont ReportFont(const QString& name, int pointSize)
{
    const QFont chosen = fixedFont(name, pointSize, QFont::TypeWriter);
    if (evenPitch(chosen))
        return chosen;
    // The chosen face is not installed and fontconfig gave a proportional one:
    // the machine's monospace face, else the first fixed-pitch family it has.
    const QFont mono = fixedFont(QStringLiteral("monospace"), pointSize, QFont::Monospace);
    if (evenPitch(mono))
        return mono;
    for (const QString& family : QFontDatabase::families()) {
        const QFont font = fixedFont(family, pointSize, QFont::TypeWriter);
        if (QFontDatabase::isFixedPitch(family) && evenPitch(font))
            return font;
    }
    // No face passed the test: the report still prints, but its columns may not line up.
    return chosen;
}

PageMeasure MeasurePage(QPrinter& printer, const QFont& font)
{
    const QFontMetrics fm(font, &printer);
    const int h = fm.height();   // the height of a blank's extent
    // The advance of a fixed-pitch glyph, not the face's average width, which
    // some monospaced faces state wider than the glyphs step.
    const qreal step = QFontMetricsF(font, &printer).horizontalAdvance(u'0');
    PageMeasure m;
    // Whole lines only: a height of 6600 with h = 98 gives 6600 / 100 = 66.
    m.linesPerPage = printer.height() / (h + 2);
    m.charsPerLine = step > 0 ? int(printer.width() / step) : 0;
    return m;
}

PrinterTextChannel::PrinterTextChannel(QPrinter& printer) : m_printer(printer) {}

PrinterTextChannel::~PrinterTextChannel() { end(); }

bool PrinterTextChannel::begin(const QFont& font)
{
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(&m_printer)) {
        // Without a painter writeLine and newSheet do nothing and end answers true, so a failed
        // start shows only here.
        m_painter.reset();
        return false;
    }
    m_painter->setFont(font);
    const QFontMetrics fm(font, &m_printer);
    m_step = fm.height() + 2;
    m_ascent = fm.ascent();
    m_y = 0;
    m_sheetUsed = false;
    return true;
}

void PrinterTextChannel::writeLine(const QString& text)
{
    if (!m_painter)
        return;
    // The first line of a sheet is drawn even if it is taller than the sheet.
    if (m_sheetUsed && m_y + m_step > m_printer.height())
        newSheet();
    // drawText takes the baseline, while m_y is the top of the line.
    m_painter->drawText(0, m_y + m_ascent, text);
    m_y += m_step;
    m_sheetUsed = true;
}

void PrinterTextChannel::newSheet()
{
    if (!m_painter || !m_sheetUsed)
        return;
    m_printer.newPage();
    m_y = 0;
    m_sheetUsed = false;
}

bool PrinterTextChannel::end()
{
    if (!m_painter)
        return true;
    const bool ok = m_painter->end();
    m_painter.reset();
    return ok;
}
