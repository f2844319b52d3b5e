/*
 * Binds table kinds to their files, creates missing ones, and appends or rewrites single records
 * of the directory and the gas table. Per-corrector binders share one identifier check before a
 * path is built; the two fixed kinds join a relative path to the program folder. Binding the
 * directory also seals passwords still stored in clear. The record writers steer the store's state
 * for the kind: data source on the table, table open, record edited, then posted or cancelled, and
 * the table closed. The Create functions take no path, so a bind must come first.
 */
#include "database/DbTables.h"

#include "common/Clock.h"
#include "common/DateUtil.h"
#include "common/StrUtil.h"
#include "database/DbHolder.h"
#include "database/DbQueries.h"
#include "database/DbState.h"
#include "database/DbStore.h"
#include "platform/PasswordVault.h"
#include "database/TableKinds.h"
#include "database/TableSchema.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <utility>
#include <vector>

namespace {

// Plain concatenation: the separator between folder and file name has to come from ExeDir or from
// rel.
bool BindFixed(int kind, const char* rel) { return BindAndCreate(kind, St().ExeDir + QString::fromLatin1(rel)); }

bool CreateIfMissing(int kind) { return CreateBoundTable(kind); }

}   // namespace

bool CheckCorrectorId(const QString& id)
{
    if (id.isEmpty())
        return false;
    if (IsValidCorrectorId(id))
        return true;
    ErrorBox(QStringLiteral("Ошибка!!! не определен корректор"));
    return false;
}

bool BindCorrectorTable(int kind, const QString& id)
{
    // The kind is tested first, so a wrong kind fails without the message box that a malformed
    // identifier raises. KindTablePath thus gets only an identifier that passed the check.
    if (!IsPerCorrectorKind(kind) || !CheckCorrectorId(id))
        return false;
    return BindAndCreate(kind, KindTablePath(kind, id));
}

bool BindDirectoryTable()
{
    if (!BindFixed(Kind::Zept, DirectoryTableRel))
        return false;
    // Sealing looks up the path that was just bound, so it has to follow the bind. It returns
    // nothing and cannot turn a good bind into a failure.
    ProtectStoredPasswords();
    return true;
}

bool CreateDirectoryTable() { return CreateIfMissing(Kind::Zept); }
bool BindGasTable() { return BindFixed(Kind::Gas, GasTableRel); }
bool CreateGasTable() { return CreateIfMissing(Kind::Gas); }

bool BindHourTable(const QString& id) { return BindCorrectorTable(Kind::Hour, id); }
bool BindDayTable(const QString& id) { return BindCorrectorTable(Kind::Day, id); }
bool BindMonTable(const QString& id) { return BindCorrectorTable(Kind::Mon, id); }
bool BindChangTable(const QString& id) { return BindCorrectorTable(Kind::Chang, id); }
bool BindAlarmTable(const QString& id) { return BindCorrectorTable(Kind::Alarm, id); }
bool BindOperTable(const QString& id) { return BindCorrectorTable(Kind::Oper, id); }
bool BindSpecTable(const QString& id) { return BindCorrectorTable(Kind::Special, id); }
bool BindMeasTable(const QString& id) { return BindCorrectorTable(Kind::Meas, id); }
bool BindEdTable(const QString& id) { return BindCorrectorTable(Kind::Ed, id); }
bool BindEmTable(const QString& id) { return BindCorrectorTable(Kind::Em, id); }
bool BindPollBookTable(const QString& id) { return BindCorrectorTable(Kind::BookQ, id); }
bool BindAlarmDayTable(const QString& id) { return BindCorrectorTable(Kind::AlarmD, id); }
bool BindAlarmHourTable(const QString& id) { return BindCorrectorTable(Kind::AlarmH, id); }
bool BindOldHourTable(const QString& id) { return BindCorrectorTable(Kind::OldHour, id); }
bool BindOldDayTable(const QString& id) { return BindCorrectorTable(Kind::OldDay, id); }
bool BindOldMonTable(const QString& id) { return BindCorrectorTable(Kind::OldMon, id); }
bool BindOldChangTable(const QString& id) { return BindCorrectorTable(Kind::OldChang, id); }
bool BindOldOperTable(const QString& id) { return BindCorrectorTable(Kind::OldOper, id); }
bool BindOldSpecTable(const QString& id) { return BindCorrectorTable(Kind::OldSpec, id); }
bool BindOldMeasTable(const QString& id) { return BindCorrectorTable(Kind::OldMeas, id); }

bool CreateHourTable() { return CreateIfMissing(Kind::Hour); }
bool CreateDayTable() { return CreateIfMissing(Kind::Day); }
bool CreateMonTable() { return CreateIfMissing(Kind::Mon); }
bool CreateChangTable() { return CreateIfMissing(Kind::Chang); }
bool CreateAlarmTable() { return CreateIfMissing(Kind::Alarm); }
bool CreateOperTable() { return CreateIfMissing(Kind::Oper); }
bool CreateSpecTable() { return CreateIfMissing(Kind::Special); }
bool CreateMeasTable() { return CreateIfMissing(Kind::Meas); }
bool CreateEdTable() { return CreateIfMissing(Kind::Ed); }
bool CreateEmTable() { return CreateIfMissing(Kind::Em); }
bool CreatePollBookTable() { return CreateIfMissing(Kind::BookQ); }

// ---- directory records -----------------------------------------------------

bool OpenDirectoryForAppend()
{
    // Navigation moves the data source's dataset while edits go to the table, so the source is set
    // to the table before the cursor is moved.
    SetDataSource(Kind::Zept, DataSource::Table);
    if (!OpenTable(Kind::Zept))
        return false;
    GoLastRecord(Kind::Zept);
    return InsertRecord(Kind::Zept) && EditRecord(Kind::Zept);
}

bool AddDirectoryRecord()
{
    const QString id = CurrentCorrectorId();
    if (!CheckCorrectorId(id))
        return false;
    const DbHooks& h = DbHook();
    if (!OpenDirectoryForAppend())
        return false;
    // Pairs of field number and value. A hook that is not set gives an empty text, and for the
    // address the text "0". Field 1 is not written here.
    std::vector<std::pair<int, QVariant>> values = {
        {2, id},
        {3, h.ShownCorrectorNumber ? h.ShownCorrectorNumber() : QString()},
        {4, St().ModelName},
        {5, NowDateTime()},
        {6, h.EnterpriseText ? h.EnterpriseText() : QString()},
        {7, h.BranchText ? h.BranchText() : QString()},
        {8, QString::number(h.NetworkAddress ? h.NetworkAddress() : 0)},
    };
    // Snapshot text i goes to field 9 + i: text 0 to field 9, text 4 to field 13 (the one
    // ProtectStoredPasswords seals), text 15 to field 24. Fields 25 to 27 follow below, so the
    // three ranges must not overlap.
    for (int i = 0; i < 16; ++i)
        values.emplace_back(9 + i, Db().EdCorSnapshot[static_cast<std::size_t>(i)]);
    // The image entry comment is asked for only when IsNewCor is set; in the other cases, or when
    // the comment is empty, field 26 gets "0".
    const QString mark = St().IsNewCor && h.ImageEntryComment ? h.ImageEntryComment() : QString();
    values.emplace_back(25, QStringLiteral("0"));
    values.emplace_back(26, mark.isEmpty() ? QStringLiteral("0") : mark);
    values.emplace_back(27, DeviceEpoch());
    bool ok = true;
    // After the first refused value the && skips the remaining writes and the post, so a partly
    // filled record is never posted but cancelled below.
    for (const auto& [n, v] : values)
        ok = ok && SetFieldValue(Kind::Zept, n, v);
    ok = ok && PostRecord(Kind::Zept);
    if (!ok)
        CancelRecord(Kind::Zept);
    // Closed on success and failure alike, and before the list file is written; that file is
    // rewritten only when a record was really added.
    CloseTablesByMask(KindMask(Kind::Zept));
    if (ok)
        WriteCorrectorListFile();
    return ok;
}

// Steps through the table from the first record and compares the shown text of keyField with key.
// The comparison is exact, and ReadTableField drops control characters and cuts at 255, so a key
// with such characters or a longer one cannot match.
bool WriteKeyedField(int kind, int keyField, const QString& key, int n, const QString& value)
{
    // The kind's table is closed and reopened so that the walk starts from a fresh state.
    // ReadTableField reads through the data source, so it must be the table that EditRecord
    // changes.
    CloseTablesByMask(KindMask(kind));
    SetDataSource(kind, DataSource::Table);
    if (!OpenTable(kind))
        return false;
    NavFirst(kind);
    bool matched = false;
    QString recKey = ReadTableField(kind, 1);
    // Field 1 steers the walk: a blank one, as an empty table gives, ends it before any
    // comparison.
    while (!StripSpaces(recKey).isEmpty() && !matched) {
        if (ReadTableField(kind, keyField) == key) {
            matched = EditRecord(kind) && SetFieldText(kind, n, value) && PostRecord(kind);
            if (!matched)
                CancelRecord(kind);
            break;   // the first match only, written or failed
        }
        NavNext(kind);
        const QString next = ReadTableField(kind, 1);
        // Field 1 unchanged after NavNext is taken as the end of the table; without this test the
        // loop would not stop on a last record that has no match. It relies on neighbouring
        // records having different texts in field 1.
        if (next == recKey)
            break;
        recKey = next;
    }
    CloseTablesByMask(KindMask(kind));
    return matched;
}

void WriteDirectoryField(const QString& id, const QString& value, int n)
{
    // The result is dropped: the directory is reselected even when no record matched, because the
    // walk has closed the kind's table in any case.
    WriteKeyedField(Kind::Zept, 2, id, n, value);
    SelectDirectory();
}

void ProtectStoredPasswords()
{
    const QString field = FieldName(Kind::Zept, 13);
    const QString path = BoundTablePath(Kind::Zept);
    if (field.isEmpty() || path.isEmpty())
        return;
    const QString conn = AcquireConnection(path);
    if (conn.isEmpty())
        return;
    {
        // The inner block ends the database handle and both queries before the connection name is
        // released.
        QSqlDatabase db = QSqlDatabase::database(conn, false);
        const QString table = QStringLiteral("\"%1\"").arg(QString::fromLatin1(KindInfo(Kind::Zept)->sqlTable));
        const QString column = QuotedField(Kind::Zept, 13);
        QSqlQuery q(db);
        std::vector<std::pair<qint64, QString>> plain;
        if (q.exec(QStringLiteral("SELECT rowid, %1 FROM %2").arg(column, table))) {
            while (q.next()) {
                const QString v = q.value(1).toString();
                // Empty and already sealed values are passed over, so repeated runs, one at each
                // directory bind, change nothing more and start no transaction.
                if (!v.isEmpty() && !IsSealedPassword(v))
                    plain.emplace_back(q.value(0).toLongLong(), v);
            }
        } else {
            DbErrorHandler(DbErrorOf(q.lastError()));
        }
        // The rows were gathered first, and the SELECT is finished here so that no read cursor is
        // open while the same rows are updated.
        q.finish();
        if (!plain.empty() && db.transaction()) {
            QSqlQuery u(db);
            bool ok = u.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(table, column));
            for (const auto& [key, text] : plain) {
                const QString sealed = SealPassword(text);
                // An empty seal leaves ok true, so rows sealed before it are still committed,
                // while a failed prepare or update leads to the rollback of all.
                if (!ok || sealed.isEmpty())
                    break;   // no key: leave the values as they are rather than lose them
                u.addBindValue(sealed);
                u.addBindValue(key);
                ok = u.exec();
            }
            if (ok && db.commit()) {
                // nothing more: secure_delete has overwritten the old texts
            } else {
                if (!ok)
                    DbErrorHandler(DbErrorOf(u.lastError()));
                db.rollback();
            }
        }
    }
    ReleaseConnection(conn);
}

// ---- gas records -------------------------------------------------------------

bool AddGasRecord(const std::array<QString, 4>& texts)
{
    // Binding first also creates the gas table when it is missing, so the append has a file to
    // open.
    if (!BindGasTable())
        return false;
    SetDataSource(Kind::Gas, DataSource::Table);
    if (!OpenTable(Kind::Gas))
        return false;
    GoLastRecord(Kind::Gas);
    bool ok = InsertRecord(Kind::Gas) && EditRecord(Kind::Gas) && SetFieldValue(Kind::Gas, 2, NowDateTime());
    // Text i goes to field 3 + i: the name to field 3, which WriteGasField searches, and the last
    // text to field 6. Field 2 takes the time and field 7 starts as "0".
    for (int i = 0; i < 4; ++i)
        ok = ok && SetFieldText(Kind::Gas, 3 + i, texts[static_cast<std::size_t>(i)]);
    ok = ok && SetFieldText(Kind::Gas, 7, QStringLiteral("0")) && PostRecord(Kind::Gas);
    if (!ok)
        CancelRecord(Kind::Gas);
    CloseTablesByMask(KindMask(Kind::Gas));
    return ok;
}

void WriteGasField(const QString& name, const QString& value, int n)
{
    WriteKeyedField(Kind::Gas, 3, name, n, value);
    OpenGasQuery();
}
