#pragma once
// The program's one clock.  Dates and times are naive wall-clock values (no
// time zone, no daylight-saving gaps): NowDateTime() carries the local date
// and time with the UTC spec so that arithmetic on it never meets a gap.
// Tests set the clock; TickMs() is the real monotonic tick used by waits.

#include <QDateTime>
#include <cstdint>

QDateTime NowDateTime();
QDate NowDate();
QTime NowTime();

// Fixes "now" at the given wall-clock value (it does not advance) until
// ClearClock(); AdvanceClock moves a fixed clock on.
void SetClock(const QDateTime& wallClock);
void AdvanceClock(std::int64_t ms);
void ClearClock();

// Milliseconds of a monotonic counter, as a 32-bit tick that may wrap.
std::uint32_t TickMs();

// A naive date-time from a date and a time.
QDateTime NaiveDateTime(const QDate& d, const QTime& t);
