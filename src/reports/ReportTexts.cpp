/*
 * Picks texts by two separate settings, so report and interface languages may differ within one
 * report.
 */
#include "reports/ReportTexts.h"

#include "reports/ReportFiles.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"

QString Rep(const Tri& text) { return Tx(text, 0, St().RepLanguage); }

QString Ui(const Tri& text) { return Tx(text, 0, St().LanguageIndex); }

void WriteRep(const Tri& text) { WriteReportLine(Rep(text)); }
