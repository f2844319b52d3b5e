/*
 * Draws an archive graph in a modal window, prints it and saves it as a JPEG. The constructor
 * builds the widgets and starts a chain of timers: the first loads the style and picks the visible
 * series, the second plots. A group graph is plotted at once from the prepared rows, while the
 * others go through the DrawGraph database job, which comes back through the hook to
 * PlotCorrectorGraph. The first plot shows absolute values and collects each parameter's minimum
 * and maximum in GraphMinMax. The SCALE command runs the same job again, now in percent of those
 * ranges, so the absolute pass has to come first. Points are gathered in m_points and handed to
 * the chart series at the end, and the legend lines are kept beside the text box for printing.
 */
#include "reports/GraphWindow.h"

#include "common/Clock.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "common/Wait.h"
#include "database/DbHolder.h"
#include "database/DbJob.h"
#include "database/DbJobWidgets.h"
#include "database/DbQueries.h"
#include "database/DbState.h"
#include "database/DbStore.h"
#include "database/DbTables.h"
#include "database/TableKinds.h"
#include "database/TableSchema.h"
#include "database/WrBD.h"
#include "link/ColoredLine.h"
#include "platform/ModalRunner.h"
#include "reports/MakeGrafWindows.h"
#include "reports/PageSetup.h"
#include "reports/ReportDialogs.h"
#include "reports/ReportPrinter.h"
#include "reports/ReportTexts.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/WindowDefaults.h"

#include <QAction>
#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextEdit>
#include <QTimer>
#include <QValueAxis>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

namespace {

// The open graph window or null, not owned: the constructor sets it and the destructor clears it,
// so the job hook can find the window.
TfGraf* g_window = nullptr;

constexpr Tri kNoData = {"В БД немає даних!", "В БД нет данных!", "No data in the database!"};

QString quoted(const QString& s) { return u'"' + s + u'"'; }

QString currentCorrectorId() { return StripSpaces(ReadTableField(Kind::Zept, 2)); }

// The stored values of the open graph selection, read in one query:
// the record's X and the text of each wanted field.
class GraphRows {
public:
    // Runs the SQL and binds of the open selection as a query of its own. Any failure leaves m_ok
    // false, so next() gives false at once and the caller sees an empty archive.
    GraphRows(int tableKind, const std::vector<int>& fields) : m_fields(fields)
    {
        const DatasetView view = DataSourceView(tableKind);
        if (view.sql.isEmpty())
            return;
        // The false argument stops Qt from opening the connection here; the query relies on one
        // that is already open.
        m_query = std::make_unique<QSqlQuery>(QSqlDatabase::database(view.connection, false));
        // Has to be set before exec(). The rows are read once from top to bottom, so Qt need not
        // cache them.
        m_query->setForwardOnly(true);
        if (!m_query->prepare(view.sql))
            return;
        for (const QVariant& v : view.binds)
            m_query->addBindValue(v);
        if (!m_query->exec())
            return;
        const QSqlRecord rec = m_query->record();
        // Columns are looked up by name once, in the order of the wanted fields. A field the query
        // does not return gets -1, which text() turns into an empty string.
        for (int f : fields)
            m_columns.push_back(rec.indexOf(FieldName(tableKind, f)));
        m_ok = true;
    }
    bool next() { return m_ok && m_query->next(); }
    // Text of the i-th wanted field.
    QString text(std::size_t i) const
    {
        // Valid after next() has returned true, with i below the number of wanted fields.
        const int c = m_columns[i];
        return c < 0 ? QString() : m_query->value(c).toString();
    }

private:
    std::vector<int> m_fields;
    std::vector<int> m_columns;
    std::unique_ptr<QSqlQuery> m_query;
    bool m_ok = false;
};

QString periodTitle(int kind)
{
    switch (kind) {
    case GraphKind::Hourly: return QStringLiteral("часовой архив ");
    case GraphKind::Daily: return QStringLiteral("суточный архив ");
    case GraphKind::Monthly: return QStringLiteral("месячный архив ");
    case GraphKind::Oper: return QStringLiteral("оперативный архив ");
    case GraphKind::Moment: return QStringLiteral("мгновенные ");
    default: return QStringLiteral("Расход по ") + quoted(QStringLiteral("справке")) + QStringLiteral(" часового архива");
    }
}

} // namespace

// ---- selection -----------------------------------------------------------------

QString GraphBeginText()
{
    // Daily and monthly graphs give the date alone, the others date, space and time.
    // OpenGraphQuery cuts the text at these fixed positions, so the format here and its parsing
    // must change together.
    const GraphRequest& r = Graphs().request;
    const QString date = r.begDate.toString(QStringLiteral("dd.MM.yyyy"));
    return GraphPeriodByDate(Db().GraphArcKind) ? date : date + u' ' + r.begTime.toString(QStringLiteral("HH:mm"));
}

QString GraphEndText()
{
    const GraphRequest& r = Graphs().request;
    const QString date = r.endDate.toString(QStringLiteral("dd.MM.yyyy"));
    return GraphPeriodByDate(Db().GraphArcKind) ? date : date + u' ' + r.endTime.toString(QStringLiteral("HH:mm"));
}

// Opens the records of the current corrector whose period field lies between the two texts, both
// ends included. It returns true when there is something to draw as a line, that is, two differing
// records. After a false result the callers run CloseGraphTable, because the selection may already
// be open.
bool OpenGraphQuery(const QString& begin, const QString& end)
{
    const int graphKind = Db().GraphArcKind;
    const int kind = GraphTableKind(graphKind);
    const QString id = currentCorrectorId();
    if (id.isEmpty() || !BindCorrectorTable(kind, id))
        return false;
    const int field = GraphPeriodField(graphKind);
    // The bounds in the stored form of the period field: dates alone, or date and time.
    const auto bound = [&](const QString& text) -> QVariant {
        // In "dd.MM.yyyy HH:mm" the first 10 characters are the date, and mid(11) skips the space
        // before the time. A bad date gives an invalid QVariant and fails the whole call, while a
        // missing or bad time counts as 00:00.
        const QDate d = QDate::fromString(text.left(10), QStringLiteral("dd.MM.yyyy"));
        if (!d.isValid())
            return {};
        if (FieldTypeOf(kind, field) == FieldType::Date)
            return d.toString(QStringLiteral("yyyy-MM-dd"));
        const QTime t = text.size() > 10 ? QTime::fromString(text.mid(11), QStringLiteral("HH:mm")) : QTime(0, 0);
        // Year-first text with fixed widths sorts as the times do, so the query can compare it as
        // a string. Seconds are 00: an end of 10:30 takes in a record of 10:30:00 but not one of
        // 10:30:01.
        return d.toString(QStringLiteral("yyyy-MM-dd")) + u'T'
             + (t.isValid() ? t : QTime(0, 0)).toString(QStringLiteral("HH:mm:ss"));
    };
    const QVariant from = bound(begin), to = bound(end);
    if (!from.isValid() || !to.isValid())
        return false;
    // arg() puts the field name in both places of this literal and does not touch the condition
    // joined before it.
    const QString where = AllRecordsWhere(kind) + QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(QuotedField(kind, field));
    // The order of the binds matters: "0" belongs to the condition of AllRecordsWhere, which
    // stands before the two bounds.
    if (!OpenSelection(kind, where, {QStringLiteral("0"), from, to}))
        return false;
    // Compares field 1 of the first record with field 1 after one step forward. An empty first
    // value means no record; an equal second one means no further distinct record, and a single
    // point makes no line.
    NavFirst(kind);
    const QString first = ReadTableField(kind, 1);
    NavNext(kind);
    const QString second = ReadTableField(kind, 1);
    NavFirst(kind);
    return !first.isEmpty() && second != first;
}

// Finds the table from the current GraphArcKind, so that kind must not change between opening the
// selection and closing it.
void CloseGraphTable() { ResetQueriesByMask(KindMask(GraphTableKind(Db().GraphArcKind))); }

// ---- window ---------------------------------------------------------------------

TfGraf::TfGraf(QWidget* parent) : QDialog(parent)
{
    g_window = this;
    setObjectName(QStringLiteral("fGraf"));
    setWindowTitle(Ui({"ГРАФІК", "ГРАФИК", "GRAPH"}));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    const auto item = [this](const char* name, const Tri& text) {
        QAction* a = MainMenu->addAction(Ui(text));
        a->setObjectName(QLatin1String(name));
        return a;
    };
    printGraph = item("printGraph", {"ДРУК", "ПЕЧАТЬ", "PRINT"});
    FileGraf = item("FileGraf", {"ФАЙЛ", "ФАЙЛ", "FILE"});
    CaliberGr = item("CaliberGr", {"МАСШТАБ", "МАСШТАБ", "SCALE"});
    N1 = item("N1", {"ВИХІД", "ВЫХОД", "EXIT"});
    lay->setMenuBar(MainMenu);

    Panel_Legend = new QFrame(this);
    Panel_Legend->setObjectName(QStringLiteral("Panel_Legend"));
    Panel_Legend->setAutoFillBackground(true);
    QPalette pal = Panel_Legend->palette();
    pal.setColor(QPalette::Window, Qt::white);
    Panel_Legend->setPalette(pal);
    Panel_Legend->setFixedHeight(63);
    auto* legendLay = new QHBoxLayout(Panel_Legend);
    legendLay->setContentsMargins(2, 2, 2, 2);
    Panel_Marks = new QFrame(Panel_Legend);
    Panel_Marks->setObjectName(QStringLiteral("Panel_Marks"));
    auto* marksLay = new QVBoxLayout(Panel_Marks);
    marksLay->setContentsMargins(2, 2, 2, 2);
    CheckBox_Marks = new QCheckBox(Ui({"Маркер", "Маркер", "Marker"}), Panel_Marks);
    CheckBox_Marks->setObjectName(QStringLiteral("CheckBox_Marks"));
    marksLay->addWidget(CheckBox_Marks);
    marksLay->addStretch();
    RichEdit_Legend = new QTextEdit(Panel_Legend);
    RichEdit_Legend->setObjectName(QStringLiteral("RichEdit_Legend"));
    RichEdit_Legend->setReadOnly(true);
    RichEdit_Legend->setFrameShape(QFrame::NoFrame);
    RichEdit_Legend->setLineWrapMode(QTextEdit::NoWrap);
    legendLay->addWidget(Panel_Marks);
    legendLay->addWidget(RichEdit_Legend, 1);
    lay->addWidget(Panel_Legend);

    Chart = new QChart();
    Chart->legend()->hide();
    Chart->setBackgroundBrush(Qt::white);
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setBold(true);
    Chart->setTitleFont(titleFont);
    Chart->setTitleBrush(QColor(0x0000FF));
    auto* xAxis = new QCategoryAxis;
    // Puts a label at its exact X instead of in the middle of the interval, as the ticks stand for
    // moments in time.
    xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    xAxis->setLabelsAngle(-90);
    auto* yAxis = new QValueAxis;
    Chart->addAxis(xAxis, Qt::AlignBottom);
    Chart->addAxis(yAxis, Qt::AlignLeft);
    // Series and m_points are indexed from 1, so that the index equals the series number; element
    // 0 is unused. A series has to be in the chart before the axes can be attached to it.
    for (int n = 1; n <= GraphSeriesCount; ++n) {
        auto* s = new QLineSeries;
        s->setName(QStringLiteral("Series%1").arg(n));
        Chart->addSeries(s);
        s->attachAxis(xAxis);
        s->attachAxis(yAxis);
        Series[std::size_t(n)] = s;
    }
    // White on the white background: these two are not meant to be seen. Their points at 110 and
    // -10 stretch the Y axis around the percent curves.
    Series[12]->setColor(Qt::white);
    Series[13]->setColor(Qt::white);
    // The view takes ownership of the chart, and with it of the axes and series.
    Chart_Graf = new QChartView(Chart, this);
    Chart_Graf->setObjectName(QStringLiteral("Chart_Graf"));
    Chart_Graf->setRenderHint(QPainter::Antialiasing);
    lay->addWidget(Chart_Graf, 1);

    Timer_InstGr = NamedTimer(this, "Timer_InstGr", 50, true);
    Timer_WinGr = NamedTimer(this, "Timer_WinGr", 50, true);
    Timer_Caliber = NamedTimer(this, "Timer_Caliber", 50, true);
    Timer_Exit = NamedTimer(this, "Timer_Exit", 250, true);
    Timer_SaveJpg = NamedTimer(this, "Timer_SaveJpg", 250, true);
    connect(Timer_InstGr, &QTimer::timeout, this, &TfGraf::Timer_InstGrTimer);
    connect(Timer_WinGr, &QTimer::timeout, this, &TfGraf::Timer_WinGrTimer);
    connect(Timer_Caliber, &QTimer::timeout, this, [] { RunDbJob(DbJobPath(), DbJobKind::DrawGraph); });
    connect(Timer_Exit, &QTimer::timeout, this, &QDialog::close);
    // FileGrafClick hides the marker panel before the save. It comes back after the picture is
    // written, so that it does not appear in it.
    connect(Timer_SaveJpg, &QTimer::timeout, this, [this] {
        WritePicture(JpegPath);
        Panel_Marks->show();
    });
    connect(printGraph, &QAction::triggered, this, &TfGraf::printGraphClick);
    connect(FileGraf, &QAction::triggered, this, &TfGraf::FileGrafClick);
    connect(CaliberGr, &QAction::triggered, this, &TfGraf::CaliberGrClick);
    connect(N1, &QAction::triggered, this, [this] { Timer_Exit->start(); });
    // Series 12 and 13 are left out, or the invisible frame would show its 110 and -10 as labels.
    connect(CheckBox_Marks, &QCheckBox::toggled, this, [this](bool on) {
        for (int n = 1; n <= 11; ++n)
            Series[std::size_t(n)]->setPointLabelsVisible(on);
    });
    ClearGraphMinMax(GraphMinMax);
    setWindowState(Qt::WindowMaximized);
    // The loading and plotting wait for the event loop, so the constructor returns before any
    // database work begins.
    Timer_InstGr->start();
}

TfGraf::~TfGraf()
{
    // The check keeps the pointer of another window that may have registered itself since.
    if (g_window == this)
        g_window = nullptr;
}

TfGraf* GraphWindow() { return g_window; }

// Sets grid and line style from the loaded settings. It changes the existing pens and so keeps
// their colours; the later setColor calls in turn keep style and width.
void TfGraf::applyStyle()
{
    const GraphStyleSet& st = Graphs().style;
    const auto grid = [](QAbstractAxis* axis, bool on) {
        axis->setGridLineVisible(on);
        QPen pen(Qt::gray);
        pen.setStyle(Qt::DotLine);
        axis->setGridLinePen(pen);
    };
    // The vertical grid lines belong to the horizontal axis and the horizontal ones to the
    // vertical axis, hence the crossed pairs.
    grid(Chart->axes(Qt::Horizontal).first(), st.verticalGrid);
    grid(Chart->axes(Qt::Vertical).first(), st.horizontalGrid);
    static constexpr Qt::PenStyle dashes[] = {Qt::SolidLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine,
                                              Qt::DashLine};
    for (int n = 1; n <= GraphSeriesCount; ++n) {
        QPen pen = Series[std::size_t(n)]->pen();
        if (st.solid) {
            pen.setStyle(Qt::SolidLine);
            pen.setWidth(st.width);
        } else {
            // Without solid lines, series 1 to 5 take a pattern each (series 3 gets dash-dot) and
            // the rest stay solid. The width is then 1, whatever the settings say.
            pen.setStyle(n <= 5 ? dashes[n - 1] : Qt::SolidLine);
            pen.setWidth(1);
        }
        Series[std::size_t(n)]->setPen(pen);
    }
}

// First timer step: loads style and picture quality, clears the extremes and makes as many series
// visible as there are parameters to draw.
void TfGraf::Timer_InstGrTimer()
{
    LoadGraphStyle();
    applyStyle();
    LoadJpegQuality();
    ClearGraphMinMax(GraphMinMax);
    int ticked = 0;
    if (Graphs().forGroup) {
        for (int k = 1; k <= GroupGraphParams; ++k)
            ticked += Graphs().request.groupTicked[std::size_t(k)];
    } else {
        // A tick counts when the archive kind has a field in that slot, the same test that
        // PlotCorrectorGraph uses to give out series. With slots 2 and 5 ticked and filled, series
        // 1 and 2 become visible. The flow kind has no slots and counts 0; SetupFlowGraph shows
        // its series later.
        for (int n = 1; n <= GraphParamSlots; ++n)
            ticked += Graphs().request.ticked[std::size_t(n)] && GraphParamOf(Db().GraphArcKind, n).field;
    }
    for (int n = 1; n <= 11; ++n)
        Series[std::size_t(n)]->setVisible(n <= ticked);
    // The percent frame stays hidden until CaliberGrClick, since finishAxes takes every visible
    // series into the range.
    Series[12]->setVisible(false);
    Series[13]->setVisible(false);
    // The first pass has to be absolute: it fills the minimum and maximum that the percent pass
    // divides by.
    GraphAbsoluteView = true;
    m_flow = !Graphs().forGroup && Db().GraphArcKind == GraphKind::Flow;
    // A group graph is drawn in absolute values only.
    CaliberGr->setVisible(!Graphs().forGroup && !m_flow);
    Timer_WinGr->start();
}

// Group rows are already prepared in memory and need no database job. The other kinds are read
// inside the job, which calls PlotCorrectorGraph.
void TfGraf::Timer_WinGrTimer()
{
    if (Graphs().forGroup) {
        PlotGroupGraph();
        return;
    }
    RunDbJob(DbJobPath(), DbJobKind::DrawGraph);
}

void TfGraf::setLegendLines(int paramLines) { Panel_Legend->setFixedHeight(SetLegendHeight(paramLines)); }

// Prepares chart and legend for the flow codes: series 1 holds the codes, 2 to 4 the level lines,
// 6 and 7 an unseen margin. The chart's own legend is used here, and the marker panel is hidden.
void TfGraf::SetupFlowGraph()
{
    Chart->legend()->show();
    Panel_Legend->setFixedHeight(119);
    Panel_Marks->hide();
    for (int n = 1; n <= 7; ++n)
        Series[std::size_t(n)]->setVisible(true);
    // Only the range lines and the codes carry a meaning in the chart's own legend.
    for (int n = 5; n <= GraphSeriesCount; ++n)
        Chart->legend()->markers(Series[std::size_t(n)]).value(0)->setVisible(false);
    Series[1]->setName(QStringLiteral("Q"));
    Series[2]->setName(QStringLiteral("Qmax"));
    Series[3]->setName(QStringLiteral("Qперех"));
    Series[4]->setName(QStringLiteral("Qmin"));
    // Colours are 0xRRGGBB, so Q is blue and Qmax red; index 0 is a filler. White hides series 5
    // to 7, yet 6 and 7 still count in the axis range because they are visible to finishAxes.
    const std::array<QColor, 8> colours = {QColor(), QColor(0x0000FF), QColor(0xFF0000), QColor(0x808000),
                                           QColor(0x800000), Qt::white, Qt::white, Qt::white};
    for (int n = 1; n <= 7; ++n)
        Series[std::size_t(n)]->setColor(colours[std::size_t(n)]);
    RichEdit_Legend->clear();
    m_legendLines.clear();
    m_legendColours.clear();
    for (const ColouredText& line : FlowLegendLines()) {
        AppendColoredLine(RichEdit_Legend, line.text, line.colour);
        // Text and colour are kept in parallel lists because printOn draws the legend from them
        // and not from the text box.
        m_legendLines << line.text;
        m_legendColours << line.colour;
    }
}

// Plots the current corrector's archive, called from the DrawGraph job for the absolute and for
// the percent pass. It opens the selection anew each time and closes it on both ways out.
// GraphAbsoluteView decides whether a pass collects the extremes or uses them.
void TfGraf::PlotCorrectorGraph()
{
    const int graphKind = Db().GraphArcKind;
    const int kind = GraphTableKind(graphKind);
    Chart->setTitle(QString());
    const QString begin = GraphBeginText(), end = GraphEndText();
    if (!OpenGraphQuery(begin, end)) {
        CloseGraphTable();
        MsgBox(Ui(kNoData), QString(), MsgIcon::Error);
        return;
    }
    const GraphRequest& r = Graphs().request;
    Chart->setTitle(periodTitle(graphKind) + QStringLiteral(" с ") + begin + QStringLiteral(" по ") + end + QStringLiteral("<br>")
                    + QStringLiteral("корректор ") + ReadTableField(Kind::Zept, 4) + QStringLiteral(" N ")
                    + ReadTableField(Kind::Zept, 3) + QStringLiteral(" / организация - ")
                    + quoted(ReadTableField(Kind::Zept, 6)));

    // The ticked slots in order, each on the next series.
    struct Drawn {
        // slot is the index into GraphMinMax, series the chart line and column the position in the
        // row. With slots 2 and 5 ticked and filled, the entries are {2, 1, 1} and {5, 2, 2}.
        int slot, series;
        std::size_t column;
    };
    std::vector<Drawn> drawn;
    // The record's time is column 0, so the parameters start at column 1.
    std::vector<int> fields = {GraphTimeField(graphKind)};
    if (m_flow) {
        // This becomes column 1, the reference text that FlowCodeValues splits into codes.
        fields.push_back(17);
        SetupFlowGraph();
    } else {
        int series = 1;
        // Stops after series 11, because 12 and 13 are reserved for the percent frame.
        for (int n = 1; n <= GraphParamSlots && series <= 11; ++n) {
            const GraphParam p = GraphParamOf(graphKind, n);
            if (!p.field || !r.ticked[std::size_t(n)])
                continue;
            drawn.push_back({n, series, fields.size()});
            fields.push_back(p.field);
            Series[std::size_t(series)]->setColor(GraphColour(p.colourSlot));
            ++series;
        }
        Series[12]->setColor(Qt::white);
        Series[13]->setColor(Qt::white);
    }
    // The percent pass runs in the same window, so points of an earlier pass must go first.
    for (auto& pts : m_points)
        pts.clear();

    GraphRows rows(kind, fields);
    bool conversionError = false;
    int counter = 0;
    // When GraphStop() turns true, the reading ends early and the points read so far are still
    // drawn.
    while (!GraphStop() && rows.next()) {
        // Pauses for 1 ms on every 151st record, when the counter passes 150 and starts again from
        // 0.
        if (++counter > 150) {
            counter = 0;
            DelayMs(1);
        }
        const double x = DateTimeTextX(rows.text(0));
        if (m_flow) {
            const std::vector<double> codes = FlowCodeValues(rows.text(1));
            for (std::size_t i = 0; i < codes.size(); ++i) {
                // One code for each 5 minutes after the record's time: the code with index 3 lies
                // 15 minutes, or 900000 ms, later. The level lines get a point at the same X, so
                // they run as far as the codes do.
                const double xi = x + double(i) * 5 * 60 * 1000;
                m_points[1] << QPointF(xi, codes[i]);
                m_points[2] << QPointF(xi, 3);
                m_points[3] << QPointF(xi, 2);
                m_points[4] << QPointF(xi, 1);
                // The unseen points at 3.5 and -0.5 keep the lines at 3 and 1 off the edges of the
                // plot.
                m_points[6] << QPointF(xi, 3.5);
                m_points[7] << QPointF(xi, -0.5);
            }
            continue;
        }
        // The frame gets a point at each record's X, so it widens the Y axis without widening the
        // time axis.
        if (!GraphAbsoluteView) {
            m_points[12] << QPointF(x, 110);
            m_points[13] << QPointF(x, -10);
        }
        for (const Drawn& d : drawn) {
            bool error = false;
            const double y = StrToDoubleQuiet(rows.text(d.column), &error);
            // Errors are collected and reported by one box after the loop, instead of one box per
            // value.
            conversionError = conversionError || error;
            // Extremes belong to the slot, not the series. The absolute pass widens them; the
            // percent pass just reads them. With a minimum of 20 and a maximum of 60, a value of
            // 30 is drawn at 100 - (60 - 30) * 100 / 40 = 25.
            GraphExtreme& e = GraphMinMax[std::size_t(d.slot)];
            if (GraphAbsoluteView)
                UpdateMinMax(e, y, x);
            m_points[std::size_t(d.series)] << QPointF(x, GraphAbsoluteView ? y : PercentOfRange(e, y));
        }
    }
    CloseGraphTable();
    // replace() swaps all points in one update, much cheaper than appending them to a live chart
    // one at a time.
    for (int n = 1; n <= GraphSeriesCount; ++n)
        Series[std::size_t(n)]->replace(m_points[std::size_t(n)]);
    finishAxes();
    if (conversionError)
        ShowConversionError();
    if (!m_flow) {
        // The legend reads GraphAbsoluteView, so the flag changes after it is filled. From then on
        // a further DrawGraph job plots percent. A flow graph keeps the flag, as it has no percent
        // view.
        FillGraphLegend();
        GraphAbsoluteView = false;
    }
}

// Fits both axes to the points of the visible series, so m_points and the visibility must be final
// before the call. With no points at all the axes stay as they were.
void TfGraf::finishAxes()
{
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    bool any = false;
    for (int n = 1; n <= GraphSeriesCount; ++n) {
        if (!Series[std::size_t(n)]->isVisible())
            continue;
        for (const QPointF& p : m_points[std::size_t(n)]) {
            if (!any) {
                xMin = xMax = p.x();
                yMin = yMax = p.y();
                any = true;
            }
            xMin = std::min(xMin, p.x());
            xMax = std::max(xMax, p.x());
            yMin = std::min(yMin, p.y());
            yMax = std::max(yMax, p.y());
        }
    }
    if (!any)
        return;
    // A range of zero width cannot be drawn: a single moment is widened to one minute, and a
    // constant value of 5 gives a Y axis from 4 to 6.
    if (xMax == xMin)
        xMax = xMin + 60 * 1000;
    if (yMax == yMin) {
        yMin -= 1;
        yMax += 1;
    }
    auto* x = static_cast<QCategoryAxis*>(Chart->axes(Qt::Horizontal).first());
    // Labels of the previous pass have to go before new ones are appended, since the axis needs
    // unique labels. The loop walks over a copy of the list, so removing inside it does no harm.
    for (const QString& label : x->categoriesLabels())
        x->remove(label);
    x->setRange(xMin, xMax);
    // The stored date-times as they are, never moved by a zone.
    for (const auto& [at, label] : TimeAxisTicks(xMin, xMax, 10))
        x->append(label, at);
    x->setStartValue(xMin);
    auto* y = static_cast<QValueAxis*>(Chart->axes(Qt::Vertical).first());
    y->setRange(yMin, yMax);
    // Flow and percent graphs keep their exact limits, for percent -10 to 110. Rounding to
    // convenient numbers is for absolute values.
    if (m_flow || !GraphAbsoluteView)
        return;
    y->applyNiceNumbers();
}

// Counts the ticked slots in the same order as PlotCorrectorGraph, so the pattern shown on a
// legend line is that of its series.
void TfGraf::FillGraphLegend()
{
    const bool percent = !GraphAbsoluteView;
    const bool solid = Graphs().style.solid;
    RichEdit_Legend->clear();
    m_legendLines = {GraphLegendHead(percent)};
    m_legendColours = {Qt::black};
    int series = 0;
    const int kind = Db().GraphArcKind;
    for (int n = 1; n <= GraphParamSlots; ++n) {
        const GraphParam p = GraphParamOf(kind, n);
        if (!p.field || !Graphs().request.ticked[std::size_t(n)])
            continue;
        ++series;
        m_legendLines << GraphLegendLine(GraphParamNameAt(p.name), GraphMinMax[std::size_t(n)], p.decimals, percent,
                                         LinePatternText(series, solid));
        m_legendColours << GraphColour(p.colourSlot);
    }
    for (int i = 0; i < m_legendLines.size(); ++i)
        AppendColoredLine(RichEdit_Legend, m_legendLines[i], m_legendColours[i]);
    // The head line is not counted; SetLegendHeight expects the number of parameter lines.
    setLegendLines(series);
}

// Switches from absolute to percent. The old curves are cleared at once, the frame series become
// visible so that finishAxes counts them, and the timer starts the second job. The command hides
// itself, as the way back to absolute values is not offered.
void TfGraf::CaliberGrClick()
{
    CaliberGr->setVisible(false);
    for (int n = 1; n <= GraphSeriesCount; ++n) {
        Series[std::size_t(n)]->clear();
        m_points[std::size_t(n)].clear();
    }
    Series[12]->setVisible(true);
    Series[13]->setVisible(true);
    Timer_Caliber->start();
}

// ---- group graph -------------------------------------------------------------

void TfGraf::SetGroupSeriesColours()
{
    // Ticked parameters take the series in turn, as in PlotGroupGraph: with 2 and 5 ticked, series
    // 1 has the colour of parameter 2 and series 2 that of parameter 5.
    int series = 1;
    for (int k = 1; k <= GroupGraphParams; ++k)
        if (Graphs().request.groupTicked[std::size_t(k)])
            Series[std::size_t(series++)]->setColor(GroupGraphColour(k));
}

void TfGraf::SetGroupGraphTitle()
{
    const GraphRequest& r = Graphs().request;
    const QString begin = r.begDate.toString(QStringLiteral("dd.MM.yyyy")) + u' ' + r.begTime.toString(QStringLiteral("HH:mm"));
    const QString end = r.endDate.toString(QStringLiteral("dd.MM.yyyy")) + u' ' + r.endTime.toString(QStringLiteral("HH:mm"));
    const QString archive =
        Db().GraphArcKind == GraphKind::Hourly ? QStringLiteral("часовой архив") : QStringLiteral("суточный архив");
    Chart->setTitle(QStringLiteral("график группы ") + quoted(r.groupName) + u' ' + archive + QStringLiteral(" с ") + begin
                    + QStringLiteral(" по ") + end);
    // Besides the title, this stores the period in the shared program state, so the call has an
    // effect outside the window.
    St().PeriodBeg = NaiveDateTime(r.begDate, r.begTime);
    St().PeriodEnd = NaiveDateTime(r.endDate, r.endTime);
}

// Plots the prepared group rows without a database job. Here GraphMinMax is indexed by group
// parameter 1 to 6, not by archive slot.
void TfGraf::PlotGroupGraph()
{
    SetGroupSeriesColours();
    SetGroupGraphTitle();
    for (auto& pts : m_points)
        pts.clear();
    const bool hourly = Db().GraphArcKind == GraphKind::Hourly;
    for (const GroupSlotRow& row : GroupSlotRows()) {
        const QString date = row.date.trimmed();
        // A row without a date has no place on the time axis and is skipped.
        if (date.isEmpty() || date == QLatin1String("--"))
            continue;
        // Hourly rows join date and time; for daily rows the date alone gives midnight.
        const double x = DateTimeTextX(hourly ? date + u' ' + row.time.trimmed() : date);
        int series = 1;
        for (int k = 1; k <= GroupGraphParams; ++k) {
            if (!Graphs().request.groupTicked[std::size_t(k)])
                continue;
            const QString cell = StripSpaces(row.sums[std::size_t(k - 1)]);
            bool error = false;
            // An absent sum is drawn as 0 and also enters the extremes: 12, "--" and 15 give a
            // minimum of 0.
            const double y = cell == QLatin1String("--") ? 0 : StrToDoubleQuiet(cell, &error);
            // The test for series 1 adds the frame points once per row, not once per parameter.
            if (series == 1 && !GraphAbsoluteView) {
                m_points[12] << QPointF(x, 110);
                m_points[13] << QPointF(x, -10);
            }
            GraphExtreme& e = GraphMinMax[std::size_t(k)];
            if (GraphAbsoluteView)
                UpdateMinMax(e, y, x);
            m_points[std::size_t(series++)] << QPointF(x, GraphAbsoluteView ? y : PercentOfRange(e, y));
        }
    }
    for (int n = 1; n <= GraphSeriesCount; ++n)
        Series[std::size_t(n)]->replace(m_points[std::size_t(n)]);
    finishAxes();
    FillGroupGraphLegend();
}

void TfGraf::FillGroupGraphLegend()
{
    const bool percent = !GraphAbsoluteView;
    RichEdit_Legend->clear();
    m_legendLines = {GraphLegendHead(percent)};
    m_legendColours = {Qt::black};
    int series = 0;
    for (int k = 1; k <= GroupGraphParams; ++k) {
        if (!Graphs().request.groupTicked[std::size_t(k)])
            continue;
        ++series;
        // Group sums are shown with one decimal, as they have no GraphParam entry to take the
        // number from.
        m_legendLines << GraphLegendLine(GroupParamName(k), GraphMinMax[std::size_t(k)], 1, percent,
                                         LinePatternText(series, Graphs().style.solid));
        m_legendColours << GroupGraphColour(k);
    }
    for (int i = 0; i < m_legendLines.size(); ++i)
        AppendColoredLine(RichEdit_Legend, m_legendLines[i], m_legendColours[i]);
    setLegendLines(series);
}

// ---- printing and picture -------------------------------------------------------

void TfGraf::printOn(QPainter& painter, const QRect& page)
{
    const int W = page.width(), H = page.height();
    const int h = int(std::lround(H / 65.0));
    const int params = std::max(0, int(m_legendLines.size()) - 1);
    // With 8 parameters or more the divisor would put the chart's top at or
    // below its bottom: the chart then starts one line below the last legend line.
    const int divisor = 17 - 2 * params;
    const int top = params < 8 ? H / divisor : 3 * h + params * h + h;
    const QRect chartRect(W / 10, top, W - W / 10 - W / 10, std::max(h, H - H / 10 - top));
    painter.save();
    // The view keeps its proportions when rendered, so the chart may not fill the whole rectangle.
    Chart_Graf->render(&painter, chartRect);
    painter.restore();
    for (int i = 0; i < m_legendLines.size(); ++i) {
        painter.setPen(i < m_legendColours.size() ? m_legendColours[i] : QColor(Qt::black));
        painter.drawText(3 * h, 3 * h + i * h, m_legendLines[i]);
    }
}

void TfGraf::printGraphClick()
{
    if (!PrinterInstalled())
        return;
    if (const auto chosen = AskPrinter(this, CurrentPrinterName())) {
        SetCurrentPrinterName(*chosen);
        if (StripSpaces(*chosen) != St().StoredPrinterName)
            St().StoredPrinterName = StripSpaces(*chosen);
    }
    // Override cursors are stacked, so each way out below has to restore this one, and the error
    // box comes after the restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::unique_ptr<QPrinter> printer = MakeCurrentPrinter();
    QPainter painter;
    if (!printer || !painter.begin(printer.get())) {
        QApplication::restoreOverrideCursor();
        ErrorBox(Ui({"Помилка друку", "Ошибка печати", "Printing error"}));
        return;
    }
    // The font is set after begin(), which resets the painter's settings.
    painter.setFont(ReportFont(St().ReportFontName, St().ReportFontSize));
    printOn(painter, painter.viewport());
    painter.end();
    QApplication::restoreOverrideCursor();
}

// Hides the marker panel while a picture is being saved. If the dialog has started Timer_SaveJpg,
// the panel must stay hidden until that timer has written the file, and its handler shows it
// again; otherwise it returns here.
void TfGraf::FileGrafClick()
{
    Panel_Marks->hide();
    ShowSaveGWindow(this);
    if (!Timer_SaveJpg->isActive())
        Panel_Marks->show();
}

QImage TfGraf::RenderPicture()
{
    QImage image(size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels and render() paints just the given region, so the rest
    // needs a colour.
    image.fill(Qt::white);
    QPainter p(&image);
    // The region starts at the top of the legend panel, which leaves the menu bar out of the
    // picture.
    const QPoint at = Panel_Legend->mapTo(this, QPoint(0, 0));
    render(&p, QPoint(), QRegion(QRect(at, QSize(width(), height() - at.y()))));
    return image;
}

// Creates the folder if needed and writes the window as JPEG with the quality from GraphSaveOpt.
// On failure it shows the reason and returns false. canWrite() comes first, so a file that cannot
// be opened costs no rendering.
bool TfGraf::WritePicture(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QImageWriter writer(path, "jpg");
    writer.setQuality(WinDefaults().GraphSaveOpt);
    if (writer.canWrite() && writer.write(RenderPicture()))
        return true;
    ErrorBox(Ui({"Не вдалося записати файл: ", "Не удалось записать файл: ", "Cannot write the file: "}) + path + u' '
             + writer.errorString());
    return false;
}

// ---- opening ------------------------------------------------------------------------

void ShowGraphWindow(QWidget* owner)
{
    // Checks for data before the window exists, so the user gets a message instead of an empty
    // graph. A group graph skips this check, as its rows do not come from this query. The window
    // lives on the stack for the length of RunModal.
    if (!Graphs().forGroup && !OpenGraphQuery(GraphBeginText(), GraphEndText())) {
        CloseGraphTable();
        MsgBox(Ui(kNoData), QString(), MsgIcon::Error);
        return;
    }
    TfGraf window(owner);
    RunModal(window);
}

// ---- hooks ----------------------------------------------------------------------------

GraphHooks& GraphHook()
{
    // Created on the first call and shared by all callers.
    static GraphHooks hooks;
    return hooks;
}

void InstallGraphHooks()
{
    DbJobHook().GraphForGroup = [] { return Graphs().forGroup; };
    // Looks the window up when the job runs, not when the hook is installed; with no graph window
    // open, the call does nothing.
    DbJobHook().PlotCorrectorGraph = [] {
        if (TfGraf* w = GraphWindow())
            w->PlotCorrectorGraph();
    };
}

std::vector<std::pair<const char*, std::function<bool()>>> GraphSeams()
{
    return {
        {"ShowCorrectorGraph",
         [] {
             ShowCorrectorGraphs(GraphKind::Hourly);
             return true;
         }},
        {"ShowGroupGraph",
         [] {
             ShowGroupGraphRequest(2);
             return true;
         }},
    };
}
