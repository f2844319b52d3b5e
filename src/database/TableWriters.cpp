/*
 * Turns the rows shown in the corrector window into database records and appends them to the
 * corrector's tables. A grid writer takes the order list, lets RowsToStore drop rows without an
 * accepted date, copies a base record from NewRecord for each row and fills it by field number.
 * AppendKindRecords then stores the batch and only after success notes it for the poll and writes
 * the CSV. StoreMeasurement goes the same way with one record made from window labels. The
 * structure files must be loaded first, because they set the length of a record.
 */
#include "database/TableWriters.h"

#include "common/Csv.h"

#include "classic/ArchiveGrid.h"
#include "classic/CorrView.h"
#include "classic/ParamChoices.h"
#include "common/Clock.h"
#include "common/DateUtil.h"
#include "common/NumConv.h"
#include "database/ArcWrite.h"
#include "database/DbHolder.h"
#include "database/DbState.h"
#include "database/DbTables.h"
#include "database/Placeholder.h"
#include "database/ReportHooksPoll.h"
#include "database/TableKinds.h"
#include "database/TableSchema.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

#include <array>
#include <utility>

namespace {

const QString kZero = QStringLiteral("0");
// A mark used inside CheckedCell only; it becomes "0" before the cell is returned.
const QString kNoValue = QStringLiteral("*****");

// Fields of the newer correctors' columns: field -> grid column.
using ColumnMap = std::array<std::pair<int, int>, 13>;
// The pair {26, 16} puts grid column 16 into field 26. Fields from 26 on that are not listed, such
// as 28, keep the "0" of the base record.
constexpr ColumnMap kHourNewCor = {{{26, 16}, {27, 21}, {29, 14}, {30, 12}, {31, 13}, {32, 15}, {33, 18},
                                   {34, 19}, {35, 20}, {45, 22}, {46, 23}, {47, 24}, {48, 17}}};
// Serves the daily and the monthly records, which share one field layout.
constexpr ColumnMap kDayNewCor = {{{28, 16}, {29, 21}, {31, 14}, {32, 11}, {33, 13}, {34, 15}, {35, 18},
                                  {36, 19}, {37, 20}, {47, 22}, {48, 23}, {49, 24}, {50, 17}}};

// The hook is tested first because calling an empty std::function throws; without a hook the unit
// is stored as an empty text.
QString PressUnitText() { return DbHook().PressUnitText ? DbHook().PressUnitText() : QString(); }

// A current-values label of the corrector window.
QString StaticText(int n) { return CorrWin().text(QStringLiteral("StaticText%1").arg(n)); }

// Fields from `first` on take grid columns 0..lastCol; columns 1 and 2 as the
// row's date and time, the others as text, through `cell`.
template <typename CellText>
void SetGridColumns(RecordValues& rec, const ArchiveGrid& g, const OrderedRow& r, int first, int lastCol,
                    CellText cell)
{
    // With first 6 and lastCol 11, columns 0 to 11 go to fields 6 to 17, the date to 7 and the
    // time to 8. `cell` is not applied to those two, as they come already parsed in the row.
    for (int c = 0; c <= lastCol; ++c) {
        if (c == 1)
            SetField(rec, first + c, r.date);
        else if (c == 2)
            SetField(rec, first + c, r.time);
        else
            SetField(rec, first + c, cell(g.cell(r.row, c)));
    }
}

QString AsItStands(const QString& text) { return text; }

QString SumText(const ArchiveGrid& g, int row, int a, int b, int decimals)
{
    return FormatReal(TextToDouble(g.cell(row, a)) + TextToDouble(g.cell(row, b)), 9, decimals);
}

// Made from the accepted rows, so a row left out of the table is left out of the CSV file too.
std::vector<int> GridRows(const std::vector<OrderedRow>& rows)
{
    std::vector<int> out;
    out.reserve(rows.size());
    for (const OrderedRow& r : rows)
        out.push_back(r.row);
    return out;
}

// Unit and gas fields from `first` on, then "0".
void SetUnitsAndGas(RecordValues& rec, int first)
{
    SetField(rec, first, PressUnitText());
    SetField(rec, first + 1, VolumeUnitText());
    SetField(rec, first + 2, CurrentGasName());
    SetField(rec, first + 3, kZero);
}

// Hourly (date-time at field 18, values up to column 11) and daily or monthly
// (field 20, column 13) records.
bool StoreValueRows(const QString& id, const WriterTarget& target, int lastCol, int dtField, const ColumnMap& newCor)
{
    // Having nothing to store counts as success; false is kept for a database failure.
    if (id.isEmpty() || !HasRowsToWrite())
        return true;
    const int decimals = St().QDel;
    const int kind = target.kind;
    const ArchiveGrid& g = GridOfKind(kind);
    const std::vector<OrderedRow> rows = RowsToStore(kind);
    // Values equal in all rows are set once and copied, so all records of a batch also carry the
    // same creation time in field 5.
    RecordValues base = NewRecord(kind, id);
    // For hourly records dtField is 18: 19 and 20 take the sums, 21 is "0", 22 to 25 take units,
    // gas and "0", and the rest from 26 starts as "0". Daily and monthly records have the same
    // layout two fields higher.
    SetField(base, dtField + 3, kZero);
    SetUnitsAndGas(base, dtField + 4);
    for (int n = dtField + 8; n < static_cast<int>(base.size()); ++n)
        SetField(base, n, kZero);
    std::vector<RecordValues> records;
    records.reserve(rows.size());
    for (const OrderedRow& r : rows) {
        RecordValues rec = base;
        // The columns end just below dtField: 6 + 11 = 17 for hourly, 6 + 13 = 19 for daily and
        // monthly records. A change of lastCol therefore needs a matching dtField.
        SetGridColumns(rec, g, r, 6, lastCol, CheckedCell);
        SetField(rec, dtField, r.dt);
        SetField(rec, dtField + 1, SumText(g, r.row, 3, 5, decimals));
        SetField(rec, dtField + 2, SumText(g, r.row, 4, 6, decimals));
        // These values replace zeros of the base record. The cells are stored as the grid shows
        // them, without CheckedCell.
        if (St().IsNewCor)
            for (const auto& [field, col] : newCor)
                SetField(rec, field, g.cell(r.row, col));
        records.push_back(std::move(rec));
    }
    return AppendKindRecords(id, target, records, GridRows(rows));
}

// Interventions, alarm, operational and special records: columns 0..lastCol
// from field 6 on, the rest by `tail`.
template <typename Tail>
bool StorePlainRows(const QString& id, const WriterTarget& target, int lastCol, Tail tail)
{
    if (id.isEmpty() || !HasRowsToWrite())
        return true;
    const ArchiveGrid& g = GridOfKind(target.kind);
    const std::vector<OrderedRow> rows = RowsToStore(target.kind);
    const RecordValues base = NewRecord(target.kind, id);
    std::vector<RecordValues> records;
    records.reserve(rows.size());
    for (const OrderedRow& r : rows) {
        RecordValues rec = base;
        SetGridColumns(rec, g, r, 6, lastCol, AsItStands);
        // `tail` runs last, so it may overwrite columns already set; StoreSpecRows relies on this.
        tail(rec, g, r);
        records.push_back(std::move(rec));
    }
    return AppendKindRecords(id, target, records, GridRows(rows));
}

// Rows and their dates come from the daily or monthly grid, while the records go to the separate
// energy table, so sourceKind and energyKind must not be swapped.
bool StoreEnergyRows(const QString& id, int sourceKind, int energyKind)
{
    if (id.isEmpty() || !HasRowsToWrite())
        return true;
    const ArchiveGrid& g = GridOfKind(sourceKind);
    const RecordValues base = NewRecord(energyKind, id);
    std::vector<RecordValues> records;
    for (const OrderedRow& r : RowsToStore(sourceKind)) {
        const QString energy = g.cell(r.row, 14);
        // Rows without energy are left out. If none has any, the batch is empty and
        // AppendKindRecords returns true without binding the table.
        if (energy.trimmed().isEmpty())
            continue;
        RecordValues rec = base;
        SetField(rec, 6, g.cell(r.row, 0));
        SetField(rec, 7, r.date);
        SetField(rec, 8, r.time);
        SetField(rec, 9, EnergyUnitName(St().EnergyFromFile ? 1 : 0));
        SetField(rec, 10, energy);
        SetField(rec, 11, r.dt);
        SetField(rec, 12, kZero);
        records.push_back(std::move(rec));
    }
    // The zeros switch off the tracking slot, the written position and the CSV file, so no grid
    // rows need to be passed.
    return AppendKindRecords(id, {energyKind, 0, 0, 0, 0}, records, {});
}

}   // namespace

WriterHooks& WriterHook()
{
    static WriterHooks hooks;
    return hooks;
}

bool HasRowsToWrite() { return !ArcWr().WrRowOrder.empty(); }

QString CheckedCell(const QString& cell)
{
    QString text = cell;
    if (text.isEmpty()) {
        text = kNoValue;
        PollLogLine(QStringLiteral("ОШИБКА ЗАПИСИ В БД!!!"), true);
    }
    // A cell without number characters gets the same mark as an empty one but no log line; both
    // leave as "0".
    if (!HasNumberChars(text))
        text = kNoValue;
    return text == kNoValue ? kZero : text;
}

// The results are written before the last validity check, so they count only after true, and
// neither pointer may be null.
bool GridRowStamp(const ArchiveGrid& grid, int row, QDate* date, QTime* time)
{
    // Both texts come back in their fixed forms "dd.MM.yyyy" and "HH:mm".
    const QString dateText = ParseDateText(grid.cell(row, 1));
    if (!St().DateStrOk || dateText.size() != 10)
        return false;
    // In "05.03.2024" the year starts at position 6, the month at 3 and the day at 0, which gives
    // 2024, 3, 5. The length check above keeps these positions inside the text.
    const auto number = [](const QString& text, int at, int n) { return QStringView(text).mid(at, n).toInt(); };
    *date = QDate(number(dateText, 6, 4), number(dateText, 3, 2), number(dateText, 0, 2));
    // A time that does not come back with five characters becomes midnight and the row is kept,
    // whereas a bad date drops the row.
    const QString timeText = NormalizeTimeText(grid.cell(row, 2));
    *time = timeText.size() == 5 ? QTime(number(timeText, 0, 2), number(timeText, 3, 2)) : QTime(0, 0);
    return date->isValid() && time->isValid();
}

std::vector<OrderedRow> RowsToStore(int kind)
{
    std::vector<OrderedRow> rows;
    const ArchiveGrid& g = GridOfKind(kind);
    for (int entry : ArcWr().WrRowOrder) {
        // The order list counts from 0 and the grid rows used here from 1, so entry 0 reads grid
        // row 1.
        OrderedRow r{entry + 1, {}, {}, {}};
        // The result can be shorter than the order list, or empty although HasRowsToWrite said
        // true.
        if (!GridRowStamp(g, r.row, &r.date, &r.time))
            continue;
        r.dt = NaiveDateTime(r.date, r.time);
        rows.push_back(r);
    }
    return rows;
}

RecordValues NewRecord(int kind, const QString& id)
{
    // One slot more than there are fields lets rec[n] be field n; slot 0 is unused and field 1
    // stays null. With no structure loaded the record has slot 0 alone.
    RecordValues rec(static_cast<std::size_t>(LoadedFieldCount(kind) + 1));
    SetField(rec, 2, id);
    SetField(rec, 3, DbHook().ShownCorrectorNumber ? DbHook().ShownCorrectorNumber() : QString());
    SetField(rec, 4, St().ModelName);
    SetField(rec, 5, NowDateTime());
    return rec;
}

void SetField(RecordValues& rec, int n, const QVariant& value)
{
    // Writers set fields by fixed numbers, while the record's length comes from the structure
    // file; a number outside it is dropped without a message.
    if (n > 0 && n < static_cast<int>(rec.size()))
        rec[static_cast<std::size_t>(n)] = value;
}

bool AppendKindRecords(const QString& id, const WriterTarget& target, const std::vector<RecordValues>& records,
                       const std::vector<int>& gridRows)
{
    // An empty batch returns before the table is bound, so nothing is noted and no CSV file is
    // opened.
    if (records.empty())
        return true;
    if (!BindCorrectorTable(target.kind, id))
        return false;
    const bool ok = AppendRecords(target.kind, records);
    // Closing comes before the result is tested, so that a failed append does not leave the table
    // open.
    CloseTablesByMask(KindMask(target.kind));
    if (!ok)
        return false;
    if (target.trackSlot)
        PollTrack::NoteWrittenRecords(target.trackSlot);
    if (target.writtenPos)
        SetWrittenKind(target.writtenPos);
    // The CSV lines are made from grid rows, not from the records, so the grid must still hold the
    // same rows at this point.
    if (target.csvLetter) {
        PollTrack::OpenPollCsv(QChar::fromLatin1(target.csvLetter), id);
        for (int row : gridRows)
            PollTrack::WritePollCsvRow(target.csvRowKind, row);
        PollTrack::ClosePollCsv();
    }
    return true;
}

bool StoreHourlyRows(const QString& id)
{
    // The braces fill WriterTarget in the order of its fields. Slot and position are equal here
    // but not in general: interventions use 5 and 9.
    return StoreValueRows(id, {Kind::Hour, 2, 2, 'h', 2}, 11, 18, kHourNewCor);
}

bool StoreDailyRows(const QString& id)
{
    return StoreValueRows(id, {Kind::Day, 3, 3, 'd', 3}, 13, 20, kDayNewCor);
}

bool StoreMonthlyRows(const QString& id)
{
    return StoreValueRows(id, {Kind::Mon, 4, 4, 'm', 4}, 13, 20, kDayNewCor);
}

bool StoreChangeRows(const QString& id)
{
    // Columns 0 to 7 fill fields 6 to 13, so the tail starts at 14.
    return StorePlainRows(id, {Kind::Chang, 5, 9, 0, 0}, 7, [](RecordValues& rec, const ArchiveGrid&, const OrderedRow& r) {
        SetField(rec, 14, r.dt);
        SetField(rec, 15, kZero);
    });
}

bool StoreAlarmRows(const QString& id)
{
    // Columns 0 to 6 end at field 12; the date-time takes 13, and units, gas and "0" take 14 to
    // 17.
    return StorePlainRows(id, {Kind::Alarm, 6, 5, 0, 0}, 6, [](RecordValues& rec, const ArchiveGrid&, const OrderedRow& r) {
        SetField(rec, 13, r.dt);
        SetUnitsAndGas(rec, 14);
    });
}

bool StoreOperRows(const QString& id)
{
    return StorePlainRows(id, {Kind::Oper, 8, 6, 'o', 7}, 7, [](RecordValues& rec, const ArchiveGrid& g, const OrderedRow& r) {
        // The date-time as the grid shows it: seconds, where shown, are kept.
        SetField(rec, 14, g.cell(r.row, 1) + u' ' + g.cell(r.row, 2));
        SetUnitsAndGas(rec, 15);
    });
}

bool StoreSpecRows(const QString& id)
{
    // Columns 0 to 4 end at field 10. The loop for classic correctors must stay last, as it
    // replaces fields 2 to 12, the identifier in field 2 included.
    return StorePlainRows(id, {Kind::Special, 9, 11, 0, 0}, 4, [](RecordValues& rec, const ArchiveGrid&, const OrderedRow& r) {
        SetField(rec, 11, r.dt);
        SetField(rec, 12, kZero);
        // The classic correctors' special archive is kept only as placeholder
        // records, which no selection shows.
        if (!St().IsNewCor)
            for (int n = 2; n <= 12; ++n)
                SetField(rec, n, PlaceholderValue(Kind::Special, n));
    });
}

bool StoreDailyEnergyRows(const QString& id) { return StoreEnergyRows(id, Kind::Day, Kind::Ed); }
bool StoreMonthlyEnergyRows(const QString& id) { return StoreEnergyRows(id, Kind::Mon, Kind::Em); }

// Works from labels instead of grid rows, so the order list plays no part and an empty identifier
// is the one case with nothing to store.
bool StoreMeasurement(const QString& id)
{
    if (id.isEmpty())
        return true;
    const ProgramState& st = St();
    const QString standardFlow = (st.Model101 || st.Model201 || st.Model102) ? StaticText(23) : kZero;
    RecordValues rec = NewRecord(Kind::Meas, id);
    const std::pair<int, QString> values[] = {
        {6, StaticText(12)}, {7, StaticText(15)},  {8, StaticText(16)},  {9, StaticText(17)},
        {10, StaticText(11)}, {11, standardFlow}, {12, StaticText(10)}, {13, StaticText(14)},
        {14, PressUnitText()}, {15, kZero},
    };
    for (const auto& [n, v] : values)
        SetField(rec, n, v);
    // The CSV letter is 0 because AppendKindRecords can write grid rows only; the line is written
    // below, after the record is stored.
    if (!AppendKindRecords(id, {Kind::Meas, 0, 10, 0, 0}, {rec}, {}))
        return false;
    PollTrack::OpenPollCsv(u'i', id);
    // Not a copy of the record: the line has label 13, which the record lacks, and leaves out the
    // pressure unit and the final "0".
    const QStringList line = {StaticText(12), StaticText(15), StaticText(16), StaticText(17), StaticText(11),
                              standardFlow,   StaticText(10), StaticText(13), StaticText(14)};
    PollTrack::WritePollCsvLine(CsvJoin(line, st.ListSep));
    PollTrack::ClosePollCsv();
    return true;
}
