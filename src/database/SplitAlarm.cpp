/*
 * Moves rows of the two alarm grids into their tables, and gives the last-record moves of the
 * alarm and old-format kinds a function each. Daily and hourly alarms share one writer,
 * StoreSplitAlarmRows, which builds all records in memory and hands them over in a single append.
 * The other functions only fix the table kind for a general database call.
 */
#include "database/SplitAlarm.h"

#include "classic/ArchiveGrid.h"
#include "classic/ParamChoices.h"
#include "common/StrUtil.h"
#include "database/ArcWrite.h"
#include "database/DbHolder.h"
#include "database/DbState.h"
#include "database/DbStore.h"
#include "database/TableKinds.h"
#include "database/TableSchema.h"
#include "database/TableWriters.h"
#include "shell/ModelFlags.h"

namespace {

// The image entry of the corrector's page file.
QString ImageEntry()
{
    // An unset hook counts as an empty number. The number is padded with zeros to six places, so
    // 123 becomes 000123 before the .prb ending.
    const QString number = DbHook().ShownCorrectorNumber ? DbHook().ShownCorrectorNumber() : QString();
    return QStringLiteral("N_pb_") + DeviceFilePrefix() + PadLeft(u'0', number, 6) + QStringLiteral(".prb");
}

bool StoreSplitAlarmRows(const QString& id, int kind, int trackSlot)
{
    // Nothing to store is a success, because false is kept for a failed append.
    if (id.isEmpty() || !HasRowsToWrite())
        return true;
    const ArchiveGrid& g = GridOfKind(kind);
    const std::vector<OrderedRow> rows = RowsToStore(kind);
    // The common fields are filled once; each row starts from a copy, so no value of one row can
    // leak into the next.
    const RecordValues base = NewRecord(kind, id);
    std::vector<RecordValues> records;
    for (const OrderedRow& r : rows) {
        RecordValues rec = base;
        // Grid column c goes to field 6 + c. Columns 1 and 2 are the exception: fields 7 and 8
        // take the date and time already held by the ordered row.
        SetField(rec, 6, g.cell(r.row, 0));
        SetField(rec, 7, r.date);
        SetField(rec, 8, r.time);
        for (int c = 3; c <= 8; ++c)   // alarm, start s, start, end s, end, summed s
            SetField(rec, 6 + c, g.cell(r.row, c));
        // The one field whose source depends on the kind: hourly alarms take grid column 9, daily
        // alarms the row's own time.
        SetField(rec, 15, kind == Kind::AlarmH ? QVariant(g.cell(r.row, 9)) : QVariant(r.time));
        for (int c = 10; c <= 13; ++c)   // repetitions, Vwork, Vstd, peak
            SetField(rec, 6 + c, g.cell(r.row, c));
        // The last five fields do not come from grid cells: the row's dt, then units, gas and
        // image name as they are at the time of storing.
        SetField(rec, 20, r.dt);
        SetField(rec, 21, DbHook().PressUnitText ? DbHook().PressUnitText() : QString());
        SetField(rec, 22, VolumeUnitText());
        SetField(rec, 23, CurrentGasName());
        SetField(rec, 24, ImageEntry());
        records.push_back(std::move(rec));
    }
    return AppendKindRecords(id, {kind, trackSlot, 5, 0, 0}, records, {});
}

}   // namespace

bool DropStoredAlarmDayRows(const QDateTime& from, const QDateTime& to)
{
    return DropStoredRows(Kind::AlarmD, from, to);
}

bool DropStoredAlarmHourRows(const QDateTime& from, const QDateTime& to)
{
    return DropStoredRows(Kind::AlarmH, from, to);
}

// The daily and hourly kinds differ here also in their track slot, 6 and 7.
bool StoreAlarmDayRows(const QString& id) { return StoreSplitAlarmRows(id, Kind::AlarmD, 6); }
bool StoreAlarmHourRows(const QString& id) { return StoreSplitAlarmRows(id, Kind::AlarmH, 7); }

// The daily table's names are used for the list.
QString AlarmFieldName(int n) { return FieldName(Kind::AlarmD, n); }

void GoLastAlarmDayRecord() { GoLastRecord(Kind::AlarmD); }
void GoLastAlarmHourRecord() { GoLastRecord(Kind::AlarmH); }
void GoLastOldHourRecord() { GoLastRecord(Kind::OldHour); }
void GoLastOldDayRecord() { GoLastRecord(Kind::OldDay); }
void GoLastOldMonRecord() { GoLastRecord(Kind::OldMon); }
void GoLastOldChangRecord() { GoLastRecord(Kind::OldChang); }
void GoLastOldOperRecord() { GoLastRecord(Kind::OldOper); }
void GoLastOldSpecRecord() { GoLastRecord(Kind::OldSpec); }
void GoLastOldMeasRecord() { GoLastRecord(Kind::OldMeas); }
