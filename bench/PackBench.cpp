// Pack files: packing and unpacking one corrector that holds a year of
// hourly, daily and monthly records, through the pack and unpack jobs.
#include "Bench.h"
#include "DbBench.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "classic/ArchiveGrid.h"
#include "database/DbHolder.h"
#include "database/DbStore.h"
#include "database/DbTables.h"
#include "database/TableKinds.h"
#include "database/TableSchema.h"
#include "database/WRfBDLogic.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/WindowDefaults.h"

namespace {

// Bound by reference, not copied, so it does not depend on the order in which source files
// initialise their globals.
const QString& kId = bench::kCorrectorId;

// `count` records of the kind, `step` seconds apart, in one transaction.
void FillTable(int kind, int count, qint64 step)
{
    // The table is closed before its file is deleted, then created anew, so that no records from
    // an earlier run remain.
    CloseAllStoreTables();
    QFile::remove(KindTablePath(kind, kId));
    BindAndCreate(kind, KindTablePath(kind, kId));
    const QDateTime first(QDate(2023, 1, 1), QTime(0, 0));
    std::vector<RecordValues> records;
    for (int i = 0; i < count; ++i) {
        // The step is 64-bit. Months are plain 30-day steps: the twelfth record (i = 11) falls 330
        // days on, on 27 November 2023.
        const QDateTime at = first.addSecs(step * i);
        // One element more than the field count, so that field numbers serve directly as indexes;
        // fields not set below stay empty.
        RecordValues rec(static_cast<std::size_t>(LoadedFieldCount(kind) + 1));
        rec[2] = kId;
        // Keeps the record number within 0 to 65535; a year of hours (8760) does not reach the
        // wrap.
        rec[6] = RecordNumberText(i % 65536);
        rec[7] = at.date();
        rec[8] = at.time();
        records.push_back(std::move(rec));
    }
    AppendRecords(kind, records);
    CloseAllStoreTables();
}

// Stores the three tables once per process, as both benchmarks call this and either may run alone
// under a filter.
void PrepareCorrector()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    bench::ProgramFolder();
    ResetWindowDefaults();
    QDir().mkpath(ProgramPath(QStringLiteral("Current")));
    FillTable(Kind::Hour, bench::Size(8760, 24), 3600);
    FillTable(Kind::Day, bench::Size(365, 2), 86400);
    FillTable(Kind::Mon, 12, 86400LL * 30);
    UnbindAllTables();
    // Message boxes are answered Yes at once, so a job that asks something does not wait for a
    // person.
    SetMsgBoxHandler([](const QString&, const QString&, MsgIcon, MsgButtons) { return MsgResult::Yes; });
}

QString PackPath() { return ProgramPath(QStringLiteral("Mail_BD/bench.ybd")); }

// The job takes no paths itself: the corrector and the file name go through the shared pack state,
// set before the job is made. The job runs to its end before this returns.
void PackOnce()
{
    Pack().PackCorrectorId = kId;
    Pack().YbdFileName = PackPath();
    PackJob job(PackJobKind::Pack);
    job.runToEnd();
}

void BM_PackOneCorrector(benchmark::State& state)
{
    PrepareCorrector();
    QDir().mkpath(QFileInfo(PackPath()).absolutePath());
    for (auto _ : state)
        PackOnce();
    if (!QFileInfo::exists(PackPath()))
        state.SkipWithError("no pack written");
    state.counters["pack_bytes"] = double(QFileInfo(PackPath()).size());
    qint64 tables = 0;
    // The sizes of the three source tables are added up so that the pack size can be set against
    // them.
    for (int kind : {Kind::Hour, Kind::Day, Kind::Mon})
        tables += QFileInfo(KindTablePath(kind, kId)).size();
    state.counters["table_bytes"] = double(tables);
}
BENCHMARK(BM_PackOneCorrector)->Unit(benchmark::kMillisecond)->Iterations(3);
SORN_BENCH_COMPARE("BM_PackOneCorrector", "time", 2.0, 1);

void BM_UnpackOneCorrector(benchmark::State& state)
{
    PrepareCorrector();
    QDir().mkpath(QFileInfo(PackPath()).absolutePath());
    // Makes its own pack, outside the timed loop, so this benchmark does not need the packing one
    // to have run first.
    PackOnce();
    // As in a group run: no question before replacing.
    St().GroupFileWinOpen = true;
    for (auto _ : state) {
        Pack().YbdReadName = PackPath();
        PackJob job(PackJobKind::Unpack);
        job.runToEnd();
    }
    // The flag is program-wide, so it is put back for the benchmarks that follow.
    St().GroupFileWinOpen = false;
    if (!QFileInfo::exists(KindTablePath(Kind::Hour, kId)))
        state.SkipWithError("the hourly table did not come back");
}
BENCHMARK(BM_UnpackOneCorrector)->Unit(benchmark::kMillisecond)->Iterations(3);
SORN_BENCH_COMPARE("BM_UnpackOneCorrector", "time", 2.0, 1);

}   // namespace
