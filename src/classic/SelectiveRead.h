#pragma once
// The selective read of a classic corrector: the hourly records of the last N
// days and the last N daily records, read one page at a time backwards from
// the archives' write positions through the two rings; then the monthly,
// alarm and interventions archives in full.  Also the one-page requests by
// which the polling reads any archive page by page, and the archives' write
// positions from the parameter memory.

#include "classic/ClassicArchive.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>

inline constexpr int SelectiveMaxDays = 40;

struct SelectiveState {
    std::uint16_t HourPagesLeft = 0;
    std::uint16_t DayPagesLeft = 0;
    std::uint16_t SelectiveDays = 1;   // N
    // The selective-read window's fields: start date (StaticText3), end date
    // (StaticText1, today) and the time (StaticText2), as shown.
    QString StartDateText, EndDateText, TimeText;
};
SelectiveState& Sel();
void ResetSelectiveState();

// What the read runs on the read window; the window registers it.
struct SelectiveReadView {
    std::function<void(int)> setGaugeMax;
    std::function<void(int)> setGaugeProgress;
    std::function<void(bool)> setReadUntilEmpty;   // the box "ЧИТАТЬ ДО ПУСТОЙ СТРОКИ"
};
SelectiveReadView& SelView();

// Pages of a read of the newest `records` records of a ring whose newest
// record sits at index `pointer`: the first page to request and how many.
struct RingPages {
    std::uint16_t first = 0;
    std::uint16_t count = 0;
    bool operator==(const RingPages&) const = default;
};
RingPages PlanRingPages(int records, int pointer, int perPage, int ringFirst, int ringEnd);
// The page after `page` in the ring ringFirst .. ringEnd − 1.
std::uint16_t NextRingPage(std::uint16_t page, int ringFirst, int ringEnd);

// Hourly records from start to end: 1, and one more for every hour added to
// start while end is still later.
int HoursBetween(QDateTime start, const QDateTime& end);
// The same from the window's fields: start date with the corrector window's
// contract hour, to the end date with the time.
int HoursSinceSelStart();

// N as typed in the window: an empty text or one outside 1..40 gives 1.
int SelectiveDaysFromText(const QString& text);

// Words 1..7 of PageIndex12 from the parameter memory; nothing for a newer device.
void LoadArchivePointers();
// Cursors and page counts from N and the write positions (after the parameters).
void PlanSelectiveRead();
// After a page of task ReadItem: the next ring page (the task pending again)
// or the end of the hourly or daily part.
void SelectiveNextPage();

// One page at the archive's cursor, nothing following.
void RequestArchivePage(ClassicArchive archive);
void RequestHourlyPage();
void RequestDailyPage();
void RequestAlarmPage();
void RequestInterventionPage();
void RequestOperativePage();
void RequestServicePage();
void RequestMonthlyPage();

// The plan after the parameters, the ring steps and page requests of the read
// tasks, and the write positions after every parameter fill.
void RegisterSelectiveReadHooks();
