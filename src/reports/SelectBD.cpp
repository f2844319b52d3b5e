/*
 * Prepares the hourly or daily data of a group of correctors for a report or a graph.
 * ReadGroupPeriod turns the caller's choices into shared period state, which FromCaller then
 * copies into the options, so it has to run first. start() lists the members and lays out one row
 * per time slot; step(), driven by run(), then takes each member through parameter file, record
 * loading and advance. Loading adds a member's records to the common slots and to its own totals.
 * The table models show these rows, and graphRows() hands them on as text.
 */
#include "reports/SelectBD.h"

#include "classic/CorrView.h"
#include "common/Clock.h"
#include "common/DateUtil.h"
#include "common/NumConv.h"
#include "database/DbQueries.h"
#include "database/DbState.h"
#include "database/DbStore.h"
#include "database/Groups.h"
#include "database/ParamFile.h"
#include "database/TableKinds.h"
#include "reports/AlarmMask.h"
#include "reports/DbReportLaunch.h"
#include "reports/ReportChoices.h"
#include "reports/ReportCsv.h"
#include "reports/ReportSelect.h"
#include "reports/ReportTexts.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"

#include <QFileInfo>
#include <algorithm>

namespace {

const QString kEmpty = QStringLiteral("--");
const QString kDay = QStringLiteral("dd.MM.yyyy");
const QString kTime = QStringLiteral("HH:mm");

constexpr Tri kDate = {"дата", "дата", "date"};
constexpr Tri kTimeHead = {"час", "время", "time"};
constexpr Tri kFlags = {"прапори", "флаги", "flags"};
constexpr Tri kNum = {"ном.", "ном.", "No."};
constexpr Tri kIdent = {"ідентиф.", "идентиф.", "identif."};
constexpr Tri kSerial = {"сер. номер", "сер. номер", "serial No."};
constexpr Tri kType = {"тип", "тип", "type"};
constexpr Tri kOrg = {"організація", "организация", "organisation"};
constexpr Tri kBranch = {"гілка", "ветка", "branch"};
constexpr Tri kBeg = {"початок", "начало", "begin"};
constexpr Tri kEnd = {"кінець", "конец", "end"};
constexpr Tri kComment = {"коментар", "коментарий", "comment"};
constexpr Tri kNoData = {"немає даних", "нет данных", "no data"};
constexpr Tri kNormal = {"норма", "норма", "complete"};
constexpr Tri kShort = {"мало даних", "мало данных", "incomplete"};
constexpr Tri kReportWord = {"звіт", "отчет", "report"};
constexpr Tri kGraphWord = {"графік", "график", "graph"};
constexpr Tri kCaptionMid = {" - підготовка даних групи  : ", " - подготовка данных группы  : ",
                             " - preparing the group's data  : "};

// The order is that of the sums in loadMember: four values read from the record, then the first
// plus the third and the second plus the fourth. Cells and headings match by position alone.
constexpr std::array<const char*, GroupSums> kVolumeHeads = {"Vраб", "Vстд", "Vвнш", "Vстд.внш", "Vраб+внш",
                                                             "Vстд.+ст.внш"};

QString quoted(const QString& s) { return u'"' + s + u'"'; }

QString sumText(double v) { return FormatReal(v, 9, 1); }

double valueOf(const QString& text)
{
    bool error = false;
    // The error flag is not passed on, so an unreadable text raises no message here. FiniteOrZero
    // matters because a single NaN would spoil each later addition to the same sum.
    return FiniteOrZero(StrToDoubleQuiet(text, &error));
}

QStringList volumeHeads()
{
    QStringList h;
    for (const char* v : kVolumeHeads)
        h << QString::fromUtf8(v);
    return h;
}

// The fields one record hands to the group.
struct Record {
    QString order;   // "yyyyMMddHHmmss"; empty when the field holds no date-time
    QString date, time, flags;
    std::array<QString, 4> values;   // fields 9..12
    QString sumWork, sumStd;         // the stored sums the per-corrector table shows
};

// Where the hourly and the daily archive keep what the preparation reads.
// The records are walked in the order of their stored date-time, also those
// whose own date (field 7) does not parse.
struct ArchiveFields {
    // The constants below are filled by position, so changing the order of these fields silently
    // swaps table columns. Field 18 shows why two sets are needed: it is the date-time of an
    // hourly record but the flags of a daily one.
    int kind, sumWorkField, sumStdField, flagField, stampField;
};
constexpr ArchiveFields kHourFields = {Kind::Hour, 19, 20, 17, 18};
constexpr ArchiveFields kDayFields = {Kind::Day, 21, 22, 18, 20};

// A stored date-time "dd.MM.yyyy[ HH:mm:ss]" as a text that sorts by time;
// read as a date-time it would cost a time-zone look-up a record.
QString sortKey(const QString& text)
{
    const QString t = text.trimmed();
    if (t.size() < 10 || t[2] != u'.' || t[5] != u'.')
        return {};
    // 05.03.2024 14:30:00 becomes 20240305143000. A text without a time gives the eight date
    // digits, which sort ahead of the timed records of that day; an empty key sorts before
    // everything.
    QString key = t.mid(6, 4) + t.mid(3, 2) + t.left(2);
    for (QChar ch : QStringView(t).mid(10))
        if (ch.isDigit())
            key += ch;
    return key;
}

// Copies the selected records out of the table before any summing, so that they can be put in time
// order and read without the table cursor.
std::vector<Record> readRecords(const ArchiveFields& a)
{
    std::vector<Record> out;
    WalkSelection(a.kind, [&] {
        Record r;
        r.date = ReadTableField(a.kind, 7);
        r.time = ReadTableField(a.kind, 8);
        r.order = sortKey(ReadTableField(a.kind, a.stampField));
        // These are the four values that loadMember adds up; they stay text here because the
        // per-corrector table shows them as stored.
        for (int i = 0; i < 4; ++i)
            r.values[std::size_t(i)] = ReadTableField(a.kind, 9 + i);
        r.sumWork = ReadTableField(a.kind, a.sumWorkField);
        r.sumStd = ReadTableField(a.kind, a.sumStdField);
        r.flags = ReadTableField(a.kind, a.flagField);
        out.push_back(std::move(r));
        return true;
    });
    // The selection comes in table order; the slots are walked by time.
    if (!std::is_sorted(out.begin(), out.end(), [](const Record& x, const Record& y) { return x.order < y.order; }))
        std::stable_sort(out.begin(), out.end(), [](const Record& x, const Record& y) { return x.order < y.order; });
    return out;
}

} // namespace

// Bit 1 sets the first mark and bit 2 the last, so 0 gives -/-, 2 gives -/В and 3 gives И/В.
QString GroupFlagText(std::uint8_t flags)
{
    QString t = QStringLiteral("-/-");
    if (flags & 1)
        t[0] = u'И';
    if (flags & 2)
        t[2] = u'В';
    return t;
}

// The reverse of GroupFlagText. The length checks let an empty cell or the two-character mark of
// an empty slot read as no flags.
std::uint8_t GroupFlagBits(const QString& cell)
{
    std::uint8_t bits = 0;
    if (!cell.isEmpty() && cell.at(0) == u'И')
        bits |= 1;
    if (cell.size() >= 3 && cell.at(2) == u'В')
        bits |= 2;
    return bits;
}

// ---- the caller's choices ---------------------------------------------------------

GroupPrepState& GroupPrep()
{
    static GroupPrepState s;
    return s;
}

GroupPurpose SelectBDPurpose()
{
    // Mode 1 means a report; any other mode is treated as a graph.
    return St().SelectBDMode == 1 ? GroupPurpose::Report : GroupPurpose::Graph;
}

QString ChosenGroupName()
{
    return SelectBDPurpose() == GroupPurpose::Report ? RepChoices().groupName : Graphs().request.groupName;
}

bool GroupChosen() { return !ChosenGroupName().trimmed().isEmpty(); }

// Takes the period from the report or the graph choices and stores it even when the answer is
// false. The result is true for a known archive kind with two valid bounds in the right order;
// equal bounds are accepted.
bool ReadGroupPeriod()
{
    GroupPeriodState& g = GroupPer();
    QDate begDate, endDate;
    QTime begTime, endTime;
    bool chosen = false, daily = false;
    if (SelectBDPurpose() == GroupPurpose::Report) {
        const ReportChoices& c = RepChoices();
        chosen = c.statArchive == StatArchive::Day || c.statArchive == StatArchive::Hour;
        daily = c.statArchive == StatArchive::Day;
        begDate = c.begDate, endDate = c.endDate, begTime = c.begTime, endTime = c.endTime;
    } else {
        const GraphRequest& r = Graphs().request;
        chosen = Db().GraphArcKind == GraphKind::Daily || Db().GraphArcKind == GraphKind::Hourly;
        daily = Db().GraphArcKind == GraphKind::Daily;
        begDate = r.begDate, endDate = r.endDate, begTime = r.begTime, endTime = r.endTime;
    }
    GroupPrep().GroupDaily = daily;
    // Daily bounds are set to midnight and ignore the chosen time. Hourly bounds keep hour and
    // minute but drop the seconds, and need a valid time as well as a valid date.
    const auto at = [daily](const QDate& d, const QTime& t) {
        if (!d.isValid() || (!daily && !t.isValid()))
            return QDateTime();
        return NaiveDateTime(d, daily ? QTime(0, 0) : QTime(t.hour(), t.minute()));
    };
    g.GroupPeriodEnd = at(endDate, endTime);
    const QDateTime beg = chosen ? at(begDate, begTime) : QDateTime();
    // A missing start with a valid end becomes the day after the end. For an end of 10.03 the
    // start is 11.03, an inverted period that the final comparison rejects.
    g.GroupPeriodBeg = beg.isValid() || !g.GroupPeriodEnd.isValid() ? beg : g.GroupPeriodEnd.addDays(1);
    g.GroupSlotTime = g.GroupPeriodBeg;
    return chosen && g.GroupPeriodBeg.isValid() && g.GroupPeriodEnd.isValid() && g.GroupPeriodBeg <= g.GroupPeriodEnd;
}

bool SummaryTableOn()
{
    // The CSV check comes last and is reached only for a report with the special table chosen.
    return SelectBDPurpose() == GroupPurpose::Report && RepChoices().specTab && StatCsvOpen();
}

// ---- models -------------------------------------------------------------------------

GridTextModel::GridTextModel(QStringList headings, QObject* parent)
    : QAbstractTableModel(parent), m_headings(std::move(headings))
{
}

// Qt asks for the children of a cell through a valid parent; a flat table has to answer 0 there.
int GridTextModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows(); }
int GridTextModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_headings.size()); }

QVariant GridTextModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    // Qt rows count from 0, while cell() counts data rows from 1 and keeps row 0 for the headings.
    return cell(index.column(), index.row() + 1);
}

QVariant GridTextModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    return o == Qt::Horizontal ? QVariant(m_headings.value(section)) : QVariant(section + 1);
}

void GridTextModel::resetRows(int n)
{
    beginResetModel();
    // A negative count gives an empty table. New rows are filled with the empty mark in each
    // column, so cells that are not set later show as having no data.
    m_rows.assign(std::size_t(std::max(0, n)), QStringList(int(m_headings.size()), kEmpty));
    endResetModel();
}

QString GridTextModel::cell(int column, int row) const
{
    if (row == 0)
        return m_headings.value(column);
    if (row < 1 || row > rows())
        return {};
    return m_rows[std::size_t(row - 1)].value(column);
}

void GridTextModel::setCell(int column, int row, const QString& text)
{
    // Positions outside the data rows are ignored, the heading row 0 included. No signal is sent,
    // so callers finish a batch of changes with refresh().
    if (row >= 1 && row <= rows() && column >= 0 && column < m_headings.size())
        m_rows[std::size_t(row - 1)][column] = text;
}

void GridTextModel::refresh()
{
    // An empty table has no last row to build an index from, so nothing is announced.
    if (rows() > 0)
        emit dataChanged(index(0, 0), index(rows() - 1, columnCount() - 1));
}

GroupSlotModel::GroupSlotModel(QObject* parent) : QAbstractTableModel(parent) {}

int GroupSlotModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
// Date, time, six volumes and flags.
int GroupSlotModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 9; }

QVariant GroupSlotModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return cell(index.column(), index.row() + 1);
}

QVariant GroupSlotModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    return o == Qt::Horizontal ? QVariant(SlotTableHeadings().value(section)) : QVariant(section + 1);
}

void GroupSlotModel::setSlotRows(std::vector<GroupSlot> slotList)
{
    beginResetModel();
    m_rows = std::move(slotList);
    endResetModel();
}

QString GroupSlotModel::cell(int column, int row) const
{
    if (row == 0)
        return SlotTableHeadings().value(column);
    if (row < 1 || row > int(m_rows.size()))
        return {};
    const GroupSlot& s = m_rows[std::size_t(row - 1)];
    if (column == 0)
        return s.date;
    // Daily slots have an empty time and show the empty mark instead.
    if (column == 1)
        return s.time.isEmpty() ? kEmpty : s.time;
    // A slot no record has reached shows the empty mark rather than 0.0, which would look like a
    // measured zero.
    if (!s.filled)
        return column <= 8 ? kEmpty : QString();
    // Columns 2 to 7 map to sums 0 to 5.
    if (column >= 2 && column <= 7)
        return sumText(s.sums[std::size_t(column - 2)]);
    return column == 8 ? GroupFlagText(s.flags) : QString();
}

void GroupSlotModel::refresh()
{
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, 8));
}

QString MemberStatusText(MemberStatus s, int lang)
{
    const Tri& t = s == MemberStatus::NoData ? kNoData : s == MemberStatus::Normal ? kNormal : kShort;
    return Tx(t, 0, lang);
}

GroupMemberModel::GroupMemberModel(View view, const std::vector<GroupMember>& members, QObject* parent)
    : QAbstractTableModel(parent), m_view(view), m_members(members)
{
}

int GroupMemberModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_members.size()); }

int GroupMemberModel::columnCount(const QModelIndex& parent) const
{
    // The list has nine columns. The totals view has eleven: four that identify the corrector, six
    // volumes and the flags.
    return parent.isValid() ? 0 : m_view == View::List ? 9 : 11;
}

QVariant GroupMemberModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return cell(index.column(), index.row() + 1);
}

QVariant GroupMemberModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (o == Qt::Vertical)
        return section + 1;
    return (m_view == View::List ? MemberListHeadings() : MemberTotalsHeadings()).value(section);
}

QString GroupMemberModel::cell(int column, int row) const
{
    if (row == 0)
        return (m_view == View::List ? MemberListHeadings() : MemberTotalsHeadings()).value(column);
    if (row < 1 || row > int(m_members.size()))
        return {};
    const GroupMember& m = m_members[std::size_t(row - 1)];
    const auto known = [](const QString& s) { return s.isEmpty() ? kEmpty : s; };
    switch (column) {
    case 0: return QString::number(row);
    case 1: return m.id;
    // Number and model are known only once step() has read the member's parameter file. An empty
    // text from that file shows the same mark as a member not yet read.
    case 2: return m.listed ? known(m.number) : kEmpty;
    case 3: return m.listed ? known(m.model) : kEmpty;
    default: break;
    }
    if (m_view == View::List) {
        switch (column) {
        case 4: return m.listed ? known(m.organisation) : kEmpty;
        case 5: return m.listed ? known(m.branch) : kEmpty;
        case 6: return m.hasData ? m.first : kEmpty;
        case 7: return m.hasData ? m.last : kEmpty;
        // The status means something only after loading has finished, so members still waiting
        // show the empty mark instead of a premature verdict.
        case 8: return m.loaded ? MemberStatusText(m.status, St().LanguageIndex) : kEmpty;
        default: return {};
        }
    }
    if (!m.hasData)
        return column <= 10 ? kEmpty : QString();
    // Columns 4 to 9 map to totals 0 to 5.
    if (column >= 4 && column <= 9)
        return sumText(m.totals[std::size_t(column - 4)]);
    return column == 10 ? GroupFlagText(m.flags) : QString();
}

void GroupMemberModel::refresh()
{
    if (!m_members.empty())
        emit dataChanged(index(0, 0), index(int(m_members.size()) - 1, columnCount() - 1));
}

void GroupMemberModel::reset()
{
    // Changes no data itself: it makes attached views read everything again after the member list
    // was changed elsewhere.
    beginResetModel();
    endResetModel();
}

QStringList SlotTableHeadings()
{
    return QStringList{Ui(kDate), Ui(kTimeHead)} + volumeHeads() + QStringList{Ui(kFlags)};
}

QStringList MemberListHeadings()
{
    return {Ui(kNum), Ui(kIdent), Ui(kSerial), Ui(kType), Ui(kOrg), Ui(kBranch), Ui(kBeg), Ui(kEnd), Ui(kComment)};
}

QStringList MemberTotalsHeadings()
{
    return QStringList{Ui(kNum), Ui(kIdent), Ui(kSerial), Ui(kType)} + volumeHeads() + QStringList{Ui(kFlags)};
}

// ---- the preparation ----------------------------------------------------------------

bool LoadMemberParamFile(const QString& id)
{
    const QString path = CorrectorParamFilePath(id);
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        // The warning is given here, so callers need only act on the false result; step() ends the
        // whole preparation on it.
        WarnNoParamFile(id);
        return false;
    }
    LoadCorrectorParamFile(id);
    return true;
}

GroupPreparation::Options GroupPreparation::FromCaller()
{
    Options o;
    o.purpose = SelectBDPurpose();
    // GroupDaily and the period bounds are those left by the latest ReadGroupPeriod call.
    o.daily = GroupPrep().GroupDaily;
    o.beg = GroupPer().GroupPeriodBeg;
    o.end = GroupPer().GroupPeriodEnd;
    o.summary = SummaryTableOn();
    o.groupName = ChosenGroupName();
    return o;
}

// Both member models are handed m_members while it is still empty; start() fills it and then
// resets them.
GroupPreparation::GroupPreparation(const Options& o)
    : m_o(o),
      m_slotModel(std::make_unique<GroupSlotModel>()),
      m_list(std::make_unique<GroupMemberModel>(GroupMemberModel::View::List, m_members)),
      m_totals(std::make_unique<GroupMemberModel>(GroupMemberModel::View::Totals, m_members))
{
}

GroupPreparation::~GroupPreparation() = default;

bool GroupPreparation::start()
{
    const Tri& word = m_o.purpose == GroupPurpose::Report ? kReportWord : kGraphWord;
    m_caption = quoted(Ui(word)) + Ui(kCaptionMid) + quoted(m_o.groupName);
    // The name is cut to GroupNameWidth before it is stored. An empty result ends the start before
    // the members or slots of an earlier run are touched.
    Grp().CurGroupName = GroupFileByName(m_o.groupName).left(GroupNameWidth);
    if (Grp().CurGroupName.isEmpty())
        return false;

    // Identifiers that IsCorrectorInDb rejects do not become members.
    const QStringList ids = GroupMemberIds(Grp().CurGroupName, IsCorrectorInDb);
    m_list->reset();
    m_totals->reset();
    m_members.clear();
    for (const QString& id : ids) {
        GroupMember m;
        m.id = id;
        m_members.push_back(std::move(m));
    }
    m_list->reset();
    m_totals->reset();
    // With 5 members the maximum is 10. The gauge stands at 3 when start() returns and gains one
    // for each loaded member, reaching 8 after the last.
    m_gaugeMax = int(m_members.size()) + 1 + 4;
    m_gauge = 1;

    std::vector<GroupSlot> slotList;
    if (m_o.daily) {
        // One slot for each calendar day, both ends included: 01.03 to 03.03 gives three rows. An
        // invalid start gives none.
        for (QDate d = m_o.beg.date(); d.isValid() && d <= m_o.end.date(); d = d.addDays(1))
            slotList.push_back({d.toString(kDay), QString(), {}, false, 0});
        m_begText = m_o.beg.toString(kDay);
        m_endText = m_o.end.toString(kDay);
    } else {
        // Whole minutes: seconds of the period bounds never reach a slot.
        const QDateTime beg = NaiveDateTime(m_o.beg.date(), QTime(m_o.beg.time().hour(), m_o.beg.time().minute()));
        // Slots keep the minutes of the start. From 10:30 to 12:00 they are 10:30 and 11:30; an
        // end of 12:30 adds a third.
        for (QDateTime t = beg; t.isValid() && t <= m_o.end; t = t.addSecs(3600))
            slotList.push_back({t.toString(kDay), t.toString(kTime), {}, false, 0});
        m_begText = beg.toString(kDay) + u' ' + beg.toString(kTime);
        m_endText = m_o.end.toString(kDay) + u' ' + m_o.end.toString(kTime);
    }
    // Has to be read before the move below, which leaves slotList without dependable contents.
    const int slotCount = int(slotList.size());
    m_slotModel->setSlotRows(std::move(slotList));
    m_tables.clear();
    if (m_o.summary) {
        // The tables are created in member order, so member n finds its table at index n - 1.
        for (std::size_t n = 0; n < m_members.size(); ++n) {
            m_tables.push_back(std::make_unique<GridTextModel>(SlotTableHeadings()));
            m_tables.back()->resetRows(slotCount);
            for (int r = 1; r <= slotCount; ++r) {
                // Date and time are filled in beforehand, so that a slot without a record still
                // shows which moment it stands for.
                m_tables.back()->setCell(0, r, m_slotModel->cell(0, r));
                if (!m_o.daily)
                    m_tables.back()->setCell(1, r, m_slotModel->cell(1, r));
            }
        }
    }
    m_gauge += 2;
    m_step = 1;
    m_row = 1;
    m_abort = false;
    // A group without members still starts successfully; the first step() then reports at once
    // that nothing is left to do.
    if (m_members.empty())
        m_step = 4;
    return true;
}

// Does one part of the work for the current member and returns true while more remains. The order
// is parameter file, records, next member, so a caller can update its window between the parts.
bool GroupPreparation::step()
{
    switch (m_step) {
    case 1: {
        GroupMember& m = m_members[std::size_t(m_row - 1)];
        if (!LoadMemberParamFile(m.id)) {
            // One missing parameter file stops the whole group. State 0 makes each later step()
            // return false as well.
            m_abort = true;
            m_step = 0;
            return false;
        }
        m.listed = true;
        // The corrector window and the model name hold the values of the file just loaded and are
        // overwritten by the next member, so they are copied now.
        m.number = CorrWin().text(QStringLiteral("StaticText1"));
        m.model = St().ModelName;
        m.organisation = CorrWin().text(QStringLiteral("LabeledEdit29"));
        m.branch = CorrWin().text(QStringLiteral("LabeledEdit28"));
        m_step = 2;
        return true;
    }
    case 2:
        loadMember(m_members[std::size_t(m_row - 1)], m_row);
        ++m_gauge;
        m_step = 3;
        return true;
    case 3:
        if (m_row >= int(m_members.size())) {
            m_step = 4;
            return false;
        }
        ++m_row;
        m_step = 1;
        return true;
    default:
        return false;
    }
}

void GroupPreparation::run(const std::function<bool()>& betweenMembers)
{
    while (step() && !m_abort) {
        // State 1 after a step means the work has just moved on to another member, so the callback
        // is asked neither before the first member nor after the last. If it says no, the state is
        // kept and another run() would continue with that next member.
        if (m_step == 1 && betweenMembers && !betweenMembers())
            return;
    }
}

// Returns the row number counted from 1, or 0 when no slot fits. Daily slots compare the whole
// text as a date; hourly ones compare date and hour.
int GroupPreparation::FindTimeSlotRow(const QString& recordText, int from) const
{
    const std::vector<GroupSlot>& slotList = m_slotModel->slotRows();
    const QStringView date = QStringView(recordText).left(10);
    // Same date and hour: a record stamped 11:00 belongs to the slot 11:30.
    const QStringView hour = QStringView(recordText).mid(11, 2);
    // After a miss the caller passes 0, which restarts the search at row 1. Otherwise it resumes
    // at the last row found, which suits records sorted by time and still lets two records share a
    // slot.
    for (int r = std::max(1, from); r <= int(slotList.size()); ++r) {
        const GroupSlot& s = slotList[std::size_t(r - 1)];
        if (m_o.daily ? s.date == recordText : (s.date == date && QStringView(s.time).left(2) == hour && hour.size() == 2))
            return r;
    }
    return 0;
}

// Reads the period's records of one member, adds them to the slots shared by the group and to the
// member's own totals, and fills the member's table when the summary is on. Without a selection
// the member is marked as loaded with no data.
void GroupPreparation::loadMember(GroupMember& m, int n)
{
    const ArchiveFields& a = m_o.daily ? kDayFields : kHourFields;
    const bool selected = m_o.daily ? SelectDayRecords(m.id, m_begText, m_endText)
                                    : SelectHourRecords(m.id, m_begText, m_endText);
    const std::vector<Record> records = selected ? readRecords(a) : std::vector<Record>{};
    GridTextModel* table = correctorTable(n);
    std::vector<GroupSlot>& slotList = m_slotModel->slotRows();
    int found = 1;
    for (const Record& r : records) {
        const QString date = ParseDateText(r.date);
        const QString text = m_o.daily ? date : date + u' ' + NormalizeTimeText(r.time);
        if (!date.isEmpty()) {
            // The first dated record fixes the beginning, whether or not a slot is found for it
            // below.
            if (!m.hasData)
                m.first = text;
            m.hasData = true;
            found = FindTimeSlotRow(text, found);
            if (found > 0) {
                std::array<double, GroupSums> v{};
                for (int i = 0; i < 4; ++i)
                    v[std::size_t(i)] = valueOf(r.values[std::size_t(i)]);
                // The combined volumes are added up from the parsed values, not taken from the
                // sums stored in the record.
                v[4] = v[0] + v[2];
                v[5] = v[1] + v[3];
                const std::uint8_t flags = FlagBitsFromStatus(r.flags, 0);
                GroupSlot& s = slotList[std::size_t(found - 1)];
                for (std::size_t i = 0; i < GroupSums; ++i) {
                    // The slot gathers one moment over all members, the totals gather one member
                    // over all its moments. Two records in one slot are both added.
                    s.sums[i] += v[i];
                    m.totals[i] += v[i];
                }
                s.filled = true;
                // Flags are joined by OR, so a mark set by one record stays in the slot and in the
                // member's line.
                s.flags |= flags;
                m.flags |= flags;
                if (table) {
                    table->setCell(0, found, r.date);
                    const QString hhmm = NormalizeTimeText(r.time);
                    table->setCell(1, found, hhmm.isEmpty() ? r.time : hhmm);
                    // The corrector's table shows the stored texts unrounded. Unlike the sums, a
                    // second record for the same slot replaces the first.
                    for (int i = 0; i < 4; ++i)
                        table->setCell(2 + i, found, r.values[std::size_t(i)]);
                    table->setCell(6, found, r.sumWork);
                    table->setCell(7, found, r.sumStd);
                    table->setCell(8, found, GroupFlagText(flags));
                }
            }
        }
        m.last = text;
    }
    m.loaded = true;
    // Only the first and last record are compared with the period bounds. For 01.03 to 31.03 a
    // member with records on just those two days counts as complete; one ending on 30.03 does not.
    if (!m.hasData)
        m.status = MemberStatus::NoData;
    else
        m.status = m.first == m_begText && m.last == m_endText ? MemberStatus::Normal : MemberStatus::Short;
    // The rows were changed directly without signals, so the views are told once, after the whole
    // member is done.
    m_slotModel->refresh();
    m_list->refresh();
    m_totals->refresh();
    if (table)
        table->refresh();
}

GridTextModel* GroupPreparation::correctorTable(int n) const
{
    // Null for a number outside the member range, and for every number when no summary tables were
    // made.
    return n >= 1 && n <= int(m_tables.size()) ? m_tables[std::size_t(n - 1)].get() : nullptr;
}

QString GroupPreparation::GroupTableCell(int n, int column, int row, const QString& fallback) const
{
    if (!m_o.summary)
        return fallback;
    // Number 0 is the table of the whole group, and numbers from 1 are the members in list order.
    // A row outside the table gives an empty text, not the fallback.
    if (n == 0)
        return m_slotModel->cell(column, row);
    const GridTextModel* t = correctorTable(n);
    return t ? t->cell(column, row) : fallback;
}

void GroupPreparation::SetCorrectorTableCell(int n, int column, int row, const QString& text)
{
    // The group table cannot be written this way: number 0 finds no corrector table, and the call
    // does nothing.
    if (GridTextModel* t = m_o.summary ? correctorTable(n) : nullptr)
        t->setCell(column, row, text);
}

std::vector<GroupSlotRow> GroupPreparation::graphRows() const
{
    std::vector<GroupSlotRow> rows;
    const int n = m_slotModel->rowCount();
    rows.reserve(std::size_t(n));
    for (int r = 1; r <= n; ++r) {
        GroupSlotRow row;
        row.date = m_slotModel->cell(0, r);
        row.time = m_slotModel->cell(1, r);
        // The graph receives the displayed texts: volumes rounded to one decimal, and the empty
        // mark where a slot has no records.
        for (int k = 0; k < GroupSums; ++k)
            row.sums[std::size_t(k)] = m_slotModel->cell(2 + k, r);
        row.flags = m_slotModel->cell(8, r);
        rows.push_back(std::move(row));
    }
    return rows;
}
