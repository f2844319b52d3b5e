// Opening the controller's archive window loads its archive file into the
// archive grids: a full file (16384 operational and 1024 intervention
// records, 128 alarm pages, every slot stored) read stage by stage, once into
// the bare grids and once with a table view on each grid, as the controller
// window shows them.  Aim: well under 2 s.
//
//   tools/bench --benchmark_filter=ControllerArchiveLoad
#include "Bench.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "classic/CorrectGridView.h"
#include "common/Checksum.h"
#include "shell/ProgramState.h"
#include "telemech/ControllerView.h"
#include "telemech/YmcArcDecode.h"
#include "telemech/YmcArcGrids.h"
#include "telemech/YmcFile.h"

namespace {

QByteArray withRecordCrc(QByteArray fields)
{
    const std::uint16_t crc = Crc16Modbus(fields);
    fields.prepend(char(crc >> 8)).prepend(char(crc & 0xFF));
    return fields;
}

// A record of `bytes` (its CRC first) whose fields vary with n.
QByteArray record(int n, int bytes)
{
    QByteArray f(bytes - 2, '\0');
    for (int i = 0; i < f.size(); ++i)
        f[i] = char((n * 7 + i * 13) & 0xFF);
    f[0] = char(n & 0xFF);
    f[1] = char(n >> 8);
    return withRecordCrc(f);
}

QByteArray alarmPage(int n)
{
    QByteArray block = record(n, 512);
    QByteArray page = QByteArray(12, char(n)) + block + QByteArray("\x00\x11", 2);
    return AppendCrc16Inverted(page);
}

struct FullFile {
    QTemporaryDir dir;
    ProgramState kept = St();
    FullFile()
    {
        St().ExeDir = dir.path() + u'/';
        YmcView().eSerNum = QStringLiteral("4512");
        OpenOrCreateControllerFile(ControllerFileName());
        const int oper = bench::Size(kYmcOperRecords, 64);
        const int chg = bench::Size(kYmcChgRecords, 16);
        const int pages = bench::Size(kYmcAlarmPages, 4);
        for (int n = 0; n < oper; ++n)
            StoreControllerSlot(YmcArea::Operational, n, record(n, 64));
        for (int n = 0; n < chg; ++n)
            StoreControllerSlot(YmcArea::Intervention, n, record(n, 32));
        for (int n = 0; n < pages; ++n)
            StoreControllerSlot(YmcArea::Alarm, n, alarmPage(n));
        InitOperationalGrid();
        InitInterventionGrid();
        InitAlarmPageGrid();
        InitSensorAlarmGrid();
    }
    ~FullFile()
    {
        CloseControllerFile();
        ClearControllerArchiveGrids();
        ResetControllerView();
        St() = kept;
    }
};

void load(benchmark::State& state)
{
    for (auto _ : state) {
        St().YmcFileStage = 0;
        while (ReadControllerArchiveFile()) {
        }
    }
}

void BM_ControllerArchiveLoad(benchmark::State& state)
{
    FullFile file;
    load(state);
}

std::vector<std::unique_ptr<ArchiveGridView>> showViews()
{
    ControllerArchiveGrids& g = YmcArc();
    std::vector<std::unique_ptr<ArchiveGridView>> views;
    for (ArchiveGrid* grid : {&g.sgCurArc, &g.sgChgArc, &g.sgAlArc, &g.sgAlSensArc}) {
        views.push_back(std::make_unique<ArchiveGridView>(*grid));
        views.back()->resize(1000, 400);
        views.back()->show();
    }
    return views;
}

// The views follow every cell as it is written.
void BM_ControllerArchiveLoadViews(benchmark::State& state)
{
    FullFile file;
    const auto views = showViews();
    load(state);
}

// The views stop listening while the file loads and take the grids as they
// stand afterwards.
void BM_ControllerArchiveLoadViewsAfter(benchmark::State& state)
{
    FullFile file;
    const auto views = showViews();
    for (auto _ : state) {
        for (const auto& v : views)
            v->grid().setListener({});
        St().YmcFileStage = 0;
        while (ReadControllerArchiveFile()) {
        }
        for (const auto& v : views)
            v->attach();
    }
}

} // namespace

BENCHMARK(BM_ControllerArchiveLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
SORN_BENCH_COMPARE("BM_ControllerArchiveLoad", "time", 2.0, 1);
BENCHMARK(BM_ControllerArchiveLoadViews)->Unit(benchmark::kMillisecond)->Iterations(3);
SORN_BENCH_COMPARE("BM_ControllerArchiveLoadViews", "time", 2.0, 1);
BENCHMARK(BM_ControllerArchiveLoadViewsAfter)->Unit(benchmark::kMillisecond)->Iterations(3);
SORN_BENCH_COMPARE("BM_ControllerArchiveLoadViewsAfter", "time", 2.0, 1);
