// Whether a file is one of the program's table files, of a given kind.
#include "DbFixture.h"

#include "database/DbTables.h"
#include "database/TableFileCheck.h"

#include <QFile>

namespace {

// Supplies table files in two ways: copies of what the program itself creates, and files made by
// hand with a structure of the test's choosing.
class TableFileCheckTest : public DbTest {
protected:
    const QString id = QStringLiteral("Nr123456");

    // A copy of a fresh table file of the kind at `rel`.
    QString CopyOfTable(int kind, const QString& rel)
    {
        // The directory belongs to no single corrector and is bound without an identifier; the
        // other kinds need one.
        EXPECT_TRUE(kind == Kind::Zept ? BindDirectoryTable() : BindCorrectorTable(kind, id));
        const QString source = BoundTablePath(kind);
        // The file is closed before its bytes are read, so the copy is not taken from a database
        // still in use.
        CloseTableFile(source);
        // The folder helper takes paths relative to its root, hence the conversion of the bound
        // path.
        folder.write(rel, folder.read(QDir(folder.path()).relativeFilePath(source)));
        return folder.path(rel);
    }

    // A table file with the kind's table made by hand from `columns`.
    QString HandMade(const QString& rel, const QString& createSql)
    {
        const QString path = folder.path(rel);
        const QString name = QStringLiteral("hand");
        {
            // The database and query objects must be gone before the connection is removed,
            // because Qt complains about a connection still in use. The inner block ends their
            // life in time.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(createSql)) << q.lastError().text().toStdString();
            db.close();
        }
        // Frees the connection name, so the next call can use it again.
        QSqlDatabase::removeDatabase(name);
        return path;
    }
};

TEST_F(TableFileCheckTest, TellsTheProgramsTablesOfAKindFromOtherFiles)
{
    const QString hour = CopyOfTable(Kind::Hour, QStringLiteral("in/hour.db"));
    const QString zept = CopyOfTable(Kind::Zept, QStringLiteral("in/zept.db"));
    // Damage inside the table's page: the header stays whole.
    QByteArray bytes = folder.read(QStringLiteral("in/hour.db"));
    // The loop below overwrites bytes 4096 to 4295; this check keeps those indexes inside the
    // array.
    ASSERT_GE(bytes.size(), 2 * 4096);
    for (int i = 4096; i < 4096 + 200; ++i)
        bytes[i] = char(0xEE);
    folder.write(QStringLiteral("in/damaged.db"), bytes);
    folder.write(QStringLiteral("in/text.db"), "h;1;2;3\r\n");
    folder.write(QStringLiteral("in/empty.db"), "");
    // The hour table with one column less than the structure file gives.
    QStringList cols;
    // Stopping before the count leaves out the last field. Fields of type None are skipped because
    // they have no column in a real table either.
    for (int n = 1; n < LoadedFieldCount(Kind::Hour); ++n)
        if (FieldTypeOf(Kind::Hour, n) != FieldType::None)
            cols << QuotedField(Kind::Hour, n);
    // The table has the name of a real hourly table, so the missing column is what must give it
    // away.
    const QString shortHour = HandMade(QStringLiteral("in/short.db"),
                                       QStringLiteral("CREATE TABLE \"Bd_nHour\" (%1)").arg(cols.join(u',')));
    const QString foreign = HandMade(QStringLiteral("in/foreign.db"), QStringLiteral("CREATE TABLE t (a, b)"));

    // A kind of -1 accepts a table of whichever kind. Only the start of the reason is listed,
    // since the message ends with the path.
    struct Case {
        const char* name;
        QString path;
        int kind;
        bool fits;
        const char* why;   // start of the English reason
    };
    const Case cases[] = {
        {"hour table, any kind", hour, -1, true, ""},
        {"hour table as hour", hour, Kind::Hour, true, ""},
        {"hour table as old hour", hour, Kind::OldHour, false, "The database table has another structure"},
        {"hour table as day", hour, Kind::Day, false, "The database table has another structure"},
        {"directory as directory", zept, Kind::Zept, true, ""},
        {"column missing", shortHour, Kind::Hour, false, "The database table has another structure"},
        {"another program's table", foreign, -1, false, "The file is not a database table"},
        {"damaged page", folder.path("in/damaged.db"), -1, false, "Damaged database table"},
        {"text file", folder.path("in/text.db"), Kind::Hour, false, "The file is not a database table"},
        {"empty file", folder.path("in/empty.db"), -1, false, "The file is not a database table"},
        {"missing file", folder.path("in/none.db"), -1, false, "The file is not a database table"},
        {"no such kind", hour, 24, false, "Unknown kind of database table"},
    };
    // Selects English, the language in which the expected reasons are written.
    St().LanguageIndex = 3;
    // Taken after the sample files are made, so that connections opened for them do not count
    // against the check.
    const QStringList connectionsBefore = QSqlDatabase::connectionNames();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString why;
        EXPECT_EQ(IsProgramTableFile(c.path, c.kind, &why), c.fits);
        if (!c.fits) {
            EXPECT_TRUE(why.startsWith(QString::fromLatin1(c.why))) << why.toStdString();
            // The path is shown in the platform's own form, with backslashes on Windows.
            EXPECT_TRUE(why.endsWith(QDir::toNativeSeparators(c.path))) << why.toStdString();
        }
    }
    // Nothing is made, kept open or shown.
    EXPECT_FALSE(QFileInfo::exists(folder.path("in/none.db")));
    EXPECT_EQ(QSqlDatabase::connectionNames(), connectionsBefore);
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
}

// Checks a file that the store has open at that moment. Afterwards the store's table must still be
// open and take a record.
TEST_F(TableFileCheckTest, LeavesTheStoresOwnConnectionAlone)
{
    ASSERT_TRUE(BindCorrectorTable(Kind::Day, id));
    ASSERT_TRUE(OpenTable(Kind::Day));
    EXPECT_TRUE(IsProgramTableFile(KindTablePath(Kind::Day, id), Kind::Day));
    EXPECT_TRUE(IsTableOpen(Kind::Day));
    RecordValues v(3);
    v[2] = QStringLiteral("7");
    EXPECT_TRUE(AppendRecords(Kind::Day, {v}));
    // The count is the placeholder plus the appended record, as the table is open directly and not
    // through a selection that hides the placeholder.
    EXPECT_EQ(RecordCount(Kind::Day), 2);
}

}   // namespace
