// The chart control: its axis steps and labels, the range rules, which curves
// are drawn, zoom, panning and the hint, driven by mouse events as a user
// makes them.
#include "classic/GraphDalm.h"

#include "support/Fit.h"

#include <QImage>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// --- axis -----------------------------------------------------------------

struct AxisCase {
    const char* name;
    double min, max;
    double pixels;       // the plot length
    double labelPixels;  // the least distance two labels need
    // Expected results: the distance between ticks, and the first tick, which lies at or above
    // `min`.
    double step, first;
    QStringList labels;
};

// GoogleTest finds this overload by argument lookup, so it has to stay in the namespace of
// AxisCase. A failing row is then reported by its name instead of a dump of its bytes.
void PrintTo(const AxisCase& c, std::ostream* os) { *os << c.name; }

class GraphAxisTable : public ::testing::TestWithParam<AxisCase> {};

TEST_P(GraphAxisTable, StepFirstTickAndLabels)
{
    const AxisCase& c = GetParam();
    // The second argument is the room one label needs, converted from pixels to axis values.
    // Percent gives 100 / 186 * 14 = 7.53 and gets step 10, CalibrationPercent gives 4.2 / 150 *
    // 14 = 0.39 and gets 0.5. WideLabels gives exactly 200, which is accepted as the step itself.
    const GraphAxis a = GraphAxisFor(c.min, (c.max - c.min) / c.pixels * c.labelPixels);
    EXPECT_DOUBLE_EQ(a.step, c.step);
    EXPECT_DOUBLE_EQ(a.first, c.first);
    QStringList labels;
    // A label depends on the axis as well as on the value: zero is written "0" at step 10 but
    // "0.0" at step 0.1. Comparing the whole list also catches a last tick lost to rounding, such
    // as 1.0, ten steps of 0.1 from the start.
    for (double t : GraphTicks(a, c.max))
        labels << GraphTickLabel(t, a);
    EXPECT_EQ(labels, c.labels);
}

// The lambda at the end turns the row's name into the test's name, so a new row needs a unique
// name of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Chart, GraphAxisTable,
    ::testing::Values(
        AxisCase{"Percent", 0, 100, 186, 14, 10, 0, {"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}},
        AxisCase{"Unit", 0, 1, 186, 14, 0.1, 0,
                 {"0.0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.0"}},
        // -7 / 10 truncates to 0, which is lowered by 2 while at least -5.
        AxisCase{"NegativeMinimum", -7, 7, 186, 14, 2, -6, {"-6", "-4", "-2", "0", "2", "4", "6"}},
        AxisCase{"MinimumBetweenTicks", 3, 97, 186, 14, 10, 10, {"10", "20", "30", "40", "50", "60", "70", "80", "90"}},
        AxisCase{"WideLabels", 0, 1000, 200, 40, 200, 0, {"0", "200", "400", "600", "800", "1000"}},
        AxisCase{"CalibrationPercent", -1.7, 2.5, 150, 14, 0.5, -1.5,
                 {"-1.5", "-1.0", "-0.5", "0.0", "0.5", "1.0", "1.5", "2.0", "2.5"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GraphDalmColours, ComeRoundAgainAfterThirteen)
{
    EXPECT_EQ(GraphDalmColor(0), QColor(Qt::red));
    EXPECT_EQ(GraphDalmColor(1), QColor(Qt::black));
    EXPECT_EQ(GraphDalmColor(12), QColor(192, 220, 192));
    // 13 to 39 covers two more rounds and the start of a third: 13 must equal 0, and 26 must equal
    // 13.
    for (int n = 13; n < 40; ++n)
        EXPECT_EQ(GraphDalmColor(n), GraphDalmColor(n - 13)) << n;
}

// --- the control ----------------------------------------------------------

int pixelsOf(const QImage& img, QColor colour, QRect area = {})
{
    // A default QRect is null and stands for the whole image.
    if (area.isNull())
        area = img.rect();
    int n = 0;
    // QRect's bottom and right are the last pixels inside it, hence `<=` in both loops.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (img.pixelColor(x, y) == colour)
                ++n;
    return n;
}

class GraphDalmTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed size keeps pixel positions, and with them the clicks and colour counts, the same
        // from run to run.
        chart.resize(320, 210);
        chart.show();
    }
    // Adds a curve to the chart's own list and fills it. The pointer comes from that list and is
    // not deleted by the tests.
    TCurve* curve(QColor colour, std::initializer_list<QPointF> points)
    {
        TCurve* c = chart.Curves().Add();
        c->ColorGraph = colour;
        for (QPointF p : points)
            c->AddPoint(p.x(), p.y());
        return c;
    }
    // Grabbing paints the widget at once. Several tests call this for that effect alone, because
    // the chart takes the range of its data over when it draws.
    QImage shot() { return chart.grab().toImage(); }
    // Computed anew at each call, since the plot area depends on the chart's size and on the room
    // its labels take.
    QPoint centre() { return chart.plotRect().center(); }

    TGraphDalm chart;
};

TEST_F(GraphDalmTest, RangeRulesAsStored)
{
    struct Case {
        const char* what;
        void (TGraphDalm::*set)(double);
        double (TGraphDalm::*get)() const;
        double given, stored;
    };
    // A maximum below 0 is stored as 0, while a minimum may be negative. Setter and getter are
    // held as member pointers so that one loop serves both axes.
    const Case cases[] = {
        {"MaxXValue below 0", &TGraphDalm::setMaxXValue, &TGraphDalm::MaxXValue, -5, 0},
        {"MaxXValue positive", &TGraphDalm::setMaxXValue, &TGraphDalm::MaxXValue, 14, 14},
        {"MaxYValue below 0", &TGraphDalm::setMaxYValue, &TGraphDalm::MaxYValue, -0.5, 0},
        {"MinXValue below 0", &TGraphDalm::setMinXValue, &TGraphDalm::MinXValue, -5, -5},
        {"MinYValue below 0", &TGraphDalm::setMinYValue, &TGraphDalm::MinYValue, -2.5, -2.5},
    };
    for (const Case& c : cases) {
        // A fresh chart for each row, so that one setter's value cannot influence the next row.
        TGraphDalm g;
        (g.*c.set)(c.given);
        EXPECT_DOUBLE_EQ((g.*c.get)(), c.stored) << c.what;
    }
    // A step of 0 would make zooming stand still; it is replaced by 100, while 25 is kept as
    // given.
    chart.setStepScale(0);
    EXPECT_EQ(chart.StepScale(), 100);
    chart.setStepScale(25);
    EXPECT_EQ(chart.StepScale(), 25);
}

TEST_F(GraphDalmTest, CurvesOfTwoOrMorePointsAreDrawnAndWidenTheRange)
{
    const QColor single(0, 0, 255);
    const QColor line(255, 0, 0);
    curve(single, {{50, 50}});
    EXPECT_EQ(pixelsOf(shot(), single), 0) << "a single point is no line";

    curve(line, {{10, 10}, {90, 80}});
    EXPECT_GT(pixelsOf(shot(), line), 50);
    // The data reach only 80, so the range keeps its 100: drawing widens it but does not shrink it
    // to fit.
    EXPECT_DOUBLE_EQ(chart.MaxYValue(), 100);

    // Index 1 is the red curve, as the single point was added first. Its new y of 130 lies above
    // the range, and it takes the next shot() to bring the range up to it.
    chart.Curves().GetCurve(1)->AddPoint(95, 130);
    shot();
    EXPECT_DOUBLE_EQ(chart.MaxYValue(), 130) << "the data widen the range at the next drawing";
    EXPECT_DOUBLE_EQ(chart.ViewMaxY(), 130);
    chart.setMaxYValue(50);
    shot();
    EXPECT_DOUBLE_EQ(chart.MaxYValue(), 130) << "never narrowed below the data";
}

TEST_F(GraphDalmTest, AnEmptyYRangeDrawsTheBareAxesOnly)
{
    const QColor line(255, 0, 0);
    // Equal limits leave a y range of 0, for which no scale from values to pixels can be computed.
    // The points sit at y 5 and x 0, on the limits, so that drawing them does not widen the range
    // again.
    chart.setMinYValue(5);
    chart.setMaxYValue(5);
    chart.setMaxXValue(0);
    curve(line, {{0, 5}, {0, 5}});
    const QImage img = shot();
    EXPECT_EQ(pixelsOf(img, line), 0);
    // The two bare axes, 20 pixels in from the left and the bottom.
    EXPECT_EQ(img.pixelColor(20, 100), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(200, chart.height() - 20), QColor(Qt::black));
    EXPECT_TRUE(chart.hintAt({20, 100}).isEmpty());
}

TEST_F(GraphDalmTest, AssignedCurvesKeepColourAndWidthButNoPoints)
{
    TCurves given;
    TCurve* c = given.Add();
    c->ColorGraph = Qt::green;
    c->ThickLine = 3;
    c->AddPoint(1, 1);
    // Assignment takes over the look of the curves and leaves their points behind, so the caller
    // has to fill the chart's own curves afterwards.
    chart.setCurves(given);
    ASSERT_EQ(chart.Curves().Count(), 1);
    EXPECT_EQ(chart.Curves().GetCurve(0)->ColorGraph, QColor(Qt::green));
    EXPECT_EQ(chart.Curves().GetCurve(0)->ThickLine, 3);
    EXPECT_EQ(chart.Curves().GetCurve(0)->pointCount(), 0);
    // An index past the end yields a null pointer, not an error.
    EXPECT_EQ(chart.Curves().GetCurve(5), nullptr);
}

TEST_F(GraphDalmTest, ClicksAndWheelZoomByTheStep)
{
    struct Case {
        int from, stepScale;
        const char* input;
        int expected;
    };
    // A click changes the zoom by the full step and the wheel by half of it: 100 + 100 / 2 = 150
    // and 200 - 50 = 150. Zooming out stops at 100, so 150 - 100 gives 100 and not 50.
    const Case cases[] = {
        {200, 100, "left", 300},
        {100, 100, "right", 100},
        {300, 100, "right", 200},
        {150, 100, "right", 100},
        {100, 50, "left", 150},
        {100, 100, "wheel towards", 150},
        {200, 100, "wheel away", 150},
    };
    // The mouse has no effect until a line of at least two points has been drawn.
    curve(Qt::red, {{0, 0}, {100, 100}});
    shot();
    for (const Case& c : cases) {
        // Drops the zoom left by the row before, then sets this row's step and starting zoom.
        chart.SetZoom(100);
        chart.setStepScale(c.stepScale);
        chart.SetZoom(c.from);
        const QString input = QString::fromUtf8(c.input);
        if (input == "left")
            QTest::mouseClick(&chart, Qt::LeftButton, {}, centre());
        else if (input == "right")
            QTest::mouseClick(&chart, Qt::RightButton, {}, centre());
        else {
            // One wheel notch is 120, and Qt counts turning away from the user as positive.
            // Towards the user is therefore -120, which zooms in here.
            const int delta = input.endsWith("towards") ? -120 : 120;
            QWheelEvent wheel(QPointF(centre()), chart.mapToGlobal(QPointF(centre())), {}, {0, delta},
                              Qt::NoButton, {}, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&chart, &wheel);
        }
        EXPECT_EQ(chart.ZoomPercent(), c.expected) << c.from << " " << c.input;
    }
}

TEST_F(GraphDalmTest, ZoomStaysInsideTheRangeAndFollowsTheMouse)
{
    curve(Qt::red, {{0, 0}, {100, 100}});
    shot();
    const QRect plot = chart.plotRect();
    // At 200 percent the view is half the range, 50 wide. Centred on a click 2 pixels from the
    // left edge it would begin below 0, so it is moved to begin at 0 and keeps its width.
    QTest::mouseClick(&chart, Qt::LeftButton, {}, {plot.left() + 2, plot.center().y()});
    EXPECT_EQ(chart.ZoomPercent(), 200);
    EXPECT_DOUBLE_EQ(chart.ViewMinX(), 0) << "near the minimum the view starts at it";
    EXPECT_NEAR(chart.ViewMaxX(), 50, 1e-9);
    EXPECT_NEAR(chart.ViewMaxY() - chart.ViewMinY(), 50, 1e-9);

    chart.SetZoom(100);
    shot();
    QTest::mouseClick(&chart, Qt::LeftButton, {}, {plot.right() - 2, plot.top() + 2});
    EXPECT_NEAR(chart.ViewMaxX(), 100, 1e-9) << "near the maximum the view ends at it";
    EXPECT_NEAR(chart.ViewMaxY(), 100, 1e-9);

    chart.SetZoom(100);
    shot();
    // Read before the click, because the click changes which value lies at that pixel.
    const double underMouse = chart.valuesAt(plot.center()).x();
    QTest::mouseClick(&chart, Qt::LeftButton, {}, plot.center());
    EXPECT_NEAR((chart.ViewMinX() + chart.ViewMaxX()) / 2, underMouse, 1e-9);
    EXPECT_GT(chart.ViewMinX(), 20);
}

TEST_F(GraphDalmTest, DraggingPansAZoomedViewWithoutZooming)
{
    curve(Qt::red, {{0, 0}, {100, 100}});
    shot();
    // Kept for the whole test, so that press, move and release are measured from one point.
    const QPoint c = centre();
    QTest::mouseClick(&chart, Qt::LeftButton, {}, c);
    ASSERT_EQ(chart.ZoomPercent(), 200);
    const double before = chart.ViewMinX();

    // Dragging to the left shows what lies to the right.
    QTest::mousePress(&chart, Qt::LeftButton, {}, c);
    // Built by hand to show the left button as held: in a move event it belongs in the set of held
    // buttons, while the event's own button is none.
    QMouseEvent move(QEvent::MouseMove, QPointF(c - QPoint(40, 0)), chart.mapToGlobal(QPointF(c - QPoint(40, 0))),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&chart, &move);
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, c - QPoint(40, 0));
    EXPECT_EQ(chart.ZoomPercent(), 200) << "a drag is no click";
    EXPECT_GT(chart.ViewMinX(), before);
    EXPECT_NEAR(chart.ViewMaxX() - chart.ViewMinX(), 50, 1e-9);

    // Far beyond the range the view stops at its edge.
    chart.PanTo(c + QPoint(5000, -5000));
    // Dragging right brings smaller x values into view and dragging up smaller y values, so both
    // minimums end at 0.
    EXPECT_DOUBLE_EQ(chart.ViewMinX(), 0);
    EXPECT_DOUBLE_EQ(chart.ViewMinY(), 0);
}

TEST_F(GraphDalmTest, MouseDoesNothingWithoutALine)
{
    curve(Qt::red, {{50, 50}});
    shot();
    QTest::mouseClick(&chart, Qt::LeftButton, {}, centre());
    EXPECT_EQ(chart.ZoomPercent(), 100);
}

TEST_F(GraphDalmTest, HintNamesTheDataPointNearTheMouse)
{
    curve(Qt::red, {{0, 0}, {100, 100}});
    curve(Qt::blue, {{20, 70}, {60, 35.25}});
    shot();
    const QRect plot = chart.plotRect();
    // Turns data values into a widget position, for a range of 0 to 100 on both axes. With a plot
    // 200 pixels wide x 60 lies 120 pixels from its left edge; y counts upwards from 24 pixels
    // above the chart's bottom.
    auto at = [&](double x, double y) {
        return QPoint(plot.left() + int(std::lround(x * plot.width() / 100.0)),
                      chart.height() - 24 - int(std::lround(y * plot.height() / 100.0)));
    };
    // 35.25 has an exact binary form, so 35.3 fixes that a half is rounded up.
    EXPECT_EQ(chart.hintAt(at(60, 35.25)), "60.0, 35.3");
    EXPECT_EQ(chart.hintAt(at(100, 100)), "100.0, 100.0");
    EXPECT_EQ(chart.hintAt(at(40, 60)), "") << "no data point near";
    // (60, 60) lies on the red line itself, yet no hint appears: what counts is the stored points,
    // not the line between them.
    EXPECT_EQ(chart.hintAt(at(60, 60)), "") << "x matches, y far off";
}

TEST_F(GraphDalmTest, CalibrationLikeChartFitsItsLabels)
{
    chart.resize(420, 260);
    chart.setMinXValue(1);
    chart.setMaxXValue(14);
    chart.setMinYValue(-1.7);
    chart.setMaxYValue(2.5);
    for (int n = 0; n < 3; ++n) {
        TCurve* c = chart.Curves().Add();
        c->ColorGraph = GraphDalmColor(n);
        // The values stay between -0.7 and 1.7, inside the y range set above, so drawing leaves
        // that range alone.
        for (int x = 1; x <= 14; ++x)
            c->AddPoint(x, std::sin(x / 2.0 + n) * 1.2 + 0.5);
    }
    const QImage img = shot();
    EXPECT_GT(pixelsOf(img, GraphDalmColor(0), chart.plotRect()), 30);
    // Bare axes stand 20 pixels in; labels such as "-1.5" need more than that.
    EXPECT_GT(chart.plotRect().left(), 20) << "room was made for the y labels";
    EXPECT_LE(chart.plotRect().right(), chart.width() - 1);
    SaveShot(&chart, QStringLiteral("GraphDalm"));
}

} // namespace
