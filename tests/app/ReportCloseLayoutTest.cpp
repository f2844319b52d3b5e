// Closing the report window gives the corrector window's archive grids the
// layout of the edition back, whatever a report did to their columns.
#include "AppFixture.h"

#include "classic/ArchiveGrid.h"
#include "classic/CorrectEdition.h"
#include "newcorr/GridLayouts.h"
#include "reports/PrintKuWindow.h"
#include "shell/ProgramState.h"

#include <QAction>
#include <QDir>
#include <QTimer>
#include <functional>

namespace {

QList<int> widths(ArchiveKind kind)
{
    QList<int> out;
    const ArchiveGrid& g = CorrectGrids().grid(kind);
    for (int c = 0; c < g.colCount(); ++c)
        out << g.colWidth(c);
    return out;
}

} // namespace

using ReportCloseLayout = AppTest;

TEST_F(ReportCloseLayout, EveryEditionGetsItsOwnArchiveGridLayoutBack)
{
    QDir().mkpath(folder.path("Current"));
    struct Case { int edition; std::function<void()> layout; };
    const Case cases[] = {
        {3, SetArchiveGridColWidths},
        {5, SetGridLayoutW},
        {8, SetGridLayoutG},
        {9, SetGridLayoutG},
    };
    for (const Case& c : cases) {
        St().Edition = c.edition;
        c.layout();
        const QList<int> hourly = widths(ArchiveKind::Hourly);
        // A report from the grids leaves its own widths behind.
        ArchiveGrid& g = CorrectGrids().grid(ArchiveKind::Hourly);
        for (int col = 0; col < g.colCount(); ++col)
            g.setColWidth(col, 7);
        {
            TPrint_ku w;
            w.show();
            ASSERT_TRUE(WaitUntil([&w] { return !w.Timer_Init->isActive(); }));
            w.N8->trigger();   // "ВЫХОД"
            ASSERT_TRUE(WaitUntil([&w] { return !w.isVisible(); }));
        }
        // The columns the layout set; editions 3 and 5 get more columns back.
        EXPECT_EQ(widths(ArchiveKind::Hourly).mid(0, hourly.size()), hourly) << c.edition;
    }
}
