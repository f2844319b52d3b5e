/*
 * Keeps the report page settings in the shared program state, mirrors them in a nine-line text
 * file and prints finished page files. Two pairs of page counts live side by side: the measured
 * pair, which belongs to the stored printer and goes to the file, and the pair in force, copied
 * from it once that printer is found or measured. Clearing the stored printer name calls for a new
 * measurement, because MeasurePrinterPage reuses the old counts while the name matches an
 * installed printer. The measurement takes its font from the preview, so the preview must be given
 * a new font first.
 */
#include "reports/PageSetup.h"

#include "common/StrUtil.h"
#include "common/TextFile.h"
#include "reports/ReportDialogs.h"
#include "reports/ReportFiles.h"
#include "reports/ReportPreview.h"
#include "reports/ReportPrinter.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/TextTables.h"

#include <QFileInfo>
#include <QPrinter>

namespace {

QString setupPath() { return St().ExeDir + QLatin1String(PageSetupFileRel); }

// A number line; one that does not convert keeps the value in force.
template <typename T>
void takeNumber(const QString& line, T& target)
{
    // "12" replaces the value; an empty line or "8.5" does not convert, so a damaged line costs
    // one setting and not the whole load.
    bool ok = false;
    const int v = TrimSpaces(line).toInt(&ok);
    if (ok)
        target = static_cast<T>(v);
}

void forgetMeasurement()
{
    // Zero stands for "not measured", which TakePageSetup checks for. The pair in force is left
    // alone.
    St().MeasuredLinesPerPage = 0;
    St().MeasuredCharsPerLine = 0;
}

void measurementInForce()
{
    St().LinesPerPage = St().MeasuredLinesPerPage;
    St().CharsPerLine = St().MeasuredCharsPerLine;
}

void previewTakesFont() { Preview().setFont(St().ReportFontName, St().ReportFontSize); }

} // namespace

void DefaultPageSetup()
{
    ProgramState& s = St();
    s.ReportFontSize = 8;
    s.ReportFontName = QStringLiteral("Courier New");
    s.LeftIndent = 5;
    s.TopMargin = 3;
    s.BottomMargin = 3;
    s.RepLanguage = s.LanguageIndex;
    s.TotalsFromHourly = false;
    forgetMeasurement();
    s.StoredPrinterName.clear();
}

bool LoadPageSetup()
{
    ProgramState& s = St();
    if (!QFileInfo::exists(setupPath())) {
        previewTakesFont();
        return false;
    }
    s.RepLanguage = s.LanguageIndex;
    const auto read = ReadTextLines(setupPath());
    if (read) {
        const QStringList& lines = *read;
        QString printer;
        // A shorter file leaves the settings of its absent lines as they were, apart from the
        // printer name, which becomes empty.
        for (int i = 0; i < lines.size() && i < 9; ++i) {
            const QString line = CollapseSpaces(lines.at(i));
            switch (i + 1) {
            case 1: takeNumber(line, s.ReportFontSize); break;
            case 2: s.ReportFontName = line; break;
            case 3: takeNumber(line, s.LeftIndent); break;
            case 4: takeNumber(line, s.TopMargin); break;
            case 5: takeNumber(line, s.BottomMargin); break;
            case 6: break;   // the report language follows the interface
            case 7: takeNumber(line, s.MeasuredLinesPerPage); break;
            case 8: takeNumber(line, s.MeasuredCharsPerLine); break;
            case 9: printer = line; break;
            }
        }
        // Set before the lookup below, since SelectStoredPrinter takes the name from the state.
        s.StoredPrinterName = printer;
        if (lines.size() >= 9) {
            if (SelectStoredPrinter()) {
                measurementInForce();
            } else {
                // The counts belong to a printer that is not installed now, so they are dropped
                // and a later command measures anew.
                forgetMeasurement();
                s.StoredPrinterName = QStringLiteral("--");
            }
        }
    }
    previewTakesFont();
    return true;
}

void SavePageSetup()
{
    const ProgramState& s = St();
    WriteTextLines(setupPath(),
                   {QString::number(s.ReportFontSize), s.ReportFontName, QString::number(s.LeftIndent),
                    QString::number(s.TopMargin), QString::number(s.BottomMargin),
                    QString::number(s.RepLanguage), QString::number(s.MeasuredLinesPerPage),
                    QString::number(s.MeasuredCharsPerLine), s.StoredPrinterName});
}

void EnsurePageSetup()
{
    if (!LoadPageSetup())
        SavePageSetup();
}

bool PrinterInstalled()
{
    if (!InstalledPrinters().isEmpty())
        return true;
    St().StoredPrinterName.clear();
    forgetMeasurement();
    ErrorBox(QStringLiteral("Нет установленных принтеров !!!"));
    return false;
}

bool SelectStoredPrinter()
{
    const QString stored = StripSpaces(St().StoredPrinterName);
    QString match;
    // The loop runs to the end, so of several names equal without blanks the last one wins.
    for (const QString& name : InstalledPrinters())
        if (StripSpaces(name) == stored)
            match = name;
    if (match.isNull())
        return false;
    SetCurrentPrinterName(match);
    return true;
}

bool MeasurePrinterPage()
{
    if (!PrinterInstalled())
        return false;
    ProgramState& s = St();
    // A match takes the stored counts as they are, without measuring.
    if (SelectStoredPrinter()) {
        measurementInForce();
        return true;
    }
    const auto printer = MakeCurrentPrinter();
    const PageMeasure m = MeasurePage(*printer, ReportFont(Preview().fontName(), Preview().fontSize()));
    s.LinesPerPage = s.MeasuredLinesPerPage = m.linesPerPage;
    s.CharsPerLine = s.MeasuredCharsPerLine = m.charsPerLine;
    s.StoredPrinterName = CurrentPrinterName();
    SavePageSetup();
    return true;
}

void TakePrinterChoice(const QString& chosen)
{
    // Choosing the stored printer again keeps its measurement. Another one must be made current
    // before MeasurePrinterPage, which measures the current printer.
    if (StripSpaces(chosen) != StripSpaces(St().StoredPrinterName))
        St().StoredPrinterName.clear();
    SetCurrentPrinterName(chosen);
    MeasurePrinterPage();
}

void TakeFontChoice(const QString& fontName, int fontSize, int leftIndent, int topMargin, int bottomMargin)
{
    ProgramState& s = St();
    s.ReportFontName = fontName;
    // The casts here keep eight bits, so the arguments have to lie within 0 to 255; 300 would
    // become 44.
    s.ReportFontSize = static_cast<std::uint8_t>(fontSize);
    previewTakesFont();
    s.LeftIndent = static_cast<std::uint8_t>(leftIndent);
    s.TopMargin = static_cast<std::uint8_t>(topMargin);
    s.BottomMargin = static_cast<std::uint8_t>(bottomMargin);
    // A new font changes the counts even on the same printer, so the name is cleared to prevent
    // their reuse.
    s.StoredPrinterName.clear();
    MeasurePrinterPage();
    // Needed without printers, where MeasurePrinterPage returns before its own save.
    SavePageSetup();
}

void TakePageSetup(int leftIndent, int topMargin, int bottomMargin, bool totalsFromHourly)
{
    ProgramState& s = St();
    s.LeftIndent = static_cast<std::uint8_t>(leftIndent);
    s.TopMargin = static_cast<std::uint8_t>(topMargin);
    s.BottomMargin = static_cast<std::uint8_t>(bottomMargin);
    s.TotalsFromHourly = totalsFromHourly;
    // New margins alone do not cause a measurement; a zero count does.
    if (s.MeasuredLinesPerPage == 0 || s.MeasuredCharsPerLine == 0) {
        s.StoredPrinterName.clear();
        MeasurePrinterPage();
    }
    // Written in every case: without a printer the measurement fails, and the
    // next command would read the old margins back from the file.
    SavePageSetup();
}

void PrintReportPages()
{
    const auto printer = MakeCurrentPrinter();
    if (!printer)
        return;
    if (printer->outputFormat() == QPrinter::PdfFormat && printer->outputFileName().isEmpty()) {
        // The PDF printer asks where its file goes, as a printer to a file does.
        QString name = AskSaveFileName(nullptr, St().ExeDir, QStringLiteral("PDF (*.pdf)"));
        if (name.isEmpty())
            return;
        // "report" becomes "report.pdf"; a name with a suffix of its own stays as typed.
        if (QFileInfo(name).suffix().isEmpty())
            name += QStringLiteral(".pdf");
        printer->setOutputFileName(name);
    }
    ProgramState& s = St();
    PrinterTextChannel channel(*printer);
    if (!channel.begin(ReportFont(Preview().fontName(), Preview().fontSize()))) {
        ErrorBox(Tx(ReportTexts, ReportRow::PrintError));
        return;
    }
    measurementInForce();
    for (int n = s.PrintFromPage; n <= s.PrintToPage; ++n) {
        const auto lines = ReadTextLines(PageFilePath(n));
        // Skipped before newSheet, so a missing page leaves no blank sheet.
        if (!lines)
            continue;
        channel.newSheet();
        for (const QString& line : *lines)
            channel.writeLine(line);
    }
    if (!channel.end())
        ErrorBox(Tx(ReportTexts, ReportRow::PrintError));
}
