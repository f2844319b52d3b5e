/*
 * Selects records of the bound tables and steps through them. The selections go through
 * OpenSelection, which binds the directory or gas table if needed, drops the kind's former query
 * and opens query and table; WalkSelection then visits the records one by one. Each kind has a
 * single selection with one current record, shared by the functions here, so selecting a kind
 * again replaces what an earlier caller was reading. Tables of a corrector must be bound by its
 * identifier before they are selected, which OpenCorrectorQuery and OpenRangeQuery do.
 */
#include "database/DbQueries.h"

#include "common/DateUtil.h"
#include "common/StrUtil.h"
#include "common/TextFile.h"
#include "database/DbState.h"
#include "database/DbStore.h"
#include "database/DbTables.h"
#include "database/FieldCodec.h"
#include "database/TableKinds.h"
#include "database/TableSchema.h"
#include "shell/ProgramState.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kZero = QStringLiteral("0");

// The directory and the gas table are bound on first use; the others by
// their identifier before they get here.
bool EnsureBound(int kind)
{
    // For the two fixed kinds the bound path is compared with the expected file, so a different
    // table bound under the kind is replaced. For other kinds it is enough that some table is
    // bound; whether it belongs to the right corrector is up to the caller.
    const char* fixed = kind == Kind::Zept ? DirectoryTableRel : kind == Kind::Gas ? GasTableRel : nullptr;
    if (!fixed)
        return !BoundTablePath(kind).isEmpty();
    if (BoundTablePath(kind) == St().ExeDir + QString::fromLatin1(fixed))
        return true;
    return kind == Kind::Zept ? BindDirectoryTable() : BindGasTable();
}

// The value travels as a bound parameter, so an apostrophe in a gas name does not break the
// condition.
QString EqualsWhere(int kind, int n) { return QuotedField(kind, n) + QStringLiteral(" = ?"); }

bool SelectAll(int kind) { return OpenSelection(kind, AllRecordsWhere(kind), {kZero}); }

// Walks the all-correctors selection of the directory.
int WalkDirectory(const std::function<bool()>& work)
{
    // 0 stands both for a failed selection and for a directory without records.
    if (!SelectDirectory())
        return 0;
    return WalkSelection(Kind::Zept, work);
}

void SetLastRow(int row, const std::array<QString, 4>& cells)
{
    // The row is not range-checked, so callers must pass a LastRow constant. Cells keep ten
    // characters, which reduces "01.02.2024 10:00" to "01.02.2024".
    auto& r = Db().LastRecordTable[static_cast<std::size_t>(row)];
    for (std::size_t i = 0; i < r.size(); ++i)
        r[i] = cells[i].left(10);
}

void ReadLastRecord(int kind, int row, const QString& id)
{
    // A missing identifier or a failed query leaves the row with its former contents; it is
    // blanked only after the query has opened.
    if (id.isEmpty() || !OpenCorrectorQuery(kind, id))
        return;
    GoLastRecord(kind);
    SetLastRow(row, {});
    if (ReadTableField(kind, 1).isEmpty())
        return;   // the table stays open, as the callers expect of an empty one
    // Field 6 is filled with leading zeros to five characters, so "42" is shown as "00042".
    SetLastRow(row, {ReadTableField(kind, 2), PadLeft(u'0', ReadTableField(kind, 6), 5),
                     ReadTableField(kind, 7), ReadTableField(kind, 8)});
    CloseTablesByMask(KindMask(kind));
}

QDateTime BoundText(const QString& text) { return StrToDateTimeDef0(text); }

}   // namespace

// The condition carries one placeholder, for which callers bind "0" as the first value. The field
// compared is 3 for the gas table and 2 for the other kinds.
QString AllRecordsWhere(int kind) { return QuotedField(kind, kind == Kind::Gas ? 3 : 2) + QStringLiteral(" <> ?"); }

bool OpenSelection(int kind, const QString& where, const QVariantList& binds)
{
    if (!EnsureBound(kind))
        return false;
    // The former query of this kind is dropped before the new one opens. A WalkSelection callback
    // must therefore not select its own kind again, or the walk goes on in another selection.
    ResetQueriesByMask(KindMask(kind));
    return OpenQuery(kind, where, binds) && OpenTable(kind);
}

// Visits the records from the first on and returns how many were handed to work. An unchanged
// field 1 after NavNext is taken as the end: with keys 1, 2, 3 the step after 3 reads 3 again and
// the result is 3. Neighbouring records must therefore differ in field 1, or the walk ends early.
int WalkSelection(int kind, const std::function<bool()>& work)
{
    NavFirst(kind);
    QString key = ReadTableField(kind, 1);
    int visited = 0;
    // An empty or blank key means there is no record, so an empty selection returns 0 without
    // calling work.
    while (!StripSpaces(key).isEmpty()) {
        // Counted before work is called, so the record on which work stops the walk is included.
        ++visited;
        if (!work())
            break;
        NavNext(kind);
        const QString next = ReadTableField(kind, 1);
        if (next == key)
            break;
        key = next;
    }
    return visited;
}

// ---- directory -------------------------------------------------------------

bool SelectDirectory() { return SelectAll(Kind::Zept); }

// Searches record by record with the whole directory selected. On success the walk stops before
// moving on, so the found corrector stays the current record and its fields can be read at once.
bool LocateCorrector(const QString& id)
{
    bool found = false;
    WalkDirectory([&] {
        found = ReadTableField(Kind::Zept, 2) == id;
        return !found;
    });
    return found;
}

bool LocateCorrectorCloseTable(const QString& id)
{
    // The answer is taken before the table is closed; afterwards the current record can no longer
    // be relied on.
    const bool found = LocateCorrector(id);
    CloseTablesByMask(KindMask(Kind::Zept));
    return found;
}

bool IsCorrectorInDb(const QString& id)
{
    // A refused identifier returns before any selection, so the directory's current record is
    // untouched. Otherwise the selection is narrowed to this one corrector and stays so after the
    // call.
    if (!CheckCorrectorId(id))
        return false;
    return OpenSelection(Kind::Zept, EqualsWhere(Kind::Zept, 2), {id})
        && ReadTableField(Kind::Zept, 2) == id;
}

void SyncDirectoryHeader(const QString& id)
{
    if (!IsCorrectorInDb(id))
        return;
    // Relies on IsCorrectorInDb having left the corrector's own record current. An unset hook
    // counts as empty text or address 0, and that is written too if the record holds something
    // else.
    const DbHooks& h = DbHook();
    const std::pair<int, QString> shown[] = {
        {6, h.EnterpriseText ? h.EnterpriseText() : QString()},
        {7, h.BranchText ? h.BranchText() : QString()},
        {8, QString::number(h.NetworkAddress ? h.NetworkAddress() : 0)},
    };
    // Read all three before writing: each write reselects the directory.
    std::vector<std::pair<int, QString>> changed;
    // Only fields that differ are collected, so a record that already matches causes no write.
    for (const auto& [n, text] : shown)
        if (ReadTableField(Kind::Zept, n) != text)
            changed.emplace_back(n, text);
    for (const auto& [n, text] : changed)
        WriteDirectoryField(id, text, n);
}

QString CorrectorChecklistLine(const QString& type, const QString& serial, const QString& owner,
                               const QString& id)
{
    // The serial number is not padded, so the columns after it shift with its length. With a type
    // of up to 11, a serial of 8 and an identifier of up to 15 characters the line has 11 + 2 + 8
    // + 2 + 32 + 15 = 70.
    return PadRight(u' ', type, 11) + QStringLiteral(" №") + serial + QStringLiteral("  ")
         + PadRight(u' ', owner.left(32), 32) + PadLeft(u' ', id, 15);
}

// Lines and ticks are built in the same walk, so index i means the same corrector in both. Either
// output pointer may be null.
void FillCorrectorChecklist(QStringList* linesOut, QList<bool>* ticksOut)
{
    QStringList lines;
    QList<bool> ticks;
    WalkDirectory([&] {
        lines << CorrectorChecklistLine(ReadTableField(Kind::Zept, 4), ReadTableField(Kind::Zept, 3),
                                        ReadTableField(Kind::Zept, 9), ReadTableField(Kind::Zept, 2));
        const QString mask = ReadTableField(Kind::Zept, 24);
        // Only the first character of the mask counts: "1000" is ticked, "0111" and an empty mask
        // are not.
        ticks << (!mask.isEmpty() && mask.at(0) != u'0');
        return true;
    });
    CloseTablesByMask(KindMask(Kind::Zept));
    // Selected afresh after the close, because callers get the directory back open with all its
    // records rather than closed after the walk.
    SelectDirectory();
    if (DbHook().SetCorrectorChecklist)
        DbHook().SetCorrectorChecklist(lines, ticks);
    if (linesOut)
        *linesOut = lines;
    if (ticksOut)
        *ticksOut = ticks;
}

void WriteCorrectorListFile()
{
    QStringList ids;
    // If the directory cannot be selected, the list stays empty and the file is still written,
    // without identifiers.
    WalkDirectory([&] {
        ids << ReadTableField(Kind::Zept, 2);
        return true;
    });
    const QString path = St().ExeDir + QString::fromLatin1(CorrectorListRel);
    QDir().mkpath(QFileInfo(path).absolutePath());
    WriteTextLines(path, ids);
}

void EnsureEnergyTables()
{
    BindDirectoryTable();
    QStringList ids;
    // The identifiers are gathered first and the tables bound afterwards, which keeps the binding
    // out of the running walk.
    WalkDirectory([&] {
        ids << ReadTableField(Kind::Zept, 2);
        return true;
    });
    for (const QString& id : ids) {
        if (!IsValidCorrectorId(id))
            continue;   // a hand-edited record names no table
        // The file is tested separately for each kind, so a corrector that has only one of its two
        // energy tables gets just the other bound.
        if (!QFileInfo::exists(KindTablePath(Kind::Ed, id)))
            BindEdTable(id);
        if (!QFileInfo::exists(KindTablePath(Kind::Em, id)))
            BindEmTable(id);
    }
    CloseTablesByMask(KindMask(Kind::Zept) | KindMask(Kind::Ed) | KindMask(Kind::Em));
}

// ---- gas -------------------------------------------------------------------

bool OpenGasQuery()
{
    // True says that the query and table opened, not that there is a gas record; callers must
    // check a field for that.
    const bool ok = SelectAll(Kind::Gas);
    NavFirst(Kind::Gas);
    return ok;
}

bool IsGasInDb(const QString& name)
{
    // The comparison after the query rejects an empty result and is exact in letter case. The
    // selection stays narrowed to this name, so call OpenGasQuery to see the full list again.
    return OpenSelection(Kind::Gas, EqualsWhere(Kind::Gas, 3), {name}) && ReadTableField(Kind::Gas, 3) == name;
}

// ---- per-corrector tables ----------------------------------------------------

bool OpenCorrectorQuery(int kind, const QString& id)
{
    // Binding comes first because OpenSelection accepts whatever table is bound to the kind;
    // without it, the records of the corrector used before would be selected.
    if (id.isEmpty() || !BindCorrectorTable(kind, id))
        return false;
    return SelectAll(kind);
}

// These wrappers only fix the kind. As with OpenCorrectorQuery, true does not promise a record.
bool OpenHourQuery(const QString& id) { return OpenCorrectorQuery(Kind::Hour, id); }
bool OpenDayQuery(const QString& id) { return OpenCorrectorQuery(Kind::Day, id); }
bool OpenMonQuery(const QString& id) { return OpenCorrectorQuery(Kind::Mon, id); }
bool OpenChangQuery(const QString& id) { return OpenCorrectorQuery(Kind::Chang, id); }
bool OpenAlarmQuery(const QString& id) { return OpenCorrectorQuery(Kind::Alarm, id); }
bool OpenOperQuery(const QString& id) { return OpenCorrectorQuery(Kind::Oper, id); }
bool OpenSpecQuery(const QString& id) { return OpenCorrectorQuery(Kind::Special, id); }
bool OpenMeasQuery(const QString& id) { return OpenCorrectorQuery(Kind::Meas, id); }
bool OpenBookQQuery(const QString& id) { return OpenCorrectorQuery(Kind::BookQ, id); }
bool OpenEdQuery(const QString& id) { return OpenCorrectorQuery(Kind::Ed, id); }
bool OpenEmQuery(const QString& id) { return OpenCorrectorQuery(Kind::Em, id); }
bool OpenAlarmDayQuery(const QString& id) { return OpenCorrectorQuery(Kind::AlarmD, id); }
bool OpenAlarmHourQuery(const QString& id) { return OpenCorrectorQuery(Kind::AlarmH, id); }
bool OpenOldHourQuery(const QString& id) { return OpenCorrectorQuery(Kind::OldHour, id); }
bool OpenOldDayQuery(const QString& id) { return OpenCorrectorQuery(Kind::OldDay, id); }
bool OpenOldMonQuery(const QString& id) { return OpenCorrectorQuery(Kind::OldMon, id); }
bool OpenOldChangQuery(const QString& id) { return OpenCorrectorQuery(Kind::OldChang, id); }
bool OpenOldOperQuery(const QString& id) { return OpenCorrectorQuery(Kind::OldOper, id); }
bool OpenOldSpecQuery(const QString& id) { return OpenCorrectorQuery(Kind::OldSpec, id); }
bool OpenOldMeasQuery(const QString& id) { return OpenCorrectorQuery(Kind::OldMeas, id); }

bool OpenRangeQuery(int kind, int dateTimeField, const QString& id, const QDateTime& from,
                    const QDateTime& to)
{
    // The table is bound before the dates are tested, so a call refused for an invalid date may
    // still have switched the kind to this corrector.
    if (id.isEmpty() || !BindCorrectorTable(kind, id) || !from.isValid() || !to.isValid())
        return false;
    const QString field = QuotedField(kind, dateTimeField);
    // Both ends belong to the range. The placeholders are filled in order: "0" for
    // AllRecordsWhere, then the lower and the upper bound.
    const QString where = AllRecordsWhere(kind)
                        + QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(field);
    // Unlike OpenCorrectorQuery this also answers false when no record lies in the range, for
    // example when from is later than to. The empty selection is left open then.
    return OpenSelection(kind, where, {kZero, IsoDateTime(from), IsoDateTime(to)})
        && !ReadTableField(kind, 1).isEmpty();
}

bool OpenMeasRange(const QString& id, const QDateTime& from, const QDateTime& to)
{
    // The number is the field holding the record's date and time. It differs by kind: 5 here, 11
    // for Special, 14 for Oper and 20 for both alarm kinds.
    return OpenRangeQuery(Kind::Meas, 5, id, from, to);
}
bool OpenSpecRange(const QString& id, const QDateTime& from, const QDateTime& to)
{
    return OpenRangeQuery(Kind::Special, 11, id, from, to);
}
bool OpenOperRange(const QString& id, const QDateTime& from, const QDateTime& to)
{
    return OpenRangeQuery(Kind::Oper, 14, id, from, to);
}
bool OpenAlarmDayRange(const QString& id, const QDateTime& from, const QDateTime& to)
{
    return OpenRangeQuery(Kind::AlarmD, 20, id, from, to);
}
bool OpenAlarmHourRange(const QString& id, const QDateTime& from, const QDateTime& to)
{
    return OpenRangeQuery(Kind::AlarmH, 20, id, from, to);
}
bool OpenMeasRange(const QString& id, const QString& from, const QString& to)
{
    return OpenMeasRange(id, BoundText(from), BoundText(to));
}
bool OpenSpecRange(const QString& id, const QString& from, const QString& to)
{
    return OpenSpecRange(id, BoundText(from), BoundText(to));
}
bool OpenOperRange(const QString& id, const QString& from, const QString& to)
{
    return OpenOperRange(id, BoundText(from), BoundText(to));
}

// ---- last records ------------------------------------------------------------

void ReadLastHourRecord(const QString& id) { ReadLastRecord(Kind::Hour, LastRow::Hour, id); }
void ReadLastDayRecord(const QString& id) { ReadLastRecord(Kind::Day, LastRow::Day, id); }
void ReadLastMonRecord(const QString& id) { ReadLastRecord(Kind::Mon, LastRow::Mon, id); }
void ReadLastAlarmRecord(const QString& id) { ReadLastRecord(Kind::Alarm, LastRow::Alarm, id); }
void ReadLastChangRecord(const QString& id) { ReadLastRecord(Kind::Chang, LastRow::Chang, id); }
void ReadLastOperRecord(const QString& id) { ReadLastRecord(Kind::Oper, LastRow::Oper, id); }
void ReadLastSpecRecord(const QString& id) { ReadLastRecord(Kind::Special, LastRow::Special, id); }

// Fills only the first cell, with field 2, and leaves the others blank. The table stays open
// afterwards, whereas ReadLastRecord closes it once a record was read.
void ReadLastMeasRecord(const QString& id)
{
    if (id.isEmpty() || !OpenMeasQuery(id))
        return;
    GoLastRecord(Kind::Meas);
    SetLastRow(LastRow::Meas, {});
    if (!ReadTableField(Kind::Meas, 1).isEmpty())
        Db().LastRecordTable[LastRow::Meas][0] = ReadTableField(Kind::Meas, 2).left(10);
}

void ReadLastRecords()
{
    // Takes the corrector from the directory's current record, so the caller must have placed it
    // there first. Without a record nothing is changed, the task mask included.
    const QString id = ReadTableField(Kind::Zept, 2);
    if (id.isEmpty())
        return;
    const std::uint8_t regime = St().PollRegime;
    // Regimes 2 and 3 use the task mask of the group, other regimes the corrector's own from field
    // 24. An unset group hook gives an empty mask.
    const QString mask = (regime == 2 || regime == 3)
                             ? (DbHook().GroupTaskMask ? DbHook().GroupTaskMask() : QString())
                             : ReadTableField(Kind::Zept, 24);
    Db().PollTaskMask = mask.left(20);
    ReadLastHourRecord(id);
    ReadLastDayRecord(id);
    ReadLastMonRecord(id);
    // For a new corrector the day and hour alarm selections are only opened; no row of
    // LastRecordTable is filled from them.
    if (St().IsNewCor) {
        OpenAlarmDayQuery(id);
        OpenAlarmHourQuery(id);
    } else {
        ReadLastAlarmRecord(id);
    }
    ReadLastChangRecord(id);
    ReadLastOperRecord(id);
    ReadLastSpecRecord(id);
    ReadLastMeasRecord(id);
}
