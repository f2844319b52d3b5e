/*
 * Keeps, for each table kind, a slot with a bound SQLite file, an open table, a filtered query and
 * a pending edit. A path is bound first; opening then takes a counted connection and loads only
 * the rowids, and whole records follow in blocks when a field is read. The slot's data source
 * decides whether moves and reads go to the table or to the query, while edits collect in a buffer
 * that PostRecord writes to the table. Bulk appends and deletes bypass that buffer. The state is
 * file-wide and unlocked, so calls belong on one thread.
 */
#include "database/DbStore.h"

#include "common/StrUtil.h"
#include "database/FieldCodec.h"
#include "platform/PasswordVault.h"
#include "database/Placeholder.h"
#include "database/TableKinds.h"
#include "database/TableSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <array>
#include <map>
#include <optional>
#include <vector>

#include <sys/stat.h>

namespace {

// ---- connections: one per file, shared by the table, the query and the
// viewer of a kind, so that a viewer's pending read never blocks a write.
// A connection stays open when its last user lets it go, so that a report
// that selects many times opens each file once (the engine also keeps its
// page cache); the file it was opened on is remembered, so that a file
// replaced meanwhile is opened anew rather than read through the old one.

struct FileId {
    // Device and inode together identify a file, so a new file renamed onto the same path can be
    // told from the old one.
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const FileId&) const = default;
};

// Empty when stat fails, so a file removed since no longer equals the id remembered for it.
std::optional<FileId> FileIdOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

struct Conn {
    QString name;
    // Datasets and running operations that use the connection; at 0 it is idle but still open.
    int refs = 0;
    std::optional<FileId> file;
    int lastUse = 0;   // when the last user let go
};
std::map<QString, Conn> g_conns;   // by canonical path
int g_connSerial = 0;
int g_useSerial = 0;
// Unused connections kept at most: a report over many correctors would
// otherwise hold a file open for each of their tables.
constexpr int kKeptIdle = 16;
// Read only when a connection is opened, so a new value does not reach those already open.
int g_busyMs = 5000;

void CloseConnection(std::map<QString, Conn>::iterator it)
{
    // Copied because the erase below destroys the entry that holds it, and the iterator with it.
    const QString name = it->second.name;
    g_conns.erase(it);
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

void ReportQuery(const QSqlQuery& q) { DbErrorHandler(DbErrorOf(q.lastError())); }

bool Exec(QSqlQuery& q, const QString& sql)
{
    if (q.exec(sql))
        return true;
    ReportQuery(q);
    return false;
}

// ---- datasets ----------------------------------------------------------------

struct Dataset {
    bool open = false;
    QString conn;
    QString where;
    QVariantList binds;
    // The rowids of the selection in ascending order. Binary searches rely on that order, and
    // positions are indexes into this list.
    std::vector<qint64> keys;
    int pos = -1;
    // Records read on demand a block at a time, so that a walk costs one
    // query per block rather than one per record.
    QSqlRecord layout;                                   // the names of the values
    int blockFrom = -1;                                  // position of block[0]
    std::vector<std::optional<QVariantList>> block;      // none: deleted meanwhile
};

// A forward walk over 5000 records takes three block queries: 2048, 2048 and 904 records.
constexpr int kBlockRecords = 2048;

// Keys and position stay, so the next field read fetches the current record afresh from the file.
void DropRecords(Dataset& d)
{
    d.blockFrom = -1;
    d.block.clear();
}

enum class EditState { Browse, Insert, Edit };

struct Slot {
    QString path, file;
    Dataset table, query;
    DataSource source = DataSource::Table;
    EditState state = EditState::Browse;
    // Holds only the fields set since the edit began; an UPDATE leaves the others as they are in
    // the file.
    std::map<int, QVariant> buffer;   // field number -> stored value
};

// Indexed by the kind itself, from 1; SlotOf never hands out element 0.
std::array<Slot, TableKindCount + 1> g_slots;
DatasetObserver g_observer;

Slot* SlotOf(int kind)
{
    if (kind < 1 || kind > TableKindCount)
        return nullptr;
    return &g_slots[static_cast<std::size_t>(kind)];
}

void Notify(int kind, DatasetEvent e)
{
    if (g_observer)
        g_observer(kind, e);
}

// Chosen anew on each call. Table and query keep separate positions, so switching the source also
// switches the current record.
Dataset& Source(Slot& s) { return s.source == DataSource::Table ? s.table : s.query; }

QString SqlTable(int kind)
{
    const TableKind* k = KindInfo(kind);
    return QStringLiteral("\"%1\"").arg(QString::fromLatin1(k ? k->sqlTable : ""));
}

// The fixed rowid order gives a viewer's rows the same sequence as the keys, and gives LoadKeys
// the ascending list that the searches need.
QString SelectSql(int kind, const Dataset& d, const QString& columns)
{
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columns, SqlTable(kind));
    if (!d.where.isEmpty())
        sql += QStringLiteral(" WHERE ") + d.where;
    return sql + QStringLiteral(" ORDER BY rowid");
}

void CloseDataset(int kind, Dataset& d)
{
    if (!d.open)
        return;
    // Sent while the dataset is still open, so the observer can let go of what it reads before the
    // connection is released.
    Notify(kind, DatasetEvent::Closing);
    d.open = false;
    d.keys.clear();
    d.pos = -1;
    DropRecords(d);
    const QString conn = d.conn;
    d.conn.clear();
    ReleaseConnection(conn);
}

// Fetches the rowids alone and stands on the first record, or on -1 when there is none. If the
// statement fails, the former keys and position are kept.
bool LoadKeys(int kind, Dataset& d)
{
    QSqlQuery q(QSqlDatabase::database(d.conn, false));
    q.setForwardOnly(true);
    if (!q.prepare(SelectSql(kind, d, QStringLiteral("rowid")))) {
        ReportQuery(q);
        return false;
    }
    for (const QVariant& v : d.binds)
        q.addBindValue(v);
    if (!q.exec()) {
        ReportQuery(q);
        return false;
    }
    d.keys.clear();
    while (q.next())
        d.keys.push_back(q.value(0).toLongLong());
    d.pos = d.keys.empty() ? -1 : 0;
    DropRecords(d);
    return true;
}

bool OpenDataset(int kind, Dataset& d, const QString& path)
{
    CloseDataset(kind, d);
    d.conn = AcquireConnection(path);
    if (d.conn.isEmpty())
        return false;
    if (!LoadKeys(kind, d)) {
        // A failed load gives its reference back at once; otherwise the connection would count as
        // used for good.
        ReleaseConnection(d.conn);
        d.conn.clear();
        return false;
    }
    d.open = true;
    Notify(kind, DatasetEvent::Opened);
    return true;
}

// Reads the block of records from position `from` on.
bool ReadBlock(int kind, Dataset& d, int from)
{
    DropRecords(d);
    // The last block is cut to what is left: from position 5000 of 6000 keys it holds 1000
    // records. The position must lie inside the list, as the last key is read below.
    const int count = std::min(kBlockRecords, static_cast<int>(d.keys.size()) - from);
    const auto first = d.keys.begin() + from, last = first + count;
    QString sql = QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid >= ? AND rowid <= ?").arg(SqlTable(kind));
    // The parentheses keep an OR inside the condition from escaping the rowid range.
    if (!d.where.isEmpty())
        sql += QStringLiteral(" AND (%1)").arg(d.where);
    QSqlQuery q(QSqlDatabase::database(d.conn, false));
    q.setForwardOnly(true);
    if (!q.prepare(sql + QStringLiteral(" ORDER BY rowid"))) {
        ReportQuery(q);
        return false;
    }
    // Bound by position: the two range bounds come first in the statement, then the values of the
    // condition.
    q.addBindValue(*first);
    q.addBindValue(*(last - 1));
    for (const QVariant& v : d.binds)
        q.addBindValue(v);
    if (!q.exec()) {
        ReportQuery(q);
        return false;
    }
    d.blockFrom = from;
    // Every position starts as absent and is filled only by a row that comes back. With keys 3, 7,
    // 9 and rows 3 and 9 returned, the middle one stays empty and reads as deleted.
    d.block.assign(static_cast<std::size_t>(count), std::nullopt);
    d.layout = q.record();
    // The leading rowid is no field of the table; without it, name i of the layout belongs to
    // value i of the record.
    d.layout.remove(0);
    while (q.next()) {
        // Matched by key and not by counting rows, since rows may have gone or come since the keys
        // were loaded. A new row 8 between keys 7 and 9 finds 9, differs and is skipped.
        const auto at = std::lower_bound(first, last, q.value(0).toLongLong());
        if (at == last || *at != q.value(0).toLongLong())
            continue;   // appended meanwhile
        QVariantList values;
        values.reserve(d.layout.count());
        for (int i = 1; i <= d.layout.count(); ++i)
            values.push_back(q.value(i));
        d.block[static_cast<std::size_t>(at - first)] = std::move(values);
    }
    return true;
}

// The values of the current record, named by d.layout; null without one.
const QVariantList* CurrentRecord(int kind, Dataset& d)
{
    if (!d.open || d.pos < 0)
        return nullptr;
    // Reads a new block when the position lies outside the loaded one or none is loaded; the block
    // starts at the current position.
    if (d.blockFrom < 0 || d.pos < d.blockFrom || d.pos >= d.blockFrom + static_cast<int>(d.block.size())) {
        if (!ReadBlock(kind, d, d.pos))
            return nullptr;
    }
    const auto& values = d.block[static_cast<std::size_t>(d.pos - d.blockFrom)];
    return values ? &*values : nullptr;   // none: deleted meanwhile
}

void Move(int kind, int pos)
{
    Slot* s = SlotOf(kind);
    if (!s)
        return;
    Dataset& d = Source(*s);
    if (!d.open || d.keys.empty())
        return;
    // Positions outside the list stop at its ends: with 10 records, 12 becomes 9 and -1 becomes 0.
    // A move that ends where it began sends no event, so a walk can see that the end is reached.
    pos = std::clamp(pos, 0, static_cast<int>(d.keys.size()) - 1);
    if (pos == d.pos)
        return;
    d.pos = pos;
    Notify(kind, DatasetEvent::Moved);
}

// The list whose names a reader of kind t uses: the old-format kinds read
// with the names of their current-format kinds.
int NameKind(int t)
{
    switch (t) {
    case Kind::OldHour: return Kind::Hour;
    case Kind::OldDay: return Kind::Day;
    case Kind::OldMon: return Kind::Mon;
    case Kind::OldChang: return Kind::Chang;
    case Kind::OldOper: return Kind::Oper;
    case Kind::OldSpec: return Kind::Special;
    case Kind::OldMeas: return Kind::Meas;
    default: return t;
    }
}

// EncodeField seals this field and ReadTableField opens it; both ask here, so they stay in step.
bool IsPasswordField(int kind, int n) { return kind == Kind::Zept && n == 13; }

QString CreateTableSql(int kind)
{
    QStringList cols;
    const int count = LoadedFieldCount(kind);
    for (int n = 1; n <= count; ++n) {
        const FieldDesc& d = FieldOf(kind, n);
        const FieldType t = DescType(d);
        const QString name = QuotedField(kind, n);
        switch (t) {
        case FieldType::None: continue;
        case FieldType::AutoInc: cols << name + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT"); continue;
        // NOT NULL without a default: an insert that leaves out a number field is refused by the
        // engine.
        case FieldType::Integer: cols << name + QStringLiteral(" INTEGER NOT NULL"); continue;
        case FieldType::Float:
        case FieldType::Currency: cols << name + QStringLiteral(" REAL NOT NULL"); continue;
        case FieldType::String:
            // SQLite does not limit text by a declared length, so a check does. A size of 10 gives
            // CHECK(length(name) <= 10), which a null value passes.
            cols << (d.size > 0 ? QStringLiteral("%1 TEXT CHECK(length(%1) <= %2)").arg(name).arg(d.size)
                                : name + QStringLiteral(" TEXT"));
            continue;
        case FieldType::Date:
        case FieldType::Time:
        case FieldType::DateTime: cols << name + QStringLiteral(" TEXT"); continue;
        }
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(SqlTable(kind), cols.join(QStringLiteral(", ")));
}

QString InsertSql(int kind, const std::vector<int>& fields)
{
    QStringList names, marks;
    for (int n : fields) {
        names << QuotedField(kind, n);
        marks << QStringLiteral("?");
    }
    // An empty column list is not valid SQL, so a record with no field set needs the DEFAULT
    // VALUES form.
    return names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(SqlTable(kind))
                           : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(SqlTable(kind), names.join(u','), marks.join(u','));
}

// The names and the bound values both come from walking the same ordered map, which keeps each
// value under its own column. The key, when asked for, is the rowid of the new record.
bool InsertValues(QSqlQuery& q, int kind, const std::map<int, QVariant>& values, qint64* key)
{
    std::vector<int> fields;
    for (const auto& [n, v] : values)
        fields.push_back(n);
    if (!q.prepare(InsertSql(kind, fields))) {
        ReportQuery(q);
        return false;
    }
    for (const auto& [n, v] : values)
        q.addBindValue(v);
    if (!q.exec()) {
        ReportQuery(q);
        return false;
    }
    if (key)
        *key = q.lastInsertId().toLongLong();
    return true;
}

}   // namespace

// ---- files and connections -------------------------------------------------

void SetDbBusyTimeout(int ms) { g_busyMs = ms; }

QString AcquireConnection(const QString& path, bool create)
{
    // An absolute path lets different spellings share one entry and, unlike a canonical one, also
    // exists for a file not made yet, which CreateBoundTable needs.
    const QString key = QFileInfo(path).absoluteFilePath();
    auto it = g_conns.find(key);
    if (it != g_conns.end()) {
        // A connection in use is shared without looking at the file, because closing it would take
        // it from its users. Only an idle one is compared with the file now on disk.
        if (it->second.refs > 0 || FileIdOf(key) == it->second.file) {
            ++it->second.refs;
            return it->second.name;
        }
        CloseConnection(it);   // the file was replaced or removed since
    }
    const QString name = QStringLiteral("sorn_db_%1").arg(++g_connSerial);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // A URI with mode "rw" so that opening never makes an empty file.
        db.setDatabaseName(QUrl::fromLocalFile(key).toString(QUrl::FullyEncoded)
                           + (create ? QStringLiteral("?mode=rwc") : QStringLiteral("?mode=rw")));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(g_busyMs));
        if (!db.open()) {
            DbErrorHandler(DbErrorOf(db.lastError()));
        } else {
            QSqlQuery q(db);
            // The synchronous and secure_delete settings last only as long as the connection, so
            // they are set at each opening. If one fails, the opening counts as failed and no
            // entry is kept.
            ok = Exec(q, QStringLiteral("PRAGMA journal_mode=DELETE"))
                 && Exec(q, QStringLiteral("PRAGMA synchronous=FULL"))
                 && Exec(q, QStringLiteral("PRAGMA secure_delete=ON"));
        }
        if (!ok)
            db.close();
    }
    if (!ok) {
        QSqlDatabase::removeDatabase(name);
        return {};
    }
    // The id is taken after the opening, so that a file just made by it has one too.
    g_conns[key] = Conn{name, 1, FileIdOf(key)};
    return name;
}

void ReleaseConnection(const QString& name)
{
    for (auto it = g_conns.begin(); it != g_conns.end(); ++it) {
        if (it->second.name != name)
            continue;
        if (--it->second.refs > 0)
            return;
        // The counter orders the idle connections by when they were let go. When this release
        // makes 17 of them idle, the one with the lowest number is closed and 16 remain.
        it->second.lastUse = ++g_useSerial;
        int idle = 0;
        auto oldest = g_conns.end();
        for (auto c = g_conns.begin(); c != g_conns.end(); ++c) {
            if (c->second.refs > 0)
                continue;
            ++idle;
            if (oldest == g_conns.end() || c->second.lastUse < oldest->second.lastUse)
                oldest = c;
        }
        if (idle > kKeptIdle)
            CloseConnection(oldest);
        return;
    }
}

// Makes the file free to be replaced or removed. The kinds bound to it are reset first so that
// their references are gone; if another user still holds the connection, it stays open.
void CloseTableFile(const QString& path)
{
    const QString key = QFileInfo(path).absoluteFilePath();
    for (int k = 1; k <= TableKindCount; ++k) {
        Slot& s = *SlotOf(k);
        if (!s.path.isEmpty() && QFileInfo(s.path).absoluteFilePath() == key)
            ResetQueriesByMask(KindMask(k));
    }
    if (const auto it = g_conns.find(key); it != g_conns.end() && it->second.refs == 0)
        CloseConnection(it);
}

void CloseIdleTableFiles()
{
    for (auto it = g_conns.begin(); it != g_conns.end();) {
        // Taken beforehand, because CloseConnection erases the entry and makes its iterator
        // invalid.
        const auto next = std::next(it);
        if (it->second.refs == 0)
            CloseConnection(it);
        it = next;
    }
}

// ---- binding -----------------------------------------------------------------

void BindTableFile(int kind, const QString& path)
{
    Slot* s = SlotOf(kind);
    if (!s)
        return;
    // Must come before the path changes: OpenTable answers true for an open table without
    // comparing paths, so it would go on with the former file. A pending edit is dropped as well.
    CloseTablesByMask(KindMask(kind));
    s->path = path;
    s->file = QFileInfo(path).fileName();
}

QString BoundTablePath(int kind)
{
    const Slot* s = SlotOf(kind);
    return s ? s->path : QString();
}

QString BoundTableFile(int kind)
{
    const Slot* s = SlotOf(kind);
    return s ? s->file : QString();
}

QString QuotedField(int kind, int n)
{
    return QStringLiteral("\"%1\"").arg(FieldName(kind, n));
}

bool CreateBoundTable(int kind)
{
    Slot* s = SlotOf(kind);
    // An existing file counts as success and is left untouched, whatever it holds.
    if (!s || s->path.isEmpty() || QFileInfo::exists(s->path))
        return s != nullptr && !s->path.isEmpty();
    if (!QDir().mkpath(QFileInfo(s->path).absolutePath())) {
        DbErrorHandler({DbCode::CantOpen, QStringLiteral("cannot create folder ")
                                              + QFileInfo(s->path).absolutePath()});
        return false;
    }
    std::map<int, QVariant> values;
    const int count = LoadedFieldCount(kind);
    for (int n = 1; n <= count; ++n) {
        const FieldType t = FieldTypeOf(kind, n);
        // The engine numbers the AutoInc field itself.
        if (t == FieldType::None || t == FieldType::AutoInc)
            continue;
        QVariant stored;
        QString error;
        // All values are encoded before anything is created, so a value that does not fit leaves
        // no trace on disk.
        if (!EncodeField(kind, n, PlaceholderValue(kind, n), &stored, &error)) {
            DbErrorHandler({0, error});
            return false;
        }
        values[n] = stored;
    }
    // Built beside the table and renamed into place, so that a failure never
    // leaves a file that would pass for a table.
    const QString part = s->path + QStringLiteral(".part");
    // A remainder of an earlier attempt would make CREATE TABLE fail.
    QFile::remove(part);
    const QString conn = AcquireConnection(part, true);
    if (conn.isEmpty())
        return false;
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::database(conn, false);
        QSqlQuery q(db);
        // The table and its placeholder record are committed together, so a table without that
        // record is never put in place.
        ok = db.transaction() && Exec(q, CreateTableSql(kind)) && InsertValues(q, kind, values, nullptr)
             && db.commit();
        if (!ok)
            db.rollback();
    }
    ReleaseConnection(conn);
    // The release alone leaves the connection idle but open; it has to be closed before the file
    // is renamed.
    CloseTableFile(part);
    // QFile::rename refuses an existing target. If the table has appeared there meanwhile, that is
    // taken as success and the new part file is thrown away below.
    if (ok && !QFile::rename(part, s->path) && !QFileInfo::exists(s->path)) {
        DbErrorHandler({DbCode::CantOpen, QStringLiteral("cannot create ") + s->path});
        ok = false;
    }
    QFile::remove(part);
    return ok;
}

bool BindAndCreate(int kind, const QString& path)
{
    BindTableFile(kind, path);
    return QFileInfo::exists(path) || CreateBoundTable(kind);
}

// ---- tables, queries, data sources ----------------------------------------

bool OpenTable(int kind)
{
    Slot* s = SlotOf(kind);
    if (!s || s->path.isEmpty())
        return false;
    // An open table keeps its keys and position; it is not read again.
    if (s->table.open)
        return true;
    s->table.where.clear();
    s->table.binds.clear();
    return OpenDataset(kind, s->table, s->path);
}

void CloseTablesByMask(std::uint32_t mask)
{
    for (int k = 1; k <= TableKindCount; ++k) {
        if (!(mask & KindMask(k)))
            continue;
        Slot& s = *SlotOf(k);
        // A pending edit is discarded here, not posted.
        s.state = EditState::Browse;
        s.buffer.clear();
        CloseDataset(k, s.table);
    }
}

void ResetQueriesByMask(std::uint32_t mask)
{
    for (int k = 1; k <= TableKindCount; ++k) {
        if (!(mask & KindMask(k)))
            continue;
        CloseTablesByMask(KindMask(k));
        Slot& s = *SlotOf(k);
        CloseDataset(k, s.query);
        s.query.where.clear();
        s.query.binds.clear();
        // With the query closed as well, the kind shows no records until OpenQuery is called or
        // the source is set back to an open table.
        s.source = DataSource::Query;
    }
}

// The order matters: the reset leaves the sources on Query, so they are put back to Table after
// it, and idle files are closed last, when the datasets have released them.
void CloseAllStoreTables()
{
    ResetQueriesByMask(AllKindsMask);
    for (Slot& s : g_slots)
        s.source = DataSource::Table;
    CloseIdleTableFiles();
}

void UnbindAllTables()
{
    CloseAllStoreTables();
    for (Slot& s : g_slots) {
        s.path.clear();
        s.file.clear();
    }
}

bool OpenQuery(int kind, const QString& where, const QVariantList& binds)
{
    Slot* s = SlotOf(kind);
    if (!s || s->path.isEmpty())
        return false;
    CloseDataset(kind, s->query);
    s->query.where = where;
    s->query.binds = binds;
    // Set before the opening, so a query that fails leaves the kind empty rather than showing the
    // table.
    s->source = DataSource::Query;
    return OpenDataset(kind, s->query, s->path);
}

void SetDataSource(int kind, DataSource source)
{
    if (Slot* s = SlotOf(kind); s && s->source != source) {
        s->source = source;
        Notify(kind, DatasetEvent::Changed);
    }
}

DataSource DataSourceOf(int kind)
{
    const Slot* s = SlotOf(kind);
    return s ? s->source : DataSource::Table;
}

bool IsTableOpen(int kind)
{
    const Slot* s = SlotOf(kind);
    return s && s->table.open;
}

bool IsQueryOpen(int kind)
{
    const Slot* s = SlotOf(kind);
    return s && s->query.open;
}

// ---- the data source's dataset --------------------------------------------

void NavFirst(int kind) { Move(kind, 0); }
// On the first record this asks for -1, which Move turns into 0, so nothing happens.
void NavPrior(int kind) { Move(kind, RecordPos(kind) - 1); }
void NavNext(int kind) { Move(kind, RecordPos(kind) + 1); }
void NavLast(int kind) { Move(kind, RecordCount(kind) - 1); }

void GoLastRecord(int kind)
{
    NavNext(kind);
    NavLast(kind);
}

int RecordCount(int kind)
{
    Slot* s = SlotOf(kind);
    return s && Source(*s).open ? static_cast<int>(Source(*s).keys.size()) : 0;
}

int RecordPos(int kind)
{
    Slot* s = SlotOf(kind);
    return s && Source(*s).open ? Source(*s).pos : -1;
}

// A key that is not in the list leaves the position where it was.
bool SeekRecordKey(int kind, qint64 key)
{
    Slot* s = SlotOf(kind);
    if (!s)
        return false;
    const auto& keys = Source(*s).keys;
    const auto it = std::lower_bound(keys.begin(), keys.end(), key);
    if (it == keys.end() || *it != key)
        return false;
    Move(kind, static_cast<int>(it - keys.begin()));
    return true;
}

void SeekRecordPos(int kind, int pos) { Move(kind, pos); }

DatasetView DataSourceView(int kind)
{
    Slot* s = SlotOf(kind);
    if (!s || !Source(*s).open)
        return {};
    const Dataset& d = Source(*s);
    // The view carries the statement but takes no reference to the connection, so it is usable
    // only while the dataset is open; Closing tells when that ends.
    return {d.conn, SelectSql(kind, d, QStringLiteral("*")), d.binds};
}

void SetDatasetObserver(DatasetObserver observer) { g_observer = std::move(observer); }

// ---- fields ----------------------------------------------------------------

QString ReadTableField(int t, int n)
{
    Slot* s = SlotOf(t);
    if (!s)
        return {};
    const int names = NameKind(t);
    const QString name = FieldName(names, n);
    if (name.isEmpty())
        return {};
    QVariant stored;
    // A value set but not yet posted is read back from the buffer, though only while the table is
    // the data source.
    if (s->state != EditState::Browse && s->source == DataSource::Table && s->buffer.count(n)) {
        stored = s->buffer[n];
    } else if (const QVariantList* rec = CurrentRecord(t, Source(*s))) {
        const int i = Source(*s).layout.indexOf(name);
        // Looked up by name, not by number, because an old-format table may lack or order fields
        // differently; a missing one reads as empty.
        if (i < 0 || i >= rec->size())
            return {};
        stored = rec->at(i);
    } else {
        return {};
    }
    QString text = StoredToText(FieldTypeOf(names, n), stored);
    if (IsPasswordField(t, n))
        text = OpenPassword(text);
    return KeepPrintableChars(text).left(255);
}

// ---- editing the table -----------------------------------------------------

bool InsertRecord(int kind)
{
    Slot* s = SlotOf(kind);
    if (!s || !s->table.open)
        return false;
    // The new record belongs to the table, and ReadTableField looks into the buffer only with this
    // source. An earlier edit not yet posted is lost.
    s->source = DataSource::Table;
    s->state = EditState::Insert;
    s->buffer.clear();
    return true;
}

bool EditRecord(int kind)
{
    Slot* s = SlotOf(kind);
    // The table's own current record is the one edited, even while the query is the data source.
    if (!s || !s->table.open || s->table.pos < 0)
        return false;
    if (s->state == EditState::Insert)
        return true;   // Edit after Insert keeps the new record
    s->state = EditState::Edit;
    s->buffer.clear();
    return true;
}

bool EncodeField(int kind, int n, const QVariant& value, QVariant* stored, QString* error)
{
    const FieldDesc& d = FieldOf(kind, n);
    const FieldType t = DescType(d);
    if (t == FieldType::None || d.name.isEmpty()) {
        *error = QStringLiteral("Field %1 not found").arg(n);
        return false;
    }
    QVariant v = value;
    // Sealed before the conversion, so the field size applies to the sealed text and not to the
    // plain one.
    if (IsPasswordField(kind, n))
        v = SealPassword(value.toString());
    // Success is judged by the text staying empty, so a message left from an earlier call must not
    // remain.
    error->clear();
    *stored = ValueToStored(t, d.size, v, error);
    return error->isEmpty();
}

bool SetFieldValue(int kind, int n, const QVariant& value)
{
    Slot* s = SlotOf(kind);
    if (!s || s->state == EditState::Browse)
        return false;
    QVariant stored;
    QString error;
    // A refused value is reported and leaves the buffer as it was; the edit goes on.
    if (!EncodeField(kind, n, value, &stored, &error)) {
        DbErrorHandler({0, error});
        return false;
    }
    s->buffer[n] = stored;
    return true;
}

bool SetFieldText(int kind, int n, const QString& text) { return SetFieldValue(kind, n, text); }

bool PostRecord(int kind)
{
    Slot* s = SlotOf(kind);
    if (!s || s->state == EditState::Browse || !s->table.open)
        return false;
    Dataset& d = s->table;
    QSqlQuery q(QSqlDatabase::database(d.conn, false));
    bool ok = false;
    if (s->state == EditState::Insert) {
        qint64 key = 0;
        ok = InsertValues(q, kind, s->buffer, &key);
        if (ok) {
            // Appended without reloading the list, so the new record becomes the current one at
            // the end.
            d.keys.push_back(key);
            d.pos = static_cast<int>(d.keys.size()) - 1;
        }
    } else {
        QStringList sets;
        for (const auto& [n, v] : s->buffer)
            sets << QuotedField(kind, n) + QStringLiteral(" = ?");
        // An edit in which no field was set is a success without any write.
        ok = true;
        if (!sets.isEmpty()) {
            ok = q.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                               .arg(SqlTable(kind), sets.join(u',')));
            for (const auto& [n, v] : s->buffer)
                q.addBindValue(v);
            // The rowid is bound last, after the SET values in field order: with fields 2 and 5
            // changed, the marks take field 2, field 5, then the key.
            q.addBindValue(d.keys[static_cast<std::size_t>(d.pos)]);
            ok = ok && q.exec();
            if (!ok)
                ReportQuery(q);
        }
    }
    // The edit ends here even if the write failed, so a caller who wants to try again must begin
    // and fill it anew.
    s->state = EditState::Browse;
    s->buffer.clear();
    DropRecords(d);
    // The query may show the same record, so its block is dropped too. Its keys stay, and an
    // inserted record appears in it only after the next OpenQuery.
    DropRecords(s->query);
    Notify(kind, DatasetEvent::Changed);
    return ok;
}

void CancelRecord(int kind)
{
    // Nothing reaches the file before PostRecord, so clearing the buffer undoes the whole edit.
    if (Slot* s = SlotOf(kind)) {
        s->state = EditState::Browse;
        s->buffer.clear();
    }
}

bool IsEditing(int kind)
{
    const Slot* s = SlotOf(kind);
    return s && s->state != EditState::Browse;
}

void WriteTableField(int t, int n, const QString& value)
{
    // Other kinds are ignored without a message, and the outcome of the set is not passed on.
    if (t >= Kind::Hour && t <= Kind::Meas)
        SetFieldText(t, n, value);
}

bool DeleteFirstRecord(int kind, const QString& where, const QVariantList& binds)
{
    Slot* s = SlotOf(kind);
    if (!s || s->path.isEmpty())
        return false;
    // The open table's key list would still contain the deleted record, so the table is closed and
    // has to be opened again by the caller.
    CloseTablesByMask(KindMask(kind));
    const QString conn = AcquireConnection(s->path);
    if (conn.isEmpty())
        return false;
    bool deleted = false;
    {
        QSqlQuery q(QSqlDatabase::database(conn, false));
        // The inner selection limits the deletion to the matching record with the lowest rowid,
        // however many match. The condition must not be empty. No match and an error both answer
        // false, but only the error is reported.
        const bool ok = q.prepare(
            QStringLiteral("DELETE FROM %1 WHERE rowid = (SELECT rowid FROM %1 WHERE %2 ORDER BY rowid LIMIT 1)")
                .arg(SqlTable(kind), where));
        for (const QVariant& v : binds)
            q.addBindValue(v);
        if (ok && q.exec())
            deleted = q.numRowsAffected() > 0;
        else
            ReportQuery(q);
    }
    ReleaseConnection(conn);
    return deleted;
}

bool AppendRecords(int kind, const std::vector<RecordValues>& records)
{
    Slot* s = SlotOf(kind);
    if (!s || s->path.isEmpty())
        return false;
    if (records.empty())
        return true;
    const QString conn = AcquireConnection(s->path);
    if (conn.isEmpty())
        return false;
    bool ok = false;
    // A value the table cannot take ends the append: nothing of it stays in
    // the file (the transaction is rolled back), and the error is shown once
    // the file is free again.
    QString encodeError;
    {
        QSqlDatabase db = QSqlDatabase::database(conn, false);
        QSqlQuery q(db);
        ok = db.transaction();
        if (!ok)
            DbErrorHandler(DbErrorOf(db.lastError()));
        // One statement for each run of records that set the same fields.
        std::vector<int> prepared, fields;
        std::vector<QVariant> values;
        for (std::size_t i = 0; ok && i < records.size(); ++i) {
            const RecordValues& rec = records[i];
            fields.clear();
            values.clear();
            // Element n holds the value of field n and element 0 is unused. An invalid value means
            // the field is left out of the statement.
            for (std::size_t n = 1; n < rec.size(); ++n) {
                if (!rec[n].isValid())
                    continue;
                QVariant stored;
                if (!EncodeField(kind, static_cast<int>(n), rec[n], &stored, &encodeError)) {
                    ok = false;
                    break;
                }
                fields.push_back(static_cast<int>(n));
                values.push_back(std::move(stored));
            }
            if (!ok)
                break;
            // Records setting fields 1,2 / 1,2 / 1,3 need two prepares. The test for the first
            // record matters when it sets no field, as both lists are then empty and equal.
            if (i == 0 || fields != prepared) {
                prepared = fields;
                ok = q.prepare(InsertSql(kind, prepared));
            }
            // Binding by position replaces the values of the previous record; the field lists are
            // equal, so none of the old ones remains.
            for (std::size_t b = 0; ok && b < values.size(); ++b)
                q.bindValue(static_cast<int>(b), values[b]);
            ok = ok && q.exec();
            if (!ok)
                ReportQuery(q);
        }
        // The statement is let go before the commit and before its connection is released.
        q.finish();
        if (ok && !db.commit()) {
            DbErrorHandler(DbErrorOf(db.lastError()));
            ok = false;
        }
        if (!ok)
            db.rollback();
    }
    ReleaseConnection(conn);
    if (!encodeError.isEmpty())
        DbErrorHandler({0, encodeError});
    // Reloading puts the table on its first record, so the position is then moved to the last one.
    // An open query is not reloaded and does not list the new records.
    if (ok && s->table.open && LoadKeys(kind, s->table)) {
        s->table.pos = static_cast<int>(s->table.keys.size()) - 1;
        Notify(kind, DatasetEvent::Changed);
    }
    return ok;
}
