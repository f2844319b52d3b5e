#pragma once
// The columns the user chose for the statistical tables: one '1'/'0' per
// column of StatColumnHeads, kept for the whole run and in Current/PutSet.000.

#include <QList>
#include <QString>
#include <array>

// Beside the captions of shell/StateTables.h (StatColumnHeads): the cell
// widths of the columns, and whether a group report may show each.
inline constexpr std::array<int, 18> StatColumnWidths = {5, 10, 5, 12, 12, 12, 12, 8, 8, 8, 8, 12, 12, 12, 12, 12, 3, 12};
inline constexpr std::array<bool, 18> StatColumnForGroup = {false, true,  true,  true,  true,  true,
                                                            true,  false, false, false, false, false,
                                                            true,  true,  true,  true,  true,  false};

inline constexpr char StatColumnsFileRel[] = "Current/PutSet.000";

// The stored flags (empty at start: no column).
QString& StatColumnFlags();

// The first line of the file, at most 18 characters, when the file exists.
void LoadStatColumns();
// One character per item: '1' ticked, '0' not.
QString StatColumnsText(const QList<bool>& ticks);
// Stores the ticks and rewrites the file; an unwritable file keeps both the
// file and the flags.
bool SaveStatColumns(const QList<bool>& ticks);
// The chooser's ticks: every stored character other than '0'.
QList<bool> ShowStatColumns();

bool AnyStatColumnChosen();
// Column n (0..17) is printed: its flag is '1', and in a group report the
// column is one a group may show.
bool StatColumnOn(int n);
