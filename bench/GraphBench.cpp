// A corrector graph of a year of hourly records with ten parameters: from
// "Просмотр" (the selection, the window, the wait window's drawing, the
// legend) to the first complete paint of the window; and the percent redraw
// of "МАСШТАБ" on the same window.  Each should take under 2 s.
//
//   tools/bench --benchmark_filter=CorrectorGraph
#include "Bench.h"
#include "DbBench.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTextEdit>

#include "database/DbState.h"
#include "database/DbStore.h"
#include "database/DbTables.h"
#include "database/TableKinds.h"
#include "database/WrBD.h"
#include "platform/ModalRunner.h"
#include "reports/GraphModel.h"
#include "reports/GraphWindow.h"

#include <QAction>

namespace {

int Hours() { return bench::Size(365 * 24, 48); }

// Pumps events until `done` holds (at most a minute).
bool pumpUntil(const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > 60000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void storeYear()
{
    static bool stored = false;
    if (stored)
        return;
    stored = true;
    BindCorrectorTable(Kind::Hour, bench::kCorrectorId);
    std::vector<RecordValues> records;
    const QDateTime start(QDate(2023, 1, 1), QTime(0, 0));
    for (int i = 0; i < Hours(); ++i) {
        RecordValues v(std::size_t(KindInfo(Kind::Hour)->fieldCount + 1));
        v[2] = bench::kCorrectorId;
        v[18] = start.addSecs(3600LL * i).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        for (int f : {9, 10, 11, 12, 13, 14, 15, 16, 19, 20})
            v[std::size_t(f)] = QString::number(f + (i % 97) * 0.25, 'f', 2);
        records.push_back(v);
    }
    AppendRecords(Kind::Hour, records);
    ResetQueriesByMask(KindMask(Kind::Hour));
}

void request()
{
    Db().GraphArcKind = GraphKind::Hourly;
    GraphRequest& r = Graphs().request;
    r.begDate = QDate(2023, 1, 1);
    r.begTime = QTime(0, 0);
    r.endDate = QDate(2024, 1, 1);
    r.endTime = QTime(0, 0);
    r.ticked.fill(false);
    for (int n = 1; n <= 10; ++n)
        r.ticked[std::size_t(n)] = true;
    LoadGraphColours();
    InstallGraphHooks();
    NavFirst(Kind::Zept);
}

// Runs the graph window; `work` is called once it is drawn and painted.
void withGraph(const std::function<void(TfGraf&)>& work)
{
    SetModalRunner([&](QDialog& d) {
        if (qobject_cast<TWr_BD*>(&d))
            return d.exec();
        if (auto* g = dynamic_cast<TfGraf*>(&d)) {
            g->resize(1280, 800);
            g->show();
            if (pumpUntil([g] { return !g->RichEdit_Legend->toPlainText().isEmpty(); }))
                work(*g);
        }
        return 0;
    });
    ShowGraphWindow();
    SetModalRunner({});
}

void BM_CorrectorGraphYear(benchmark::State& state)
{
    bench::ProgramFolder();
    storeYear();
    request();
    for (auto _ : state) {
        bool drawn = false;
        withGraph([&](TfGraf& g) {
            g.grab();   // the first complete paint
            drawn = true;
        });
        if (!drawn)
            state.SkipWithError("the graph was not drawn");
    }
    state.counters["records"] = Hours();
}
BENCHMARK(BM_CorrectorGraphYear)->Unit(benchmark::kMillisecond)->Iterations(3);
SORN_BENCH_COMPARE("BM_CorrectorGraphYear", "time", 2.0, 1);

void BM_CorrectorGraphPercent(benchmark::State& state)
{
    bench::ProgramFolder();
    storeYear();
    request();
    withGraph([&](TfGraf& g) {
        for (auto _ : state) {
            state.PauseTiming();
            g.CaliberGr->setVisible(true);
            g.GraphAbsoluteView = false;
            g.RichEdit_Legend->clear();
            state.ResumeTiming();
            g.CaliberGr->trigger();
            if (!pumpUntil([&] { return !g.RichEdit_Legend->toPlainText().isEmpty(); }))
                state.SkipWithError("the percent view was not drawn");
            g.grab();
        }
    });
    state.counters["records"] = Hours();
}
BENCHMARK(BM_CorrectorGraphPercent)->Unit(benchmark::kMillisecond)->Iterations(3);
SORN_BENCH_COMPARE("BM_CorrectorGraphPercent", "time", 2.0, 1);

}   // namespace
