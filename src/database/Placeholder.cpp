/*
 * Supplies the field values of the first, dummy record by table kind and field number.
 * PlaceholderValue hands the directory, poll book and journal to their own helpers, answers for
 * the gas table itself, and gives the remaining kinds common rules. Most defaults are the text
 * "0", while time fields take the current time or the device epoch.
 */
#include "database/Placeholder.h"

#include "common/Clock.h"
#include "common/DateUtil.h"
#include "database/TableKinds.h"
#include "database/TableSchema.h"

#include <algorithm>

namespace {

const QString kZero = QStringLiteral("0");

bool IsStampField(int kind, int n)
{
    const auto& stamps = KindInfo(kind)->stampFields;
    return std::find(stamps.begin(), stamps.end(), n) != stamps.end();
}

QVariant Directory(int n)
{
    if (n == 5)
        return NowDateTime();
    if (n == 27)
        return DeviceEpoch();
    return kZero;
}

// Poll book: the written-record slots take what their field type holds.
QVariant PollBook(int n)
{
    // The ranges below overlap at 40: fields 39 to 43 return first, so the field type decides only
    // for 10 to 38.
    if (n == 5)
        return NowDateTime();
    if (n == 8 || n == 9)
        return QString(16, u'0');
    if (n >= 39 && n <= 43)
        return DeviceEpoch();
    if (n >= 10 && n <= 40) {
        switch (FieldTypeOf(Kind::BookQ, n)) {
        case FieldType::Integer: return kZero;
        case FieldType::DateTime: return DeviceEpoch();
        default: return QString();
        }
    }
    if (n == 45 || n == 46)
        return QStringLiteral("--");
    return kZero;
}

QVariant Journal(int n)
{
    switch (n) {
    case 6: return NowDateTime();
    case 7:
    case 11:
    case 12:
    case 15: return kZero;
    case 9:
    case 10:
    case 13: return QStringLiteral("00:00:00");
    default: return QStringLiteral("--");
    }
}

}   // namespace

QVariant PlaceholderValue(int kind, int n)
{
    switch (kind) {
    case Kind::Zept: return Directory(n);
    case Kind::BookQ: return PollBook(n);
    case Kind::Join: return Journal(n);
    case Kind::Gas: return n == 2 ? QVariant(NowDateTime()) : QVariant(kZero);
    default: break;
    }
    // Stamp fields are tested before the rules by number, so a stamp in field 7 or 8 gets a full
    // date-time and not a date or time text.
    if (IsStampField(kind, n))
        return NowDateTime();
    const bool meas = kind == Kind::Meas || kind == Kind::OldMeas;
    if (n == 7 && !meas)
        return TodayText();
    if ((n == 8 && !meas) || (n == 15 && (kind == Kind::AlarmD || kind == Kind::AlarmH)))
        return TimeNowHHmm();
    return kZero;
}
