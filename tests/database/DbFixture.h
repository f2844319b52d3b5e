#pragma once
// A program folder with the shipped structure files loaded, a key folder of
// its own, and direct access to a table file beside the program's store.

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariant>
#include <vector>

#include "database/DbHolder.h"
#include "database/DbState.h"
#include "database/DbStore.h"
#include "platform/PasswordVault.h"
#include "database/TableKinds.h"
#include "database/TableSchema.h"
#include "shell/ProgramState.h"
#include "support/Support.h"

// Rows of a table file, read past the program's store; each row as texts.
inline std::vector<QSqlRecord> RawRows(const QString& path, const QString& sql = QString())
{
    std::vector<QSqlRecord> rows;
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            const QString table = db.tables().value(0);
            q.exec(sql.isEmpty() ? QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table) : sql);
            while (q.next())
                rows.push_back(q.record());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

// Records of one of a corrector's tables, the placeholder left out, in table order.
inline std::vector<QSqlRecord> CorrectorRows(int kind, const QString& id)
{
    const QString path = KindTablePath(kind, id);
    if (!QFileInfo::exists(path))
        return {};
    return RawRows(path, QStringLiteral("SELECT * FROM \"%1\" WHERE \"%2\" <> '0' ORDER BY rowid")
                             .arg(QString::fromLatin1(KindInfo(kind)->sqlTable), FieldName(kind, 2)));
}

// The store in the test's program folder: the shipped structure files
// loaded, password keys in `keyDir`, short waits for a busy table.
inline void OpenTestStore(const QString& keyDir)
{
    SetPasswordKeyDir(keyDir);
    SetDbBusyTimeout(50);
    InstallStructureFiles();
    CheckTableStructures();
    St().DBEnabled = true;
}

inline void CloseTestStore()
{
    UnbindAllTables();
    ResetDbState();
    ClearTableSchemas();
    SetPasswordKeyDir(QString());
}

class DbTest : public SornTest {
protected:
    QTemporaryDir keyDir;
    QString shownNumber = QStringLiteral("123456");

    void SetUp() override
    {
        OpenTestStore(keyDir.path());
        DbHook().ShownCorrectorNumber = [this] { return shownNumber; };
        // A newer corrector of the 2.01 line: identifiers begin with "Nr".
        St().IsNewCor = true;
        St().Model201 = true;
    }
    void TearDown() override
    {
        CloseTestStore();
        DbHook() = DbHooks{};
    }
};
