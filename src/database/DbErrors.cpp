/*
 * Turns SQLite failures into the program's own error codes and shows them to the user. An error
 * from Qt's SQL classes passes through DbErrorOf, which maps the native code and picks a text, and
 * then goes to DbErrorHandler, which remembers it, shows it and ends the program if it is fatal.
 * The last error and the closing hook are shared by the whole process. The version query checks
 * the engine by asking it through a temporary database in memory.
 */
#include "database/DbErrors.h"

#include "shell/Messages.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

namespace {

// The hook lives inside the function, so it exists by the first use even if that comes during
// static initialisation. It starts empty.
std::function<void()>& FatalHook()
{
    static std::function<void()> hook;
    return hook;
}

// SQLite's primary result codes that have a code of their own.
enum : int {
    // These are compared with the driver's native code, so they must stay equal to SQLite's own
    // numbers.
    kSqliteBusy = 5, kSqliteLocked = 6, kSqliteNoMem = 7, kSqliteReadOnly = 8, kSqliteIoErr = 10,
    kSqliteCorrupt = 11, kSqliteFull = 13, kSqliteCantOpen = 14, kSqliteConstraint = 19,
    kSqlitePerm = 3, kSqliteNotADb = 26,
};

}   // namespace

// A unique index violation arrives as 2067, whose low byte is 19, and becomes KeyViolation.
int DbCodeOfSqlite(int nativeCode)
{
    const int primary = nativeCode & 0xFF;   // extended codes keep the primary in the low byte
    switch (primary) {
    // This takes in the other constraints as well: NOT NULL, 1299, also has 19 in its low byte.
    case kSqliteConstraint: return DbCode::KeyViolation;
    case kSqliteLocked: return DbCode::RecordLocked;
    case kSqliteBusy: return DbCode::TableLocked;
    case kSqliteNoMem: return DbCode::Fatal;
    case kSqliteCorrupt:
    case kSqliteNotADb: return DbCode::DataCorrupt;
    case kSqliteIoErr: return DbCode::IoError;
    case kSqliteFull: return DbCode::DiskFull;
    case kSqliteCantOpen: return DbCode::CantOpen;
    case kSqliteReadOnly:
    case kSqlitePerm: return DbCode::ReadOnly;
    // Codes without an entry stay recognisable: 1 becomes 0x2101. The low byte is at most 255, so
    // the sum ends at 0x21FF, below the other codes.
    default: return DbCode::General + primary;
    }
}

// The result never has code 0, which DbErrorText reserves for errors that do not come from the
// engine. A native code that is empty or not a number gives General.
DbError DbErrorOf(const QSqlError& error)
{
    bool ok = false;
    const int native = error.nativeErrorCode().toInt(&ok);
    QString text = error.databaseText();
    // Failures in the driver itself may carry no database text.
    if (text.isEmpty())
        text = error.driverText();
    return {ok ? DbCodeOfSqlite(native) : DbCode::General, text};
}

bool IsFatalBdeError(int code) { return code == DbCode::Fatal; }

QString DbErrorText(const DbError& e)
{
    switch (e.code) {
    case 0: return QStringLiteral("Ошибка!: ") + e.message;
    case DbCode::KeyViolation: return QStringLiteral("Ошибка Key violation!");
    case DbCode::RecordLocked: return QStringLiteral("Запись блокирована другим пользователем");
    case DbCode::TableLocked: return QStringLiteral("Таблица блокирована кем-то еще");
    default:
        // The code is shown in decimal and in hexadecimal: DiskFull reads "9218 : $2402". All four
        // values go into one arg call, so a percent sign in the engine's message is not taken for
        // a placeholder.
        return QStringLiteral("Ошибка %1 - \"%2\" код ошибки %3 : $%4")
            .arg(QString::fromLatin1(DbEngineName), e.message, QString::number(e.code),
                 QStringLiteral("%1").arg(e.code, 4, 16, QChar(u'0')).toUpper());
    }
}

namespace {

DbError& LastError()
{
    static DbError last;
    return last;
}

}   // namespace

DbError LastDbError() { return LastError(); }
void ClearLastDbError() { LastError() = {}; }

void DbErrorHandler(const DbError& error)
{
    // Stored before the box opens, so LastDbError is up to date while it is shown.
    LastError() = error;
    MsgBox(DbErrorText(error), QString(), MsgIcon::None);
    // The hook runs after the message, so the user can read the reason before the program closes.
    if (IsFatalBdeError(error.code) && FatalHook())
        FatalHook()();
}

void SetDbFatalHook(std::function<void()> closeMainWindow) { FatalHook() = std::move(closeMainWindow); }

// Both outputs are optional and may be null; they are left untouched when the function returns
// false.
bool GetBdeVersionInfo(QStringList* list, int* version)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        return false;
    // A name of its own keeps addDatabase from replacing a connection already in use.
    const QString name = QStringLiteral("sorn_version_") + QUuid::createUuid().toString(QUuid::Id128);
    QString number, source;
    {
        // The inner block destroys the query and the connection object before removeDatabase,
        // which Qt requires for a clean removal.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT sqlite_version(), sqlite_source_id()")) && q.next()) {
                number = q.value(0).toString();
                source = q.value(1).toString();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (number.isEmpty())
        return false;
    // "3.40.1" as 3040001, the engine's own numbering.
    const QStringList parts = number.split(u'.');
    // The steps for 3.40.1 are 3, 3040 and 3040001; a missing part counts as 0.
    int v = 0;
    for (int i = 0; i < 3; ++i)
        v = v * 1000 + (i < parts.size() ? parts[i].toInt() : 0);
    if (version)
        *version = v;
    if (list) {
        // The source id begins with the check-in date and time, 19 characters long.
        const QDateTime built = QDateTime::fromString(source.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        list->clear();
        *list << QStringLiteral("ENGINE VERSION=%1").arg(v)
              << QStringLiteral("INTERFACE LEVEL=%1").arg(QT_VERSION_MAJOR)
              << QStringLiteral("VERSION DATE=%1").arg(built.date().toString(QStringLiteral("dd.MM.yyyy")))
              << QStringLiteral("VERSION TIME=%1").arg(built.time().toString(QStringLiteral("HH:mm:ss")));
    }
    return true;
}

bool CheckBdeInstalled()
{
    QStringList list;
    if (GetBdeVersionInfo(&list, nullptr))
        return true;
    ErrorBox(QStringLiteral("Для работы с базой данных не установлена программа \"%1\"!!!")
                 .arg(QString::fromLatin1(DbEngineName)));
    return false;
}
