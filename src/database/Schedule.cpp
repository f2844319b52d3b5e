#include "database/Schedule.h"

#include "common/DateUtil.h"
#include "common/StrUtil.h"
#include "database/DbQueries.h"
#include "database/DbStore.h"
#include "database/TableKinds.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"

namespace {

constexpr int kDay = 1440;

const char* const kResults[] = {"--", "опрос", "норма", "ошибка", "пропущ."};
static_assert(std::size(kResults) == PollResult::Count);

const char* const kStates[] = {
    "очікування", "ожидание", "waiting",
    "опитування", "опрос", "polling",
};

const char* const kTexts[] = {
    "№", "№", "№",
    "Група", "Группа", "Group",
    "Початок", "Начало", "Begin",
    "Кінець", "Конец", "End",
    "Опитування", "Опрос", "Polled",
    "Підсумок", "Итог", "Result",
    "Розклад опитування на ", "Расписание опроса на ", "Polling schedule for ",
    "Поточний", "Текущая", "Current",
    "Рядок", "Строка", "Row",
    "Доба", "Сутки", "Day",
    "Рядок поточного опитування", "Строка текущего опроса", "Row of the current poll",
    "Обміни поточного рядка таблиці", "Обмены текущей строки таблицы", "Exchanges of the current table row",
    "Усі обміни за поточну добу", "Все обмены за текущие сутки", "All exchanges of the current day",
};
static_assert(std::size(kTexts) == 3 * ScheduleText::Count);

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// "HH" + one separator + "MM".
bool isHHMM(const QString& t)
{
    return t.size() == 5 && isDigit(t[0]) && isDigit(t[1]) && !isDigit(t[2]) && isDigit(t[3]) && isDigit(t[4]);
}

// Midnight as an end is the end of the day.
int endMinutes(const QString& end)
{
    const int m = ScheduleMinutes(end);
    return m == 0 ? kDay : m;
}

}   // namespace

QString PollResultText(int result)
{
    return result >= 0 && result < PollResult::Count ? QString::fromUtf8(kResults[result]) : QString();
}

QString ScheduleTx(int row) { return Tx(kTexts, row * 3); }

QString PollStateText(int state) { return state == 0 || state == 1 ? Tx(kStates, state * 3) : QString(); }

QString MinutesToHHMM(int minutes)
{
    const int h = minutes / 60;
    if (h > 23)
        return QStringLiteral("00") + St().TimeSep + QStringLiteral("00");
    return PadLeft(u'0', QString::number(h), 2) + St().TimeSep + PadLeft(u'0', QString::number(minutes % 60), 2);
}

int ScheduleMinutes(const QString& hhmm)
{
    const QString t = hhmm.trimmed().left(5);
    if (!isHHMM(t))
        return -1;
    return t.left(2).toInt() * 60 + t.mid(3, 2).toInt();
}

std::vector<PlanWindow> PlanWindows(const QString& plan)
{
    std::vector<PlanWindow> out;
    if (plan.size() < 8)
        return out;
    for (qsizetype p = 1;; p += 18) {
        const PlanWindow w{plan.mid(p, 5), plan.mid(p + 6, 5), plan.mid(p + 12, 5)};
        if (!isHHMM(w.beg) || !isHHMM(w.end) || !isHHMM(w.period))
            break;
        out.push_back(w);
    }
    return out;
}

std::vector<ScheduleRow> BuildScheduleRows(const std::vector<ScheduleGroup>& groups)
{
    struct Window {
        const QString* group;
        QString begText, endText;
        int beg, end, period;
    };
    std::vector<Window> windows;
    for (const ScheduleGroup& g : groups)
        for (const PlanWindow& w : PlanWindows(g.plan)) {
            const int end = endMinutes(w.end);
            const QString endText = end == kDay ? QStringLiteral("24") + St().TimeSep + QStringLiteral("00") : w.end;
            windows.push_back({&g.name, w.beg, endText, ScheduleMinutes(w.beg), end, ScheduleMinutes(w.period)});
        }

    std::vector<ScheduleRow> rows;
    for (int m = 0; m <= kDay; ++m)
        for (const Window& w : windows) {
            if (w.period == 0) {
                if (w.beg == m)
                    rows.push_back({*w.group, w.begText, w.endText});
                continue;
            }
            // A periodic row begins at every period from the window's begin
            // while it lies before the end; the last may end after it.
            if (m >= w.beg && m < w.end && (m - w.beg) % w.period == 0)
                rows.push_back({*w.group, MinutesToHHMM(m), MinutesToHHMM(m + w.period)});
        }
    return rows;
}

int DueScheduleRow(std::vector<ScheduleRow>& rows, int now)
{
    const QString waiting = PollResultText(PollResult::Waiting);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ScheduleRow& r = rows[i];
        if (r.result != waiting)
            continue;
        const int beg = ScheduleMinutes(r.beg), end = endMinutes(r.end);
        if (end < now)
            r.result = PollResultText(PollResult::Skipped);
        else if (beg <= now && now < end)
            return int(i);
    }
    return -1;
}

bool AnyPendingRow(const std::vector<ScheduleRow>& rows)
{
    const QString waiting = PollResultText(PollResult::Waiting), running = PollResultText(PollResult::Running);
    return std::any_of(rows.begin(), rows.end(),
                       [&](const ScheduleRow& r) { return r.result == waiting || r.result == running; });
}

int FirstPendingRow(const std::vector<ScheduleRow>& rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].result == PollResultText(PollResult::Waiting))
            return int(i);
    return 0;
}

std::vector<ScheduleRowRef> ScheduleRefs(const std::vector<ScheduleRow>& rows)
{
    std::vector<ScheduleRowRef> refs;
    for (std::size_t i = 0; i < rows.size(); ++i)
        refs.push_back({QString::number(i + 1), rows[i].group, rows[i].beg, rows[i].end});
    return refs;
}

std::vector<ScheduleResult> ReadScheduleResults()
{
    std::vector<ScheduleResult> out;
    constexpr int kind = Kind::Join;
    if (!BindJournalTable(TodayYYMMDD()))
        return out;
    ResetQueriesByMask(KindMask(kind));
    const auto f = [](int n) { return QuotedField(kind, n); };
    // The group-run records of the timed polling that no group change made stale.
    const QString where = f(11) + QStringLiteral(" <> ? and ") + f(12) + QStringLiteral(" = ? and ") + f(7) +
                          QStringLiteral(" = ? and ") + f(15) + QStringLiteral(" = ?");
    if (OpenQuery(kind, where, {0, QStringLiteral("0"), 3, QStringLiteral("2")}))
        WalkSelection(kind, [&] {
            out.push_back({ReadTableField(kind, 11).toInt(), ReadTableField(kind, 13), ReadTableField(kind, 14)});
            return true;
        });
    CloseTablesByMask(KindMask(kind));
    return out;
}

void ApplyScheduleResults(std::vector<ScheduleRow>& rows, const std::vector<ScheduleResult>& results)
{
    for (const ScheduleResult& r : results)
        if (r.row >= 1 && r.row <= int(rows.size())) {
            rows[std::size_t(r.row - 1)].finished = r.finished;
            rows[std::size_t(r.row - 1)].result = r.result;
        }
}
