#include "reports/ReportPrinter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

bool isPdfPrinter(const QString& name) { return name == QLatin1String(PdfPrinterName); }

PrinterBackend systemBackend()
{
    return {
        [] { return QPrinterInfo::availablePrinterNames() << QString::fromLatin1(PdfPrinterName); },
        [] { return QPrinterInfo::defaultPrinterName(); },
        [](QPrinter& p, const QString& name) {
            if (isPdfPrinter(name))
                p.setOutputFormat(QPrinter::PdfFormat);   // the file is chosen when a job prints
            else
                p.setPrinterName(name);
        },
    };
}

PrinterBackend& backend()
{
    static PrinterBackend b = systemBackend();
    return b;
}

QString g_current;

} // namespace

PrinterBackend SetPrinterBackend(PrinterBackend b)
{
    if (!b.printerNames)
        b = systemBackend();
    std::swap(backend(), b);
    g_current.clear();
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
    const QString def = backend().defaultPrinter ? backend().defaultPrinter() : QString();
    if (names.contains(def))
        return def;
    return names.isEmpty() ? QString() : names.first();
}

void SetCurrentPrinterName(const QString& name) { g_current = name; }

std::unique_ptr<QPrinter> MakeCurrentPrinter()
{
    const QString name = CurrentPrinterName();
    if (name.isEmpty())
        return nullptr;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    backend().select(*printer, name);
    return printer;
}

QFont ReportFont(const QString& name, int pointSize)
{
    QFont font(name, pointSize);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

PageMeasure MeasurePage(QPrinter& printer, const QFont& font)
{
    const QFontMetrics fm(font, &printer);
    const int h = fm.height();   // the height of a blank's extent
    const int avg = fm.averageCharWidth();
    PageMeasure m;
    m.linesPerPage = printer.height() / (h + 2);
    m.charsPerLine = avg > 0 ? printer.width() / avg : 0;
    return m;
}

PrinterTextChannel::PrinterTextChannel(QPrinter& printer) : m_printer(printer) {}

PrinterTextChannel::~PrinterTextChannel() { end(); }

bool PrinterTextChannel::begin(const QFont& font)
{
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(&m_printer)) {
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
    if (m_sheetUsed && m_y + m_step > m_printer.height())
        newSheet();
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
