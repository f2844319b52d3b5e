#include "support/Support.h"
#include "classic/ClassicArchiveGaps.h"
#include "common/Win1251.h"

namespace {

// Rows of a grid: '#' a record with every scanned cell filled, '.' a row
// without data, 'h' a record with one empty cell among its values.
void Rows(ArchiveGrid& g, const char* pattern)
{
    const int n = int(strlen(pattern));
    for (int k = 0; k < n; ++k) {
        const int row = g.beginRecordRow(k);
        g.setCell(row, 0, RecordNumberText(k));
        if (pattern[k] == '.')
            continue;
        for (int c = 1; c < g.colCount(); ++c)
            g.setCell(row, c, "1");
        if (pattern[k] == 'h')
            g.setCell(row, 5, "");
    }
}

class ClassicArchiveGapTest : public SornTest {
protected:
    ArchiveGrids grids;
    void SetUp() override { grids.SetArchiveGridHeaders(2); }
};

} // namespace

TEST_F(ClassicArchiveGapTest, RunsBetweenDataAreReported)
{
    struct Case {
        ArchiveKind kind;
        const char* rows;
        QStringList lines;
    };
    const Case cases[] = {
        {ArchiveKind::Hourly, "#..#", {"Часовой ном.зап.1", "Часовой ном.зап.2"}},
        // Only the first row without data: the second follows a reported run.
        {ArchiveKind::Operative, "#.#.#", {"Оперативный ном.зап.1"}},
        {ArchiveKind::Daily, "..#", {}},
        {ArchiveKind::Monthly, "#..", {}},
        // The hidden last column of the alarm grid is not scanned.
        {ArchiveKind::Alarm, "###", {}},
        // The search follows cells: a record with an empty value cell counts.
        {ArchiveKind::Interventions, "#h#", {"Вмешательств ном.зап.1"}},
        {ArchiveKind::Service, "#.##..#", {"Резервный ном.зап.1", "Резервный ном.зап.4", "Резервный ном.зап.5"}},
    };
    for (const Case& c : cases) {
        ArchiveGrids one;
        one.SetArchiveGridHeaders(2);
        Rows(one.grid(c.kind), c.rows);
        if (c.kind == ArchiveKind::Alarm)
            for (int r = 1; r <= 3; ++r)
                one.grid(c.kind).setCell(r, 7, "");
        EXPECT_EQ(GapReportLines(one), c.lines) << c.rows;
    }
}

TEST_F(ClassicArchiveGapTest, FileListsTheGridsInOrder)
{
    Rows(grids.grid(ArchiveKind::Service), "#.#");
    Rows(grids.grid(ArchiveKind::Hourly), "#.#");
    Rows(grids.grid(ArchiveKind::Alarm), "#.#");
    ASSERT_TRUE(WriteGapReport(grids));
    EXPECT_EQ(folder.read("Current/ErrGr.000"),
              ToCp1251("Часовой ном.зап.1\r\nАварийный ном.зап.1\r\nРезервный ном.зап.1\r\n"));

    // Rewritten each time.
    grids.ClearArchiveGrids(false);
    ASSERT_TRUE(WriteGapReport(grids));
    EXPECT_EQ(folder.read("Current/ErrGr.000"), QByteArray());
}
