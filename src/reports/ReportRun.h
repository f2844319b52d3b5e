#pragma once
// A report run without its window: the grid pre-check, the corrector report
// with its sections in their fixed order, the dispatch of the database
// report kinds, the group alarm step, and FinishReport, which ends every
// kind as a preview, as page files or as a print.

#include <functional>

// Pre-check of a report from the archive grids just read (box "БД" clear);
// true when RepDay is open and the run may start.
bool CheckGridReport(int mode);

// Pre-check of a report from the archive database (box "БД" ticked): the
// reported corrector's parameters loaded into the corrector window and its
// data present; true when RepDay is open and the run may start.
bool CheckBDReport(int mode);

// Footer (corrector reports), RepDay closed, then preview, paging, or paging
// and the print timer of the report window, by ReportOutput.
void FinishReport();

// The report-run window's start tick after its captions: the whole report.
// AwaitGroupAlarm: the group alarm table continues in GroupAlarmStep, after
// the alarm-mask window; the run window must not close yet.
enum class RunEnd { Close, AwaitGroupAlarm };
RunEnd RunReport();

// The corrector report (also from the database).  Returns Close.
void PrintCorrectorReport();

// The second tick of the group alarm table; the report is finished.
void GroupAlarmStep();

// The report-run window's gauge: hidden unless a group alarm statistic
// runs, one step per group member; the window follows it through `changed`.
struct RunGaugeState {
    bool shown = false;
    int maximum = 0, value = 0;
    std::function<void()> changed;
};
RunGaugeState& RunGauge();
void ShowRunGauge(int maximum);
void StepRunGauge();

// Section drivers of the corrector report.
void PrintDailySection();
void PrintMonthlySection();
void PrintHourlySection();
void PrintChangesSection();
void PrintDayAlarmSection();
void PrintPeriodAlarmSection();

// Title lines of the statistics and list reports.
void PrintStatTitle();
void PrintIndexTitle();

// Written under a statistics writer that found nothing.
inline constexpr char NoDataLine[] = "-- нет данных --";
