#pragma once
// The database side of the report launcher: the questions and refusals
// before a list, poll or statistics report, the checks that its data exist,
// and the seams of the report window's database views.

#include <QString>

// The launcher's questions and checks for St().ReportOutput; true when the
// run may start (the report file is open).  Group statistics of the daily
// or hourly archive go to the group preparation window instead (false).
bool StartDatabaseReport();

// The data check of CheckBDReport for the kinds other than "Отчет".
// `refused` is set when a message was already shown.
bool IndexDataPresent();
bool StatDataPresent(bool& refused);
bool PollProtocolDataPresent();

// CurGroupName := the file of the group chosen in the report window; false
// when there is none.
bool SelectPrintGroup();

// The missing-parameter-file warning for the report's corrector, or for `id`,
// with its type and serial number when the directory holds it.
void WarnNoParamFile();
void WarnNoParamFileOf(const QString& id);
