#pragma once
// The frame of a corrector report: the start of a run (report dates checked
// and kept, the day report file opened), the one-line title, the head and
// the footer.

#include "reports/ReportTexts.h"

#include <QString>

// A report is written in the complex form when Model101 or Model201 is set
// and ModelHF is not.
bool IsComplexForm();

// Clears the preview, checks and stores the report dates and creates RepDay;
// false (after its message) when the run must stop.
bool StartReportFile();

void PrintReportTitle();
void PrintReportHead();
void PrintCorrectorLine();
void PrintReportFooter();

// The organisation line: the name with runs of blanks made one, centred in
// 70 columns with at least one blank before it.
QString CentredOrganisation(const QString& enterprise);

// The organisation line, the underline when there is no name, and the caption.
void PrintOrganisationLines(const Tri& caption);
