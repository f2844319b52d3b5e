#pragma once
// What the graph windows draw, without widgets: the parameters of each
// archive kind, the minimum and maximum of each parameter, the percent view,
// the legend lines, the flow-range codes, the colour list and the settings
// files of the graphs (colours, line style, picture quality, period).

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QTime>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// Archive kinds of a graph (GraphArcKind).
namespace GraphKind {
enum : int { Hourly = 1, Daily = 2, Monthly = 3, Oper = 4, Moment = 5, Flow = 6 };
}

inline constexpr int GraphParamSlots = 14;
inline constexpr int GroupGraphParams = 6;
inline constexpr int GraphSeriesCount = 13;   // 1-11 parameters, 12 and 13 the percent frame

struct GraphParam {
    int field = 0;        // field of the archive table; 0: no parameter in this slot
    int decimals = 0;     // shown in the legend
    int name = 0;         // name index 1..14
    int colourSlot = 0;   // colour slot 1..14
};

// Slot n (1..14) of an archive kind (1..5); an empty slot for anything else.
GraphParam GraphParamOf(int kind, int slot);
// The filled slots of a kind, in order (the request form's check list).
int GraphParamCount(int kind);
// Name of name index 1..14.
QString GraphParamNameAt(int nameIndex);
// The table kind of the database for a graph kind, its period field and the
// field of the record's date-time (X).
int GraphTableKind(int graphKind);
int GraphPeriodField(int graphKind);
int GraphTimeField(int graphKind);
// Daily and monthly graphs select by dates, the others by date and time.
bool GraphPeriodByDate(int graphKind);

// ---- minimum, maximum, percent -------------------------------------------------
struct GraphExtreme {
    double min = 0, max = 0;
    double minAt = 0, maxAt = 0;   // X of the records
    bool unseen = true;
};
using GraphMinMaxTable = std::array<GraphExtreme, GraphParamSlots + 1>;   // index 0 unused
void ClearGraphMinMax(GraphMinMaxTable& t);
// The first value sets both; later ones replace only when strictly beyond (ties keep the earlier).
void UpdateMinMax(GraphExtreme& e, double value, double x);
// 100 − (max − y)·100/(max − min); 0 when max equals min.
double PercentOfRange(const GraphExtreme& e, double y);

// ---- X values --------------------------------------------------------------------
// X of a stored naive date-time: milliseconds as if it were UTC, so that no
// zone or daylight-saving rule moves or folds it.
double NaiveX(const QDateTime& naive);
double NaiveX(const QDate& date, const QTime& time = QTime(0, 0));
// The date-time an X stands for, as "dd.MM.yyyy HH:mm".
QString NaiveXText(double x);
// Labels of the time axis over [from, to]: about `count` whole steps of
// minutes, hours or days, each at its X.
std::vector<std::pair<double, QString>> TimeAxisTicks(double from, double to, int count);
// A shown or stored date-time text ("dd.MM.yyyy[ HH:mm[:ss]]", "yyyy-MM-dd[THH:mm:ss]")
// as X; an empty or unreadable text gives 0.
double DateTimeTextX(const QString& text);

// ---- legend --------------------------------------------------------------------
struct GraphStyleSet {
    bool solid = true;
    bool verticalGrid = true;
    bool horizontalGrid = true;
    bool blackWhite = false;
    int width = 1;
};
// The pattern at the end of legend line k (its series number); empty with solid lines.
QString LinePatternText(int k, bool solid);
// The first legend line.
QString GraphLegendHead(bool percent);
// One parameter's line: name, minimum, maximum, percent step (percent mode), pattern.
QString GraphLegendLine(const QString& name, const GraphExtreme& e, int decimals, bool percent,
                        const QString& pattern);
// Height of the legend panel for the number of parameter lines written.
int SetLegendHeight(int paramLines);

// ---- flow graph ------------------------------------------------------------------
// The flow-range codes of an hourly record's reference text: characters 5 to
// 16, one each 5 minutes from the record's time; none for a text shorter than 16.
std::vector<double> FlowCodeValues(const QString& reference);
double FlowCodeValue(QChar c);
// The five lines of the flow legend, with their colours.
struct ColouredText {
    QString text;
    QColor colour;
};
std::vector<ColouredText> FlowLegendLines();

// ---- colours ----------------------------------------------------------------------
// The colour list: 0-19 named colours, then the desktop palette's colours.
int ColourListSize();
QColor ColourListAt(int index);
QString ColourListName(int index);
// Index of each parameter's default colour.
int DefaultColourIndex(int slot);
// The colour of parameter slot 1..14 for an index; beyond the list its default colour.
QColor SlotColour(int slot, int index);
// Colour slots of the six group parameters.
inline constexpr std::array<int, GroupGraphParams> GroupColourSlots = {1, 2, 3, 4, 11, 12};
QString GroupParamName(int param);   // legend names of group parameters 1..6

// ---- settings of the graphs ----------------------------------------------------
struct GraphRequest {
    QDate begDate, endDate;
    QTime begTime, endTime;
    std::array<bool, GraphParamSlots + 1> ticked{};   // index 0 unused
    std::array<bool, GroupGraphParams + 1> groupTicked{};
    QString groupName;
};

struct GraphSettings {
    std::array<int, GraphParamSlots + 1> colourIndex{};   // index 0 unused
    std::array<QColor, GraphParamSlots + 1> colours;
    std::array<QColor, GroupGraphParams + 1> groupColours;
    GraphStyleSet style;
    bool forGroup = false;          // GraphForGroup
    GraphRequest request;
};
GraphSettings& Graphs();
void ResetGraphSettings();

// GraphColour(n) and GroupGraphColour(n); black in black-and-white mode.
QColor GraphColour(int slot);
QColor GroupGraphColour(int param);

inline constexpr char GraphPeriodRel[] = "Current/graph.000";
inline constexpr char GraphColoursRel[] = "Graph/ColorG.000";
inline constexpr char GraphStyleRel[] = "Current/GrStyle.000";
inline constexpr char JpegQualityRel[] = "Work/Compr.000";
inline constexpr char GraphFolderRel[] = "Graph/";

// The colour indexes from the file (defaults first), then the colours.
void LoadGraphColours();
bool SaveGraphColours();
void LoadGraphStyle();
bool SaveGraphStyle();
// Accepts 5..100 into GraphSaveOpt; anything else leaves it.
void LoadJpegQuality();
bool SaveJpegQuality(int quality);
// The period into the request: false (one error box, request unchanged)
// when a line does not convert; an absent file changes nothing.
bool LoadGraphPeriod(GraphRequest& r);
bool SaveGraphPeriod(const GraphRequest& r);

// The picture's file: the chosen folder and the name up to its first dot, with ".jpg".
QString JpegFileName(const QString& chosen);

// ---- the group slot table ----------------------------------------------------------
// One row of the group table: date, time, the six sums ("--" when absent), flags.
struct GroupSlotRow {
    QString date, time;
    std::array<QString, GroupGraphParams> sums;
    QString flags;
};
// A read-only view of the rows the group data preparation filled.
using GroupSlotSource = std::function<std::vector<GroupSlotRow>()>;
void SetGroupSlotSource(GroupSlotSource source);
std::vector<GroupSlotRow> GroupSlotRows();
