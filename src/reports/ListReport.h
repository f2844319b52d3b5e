#pragma once
// The list report "Перечень" (registered correctors, a group's correctors,
// the gases), the filter legend under the list and poll titles, and the one
// title line of the list, poll and statistics reports.

#include <QString>

// A report text the program has in Ukrainian and Russian only; English
// reports use the Russian one.
struct Duo {
    const char* ua;
    const char* ru;
};
QString RepDuo(const Duo& d);
// A record date the statistics take: a date from 01.01.2000 to 24.11.2031.
bool StatDateUsed(const QString& text);

// The filter legend: only for "Коррект" with a filter box ticked.
void PrintSelectionLegend();
// The list body; false when there is nothing to list.
bool PrintIndexList();
bool PrintCorrectorList();
bool PrintGroupList();
bool PrintGasIndex();
// The title line of the list, poll and statistics reports.
QString StatTitleLine();
void PrintStatTitleLine();

// A list cell: "|" + the text padded with blanks to the width (a longer text stays whole).
QString ListCell(const QString& text, int width);
// The identifiers of the loaded group list by list row (1..), empty rows kept.
QStringList GroupListRows();
