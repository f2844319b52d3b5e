#pragma once
// Device date-time codecs, date-text checks, gas-day and report periods, and
// the small date and time texts of reports, file names and logs.
//
// Devices count minutes or seconds from 01.01.2000 00:00 in little-endian
// fields; a 3-byte minute counter reaches 24.11.2031 20:15, which bounds every
// date the program accepts.  Dates and times are naive (see common/Clock.h).
// No routine here throws: a date or time that does not exist, or lies outside
// the accepted range, is refused with the empty text, zero bytes, a null value
// or false.  The results that callers read afterwards (DateStrOk, PeriodBeg,
// PeriodEnd, ParsedDT1, ParsedDT2, DateDayStr...) live in St().

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>

// ---- what the helpers read from the corrector window ----------------------
// The corrector window registers these; until it does, the parameters count
// as not read and the texts are empty.
struct CorrectorFieldsHook {
    std::function<QString()> contractHour;     // "HH:mm" text of the contract-hour field
    std::function<QString()> contractDay;      // text of the "Контрактн. день " field
    std::function<bool()> paramsAreRead;       // the corrector's parameters were read
    std::function<QString()> correctorNumber;  // the corrector-number field
};
void SetCorrectorFieldsHook(CorrectorFieldsHook hook);

// ---- start-up --------------------------------------------------------------
void DetectDateTimeSeparators();
bool CheckTimeSeparator();

// ---- device stamps ---------------------------------------------------------
QDateTime DeviceEpoch();
// First three bytes: minute stamp.  "dd.MM.yyyy HH:mm", or empty for 0, a
// short field or a refused date; DateStrOk tells which.
QString DevMinutesToDateTimeText(const QByteArray& stamp);
// The same without the blank ("dd.MM.yyyyHH:mm").
QString DevMinutesToDateTime(const QByteArray& stamp);
// Date text, " / ", time text; " / " when the stamp is refused.
QString DevSecondsToDateSlashTime(std::uint32_t seconds);
// Four little-endian bytes; four zero bytes when the pair is refused or lies
// after 24.11.2031 20:15.
QByteArray DateTimeToDevMinutes(const QString& date, const QString& time);
QByteArray DateTimeToDevSeconds(const QString& date, const QString& time);

// ---- date texts ------------------------------------------------------------
QString ParseDateText(const QString& text);
bool ParseDateTimePair(const QString& date, const QString& time);
bool ParseDateOnly(const QString& date);
bool SameDateText(const QString& a, const QString& b);
bool SameMonthText(const QString& a, const QString& b);
// Date part of a "dd.MM.yyyy[ HH:mm[:ss]]" text; empty when it is none.
QString DateTimeTextToDateText(const QString& text);
// Null ("0") for the empty text and for a text that is no date (date-time).
QDate StrToDateDef0(const QString& text);
QDateTime StrToDateTimeDef0(const QString& text);
// Empty text when the date is refused.
QString DateMinusDays(const QString& date, std::uint8_t n);
QString PrevMonthLastDayText(const QString& date);
inline QString FirstDayOfMonthText(const QString& date) { return PrevMonthLastDayText(date); }
// later - earlier in days when positive, else 0 (also when either is no date-time).
double DateTimeTextDiff(const QString& later, const QString& earlier);
// Invalid (null) result when the time text is no time or the date-time is null.
QDateTime AddTimeText(const QString& time, const QDateTime& dt);
QDateTime SubtractTimeText(const QString& time, const QDateTime& dt);

// ---- gas day and periods ---------------------------------------------------
bool GasDayBounds(const QString& date);
bool GasPeriodBounds(const QString& first, const QString& last);
bool ReportPeriod(const QString& date);

// ---- times and durations ---------------------------------------------------
std::uint16_t HHmmToMinutes(const QString& text);
QString MinutesToHHmm(int minutes);
QString SecondsToHMS(std::uint32_t seconds);
QString SecondsToDurationText(std::uint16_t seconds);
inline QString MinutesToDurationText(std::uint16_t seconds) { return SecondsToDurationText(seconds); }
QString DurationToText(double days);
bool WithinOneMinute(const QDateTime& a, const QDateTime& b);
// "HH:mm", or empty when the text is no time.
QString NormalizeTimeText(const QString& text);

// ---- clock and stamp texts -------------------------------------------------
QString TimeNowHHmm();
inline QString TimeNowHHmm2() { return TimeNowHHmm(); }
QString TimeNowHHmmss();
inline QString TimeNowHHmmss2() { return TimeNowHHmmss(); }
QString TimeNowHHmmssZzz();
QString TodayText();
QString NowDateTimeText();
QString DateTimeToText(const QDateTime& dt);
QString DateTimeToTextSec(const QDateTime& dt);
QString TodayYYMM();
QString TodayYYMMDD();
QString DateYYMMDD(const QDate& d);
QString NowStampText();
QString CorrectorFileStem();
