/*
 * Supplies the current date and time, either from the system or from a fixed value that SetClock
 * stores and AdvanceClock moves. TickMs() stands apart and ignores the fixed value.
 */
#include "common/Clock.h"

#include <QElapsedTimer>
#include <optional>

namespace {
std::optional<QDateTime> g_fixed;
}

QDateTime NaiveDateTime(const QDate& d, const QTime& t) { return QDateTime(d, t, Qt::UTC); }

QDateTime NowDateTime()
{
    if (g_fixed)
        return *g_fixed;
    const QDateTime local = QDateTime::currentDateTime();
    return NaiveDateTime(local.date(), local.time());
}

QDate NowDate() { return NowDateTime().date(); }
QTime NowTime() { return NowDateTime().time(); }

void SetClock(const QDateTime& wallClock)
{
    g_fixed = NaiveDateTime(wallClock.date(), wallClock.time());
}

void AdvanceClock(std::int64_t ms)
{
    // Without a fixed clock there is nothing to move, so the call is ignored.
    if (g_fixed)
        g_fixed = g_fixed->addMSecs(ms);
}

void ClearClock() { g_fixed.reset(); }

std::uint32_t TickMs()
{
    // Counting starts at the first call; the 32-bit value wraps after about 49.7 days.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<std::uint32_t>(timer.elapsed());
}
