#pragma once
// An x-y line chart: any number of curves, axis steps from the series 1, 2,
// 5 with a dotted grid, zoom by click and wheel around the mouse, panning by
// dragging while zoomed, and a hint with the coordinates of the data point
// under the mouse.  The axis arithmetic is a pure function so that it can be
// checked without a widget.

#include <QColor>
#include <QPoint>
#include <QString>
#include <QVector>
#include <QWidget>
#include <memory>
#include <vector>

// One axis's ticks: the first tick, the distance between ticks and the
// decimals of the labels.
struct GraphAxis {
    double first = 0;
    double step = 0;
    int decimals = 0;
};

// The step is the first of 0.1, 0.2, 0.5, 1, 2, 5, 10 times the power of ten
// of minDistance (the value distance two labels need) that is at least
// minDistance; the first tick is the first multiple of the step, counted from
// the axis minimum rounded towards zero to ten powers, that lies inside.
GraphAxis GraphAxisFor(double minValue, double minDistance);
// The ticks of [minValue, maxValue] with that axis.
QVector<double> GraphTicks(const GraphAxis& axis, double maxValue);
// A tick's label: no decimals for steps of 1 or more, else one.
QString GraphTickLabel(double value, const GraphAxis& axis);

// Colour of the n-th curve of a chart that compares successive series; the
// thirteen colours come round again from the first.
QColor GraphDalmColor(int curveNumber);

class TGraphDalm;

class TCurve {
public:
    explicit TCurve(TGraphDalm* chart = nullptr) : m_chart(chart) {}

    QColor ColorGraph = Qt::black;
    int ThickLine = 1;

    // Appends a point and asks the chart to repaint.
    void AddPoint(double x, double y);
    // Colour and line width only; the points stay.
    void Assign(const TCurve& other);

    int pointCount() const { return int(m_x.size()); }
    const QVector<double>& xValues() const { return m_x; }
    const QVector<double>& yValues() const { return m_y; }

private:
    TGraphDalm* m_chart;
    QVector<double> m_x;
    QVector<double> m_y;
};

class TCurves {
public:
    explicit TCurves(TGraphDalm* chart = nullptr) : m_chart(chart) {}

    TCurve* Add();
    TCurve* GetCurve(int index) const;
    int Count() const { return int(m_items.size()); }
    void Clear();

private:
    friend class TGraphDalm;
    TGraphDalm* m_chart;
    std::vector<std::unique_ptr<TCurve>> m_items;
};

class TGraphDalm : public QWidget {
    Q_OBJECT
public:
    explicit TGraphDalm(QWidget* parent = nullptr);
    ~TGraphDalm() override;

    QColor Color() const { return m_color; }
    void setColor(const QColor& c);
    QColor ColorAxis() const { return m_colorAxis; }
    void setColorAxis(const QColor& c);
    QColor ColorGrid() const { return m_colorGrid; }
    void setColorGrid(const QColor& c);
    bool GridX() const { return m_gridX; }
    void setGridX(bool on);
    bool GridY() const { return m_gridY; }
    void setGridY(bool on);

    // The range; the data widen it while the chart is not zoomed, never narrow it.
    double MinXValue() const { return m_minX; }
    void setMinXValue(double v);
    double MaxXValue() const { return m_maxX; }
    void setMaxXValue(double v);   // 0 or below is kept as 0
    double MinYValue() const { return m_minY; }
    void setMinYValue(double v);
    double MaxYValue() const { return m_maxY; }
    void setMaxYValue(double v);   // below 0 is kept as 0

    // Zoom step in percent of a click (half of it for a wheel notch).
    int StepScale() const { return m_stepScale; }
    void setStepScale(int percent);   // below 1 is kept as 100

    TCurves& Curves() { return m_curves; }
    const TCurves& Curves() const { return m_curves; }
    // The chart's curves become copies of the given ones' colours and widths, without points.
    void setCurves(const TCurves& curves);

    // 100 when not zoomed.
    int ZoomPercent() const { return m_zoomPercent; }
    void SetZoom(int percent);
    void PanTo(QPoint p);
    double ViewMinX() const { return m_viewMinX; }
    double ViewMaxX() const { return m_viewMaxX; }
    double ViewMinY() const { return m_viewMinY; }
    double ViewMaxY() const { return m_viewMaxY; }
    // The plot area as the last layout left it.
    QRect plotRect() const;

    // The values under a point of the control.
    QPointF valuesAt(QPoint p);
    // The hint for a point: "x, y" of the first data point near it, else empty.
    QString hintAt(QPoint p);

    QSize sizeHint() const override { return {320, 210}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    bool event(QEvent* e) override;

private:
    friend class TCurve;
    void changed();
    bool hasLine() const;
    void widenToData();
    void layoutPlot();
    void keepInside(double& lo, double& hi, double min, double max) const;
    double xScale() const;
    double yScale() const;
    void drawYAxis(class QPainter& p, int h);
    void drawXAxis(class QPainter& p, int h);
    void drawCurves(class QPainter& p, int h);

    QColor m_color = Qt::white;
    QColor m_colorAxis = Qt::black;
    QColor m_colorGrid = QColor(192, 192, 192);
    bool m_gridX = true;
    bool m_gridY = true;
    double m_minX = 0;
    double m_maxX = 100;
    double m_minY = 0;
    double m_maxY = 100;
    int m_stepScale = 100;
    TCurves m_curves;

    int m_zoomPercent = 100;
    double m_zoomFactor = 1;
    double m_viewMinX = 0;
    double m_viewMaxX = 100;
    double m_viewMinY = 0;
    double m_viewMaxY = 100;
    double m_xPerPixel = 0;
    double m_yPerPixel = 0;
    int m_plotLeft = 20;
    int m_plotWidth = 0;
    int m_plotHeight = 0;
    int m_xLabelWidth = 0;
    QPoint m_lastMouse;
    bool m_dragging = false;
    bool m_moved = false;
};
