// Saving a corrector window that holds 40 days of hourly data, as the file
// menu does: the spreadsheet workbook with the parameter sheet and every
// archive sheet, and the report protocol file.  Both should finish in about a
// second, so that the progress window is the only wait the user sees.
//
//   tools/bench --benchmark_filter='ExcelWorkbook|ProtocolFileSave'
#include "Bench.h"
#include "DbBench.h"

#include <QDate>
#include <QFile>

#include "classic/ArchiveGrid.h"
#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "common/Win1251.h"
#include "reports/ExcelExport.h"
#include "reports/ProtocolFile.h"
#include "shell/ProgramState.h"

namespace {

int Days() { return bench::Size(40, 1); }

void fillGrid(ArchiveKind kind, int records, const QDate& first, int perDay)
{
    ArchiveGrid& g = CorrectGrids().grid(kind);
    g.clearRecords();
    for (int n = 0; n < records; ++n) {
        const int row = g.beginRecordRow(n);
        const QDateTime at(first.addDays(n / perDay), QTime((n % perDay) * 24 / perDay, 0));
        g.setCell(row, 0, QStringLiteral("%1").arg(n + 1, 5, 10, QChar(u'0')));
        g.setCell(row, 1, at.toString(QStringLiteral("dd.MM.yyyy")));
        g.setCell(row, 2, at.toString(QStringLiteral("HH:mm")));
        for (int c = 3; c < g.colCount(); ++c)
            g.setCell(row, c, QString::number(1.25 + 0.01 * n + c, 'f', 3));
    }
}

// The window as a 40-day read leaves it: hourly and daily records of every
// day, two months, some alarms, interventions and operative records.
void fillWindow()
{
    St().LanguageIndex = St().RepLanguage = 2;
    CorrectGrids().SetArchiveGridHeaders(2);
    CorrView& v = CorrWin();
    v.setText(QStringLiteral("StaticText1"), QStringLiteral("123456"));
    v.setText(QStringLiteral("StaticText2"), QStringLiteral("Корректор  W44s 2264"));
    v.setText(QStringLiteral("LabeledEdit29"), QStringLiteral("Облгаз"));
    for (std::size_t k = 0; k < Cls().ParRowTexts.size(); ++k)
        Cls().ParRowTexts[k] = ToCp1251(QStringLiteral("%1.5").arg(k));
    const QDate first(2024, 1, 1);
    fillGrid(ArchiveKind::Hourly, Days() * 24, first, 24);
    fillGrid(ArchiveKind::Daily, Days(), first, 1);
    fillGrid(ArchiveKind::Monthly, 2, first, 1);
    fillGrid(ArchiveKind::Alarm, 20, first, 1);
    fillGrid(ArchiveKind::Interventions, 10, first, 1);
    fillGrid(ArchiveKind::Operative, 24, first, 24);
}

void clearWindow()
{
    for (int k = 0; k < ArchiveKindCount; ++k)
        CorrectGrids().grid(ArchiveKind(k)).clearRecords();
    CorrWin().clear();
}

void BM_ExcelWorkbook(benchmark::State& state)
{
    const QString path = bench::ProgramFolder() + QStringLiteral("Excel/bench.xlsx");
    fillWindow();
    std::array<bool, XlsArchiveSheets> all;
    all.fill(true);
    ArchiveGrid params(2, 64);
    for (auto _ : state) {
        BuildParamSheet(params);
        if (WriteExcelWorkbook(path, params, all).outcome != XlsOutcome::Written)
            state.SkipWithError("the workbook was not written");
    }
    state.counters["hourly_rows"] = Days() * 24;
    state.counters["bytes"] = double(QFile(path).size());
    clearWindow();
}
BENCHMARK(BM_ExcelWorkbook)->Unit(benchmark::kMillisecond);
// References in seconds: the wait the user should see at the most.
SORN_BENCH_COMPARE("BM_ExcelWorkbook", "time", 1.0, 1);

void BM_ProtocolFileSave(benchmark::State& state)
{
    const QString path = bench::ProgramFolder() + QStringLiteral("Report/bench.prt");
    fillWindow();
    for (auto _ : state)
        if (!SaveProtocolFile(path))
            state.SkipWithError("the protocol file was not written");
    state.counters["hourly_rows"] = Days() * 24;
    state.counters["bytes"] = double(QFile(path).size());
    clearWindow();
}
BENCHMARK(BM_ProtocolFileSave)->Unit(benchmark::kMillisecond);
SORN_BENCH_COMPARE("BM_ProtocolFileSave", "time", 1.0, 1);

}   // namespace
