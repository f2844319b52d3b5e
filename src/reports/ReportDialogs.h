#pragma once
// How the report windows open their modal windows and the platform dialogs
// (save file, printer, font, print range).  Tests replace the modal runner
// to drive a window, and the dialog hooks to answer for the user.

#include "platform/ModalRunner.h"

#include <QFont>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

class QDialog;
class QWidget;

// The program's one modal runner under the report folder's names.
using ReportModalRunner = ModalRunner;
ReportModalRunner SetReportModalRunner(ReportModalRunner runner);
int RunReportModal(QDialog& dlg);

struct ReportDialogHooks {
    // A file name to save under, or empty for cancel.
    std::function<QString(QWidget* parent, const QString& startDir, const QString& filter)> saveFileName;
    // The printer chosen in the printer set-up dialog, or nothing for cancel.
    std::function<std::optional<QString>(QWidget* parent, const QString& current)> choosePrinter;
    std::function<std::optional<QFont>(QWidget* parent, const QFont& current)> chooseFont;
    // The pages to print: all pages give (1, last); nothing for cancel.
    std::function<std::optional<std::pair<int, int>>(QWidget* parent, int lastPage)> printRange;
};
// Unset members use the platform dialogs through RunReportModal.
ReportDialogHooks& RepDialogs();

QString AskSaveFileName(QWidget* parent, const QString& startDir, const QString& filter);
std::optional<QString> AskPrinter(QWidget* parent, const QString& current);
std::optional<QFont> AskFont(QWidget* parent, const QFont& current);
std::optional<std::pair<int, int>> AskPrintRange(QWidget* parent, int lastPage);

// The print dialog over the page files 1..PageNo, then PrintReportPages.
void PrintPageRange(QWidget* parent);
