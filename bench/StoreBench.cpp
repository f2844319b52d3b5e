// Storing archives: one year of hourly records of one corrector through the
// whole write job, and the check against the stored records of a table that
// already holds 1,000,000 of them.
#include "Bench.h"
#include "DbBench.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include "classic/ArchiveGrid.h"
#include "common/Clock.h"
#include "database/ArcWrite.h"
#include "database/DbHolder.h"
#include "database/DbState.h"
#include "database/DbStore.h"
#include "database/DbTables.h"
#include "database/TableKinds.h"
#include "database/TableSchema.h"
#include "database/TableWriters.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

namespace {

const QString& kId = bench::kCorrectorId;

using bench::ProgramFolder;

QDateTime HourAt(const QDateTime& first, int i) { return first.addSecs(3600LL * i); }

// The hourly grid holds `hours` records from `first` on, numbered from `number`.
void FillHourlyGrid(const QDateTime& first, int hours, int number)
{
    ArchiveGrid& g = CorrectGrids().grid(ArchiveKind::Hourly);
    g.clearRecords();
    g.setRowCount(hours + 2);
    for (int i = 0; i < hours; ++i) {
        const QDateTime at = HourAt(first, i);
        const int row = i + 1;
        const QStringList cells = {RecordNumberText((number + i) % 65536), at.toString("dd.MM.yyyy"),
                                   at.toString("HH:mm"), "1.52", "1.43", "0.00", "0.00", "1.234", "10.53",
                                   "0.9981", "1.0235", "xxx/............"};
        for (int c = 0; c < cells.size(); ++c)
            g.setCell(row, c, cells[c]);
    }
}

void CloseEverything()
{
    CloseAllStoreTables();
    UnbindAllTables();
}

void BM_StoreOneYearOfHourlyRecords(benchmark::State& state)
{
    ProgramFolder();
    const int hours = bench::Size(8760, 24);
    FillHourlyGrid(NaiveDateTime(QDate(2023, 1, 1), QTime(0, 0)), hours, 0);
    for (auto _ : state) {
        state.PauseTiming();
        CloseEverything();
        QFile::remove(KindTablePath(Kind::Hour, kId));
        QFile::remove(KindTablePath(Kind::BookQ, kId));
        state.ResumeTiming();
        const WriteOutcome outcome = RunArchiveWriteJob();
        if (outcome != WriteOutcome::Done)
            state.SkipWithError("the write job did not finish");
    }
    state.SetItemsProcessed(state.iterations() * hours);
}
BENCHMARK(BM_StoreOneYearOfHourlyRecords)->Unit(benchmark::kMillisecond)->Iterations(3);
SORN_BENCH_COMPARE("BM_StoreOneYearOfHourlyRecords", "time", "BM_BareInsertOfTheSameRows:time", 2);

// What the write job stored: the table's schema and its rows after the
// placeholder, without the key the engine gives.
struct StoredRows {
    QStringList schema;   // the table, then its indexes
    QString insertSql;
    std::vector<QVariantList> rows;
};

StoredRows ReadStoredHourRows()
{
    StoredRows out;
    const QString conn = QStringLiteral("bench_stored_rows");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(KindTablePath(Kind::Hour, kId));
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE sql IS NOT NULL AND name <> 'sqlite_sequence' "
                              "ORDER BY type DESC"));
        while (q.next())
            out.schema << q.value(0).toString();
        QString table;
        q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence'"));
        if (q.next())
            table = q.value(0).toString();
        QStringList columns, marks;
        q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
        while (q.next())
            if (q.value(5).toInt() == 0) {   // not the key
                columns << QStringLiteral("\"%1\"").arg(q.value(1).toString());
                marks << QStringLiteral("?");
            }
        out.insertSql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(table, columns.join(u','), marks.join(u','));
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT %1 FROM \"%2\" WHERE rowid > (SELECT min(rowid) FROM \"%2\") ORDER BY rowid")
                   .arg(columns.join(u','), table));
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < columns.size(); ++i)
                row << q.value(i);
            out.rows.push_back(std::move(row));
        }
    }
    QSqlDatabase::removeDatabase(conn);
    return out;
}

// The same rows inserted with nothing around them: one connection with the
// store's settings, one transaction, one prepared statement, the values in
// their stored form, into a file that holds the empty table and its index.
void BM_BareInsertOfTheSameRows(benchmark::State& state)
{
    ProgramFolder();
    const int hours = bench::Size(8760, 24);
    FillHourlyGrid(NaiveDateTime(QDate(2023, 1, 1), QTime(0, 0)), hours, 0);
    CloseEverything();
    QFile::remove(KindTablePath(Kind::Hour, kId));
    QFile::remove(KindTablePath(Kind::BookQ, kId));
    if (RunArchiveWriteJob() != WriteOutcome::Done) {
        state.SkipWithError("the write job did not finish");
        return;
    }
    CloseEverything();
    const StoredRows stored = ReadStoredHourRows();
    if (int(stored.rows.size()) != hours) {
        state.SkipWithError("the write job stored other rows");
        return;
    }
    const QString path = ProgramFolder() + QStringLiteral("bare_insert.db");
    const QString conn = QStringLiteral("bench_bare_insert");
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(path);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
            db.setDatabaseName(path);
            db.open();
            QSqlQuery q(db);
            for (const QString& sql : stored.schema)
                q.exec(sql);
            db.close();
        }
        QSqlDatabase::removeDatabase(conn);
        state.ResumeTiming();
        bool ok = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
            db.setDatabaseName(path);
            ok = db.open();
            QSqlQuery q(db);
            ok = ok && q.exec(QStringLiteral("PRAGMA journal_mode=DELETE")) && q.exec(QStringLiteral("PRAGMA synchronous=FULL"))
                 && q.exec(QStringLiteral("PRAGMA secure_delete=ON")) && db.transaction() && q.prepare(stored.insertSql);
            for (std::size_t r = 0; ok && r < stored.rows.size(); ++r) {
                const QVariantList& row = stored.rows[r];
                for (int i = 0; i < row.size(); ++i)
                    q.bindValue(i, row[i]);
                ok = q.exec();
            }
            q.finish();
            ok = ok && db.commit();
            db.close();
        }
        QSqlDatabase::removeDatabase(conn);
        if (!ok)
            state.SkipWithError("the bare insert failed");
    }
    state.SetItemsProcessed(state.iterations() * hours);
}
BENCHMARK(BM_BareInsertOfTheSameRows)->Unit(benchmark::kMillisecond)->Iterations(3);

// 1,000,000 hourly records, a quarter of an hour apart from 01.01.2000 on.
const QDateTime kMillionFirst = NaiveDateTime(QDate(2000, 1, 1), QTime(0, 0));
int Million()
{
    return bench::Size(1000000, 1000);
}

void StoreMillionRecords()
{
    static bool stored = false;
    if (stored)
        return;
    stored = true;
    CloseEverything();
    QFile::remove(KindTablePath(Kind::Hour, kId));
    BindHourTable(kId);
    const int chunk = std::min(100000, Million());
    for (int from = 0; from < Million(); from += chunk) {
        std::vector<RecordValues> records;
        records.reserve(chunk);
        for (int i = from; i < from + chunk; ++i) {
            const QDateTime at = kMillionFirst.addSecs(900LL * i);
            RecordValues rec(static_cast<std::size_t>(LoadedFieldCount(Kind::Hour) + 1));
            rec[2] = kId;
            rec[6] = RecordNumberText(i % 65536);
            rec[7] = at.date();
            rec[8] = at.time();
            rec[18] = at;
            records.push_back(std::move(rec));
        }
        AppendRecords(Kind::Hour, records);
    }
    CloseEverything();
}

// The preparation of an hourly grid whose rows are all stored already: a
// re-read of the last 40 days (960 hours); with the argument 1 the grid also
// holds the oldest record, so that its dates span the whole table.
void BM_DuplicateCheckAgainstMillionRecords(benchmark::State& state)
{
    ProgramFolder();
    StoreMillionRecords();
    const int hours = bench::Size(960, 24);
    const int lastIndex = Million() - 1;
    // The stored records of the last 10 days fall on whole hours every fourth record.
    const QDateTime last = kMillionFirst.addSecs(900LL * lastIndex);
    const QDateTime first = last.addSecs(-3600LL * (hours - 1));
    ArchiveGrid& g = CorrectGrids().grid(ArchiveKind::Hourly);
    FillHourlyGrid(first, hours, 0);
    for (int i = 0; i < hours; ++i) {
        const QDateTime at = HourAt(first, i);
        const int index = static_cast<int>(kMillionFirst.secsTo(at) / 900);
        g.setCell(i + 1, 0, RecordNumberText(index % 65536));
    }
    if (state.range(0)) {   // the oldest record in front
        g.setRowCount(g.rowCount() + 1);
        for (int r = g.rowCount() - 2; r > 1; --r)
            for (int c = 0; c < g.colCount(); ++c)
                g.setCell(r, c, g.cell(r - 1, c));
        g.setCell(1, 0, RecordNumberText(0));
        g.setCell(1, 1, kMillionFirst.toString("dd.MM.yyyy"));
        g.setCell(1, 2, kMillionFirst.toString("HH:mm"));
    }
    ArcWr().CurrentId = kId;
    ArcWr().DbWriteStop = false;
    PrepareArchiveRows(Kind::Hour);   // the first check makes the date index (once per table)
    for (auto _ : state) {
        if (!PrepareArchiveRows(Kind::Hour) || !ArcWr().WrRowOrder.empty())
            state.SkipWithError("rows left to write");
    }
    state.SetItemsProcessed(state.iterations() * (g.rowCount() - 2));
}
BENCHMARK(BM_DuplicateCheckAgainstMillionRecords)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Flat per row: a grid whose dates span the whole table against one of the last days alone.
SORN_BENCH_COMPARE("BM_DuplicateCheckAgainstMillionRecords/1", "time", "BM_DuplicateCheckAgainstMillionRecords/0:time");

}   // namespace
