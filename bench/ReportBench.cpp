// Reports from the database: the monthly report and a one-year period report
// of one corrector whose tables hold a year of hourly, daily and monthly
// records, with the totals from the daily and from the hourly archive.  Each
// run reads its tables from closed files, as a report the user starts does.
#include "Bench.h"
#include "DbBench.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "common/Clock.h"
#include "common/DateUtil.h"
#include "database/DbHolder.h"
#include "database/DbState.h"
#include "database/DbStore.h"
#include "database/DbTables.h"
#include "database/TableKinds.h"
#include "database/TableSchema.h"
#include "reports/ReportChoices.h"
#include "reports/ReportDaily.h"
#include "reports/ReportFiles.h"
#include "reports/ReportMonthly.h"
#include "reports/ReportSelect.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"
#include "shell/StateTables.h"

namespace {

const QString kReportId = QStringLiteral("654321");
const QDate kFirstDay(2023, 1, 1);

int Days() { return bench::Size(365, 3); }

using bench::DayText;

RecordValues Record(int kind, const QStringList& cells, int stampField, int unitField)
{
    return bench::ArchiveRecord(kReportId, kind, cells, stampField, unitField);
}

// The contract hour 10:00 recorded in the day-parameter field.
const QString kDayParams = QStringLiteral("0000303F00000000000000000A010000");

void StoreYear()
{
    std::vector<RecordValues> hours, days, months;
    for (int d = 0; d < Days(); ++d) {
        const QDate day = kFirstDay.addDays(d);
        for (int h = 0; h < 24; ++h)
            hours.push_back(Record(Kind::Hour,
                                   {DayText(day), QTime(h, 0).toString(QStringLiteral("HH:mm")), "1.25", "1.20", "0",
                                    "0", "1.050", "5.00", "0.99", "0.97", "...."},
                                   18, 22));
        RecordValues rec = Record(Kind::Day,
                                  {DayText(day), "10:00", "30", "28.8", "0", "0", "1.050", "5.00", "0.99", "0.97",
                                   QString::number(1000 + 30 * d), "....", kDayParams},
                                  20, 24);
        rec[27] = QStringLiteral("v%1").arg(900 + 28.8 * d);
        days.push_back(std::move(rec));
        if (day.day() == 1)
            months.push_back(Record(Kind::Mon,
                                    {DayText(day), "10:00", "930", "892.8", "0", "0", "1.050", "5.00", "", "", "100"},
                                    20, 24));
    }
    for (const auto& [kind, records] : {std::pair{Kind::Hour, &hours}, {Kind::Day, &days}, {Kind::Mon, &months}})
        if (!BindCorrectorTable(kind, kReportId) || !AppendRecords(kind, *records))
            std::abort();
}

void Prepare()
{
    static bool ready = false;
    bench::PrepareReportCorrector();
    RepChoices().corIdent = kReportId;
    if (!ready) {
        ready = true;
        StoreYear();
    }
}

// Runs `table` as the report does: the data check, then the table into the
// report file; false when the check found nothing.
template <typename Table>
bool RunReportTable(benchmark::State& state, Table table)
{
    state.PauseTiming();
    CloseAllStoreTables();   // every run opens its files
    state.ResumeTiming();
    if (!OpenReportFile())
        return false;
    const bool present = BDReportDataPresent();
    if (present)
        table();
    CloseReportFile();
    return present;
}

// The month of the first day, totals from the monthly record.
void BM_MonthlyReportFromDatabase(benchmark::State& state)
{
    Prepare();
    St().TotalsFromHourly = false;
    RepChoices().period = RepPeriod::Month;
    RepChoices().begDate = RepChoices().endDate = kFirstDay.addDays(Days() / 2);
    St().RepBegDate = St().RepEndDate = DayText(RepChoices().begDate);
    for (auto _ : state)
        if (!RunReportTable(state, PrintMonthlyFromBD))
            state.SkipWithError("no data for the month");
}
BENCHMARK(BM_MonthlyReportFromDatabase)->Unit(benchmark::kMillisecond);
SORN_BENCH_COMPARE("BM_MonthlyReportFromDatabase", "time", 0.1, 1);

// Every day of the stored year; argument 1: the totals from the hourly archive.
void BM_PeriodReportFromDatabase(benchmark::State& state)
{
    Prepare();
    const bool hourly = state.range(0) != 0;
    St().TotalsFromHourly = hourly;
    RepChoices().period = RepPeriod::Period;
    RepChoices().begDate = kFirstDay;
    RepChoices().endDate = kFirstDay.addDays(Days() - 1);
    St().RepBegDate = DayText(RepChoices().begDate);
    St().RepEndDate = DayText(RepChoices().endDate);
    for (auto _ : state)
        if (!RunReportTable(state, hourly ? PrintDailyFromBD : PrintMonthlyFromBD))
            state.SkipWithError("no data for the period");
    St().TotalsFromHourly = false;
}
BENCHMARK(BM_PeriodReportFromDatabase)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// References in seconds: the times the reports aim at.
SORN_BENCH_COMPARE("BM_PeriodReportFromDatabase/0", "time", 0.5, 1);
SORN_BENCH_COMPARE("BM_PeriodReportFromDatabase/1", "time", 1.0, 1);

}   // namespace
