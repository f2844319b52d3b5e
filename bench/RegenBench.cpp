// Regeneration at start-up: a year of old-format hourly records (8,760)
// built into the current hourly table.
#include "Bench.h"
#include "DbBench.h"

#include <QFile>

#include "database/DbStore.h"
#include "database/RefreshBDLogic.h"
#include "database/TableKinds.h"
#include "database/TableSchema.h"

namespace {

const QString& kId = bench::kCorrectorId;

// The program folder is requested on every call, but the old-format table is built only once; the
// timed runs read it and rely on it staying in place.
void PrepareOldHourYear()
{
    static bool done = false;
    bench::ProgramFolder();
    if (done)
        return;
    done = true;
    CloseAllStoreTables();
    QFile::remove(KindTablePath(Kind::OldHour, kId));
    BindAndCreate(Kind::OldHour, KindTablePath(Kind::OldHour, kId));
    const QDateTime first(QDate(2023, 1, 1), QTime(0, 0));
    std::vector<RecordValues> records;
    const int count = bench::Size(8760, 24);
    for (int i = 0; i < count; ++i) {
        const QDateTime at = first.addSecs(3600LL * i);
        RecordValues rec(static_cast<std::size_t>(LoadedFieldCount(Kind::OldHour) + 1));
        // Each value names its record and field, e.g. record 5, field 9 gives "5.9". The loop also
        // fills fields 7 and 8, so the date and time must be set after it.
        for (std::size_t f = 3; f < rec.size(); ++f)
            rec[f] = QStringLiteral("%1.%2").arg(i).arg(f);
        rec[2] = kId;
        rec[7] = at.date();
        rec[8] = at.time();
        records.push_back(std::move(rec));
    }
    AppendRecords(Kind::OldHour, records);
    CloseAllStoreTables();
}

void BM_RegenerateOldHourYear(benchmark::State& state)
{
    PrepareOldHourYear();
    for (auto _ : state) {
        state.PauseTiming();
        // Closing and deleting the previous result is untimed. Without the deletion, the second
        // and third runs would start with the hourly table already there and not build it from
        // nothing as the first does.
        CloseAllStoreTables();
        QFile::remove(KindTablePath(Kind::Hour, kId));
        state.ResumeTiming();
        if (!RegenerateHourTable(kId))
            state.SkipWithError("the hourly table was not built");
    }
    // Repeats the size used when the table was filled; the two must be changed together.
    state.counters["records"] = double(bench::Size(8760, 24));
}
BENCHMARK(BM_RegenerateOldHourYear)->Unit(benchmark::kMillisecond)->Iterations(3);
// Aim: under a second.
SORN_BENCH_COMPARE("BM_RegenerateOldHourYear", "time", 1.0, 1);

}   // namespace
