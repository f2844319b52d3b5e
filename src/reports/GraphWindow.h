#pragma once
// The graph window "ГРАФИК": one corrector's archive parameters over a
// period (absolute values, then in percent of each one's range), the flow
// ranges of the hourly archive, or a group's volume sums per time slot; with
// the legend of minima and maxima, printing and a JPEG picture.

#include "reports/GraphModel.h"

#include <QDialog>
#include <QList>
#include <QPointF>
#include <array>
#include <functional>
#include <utility>
#include <vector>

class QAction;
class QChart;
class QChartView;
class QCheckBox;
class QFrame;
class QLineSeries;
class QMenuBar;
class QPainter;
class QTextEdit;
class QTimer;

class TfGraf : public QDialog {
public:
    explicit TfGraf(QWidget* parent = nullptr);
    ~TfGraf() override;

    QMenuBar* MainMenu = nullptr;
    QAction *printGraph = nullptr, *FileGraf = nullptr, *CaliberGr = nullptr, *N1 = nullptr;
    QFrame* Panel_Legend = nullptr;
    QFrame* Panel_Marks = nullptr;
    QCheckBox* CheckBox_Marks = nullptr;
    QTextEdit* RichEdit_Legend = nullptr;
    QChartView* Chart_Graf = nullptr;
    QChart* Chart = nullptr;
    std::array<QLineSeries*, GraphSeriesCount + 1> Series{};   // 1..13
    QTimer *Timer_InstGr = nullptr, *Timer_WinGr = nullptr, *Timer_Caliber = nullptr, *Timer_Exit = nullptr,
           *Timer_SaveJpg = nullptr;

    GraphMinMaxTable GraphMinMax;
    bool GraphAbsoluteView = true;
    QString JpegPath;   // the picture Timer_SaveJpg writes

    void Timer_InstGrTimer();
    void Timer_WinGrTimer();
    void PlotCorrectorGraph();
    void PlotGroupGraph();
    void CaliberGrClick();
    void printGraphClick();
    void FileGrafClick();
    // The chart and the legend as a picture of the window's size.
    QImage RenderPicture();
    // Writes the picture at the quality GraphSaveOpt; false after the error box.
    bool WritePicture(const QString& path);

private:
    void FillGraphLegend();
    void FillGroupGraphLegend();
    void SetupFlowGraph();
    void SetGroupSeriesColours();
    void SetGroupGraphTitle();
    void applyStyle();
    void setLegendLines(int paramLines);
    void finishAxes();
    void printOn(QPainter& painter, const QRect& page);

    std::array<QList<QPointF>, GraphSeriesCount + 1> m_points;
    QStringList m_legendLines;
    QList<QColor> m_legendColours;
    bool m_flow = false;
};

// The graph window that is open, if any.
TfGraf* GraphWindow();

// The selection of the current corrector's records of GraphArcKind in the
// period; false (no data) for no corrector or fewer than two records.
bool OpenGraphQuery(const QString& begin, const QString& end);
void CloseGraphTable();
// The period texts of the request for the current kind.
QString GraphBeginText();
QString GraphEndText();

// Corrector mode: the selection first, "В БД нет данных!" without data;
// then the window, modally.
void ShowGraphWindow(QWidget* owner = nullptr);

// The picture request of the picture window: the file dialog in Graph/,
// the overwrite question, the quality, then the graph window's picture.
void SaveGraphJpeg(QWidget* parent, int quality);

// What the graphs open above themselves; the program block fills it.
struct GraphHooks {
    // The group data preparation (purpose 0: for a graph), whose "ПРОДОЛЖИТЬ" shows the graph.
    std::function<void(int purpose)> showSelectBD;
};
GraphHooks& GraphHook();

// Fills the database hooks of the graphs.
void InstallGraphHooks();

// The report window's "ГРАФИК" items: the corrector and the group request.
std::vector<std::pair<const char*, std::function<bool()>>> GraphSeams();
