// One poll of a classic corrector with 40 days of hourly data, as the
// dispatcher starts it from the polling window: the poll machine on the
// program's own windows and timers, the corrector on a line paced at 9600
// baud (the simulator on a thread of its own), from the start to the journal
// row after the archives were stored.
//
// Counters: program_s (start to journal row), line_s (requests and replies on
// the wire, the turnarounds and the pause before each send), ratio =
// program_s / line_s, store_s (the database write of what was read) and
// store_share (store_s over program_s).
//
//   tools/bench --benchmark_filter=Poll
#include "Bench.h"
#include "ClassicSimThread.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include "app/CorrectorWiring.h"
#include "app/ProgramMain.h"
#include "classic/CorrectForm.h"
#include "classic/InReadCor.h"
#include "classic/RdWrCor.h"
#include "database/ChargBD.h"
#include "database/DbHolder.h"
#include "database/DbQueries.h"
#include "database/DbState.h"
#include "database/DbStore.h"
#include "database/DbTables.h"
#include "database/Journal.h"
#include "platform/PasswordVault.h"
#include "database/PollMachine.h"
#include "database/TableKinds.h"
#include "database/TableSchema.h"
#include "platform/ModalRunner.h"
#include "shell/LinkSettings.h"
#include "shell/Messages.h"
#include "shell/ModelFlags.h"
#include "shell/ProgramState.h"

namespace {

constexpr int kBaud = 9600;
constexpr qint64 kTurnaroundUs = 5000;
const QString kPassword = QStringLiteral("1111");

// The long-lived windows the poll works through, made once as the program
// makes them at start.
void MakeProgramWindows()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    InstallAppHooks();
    new TRdWrCor;
    WireCorrectorWindow(new TCorrect);
    new TInReadCor;
    MakeChargBD();
    RegisterChargBDHooks();
    RegisterPollMachineHooks();
}

// A window the poll opens is shown and runs until it closes itself; one still
// open after the limit is closed, so a run that waits for a person ends.
int RunUntilClosed(QDialog& d)
{
    d.show();
    QElapsedTimer t;
    t.start();
    while (d.isVisible() && t.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (d.isVisible())
        d.reject();
    return d.result();
}

// The directory record of the simulator's corrector, polled directly on COM1.
QString RegisterCorrector()
{
    const QString number = QStringLiteral("004321");
    const QString id = DeviceFilePrefix() + number;
    Db().EdCorSnapshot = {QStringLiteral("Газсеть"),   QString(),
                          QStringLiteral("прямое соединение"), QStringLiteral("COM1"),
                          kPassword,                   QStringLiteral("0441234567"),
                          QString::number(kBaud),      QStringLiteral("2000"),
                          QStringLiteral("0"),         QStringLiteral("2"),
                          QStringLiteral("5"),         QStringLiteral("0"),
                          QStringLiteral("1"),         QStringLiteral("AT&FE0S0=0"),
                          QString(),                   QStringLiteral("011000000000")};
    DbHook().ShownCorrectorNumber = [number] { return number; };
    if (!AddDirectoryRecord())
        return {};
    const QString added = CurrentCorrectorId();
    if (added != id && !WriteKeyedField(Kind::Zept, 2, added, 2, id))
        return {};
    return id;
}

// Records in a table file, its placeholder included.
int StoredRecords(const QString& path)
{
    int n = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("poll_bench_count"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(db.tables().value(0))) && q.next())
                n = q.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("poll_bench_count"));
    return n;
}

void PollFortyDays(benchmark::State& state)
{
    const QString keptExeDir = St().ExeDir;
    for (auto _ : state) {
        QTemporaryDir dir;
        bench::ClassicSimThread simThread(kBaud, kTurnaroundUs, false, [](sim::ClassicSim& s) {
            s.device().setPassword(0, kPassword.toUInt());
        });
        if (!simThread.startAndWait()) {
            state.SkipWithError("no pseudo-terminal");
            return;
        }
        bench::UseSimulatorOnCom1(dir.path(), simThread, kBaud, MsgResult::Yes);
        SetPasswordKeyDir(dir.path() + QStringLiteral("/keys"));
        LinkCfg().chInitPort = false;

        MakeProgramWindows();
        SetModalRunner(RunUntilClosed);
        InstallStructureFiles();
        CheckTableStructures();
        St().DBEnabled = true;
        ResetPollState();
        JournalSt() = JournalState{};
        const QString id = BindDirectoryTable() && BindGasTable() ? RegisterCorrector() : QString();
        QStringList lines;
        FillCorrectorChecklist(&lines);
        int row = -1;
        for (int i = 0; i < lines.size(); ++i)
            if (CorrectorKeyOf(lines[i]) == id)
                row = i;
        if (id.isEmpty() || row < 0) {
            state.SkipWithError("the corrector could not be registered");
            return;
        }

        QElapsedTimer wall;
        wall.start();
        qint64 storeNs = 0;
        qint64 storeStarted = -1;
        StartPollRun(1, row);
        while ((PollStepTimer().isActive() || St().DbWritePending) && wall.elapsed() < 600000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
            if (St().DbWritePending && storeStarted < 0)
                storeStarted = wall.nsecsElapsed();
            else if (!St().DbWritePending && storeStarted >= 0) {
                storeNs += wall.nsecsElapsed() - storeStarted;
                storeStarted = -1;
            }
        }
        const double programSeconds = double(wall.nsecsElapsed()) / 1e9;
        const bool finished = !PollStepTimer().isActive() && !St().DbWritePending;
        const int hours = StoredRecords(KindTablePath(Kind::Hour, id)) - 1;
        PollStepTimer().stop();
        CloseAllStoreTables();
        UnbindAllTables();
        SetModalRunner({});
        if (!finished || hours <= 0) {
            state.SkipWithError(finished ? "nothing was stored" : "the poll did not end");
            return;
        }
        bench::ReportLineTime(state, simThread, programSeconds);
        state.counters["store_s"] = double(storeNs) / 1e9;
        state.counters["store_share"] = double(storeNs) / 1e9 / programSeconds;
        state.counters["hourly_rows"] = double(hours);
    }
    St().ExeDir = keptExeDir;
}

}   // namespace

BENCHMARK(PollFortyDays)->Name("Poll/FortyDays")->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
SORN_BENCH_COMPARE("Poll/FortyDays", "program_s", "line_s", 1.1);
