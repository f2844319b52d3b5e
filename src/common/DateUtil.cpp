/*
 * Converts between the device's minute and second counts, date and time texts, and Qt dates, and
 * works out gas-day and report periods. Two parsers serve this: ParseDate accepts loose
 * separators, checks the device's date range and records its result in St(), while PlatformDate
 * wants the exact separator and leaves St() alone. Many functions therefore change DateStrOk and
 * the date parts as a side effect. DetectDateTimeSeparators must run first, because the
 * conversions rely on the separators and the epoch date it stores. The period functions also need
 * the corrector window's fields, supplied through SetCorrectorFieldsHook.
 */
#include "common/DateUtil.h"

#include "common/Clock.h"
#include "common/NumConv.h"
#include "shell/Language.h"
#include "shell/Messages.h"
#include "shell/ModelFlags.h"
#include "shell/TextTables.h"
#include "shell/ProgramState.h"

#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

namespace {

// The program fixes these formats for itself at start-up.
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");
const QString kTimeFormat = QStringLiteral("HH:mm:ss");

// Both the earliest date ParseDate accepts and the day from which device minutes are counted.
const QDate kFirstDate(2000, 1, 1);
// The day on which the 3-byte counter ends: 16777215 minutes are 11650 days and 1215 minutes, that
// is 20:15. Later times on this day pass ParseDate and are refused in PairToMinutes.
const QDate kLastDate(2031, 11, 24);
constexpr std::uint32_t kMaxStampMinutes = 0xFFFFFF;   // 24.11.2031 20:15
constexpr int kMinutesPerDay = 1440;
constexpr std::chrono::minutes kOneMinute{1};

CorrectorFieldsHook& Hook()
{
    static CorrectorFieldsHook hook;
    return hook;
}

// Until the text tables hold these, the three languages stay here.
QString Lang(QStringView ua, QStringView ru, QStringView en)
{
    // Any index other than 2 or 3 gives the Ukrainian text.
    switch (St().LanguageIndex) {
    case 2: return ru.toString();
    case 3: return en.toString();
    default: return ua.toString();
    }
}

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A run of 1..9 ASCII digits; anything else (signs, blanks, empty) is no number.
std::optional<int> Digits(QStringView s)
{
    // Nine digits at most keep the value within int: 999999999 still fits.
    if (s.isEmpty() || s.size() > 9)
        return std::nullopt;
    int v = 0;
    for (QChar c : s) {
        if (!IsDigit(c))
            return std::nullopt;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

// Pads but never cuts, so 7 gives "07" and 123 stays "123".
QString Pad2(qint64 v) { return QString::number(v).rightJustified(2, u'0'); }

QString DateText(const QDate& d) { return d.toString(kDateFormat); }

QChar FirstNonDigit(const QString& s)
{
    for (QChar c : s)
        if (!IsDigit(c))
            return c;
    return {};
}

// The platform's conversion of "d.M.y" with DateSep; a year of one or two
// digits lies in this century.  A date that does not exist gives null.
QDate PlatformDate(QStringView text)
{
    // With '.' as DateSep, "5.3.24" gives 5 March 2024. The device's date range is not checked
    // here.
    const auto parts = text.trimmed().split(St().DateSep);
    if (parts.size() != 3)
        return {};
    const auto d = Digits(parts[0]), m = Digits(parts[1]), y = Digits(parts[2]);
    if (!d || !m || !y || parts[2].size() > 4)
        return {};
    return QDate(parts[2].size() <= 2 ? 2000 + *y : *y, *m, *d);
}

// "H:m" or "H:m:s" with TimeSep; a time that does not exist gives null.
QTime TimeFromText(QStringView text)
{
    const auto parts = text.trimmed().split(St().TimeSep);
    if (parts.size() < 2 || parts.size() > 3)
        return {};
    // Seconds stay 0 when the text has only two parts.
    int v[3] = {0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const auto n = Digits(parts[i]);
        if (!n || parts[i].size() > 2)
            return {};
        v[i] = *n;
    }
    return QTime(v[0], v[1], v[2]);
}

// A date, optionally followed by blanks and a time.
QDateTime PlatformDateTime(QStringView text)
{
    const QStringView t = text.trimmed();
    const qsizetype blank = t.indexOf(u' ');
    const QDate d = PlatformDate(blank < 0 ? t : t.left(blank));
    // A date alone means midnight. The blank left in front of the time is trimmed by TimeFromText.
    const QTime tm = blank < 0 ? QTime(0, 0) : TimeFromText(t.mid(blank));
    if (!d.isValid() || !tm.isValid())
        return {};
    return NaiveDateTime(d, tm);
}

// ParseDateText's work; answers the accepted date (null when refused) and
// the normalised text.
QDate ParseDate(const QString& text, QString* normalised = nullptr)
{
    // The shared fields are cleared first, so a refused text cannot leave an earlier date's parts
    // behind.
    ProgramState& s = St();
    s.DateDayStr.clear();
    s.DateMonthStr.clear();
    s.DateYearStr.clear();
    s.DateStrOk = false;
    if (text.isEmpty())
        return {};

    // Any non-digit moves on to the next part, so two in a row skip one.
    QString parts[3];
    // Digits beyond these lengths are dropped, so "05032024" fills only the day and is refused for
    // want of a month.
    const int maxLen[3] = {2, 2, 4};
    int part = 0;
    for (QChar c : text) {
        if (!IsDigit(c)) {
            if (part < 3)
                ++part;
        } else if (part < 3 && parts[part].size() < maxLen[part]) {
            parts[part] += c;
        }
    }
    const int day = parts[0].toInt(), month = parts[1].toInt();
    bool ok = day >= 1 && day <= 31 && month >= 1 && month <= 12 && !parts[2].isEmpty();
    // A short year gets its century here: "24" becomes "2024".
    if (!parts[2].isEmpty() && parts[2].toInt() <= 100)
        parts[2] = (QStringLiteral("20") + parts[2]).left(4);
    // Stored before the calendar check, so the parts are there even when the date is refused; only
    // DateStrOk tells whether it was accepted.
    s.DateDayStr = parts[0];
    s.DateMonthStr = parts[1];
    s.DateYearStr = parts[2];

    QDate d;
    if (ok) {
        d = QDate(parts[2].toInt(), month, day);
        // The validity test catches days the month does not have, such as 31.02.
        ok = d.isValid() && d >= kFirstDate && d <= kLastDate;
    }
    if (!ok)
        return {};
    s.DateStrOk = true;
    // The result has a fixed width of ten characters, as in "05.03.2024"; callers cut it by
    // position.
    if (normalised)
        *normalised = Pad2(day) + s.DateSep + Pad2(month) + s.DateSep + parts[2];
    return d;
}

std::uint32_t Stamp3(const QByteArray& b)
{
    // A short stamp counts as 0, which MinuteStampText turns into an empty text.
    if (b.size() < 3)
        return 0;
    const auto u = [&](int i) { return std::uint32_t(std::uint8_t(b[i])); };
    // Lowest byte first: A0 05 00 is 0x0005A0, or 1440 minutes, exactly one day.
    return u(0) | u(1) << 8 | u(2) << 16;
}

QByteArray Le4(std::uint32_t v)
{
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = char((v >> (8 * i)) & 0xFF);
    return out;
}

// Minutes since the epoch as date, `between`, time; stamps past the 3-byte
// counter's reach are refused rather than wrapped into a wrong date.
QString MinuteStampText(std::uint32_t minutes, const QString& between)
{
    // Cleared here because a zero or oversized stamp returns before ParseDateText would do it.
    St().DateStrOk = false;
    if (minutes == 0 || minutes > kMaxStampMinutes)
        return {};
    // 1530 minutes are 1 day and 90 minutes, which gives 02.01.2000 and 01:30.
    const std::uint32_t days = minutes / kMinutesPerDay;
    const QString date = ParseDateText(DateText(St().DeviceEpochDate.addDays(days)));
    if (date.isEmpty())
        return {};
    const std::uint32_t rest = minutes - days * kMinutesPerDay;
    return date + between + Pad2(rest / 60) + St().TimeSep + Pad2(rest % 60);
}

// The pair as device minutes, or nothing when it is refused or lies past the
// reach of the counter.
std::optional<std::uint32_t> PairToMinutes(const QString& date, const QString& time)
{
    if (!ParseDateTimePair(date, time))
        return std::nullopt;
    // Cannot be negative, since ParseDate refuses dates before the epoch. Seconds in the time text
    // are dropped by the division.
    const qint64 minutes = DeviceEpoch().secsTo(St().ParsedDT1) / 60;
    if (minutes > kMaxStampMinutes) {
        // ParseDate had already set the flag, so it must be taken back when the counter cannot
        // hold the moment.
        St().DateStrOk = false;
        return std::nullopt;
    }
    return std::uint32_t(minutes);
}

void DateFormatError(const QString& date)
{
    ErrorBox(Tx(ReportTexts, ReportRow::DateFormatError) +
             date);
}

void NoParamsWarning()
{
    MsgBox(QStringLiteral("НЕТ ИНФОРМАЦИИ ПАРАМЕТРОВ КОРРЕКТОРА"), QString(), MsgIcon::Warning,
           MsgButtons::Ok);
}

// The contract hour of the corrector window; false after the warning when
// the parameters are not there or the field holds no time.
bool ContractHour(QTime& hour)
{
    // A missing hook counts as parameters not read: hour is made invalid, so the caller's old
    // value cannot pass.
    const CorrectorFieldsHook& h = Hook();
    if (h.paramsAreRead && h.paramsAreRead() && h.contractHour)
        hour = TimeFromText(h.contractHour());
    else
        hour = QTime();
    if (!hour.isValid())
        NoParamsWarning();
    return hour.isValid();
}

// The accepted date and the contract hour of the corrector window, or false
// after the message that says which is missing.
bool DateAtContractHour(const QString& date, QDate& day, QTime& hour)
{
    // The date is checked first, so the user gets one message even when both the date and the hour
    // are bad.
    day = ParseDate(date);
    if (!day.isValid()) {
        DateFormatError(date);
        return false;
    }
    return ContractHour(hour);
}

void SetTimeValues()
{
    // One minute short of a day, so that start plus DayEnd is the last minute of a gas day.
    St().DayEnd = std::chrono::hours(23) + std::chrono::minutes(59);
    St().OneHour = std::chrono::hours(1);
}

QString TwoDigitYear(const QDate& d) { return Pad2(d.year() < 100 ? d.year() : d.year() - 2000); }

} // namespace

void SetCorrectorFieldsHook(CorrectorFieldsHook hook) { Hook() = std::move(hook); }

// ---- start-up --------------------------------------------------------------

bool CheckTimeSeparator()
{
    St().TimeSep = FirstNonDigit(NowTime().toString(kTimeFormat));
    // With another separator the function returns early and leaves DayEnd and OneHour untouched.
    if (St().TimeSep != u':')
        return false;
    SetTimeValues();
    return true;
}

void DetectDateTimeSeparators()
{
    // The separators are taken from a text formatted with the program's own formats, so they match
    // what DateText produces.
    St().DateSep = FirstNonDigit(NowDate().toString(kDateFormat));
    St().TimeSep = FirstNonDigit(NowTime().toString(kTimeFormat));
    SetTimeValues();
    St().DeviceEpochDate = kFirstDate;
}

// ---- device stamps ---------------------------------------------------------

QDateTime DeviceEpoch() { return NaiveDateTime(kFirstDate, QTime(0, 0)); }

QString DevMinutesToDateTimeText(const QByteArray& stamp)
{
    return MinuteStampText(Stamp3(stamp), QStringLiteral(" "));
}

QString DevMinutesToDateTime(const QByteArray& stamp)
{
    // Date and time are joined without a gap: 1530 minutes give "02.01.200001:30".
    return MinuteStampText(Stamp3(stamp), QString());
}

QString DevSecondsToDateSlashTime(std::uint32_t seconds)
{
    // Odd seconds are dropped, so fewer than 60 count as no stamp at all.
    const QString text = MinuteStampText(seconds / 60, QStringLiteral(" "));
    if (text.isEmpty())
        return QStringLiteral(" / ");
    // The date takes the first ten characters and position 10 is the blank: 5400 seconds give
    // "01.01.2000 / 01:30".
    return text.left(10) + QStringLiteral(" / ") + text.mid(11);
}

QByteArray DateTimeToDevMinutes(const QString& date, const QString& time)
{
    // A refused pair gives four zero bytes, and so does the epoch itself; DateStrOk tells the two
    // apart.
    return Le4(PairToMinutes(date, time).value_or(0));
}

QByteArray DateTimeToDevSeconds(const QString& date, const QString& time)
{
    St().DateStrOk = false;
    const auto minutes = PairToMinutes(date, time);
    if (!minutes)
        return Le4(0);
    St().DateStrOk = true;
    // Cannot overflow: the largest count, 16777215 minutes, is 1006632900 seconds. For 02.01.2000
    // 00:00 the result is 86400, bytes 80 51 01 00.
    return Le4(*minutes * 60);
}

// ---- date texts ------------------------------------------------------------

QString ParseDateText(const QString& text)
{
    // Stays empty when the date is refused, so callers test the text instead of a flag.
    QString normalised;
    ParseDate(text, &normalised);
    return normalised;
}

bool ParseDateTimePair(const QString& date, const QString& time)
{
    const QDate d = ParseDate(date);
    if (!d.isValid())
        return false;
    const QTime t = TimeFromText(time);
    if (!t.isValid()) {
        // The date alone was good and had set the flag; a bad time must clear it. ParsedDT1 keeps
        // its old value on either failure.
        St().DateStrOk = false;
        return false;
    }
    St().ParsedDT1 = NaiveDateTime(d, t);
    return true;
}

bool ParseDateOnly(const QString& date)
{
    const QDate d = ParseDate(date);
    if (!d.isValid())
        return false;
    St().ParsedDT2 = d;
    return true;
}

bool SameDateText(const QString& a, const QString& b)
{
    // Comparing normalised texts makes "5.3.24" equal to "05.03.2024". Two refused dates do not
    // count as the same, and DateStrOk is left as the second parse set it.
    const QString na = ParseDateText(a);
    const QString nb = ParseDateText(b);
    return !na.isEmpty() && !nb.isEmpty() && na == nb;
}

bool SameMonthText(const QString& a, const QString& b)
{
    const QString na = ParseDateText(a);
    const QString nb = ParseDateText(b);
    // Position 3 skips the day and its separator, leaving "03.2024".
    return !na.isEmpty() && !nb.isEmpty() && na.mid(3) == nb.mid(3);
}

QString DateTimeTextToDateText(const QString& text)
{
    // Goes through the strict parser, so the date fields in St() stay as they were.
    const QDateTime dt = PlatformDateTime(text);
    return dt.isValid() ? DateText(dt.date()) : QString();
}

QDate StrToDateDef0(const QString& text) { return text.isEmpty() ? QDate() : PlatformDate(text); }

QDateTime StrToDateTimeDef0(const QString& text)
{
    return text.isEmpty() ? QDateTime() : PlatformDateTime(text);
}

QString DateMinusDays(const QString& date, std::uint8_t n)
{
    const QDate d = PlatformDate(date);
    // Calendar arithmetic crosses month ends: 01.03.2024 less 1 day is 29.02.2024.
    return d.isValid() ? DateText(d.addDays(-qint64(n))) : QString();
}

QString PrevMonthLastDayText(const QString& date)
{
    const QDate d = PlatformDate(date);
    // Taking off the day number lands on the day before the 1st: 15.03.2024 less 15 days is
    // 29.02.2024.
    return d.isValid() ? DateText(d.addDays(-d.day())) : QString();
}

double DateTimeTextDiff(const QString& later, const QString& earlier)
{
    const QDateTime a = PlatformDateTime(later), b = PlatformDateTime(earlier);
    if (!a.isValid() || !b.isValid())
        return 0;
    const qint64 ms = b.msecsTo(a);
    // The result is in days, so 12 hours give 0.5. A moment that is not later gives 0, the same as
    // an unreadable text.
    return ms > 0 ? double(ms) / 86400000.0 : 0;
}

QDateTime AddTimeText(const QString& time, const QDateTime& dt)
{
    const QTime t = TimeFromText(time);
    if (!t.isValid() || !dt.isValid())
        return {};
    // The time is used as a duration, so adding "02:00" to 23:00 moves on to the next date.
    return dt.addMSecs(t.msecsSinceStartOfDay());
}

QDateTime SubtractTimeText(const QString& time, const QDateTime& dt)
{
    const QTime t = TimeFromText(time);
    if (!t.isValid() || !dt.isValid())
        return {};
    return dt.addMSecs(-t.msecsSinceStartOfDay());
}

// ---- gas day and periods ---------------------------------------------------

bool GasDayBounds(const QString& date)
{
    QDate d;
    QTime hour;
    if (!DateAtContractHour(date, d, hour))
        return false;
    ProgramState& s = St();
    s.PeriodBeg = NaiveDateTime(d, hour);
    // With a contract hour of 09:00, 05.03.2024 runs from 05.03 09:00 to 06.03 08:59.
    s.PeriodEnd = s.PeriodBeg + s.DayEnd;
    return true;
}

bool GasPeriodBounds(const QString& first, const QString& last)
{
    if (!GasDayBounds(first))
        return false;
    // Saved because the second GasDayBounds call overwrites PeriodBeg, while its PeriodEnd is the
    // one wanted. If the last day is refused or lies before the first, the function returns false
    // with the period fields already changed.
    const QDateTime start = St().PeriodBeg;
    if (!GasDayBounds(last) || start > St().PeriodBeg)
        return false;
    St().PeriodBeg = start;
    return true;
}

bool ReportPeriod(const QString& date)
{
    const CorrectorFieldsHook& h = Hook();
    bool isNumber = false;
    // A missing hook or a text that is no number is treated like a day out of range. The limit of
    // 28 keeps the day present in every month.
    const int day = h.contractDay ? h.contractDay().trimmed().toInt(&isNumber) : 0;
    if (!isNumber || day < -11 || day > 28) {
        NoParamsWarning();
        return false;
    }
    QDate d;
    QTime hour;
    if (!DateAtContractHour(date, d, hour))
        return false;

    // Only the month and year of the date matter from here on.
    const QDate first(d.year(), d.month(), 1);
    const QDate nextFirst = first.addMonths(1);
    ProgramState& s = St();
    // Day 0 is the last day itself: for March 2024 and 09:00 the period is 29.02 09:00 to 31.03
    // 08:00.
    if (day <= 0) {   // counted back from the last day of the month
        s.PeriodBeg = NaiveDateTime(first.addDays(day - 1), hour);
        s.PeriodEnd = NaiveDateTime(nextFirst.addDays(day - 1), hour) - s.OneHour;
    } else if (day <= 15) {
        // Day 10 in March 2024 at 09:00 gives 10.03 09:00 to 10.04 08:59; this branch ends one
        // minute before the next period, the other two one hour before.
        s.PeriodBeg = NaiveDateTime(first.addDays(day - 1), hour);
        s.PeriodEnd = NaiveDateTime(nextFirst.addDays(day - 1), hour) - kOneMinute;
    } else {
        // A day after the 15th closes in the date's own month: day 20 in March 2024 gives 20.02
        // 09:00 to 20.03 08:00.
        s.PeriodBeg = NaiveDateTime(first.addMonths(-1).addDays(day - 1), hour);
        s.PeriodEnd = NaiveDateTime(first.addDays(day - 1), hour) - s.OneHour;
    }
    return true;
}

// ---- times and durations ---------------------------------------------------

std::uint16_t HHmmToMinutes(const QString& text)
{
    // A field may pad with blanks (" 7:30"); a part that is no count gives 0.
    const auto part = [&text](int from) { return std::max<qint64>(0, StrToInt64Def0(text.mid(from, 2))); };
    // Read by position, so the character between the parts may be anything: "07:30" gives 7 * 60 +
    // 30 = 450.
    return std::uint16_t(part(0) * 60 + part(3));
}

QString MinutesToHHmm(int minutes)
{
    if (minutes <= 0)
        return {};
    const int hours = minutes / 60;
    // Hours stop at 23 while the minutes are kept: 1530 minutes, or 25 h 30 min, show as 23:30.
    return Pad2(qMin(hours, 23)) + St().TimeSep + Pad2(minutes - hours * 60);
}

QString SecondsToHMS(std::uint32_t seconds)
{
    // Hours are not limited to a day, so 360000 seconds give "100:00:00". The colon is fixed and
    // does not follow TimeSep.
    return Pad2(seconds / 3600) + u':' + Pad2(seconds / 60 % 60) + u':' + Pad2(seconds % 60);
}

QString SecondsToDurationText(std::uint16_t seconds)
{
    const QString secWord = Lang(u" сек. ", u" сек.", u" sec. ");
    const int minutes = seconds / 60;
    // 125 seconds leave 05 here after 2 whole minutes; under one minute this part is the entire
    // text.
    const QString secPart = Pad2(seconds - minutes * 60) + secWord;
    if (minutes == 0)
        return secPart;
    return QString::number(minutes) + Lang(u" хв.  ", u" мин. ", u" min. ") + secPart;
}

QString DurationToText(double days)
{
    const QChar sep = St().TimeSep;
    // Written as a negation so that NaN, which fails every comparison, is caught along with
    // negative values.
    if (!(days >= 0))
        return QStringLiteral("00") + sep + QStringLiteral("00");
    const double whole = std::trunc(days);
    // Whole milliseconds first, as the clock decodes a time, so that 0.5 day
    // is 12:00 and not 11:59.
    const qint64 minutes = std::llround((days - whole) * 86400000.0) / 60000;
    QString text;
    // The day count appears only from one full day on: 1.25 gives "1дн. 06:00".
    if (whole >= 1)
        text = QString::number(qint64(whole)) + QStringLiteral("дн. ");
    return text + Pad2(minutes / 60) + sep + Pad2(minutes % 60);
}

bool WithinOneMinute(const QDateTime& a, const QDateTime& b)
{
    // Two invalid values count as equal; an invalid and a valid one do not.
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    return qAbs(a.msecsTo(b)) < 60000;
}

QString NormalizeTimeText(const QString& text)
{
    QString t = text;
    // Any non-digit serves as a separator, so with ':' as TimeSep "7-30" becomes "07:30". Seconds
    // are accepted but not returned.
    for (QChar& c : t)
        if (!IsDigit(c))
            c = St().TimeSep;
    const QTime tm = TimeFromText(t);
    return tm.isValid() ? Pad2(tm.hour()) + St().TimeSep + Pad2(tm.minute()) : QString();
}

// ---- clock and stamp texts -------------------------------------------------

QString TimeNowHHmm() { return NowTime().toString(QStringLiteral("HH:mm")); }
QString TimeNowHHmmss() { return NowTime().toString(QStringLiteral("HH:mm:ss")); }
QString TimeNowHHmmssZzz() { return NowTime().toString(QStringLiteral("HH:mm:ss.zzz")); }
QString TodayText() { return DateText(NowDate()); }
QString NowDateTimeText() { return DateTimeToText(NowDateTime()); }
QString DateTimeToText(const QDateTime& dt) { return dt.toString(QStringLiteral("dd.MM.yyyy HH:mm")); }

QString DateTimeToTextSec(const QDateTime& dt)
{
    return dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

QString TodayYYMM()
{
    const QDate d = NowDate();
    return TwoDigitYear(d) + d.toString(QStringLiteral("MM"));
}

QString TodayYYMMDD() { return DateYYMMDD(NowDate()); }

QString DateYYMMDD(const QDate& d) { return TwoDigitYear(d) + d.toString(QStringLiteral("MMdd")); }

QString NowStampText()
{
    // The clock is read once, so that the year and the rest of the stamp belong to the same
    // moment.
    const QDateTime now = NowDateTime();
    return TwoDigitYear(now.date()) + now.toString(QStringLiteral("MMddHHmmss"));
}

QString CorrectorFileStem()
{
    const QString number = Hook().correctorNumber ? Hook().correctorNumber() : QString();
    // The number comes from the device or a loaded file: anything but six
    // letters or digits would put the proposed name elsewhere.
    const QString six = number.left(6);
    // A longer number is cut to six characters before the check. A valid AB1234 on 5 March 2024
    // gives "AB1234_240305".
    return (IsValidCorrectorId(six) ? six : QStringLiteral("000000")) + u'_' + TodayYYMMDD();
}
