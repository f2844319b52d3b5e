/*
 * Prepares what opens a report: day parameters for the parameter texts, volume lines for the day
 * or month before the period, and the units line. The intro functions look for the daily record
 * dated one day before PeriodBeg and decode its hexadecimal field into ParRowTexts. The
 * start-volume functions share one path: they collect the texts of the earlier record in a
 * StartValues, print them with their sums, then set the standard-volume start and MeterReadingSum.
 * The chosen source decides where the texts are read and how a missing standard total is made up.
 */
#include "reports/ReportIntro.h"

#include "classic/ArchiveGrid.h"
#include "classic/ClassicState.h"
#include "common/DateUtil.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "database/DbQueries.h"
#include "database/DbStore.h"
#include "database/TableKinds.h"
#include "reports/ReportChoices.h"
#include "reports/ReportFiles.h"
#include "reports/ReportSelect.h"
#include "reports/ReportTexts.h"
#include "reports/ReportVstd.h"
#include "shell/Language.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/StateTables.h"
#include "shell/TextTables.h"

namespace {

const QString kDayFormat = QStringLiteral("dd.MM.yyyy");
constexpr int kDayParamColumn = 13;
constexpr int kDayParamField = 19;

constexpr Tri kPrevDay = {"Об’єм за минулу добу       | Vраб.+Vраб.авр. =",
                          "Объем за прошлый день      | Vраб.+Vраб.авр. =",
                          "Volume for the previous day| Vwork+Vwork apr.="};
constexpr Tri kPrevDayStd = {"(м.куб.)                   | Vст.у+Vст.у.авр.=",
                             "(м.куб.)                   | Vст.у+Vст.у.авр.=",
                             "(m.cub.)                   | Vstd+Vstd.alr.="};
constexpr Tri kMeterAtStart = {"Покази лічильника на початок ", "Показания счетчика на начало ",
                               "Counter readings at the beginning "};
constexpr Tri kPrevMonth = {"Об’єм за минулий місяць    | Vраб.+Vраб.авр. =",
                            "Объем за прошлый месяц     | Vраб.+Vраб.авр. =",
                            "Volume last month          | Vwork+Vwork alr. ="};
constexpr Tri kPrevMonthStd = {"(м.куб.)                   | Vст.у+Vст.у.авр.=",
                               "(м.куб.)                   | Vст.у+Vст.у.авр.=",
                               "(m.cub.)                   | Vstd+Vst.alr.="};
constexpr Tri kMeterAtMonthStart = {"Покази лічильника на початок місяца  - ",
                                    "Показания счетчика на начало месяца  - ",
                                    "Meter readings at the beginning of the month  - "};
constexpr Tri kMeterUnit = {"(м.куб)", "(м.куб)", "(m.cub.)"};

constexpr Tri kUnitsPrefix = {"розмірність змінних: P", "размерность переменных: P", ""};
const char* const kUnitsMass = ", T(град.С), Q(м.куб/час), Vраб(м.куб), Vстд(кг)";
const char* const kUnitsVolume = ", T(град.С), Q(м.куб/час), V(м.куб)";

// ---- intro ----

void setRowByte(int row, int at, char value)
{
    // A row that is too short is first filled with zero bytes up to the index. Writing at 3 into a
    // row of 1 byte appends 3 zero bytes, then sets the last of them.
    QByteArray& text = Cls().ParRowTexts[std::size_t(row)];
    if (text.size() <= at)
        text.append(QByteArray(at + 1 - text.size(), '\0'));
    text[at] = value;
}

void decodeDayParams(const QString& field)
{
    static constexpr int gasRows[] = {51, 52, 53};
    for (int g = 0; g < 3; ++g)
        Cls().ParRowTexts[std::size_t(gasRows[g])] =
            TrimSpaces(FormatReal95(BytesToSingle(DayParamGroupBytes(field, g)))).toLatin1();
    // The last group holds separate bytes, not a number: digits "09010200" put 9 into row 1 byte
    // 2, 1 into row 1 byte 3 and 2 into row 2 byte 2. Its fourth byte is not used.
    const QByteArray hourDayMethod = DayParamGroupBytes(field, 3);
    setRowByte(1, 2, hourDayMethod[0]);
    setRowByte(1, 3, hourDayMethod[1]);
    setRowByte(2, 2, hourDayMethod[2]);
}

// A field shorter than one group holds no parameter: a daily record stored
// without day parameters holds "0", which would read as contract day and
// hour 0 and shift the report's period.
bool isDayParams(const QString& field) { return field.size() >= 8; }

// The date before the period; empty when the period cannot be set up.
QString dayBeforePeriod()
{
    // The period must be set up first, because PeriodBeg is read from the state it fills.
    if (!TakeReportPeriod())
        return QString();
    return St().PeriodBeg.date().addDays(-1).toString(kDayFormat);
}

// ---- start volumes ----

// The texts of the record before the period; each starts as "0".
struct StartValues {
    QString work = QStringLiteral("0"), std = QStringLiteral("0");
    QString workAlarm = QStringLiteral("0"), stdAlarm = QStringLiteral("0");
    QString meter = QStringLiteral("0"), stdTotal = QStringLiteral("0");
};

void takeRecord(int kind, StartValues& v)
{
    const auto f = [kind](int n) { return ReadTableField(kind, n); };
    v.work = f(9);
    v.std = f(10);
    v.workAlarm = f(11);
    v.stdAlarm = f(12);
    v.meter = f(17);
    v.stdTotal = f(27);
    // Newer devices carry their total in a field of its own, which goes straight to the shared
    // tables and not through StartValues.
    if (St().IsNewCor)
        RepTables().VstdTotalBeg = f(33);
}

void takeGridRow(const ArchiveGrid& g, int r, StartValues& v)
{
    const auto cell = [&](int col) { return g.cell(r, col); };
    // In edition 5 column 4 is the alarm part of the working volume and the meter reading is in
    // column 12. The standard volumes are not read and keep their "0".
    if (St().Edition == 5) {
        v.work = cell(3);
        v.workAlarm = cell(4);
        v.meter = cell(12);
    } else {
        v.work = cell(3);
        v.std = cell(4);
        v.workAlarm = cell(5);
        v.stdAlarm = cell(6);
        v.meter = cell(11);
        v.stdTotal = cell(15);
    }
    // Here column 15 is energy. The copy of it in stdTotal does no harm, since takeStartTotals
    // tests IsNewCor before it looks at stdTotal.
    if (St().IsNewCor) {
        RepTables().VstdTotalBeg = cell(13);
        RepTables().EnergyTotalBeg = ConvertEnergyText(cell(15));
    }
}

QString sum(const QString& a, const QString& b, int decimals)
{
    return FormatReal(StrToDoubleChecked(a) + StrToDoubleChecked(b), 9, decimals);
}

void writeStartLines(const StartValues& v, bool month, int decimals, const QString& firstDate)
{
    const int edition = St().Edition;
    // The two volumes are printed as the source holds them; only their sum is formatted. Texts
    // "120" and "5" give "120+5=" followed by 125.
    WriteReportLine(Rep(month ? kPrevMonth : kPrevDay) + v.work + u'+' + v.workAlarm + u'=' +
                    sum(v.work, v.workAlarm, decimals));
    // A day or period report of editions 3 and 5 leaves the standard volumes out; a month report
    // prints them for every edition.
    if (month || (edition != 3 && edition != 5))
        WriteReportLine(Rep(month ? kPrevMonthStd : kPrevDayStd) + v.std + u'+' + v.stdAlarm + u'=' +
                        sum(v.std, v.stdAlarm, decimals));
    WriteReportLine(QString());
    if (month)
        WriteReportLine(Rep(kMeterAtMonthStart) + v.meter + Rep(kMeterUnit));
    else
        WriteReportLine(Rep(kMeterAtStart) + firstDate + QStringLiteral(" - ") + v.meter + Rep(kMeterUnit));
}

// The standard-volume start and the meter reading after the lines.
void takeStartTotals(const StartValues& v, bool database)
{
    ReportTables& t = RepTables();
    if (St().IsNewCor) {
        PrintVstdStartLineExt();
    } else {
        t.VstdBeg = 0;
        QString total = v.stdTotal;
        // A database total counts only with its leading "v": "v1250.5" gives a start of 1250.5,
        // while the "0" left by a missing record has no letter and makes the daily volumes be
        // summed instead. From the grid a plain "0" counts as stored, so only an empty cell or
        // "--" leads to summing.
        const bool stored = !total.isEmpty() && total != u"--" && (!database || total.startsWith(u'v'));
        if (stored) {
            if (database)
                total.remove(0, 1);
            t.VstdBeg = StrToDoubleChecked(total);
            PrintVstdStartLine();
        } else if (database) {
            SumDailyVolumesFromBD();
        } else {
            SumDailyVolumesFromGrid();
        }
    }
    // Without an earlier record the text is still "0", and so is the reading.
    St().MeterReadingSum = StrToDoubleChecked(v.meter);
}

void startVolumes(bool database, int decimals)
{
    const QString firstDate = RepChoices().begDate.toString(kDayFormat);
    if (ParseDateText(firstDate).isEmpty()) {
        ErrorBox(Tx(ReportTexts, ReportRow::DateFormatError) + firstDate);
        return;
    }
    ReportTables& t = RepTables();
    // Reset before the search, because a missing record leaves both untouched and takeRecord fills
    // only the first of them.
    if (St().IsNewCor)
        t.VstdTotalBeg = t.EnergyTotalBeg = QStringLiteral("0");
    StartValues v;
    const bool month = RepChoices().period == RepPeriod::Month;
    const QString id = RepChoices().corIdent;
    if (month) {
        // The previous month's record: its last day names the month.
        const QString d = FirstDayOfMonthText(firstDate);
        if (database) {
            if (FindMonthRecord(d))
                takeRecord(Kind::Mon, v);
        } else {
            const ArchiveGrid& g = CorrectGrids().grid(ArchiveKind::Monthly);
            // The loop has no break: if several rows match the month, the last one wins. The daily
            // grid below is searched the same way.
            for (int r = 1; r < g.rowCount(); ++r)
                if (SameMonthText(g.cell(r, 1), d))
                    takeGridRow(g, r, v);
        }
    } else {
        const QString d = DateMinusDays(firstDate, 1);
        if (database) {
            // The date of the current record is compared again, so a record of another day is not
            // taken and the "0" texts stay.
            if (SelectDayRecord(id, d) && SameDateText(ReadTableField(Kind::Day, 7), d))
                takeRecord(Kind::Day, v);
        } else {
            const ArchiveGrid& g = CorrectGrids().grid(ArchiveKind::Daily);
            for (int r = 1; r < g.rowCount(); ++r)
                if (SameDateText(g.cell(r, 1), d))
                    takeGridRow(g, r, v);
        }
    }
    // A month report rounds its sums by QDel; the caller's decimals serve only the day and period
    // reports.
    writeStartLines(v, month, month ? St().QDel : decimals, firstDate);
    takeStartTotals(v, database);
}

} // namespace

QByteArray DayParamGroupBytes(const QString& field, int group)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i) {
        // A group takes 8 digits: group 1 starts at digit 8 and its byte 2 is read from digits 12
        // and 13. Past the end of the field the pair is shorter than 2 and the byte becomes zero.
        const QString pair = field.mid(8 * group + 2 * i, 2);
        bool ok = false;
        const int value = pair.size() == 2 ? pair.toInt(&ok, 16) : 0;
        bytes[i] = ok ? char(value) : '\0';
    }
    return bytes;
}

void PrintReportIntroFromBD()
{
    const QString d = dayBeforePeriod();
    if (d.isEmpty())
        return;
    ReportTables& t = RepTables();
    // Both texts now stand on the day before the period, even if the function returns on the next
    // line. A writer that selects by them has to call SetPeriodTexts first, as the table writers
    // do.
    t.RepPeriodBegText = t.RepPeriodEndText = DateTimeToText(St().PeriodBeg.addDays(-1));
    if (St().TotalsFromHourly || !SelectDayRecord(RepChoices().corIdent, d))
        return;
    // Returning true keeps the walk going, so of several matching records the last one decoded
    // stays in force.
    WalkSelection(Kind::Day, [&] {
        const QString field = ReadTableField(Kind::Day, kDayParamField);
        if (SameDateText(ReadTableField(Kind::Day, 7), d) && isDayParams(field))
            decodeDayParams(field);
        return true;
    });
}

void PrintReportIntroFromGrid()
{
    const QString d = dayBeforePeriod();
    if (d.isEmpty())
        return;
    const ArchiveGrid& g = CorrectGrids().grid(ArchiveKind::Daily);
    for (int r = 1; r < g.rowCount(); ++r) {
        const QString field = g.cell(r, kDayParamColumn);
        // Rows whose date and time do not parse are passed over; a later match overwrites an
        // earlier one.
        if (ParseDateTimePair(g.cell(r, 1), g.cell(r, 2)) && SameDateText(g.cell(r, 1), d) && isDayParams(field))
            decodeDayParams(field);
    }
}

void PrintStartVolumesFromGrid(int decimals)
{
    if (RepChoices().printBD) {
        PrintStartVolumes(decimals);
        return;
    }
    startVolumes(false, decimals);
}

void PrintStartVolumes(int decimals) { startVolumes(true, decimals); }

QString UnitsLine()
{
    const ProgramState& s = St();
    // Any unit but the first entry of PressUnitNames is shown as entry 3.
    const bool mpa = Cls().PressUnitText == Tx(PressUnitNames, 0);
    // The mass wording needs both the firmware feature and the mass unit.
    const bool mass = s.Fw47aFeatures && s.QtyUnitName == Tx(MassUnitNames, 0);
    return Rep(kUnitsPrefix) + u'(' + Tx(PressUnitNames, mpa ? 0 : 3) + u')' +
           QString::fromUtf8(mass ? kUnitsMass : kUnitsVolume);
}
