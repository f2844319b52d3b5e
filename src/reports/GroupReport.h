#pragma once
// The group report from the prepared group tables: the printed group table
// (one line per slot, day and period totals), the corrector blocks with the
// group total, and the summary table (one column per member) that goes to
// the report CSV file only.

#include <functional>

class GroupPreparation;

// What the preparation window's report panel chose.
struct GroupReportForm {
    bool allTable = true;   // "общая таблица", else "разбивка по корректорам"
    bool sumDay = false;    // "итоги за сутки"
};

// Period, day and member totals and their flags back to nothing.
void ClearGroupTotals();

// The form: the summary table when the whole-group table is chosen and the
// preparation kept the members' tables, else the printed group table; the
// corrector blocks for "разбивка по корректорам".  `advance` is called once
// per slot row written.
void PrintGroupReport(const GroupPreparation& p, const GroupReportForm& form,
                      const std::function<void()>& advance = {});

void PrintGroupTableHead(const GroupPreparation& p);
void PrintGroupTable(const GroupPreparation& p, bool sumDay, const std::function<void()>& advance = {});
void PrintGroupTotals(const GroupPreparation& p);
void PrintGroupSummaryTable(const GroupPreparation& p, bool sumDay, const std::function<void()>& advance = {});
