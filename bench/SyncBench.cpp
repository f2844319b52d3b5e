// Folder synchronisation of 100 correctors' hourly tables by the script,
// against a plain copy of the same files: the copy beside the target, the
// table check and the rename should cost little more than the copy itself.
#include "Bench.h"
#include "DbBench.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/TextFile.h"
#include "database/DbQueries.h"
#include "database/DirSynchLogic.h"
#include "database/DbStore.h"
#include "database/TableKinds.h"
#include "database/TableSchema.h"
#include "shell/ProgramState.h"

namespace {

QStringList Ids()
{
    QStringList ids;
    for (int i = 0; i < bench::Size(100, 3); ++i)
        ids << QStringLiteral("Nr%1").arg(100000 + i);
    return ids;
}

// The dispatcher's folder: the program, the corrector list and each
// corrector's hourly table of a month (720 records).
QString SyncFolder()
{
    static QTemporaryDir dir;
    static bool ready = false;
    bench::ProgramFolder();
    const QString sync = dir.path() + u'/';
    if (ready)
        return sync;
    ready = true;
    const QString one = QStringLiteral("Nr099999");
    CloseAllStoreTables();
    BindAndCreate(Kind::Hour, KindTablePath(Kind::Hour, one));
    std::vector<RecordValues> records;
    for (int i = 0; i < bench::Size(720, 5); ++i) {
        RecordValues rec(static_cast<std::size_t>(LoadedFieldCount(Kind::Hour) + 1));
        for (std::size_t f = 3; f < rec.size(); ++f)
            rec[f] = QStringLiteral("%1").arg(i);
        rec[2] = one;
        records.push_back(std::move(rec));
    }
    AppendRecords(Kind::Hour, records);
    CloseAllStoreTables();
    const QString rel = QDir(St().ExeDir).relativeFilePath(KindTablePath(Kind::Hour, one));
    const QString folder = QFileInfo(rel).path() + u'/';
    const QString prefix = QFileInfo(rel).fileName().chopped(one.size() + 3);   // before the identifier and ".db"
    QDir().mkpath(sync + folder);
    for (const QString& id : Ids())
        QFile::copy(KindTablePath(Kind::Hour, one), sync + folder + QFileInfo(KindTablePath(Kind::Hour, id)).fileName());
    QFile(sync + QStringLiteral("nSorn_D")).open(QIODevice::WriteOnly);
    QDir().mkpath(QFileInfo(sync + QString::fromLatin1(CorrectorListRel)).path());
    QDir().mkpath(QFileInfo(St().ExeDir + QString::fromLatin1(SyncScriptRel)).path());
    WriteTextLines(sync + QString::fromLatin1(CorrectorListRel), Ids());
    WriteTextLines(St().ExeDir + QString::fromLatin1(SyncScriptRel),
                   {QStringLiteral("1*Current\\SynCor.000"),
                    QStringLiteral("4*%1*%2").arg(QString(folder).replace(u'/', u'\\'), prefix)});
    return sync;
}

void BM_SyncHundredCorrectors(benchmark::State& state)
{
    const QString sync = SyncFolder();
    for (auto _ : state) {
        DirSyncRun run(sync);
        if (run.runScript() != DirSyncRun::Result::Done)
            state.SkipWithError("the script did not finish");
    }
    if (!QFileInfo::exists(KindTablePath(Kind::Hour, Ids().last())))
        state.SkipWithError("nothing came over");
    state.counters["tables"] = double(Ids().size());
}
BENCHMARK(BM_SyncHundredCorrectors)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PlainCopyHundredCorrectors(benchmark::State& state)
{
    const QString sync = SyncFolder();
    for (auto _ : state)
        for (const QString& id : Ids()) {
            const QString target = KindTablePath(Kind::Hour, id);
            const QString source = sync + QDir(St().ExeDir).relativeFilePath(target);
            QFile::remove(target);
            QFile::copy(source, target);
        }
    state.counters["tables"] = double(Ids().size());
}
BENCHMARK(BM_PlainCopyHundredCorrectors)->Unit(benchmark::kMillisecond)->Iterations(5);
// Aim: the checks and renames within 20 % of the plain copy.
SORN_BENCH_COMPARE("BM_SyncHundredCorrectors", "time", "BM_PlainCopyHundredCorrectors:time", 1.2);

}   // namespace
