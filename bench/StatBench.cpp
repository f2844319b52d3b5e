// Statistical tables from the database: the hourly statistics of one
// corrector over a year (every hour listed, every column chosen) and the
// daily statistics over the same year.  Aims: under 2 s and under 0.5 s.
//
//   tools/bench --benchmark_filter='Statistics'
#include "Bench.h"
#include "DbBench.h"

#include <QDate>
#include <QStringList>

#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "database/DbHolder.h"
#include "database/DbStore.h"
#include "database/DbTables.h"
#include "database/TableKinds.h"
#include "database/TableSchema.h"
#include "reports/ReportChoices.h"
#include "reports/ReportFiles.h"
#include "reports/ReportSelect.h"
#include "reports/StatColumns.h"
#include "reports/StatTables.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"
#include "shell/StateTables.h"

namespace {

const QString kStatId = QStringLiteral("765432");
// With the full 365 days the records run from 01.01.2023 to 31.12.2023.
const QDate kFirstDay(2023, 1, 1);

int Days() { return bench::Size(365, 3); }

using bench::DayText;

// The two field numbers differ by kind: hours pass 18 and 22, days pass 20 and 24.
RecordValues Record(int kind, const QStringList& cells, int stampField, int unitField)
{
    return bench::ArchiveRecord(kStatId, kind, cells, stampField, unitField);
}

// Both record sets are built in memory first, 8760 hours and 365 days in a full run, and then
// stored kind by kind.
void StoreYear()
{
    std::vector<RecordValues> hours, days;
    for (int d = 0; d < Days(); ++d) {
        const QDate day = kFirstDay.addDays(d);
        for (int h = 0; h < 24; ++h)
            hours.push_back(Record(Kind::Hour,
                                   {DayText(day), QTime(h, 0).toString(QStringLiteral("HH:mm")), "1.25", "1.20", "0",
                                    "0", "1.050", "5.00", "0.99", "0.97", "..И.ref-000001"},
                                   18, 22));
        // The day agrees with its 24 hours: 24 * 1.25 = 30 and 24 * 1.20 = 28.8. The eleventh cell
        // grows by the same 30 a day, from 1000 on the first day to 11920 on the 365th.
        days.push_back(Record(Kind::Day,
                              {DayText(day), "10:00", "30", "28.8", "0", "0", "1.050", "5.00", "0.99", "0.97",
                               QString::number(1000 + 30 * d), "....", ""},
                              20, 24));
    }
    // The table is bound before its records are appended. A failure of either ends the program, so
    // no time is taken over a partly stored year.
    for (const auto& [kind, records] : {std::pair{Kind::Hour, &hours}, {Kind::Day, &days}})
        if (!BindCorrectorTable(kind, kStatId) || !AppendRecords(kind, *records))
            std::abort();
}

// Both benchmarks call this. The choices are set on each call, but the year is stored only on the
// first, as a second pass would append the same records again.
void Prepare()
{
    static bool ready = false;
    bench::PrepareReportCorrector();
    ProgramState& s = St();
    ReportChoices& c = RepChoices();
    c.corIdent = kStatId;
    c.kind = RepKind::StatD;
    c.object = RepObject::Cor;
    c.period = RepPeriod::Period;
    c.begDate = kFirstDay;
    // The end date is itself part of the period, hence the - 1: 365 days end on 31.12.2023, not on
    // 01.01.2024.
    c.endDate = kFirstDay.addDays(Days() - 1);
    c.begTime = QTime(10, 0);
    c.endTime = QTime(9, 0);
    s.RepBegDate = DayText(c.begDate);
    s.RepEndDate = DayText(c.endDate);
    StatColumnFlags() = QString(18, u'1');
    if (!ready) {
        ready = true;
        StoreYear();
    }
}

// Times one report from opening its file to closing it. False means that the file did not open or
// that the table function returned false; the callers then mark the run as failed.
template <typename Table>
bool RunStatTable(benchmark::State& state, Table table)
{
    state.PauseTiming();
    CloseAllStoreTables();   // every run opens its files, as a report the user starts does
    state.ResumeTiming();
    if (!OpenReportFile())
        return false;
    PrintStatHead();
    // The result is kept so that the report file is closed before returning, with or without rows.
    const bool rows = table();
    CloseReportFile();
    return rows;
}

void BM_HourlyStatisticsOfAYear(benchmark::State& state)
{
    Prepare();
    St().RepKindFlag2 = true;
    for (auto _ : state)
        if (!RunStatTable(state, PrintHourlyStatistics))
            state.SkipWithError("no hour records");
}
BENCHMARK(BM_HourlyStatisticsOfAYear)->Unit(benchmark::kMillisecond);
// The limit is a fixed number here, not another benchmark's figure: 2 s, although the results are
// shown in milliseconds.
SORN_BENCH_COMPARE("BM_HourlyStatisticsOfAYear", "time", 2.0, 1);

void BM_DailyStatisticsOfAYear(benchmark::State& state)
{
    Prepare();
    for (auto _ : state)
        if (!RunStatTable(state, PrintDailyStatistics))
            state.SkipWithError("no daily records");
}
BENCHMARK(BM_DailyStatisticsOfAYear)->Unit(benchmark::kMillisecond);
SORN_BENCH_COMPARE("BM_DailyStatisticsOfAYear", "time", 0.5, 1);

}   // namespace
