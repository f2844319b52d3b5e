/*
 * Turns the journal table of the day into coloured text lines. ReadRowJournal and ReadDayJournal
 * build a condition, and ReadTodayJournal binds the table, runs the query, copies the fields and
 * closes the table again. RowJournalLines and DayJournalLines then lay the copied entries out in
 * fixed-width cells, so formatting needs no open table. Titles, mode names and messages lie in
 * flat arrays of three languages per row.
 */
#include "database/JoinLines.h"

#include "common/DateUtil.h"
#include "common/StrUtil.h"
#include "database/DbQueries.h"
#include "database/DbStore.h"
#include "database/TableKinds.h"
#include "shell/Language.h"

namespace {

// Indexed by JoinCol, not by the order on screen. A line is as long as its widths plus one bar per
// column and a closing bar: the row report has 8+12+7+25 = 52, plus 5 bars, so 57 characters.
constexpr int kWidths[JoinCol::Count] = {9, 8, 15, 12, 7, 6, 6, 6, 25};

// Triples in the order of JoinCol; the title of column n starts at n * 3, so Serial (4) starts at
// index 12.
const char* const kTitles[] = {
    "Тип опит.", "Тип опрос", "Poll kind",
    "Час", "Время", "Time",
    "Група", "Группа", "Group",
    "Тип приладу", "Тип прибора", "Device type",
    "№ прил.", "№ приб.", "Dev. №",
    "№ ряд.", "№ стр.", "Row №",
    "Почат.", "Начало", "Begin",
    "Кінець", "Конец", "End",
    "Результат", "Результат", "Result",
};
// Stops the build when a column is added without its three titles.
static_assert(std::size(kTitles) == 3 * JoinCol::Count);

// Triples in the order of the poll mode numbers. JoinModeName checks the range 0..3 by itself, so
// a new mode needs both places changed.
const char* const kModes[] = {
    "опит.вимк.", "опр.выкл.", "poll off",
    "опит.кор.", "опр.корр.", "corr.poll",
    "опит.груп.", "опр.груп.", "grp.poll",
    "опит.час.", "опр.врем.", "timed",
};

const char* const kTexts[] = {
    "Немає даних!!!", "Нет данных!!!", "No data!!!",
    "Журнал опитування", "Журнал опроса", "Polling journal",
    // Title of one schedule row: group, row, begin, end.
    "Група \"%1\" / рядок %2  / початок (%3) / кінець (%4)/",
    "Группа \"%1\" / строка %2  / начало (%3) / конец (%4)/",
    "Group \"%1\" / row %2  / begin (%3) / end (%4)/",
};
static_assert(std::size(kTexts) == 3 * JoinText::Count);

struct Cells {
    QString text;
    void add(int column, const QString& value) { text += JoinCell(column, value); }
    // Adds the last bar to a copy; the collected text itself stays open.
    QString closed() const { return text + u'|'; }
};

QString header(std::initializer_list<int> columns)
{
    Cells c;
    for (int col : columns)
        c.add(col, JoinTitle(col));
    return c.closed();
}

// Everything but the exact text "норма" is red, an empty result included.
Ink inkOf(const QString& result) { return result == QStringLiteral("норма") ? Ink::Black : Ink::Red; }

// Dash line, header, dash line: the head of both reports.
void addHead(std::vector<InkLine>& out, const QString& head)
{
    // The dashes follow the finished header, bars included, so they fit whatever columns the
    // report has.
    const QString dashes = RepeatChar(u'-', int(head.size()));
    out.push_back({dashes});
    out.push_back({head});
    out.push_back({dashes});
}

}   // namespace

QString JoinCell(int column, const QString& text)
{
    // An unknown column gets width 0, so its text follows the bar without padding. A serial "123"
    // in its 7 places gives the bar, "123" and four blanks.
    return u'|' + PadRight(u' ', text, column >= 0 && column < JoinCol::Count ? kWidths[column] : 0);
}

QString JoinTitle(int column) { return column >= 0 && column < JoinCol::Count ? Tx(kTitles, column * 3) : QString(); }

QString JoinModeName(const QString& regime)
{
    bool ok = false;
    // Text that is no number leaves ok false and gives an empty name; " 2 " is trimmed and gives
    // the group poll.
    const int n = regime.trimmed().toInt(&ok);
    return ok && n >= 0 && n <= 3 ? Tx(kModes, n * 3) : QString();
}

bool ScheduleRowHasEntries(const QString& result)
{
    return result == QStringLiteral("норма") || result == QStringLiteral("ошибка");
}

QString JoinTx(int row) { return Tx(kTexts, row * 3); }

std::vector<InkLine> RowJournalLines(const ScheduleRowRef& row, const std::vector<JournalEntry>& entries)
{
    std::vector<InkLine> out;
    // One arg call with all four texts replaces the markers in a single pass, so a "%2" inside a
    // group name is not taken for a marker.
    out.push_back({JoinTx(JoinText::Title).arg(row.group, row.number, row.beg, row.end), Ink::Blue});
    const QString head = header({JoinCol::Time, JoinCol::Type, JoinCol::Serial, JoinCol::Result});
    addHead(out, head);
    for (const JournalEntry& e : entries) {
        Cells c;
        c.add(JoinCol::Time, e.time);
        c.add(JoinCol::Type, e.type);
        c.add(JoinCol::Serial, e.serial);
        c.add(JoinCol::Result, e.result);
        out.push_back({c.closed(), inkOf(e.result)});
    }
    out.push_back(out[1]);
    return out;
}

std::vector<InkLine> DayJournalLines(const std::vector<JournalEntry>& entries)
{
    std::vector<InkLine> out;
    const QString head = header({JoinCol::Time, JoinCol::Mode, JoinCol::Row, JoinCol::Type, JoinCol::Serial,
                                 JoinCol::Beg, JoinCol::End, JoinCol::Result});
    addHead(out, head);
    for (const JournalEntry& e : entries) {
        Cells c;
        c.add(JoinCol::Time, e.time);
        c.add(JoinCol::Mode, JoinModeName(e.regime));
        c.add(JoinCol::Row, e.row);
        c.add(JoinCol::Type, e.type);
        c.add(JoinCol::Serial, e.serial);
        // Only hours and minutes fit the 6-wide column: "00:00:00" is shown as "00:00".
        c.add(JoinCol::Beg, e.beg.left(5));
        c.add(JoinCol::End, e.end.left(5));
        c.add(JoinCol::Result, e.result);
        out.push_back({c.closed(), inkOf(e.result)});
    }
    // This report has no title, so the dash line is element 0.
    out.push_back(out[0]);
    return out;
}

std::vector<JournalEntry> ReadTodayJournal(const QString& where, const QVariantList& binds)
{
    std::vector<JournalEntry> entries;
    constexpr int kind = Kind::Join;
    // Binding also creates the file of a day that has none yet. A failure returns the same empty
    // list as a day without entries.
    if (!BindJournalTable(TodayYYMMDD()))
        return entries;
    ResetQueriesByMask(KindMask(kind));
    if (OpenQuery(kind, where, binds)) {
        const auto f = [](int n) { return ReadTableField(kind, n); };
        WalkSelection(kind, [&] {
            // The field numbers follow the member order of JournalEntry, since the braces fill it
            // by position.
            entries.push_back({f(13), f(7), f(11), f(4), f(5), f(9), f(10), f(14)});
            return true;
        });
    }
    CloseTablesByMask(KindMask(kind));
    return entries;
}

std::vector<JournalEntry> ReadRowJournal(const QString& rowNumber)
{
    constexpr int kind = Kind::Join;
    // Field 15 is "1" for corrector entries and "2" for general rows, which are left out here. The
    // values are bound in the order of the question marks.
    return ReadTodayJournal(QuotedField(kind, 11) + QStringLiteral(" = ? and ") + QuotedField(kind, 15) +
                                QStringLiteral(" = ?"),
                            {rowNumber.trimmed().toLongLong(), QStringLiteral("1")});
}

std::vector<JournalEntry> ReadDayJournal()
{
    constexpr int kind = Kind::Join;
    // Field 7 is the poll mode, so entries written with polling off are dropped.
    return ReadTodayJournal(QuotedField(kind, 7) + QStringLiteral(" <> ? and ") + QuotedField(kind, 15) +
                                QStringLiteral(" = ?"),
                            {0, QStringLiteral("1")});
}
