/*
 * Turns hourly and daily archive records into table rows, subtotals and totals. Each record is
 * read into eight numbers, which feed the sums behind the averages and the running totals, and is
 * then laid out as eighteen cells, of which the chosen columns are printed. PrintStatHead must run
 * before the rows, because it sets the width of every dash line. The three statistics printers set
 * the period in the shared ProgramState and gather sums and flags in the shared RepTables,
 * clearing them before they add.
 */
#include "reports/StatTables.h"

#include "common/DateUtil.h"
#include "common/NumConv.h"
#include "common/Wait.h"
#include "database/DbHolder.h"
#include "database/DbQueries.h"
#include "database/DbStore.h"
#include "database/TableKinds.h"
#include "reports/ListReport.h"
#include "reports/ReportChoices.h"
#include "reports/ReportCsv.h"
#include "reports/ReportFiles.h"
#include "reports/ReportSelect.h"
#include "reports/StatColumns.h"
#include "shell/ProgramState.h"
#include "shell/StateTables.h"

#include <optional>

namespace {

// The archive a writer reads, with the fields that differ between the two.
struct Archive {
    int kind;
    // Field with the unit of the pressure in field 13.
    int unitField;
    // Field with the status text that marksOf turns into flag bits.
    int marksField;
};
constexpr Archive kHourly = {Kind::Hour, 22, 17};
constexpr Archive kDaily = {Kind::Day, 24, 18};

QString field(int kind, int n) { return ReadTableField(kind, n); }

// A blank field counts as 0 and so adds nothing to a sum.
double number(const QString& text) { return text.trimmed().isEmpty() ? 0.0 : CellNumber(text); }

QString real(double v, int decimals) { return FormatReal(v, 0, decimals); }
QString volume(double v) { return real(v, St().QDel); }

QString hhmm(const QString& text)
{
    // A one-digit hour gains its zero, so 8:05 becomes 08:05. Text that fits none of the formats
    // is returned unchanged.
    for (const char* f : {"HH:mm:ss", "HH:mm", "H:mm"})
        if (const QTime t = QTime::fromString(text.trimmed(), QString::fromLatin1(f)); t.isValid())
            return t.toString(QStringLiteral("HH:mm"));
    return text;
}

std::uint8_t marksOf(const QString& status) { return FlagBitsFromStatus(status, 0); }

bool dateUsed(const QString& text) { return StatDateUsed(text); }

QString dashes() { return QString(StatTableWidth(), u'-'); }

// The values of one record, sums of fields 9..16 and running totals.
struct Values {
    std::array<double, 8> f{};   // fields 9..16, the pressure converted
};

Values readValues(const Archive& a)
{
    Values v;
    // Field n lands at index n - 9: the four volumes at 0 to 3, the pressure at 4 and fields 14 to
    // 16 at 5 to 7. Running, sumCells and recordCells rely on this order.
    for (int n = 9; n <= 16; ++n)
        v.f[std::size_t(n - 9)] = number(field(a.kind, n));
    // Converted before any summing, so that a mean over records with different units is still in
    // the shown unit.
    v.f[4] = ConvertToShownPressure(field(a.kind, a.unitField), float(v.f[4]));
    return v;
}

// Work and meter grow by the same amount, but work starts at 0 while the caller may set meter to a
// start reading. With meter at 1000 and volumes 5, 4, 2, 1, one record gives work 7, std 5 and
// meter 1007.
struct Running {
    double work = 0, std = 0, meter = 0;
    void take(const Values& v)
    {
        work += v.f[0] + v.f[2];
        std += v.f[1] + v.f[3];
        meter += v.f[0] + v.f[2];
    }
};

void addTo(std::array<double, 10>& sums, const Values& v)
{
    for (std::size_t i = 0; i < 8; ++i)
        sums[i] += v.f[i];
    // The last slot counts records: sumCells divides by it, and the printers test it to learn
    // whether anything was found.
    sums[9] += 1;
}

// Columns 4..11 of a sum row: the four volume sums and the four means.
void sumCells(QString (&c)[18], const std::array<double, 10>& sums)
{
    // With no records the divisor is 1, which avoids dividing by zero. Two records with pressures
    // 3 and 4 have the sum 7 and the mean 3.5.
    const double n = sums[9] > 0 ? sums[9] : 1;
    for (int i = 0; i < 4; ++i)
        c[3 + i] = volume(sums[std::size_t(i)]);
    c[7] = real(sums[4] / n, 3);
    c[8] = real(sums[5] / n, 2);
    c[9] = real(sums[6] / n, 4);
    c[10] = real(sums[7] / n, 4);
}

// A record row; `meterCell` is column 12's text.
void recordCells(QString (&c)[18], const Archive& a, const Values& v, const Running& r, const QString& meterCell)
{
    const int k = a.kind;
    c[0] = field(k, 6);
    c[1] = field(k, 7);
    c[2] = hhmm(field(k, 8));
    for (int i = 0; i < 4; ++i)
        c[3 + i] = field(k, 9 + i);
    // The pressure is taken from v because it was converted there; the neighbouring fields are
    // printed as stored.
    c[7] = real(v.f[4], 3);
    for (int i = 0; i < 3; ++i)
        c[8 + i] = field(k, 14 + i);
    c[11] = meterCell;
    c[12] = volume(v.f[0] + v.f[2]);
    c[13] = volume(v.f[1] + v.f[3]);
    c[14] = volume(r.work);
    c[15] = volume(r.std);
    c[16] = FlagPairCell(marksOf(field(k, a.marksField)));
    // Only the hourly archive has its status in field 17. In a daily record that field is the
    // meter reading, so dashes are shown instead.
    c[17] = a.kind == Kind::Hour ? field(k, 17).mid(4, 12) : QStringLiteral("--");
}

void writeRow(const QString (&c)[18], bool csv = true)
{
    const QString line = FormatStatCells(c);
    if (csv)
        WriteReportLine(line);
    else
        WriteReportOnly(line);
    WriteReportLine(dashes());
}

// A sums row that reaches the report CSV only with its "Строка итогов".
void writeSumRow(const QString (&c)[18]) { writeRow(c, StatCsvTotals()); }

void totals(const std::array<double, 10>& sums, const Running& r, std::uint8_t marks, const QString& meter,
            bool csv)
{
    QString c[18];
    // Columns without a total keep these dashes, among them the two running-total columns, whose
    // final values appear in columns 12 and 13 instead.
    for (QString& cell : c)
        cell = QStringLiteral("--");
    sumCells(c, sums);
    c[11] = meter;
    c[12] = volume(r.work);
    c[13] = volume(r.std);
    c[16] = FlagPairCell(marks);
    PrintTotalsLabel();
    // With csv true the row takes the usual route of a record row; with false StatCsvTotals()
    // decides whether it reaches the CSV.
    csv ? writeRow(c) : writeSumRow(c);
}

QString dateText(const QDateTime& t) { return t.toString(QStringLiteral("dd.MM.yyyy")); }

QDateTime hourRecordTime()
{
    const QDateTime t = RecordDateTime(Kind::Hour);
    // An invalid time marks a record whose date is not in use; StartMeterReading passes over such
    // records.
    return t.isValid() && dateUsed(field(Kind::Hour, 7)) ? t : QDateTime();
}

} // namespace

int& StatTableWidth()
{
    static int width = 0;
    return width;
}

QString FlagPairCell(std::uint8_t marks)
{
    static const char* const kCells[] = {"-|-", "*|-", "-|*", "*|*"};
    // Bit 0 sets the left star and bit 1 the right one, so 2 gives "-|*". The mask drops higher
    // bits and keeps the index within the four texts.
    return QString::fromLatin1(kCells[marks & 3]);
}

QString FormatStatCells(const QString (&cells)[18])
{
    QString line = QStringLiteral("|");
    for (int n = 0; n < 18; ++n)
        if (StatColumnOn(n))
            line += cells[n].leftJustified(StatColumnWidths[std::size_t(n)], u' ') + u'|';
    return line;
}

void PrintStatHead()
{
    int width = 1;
    QString c[18];
    for (int n = 0; n < 18; ++n) {
        c[n] = QString::fromUtf8(StatColumnHeads[std::size_t(n)]);
        if (StatColumnOn(n))
            width += StatColumnWidths[std::size_t(n)] + 1;
    }
    StatTableWidth() = width;
    WriteReportLine(dashes());
    WriteReportLine(FormatStatCells(c));
    WriteReportLine(dashes());
}

void PrintTotalsLabel()
{
    // No English form exists: English reports take the Russian one.
    WriteReportLine(St().RepLanguage == 1 ? QStringLiteral("Підсумок:") : QStringLiteral("Итог:"));
    WriteReportLine(dashes());
}

double StartMeterReading(bool hourly)
{
    const ReportChoices& c = RepChoices();
    const QDate previous = c.begDate.addDays(-1);
    // Without a daily record for the day before, the reading starts at 0 and no hours are added,
    // even for the hourly archive.
    if (!SelectDayRecord(c.corIdent, previous.toString(QStringLiteral("dd.MM.yyyy"))))
        return 0;
    double meter = number(field(Kind::Day, 17));
    if (!hourly)
        return meter;
    QTime contract = QTime::fromString(ContractHourText().trimmed(), QStringLiteral("HH:mm"));
    if (!contract.isValid())
        contract = QTime(0, 0);
    const QDateTime from(previous, contract);
    // PeriodBeg must already be set when this function is called. For a period from the 5th at
    // 12:00 and a contract hour of 09:00, the hours added run from the 4th at 09:00 to the 5th at
    // 11:00.
    const QDateTime to = St().PeriodBeg.addSecs(-3600);
    if (to >= from && SelectHourRecords(c.corIdent, from, to))
        WalkSelection(Kind::Hour, [&] {
            if (hourRecordTime().isValid())
                meter += number(field(Kind::Hour, 9)) + number(field(Kind::Hour, 11));
            return true;
        });
    return meter;
}

bool PrintDayStatistics()
{
    ProgramState& s = St();
    ReportTables& t = RepTables();
    if (s.RepStop)
        return false;
    // Cleared ahead of the returns below, so a day without bounds or records leaves no sums from
    // an earlier table.
    t.DayFlags = t.PeriodFlags = 0;
    ClearPeriodTotals();
    if (!GasDayBounds(s.RepBegDate))
        return false;
    // Taken before PeriodEnd is replaced by the end of the day window below.
    s.RepEndDate = DateTimeToText(s.PeriodEnd).left(10);
    ContractHourFromDay(s.PeriodBeg);
    ShiftByContractHour(s.PeriodBeg.addDays(1));
    s.PeriodEnd = DayWindowEnd();
    SetPeriodTexts();
    // StartMeterReading reads the contract hour further down, so it is restored before that call.
    RestoreContractHour();
    const QString id = RepChoices().corIdent;
    // The start reading selects records of its own: taken before the day's.
    Running r;
    r.meter = StartMeterReading(RepChoices().statArchive == StatArchive::Hour);
    // The extra 59 minutes take in records stamped within the last hour: an end of 08:00 reaches
    // to 08:59.
    if (!SelectHourRecords(id, s.PeriodBeg, s.PeriodEnd.addSecs(59 * 60)))
        return false;
    const DatedRecords records(Kind::Hour, hourRecordTime);
    int hours = 0;
    for (QDateTime h = s.PeriodBeg; h <= s.PeriodEnd && !s.RepStop; h = h.addSecs(3600)) {
        if (++hours % 51 == 0)
            DelayMs(1);
        records.walk(h, h.addSecs(59 * 60), [&] {
            const Values v = readValues(kHourly);
            addTo(t.PeriodTotals, v);
            r.take(v);
            // Each record overwrites DayFlags, while PeriodFlags gathers the marks of all records
            // for the totals row.
            t.DayFlags = marksOf(field(Kind::Hour, 17));
            t.PeriodFlags |= t.DayFlags;
            QString c[18];
            recordCells(c, kHourly, v, r, volume(r.meter));
            writeRow(c);
            return true;
        });
    }
    // Records may be selected without one of them falling into an hour step, so the count decides
    // here.
    if (t.PeriodTotals[9] < 1)
        return false;
    totals(t.PeriodTotals, r, t.PeriodFlags, volume(r.meter), false);
    return true;
}

bool PrintDailyStatistics()
{
    ProgramState& s = St();
    ReportTables& t = RepTables();
    if (s.RepStop)
        return false;
    const bool month = RepChoices().period == RepPeriod::Month;
    if (month ? !ReportPeriod(s.RepBegDate) : !GasPeriodBounds(s.RepBegDate, s.RepEndDate))
        return false;
    SetPeriodTexts();
    ClearPeriodTotals();
    t.PeriodFlags = 0;
    Running r;
    // A daily record carries its own meter reading, so the stored text of the last one goes into
    // the totals row and r.meter is not printed.
    QString lastMeter;
    const QString id = RepChoices().corIdent;
    int days = 0;
    for (QDateTime d = s.PeriodBeg; d <= s.PeriodEnd && !s.RepStop; d = d.addDays(1)) {
        if (++days % 21 == 0)
            DelayMs(1);
        // Reset before the query, so that a day without a record does not keep the marks of the
        // day before.
        t.DayFlags = 0;
        if (!SelectDayRecord(id, dateText(d)))
            continue;
        WalkSelection(Kind::Day, [&] {
            if (!dateUsed(field(Kind::Day, 7)))
                return true;
            const Values v = readValues(kDaily);
            addTo(t.PeriodTotals, v);
            r.take(v);
            lastMeter = field(Kind::Day, 17);
            t.DayFlags = marksOf(field(Kind::Day, 18));
            t.PeriodFlags |= t.DayFlags;
            QString c[18];
            recordCells(c, kDaily, v, r, lastMeter);
            writeRow(c);
            return true;
        });
    }
    if (t.PeriodTotals[9] < 1)
        return false;
    totals(t.PeriodTotals, r, t.PeriodFlags, lastMeter, true);
    return true;
}

bool PrintHourlyStatistics()
{
    ProgramState& s = St();
    ReportTables& t = RepTables();
    const ReportChoices& ch = RepChoices();
    if (s.RepStop)
        return false;
    if (ch.period == RepPeriod::Month) {
        if (!ReportPeriod(s.RepBegDate))
            return false;
        s.RepEndDate = DateTimeToText(s.PeriodEnd).left(10);
        s.PeriodBeg = QDateTime(s.PeriodBeg.date(), ch.begTime);
        // The month ends one hour before begTime on its end date: with 09:00 the last hour is
        // 08:00, which keeps the first hour of the next gas day out.
        s.PeriodEnd = QDateTime(s.PeriodEnd.date(), ch.begTime).addSecs(-3600);
    } else {
        s.PeriodBeg = QDateTime(ch.begDate, ch.begTime);
        s.PeriodEnd = QDateTime(ch.endDate, ch.endTime);
    }
    // A missing date or time makes the bound invalid. Equal bounds pass and cover a single hour.
    if (!s.PeriodBeg.isValid() || !s.PeriodEnd.isValid() || s.PeriodBeg > s.PeriodEnd)
        return false;
    SetPeriodTexts();
    Running r;
    r.meter = StartMeterReading(true);
    if (!SelectHourRecords(ch.corIdent, s.PeriodBeg, s.PeriodEnd))
        return false;
    const DatedRecords records(Kind::Hour, hourRecordTime);
    t.PeriodFlags = 0;
    ClearPeriodTotals();
    for (QDateTime d = s.PeriodBeg; d <= s.PeriodEnd && !s.RepStop; d = d.addDays(1)) {
        DelayMs(0);
        ClearDaySums();
        t.DayFlags = 0;
        // A day runs from the period's start time, not from midnight: from 09:00 to 08:59 on the
        // next date. The last day is cut at PeriodEnd.
        const QDateTime end = std::min(d.addSecs(23 * 3600 + 59 * 60), s.PeriodEnd);
        records.walk(d, end, [&] {
            const Values v = readValues(kHourly);
            addTo(t.DaySums, v);
            addTo(t.PeriodTotals, v);
            r.take(v);
            const std::uint8_t marks = marksOf(field(Kind::Hour, 17));
            t.DayFlags |= marks;
            t.PeriodFlags |= marks;
            // The flag only governs the hour rows; the sums above are taken either way, so
            // subtotals and totals do not depend on it.
            if (s.RepKindFlag2) {
                QString c[18];
                recordCells(c, kHourly, v, r, volume(r.meter));
                writeRow(c);
            }
            // A stop ends the walk here, but the subtotal and totals of the records read so far
            // are still printed.
            return !s.RepStop;
        });
        if (t.DaySums[9] < 1)
            continue;
        QString c[18];
        for (QString& cell : c)
            cell = QStringLiteral("--");
        // The subtotal bears the date the day starts on, although it may include hours after
        // midnight.
        c[1] = dateText(d);
        sumCells(c, t.DaySums);
        c[11] = volume(r.meter);
        // Columns 12 and 13 hold this day's own volumes, while 14 and 15 carry the running totals
        // since the start of the period.
        c[12] = volume(t.DaySums[0] + t.DaySums[2]);
        c[13] = volume(t.DaySums[1] + t.DaySums[3]);
        c[14] = volume(r.work);
        c[15] = volume(r.std);
        c[16] = FlagPairCell(t.DayFlags);
        const QString line = FormatStatCells(c);
        WriteReportOnly(line);
        if (StatCsvTotals())
            CopyLineToStatCsv(line);
        WriteReportLine(dashes());
    }
    // A period without usable records prints no totals row but still returns true, unlike in the
    // other two printers.
    if (t.PeriodTotals[9] >= 1)
        totals(t.PeriodTotals, r, t.PeriodFlags, volume(r.meter), true);
    return true;
}
