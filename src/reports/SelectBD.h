#pragma once
// Group data preparation without a window: the period and the group of the
// caller, the member list, the time slots of the period and the machine that
// reads one member after the other into the slot table.  The tables are
// plain models that the window shows through views and the group report and
// the group graph read.
//
// Sums are doubles and every group cell shows the exact running sum with one
// decimal, so that the group totals do not drift with the number of members.

#include "reports/GraphModel.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

inline constexpr char GroupPanelsFileRel[] = "Current/tr_gr.000";
inline constexpr int GroupSums = 6;   // Vраб, Vстд, Vвнш, Vстд.внш, Vраб+Vвнш, Vстд+Vстд.внш
inline constexpr int GroupPanelDefault = 150;

// Purpose of the preparation (SelectBDMode).
enum class GroupPurpose : std::uint8_t { Graph = 0, Report = 1 };

// Flag bit 0 "И" (intervention), bit 1 "В" (external).
// "-/-" with "И" first and "В" third for the bits set.
QString GroupFlagText(std::uint8_t flags);
// The bits a flag cell shows ("--" and short texts give none).
std::uint8_t GroupFlagBits(const QString& cell);

// ---- the caller's choices ---------------------------------------------------------
struct GroupPrepState {
    bool GroupDaily = false;
};
GroupPrepState& GroupPrep();
GroupPurpose SelectBDPurpose();
// The report window's group (report) or the group graph form's (graph) is named.
bool GroupChosen();
QString ChosenGroupName();
// GroupDaily and the period (GroupPer()) of the caller; false when the begin
// follows the end (no valid begin counts as the end + 1 day).
bool ReadGroupPeriod();
// Report mode with "сводная таблица группы" ticked and the report CSV open.
bool SummaryTableOn();

// ---- models -------------------------------------------------------------------------
// Text cells under a heading; rows and columns counted as the grids of the
// program count them: row 0 the heading, data rows from 1.
class GridTextModel : public QAbstractTableModel {
public:
    explicit GridTextModel(QStringList headings, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    // n data rows of "--".
    void resetRows(int n);
    int rows() const { return int(m_rows.size()); }
    // Row 0 the heading; outside the table empty.
    QString cell(int column, int row) const;
    // Quietly: the views hear of changes through refresh().
    void setCell(int column, int row, const QString& text);
    void refresh();

private:
    QStringList m_headings;
    std::vector<QStringList> m_rows;
};

// One slot of the group table: date, time, the six sums, the flags.
struct GroupSlot {
    QString date, time;
    std::array<double, GroupSums> sums{};
    bool filled = false;   // a member's record landed here
    std::uint8_t flags = 0;
};

// The group table sgSelArc over the slots.
class GroupSlotModel : public QAbstractTableModel {
public:
    explicit GroupSlotModel(QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    void setSlotRows(std::vector<GroupSlot> slotList);
    const std::vector<GroupSlot>& slotRows() const { return m_rows; }
    std::vector<GroupSlot>& slotRows() { return m_rows; }
    // The cell text as the grid shows it; row 0 the heading.
    QString cell(int column, int row) const;
    void refresh();

private:
    std::vector<GroupSlot> m_rows;
};

enum class MemberStatus : std::uint8_t { NoData, Normal, Short };
// "нет данных", "норма", "мало данных" in language 1..3.
QString MemberStatusText(MemberStatus s, int lang);

struct GroupMember {
    QString id, number, model, organisation, branch, first, last;
    bool listed = false;   // its parameter file was read
    bool loaded = false;   // its records were read
    bool hasData = false;
    MemberStatus status = MemberStatus::NoData;
    std::array<double, GroupSums> totals{};
    std::uint8_t flags = 0;
};

// sgSelCor (the member list) or sgSlimArc (the member totals) over the members.
class GroupMemberModel : public QAbstractTableModel {
public:
    enum class View { List, Totals };
    GroupMemberModel(View view, const std::vector<GroupMember>& members, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    QString cell(int column, int row) const;
    void refresh();
    void reset();

private:
    View m_view;
    const std::vector<GroupMember>& m_members;
};

// Headings in the interface language.
QStringList SlotTableHeadings();
QStringList MemberListHeadings();
QStringList MemberTotalsHeadings();

// ---- the preparation ----------------------------------------------------------------
// The member's parameter file into the corrector window; false after the
// missing-file warning when it is not there.
bool LoadMemberParamFile(const QString& id);

class GroupPreparation {
public:
    struct Options {
        GroupPurpose purpose = GroupPurpose::Report;
        bool daily = false;
        QDateTime beg, end;
        bool summary = false;   // per-corrector tables for the summary table
        QString groupName;
    };
    // The caller's options as ShowSelectBD leaves them.
    static Options FromCaller();

    explicit GroupPreparation(const Options& o);
    ~GroupPreparation();

    // StartGroupPreparation: headings, group, members and slots; false when
    // the group has no file (nothing more is done).
    bool start();
    // LoadGroupCorrectorStep: one step; false when the machine stops (done or aborted).
    bool step();
    // Runs the steps; `betweenMembers` is called before each next member and
    // answers false to stop.
    void run(const std::function<bool()>& betweenMembers = {});

    const Options& options() const { return m_o; }
    QString caption() const { return m_caption; }
    QString begText() const { return m_begText; }
    QString endText() const { return m_endText; }
    int Step() const { return m_step; }
    int Row() const { return m_row; }
    bool aborted() const { return m_abort; }
    bool ready() const { return m_step == 4; }
    int gauge() const { return m_gauge; }
    int gaugeMax() const { return m_gaugeMax; }

    GroupSlotModel& slotModel() { return *m_slotModel; }
    const GroupSlotModel& slotModel() const { return *m_slotModel; }
    GroupMemberModel& memberList() { return *m_list; }
    const GroupMemberModel& memberList() const { return *m_list; }
    GroupMemberModel& memberTotals() { return *m_totals; }
    const std::vector<GroupMember>& members() const { return m_members; }
    int GroupCorrectorCount() const { return int(m_members.size()); }
    // The per-corrector table of member n (from 1); null when none is kept.
    GridTextModel* correctorTable(int n) const;
    // Table n: 0 the group table, 1.. the per-corrector tables; `fallback`
    // when there is no such table.
    QString GroupTableCell(int n, int column, int row, const QString& fallback = QString()) const;
    void SetCorrectorTableCell(int n, int column, int row, const QString& text);
    // The rows the graph draws.
    std::vector<GroupSlotRow> graphRows() const;

private:
    void loadMember(GroupMember& m, int n);
    int FindTimeSlotRow(const QString& recordText, int from) const;

    Options m_o;
    QString m_caption, m_begText, m_endText;
    int m_step = 0, m_row = 1, m_gauge = 0, m_gaugeMax = 0;
    bool m_abort = false;
    std::vector<GroupMember> m_members;
    std::unique_ptr<GroupSlotModel> m_slotModel;
    std::unique_ptr<GroupMemberModel> m_list, m_totals;
    std::vector<std::unique_ptr<GridTextModel>> m_tables;
};
