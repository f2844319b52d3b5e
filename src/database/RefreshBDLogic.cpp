#include "database/RefreshBDLogic.h"

#include "database/DbHolder.h"
#include "database/DbQueries.h"
#include "database/DbState.h"
#include "database/DbStore.h"
#include "database/DbTables.h"
#include "database/FileSetAside.h"
#include "database/TableKinds.h"

#include <QFile>
#include <QFileInfo>
#include <vector>

const std::array<RegenerationKind, 7> RegenerationKinds = {{
    {Kind::Day, Kind::OldDay, 55, 27},
    {Kind::Hour, Kind::OldHour, 53, 25},
    {Kind::Mon, Kind::OldMon, 55, 27},
    {Kind::Chang, Kind::OldChang, 15, 15},
    {Kind::Oper, Kind::OldOper, 18, 18},
    {Kind::Special, Kind::OldSpec, 12, 12},
    {Kind::Meas, Kind::OldMeas, 15, 15},
}};

namespace {

bool asked(const StopAsked& stop) { return stop && stop(); }

// The old table's records as the values of new ones; false on a stop.
bool ReadOldRecords(const RegenerationKind& k, const QString& id, const StopAsked& stop,
                    std::vector<RecordValues>* records)
{
    if (!QFileInfo::exists(KindTablePath(k.oldKind, id)))
        return true;   // nothing to copy: the new table starts empty
    if (!OpenCorrectorQuery(k.oldKind, id))
        return false;
    bool stopped = false;
    WalkSelection(k.oldKind, [&] {
        if (asked(stop)) {
            stopped = true;
            return false;
        }
        // Field 1 numbers the records anew; the texts go back through the
        // new table's field types.
        RecordValues v(static_cast<std::size_t>(k.fields) + 1);
        for (int i = 2; i <= k.fields; ++i)
            v[std::size_t(i)] = i <= k.oldFields ? ReadTableField(k.oldKind, i) : QStringLiteral("0");
        records->push_back(std::move(v));
        return true;
    });
    ResetQueriesByMask(KindMask(k.oldKind));
    CloseTableFile(KindTablePath(k.oldKind, id));
    return !stopped;
}

}   // namespace

bool RegenerateTable(const RegenerationKind& k, const QString& id, const StopAsked& stop)
{
    const QString path = KindTablePath(k.kind, id);
    if (path.isEmpty())
        return false;
    if (QFileInfo::exists(path))
        return true;
    std::vector<RecordValues> records;
    if (!ReadOldRecords(k, id, stop, &records))
        return false;
    // Built under a name no table scan takes, then renamed in.
    const QString building = path + QStringLiteral(".new");
    CloseTableFile(building);
    QFile::remove(building);
    BindTableFile(k.kind, building);
    bool ok = CreateBoundTable(k.kind) && AppendRecords(k.kind, records);
    ResetQueriesByMask(KindMask(k.kind));
    CloseTableFile(building);
    if (ok && !RenameFile(building, path)) {
        DbErrorHandler({DbCode::IoError, QStringLiteral("cannot rename ") + building});
        ok = false;
    }
    if (!ok)
        QFile::remove(building);
    BindTableFile(k.kind, path);
    return ok;
}

bool RegenerateCorrector(const QString& id, const StopAsked& stop)
{
    bool ok = true;
    for (const RegenerationKind& k : RegenerationKinds) {
        if (asked(stop))
            return false;
        ok = RegenerateTable(k, id, stop) && ok;
    }
    return ok;
}

namespace {
bool regenerateKind(int kind, const QString& id)
{
    for (const RegenerationKind& k : RegenerationKinds)
        if (k.kind == kind)
            return RegenerateTable(k, id);
    return false;
}
}   // namespace

bool RegenerateDayTable(const QString& id) { return regenerateKind(Kind::Day, id); }
bool RegenerateHourTable(const QString& id) { return regenerateKind(Kind::Hour, id); }
bool RegenerateMonTable(const QString& id) { return regenerateKind(Kind::Mon, id); }
bool RegenerateChangTable(const QString& id) { return regenerateKind(Kind::Chang, id); }
bool RegenerateOperTable(const QString& id) { return regenerateKind(Kind::Oper, id); }
bool RegenerateSpecTable(const QString& id) { return regenerateKind(Kind::Special, id); }
bool RegenerateMeasTable(const QString& id) { return regenerateKind(Kind::Meas, id); }

void RegenerateAllCorrectors(const std::function<void(int count)>& count, const std::function<void()>& step,
                             const StopAsked& stop)
{
    // The polling window's list is filled again by the start-up later.
    if (DbHook().SetCorrectorChecklist)
        DbHook().SetCorrectorChecklist({}, {});
    QStringList ids;
    if (SelectDirectory())
        WalkSelection(Kind::Zept, [&] {
            ids << ReadTableField(Kind::Zept, 2);
            return true;
        });
    CloseTablesByMask(KindMask(Kind::Zept));
    if (count)
        count(int(ids.size()));
    for (const QString& id : ids) {
        if (step)
            step();
        if (asked(stop))
            break;
        if (IsValidCorrectorId(id))
            RegenerateCorrector(id, stop);
    }
}
