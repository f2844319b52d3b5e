#pragma once
// The launchers of the reports: the report window and the report run.  The
// program's launcher registry (and the corrector window's report command)
// call these by the names the program uses.

class QWidget;

// Notes the day report file name and shows the report window TPrint_ku modally.
void ShowPrint_ku(QWidget* owner = nullptr);

// A report run: mode 1 preview, 2 pages shown, 3 pages printed.  Runs the
// pre-check of the chosen source and, when it passes, the modal report-run
// window TWaitPr.
void StartReportPrint(int mode, QWidget* owner = nullptr);
