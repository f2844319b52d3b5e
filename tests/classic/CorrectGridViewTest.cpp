// The archive grids as the corrector window shows them: table views that
// follow the headless grid model, and the navigation of the tool bar and keys.
#include "CorrectWindowFixture.h"

#include <QHeaderView>
#include <QToolButton>

namespace {

using GridViews = CorrectWindowTest;

// The view counts its rows from 0 and the grid model counts records from row 1, so a view row is
// one less than g.row(): grid row 2 is view row 1.
int viewRow(const ArchiveGridView* v) { return v->currentIndex().row(); }

TEST_F(GridViews, ViewFollowsRowsCaptionsWidthsAndVisibilityOfTheModel)
{
    setLanguage(2);
    CorrectGrids().SetArchiveGridHeaders();
    ArchiveGridView* hourly = view("StringGrid6");
    const QAbstractItemModel* m = hourly->model();
    EXPECT_EQ(m->columnCount(), 12);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "ДАТА");
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "ВРЕМЯ");
    // The grid model counts its row 0 as well, so the view reports one row fewer than the grid
    // does.
    EXPECT_EQ(m->rowCount(), 1) << "an empty grid shows its one empty row";

    fill(ArchiveKind::Hourly, 3);
    ArchiveGrid& g = CorrectGrids().grid(ArchiveKind::Hourly);
    // Written straight into the grid, with no refresh call on the view: grid row 2, column 7 must
    // come out as view row 1, column 7.
    g.setCell(2, 7, QStringLiteral("2.345"));
    EXPECT_EQ(m->rowCount(), 4) << "three records and the empty last row";
    EXPECT_EQ(m->data(m->index(0, 0)).toString(), "00001");
    EXPECT_EQ(m->data(m->index(1, 7)).toString(), "2.345");
    EXPECT_EQ(m->data(m->index(3, 0)).toString(), "");

    setLanguage(3);
    // The header texts are set anew after the language changes, and the model pointer fetched at
    // the start must already deliver them.
    CorrectGrids().SetArchiveGridHeaders();
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "TIME");

    // A width of -1 hides the column in the view; any later positive width has to bring it back.
    g.setColWidth(4, -1);
    EXPECT_TRUE(hourly->isColumnHidden(4));
    EXPECT_EQ(m->data(m->index(0, 4)).toString(), g.cell(1, 4)) << "a hidden column keeps its data";
    g.setColWidth(4, 150);
    EXPECT_FALSE(hourly->isColumnHidden(4));
    EXPECT_EQ(hourly->columnWidth(4), 150);
    // Narrower than its caption: as wide as the caption needs.
    g.setColWidth(4, 20);
    EXPECT_GT(hourly->columnWidth(4), 20);

    // Grid number 2 is the hourly one here: its three records go and the count falls from 4 to 1.
    CorrectGrids().ClearArchiveGrid(2);
    EXPECT_EQ(m->rowCount(), 1);
    CorrectGrids().ClearArchiveGrids(true);
    EXPECT_EQ(m->columnCount(), 25) << "the newer devices' layout";

    g.setVisible(false);
    EXPECT_TRUE(hourly->isHidden());
    g.setVisible(true);
    EXPECT_FALSE(hourly->isHidden());
}

TEST_F(GridViews, StepsStopAtTheEndsAndTheLastRowIsTheEmptyOne)
{
    fill(ArchiveKind::Daily, 3);
    // The tool buttons work on the grid of the current page, so the daily page is chosen before
    // the first click.
    window->TabbedNotebook2->setCurrentIndex(1);
    ArchiveGrid& g = CorrectGrids().grid(ArchiveKind::Daily);
    ArchiveGridView* daily = view("StringGrid1");

    // ToolButton3 goes to the first row, ToolButton5 to the last, ToolButton11 one up and
    // ToolButton6 one down. Three records fill grid rows 1 to 3, and row 4 is the empty one where
    // the movement down ends.
    click(window->ToolButton3);
    EXPECT_EQ(g.row(), 1);
    click(window->ToolButton11);
    EXPECT_EQ(g.row(), 1) << "step up on the first row";
    click(window->ToolButton6);
    EXPECT_EQ(g.row(), 2);
    EXPECT_EQ(viewRow(daily), 1);
    click(window->ToolButton5);
    EXPECT_EQ(g.row(), 4) << "the empty last row";
    EXPECT_EQ(viewRow(daily), 3);
    click(window->ToolButton6);
    EXPECT_EQ(g.row(), 4) << "step down on the last row";
    click(window->ToolButton11);
    EXPECT_EQ(g.row(), 3);
}

TEST_F(GridViews, ClickInTheViewSelectsTheModelsRow)
{
    fill(ArchiveKind::Operative, 5);
    window->show();
    window->TabbedNotebook2->setCurrentIndex(5);
    ArchiveGridView* operative = view("StringGrid5");
    // The cell's rectangle is asked for only once the window is on screen, because the view's
    // layout is not settled before that and the click could miss the row.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QRect cell = operative->visualRect(operative->model()->index(2, 1));
    // visualRect gives viewport coordinates, so the click goes to the viewport and not to the view
    // itself. View row 2 is grid row 3.
    QTest::mouseClick(operative->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(CorrectGrids().grid(ArchiveKind::Operative).row(), 3);
}

TEST_F(GridViews, CurrentRecordFromTheToolButtonAndF3)
{
    fill(ArchiveKind::Hourly, 12);
    ArchiveGrid& g = CorrectGrids().grid(ArchiveKind::Hourly);
    // Entry 2 belongs to the hourly grid and holds the row to go to; fill numbers row 10 as record
    // 10, hence "00010" below.
    St().PageIndex12[2] = 10;
    window->TabbedNotebook2->setCurrentIndex(0);
    click(window->ToolButton9);
    EXPECT_EQ(g.row(), 10);
    EXPECT_EQ(g.cell(g.row(), 0), "00010");

    // Back to row 1, so that reaching row 10 again can only be the work of F3.
    g.setRow(1);
    QTest::keyClick(view("StringGrid6"), Qt::Key_F3);
    EXPECT_EQ(g.row(), 10);

    g.setRow(1);
    // Twelve records and the empty row end at row 13, so 20 has no row to go to and the selection
    // must stay where it is.
    St().PageIndex12[2] = 20;   // beyond the rows
    click(window->ToolButton9);
    EXPECT_EQ(g.row(), 1);
}

TEST_F(GridViews, OnTheAlarmPageFirstAndLastMoveBothGridsTheStepsOnlyTheDayGrid)
{
    fill(ArchiveKind::Alarm, 4);
    fill(ArchiveKind::HourlyAlarm, 2);
    ArchiveGrid& day = CorrectGrids().grid(ArchiveKind::Alarm);
    ArchiveGrid& hour = CorrectGrids().grid(ArchiveKind::HourlyAlarm);
    window->TabbedNotebook2->setCurrentIndex(3);
    // Four day records put the last row at 5, two hour records put it at 3; the step up that
    // follows takes the day grid to 4 and leaves the hour grid at 3.
    click(window->ToolButton5);
    EXPECT_EQ(day.row(), 5);
    EXPECT_EQ(hour.row(), 3);
    click(window->ToolButton11);
    EXPECT_EQ(day.row(), 4);
    EXPECT_EQ(hour.row(), 3);
    click(window->ToolButton3);
    EXPECT_EQ(day.row(), 1);
    EXPECT_EQ(hour.row(), 1);
    // The alarm grid has no key handler of its own.
    const int header = window->Panel1->maximumHeight();
    QTest::keyClick(view("StringGrid4"), Qt::Key_F4);
    EXPECT_EQ(window->Panel1->maximumHeight(), header);
    // Shows that the panel was unfolded all along; a folded one has height 0 and would pass the
    // comparison above as well.
    EXPECT_GE(header, 70);
}

TEST_F(GridViews, EnlargeFoldsTheUpperRegionsAndGivesThemBackExactly)
{
    // Folding shows in the maximum heights, which drop to 0; they can be read without the window
    // being shown.
    auto heights = [this] {
        return std::array<int, 4>{window->Label48->maximumHeight(), window->Panel1->maximumHeight(),
                                  window->Label50->maximumHeight(),
                                  window->TabbedNotebook1->maximumHeight()};
    };
    // The design heights are the least: the platform's font may need more.
    const auto normal = heights();
    const std::array<int, 4> design{13, 70, 13, 150};
    for (std::size_t i = 0; i < design.size(); ++i)
        EXPECT_GE(normal[i], design[i]) << i;
    const std::array<int, 4> folded{0, 0, 0, 0};
    // Three ways to fold and unfold are run in turn: the tool button folds, a click on Label47
    // unfolds, and F4 in a grid does both. Each unfolding must restore the very heights measured
    // at the start, and the button's image index goes 0, 2, 0.
    click(window->ToolButton1);
    EXPECT_EQ(heights(), folded);
    EXPECT_EQ(window->ToolButton1->property("imageIndex").toInt(), 2);
    QTest::mouseClick(window->Label47, Qt::LeftButton);
    EXPECT_EQ(heights(), normal);
    EXPECT_EQ(window->ToolButton1->property("imageIndex").toInt(), 0);
    QTest::keyClick(view("StringGrid2"), Qt::Key_F4);
    EXPECT_EQ(heights(), folded);
    QTest::keyClick(view("StringGrid2"), Qt::Key_F4);
    EXPECT_EQ(heights(), normal);
}

TEST_F(GridViews, ReplacedGridsAreFollowedAfterReattaching)
{
    // The assignment replaces the grids under the living views, so they are attached again before
    // anything is filled in. Two records and the empty row then make three.
    CorrectGrids() = ArchiveGrids{};
    window->reattachGrids();
    fill(ArchiveKind::Monthly, 2);
    EXPECT_EQ(view("StringGrid3")->model()->rowCount(), 3);
}

} // namespace
