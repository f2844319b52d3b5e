/*
 * Plans and steps the paged read of the newest hourly and daily records of a classic corrector.
 * The user's period, kept in Sel(), and the write positions in PageIndex12 become a first page and
 * a page count for each ring. After a page, SelectiveNextPage moves the cursor in PageCursors()
 * and marks the task pending again until the count is used up, the hourly ring before the daily
 * one. The write positions must be loaded before PlanSelectiveRead, and the plan must stand before
 * the first page is requested.
 */
#include "classic/SelectiveRead.h"

#include "classic/ClassicArchiveDecoder.h"
#include "classic/ClassicSeams.h"
#include "classic/CorrView.h"
#include "classic/CorrectHooks.h"
#include "classic/CorrectState.h"
#include "classic/ParamMemory.h"
#include "common/Clock.h"
#include "link/ClassicExchange.h"
#include "link/LinkHooks.h"
#include "shell/Language.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

#include <array>

namespace {

// Ring pages run from First to End − 1, so the hourly ring has 204 pages with 1632 records and the
// daily ring 32 pages with 128.
constexpr int HourRingFirst = 52, HourRingEnd = 256, HourPerPage = 8;
constexpr int DayRingFirst = 192, DayRingEnd = 224, DayPerPage = 4;
constexpr int HourlyTask = 3, DailyTask = 4;

// %1 is the write position; the hourly triple, then the daily one.
const std::array<const char*, 6> kOutsideRingTexts = {
    "Позиція запису годинного архіву %1 поза його областю: архів читається весь",
    "Позиция записи часового архива %1 вне его области: архив читается весь",
    "Hourly archive write position %1 is outside its area: the whole archive is read",
    "Позиція запису добового архіву %1 поза його областю: архів читається весь",
    "Позиция записи суточного архива %1 вне его области: архив читается весь",
    "Daily archive write position %1 is outside its area: the whole archive is read",
};
constexpr int OutsideHourRing = 0, OutsideDayRing = 3;

// A write position that is no record of its ring (a damaged or never set
// pointer word) would plan pages of the neighbouring archives; the ring is
// then read whole, and the user is told.
RingPages planRing(int records, int pointer, int perPage, int ringFirst, int ringEnd, int textRow)
{
    const int ringPages = ringEnd - ringFirst;
    // Valid record indexes start at 0: up to 1631 in the hourly ring and up to 127 in the daily
    // one.
    if (pointer >= 0 && pointer < ringPages * perPage)
        return PlanRingPages(records, pointer, perPage, ringFirst, ringEnd);
    ReportError(Tx(kOutsideRingTexts, textRow).arg(pointer));
    return {std::uint16_t(ringFirst), std::uint16_t(ringPages)};
}

std::uint16_t halfOf(int word, int half)
{
    // The low byte comes first: bytes 0x34, 0x12 give 0x1234. Half 0 is bytes 0 and 1 of the word,
    // half 1 bytes 2 and 3.
    return std::uint16_t(ParByte(word, 2 * half) | ParByte(word, 2 * half + 1) << 8);
}

void gaugeMax(int n) { CallHook(SelView().setGaugeMax, n); }
void gaugeProgress(int n) { CallHook(SelView().setGaugeProgress, n); }

// The state, the decoder's context and the box on the read window each hold this switch; setting
// them together keeps them from disagreeing.
void setReadUntilEmpty(bool on)
{
    Corr().ReadUntilEmpty = on;
    ClassicDecoder().context().readUntilEmpty = on;
    CallHook(SelView().setReadUntilEmpty, on);
}

// Tasks count from 1 and the vector from 0, so task 3 is element 2.
void markPending(int task) { St().ReadTaskPending[task - 1] = 1; }

// After a page of the hourly or daily part: the next ring page and the task
// pending again, or, after the part's last page, false.
bool ringStep(std::uint16_t& pagesLeft, std::uint16_t& cursor, int ringFirst, int ringEnd, int task)
{
    std::uint16_t& progress = Corr().SelPageProgress;
    gaugeProgress(++progress);
    // The count includes the page just read: a plan of 4 pages advances the cursor three times and
    // ends on the fourth call. The test keeps an unsigned count of 0 from wrapping to 65535.
    if (pagesLeft > 0)
        --pagesLeft;
    if (pagesLeft == 0) {
        // Progress and row counter go back to 0 so that the next part starts its own count and
        // fills its grid from the first row.
        progress = 0;
        ClassicDecoder().setRowCounter(0);
        return false;
    }
    cursor = NextRingPage(cursor, ringFirst, ringEnd);
    markPending(task);
    return true;
}

} // namespace

SelectiveState& Sel()
{
    static SelectiveState s;
    return s;
}

void ResetSelectiveState() { Sel() = SelectiveState{}; }

SelectiveReadView& SelView()
{
    static SelectiveReadView v;
    return v;
}

// Counts whole pages back from the write page and wraps below the ring's start. For 25 hourly
// records and pointer 10, left is 3 and the write page's place is 1, so the read starts at 256 − 2
// = 254 and takes 4 pages: 254, 255, 52, 53. The records wanted must fit the ring, since a larger
// left would put the cursor before ringFirst.
RingPages PlanRingPages(int records, int pointer, int perPage, int ringFirst, int ringEnd)
{
    int left = records / perPage;
    int cursor = pointer / perPage;   // the write page's place in the ring
    // Compares the records left over after whole pages with the pointer's slot on the write page.
    // For 30 records and pointer 100 the rest 6 exceeds slot 4, so left becomes 4 and the read
    // covers pages 60 to 64.
    if (records - perPage * left > pointer - perPage * cursor)
        ++left;   // the oldest records wanted lie one page further back
    if (left > cursor)
        cursor = ringEnd - (left - cursor);
    else
        cursor = cursor - left + ringFirst;
    return {std::uint16_t(cursor), std::uint16_t(left + 1)};   // + the write page itself
}

std::uint16_t NextRingPage(std::uint16_t page, int ringFirst, int ringEnd)
{
    // The hourly page 255 is followed by 52. The sum is an int, so it cannot wrap before the
    // comparison.
    return page + 1 >= ringEnd ? std::uint16_t(ringFirst) : std::uint16_t(page + 1);
}

// Works on its own copy of start. From 10:00 to 12:30 it steps to 11:00, 12:00 and 13:00 and
// answers 4; an invalid time, or an end not after start, gives 1. OneHour must come to at least
// one second for the loop to end.
int HoursBetween(QDateTime start, const QDateTime& end)
{
    int hours = 1;
    if (!start.isValid() || !end.isValid())
        return hours;
    const qint64 step = std::chrono::duration_cast<std::chrono::seconds>(St().OneHour).count();
    while (end > start) {
        start = start.addSecs(step);
        ++hours;
    }
    return hours;
}

int HoursSinceSelStart()
{
    const SelectiveState& s = Sel();
    const auto date = [](const QString& t) { return QDate::fromString(t, QStringLiteral("dd.MM.yyyy")); };
    const auto time = [](const QString& t) {
        const QTime hm = QTime::fromString(t.trimmed(), QStringLiteral("HH:mm"));
        // A time that does not parse counts as midnight, so an empty contract hour starts the
        // period at the beginning of the start date.
        return hm.isValid() ? hm : QTime(0, 0);
    };
    const QString contractHour = CorrWin().text(QStringLiteral("MaskEdit3"));
    return HoursBetween(NaiveDateTime(date(s.StartDateText), time(contractHour)),
                        NaiveDateTime(date(s.EndDateText), time(s.TimeText)));
}

int SelectiveDaysFromText(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // Out of range is not clamped to the nearest bound: 41 gives 1, not 40.
    return ok && n >= 1 && n <= SelectiveMaxDays ? n : 1;
}

void LoadArchivePointers()
{
    if (St().IsNewCor)
        return;
    // Element 0 and the first half of word 18 are left alone. The hourly and daily planning below
    // takes elements 2 and 5.
    auto& p = St().PageIndex12;
    p[1] = halfOf(16, 0);   // alarm
    p[2] = halfOf(16, 1);   // hourly
    p[3] = halfOf(17, 0);   // operative
    p[4] = halfOf(18, 1);   // interventions
    p[5] = halfOf(19, 0);   // daily
    p[6] = halfOf(19, 1);   // monthly
    p[7] = halfOf(20, 0);   // service
}

void PlanSelectiveRead()
{
    SelectiveState& s = Sel();
    ClassicPageCursors& c = PageCursors();
    const auto& p = St().PageIndex12;
    ClassicDecoder().setRowCounter(0);

    // With N at most 40 the period stays well below the 1632 records of the ring, as PlanRingPages
    // needs.
    const RingPages hours =
        planRing(HoursSinceSelStart(), p[2], HourPerPage, HourRingFirst, HourRingEnd, OutsideHourRing);
    c.HourPageCursor = hours.first;
    s.HourPagesLeft = hours.count;
    gaugeMax(s.HourPagesLeft);
    Corr().SelPageProgress = 0;

    // Planned now but read after the hourly part. For N = 5 and write position 6 it gives page 192
    // and 2 pages.
    const RingPages days = planRing(s.SelectiveDays, p[5], DayPerPage, DayRingFirst, DayRingEnd, OutsideDayRing);
    c.DayPageCursor = days.first;
    s.DayPagesLeft = days.count;
}

void SelectiveNextPage()
{
    SelectiveState& s = Sel();
    ClassicPageCursors& c = PageCursors();
    switch (St().ReadItem) {
    case HourlyTask:
        // The result is not needed here: after the last hourly page the selective mode stays on
        // for the daily part.
        ringStep(s.HourPagesLeft, c.HourPageCursor, HourRingFirst, HourRingEnd, HourlyTask);
        break;
    case DailyTask:
        gaugeMax(s.DayPagesLeft);
        if (!ringStep(s.DayPagesLeft, c.DayPageCursor, DayRingFirst, DayRingEnd, DailyTask)) {
            // The full reads that follow stop at empty records again.
            setReadUntilEmpty(true);
            St().SelectiveRead = false;
        }
        break;
    default:
        break;
    }
}

void RequestArchivePage(ClassicArchive archive)
{
    PrepareArchiveDecoder();
    // Page numbers go out as one byte; the last page of either ring, 255 or 223, still fits.
    const ClassicReadRequest r = OnePageRequest(archive, std::uint8_t(PageCursors().cursorOf(archive)));
    // Set before sending, because SelectiveNextPage picks the ring to advance by ReadItem.
    St().ReadItem = r.task;
    SendReadRequest({.kind = r.kind, .start = r.page, .count = r.count, .retries = St().Retries,
                     .blocksLeft = r.blocksLeft});
}

void RequestHourlyPage() { RequestArchivePage(ClassicArchive::Hourly); }
void RequestDailyPage() { RequestArchivePage(ClassicArchive::Daily); }
void RequestAlarmPage() { RequestArchivePage(ClassicArchive::Alarm); }
void RequestInterventionPage() { RequestArchivePage(ClassicArchive::Interventions); }
void RequestOperativePage() { RequestArchivePage(ClassicArchive::Operative); }
void RequestServicePage() { RequestArchivePage(ClassicArchive::Service); }
void RequestMonthlyPage() { RequestArchivePage(ClassicArchive::Monthly); }

void RegisterSelectiveReadHooks()
{
    LinkHook().MakeSelectivePlan = PlanSelectiveRead;
    ClassicSeam().refreshSelectiveChoice = LoadArchivePointers;
    CorrectHooks& h = CorrHook();
    h.selectiveNextPage = SelectiveNextPage;
    // Only the two ring archives are requested this way; any other task sends nothing.
    h.requestSelectivePage = [](int task) {
        if (task == HourlyTask)
            RequestHourlyPage();
        else if (task == DailyTask)
            RequestDailyPage();
    };
}
