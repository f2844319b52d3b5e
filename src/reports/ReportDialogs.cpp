/*
 * Asks the user for a file name, printer, font or page range, and prints the chosen pages. Each
 * question first looks for a replacement function in the shared hooks and shows a Qt dialog only
 * when none is set. Cancelling gives an empty string for the file name and nullopt for the others,
 * so callers must test the answer before using it.
 */
#include "reports/ReportDialogs.h"

#include "reports/PageSetup.h"
#include "reports/ReportPrinter.h"
#include "shell/ProgramState.h"

#include <QFileDialog>
#include <QFontDialog>
#include <QPrintDialog>
#include <QPrinter>

ReportModalRunner SetReportModalRunner(ReportModalRunner runner) { return SetModalRunner(std::move(runner)); }

int RunReportModal(QDialog& dlg) { return RunModal(dlg); }

// The hooks are one object for the whole program; a replacement set here stays in force until it
// is reset.
ReportDialogHooks& RepDialogs()
{
    static ReportDialogHooks hooks;
    return hooks;
}

QString AskSaveFileName(QWidget* parent, const QString& startDir, const QString& filter)
{
    // A hook's answer is returned unchanged, so it must itself follow the rule that an empty name
    // means cancelled.
    if (RepDialogs().saveFileName)
        return RepDialogs().saveFileName(parent, startDir, filter);
    QFileDialog dlg(parent, QString(), startDir, filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    if (RunReportModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return dlg.selectedFiles().first();
}

std::optional<QString> AskPrinter(QWidget* parent, const QString& current)
{
    if (RepDialogs().choosePrinter)
        return RepDialogs().choosePrinter(parent, current);
    QPrinter printer;
    // The PDF printer is a name of the program's own, so it is translated into Qt's PDF output
    // format here and back again after the dialog.
    if (current == QLatin1String(PdfPrinterName)) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(PdfFileName());
    } else {
        printer.setPrinterName(current);
    }
    // The dialog works on printer by pointer and stores the choice in it, so printer is declared
    // first and read afterwards.
    QPrintDialog dlg(&printer, parent);
    if (RunReportModal(dlg) != QDialog::Accepted)
        return std::nullopt;
    // Qt's own print to a file is the PDF printer of the program; the file
    // named here is the one its jobs write.
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        SetPdfFileName(printer.outputFileName());
        return QString::fromLatin1(PdfPrinterName);
    }
    return printer.printerName();
}

std::optional<QFont> AskFont(QWidget* parent, const QFont& current)
{
    if (RepDialogs().chooseFont)
        return RepDialogs().chooseFont(parent, current);
    QFontDialog dlg(current, parent);
    dlg.setOption(QFontDialog::DontUseNativeDialog);
    if (RunReportModal(dlg) != QDialog::Accepted)
        return std::nullopt;
    return dlg.selectedFont();
}

std::optional<std::pair<int, int>> AskPrintRange(QWidget* parent, int lastPage)
{
    if (RepDialogs().printRange)
        return RepDialogs().printRange(parent, lastPage);
    QPrinter printer;
    QPrintDialog dlg(&printer, parent);
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
    dlg.setMinMax(1, lastPage);
    dlg.setFromTo(1, lastPage);
    if (RunReportModal(dlg) != QDialog::Accepted)
        return std::nullopt;
    // Any choice other than an explicit page range means the whole report: with lastPage = 12 the
    // answer is 1 to 12.
    if (dlg.printRange() == QAbstractPrintDialog::PageRange)
        return std::make_pair(dlg.fromPage(), dlg.toPage());
    return std::make_pair(1, lastPage);
}

void PrintPageRange(QWidget* parent)
{
    const int last = St().PageNo;
    const auto range = AskPrintRange(parent, last);
    if (!range)
        return;
    // PrintReportPages() takes no arguments, so the range has to be in the program state before
    // the call. On cancel the earlier range is kept and nothing is printed.
    St().PrintFromPage = range->first;
    St().PrintToPage = range->second;
    PrintReportPages();
}
