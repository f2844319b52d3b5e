// Group data preparation and the group report: a group of 10 correctors with
// hourly records, prepared over a month (720 slots) and over a year (8,760
// slots), and the printed group table of the year.  Aims: under 1 s for the
// month, under 5 s for the year.
//
//   tools/bench --benchmark_filter='Group'
#include "Bench.h"
#include "DbBench.h"

#include <QDateTime>
#include <QStringList>

#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "common/Clock.h"
#include "common/Win1251.h"
#include "database/DbHolder.h"
#include "database/DbQueries.h"
#include "database/DbState.h"
#include "database/DbStore.h"
#include "database/DbTables.h"
#include "database/Groups.h"
#include "database/ParamFile.h"
#include "database/TableKinds.h"
#include "reports/GroupReport.h"
#include "reports/ReportChoices.h"
#include "reports/ReportFiles.h"
#include "reports/SelectBD.h"
#include "reports/StatColumns.h"
#include "shell/ProgramState.h"

#include <QDir>

namespace {

// The same name goes into the group file, the report choices and the preparation options; they
// have to agree for the preparation to be about the group stored here.
const QString kGroupName = QStringLiteral("Бенч");
// Record times and the start of the prepared period both count from this hour, so slot n and
// stored record n have the same time.
const QDateTime kFirstHour = NaiveDateTime(QDate(2023, 1, 1), QTime(0, 0));
constexpr int kMembers = 10;

int YearHours() { return bench::Size(8760, 48); }
// The month is the front part of the stored year, in the full and in the reduced size alike (720
// of 8760, 24 of 48), so one stored group serves both preparations.
int MonthHours() { return bench::Size(720, 24); }

// Builds the group in two passes: first each member gets a directory record, a parameter file and
// its hourly table, then the finished checklist is turned into the group file. Any failure aborts
// the program, since timings over a half-stored group would mean nothing.
void StoreGroup()
{
    QStringList ids;
    for (int k = 1; k <= kMembers; ++k) {
        const QString number = QStringLiteral("%1").arg(700000 + k);
        // The number is captured by value: the hook stays installed after this pass of the loop,
        // when the local string is gone.
        DbHook().ShownCorrectorNumber = [number] { return number; };
        CorrWin().setText(QStringLiteral("StaticText1"), number);
        CorrWin().setText(QStringLiteral("StaticText2"), QStringLiteral("Корректор  W44s 2264"));
        Cls().ParRowTexts[99] = number.toLatin1();
        Cls().ParRowTexts[113] = ToCp1251(QStringLiteral("Облгаз"));
        Cls().ParRowTexts[121] = ToCp1251(QStringLiteral("ветка %1").arg(k));
        if (!AddDirectoryRecord())
            std::abort();
        // The id is read back after the record is added, and the parameter file, the hourly table
        // and the checklist match below all use it.
        const QString id = CurrentCorrectorId();
        if (!SaveCorrectorParamFile(id))
            std::abort();
        ids << id;
        std::vector<RecordValues> hours;
        for (int h = 0; h < YearHours(); ++h) {
            const QDateTime t = kFirstHour.addSecs(3600 * h);
            // Every fiftieth hour, beginning with h = 0, carries a mark in its last cell, so a
            // full year has 176 marked records (0, 50, ... 8750) among the plain ones.
            RecordValues rec = bench::ArchiveRecord(
                id, Kind::Hour,
                {bench::DayText(t.date()), t.toString(QStringLiteral("HH:mm")), "1.25", "1.20", "0.05", "0.04",
                 "1.050", "5.00", "0.99", "0.97", h % 50 == 0 ? "..И." : "...."},
                18, 22);
            rec[19] = QStringLiteral("1.30");
            rec[20] = QStringLiteral("1.24");
            hours.push_back(std::move(rec));
        }
        // Each member's hours are bound to its own table and handed over in one call, not record
        // by record.
        if (!BindCorrectorTable(Kind::Hour, id) || !AppendRecords(Kind::Hour, hours))
            std::abort();
    }
    bench::ProgramFolder();
    QStringList lines, members;
    QList<bool> ticks, chosen;
    FillCorrectorChecklist(&lines, &ticks);
    for (const QString& line : lines) {
        // A checklist line belongs to the group when it ends with one of the ids just stored. The
        // lists stay parallel: other correctors are passed too, with false at their position.
        bool in = false;
        for (const QString& id : ids)
            in = in || line.endsWith(id);
        members << line;
        chosen << in;
    }
    QDir().mkpath(St().ExeDir + QLatin1String(GroupFolderRel));
    // The group file and its list entry share one key. The entry is added only if the file was
    // written, because || stops at the first failure.
    if (!WriteGroupFileData(QStringLiteral("230101000000"), kGroupName, {}, QStringLiteral("0100000000"), members,
                            chosen) ||
        !AppendGroupEntry(true, QStringLiteral("230101000000"), kGroupName))
        std::abort();
}

// The choices are set again on every call because they are program-wide and other benchmarks
// change them; the costly store is made once per process.
void Prepare()
{
    static bool ready = false;
    bench::PrepareReportCorrector();
    ReportChoices& c = RepChoices();
    c.kind = RepKind::StatD;
    c.object = RepObject::Group;
    c.statArchive = StatArchive::Hour;
    c.groupName = kGroupName;
    St().Edition = 1;
    St().SelectBDMode = 1;
    StatColumnFlags() = QString(18, u'1');
    if (!ready) {
        ready = true;
        StoreGroup();
    }
}

GroupPreparation::Options Hours(int count)
{
    GroupPreparation::Options o;
    o.purpose = GroupPurpose::Report;
    o.beg = kFirstHour;
    // The end is the last hour included, hence count - 1: 720 slots run from 1 January 00:00 to 30
    // January 23:00.
    o.end = kFirstHour.addSecs(3600 * (count - 1));
    o.groupName = kGroupName;
    return o;
}

// Returns null when the preparation does not start or does not end ready, so callers need only one
// test.
std::unique_ptr<GroupPreparation> Prepared(int hours)
{
    auto p = std::make_unique<GroupPreparation>(Hours(hours));
    if (!p->start())
        return nullptr;
    p->run();
    return p->ready() ? std::move(p) : nullptr;
}

// Every run opens the table files, as a preparation the user starts does.
std::unique_ptr<GroupPreparation> Run(benchmark::State& state, int hours)
{
    state.PauseTiming();
    // Closing the tables is left out of the measured time, while opening them again during the
    // preparation is counted.
    CloseAllStoreTables();
    state.ResumeTiming();
    return Prepared(hours);
}

void BM_GroupPreparationOfAMonth(benchmark::State& state)
{
    Prepare();
    for (auto _ : state)
        if (!Run(state, MonthHours()))
            state.SkipWithError("the preparation did not finish");
    state.counters["slots"] = MonthHours();
}
BENCHMARK(BM_GroupPreparationOfAMonth)->Unit(benchmark::kMillisecond);
// The reference is in seconds, though the benchmark prints milliseconds.
SORN_BENCH_COMPARE("BM_GroupPreparationOfAMonth", "time", 1.0, 1);

void BM_GroupPreparationOfAYear(benchmark::State& state)
{
    Prepare();
    for (auto _ : state)
        if (!Run(state, YearHours()))
            state.SkipWithError("the preparation did not finish");
    state.counters["slots"] = YearHours();
}
BENCHMARK(BM_GroupPreparationOfAYear)->Unit(benchmark::kMillisecond);
SORN_BENCH_COMPARE("BM_GroupPreparationOfAYear", "time", 5.0, 1);

void BM_GroupTableOfAYear(benchmark::State& state)
{
    Prepare();
    // Prepared once, ahead of the timed loop, so only the report file and the printing are
    // measured.
    const std::unique_ptr<GroupPreparation> p = Prepared(YearHours());
    if (!p) {
        state.SkipWithError("the preparation did not finish");
        return;
    }
    for (auto _ : state) {
        if (!OpenReportFile()) {
            state.SkipWithError("no report file");
            break;
        }
        // The totals are kept outside the preparation, which is reused, so they are cleared to let
        // every run start alike.
        ClearGroupTotals();
        PrintGroupReport(*p, {true, true});
        CloseReportFile();
    }
}
BENCHMARK(BM_GroupTableOfAYear)->Unit(benchmark::kMillisecond);
SORN_BENCH_COMPARE("BM_GroupTableOfAYear", "time", 0.0, 0);

}   // namespace
