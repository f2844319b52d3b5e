/*
 * Draws curves of points in a widget and lets the user zoom and pan them. Two value rectangles
 * carry the state: the full range and the visible view. At 100 percent widenToData grows the range
 * from the data and copies it to the view; above that, SetZoom and PanTo move the view within the
 * range. Painting brings the view up to date, lays out the plot in drawYAxis and reuses that
 * layout for the x axis and the curves. Mouse points go the other way, from pixels to values,
 * through valuesAt.
 */
#include "classic/GraphDalm.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int BottomMargin = 24;   // below the plot area, for the x labels
constexpr int TopMargin = 8;
constexpr int YLabelPixels = 14;   // the least height between two y labels
constexpr int FallbackAxis = 20;   // where the bare axes go without a range

// -0 would print with its sign.
QString fixed(double v, int decimals) { return QString::number(v + 0.0, 'f', decimals); }

// Counts after rounding and never gives less than 1: 0.3 prints as 0 and gives 1, 14 gives 2, and
// 99.6 prints as 100 and gives 3.
int digitsOf(double c)
{
    // The digits of c written with no decimals.
    const QString s = fixed(std::fabs(c), 0);
    return int(s.size());
}

} // namespace

// With minValue 37 and minDistance 14, e is 10, the series gives 1, 2, 5, 10 and then 20, the
// first that reaches 14, and the first tick is 40.
GraphAxis GraphAxisFor(double minValue, double minDistance)
{
    GraphAxis a;
    const double e = std::pow(10.0, digitsOf(minDistance) - 1);
    static constexpr std::array<double, 7> Series = {0.1, 0.2, 0.5, 1, 2, 5, 10};
    // For a finite distance some member always reaches it, since the distance stays below 10 * e;
    // this value only makes sure that a step is set.
    a.step = e * Series.back();
    for (double m : Series) {
        if (e * m >= minDistance) {
            a.step = e * m;
            break;
        }
    }
    // Each step of the series divides 10 * e evenly, so counting from a multiple of it puts ticks
    // on the round values too.
    double t = std::trunc(minValue / (10 * e)) * 10 * e;
    if (minValue >= 0) {
        while (t < minValue)
            t += a.step;
    } else {
        // Truncation towards zero starts a negative minimum above itself, so the tick walks down
        // while the next one is still inside: from -37 with step 20 it goes from 0 to -20 and
        // stops, as -40 would lie outside.
        while (t >= minValue + a.step)
            t -= a.step;
    }
    a.first = t;
    // The power e is at least 1, so the smallest step is 0.1 and one decimal is enough.
    a.decimals = std::fabs(a.step) >= 1 ? 0 : 1;
    return a;
}

QVector<double> GraphTicks(const GraphAxis& axis, double maxValue)
{
    QVector<double> ticks;
    // A step of zero or less would never reach the maximum.
    if (axis.step <= 0)
        return ticks;
    // A hair of tolerance so that a tick landing on the maximum by sums of tenths counts.
    const double limit = maxValue + axis.step * 1e-9;
    for (int k = 0;; ++k) {
        // Multiplied from the index, not summed up, so rounding errors do not pile up along the
        // axis.
        const double t = axis.first + k * axis.step;
        // The cap on k ends the loop for a step that is tiny against the range.
        if (t > limit || k > 10000)
            break;
        ticks.append(t);
    }
    return ticks;
}

QString GraphTickLabel(double value, const GraphAxis& axis) { return fixed(value, axis.decimals); }

QColor GraphDalmColor(int curveNumber)
{
    static const std::array<QColor, 13> Colors = {
        QColor(255, 0, 0),     QColor(0, 0, 0),       QColor(255, 255, 0),   QColor(128, 0, 128),
        QColor(128, 128, 128), QColor(255, 0, 255),   QColor(128, 128, 128), QColor(0, 128, 0),
        QColor(0, 255, 0),     QColor(192, 192, 192), QColor(128, 0, 0),     QColor(160, 160, 164),
        QColor(192, 220, 192),
    };
    const int n = int(Colors.size());
    // The second remainder brings negative numbers into range: -1 gives 12, and 13 gives 0.
    return Colors[std::size_t(((curveNumber % n) + n) % n)];
}

// --- curves ---------------------------------------------------------------

void TCurve::AddPoint(double x, double y)
{
    // Both vectors grow together: index i in each is the same point, and pointCount looks at the x
    // values only.
    m_x.append(x);
    m_y.append(y);
    if (m_chart)
        m_chart->update();
}

// The chart pointer is not copied either, so the curve goes on repainting its own chart.
void TCurve::Assign(const TCurve& other)
{
    ColorGraph = other.ColorGraph;
    ThickLine = other.ThickLine;
}

// Each curve is held by its own pointer, so the returned address stays valid while more curves are
// added. It ends with Clear or with setCurves on the chart.
TCurve* TCurves::Add()
{
    m_items.push_back(std::make_unique<TCurve>(m_chart));
    return m_items.back().get();
}

// An index out of range gives null, so callers must test the result.
TCurve* TCurves::GetCurve(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_items[std::size_t(index)].get();
}

// Destroys the curves, so pointers from Add and GetCurve end here. A range that the data have
// widened stays as wide as it is.
void TCurves::Clear()
{
    m_items.clear();
    if (m_chart)
        m_chart->update();
}

// --- chart ----------------------------------------------------------------

TGraphDalm::TGraphDalm(QWidget* parent) : QWidget(parent), m_curves(this)
{
    // Tells Qt not to erase the background first; paintEvent must therefore cover the whole
    // widget, which its filled buffer does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(sizeHint());
}

TGraphDalm::~TGraphDalm() = default;

void TGraphDalm::changed() { update(); }

void TGraphDalm::setColor(const QColor& c)
{
    m_color = c;
    changed();
}

void TGraphDalm::setColorAxis(const QColor& c)
{
    if (c == m_colorAxis)
        return;
    m_colorAxis = c;
    changed();
}

void TGraphDalm::setColorGrid(const QColor& c)
{
    if (c == m_colorGrid)
        return;
    m_colorGrid = c;
    changed();
}

void TGraphDalm::setGridX(bool on)
{
    if (on == m_gridX)
        return;
    m_gridX = on;
    changed();
}

void TGraphDalm::setGridY(bool on)
{
    if (on == m_gridY)
        return;
    m_gridY = on;
    changed();
}

// As with the other range setters, the value reaches the view through the next widenToData, which
// widens it again if the data go further. While zoomed, the view is left as it is.
void TGraphDalm::setMinXValue(double v)
{
    if (v == m_minX)
        return;
    m_minX = v;
    changed();
}

void TGraphDalm::setMaxXValue(double v)
{
    if (v == m_maxX)
        return;
    m_maxX = std::max(v, 0.0);
    changed();
}

void TGraphDalm::setMinYValue(double v)
{
    if (v == m_minY)
        return;
    m_minY = v;
    changed();
}

void TGraphDalm::setMaxYValue(double v)
{
    if (v == m_maxY)
        return;
    m_maxY = std::max(v, 0.0);
    changed();
}

void TGraphDalm::setStepScale(int percent)
{
    m_stepScale = percent < 1 ? 100 : percent;
    if (m_zoomPercent > 100)
        changed();
}

void TGraphDalm::setCurves(const TCurves& curves)
{
    // Empties the list directly, so that one repaint at the end serves the whole change.
    m_curves.m_items.clear();
    for (const auto& c : curves.m_items)
        m_curves.Add()->Assign(*c);
    changed();
}

// A curve needs two points to be drawn. Until one has them the range is not widened and the mouse
// handlers pass their events on.
bool TGraphDalm::hasLine() const
{
    return std::any_of(m_curves.m_items.begin(), m_curves.m_items.end(),
                       [](const auto& c) { return c->pointCount() > 1; });
}

void TGraphDalm::widenToData()
{
    // While zoomed the view belongs to SetZoom and PanTo; copying the full range over it here
    // would undo the zoom at the next paint.
    if (m_zoomPercent > 100)
        return;
    // Once one curve has a line, all curves count, even those with a single point. A range of 0 to
    // 100 with x values from 20 to 150 becomes 0 to 150.
    if (m_curves.Count() > 0 && hasLine()) {
        for (const auto& c : m_curves.m_items) {
            double x0 = 0, x1 = 0, y0 = 0, y1 = 0;   // a curve without points counts as 0
            if (c->pointCount() > 0) {
                const auto [xa, xb] = std::minmax_element(c->xValues().begin(), c->xValues().end());
                const auto [ya, yb] = std::minmax_element(c->yValues().begin(), c->yValues().end());
                x0 = *xa, x1 = *xb, y0 = *ya, y1 = *yb;
            }
            m_minX = std::min(m_minX, x0);
            m_maxX = std::max(m_maxX, x1);
            m_minY = std::min(m_minY, y0);
            m_maxY = std::max(m_maxY, y1);
        }
    }
    m_viewMinX = m_minX;
    m_viewMaxX = m_maxX;
    m_viewMinY = m_minY;
    m_viewMaxY = m_maxY;
}

void TGraphDalm::layoutPlot()
{
    const QFontMetrics fm = fontMetrics();
    auto boxWidth = [&](double hi, double lo) {
        return std::max(fm.horizontalAdvance(fixed(hi, 1)), fm.horizontalAdvance(fixed(lo, 1)));
    };
    // Measured at the two ends of the view with one decimal, the most decimals a tick label has.
    const int yLabelWidth = boxWidth(m_viewMaxY, m_viewMinY);
    m_xLabelWidth = boxWidth(m_viewMaxX, m_viewMinX);
    m_plotHeight = height() - BottomMargin - TopMargin;
    m_plotLeft = yLabelWidth + 8;
    // The x labels are centred on their ticks, so half a label must fit to the right of the plot.
    // With a width of 320 and both labels 30 wide, the plot starts at 38 and is 260 wide.
    m_plotWidth = width() - m_plotLeft - m_xLabelWidth / 2 - 7;
    // A widget too small for a plot gives 0 here instead of a division by zero.
    m_yPerPixel = m_plotHeight > 0 ? (m_viewMaxY - m_viewMinY) / m_plotHeight : 0;
    m_xPerPixel = m_plotWidth > 0 ? (m_viewMaxX - m_viewMinX) / m_plotWidth : 0;
}

QRect TGraphDalm::plotRect() const { return {m_plotLeft, TopMargin, m_plotWidth, m_plotHeight}; }

// Pixels per unit of value. The view is the full range divided by the zoom factor, so 260 pixels
// over a range of 100 at 200 percent give 5.2. An empty range gives 0, which valuesAt tests before
// it divides.
double TGraphDalm::xScale() const
{
    const double range = m_maxX - m_minX;
    return range > 0 ? m_plotWidth * m_zoomFactor / range : 0;
}

double TGraphDalm::yScale() const
{
    const double range = m_maxY - m_minY;
    return range > 0 ? m_plotHeight * m_zoomFactor / range : 0;
}

QPointF TGraphDalm::valuesAt(QPoint p)
{
    // Range and layout are brought up to date first, so the answer does not depend on an earlier
    // paint.
    widenToData();
    layoutPlot();
    const double xs = xScale();
    const double ys = yScale();
    // Pixel rows count downwards, so y is measured up from the bottom of the plot. Points outside
    // the plot are not clamped and give values outside the view.
    return {xs > 0 ? m_viewMinX + (p.x() - m_plotLeft) / xs : m_viewMinX,
            ys > 0 ? m_viewMinY + (height() - BottomMargin - p.y()) / ys : m_viewMinY};
}

// Shifts the window without changing its width: -10 to 40 within 0 to 100 becomes 0 to 50. The
// width must not exceed the range, which holds because the zoom is never below 100 percent.
void TGraphDalm::keepInside(double& lo, double& hi, double min, double max) const
{
    const double width = hi - lo;
    if (lo < min) {
        lo = min;
        hi = min + width;
    }
    if (hi > max) {
        hi = max;
        lo = max - width;
    }
}

void TGraphDalm::SetZoom(int percent)
{
    if (percent == m_zoomPercent)
        return;
    // Must be read before the zoom changes, because valuesAt works with the current scale.
    const QPointF c = valuesAt(m_lastMouse);
    m_zoomPercent = std::max(percent, 100);
    m_zoomFactor = m_zoomPercent / 100.0;
    // At 200 percent over 0 to 100 the view is 50 wide: around 90 it would be 65 to 115, and
    // keepInside moves it to 50 to 100. At 100 percent the same steps give back the full range.
    const double halfX = (m_maxX - m_minX) / m_zoomFactor / 2;
    m_viewMinX = c.x() - halfX;
    m_viewMaxX = c.x() + halfX;
    keepInside(m_viewMinX, m_viewMaxX, m_minX, m_maxX);
    const double halfY = (m_maxY - m_minY) / m_zoomFactor / 2;
    m_viewMinY = c.y() - halfY;
    m_viewMaxY = c.y() + halfY;
    keepInside(m_viewMinY, m_viewMaxY, m_minY, m_maxY);
    update();
}

void TGraphDalm::PanTo(QPoint p)
{
    // Both points are converted with the same view before it moves, so their difference is the
    // distance dragged in values. Dragging to the right gives a negative dx and shows smaller x
    // values.
    const QPointF from = valuesAt(m_lastMouse);
    const QPointF to = valuesAt(p);
    const double dx = from.x() - to.x();
    const double dy = from.y() - to.y();
    m_viewMinX += dx;
    m_viewMaxX += dx;
    keepInside(m_viewMinX, m_viewMaxX, m_minX, m_maxX);
    m_viewMinY += dy;
    m_viewMaxY += dy;
    keepInside(m_viewMinY, m_viewMaxY, m_minY, m_maxY);
    // The next move counts from here.
    m_lastMouse = p;
    update();
}

QString TGraphDalm::hintAt(QPoint p)
{
    const QPointF m = valuesAt(p);
    // Tested after valuesAt, which has just refreshed the view.
    if (!(m_viewMaxX > m_viewMinX && m_viewMaxY > m_viewMinY))
        return QString();
    const int halfWidth = width() / 2;
    const int sixthHeight = height() / 6;
    if (halfWidth <= 0 || sixthHeight <= 0)
        return QString();
    // The tolerance is about two pixels across and six down: a view of 100 by 100 in a widget of
    // 320 by 210 allows 0.625 in x and about 2.86 in y.
    const double tolX = (m_viewMaxX - m_viewMinX) / halfWidth;
    const double tolY = (m_viewMaxY - m_viewMinY) / sixthHeight;
    // The first point within the tolerance wins, in curve and point order, even if a later one is
    // nearer.
    for (const auto& c : m_curves.m_items) {
        if (c->pointCount() <= 1)
            continue;
        for (int i = 0; i < c->pointCount(); ++i) {
            const double x = c->xValues()[i];
            const double y = c->yValues()[i];
            if (std::fabs(x - m.x()) <= tolX && std::fabs(y - m.y()) <= tolY)
                return fixed(x, 1) + QStringLiteral(", ") + fixed(y, 1);
        }
    }
    return QString();
}

// --- drawing --------------------------------------------------------------

void TGraphDalm::drawYAxis(QPainter& p, int h)
{
    // The x axis and the curves rely on this layout, so this method has to run before theirs.
    layoutPlot();
    const GraphAxis axis = GraphAxisFor(m_viewMinY, m_yPerPixel * YLabelPixels);
    // Pixels from the bottom of the plot up to the first tick, which seldom falls exactly on the
    // view's minimum.
    const int offset = axis.first > m_viewMinY ? int(std::lround((axis.first - m_viewMinY) / m_yPerPixel)) : 0;
    const QFontMetrics fm = fontMetrics();
    const int labelRight = m_plotLeft - 6;
    const QVector<double> ticks = GraphTicks(axis, m_viewMaxY);
    for (int k = 0; k < ticks.size(); ++k) {
        const int y = h - BottomMargin - int(std::lround(k * axis.step / m_yPerPixel)) - offset;
        if (m_gridY) {
            p.setPen(QPen(m_colorGrid, 1, Qt::DotLine));
            p.drawLine(m_plotLeft, y, m_plotLeft + m_plotWidth, y);
        }
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(m_plotLeft, y, m_plotLeft - 4, y);
        const QRect box(0, y - fm.height() / 2, labelRight, fm.height());
        p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, GraphTickLabel(ticks[k], axis));
    }
    // Drawn after the grid, so the frame covers dotted lines that fall on the edge.
    p.setPen(QPen(m_colorAxis, 1));
    p.drawLine(m_plotLeft, h - BottomMargin, m_plotLeft + m_plotWidth, h - BottomMargin);
    p.drawLine(m_plotLeft, TopMargin, m_plotLeft + m_plotWidth, TopMargin);
}

void TGraphDalm::drawXAxis(QPainter& p, int h)
{
    // The least distance is one label plus two pixels, turned into values, so neighbouring labels
    // do not run into each other.
    const GraphAxis axis = GraphAxisFor(m_viewMinX, m_xPerPixel * (m_xLabelWidth + 2));
    const int offset = axis.first > m_viewMinX ? int(std::lround((axis.first - m_viewMinX) / m_xPerPixel)) : 0;
    const QFontMetrics fm = fontMetrics();
    const int bottom = h - BottomMargin;
    const QVector<double> ticks = GraphTicks(axis, m_viewMaxX);
    for (int k = 0; k < ticks.size(); ++k) {
        const int x = m_plotLeft + int(std::lround(k * axis.step / m_xPerPixel)) + offset;
        if (m_gridX) {
            p.setPen(QPen(m_colorGrid, 1, Qt::DotLine));
            p.drawLine(x, TopMargin, x, bottom);
        }
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(x, bottom, x, bottom + 4);
        const QRect box(x - m_xLabelWidth / 2 - 1, bottom + 8, m_xLabelWidth + 2, fm.height());
        p.drawText(box, Qt::AlignHCenter | Qt::AlignTop, GraphTickLabel(ticks[k], axis));
    }
    p.setPen(QPen(m_colorAxis, 1));
    p.drawLine(m_plotLeft, TopMargin, m_plotLeft, bottom);
    p.drawLine(m_plotLeft + m_plotWidth, TopMargin, m_plotLeft + m_plotWidth, bottom);
}

void TGraphDalm::drawCurves(QPainter& p, int h)
{
    p.save();
    // The clip reaches two pixels below the axis, so a line running along the minimum keeps its
    // width. It is undone by restore.
    p.setClipRect(QRect(QPoint(m_plotLeft, TopMargin), QPoint(m_plotLeft + m_plotWidth, h - BottomMargin + 2)));
    p.setRenderHint(QPainter::Antialiasing, false);
    const double xs = xScale();
    const double ys = yScale();
    for (const auto& c : m_curves.m_items) {
        if (c->pointCount() <= 1)
            continue;
        p.setPen(QPen(c->ColorGraph, std::max(c->ThickLine, 1)));
        QPolygon line;
        // Points outside the view are converted too and cut by the clip, so a segment that crosses
        // the edge is still drawn up to it.
        for (int i = 0; i < c->pointCount(); ++i)
            line << QPoint(m_plotLeft + int(std::lround((c->xValues()[i] - m_viewMinX) * xs)),
                           h - BottomMargin - int(std::lround((c->yValues()[i] - m_viewMinY) * ys)));
        p.drawPolyline(line);
    }
    p.restore();
}

void TGraphDalm::paintEvent(QPaintEvent*)
{
    const int w = width();
    const int h = height();
    // Drawn aside and copied in one step, so the chart never flickers.
    QPixmap buffer(size());
    buffer.fill(m_color);
    QPainter p(&buffer);
    p.setFont(font());
    p.setPen(QPen(Qt::black, 1));
    // Without a y range layoutPlot is not called below, and this keeps the left edge in step with
    // the bare axes.
    m_plotLeft = FallbackAxis;
    widenToData();
    const bool yRange = m_viewMaxY > m_viewMinY;
    const bool xRange = m_viewMaxX > m_viewMinX;
    if (yRange) {
        drawYAxis(p, h);
    } else {
        // Without a y range there is no plot area to lay out: the bare axes only.
        p.drawLine(FallbackAxis, h - FallbackAxis, FallbackAxis, 2);
    }
    // The x axis needs the layout made by drawYAxis, so an x range alone still gives bare axes.
    if (yRange && xRange) {
        drawXAxis(p, h);
        drawCurves(p, h);
    } else {
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(FallbackAxis, h - FallbackAxis, w - 2, h - FallbackAxis);
    }
    // The buffer's painter must be finished before the pixmap is drawn onto the widget.
    p.end();
    QPainter(this).drawPixmap(0, 0, buffer);
}

// --- mouse ----------------------------------------------------------------

void TGraphDalm::mousePressEvent(QMouseEvent* e)
{
    if (!hasLine())
        return QWidget::mousePressEvent(e);
    m_lastMouse = e->position().toPoint();
    if (e->button() == Qt::LeftButton)
        m_dragging = true;
}

void TGraphDalm::mouseMoveEvent(QMouseEvent* e)
{
    if (!hasLine())
        return QWidget::mouseMoveEvent(e);
    const QPoint p = e->position().toPoint();
    // A move to the same point is ignored, so pressing and releasing without real movement still
    // counts as a click.
    if (e->buttons() != Qt::NoButton && m_dragging && m_zoomPercent > 100 && p != m_lastMouse) {
        m_moved = true;
        PanTo(p);
    }
}

void TGraphDalm::mouseReleaseEvent(QMouseEvent* e)
{
    if (!hasLine())
        return QWidget::mouseReleaseEvent(e);
    // The release that ends a drag must not zoom as well.
    if (m_moved) {
        m_dragging = false;
        m_moved = false;
        return;
    }
    m_dragging = false;
    m_lastMouse = e->position().toPoint();
    // The zoom changes on release, when it is known that the press was no drag; left goes in,
    // right goes out.
    if (e->button() == Qt::LeftButton)
        SetZoom(m_zoomPercent + m_stepScale);
    else if (e->button() == Qt::RightButton)
        SetZoom(m_zoomPercent - m_stepScale);
}

void TGraphDalm::wheelEvent(QWheelEvent* e)
{
    if (!hasLine())
        return QWidget::wheelEvent(e);
    m_lastMouse = e->position().toPoint();
    m_dragging = false;
    // Turning the wheel back zooms in. The half step is an integer division, so a step of 25
    // changes the zoom by 12.
    if (e->angleDelta().y() < 0)
        SetZoom(m_zoomPercent + m_stepScale / 2);
    else
        SetZoom(m_zoomPercent - m_stepScale / 2);
}

bool TGraphDalm::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const QString hint = hintAt(help->pos());
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, this);
        // Handled here in both cases, so the base class shows no tooltip of its own.
        return true;
    }
    return QWidget::event(e);
}
