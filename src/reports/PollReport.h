#pragma once
// The "Опрос" report: the poll protocol (the last poll, or every poll of a
// period) and the connection statistics of the dispatcher-modem polls,
// both from the correctors' poll books.

#include <QString>

// Title, legend and the chosen form; true (the run finishes the report).
bool PrintPollReport();
void PrintPollProtocolTitle();
bool PrintPollProtocol();
bool PrintConnectionStats();

// The poll-book records of the corrector under the report's filters; true
// when one is selected.  The modem form takes the "модем БД" records only.
bool SelectPollRecords(const QString& id);
bool SelectModemPollRecords(const QString& id);

// A task position (1-based) of a '0'/'1' text is '1'; beyond the text it is not.
bool TaskFlagOn(const QString& flags, int position);
// Field 8 asks for one of the archive tasks.
bool AnyArchiveFlag(const QString& flags);
