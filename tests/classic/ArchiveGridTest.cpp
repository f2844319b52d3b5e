/*
 * Exercises the archive grids as tables held in memory, without any window. Row 0 holds the
 * captions, record k sits in row k + 1 and one empty row stays below, so n records make n + 2
 * rows. The fixture sets the headers first, which also gives the grids their columns; tests then
 * usually load records with Fill, run a command of ArchiveGrids and read back rows, cells or
 * versions. Commands name a grid by clear code, area or page, and these numberings differ, so a
 * number valid in one may mean another grid in the next.
 */
#include "support/Support.h"
#include "classic/ArchiveGrid.h"
#include "shell/ProgramState.h"

#include <span>

namespace {

// The order has to follow the numeric values of the kinds: ClearingByCode collects versions in
// this order and reads them back by int(k). The expected arrays in the tests below are indexed by
// the same value.
constexpr ArchiveKind kAllKinds[] = {
    ArchiveKind::Hourly, ArchiveKind::Daily, ArchiveKind::Monthly, ArchiveKind::Alarm,
    ArchiveKind::HourlyAlarm, ArchiveKind::Interventions, ArchiveKind::Operative, ArchiveKind::Service,
};

// n records numbered from `first`, every cell of a record filled.
void Fill(ArchiveGrid& g, int n, int first = 0)
{
    for (int k = 0; k < n; ++k) {
        // beginRecordRow takes an index from 0, returns the row for it and makes the grid grow.
        // After Fill(g, 5) the records are in rows 1 to 5, row 6 is empty and rowCount() is 7.
        const int row = g.beginRecordRow(k);
        g.setCell(row, 0, RecordNumberText(first + k));
        for (int c = 1; c < g.colCount(); ++c)
            g.setCell(row, c, QStringLiteral("v%1").arg(c));
    }
}

// Each test gets its own set of grids. The headers are set before the test body because Fill runs
// over the columns they establish.
class ArchiveGridTest : public SornTest {
protected:
    void SetUp() override { grids.SetArchiveGridHeaders(2); }
    ArchiveGrids grids;
    ArchiveGrid& G(ArchiveKind k) { return grids.grid(k); }
};

} // namespace

TEST_F(ArchiveGridTest, RowRulesKeepOneEmptyRowBelowTheRecords)
{
    ArchiveGrid& g = G(ArchiveKind::Hourly);
    // Two rows are the least a grid has: the captions and the empty row. That is why
    // setRowCount(0) at the end of this test still gives 2.
    EXPECT_EQ(g.rowCount(), 2);
    EXPECT_EQ(g.recordCount(), 0);
    EXPECT_EQ(g.beginRecordRow(0), 1);
    EXPECT_EQ(g.rowCount(), 3);
    // Index 16 leads straight to row 17 although the records between were never written. The
    // record count is 17 all the same: it follows from the 19 rows, not from which cells have
    // text.
    EXPECT_EQ(g.beginRecordRow(16), 17);
    EXPECT_EQ(g.rowCount(), 19);
    EXPECT_EQ(g.recordCount(), 17);
    EXPECT_EQ(RecordNumberText(17), "00017");

    // Cells outside the grid read empty and take no text.
    g.setCell(19, 0, "x");
    g.setCell(1, 12, "x");
    EXPECT_EQ(g.cell(19, 0), "");
    EXPECT_EQ(g.cell(-1, 0), "");
    EXPECT_EQ(g.cell(1, 12), "");

    // Rows dropped by a smaller count do not come back with their texts.
    g.setCell(18, 3, "old");
    g.setRowCount(5);
    g.setRowCount(19);
    EXPECT_EQ(g.cell(18, 3), "");
    g.setRowCount(0);
    EXPECT_EQ(g.rowCount(), 2);
}

TEST_F(ArchiveGridTest, ViewsLearnOfEveryChange)
{
    ArchiveGrid& g = G(ArchiveKind::Daily);
    std::vector<GridChange> seen;
    g.setListener([&](const GridChange& c) { seen.push_back(c); });
    // Setting the headers has already changed the grid, so the version is compared with this
    // starting value and not with 0. It then goes up by one for each notice sent.
    const auto v0 = g.version();

    // The first record makes the grid grow from 2 to 3 rows, which is reported as a change of
    // rows, separately from the cell text that follows.
    const int row = g.beginRecordRow(0);
    g.setCell(row, 4, "1.5");
    g.setCell(row, 4, "1.5");   // same text: nothing new
    g.setRow(1);                // already there: nothing new
    g.setColWidth(14, 100);
    g.setVisible(false);

    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].kind, GridChange::Rows);
    EXPECT_EQ(seen[1].kind, GridChange::Cells);
    EXPECT_EQ(seen[1].firstRow, 1);
    EXPECT_EQ(seen[2].kind, GridChange::Widths);
    EXPECT_EQ(seen[3].kind, GridChange::Visibility);
    EXPECT_EQ(g.version(), v0 + 4);
}

TEST_F(ArchiveGridTest, HeadersInEachLanguage)
{
    struct Case {
        int lang;
        ArchiveKind kind;
        int col;
        const char* caption;
    };
    // Latin and Cyrillic letters that look alike are different characters to the comparison, hence
    // the escapes in some captions. Retyping such a caption by eye can break the match although it
    // looks the same.
    const Case cases[] = {
        {1, ArchiveKind::Hourly, 0, "N зап."},
        {3, ArchiveKind::Hourly, 0, "N wri."},
        {1, ArchiveKind::Hourly, 2, "ЧАС"},
        {2, ArchiveKind::Hourly, 2, "ВРЕМЯ"},
        {3, ArchiveKind::Monthly, 2, "TIME"},
        {1, ArchiveKind::Daily, 3, "Vроб(м.куб)"},
        {3, ArchiveKind::Hourly, 6, "Vstd.alr.(m.cube)"},
        {3, ArchiveKind::Hourly, 7, "P"},
        {3, ArchiveKind::Daily, 8, "T(gr.\u0421)"},      // Cyrillic С as the device texts have it
        {1, ArchiveKind::Hourly, 9, "K\u0441\u0442\u0438\u0441"},   // Latin K
        {2, ArchiveKind::Hourly, 9, "\u041a\u0441\u0436\u0438\u043c"},   // Cyrillic К
        {1, ArchiveKind::Hourly, 11, "Довідка"},
        {3, ArchiveKind::Hourly, 11, "HELP"},
        {2, ArchiveKind::Daily, 11, "Vсчетч."},
        {2, ArchiveKind::Monthly, 12, "Справка"},
        {2, ArchiveKind::Daily, 13, ""},
        {3, ArchiveKind::Monthly, 15, "Vstd.general(m.cube)"},
        {1, ArchiveKind::Alarm, 4, "Попередній код"},
        {3, ArchiveKind::Alarm, 6, "Valr.St. (m.cube)"},
        {2, ArchiveKind::Alarm, 7, ""},
        {1, ArchiveKind::Interventions, 3, "ХТО"},
        {3, ArchiveKind::Interventions, 6, "BECOME"},
        {2, ArchiveKind::Interventions, 7, ""},
        {3, ArchiveKind::Operative, 4, "T(гр.С)"},
        {2, ArchiveKind::Operative, 5, "K\u043a\u043e\u0440\u0440"},   // Latin K here
        {3, ArchiveKind::Operative, 6, "Consumption"},
        {1, ArchiveKind::Operative, 7, "Vліч."},
        {1, ArchiveKind::Service, 3, "Пот.код"},
        {3, ArchiveKind::Service, 4, "Prev.code"},
    };
    for (const Case& c : cases) {
        // The same grids go from one language to another, so every call must also replace the
        // captions left by the one before, including those that are meant to be empty.
        grids.SetArchiveGridHeaders(c.lang);
        EXPECT_EQ(G(c.kind).cell(0, c.col), QString::fromUtf8(c.caption))
            << "lang " << c.lang << " grid " << int(c.kind) << " col " << c.col;
    }
    grids.SetArchiveGridHeaders(3);
    EXPECT_EQ(grids.statusList().cell(0, 0), "код(Hex)");
    EXPECT_EQ(grids.statusList().cell(0, 1), "Cur.code");

    // The interface language is the default.
    St().LanguageIndex = 1;
    grids.SetArchiveGridHeaders();
    EXPECT_EQ(G(ArchiveKind::Operative).cell(0, 6), "Витрата");
}

TEST_F(ArchiveGridTest, HeadersSetTheClassicLayout)
{
    // One column count for each kind, in the order of the enum values, from hourly to service.
    const int cols[] = {12, 16, 16, 8, 11, 8, 8, 5};
    for (ArchiveKind k : kAllKinds)
        EXPECT_EQ(G(k).colCount(), cols[int(k)]) << int(k);
    for (ArchiveKind k : {ArchiveKind::Hourly, ArchiveKind::Daily, ArchiveKind::Monthly, ArchiveKind::Alarm,
                          ArchiveKind::Interventions, ArchiveKind::Operative, ArchiveKind::Service})
        EXPECT_EQ(G(k).fixedCols(), 1) << int(k);

    // The last of the eight alarm columns is given no width, which reads back as -1.
    const int alarmWidths[] = {45, 100, 60, 70, 70, 110, 110, -1};
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(G(ArchiveKind::Alarm).colWidth(c), alarmWidths[c]);
    // Column 13 of these two grids is only one pixel wide; in the daily grid its caption is empty
    // too.
    EXPECT_EQ(G(ArchiveKind::Daily).colWidth(13), 1);
    EXPECT_EQ(G(ArchiveKind::Monthly).colWidth(13), 1);
    EXPECT_EQ(G(ArchiveKind::Hourly).colWidth(3), 61);
    EXPECT_EQ(G(ArchiveKind::Operative).colWidth(3), 110);

    // After a newer device, the classic counts come back except where the
    // newer layout owns the count.
    grids.ClearArchiveGrids(true);
    // The counts after clearing with true, which switches the grids to the newer layout. Service
    // is the only one with the same 5 columns in both layouts besides interventions with its 8.
    const int newer[] = {25, 25, 25, 17, 17, 8, 14, 5};
    for (ArchiveKind k : kAllKinds)
        EXPECT_EQ(G(k).colCount(), newer[int(k)]) << int(k);
    // With 5 columns in both layouts, a kept count and a restored one would look alike. Setting 9
    // shows that the header call leaves the service grid's count alone; the hourly alarm grid
    // likewise stays at 17 and does not return to 11.
    G(ArchiveKind::Service).setColCount(9);
    grids.SetArchiveGridHeaders(2);
    const int back[] = {12, 16, 16, 8, 17, 8, 8, 9};
    for (ArchiveKind k : kAllKinds)
        EXPECT_EQ(G(k).colCount(), back[int(k)]) << int(k);
}

TEST_F(ArchiveGridTest, ClearingByCode)
{
    for (ArchiveKind k : kAllKinds)
        Fill(G(k), 5);

    // Codes that name no grid change nothing.
    std::vector<std::uint64_t> versions;
    // An unchanged version proves more than unchanged texts would: it shows that the grid did not
    // even report a change.
    for (ArchiveKind k : kAllKinds)
        versions.push_back(G(k).version());
    for (int code : {0, 1, 7, 8, 10, 13, 255, -1})
        grids.ClearArchiveGrid(code);
    for (ArchiveKind k : kAllKinds)
        EXPECT_EQ(G(k).version(), versions[int(k)]) << int(k);

    const std::pair<int, ArchiveKind> codes[] = {
        {2, ArchiveKind::Hourly}, {3, ArchiveKind::Daily}, {4, ArchiveKind::Monthly},
        {5, ArchiveKind::Alarm}, {6, ArchiveKind::Operative}, {9, ArchiveKind::Interventions},
        {11, ArchiveKind::Service}, {12, ArchiveKind::HourlyAlarm},
    };
    for (const auto& [code, kind] : codes) {
        // The caption is noted before the clearing, since only the rows below the captions may be
        // emptied.
        const QString caption = G(kind).cell(0, 1);
        grids.ClearArchiveGrid(code);
        EXPECT_EQ(G(kind).rowCount(), 2) << code;
        for (int c = 0; c < G(kind).colCount(); ++c)
            EXPECT_EQ(G(kind).cell(1, c), "") << code;
        EXPECT_EQ(G(kind).cell(0, 1), caption) << code;   // captions stay
    }
}

TEST_F(ArchiveGridTest, ClearAllKeepsTheHourlyAlarmRows)
{
    for (ArchiveKind k : kAllKinds)
        Fill(G(k), 4);
    // Row 4 will no longer exist when the grid shrinks to two rows, so the selection has to move
    // to row 1, the only row left below the captions.
    G(ArchiveKind::Hourly).setRow(4);
    grids.ClearArchiveGrids(false);
    for (ArchiveKind k : kAllKinds) {
        if (k == ArchiveKind::HourlyAlarm)
            continue;
        EXPECT_EQ(G(k).rowCount(), 2) << int(k);
        EXPECT_EQ(G(k).cell(1, 0), "") << int(k);
    }
    EXPECT_EQ(G(ArchiveKind::Hourly).row(), 1);
    // The four records of this grid survive, which makes 4 + 2 = 6 rows, with record number 3
    // still in row 4.
    EXPECT_EQ(G(ArchiveKind::HourlyAlarm).rowCount(), 6);
    EXPECT_EQ(G(ArchiveKind::HourlyAlarm).cell(4, 0), "00003");
}

TEST_F(ArchiveGridTest, SelectCurrentRecord)
{
    struct Case {
        const char* what;
        int records;       // -1: an empty grid
        int first;         // number of the first record
        std::uint16_t pointer;
        int expectedRow;   // 2: the selection stayed
    };
    // The row chosen is the one whose record number equals the pointer. Numbered from 1, pointer
    // 10 is row 10; numbered from 0, it is row 11. Twenty records make 22 rows, 0 to 21, so
    // pointer 21 numbered from 0 would need row 22 and is refused, while numbered from 1 it is row
    // 21, the empty row, and is taken.
    const Case cases[] = {
        {"records from 1, pointer 10", 20, 1, 10, 10},
        {"records from 0, pointer 10", 20, 0, 10, 11},
        {"empty grid", -1, 0, 10, 2},
        {"fewer than four rows", 1, 0, 1, 2},
        {"first record not below the pointer", 20, 10, 10, 2},
        {"pointer beyond the row count", 20, 0, 23, 2},
        // The row the rule names lies past the grid: it is not selected.
        {"pointer at the row count", 20, 0, 22, 2},
        {"pointer one below the row count, from 0", 20, 0, 21, 2},
        {"last, empty row", 20, 1, 21, 21},
    };
    for (const Case& c : cases) {
        ArchiveGrids fresh;
        fresh.SetArchiveGridHeaders(1);
        ArchiveGrid& g = fresh.grid(ArchiveKind::Hourly);
        if (c.records > 0)
            Fill(g, c.records, c.first);
        else
            g.setRowCount(4);
        // Row 2 marks "nothing selected": no case that selects leads to it, and it exists even in
        // the grid with one record, whose rows are 0 to 2.
        g.setRow(2);
        std::array<std::uint16_t, 12> pointers{};
        // The array is indexed by area, and area 2 is the hourly grid.
        pointers[2] = c.pointer;
        fresh.SelectCurrentRecord(2, pointers);
        EXPECT_EQ(g.row(), c.expectedRow) << c.what;
        if (c.expectedRow != 2 && c.first == 1 && c.pointer == 10) {
            EXPECT_EQ(g.cell(g.row(), 0), "00010");
        }
    }

    // Areas address their own grids; a page's current-record command uses its area.
    Fill(G(ArchiveKind::Daily), 8);
    std::array<std::uint16_t, 12> pointers{};
    pointers[5] = 6;
    // Page 1 stands for area 5, the daily grid. Its pointer is 6 and the records are numbered from
    // 0, so row 7 is selected.
    grids.SelectCurrentRecordOfPage(1, pointers);
    EXPECT_EQ(G(ArchiveKind::Daily).row(), 7);
    grids.SelectCurrentRecord(0, pointers);
    grids.SelectCurrentRecord(8, pointers);   // no grid: nothing
}

TEST_F(ArchiveGridTest, NavigationStopsAtTheEnds)
{
    using Cmd = void (ArchiveGrids::*)(int);
    struct Step {
        Cmd cmd;
        int page;
        int dayRow;    // the page's grid (the day grid on the alarm page)
        int hourRow;   // the hourly alarm grid
    };
    // Monthly: three records, rows 1..3, empty row 4.  Alarm page: day grid
    // five records (last row 6), hour grid three (last row 4).
    const Step monthly[] = {
        {&ArchiveGrids::StepRowUp, 2, 1, 1},   {&ArchiveGrids::SelectLastRow, 2, 4, 1},
        {&ArchiveGrids::StepRowDown, 2, 4, 1}, {&ArchiveGrids::StepRowUp, 2, 3, 1},
        {&ArchiveGrids::SelectFirstRow, 2, 1, 1}, {&ArchiveGrids::StepRowDown, 2, 2, 1},
    };
    // On the alarm page, going to the first or last row moves both grids, while stepping by one
    // moves only the day grid; the hour column therefore stays at 4 and later at 1.
    const Step alarm[] = {
        {&ArchiveGrids::SelectLastRow, 3, 6, 4}, {&ArchiveGrids::StepRowUp, 3, 5, 4},
        {&ArchiveGrids::SelectFirstRow, 3, 1, 1}, {&ArchiveGrids::StepRowDown, 3, 2, 1},
        // An unknown page does nothing.
        {&ArchiveGrids::SelectLastRow, 7, 2, 1}, {&ArchiveGrids::StepRowDown, -1, 2, 1},
    };
    auto run = [&](std::span<const Step> steps, ArchiveGrid& day) {
        ArchiveGrid& hour = G(ArchiveKind::HourlyAlarm);
        for (std::size_t k = 0; k < steps.size(); ++k) {
            (grids.*steps[k].cmd)(steps[k].page);
            EXPECT_EQ(day.row(), steps[k].dayRow) << "step " << k;
            EXPECT_EQ(hour.row(), steps[k].hourRow) << "step " << k;
        }
    };
    Fill(G(ArchiveKind::Monthly), 3);
    Fill(G(ArchiveKind::Alarm), 5);
    Fill(G(ArchiveKind::HourlyAlarm), 3);
    run(monthly, G(ArchiveKind::Monthly));
    run(alarm, G(ArchiveKind::Alarm));
    EXPECT_EQ(G(ArchiveKind::Monthly).row(), 2);   // untouched by the alarm page
}

TEST_F(ArchiveGridTest, GridsToFirstRow)
{
    for (ArchiveKind k : kAllKinds) {
        Fill(G(k), 3);
        G(k).setRow(3);
    }
    // The hourly alarm grid is included here, unlike in ClearArchiveGrids(false), which passes it
    // over.
    grids.GridsToFirstRow();
    for (ArchiveKind k : kAllKinds)
        EXPECT_EQ(G(k).row(), 1) << int(k);
}

TEST(ArchiveViewLayout, ToggleTwiceGivesTheFirstHeightsBack)
{
    ArchiveViewLayout v;
    const ArchiveViewLayout start = v;
    // The first toggle replaces the heights with the small ones and the second brings back the
    // earlier values, so they must be kept across the first call.
    v.ToggleArchiveView();
    EXPECT_EQ(v, (ArchiveViewLayout{1, 1, 1, 1, 2}));
    v.ToggleArchiveView();
    EXPECT_EQ(v, start);
    EXPECT_EQ(v.tabbedNotebook1, 150);
}

// The same number means different grids in the three schemes: 4 is monthly as a clear code but
// alarm for ArchiveGridByKind, and 3 is daily as a clear code but operative as an area. Numbers
// that name no grid give an empty result.
TEST(ArchiveGridNumbering, ThreeSchemesAndPages)
{
    EXPECT_EQ(KindByClearCode(9), ArchiveKind::Interventions);
    EXPECT_EQ(KindByClearCode(12), ArchiveKind::HourlyAlarm);
    EXPECT_FALSE(KindByClearCode(10));
    EXPECT_EQ(KindByArea(1), ArchiveKind::Alarm);
    EXPECT_EQ(KindByArea(3), ArchiveKind::Operative);
    EXPECT_FALSE(KindByArea(8));
    EXPECT_EQ(ArchiveGridByKind(4), ArchiveKind::Alarm);
    EXPECT_EQ(ArchiveGridByKind(7), ArchiveKind::Service);
    EXPECT_FALSE(ArchiveGridByKind(0));
    // Pages follow an order of their own: page 0 is area 2, the hourly grid, and page 3 is area 1,
    // the alarm grid. A page out of range gives area 0, which names no grid.
    const int areas[] = {2, 5, 6, 1, 4, 3, 7};
    for (int page = 0; page < 7; ++page)
        EXPECT_EQ(AreaOfPage(page), areas[page]) << page;
    EXPECT_EQ(AreaOfPage(7), 0);
}
