/*
 * Prints a prepared group's volume sums as one of three reports, chosen by PrintGroupReport:
 * totals per member, a slot-by-slot table, or a summary with a column per member that goes to the
 * CSV only. The figures come ready from GroupPreparation; printed rows are built as 18 cells, and
 * a predicate decides which columns are written. The slot table and the member totals keep their
 * sums in totals(), which lasts between calls, while the summary has its own. Dash lines use the
 * shared StatTableWidth() that head() sets, so a head has to precede its rows.
 */
#include "reports/GroupReport.h"

#include "common/NumConv.h"
#include "reports/ReportCsv.h"
#include "reports/ReportFiles.h"
#include "reports/SelectBD.h"
#include "reports/StatColumns.h"
#include "reports/StatTables.h"
#include "shell/ProgramState.h"
#include "shell/StateTables.h"

#include <array>

namespace {

using Sums = std::array<double, GroupSums>;

// Running sums and ORed flags at three levels: the whole period, the current block of 24 slots,
// and all members together.
struct GroupTotals {
    Sums period{}, day{}, member{};
    std::uint8_t periodFlags = 0, dayFlags = 0, memberFlags = 0;
};

GroupTotals& totals()
{
    static GroupTotals t;
    return t;
}

const QString kEmpty = QStringLiteral("--");

// Statistics columns of the six group sums, in slot-column order.
constexpr std::array<int, GroupSums> kSumColumns = {3, 4, 5, 6, 12, 13};
constexpr int kDateColumn = 1, kTimeColumn = 2, kRunWorkColumn = 14, kRunStdColumn = 15, kFlagColumn = 16;
constexpr std::array<int, 7> kBlockColumns = {3, 4, 5, 6, 12, 13, 16};

using Cells = std::array<QString, 18>;

QString sumText(double v) { return FormatReal(v, 9, 1); }
QString quoted(const QString& s) { return u'"' + s + u'"'; }

// The statistics columns a printed group table writes: the chosen group
// columns, without "время" for daily data.
bool tableColumn(int n, bool daily) { return StatColumnOn(n) && !(daily && n == kTimeColumn); }

bool blockColumn(int n)
{
    for (int c : kBlockColumns)
        if (c == n)
            return StatColumnOn(n);
    return false;
}

// leftJustified pads but doesn't cut, so a text longer than its column pushes the following bars
// to the right. Columns that aren't written take no room at all, and a written cell left unset
// prints as blanks.
template <typename Pred>
QString cellsLine(const Cells& c, Pred written)
{
    QString line = QStringLiteral("|");
    for (int n = 0; n < 18; ++n)
        if (written(n))
            line += c[std::size_t(n)].leftJustified(StatColumnWidths[std::size_t(n)], u' ') + u'|';
    return line;
}

template <typename Pred>
int tableWidth(Pred written)
{
    // Starts at 1 for the leading bar, then each written column adds its width and its closing
    // bar: widths 10 and 6 give 1 + 11 + 7 = 19.
    int width = 1;
    for (int n = 0; n < 18; ++n)
        if (written(n))
            width += StatColumnWidths[std::size_t(n)] + 1;
    return width;
}

void dashes() { WriteReportOnly(QString(StatTableWidth(), u'-')); }

// A data or heading line with its CSV copy, then its dash line.
void row(const QString& line)
{
    WriteReportLine(line);
    dashes();
}

template <typename Pred>
void head(Pred written)
{
    Cells c;
    for (int n = 0; n < 18; ++n)
        c[std::size_t(n)] = QString::fromUtf8(StatColumnHeads[std::size_t(n)]);
    StatTableWidth() = tableWidth(written);
    dashes();
    row(cellsLine(c, written));
}

void addSums(Sums& to, const Sums& from)
{
    for (std::size_t i = 0; i < GroupSums; ++i)
        to[i] += from[i];
}

// A day or period total line of the printed group table.
QString totalLine(const QString& date, const Sums& sums, std::uint8_t flags, bool daily)
{
    Cells c;
    c[kDateColumn] = date;
    c[kTimeColumn] = kEmpty;
    // kSumColumns maps sum i to its column: sums 0 to 3 go to columns 3 to 6, sums 4 and 5 to 12
    // and 13.
    for (std::size_t i = 0; i < GroupSums; ++i)
        c[std::size_t(kSumColumns[i])] = sumText(sums[i]);
    c[kRunWorkColumn] = c[kRunStdColumn] = kEmpty;
    c[kFlagColumn] = GroupFlagText(flags);
    return cellsLine(c, [daily](int n) { return tableColumn(n, daily); });
}

QString blockLine(const Sums& sums, std::uint8_t flags)
{
    Cells c;
    for (std::size_t i = 0; i < GroupSums; ++i)
        c[std::size_t(kSumColumns[i])] = sumText(sums[i]);
    c[kFlagColumn] = GroupFlagText(flags);
    return cellsLine(c, blockColumn);
}

void block(const Sums& sums, std::uint8_t flags)
{
    head(blockColumn);
    row(blockLine(sums, flags));
}

// A line of the summary table: each cell followed by the CSV delimiter.
void csvLine(const QStringList& cells) { CopyLineToStatCsv(u'|' + cells.join(u'|') + u'|'); }

double cellValue(const QString& cell)
{
    // Empty cells and the "--" placeholder count as 0, so a member without a value in a slot
    // leaves the sums unchanged.
    const QString t = cell.trimmed();
    if (t.isEmpty() || t == kEmpty)
        return 0;
    bool error = false;
    return FiniteOrZero(StrToDoubleQuiet(t, &error));
}

bool hasValue(const QString& cell) { return !cell.trimmed().isEmpty() && cell.trimmed() != kEmpty; }

// Every slot row in turn, then `dayEnd` with the block's first date after each
// block of 24 slots and after a last, shorter block.  Day blocks count from
// the period's begin, not from midnight.
void walkDayBlocks(const GroupPreparation& p, bool dayTotals, const std::function<void()>& advance,
                   const std::function<void(int row, const GroupSlot& s)>& slot,
                   const std::function<void(const QString& date)>& dayEnd)
{
    const std::vector<GroupSlot>& slotList = p.slotModel().slotRows();
    QString blockDate;
    int inBlock = 0;
    for (int r = 1; r <= int(slotList.size()); ++r) {
        const GroupSlot& s = slotList[std::size_t(r - 1)];
        if (inBlock == 0)
            blockDate = s.date;
        slot(r, s);
        if (advance)
            advance();
        // With 50 slots the totals come after slots 24 and 48, and the 2 left over get theirs
        // after the loop. The advance callback for a slot runs before the total that closes its
        // block.
        if (++inBlock == 24 && dayTotals)
            dayEnd(blockDate);
        // Wraps 24 to 0, which makes the next slot start a block and supply its date; with exactly
        // 24 or 48 slots nothing remains for the check after the loop.
        inBlock %= 24;
    }
    if (dayTotals && inBlock > 0)
        dayEnd(blockDate);
}

} // namespace

// Printing only adds to the period and member sums, so they have to be cleared before a new report
// or the previous figures stay in.
void ClearGroupTotals() { totals() = GroupTotals{}; }

void PrintGroupTableHead(const GroupPreparation& p)
{
    const bool daily = p.options().daily;
    head([daily](int n) { return tableColumn(n, daily); });
}

void PrintGroupTable(const GroupPreparation& p, bool sumDay, const std::function<void()>& advance)
{
    GroupTotals& t = totals();
    const bool daily = p.options().daily;
    const auto written = [daily](int n) { return tableColumn(n, daily); };
    // Running volumes of this call, fed by sums 4 and 5 and shown beside each slot's own values;
    // day totals don't reset them.
    double runWork = 0, runStd = 0;
    const auto slot = [&](int r, const GroupSlot& s) {
        // An unfilled slot adds zeros, yet its flags still go into the totals.
        const Sums sums = s.filled ? s.sums : Sums{};
        addSums(t.period, sums);
        if (!daily) {
            addSums(t.day, sums);
            t.dayFlags |= s.flags;
        }
        t.periodFlags |= s.flags;
        runWork += sums[4];
        runStd += sums[5];
        Cells c;
        c[kDateColumn] = p.slotModel().cell(0, r);
        c[kTimeColumn] = p.slotModel().cell(1, r);
        // Model columns 0 and 1 are date and time, so sum i stands in column i + 2 and the flags
        // follow in column 8.
        for (std::size_t i = 0; i < GroupSums; ++i)
            c[std::size_t(kSumColumns[i])] = p.slotModel().cell(int(i) + 2, r);
        c[kRunWorkColumn] = sumText(runWork);
        c[kRunStdColumn] = sumText(runStd);
        c[kFlagColumn] = p.slotModel().cell(8, r);
        row(cellsLine(c, written));
    };
    const auto dayEnd = [&](const QString& date) {
        row(totalLine(date, t.day, t.dayFlags, daily));
        t.day = {};
        t.dayFlags = 0;
    };
    // For daily data 24 slots are not a day, so day totals are off whatever sumDay says.
    walkDayBlocks(p, !daily && sumDay, advance, slot, dayEnd);
    const int lang = St().RepLanguage;
    const QString label = lang == 1 ? QStringLiteral("підсумок") : lang == 2 ? QStringLiteral("итог") : QString();
    row(totalLine(label, t.period, t.periodFlags, daily));
}

void PrintGroupTotals(const GroupPreparation& p)
{
    GroupTotals& t = totals();
    t.memberFlags = 0;
    WriteReportOnly(QString());
    const std::vector<GroupMember>& members = p.members();
    const GroupMemberModel& list = p.memberList();
    for (int r = 1; r <= int(members.size()); ++r) {
        const GroupMember& m = members[std::size_t(r - 1)];
        // A member without data adds zeros to the group total but keeps its place in the list.
        const Sums sums = m.hasData ? m.totals : Sums{};
        addSums(t.member, sums);
        t.memberFlags |= m.flags;
        QString line = QStringLiteral("орг.-") + quoted(list.cell(4, r)) + QStringLiteral(" ветка-") +
                       quoted(list.cell(5, r)) + list.cell(3, r).leftJustified(12, u' ') + QStringLiteral(" N") +
                       list.cell(2, r);
        // Only NoData replaces the block by the status text; any other status prints the span
        // covered and the sums.
        if (m.status != MemberStatus::NoData) {
            WriteReportLine(line + QStringLiteral(" от ") + m.first + QStringLiteral(" до ") + m.last);
            block(sums, m.flags);
        } else {
            WriteReportLine(line + QStringLiteral(" ** ") + MemberStatusText(m.status, St().RepLanguage) +
                            QStringLiteral("!!!"));
        }
        WriteReportOnly(QString());
    }
    WriteReportOnly(QString());
    const int lang = St().RepLanguage;
    const QString name = quoted(p.options().groupName) + QStringLiteral(" :");
    if (lang == 1)
        WriteReportLine(QStringLiteral("підсумок група ") + name);
    else if (lang == 2)
        WriteReportLine(QStringLiteral("итог группа ") + name);
    block(t.member, t.memberFlags);
    WriteReportOnly(QString());
}

void PrintGroupSummaryTable(const GroupPreparation& p, bool sumDay, const std::function<void()>& advance)
{
    const int n = p.GroupCorrectorCount();
    const GroupMemberModel& list = p.memberList();
    // Index 0 the group, 1..n the members: only Vстд+Vстд.внш is written.
    std::vector<double> day(std::size_t(n + 1), 0.0), period(std::size_t(n + 1), 0.0);

    QStringList heading{QStringLiteral("дата"), QStringLiteral("время")};
    for (int r = 1; r <= n; ++r)
        heading << list.cell(5, r);
    heading << QStringLiteral("итого по группе");
    csvLine(heading);

    const auto slot = [&](int r, const GroupSlot& s) {
        QStringList cells{s.date.isEmpty() ? kEmpty : s.date, s.time.isEmpty() ? kEmpty : s.time};
        for (int k = 1; k <= n; ++k) {
            // Column 7 holds sum 5 (5 + 2), the one volume this table shows for each member and
            // for the group.
            const QString cell = p.GroupTableCell(k, 7, r, kEmpty);
            const double v = cellValue(cell);
            day[std::size_t(k)] += v;
            period[std::size_t(k)] += v;
            cells << (hasValue(cell) ? cell : kEmpty);
        }
        // The group's total takes the slot's own sum instead of adding up the member cells, so it
        // follows the prepared group figure.
        if (s.filled) {
            day[0] += s.sums[5];
            period[0] += s.sums[5];
        }
        cells << p.slotModel().cell(7, r);
        csvLine(cells);
    };
    const auto dayLine = [&](const QString& date) {
        QStringList cells{date, kEmpty};
        for (int k = 1; k <= n; ++k)
            cells << sumText(day[std::size_t(k)]);
        cells << sumText(day[0]);
        csvLine(cells);
        std::fill(day.begin(), day.end(), 0.0);
    };
    walkDayBlocks(p, !p.options().daily && sumDay, advance, slot, dayLine);
    QStringList last{QStringLiteral("итого за период"), kEmpty};
    for (int k = 1; k <= n; ++k)
        last << sumText(period[std::size_t(k)]);
    last << sumText(period[0]);
    csvLine(last);
}

void PrintGroupReport(const GroupPreparation& p, const GroupReportForm& form, const std::function<void()>& advance)
{
    // Without allTable the sumDay and advance arguments play no part, and the summary option isn't
    // looked at.
    if (!form.allTable) {
        PrintGroupTotals(p);
        return;
    }
    if (p.options().summary) {
        PrintGroupSummaryTable(p, form.sumDay, advance);
        return;
    }
    PrintGroupTableHead(p);
    PrintGroupTable(p, form.sumDay, advance);
}
