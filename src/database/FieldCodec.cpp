/*
 * Converts table field values between display texts, typed variants and the stored form, keeping
 * dates and times as fixed-width ISO texts. TextToStored holds the rules for each field type and
 * refuses what does not parse. ValueToStored formats a typed date or time that matches its field
 * directly; everything else it turns into text and hands to TextToStored, so texts and typed
 * values meet the same checks. StoredToText goes the other way and shows a stored text unchanged
 * when it is not in the expected form. The functions keep no state between calls.
 */
#include "database/FieldCodec.h"

#include "common/Clock.h"
#include "common/DateUtil.h"

#include <QLocale>
#include <cmath>
#include <optional>

namespace {

// Tries the form with seconds first, then without: "7:05" fails "H:m:s" and passes "H:m" as
// 07:05:00. The result is invalid when neither fits, which is also how "24:00" comes back.
QTime TimeText(const QString& text)
{
    const QString t = text.trimmed();
    for (const char* f : {"H:m:s", "H:m"}) {
        const QTime tm = QTime::fromString(t, QString::fromLatin1(f));
        if (tm.isValid())
            return tm;
    }
    return {};
}

// The end of the day: a time window that runs to midnight ends at "24:00",
// which no QTime holds; stored as it sorts, after every time of the day.
const QString kEndOfDay = QStringLiteral("24:00:00");

// Takes both "24:00:00" and its first five characters, "24:00".
bool IsEndOfDay(const QString& text)
{
    const QString t = text.trimmed();
    return t == QStringView(kEndOfDay) || t == QStringView(kEndOfDay).left(5);
}

// The ISO form goes first; a text that does not match it goes untrimmed to StrToDateTimeDef0, and
// the caller judges the result by isValid().
QDateTime DateTimeText(const QString& text)
{
    const QDateTime iso = QDateTime::fromString(text.trimmed(), QString::fromLatin1(IsoDateTimeFormat));
    if (iso.isValid())
        return NaiveDateTime(iso.date(), iso.time());
    return StrToDateTimeDef0(text);
}

QDate DateText(const QString& text)
{
    const QDate iso = QDate::fromString(text.trimmed(), QString::fromLatin1(IsoDateFormat));
    return iso.isValid() ? iso : StrToDateDef0(text);
}

QString Refused(const QString& text, const char* what)
{
    return QStringLiteral("'%1' is not a valid %2").arg(text, QString::fromLatin1(what));
}

}   // namespace

QString IsoDateTime(const QDateTime& dt) { return dt.toString(QString::fromLatin1(IsoDateTimeFormat)); }

// `error` must point to a string, since a refusal writes through it unchecked; on success it is
// left untouched, so a caller may test it only if it was empty before.
QVariant TextToStored(FieldType type, int size, const QString& text, QString* error)
{
    // A valid variant holding a null string, unlike the invalid QVariant that marks a refusal.
    // Only a text of no characters ends here: blanks go on, so "  " is refused by an integer field
    // and kept by a string field.
    if (text.isEmpty())
        return QVariant(QString());   // bound as null
    switch (type) {
    case FieldType::AutoInc:
    case FieldType::Integer: {
        bool ok = false;
        const qlonglong v = text.trimmed().toLongLong(&ok);
        if (ok)
            return v;
        *error = Refused(text, "integer value");
        return {};
    }
    case FieldType::Float:
    case FieldType::Currency: {
        bool ok = false;
        // The C locale reads the dot as decimal sign whatever the system's settings. It also
        // accepts "inf" and "nan", which the isfinite test then refuses.
        const double v = QLocale::c().toDouble(text.trimmed(), &ok);
        if (ok && std::isfinite(v))
            return v;
        *error = Refused(text, "floating point value");
        return {};
    }
    case FieldType::Date: {
        const QDate d = DateText(text);
        if (d.isValid())
            return d.toString(QString::fromLatin1(IsoDateFormat));
        *error = Refused(text, "date");
        return {};
    }
    case FieldType::Time: {
        const QTime t = TimeText(text);
        if (t.isValid())
            return t.toString(QString::fromLatin1(IsoTimeFormat));
        if (IsEndOfDay(text))
            return kEndOfDay;
        *error = Refused(text, "time");
        return {};
    }
    case FieldType::DateTime: {
        const QDateTime dt = DateTimeText(text);
        if (dt.isValid())
            return IsoDateTime(dt);
        *error = Refused(text, "date and time");
        return {};
    }
    case FieldType::String:
    case FieldType::None:
        break;
    }
    // A size of 0 or less means no limit; with size 5, "ABCDEFG" is stored as "ABCDE". Strings are
    // not trimmed.
    return size > 0 ? text.left(size) : text;
}

namespace {

// Writes `v` as `width` digits at `out` (zeros in front).
QChar* PutDigits(QChar* out, int v, int width)
{
    // Fills from the right: 7 in width 2 writes '7', then '0', giving "07". Digits beyond `width`
    // would be dropped, so callers pass numbers that fit.
    for (int i = width - 1; i >= 0; --i, v /= 10)
        out[i] = QChar(u'0' + v % 10);
    return out + width;
}

// `first` in `width` digits, then two 2-digit numbers, `sep` between them:
// "yyyy-MM-dd" and "HH:mm:ss".
QString ThreeNumbers(int first, int width, QChar sep, int second, int third)
{
    // The 6 counts two separators and two 2-digit numbers: 4 + 6 = 10 for a date, 2 + 6 = 8 for a
    // time. The buffer starts uninitialized, so the writes below must cover every character.
    QString text(width + 6, Qt::Uninitialized);
    QChar* p = PutDigits(text.data(), first, width);
    *p++ = sep;
    p = PutDigits(p, second, 2);
    *p++ = sep;
    PutDigits(p, third, 2);
    return text;
}

QString IsoDateText(const QDate& d) { return ThreeNumbers(d.year(), 4, u'-', d.month(), d.day()); }
QString IsoTimeText(const QTime& t) { return ThreeNumbers(t.hour(), 2, u':', t.minute(), t.second()); }

// The stored text of a typed date or time that fits its field as it is:
// formatted directly, since the archive writers store four per record.
std::optional<QString> TypedStoredText(FieldType type, const QVariant& value)
{
    // PutDigits writes exactly four digits here, so the year 12024 would come out as "2024". Years
    // outside the range take the text path in ValueToStored.
    const auto fourDigitYear = [](const QDate& d) { return d.year() >= 1000 && d.year() <= 9999; };
    if (type == FieldType::DateTime && value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        if (dt.isValid() && fourDigitYear(dt.date()))
            return IsoDateText(dt.date()) + u'T' + IsoTimeText(dt.time());
    } else if (type == FieldType::Date && value.typeId() == QMetaType::QDate) {
        const QDate d = value.toDate();
        if (d.isValid() && fourDigitYear(d))
            return IsoDateText(d);
    } else if (type == FieldType::Time && value.typeId() == QMetaType::QTime && value.toTime().isValid()) {
        return IsoTimeText(value.toTime());
    }
    return std::nullopt;
}

}   // namespace

QVariant ValueToStored(FieldType type, int size, const QVariant& value, QString* error)
{
    if (const auto text = TypedStoredText(type, value))
        return *text;
    // An invalid date, time or date-time formats as an empty text, so TextToStored stores it as
    // null rather than refusing it.
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (type == FieldType::Date)
            return TextToStored(type, size, dt.date().toString(QString::fromLatin1(IsoDateFormat)), error);
        if (type == FieldType::Time)
            return TextToStored(type, size, dt.time().toString(QString::fromLatin1(IsoTimeFormat)), error);
        return TextToStored(type, size, IsoDateTime(dt), error);
    }
    case QMetaType::QDate:
        return TextToStored(type, size, value.toDate().toString(QString::fromLatin1(IsoDateFormat)), error);
    case QMetaType::QTime:
        return TextToStored(type, size, value.toTime().toString(QString::fromLatin1(IsoTimeFormat)), error);
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits drop binary rounding noise: 0.1 + 0.2 becomes "0.3". In an
        // integer field 5.0 arrives as "5" and is taken, while "5.5" is refused.
        return TextToStored(type, size, QString::number(value.toDouble(), 'g', 15), error);
    default:
        return TextToStored(type, size, value.toString(), error);
    }
}

// A text that does not parse is shown as stored; this is how "24:00:00" gets through, as no QTime
// accepts it.
QString StoredToText(FieldType type, const QVariant& stored)
{
    if (stored.isNull())
        return {};
    const QString text = stored.toString();
    switch (type) {
    case FieldType::Date: {
        const QDate d = QDate::fromString(text, QString::fromLatin1(IsoDateFormat));
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : text;
    }
    case FieldType::Time: {
        const QTime t = QTime::fromString(text, QString::fromLatin1(IsoTimeFormat));
        return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : text;
    }
    case FieldType::DateTime: {
        const QDateTime dt = QDateTime::fromString(text, QString::fromLatin1(IsoDateTimeFormat));
        if (!dt.isValid())
            return text;
        // "2024-03-05T00:00:00" shows as "05.03.2024", "2024-03-05T08:30:00" as "05.03.2024
        // 08:30:00".
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd.MM.yyyy"))
                                        : dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    }
    case FieldType::Float:
    case FieldType::Currency:
        return stored.typeId() == QMetaType::Double ? QString::number(stored.toDouble(), 'g', 15) : text;
    default:
        return text;
    }
}
