/*
 * Decides whether a file is an SQLite database holding a table this program knows, and words the
 * reason when it is not. The tests go from cheap to costly: the kind number, the first bytes of
 * the file, then a read-only connection on which Check tests integrity, table name and columns. A
 * negative kind accepts a file with the table of any known kind and skips the column test.
 */
#include "database/TableFileCheck.h"

#include "database/DbTexts.h"
#include "database/TableKinds.h"
#include "database/TableSchema.h"
#include "shell/Language.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QUrl>

const std::array<const char*, 9> TableFileCheckTexts = {
    "Файл не є таблицею БД: ", "Файл не является таблицей БД: ", "The file is not a database table: ",
    "Структура таблиці БД не та: ", "Структура таблицы БД не та: ", "The database table has another structure: ",
    "Невідомий вид таблиці БД: ", "Неизвестный вид таблицы БД: ", "Unknown kind of database table: ",
};

namespace {

// What Check finds: a row of TableFileCheckTexts, or one of these.
constexpr int kFits = -1;
// Both extra results are negative, so they cannot be mistaken for an index into the texts.
constexpr int kDamaged = -2;

// The written zero counts: 15 characters and the zero make the 16 bytes compared. A shorter file
// yields fewer bytes and fails, which also turns away an empty file that SQLite would accept as an
// empty database.
const QByteArray kEngineHeader = QByteArrayLiteral("SQLite format 3\0");

bool HasEngineHeader(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(kEngineHeader.size()) == kEngineHeader;
}

// The columns a table of the kind is created with: its loaded fields that
// have a type, in field order.
QStringList KindColumns(int kind)
{
    QStringList names;
    for (int n = 1; n <= LoadedFieldCount(kind); ++n)
        if (FieldTypeOf(kind, n) != FieldType::None)
            names << FieldName(kind, n);
    return names;
}

int Check(QSqlDatabase& db, int kind)
{
    QSqlQuery q(db);
    // SQLite answers with a single row "ok" when it finds no damage; a failed query is treated as
    // damage too.
    if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next() || q.value(0).toString() != QStringLiteral("ok"))
        return kDamaged;
    // Releases the finished check before the connection is used for other statements.
    q.finish();
    const QStringList tables = db.tables(QSql::Tables);
    if (kind < 0) {
        for (int k = 1; k <= TableKindCount; ++k)
            if (tables.contains(QString::fromLatin1(KindInfo(k)->sqlTable)))
                return kFits;
        return TableFileCheckRow::NotTableFile;
    }
    const QString table = QString::fromLatin1(KindInfo(kind)->sqlTable);
    if (!tables.contains(table))
        return TableFileCheckRow::OtherStructure;
    if (!q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table)))
        return kDamaged;
    QStringList columns;
    while (q.next())
        columns << q.value(1).toString();
    // Names and order must both match: columns a, b do not fit a kind that expects b, a. Column
    // types are not compared.
    return columns == KindColumns(kind) ? kFits : TableFileCheckRow::OtherStructure;
}

}   // namespace

bool IsProgramTableFile(const QString& path, int kind, QString* why)
{
    int row = kFits;
    if (kind >= 0 && !KindInfo(kind))
        row = TableFileCheckRow::NoSuchKind;
    else if (!HasEngineHeader(path))
        row = TableFileCheckRow::NotTableFile;
    else {
        // Each check gets a new connection name, as addDatabase would replace an existing
        // connection of the same name.
        static int serial = 0;
        const QString name = QStringLiteral("sorn_check_%1").arg(++serial);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            // Read-only through a URI, so that the check never writes or makes a file.
            db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro"));
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=1000"));
            row = db.open() ? Check(db, kind) : kDamaged;
            db.close();
        }
        // Outside the inner block on purpose: the connection may be removed only when no
        // QSqlDatabase or query still uses it.
        QSqlDatabase::removeDatabase(name);
    }
    // The caller's text is left unchanged when the file fits, and why may be null.
    if (row != kFits && why)
        *why = (row == kDamaged ? Tx(DbRebuildTexts, DbRebuildRow::Damaged) : Tx(TableFileCheckTexts, row))
               + QDir::toNativeSeparators(path);
    return row == kFits;
}
