// The database half of the report selections: the corrector's own table
// files through the table store, every bound and filter text bound.

#include "reports/ReportSelect.h"

#include <algorithm>

#include "common/DateUtil.h"
#include "common/StrUtil.h"
#include "database/DbQueries.h"
#include "database/DbStore.h"
#include "database/DbTables.h"
#include "database/FieldCodec.h"
#include "database/TableKinds.h"
#include "reports/ReportChoices.h"
#include "shell/ProgramState.h"

namespace {

// Bound ahead of the filter values in the selections built here, because the AllRecordsWhere text
// opens the WHERE clause and its placeholder has to be filled first.
const QString kPlaceholderId = QStringLiteral("0");
const QString kDayFormat = QStringLiteral("dd.MM.yyyy");

QString reportCorrector() { return RepChoices().corIdent; }

// The stored form of a date text; invalid when it is no date.
QVariant storedDate(const QString& text)
{
    // ParseDateText normalises the text before the strict dd.MM.yyyy reading. An invalid QVariant
    // is the signal on which callers refuse the selection before a query is opened.
    const QDate d = QDate::fromString(ParseDateText(text), kDayFormat);
    return d.isValid() ? QVariant(d.toString(QString::fromLatin1(IsoDateFormat))) : QVariant();
}

// Records of the corrector whose date field lies in [from, to].
bool selectDates(int kind, int dateField, const QString& id, const QString& from, const QString& to)
{
    if (id.isEmpty())
        return false;
    const QVariant a = storedDate(from), b = storedDate(to);
    // The table is bound last, so a bad bound or an empty id leaves the current binding of this
    // kind as it was.
    if (!a.isValid() || !b.isValid() || !BindCorrectorTable(kind, id))
        return false;
    // The single arg call fills both %1 marks with the same quoted field, and both ends of the
    // range are included. The two question marks take a and b in that order.
    const QString where = AllRecordsWhere(kind) + QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(QuotedField(kind, dateField));
    // A query that opens may still hold no records, so field 1 of the current record must also be
    // non-empty for the result to be true.
    return OpenSelection(kind, where, {kPlaceholderId, a, b}) && !ReadTableField(kind, 1).isEmpty();
}

bool selectTimes(int kind, int field, const QString& id, const QString& from, const QString& to)
{
    // Unlike selectDates, nothing is checked here: the texts are converted and the answer of
    // OpenRangeQuery is passed on as it is.
    return OpenRangeQuery(kind, field, id, StrToDateTimeDef0(from), StrToDateTimeDef0(to));
}

// One filter of the directory selection.
struct Condition {
    // The question marks in sql and the entries in binds must agree in number and order, since
    // SelectRegisteredCorrectors appends both parts side by side.
    QString sql;
    QVariantList binds;
};

QString field(int n) { return QuotedField(Kind::Zept, n); }

// instr takes percent signs and underscores in the typed text as plain characters, where LIKE
// would treat them as wildcards.
Condition contains(int n, const QString& text) { return {QStringLiteral("instr(%1, ?) > 0").arg(field(n)), {text}}; }

// Six characters name one serial number; a shorter text is its start, also
// behind the leading zeros the directory keeps.
Condition serialCondition(const QString& text)
{
    const QString f = field(3);
    if (text.size() == 6)
        return {f + QStringLiteral(" = ?"), {text}};
    // For the text 123 the alternatives look for 123, 0123, 00123 and 000123, each at position 1
    // of the field. Any length other than six takes this way, longer texts included.
    QStringList alternatives;
    QVariantList binds;
    for (const char* zeros : {"", "0", "00", "000"}) {
        alternatives << QStringLiteral("instr(%1, ?) = 1").arg(f);
        binds << QString::fromLatin1(zeros) + text;
    }
    // The parentheses are needed because AND binds tighter than OR: without them the filters
    // joined on later would apply to one alternative instead of the whole group.
    return {u'(' + alternatives.join(QStringLiteral(" OR ")) + u')', binds};
}

} // namespace

// ---- selections ----------------------------------------------------------------

bool SelectDayRecord(const QString& id, const QString& date) { return selectDates(Kind::Day, 7, id, date, date); }

bool SelectDayRecords(const QString& id, const QString& from, const QString& to)
{
    return selectDates(Kind::Day, 7, id, from, to);
}

// The range has no upper end, so records later than the report period are selected too;
// SumDailyVolumesFromBD needs them to work back from the current total.
bool SelectDayRecordsFrom(const QString& id, const QString& from)
{
    const QVariant a = storedDate(from);
    if (id.isEmpty() || !a.isValid() || !BindCorrectorTable(Kind::Day, id))
        return false;
    const QString where = AllRecordsWhere(Kind::Day) + QStringLiteral(" AND %1 >= ?").arg(QuotedField(Kind::Day, 7));
    return OpenSelection(Kind::Day, where, {kPlaceholderId, a}) && !ReadTableField(Kind::Day, 1).isEmpty();
}

bool SelectHourRecords(const QString& id, const QString& from, const QString& to)
{
    return selectTimes(Kind::Hour, 18, id, from, to);
}

// The text overload ends in this same range query on field 18 once its bounds are converted.
bool SelectHourRecords(const QString& id, const QDateTime& from, const QDateTime& to)
{
    return OpenRangeQuery(Kind::Hour, 18, id, from, to);
}

bool SelectChangeRecords(const QString& id, const QString& from, const QString& to)
{
    return selectTimes(Kind::Chang, 14, id, from, to);
}

bool SelectAlarmRecords(const QString& id, const QString& from, const QString& to)
{
    return selectTimes(Kind::Alarm, 13, id, from, to);
}

bool SelectEnergyDayRecords(const QString& id, const QString& from, const QString& to)
{
    return selectTimes(Kind::Ed, 11, id, from, to);
}

bool SelectEnergyMonthRecords(const QString& id, const QString& from, const QString& to)
{
    return selectTimes(Kind::Em, 11, id, from, to);
}

bool FindMonthRecord(const QString& date)
{
    if (!OpenMonQuery(reportCorrector()))
        return false;
    bool found = false;
    // Returning false from the callback ends the walk, so it stops at the first record whose field
    // 7 falls in the month of the given date.
    WalkSelection(Kind::Mon, [&] {
        found = SameMonthText(ReadTableField(Kind::Mon, 7), date);
        return !found;
    });
    return found;
}

void WalkDatedRecords(int kind, const std::function<bool()>& record)
{
    // A record whose field 7 holds no date is skipped by returning true without calling record.
    // For the others the answer of record decides whether the walk goes on.
    WalkSelection(kind, [&] { return ParseDateText(ReadTableField(kind, 7)).isEmpty() || record(); });
}

QDateTime RecordDateTime(int kind)
{
    // ParseDateTimePair leaves its result in the shared St().ParsedDT1, so the value has to be
    // taken before anything else parses a pair. A failed parse gives an invalid QDateTime.
    if (!ParseDateTimePair(ReadTableField(kind, 7), ReadTableField(kind, 8)))
        return {};
    return St().ParsedDT1;
}

QDateTime RecordFieldDateTime(int kind, int n) { return StrToDateTimeDef0(ReadTableField(kind, n)); }

QDateTime DatedRecordTime(int kind, int n)
{
    // Field 7 decides first: without a date there the record counts as undated, even when field n
    // holds a readable date-time.
    return ParseDateText(ReadTableField(kind, 7)).isEmpty() ? QDateTime() : RecordFieldDateTime(kind, n);
}

// Walks the open selection once and keeps a time and a position for each record, so that later
// walk calls can pick periods by binary search. The at callback reads the current record; an
// invalid time leaves that record out.
DatedRecords::DatedRecords(int kind, const std::function<QDateTime()>& at) : m_kind(kind)
{
    WalkSelection(kind, [&] {
        const QDateTime t = at();
        if (t.isValid())
            m_records.emplace_back(t, RecordPos(kind));
        return true;
    });
    // lower_bound and upper_bound in walk depend on this order. Being stable, the sort keeps
    // records of equal time in selection order.
    std::stable_sort(m_records.begin(), m_records.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

void DatedRecords::walk(const QDateTime& from, const QDateTime& to, const std::function<bool()>& record) const
{
    // Both ends of the period are included: lower_bound finds the first time not before from,
    // upper_bound the first time after to. When to lies before from, the two meet and no record is
    // visited.
    const auto first = std::lower_bound(m_records.begin(), m_records.end(), from,
                                        [](const auto& r, const QDateTime& t) { return r.first < t; });
    const auto last = std::upper_bound(first, m_records.end(), to,
                                       [](const QDateTime& t, const auto& r) { return t < r.first; });
    std::vector<int> positions;
    for (auto it = first; it != last; ++it)
        positions.push_back(it->second);
    // Records are visited by position, not by time. If 01:00 sits at position 5 and 02:00 at
    // position 2, position 2 comes first.
    std::sort(positions.begin(), positions.end());
    for (int pos : positions) {
        // Positions belong to the selection that was open in the constructor, so that selection
        // must still be the open one here.
        SeekRecordPos(m_kind, pos);
        if (!record())
            return;
    }
}

bool NarrowPeriodToDayRecords()
{
    ProgramState& s = St();
    if (!SelectDayRecords(reportCorrector(), s.PeriodBeg.toString(kDayFormat), s.PeriodEnd.toString(kDayFormat)))
        return false;
    // The new bounds come from the first and the last record of the selection, so this relies on
    // the order in which the day records are delivered.
    NavFirst(Kind::Day);
    const QDateTime first = RecordDateTime(Kind::Day);
    GoLastRecord(Kind::Day);
    const QDateTime last = RecordDateTime(Kind::Day);
    if (!first.isValid() || !last.isValid())
        return false;
    // The shared period is replaced only after both ends have parsed; on each failure above it
    // keeps its old bounds.
    s.PeriodBeg = first;
    s.PeriodEnd = last;
    return true;
}

// ---- data check ------------------------------------------------------------------

bool BDReportDataPresent()
{
    ProgramState& s = St();
    ReportTables& t = RepTables();
    const QString id = reportCorrector();
    const bool hourly = s.TotalsFromHourly;
    switch (RepChoices().period) {
    case RepPeriod::Day:
    case RepPeriod::Month:
        if (!TakeReportPeriod())
            return false;
        // The texts must be set before the hourly selection, which takes its bounds from them.
        SetPeriodTexts();
        if (hourly)
            return SelectHourRecords(id, t.RepPeriodBegText, t.RepPeriodEndText);
        // A day report asks for a record of exactly the first day of the period; the end of the
        // period plays no part.
        if (RepChoices().period == RepPeriod::Day)
            return SelectDayRecord(id, s.PeriodBeg.toString(kDayFormat));
        // A month not closed yet has its days but no monthly record: the
        // report lists the days and leaves the totals row without values.
        return FindMonthRecord(RepChoices().begDate.toString(kDayFormat)) ||
               SelectDayRecords(id, s.PeriodBeg.toString(kDayFormat), s.PeriodEnd.toString(kDayFormat));
    case RepPeriod::Period:
        if (!GasPeriodBounds(s.RepBegDate, s.RepEndDate))
            return false;
        if (hourly) {
            SetPeriodTexts();
            return SelectHourRecords(id, t.RepPeriodBegText, t.RepPeriodEndText);
        }
        // The daily branch writes dates without a time into the period texts and then selects by
        // those same texts, so the bounds kept for the report and those queried agree.
        t.RepPeriodBegText = s.PeriodBeg.toString(kDayFormat);
        t.RepPeriodEndText = s.PeriodEnd.toString(kDayFormat);
        return SelectDayRecords(id, t.RepPeriodBegText, t.RepPeriodEndText);
    default:
        return false;
    }
}

// ---- registered correctors ---------------------------------------------------

bool SelectRegisteredCorrectors()
{
    const RegistryFilter& f = RepChoices().filter;
    std::vector<Condition> conditions;
    // A ticked filter with an empty text counts as not set, so it does not narrow the list.
    const auto on = [](bool ticked, const QString& text) { return ticked && !text.isEmpty(); };
    if (on(f.typeOn, f.type))
        conditions.push_back({field(4) + QStringLiteral(" = ?"), {f.type}});
    if (on(f.serialOn, f.serial))
        conditions.push_back(serialCondition(f.serial));
    if (on(f.orgOn, f.org))
        conditions.push_back(contains(6, f.org));
    if (on(f.telOrgOn, f.telOrg))
        conditions.push_back(contains(10, f.telOrg));
    if (on(f.ownerOn, f.owner))
        conditions.push_back(contains(9, f.owner));
    if (on(f.telCorOn, f.telCor))
        conditions.push_back(contains(14, f.telCor));

    QString where = AllRecordsWhere(Kind::Zept);
    // The binds grow in step with the clause. With type and organisation set they are the
    // placeholder id, the type, then the organisation, matching the question marks from left to
    // right.
    QVariantList binds{kPlaceholderId};
    for (const Condition& c : conditions) {
        where += QStringLiteral(" AND ") + c.sql;
        binds += c.binds;
    }
    if (!OpenSelection(Kind::Zept, where, binds))
        return false;
    // Moves to the first record before the emptiness check, which also leaves the caller at the
    // start of the list.
    NavFirst(Kind::Zept);
    return !ReadTableField(Kind::Zept, 1).isEmpty();
}
