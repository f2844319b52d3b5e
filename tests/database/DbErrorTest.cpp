// Engine errors as the program shows them.
#include "DbFixture.h"

#include "database/DbErrors.h"
#include "database/DbQueries.h"
#include "database/DbTables.h"
#include "database/TableKinds.h"
#include "database/TableWriters.h"

namespace {
// Follows errors from the SQLite engine, or from a value a field cannot take, to the text in the
// recorded message box. Some tests pass codes straight to the translation functions; others
// provoke the error on real table files in the test's folder, by a duplicate key, a lock, a
// damaged file or an impossible date. Where a table stays in use, a later write shows that the
// failure left nothing blocking it.
class DbErrorTest : public DbTest {};
}

TEST_F(DbErrorTest, TextsByCode)
{
    EXPECT_EQ(DbErrorText({DbCode::KeyViolation, "UNIQUE constraint failed"}), "Ошибка Key violation!");
    EXPECT_EQ(DbErrorText({DbCode::TableLocked, "database is locked"}), "Таблица блокирована кем-то еще");
    EXPECT_EQ(DbErrorText({DbCode::RecordLocked, "x"}), "Запись блокирована другим пользователем");
    // The code is shown twice, in decimal and in hexadecimal: 9986 is 2702 after the dollar sign.
    EXPECT_EQ(DbErrorText({DbCode::Fatal, "out of memory"}),
              "Ошибка SQLite - \"out of memory\" код ошибки 9986 : $2702");
    // With code 0 the text is passed on behind a plain prefix, without any code.
    EXPECT_EQ(DbErrorText({0, "'x' is not a valid integer value"}), "Ошибка!: 'x' is not a valid integer value");
    EXPECT_EQ(DbCodeOfSqlite(19), DbCode::KeyViolation);
    // SQLite keeps the primary code in the low byte: 2067 is 8 * 256 + 19, so it has to translate
    // like 19.
    EXPECT_EQ(DbCodeOfSqlite(2067), DbCode::KeyViolation);   // an extended constraint code
    EXPECT_EQ(DbCodeOfSqlite(5), DbCode::TableLocked);
    EXPECT_EQ(DbCodeOfSqlite(26), DbCode::DataCorrupt);
}

TEST_F(DbErrorTest, ConstraintViolationShowsTheKeyViolationText)
{
    ASSERT_TRUE(BindGasTable());
    SetDataSource(Kind::Gas, DataSource::Table);
    ASSERT_TRUE(OpenTable(Kind::Gas));
    ASSERT_TRUE(InsertRecord(Kind::Gas));
    ASSERT_TRUE(SetFieldText(Kind::Gas, 1, "1"));   // the placeholder's key again
    // Setting the duplicate key was accepted; the violation appears only when the record is
    // posted.
    EXPECT_FALSE(PostRecord(Kind::Gas));
    EXPECT_EQ(msgs.texts(), QStringList("Ошибка Key violation!"));
}

TEST_F(DbErrorTest, LockedDatabaseShowsTheTableLockedText)
{
    ASSERT_TRUE(BindGasTable());
    QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other-program");
    other.setDatabaseName(folder.path("Data/Bd_Gas.DB"));
    ASSERT_TRUE(other.open());
    QSqlQuery lock(other);
    // A second connection plays the other program. Its exclusive lock makes the store give up
    // after the short busy timeout set by the fixture.
    ASSERT_TRUE(lock.exec("BEGIN EXCLUSIVE"));
    EXPECT_FALSE(AddGasRecord({"g", "1", "2", "3"}));
    EXPECT_EQ(msgs.texts().value(0), "Таблица блокирована кем-то еще");
    lock.exec("ROLLBACK");
    // Queries and connection handles must be released before removeDatabase, or Qt warns that the
    // connection is still in use.
    lock = QSqlQuery();
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase("other-program");
    msgs.boxes.clear();
    EXPECT_TRUE(AddGasRecord({"g", "1", "2", "3"}));
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(DbErrorTest, CorruptFileShowsTheEngineErrorWithItsCode)
{
    // A block of x has no SQLite header, so the engine refuses the file as no database at all.
    folder.write("nHour/nh_Nr123456.db", QByteArray(4096, 'x'));
    EXPECT_FALSE(OpenHourQuery("Nr123456"));
    ASSERT_FALSE(msgs.boxes.empty());
    EXPECT_EQ(msgs.boxes[0].text, "Ошибка SQLite - \"file is not a database\" код ошибки 8961 : $2301");
}

TEST_F(DbErrorTest, FatalErrorEndsTheProgramThroughItsHook)
{
    int closed = 0;
    SetDbFatalHook([&] { ++closed; });
    DbErrorHandler({DbCode::TableLocked, "busy"});
    EXPECT_EQ(closed, 0);
    DbErrorHandler({DbCode::Fatal, "out of memory"});
    EXPECT_EQ(closed, 1);
    // The hook refers to the local counter and must not outlive this test.
    SetDbFatalHook(nullptr);
}

TEST_F(DbErrorTest, ValueTheFieldCannotTakeIsRefused)
{
    ASSERT_TRUE(BindHourTable("Nr123456"));
    SetDataSource(Kind::Hour, DataSource::Table);
    ASSERT_TRUE(OpenTable(Kind::Hour));
    ASSERT_TRUE(InsertRecord(Kind::Hour));
    // Both values have the right shape but name no real day or hour. They are refused when set,
    // before any post.
    EXPECT_FALSE(SetFieldText(Kind::Hour, 7, "31.02.2024"));
    EXPECT_FALSE(SetFieldText(Kind::Hour, 8, "25:00"));
    EXPECT_EQ(msgs.texts(), QStringList({"Ошибка!: '31.02.2024' is not a valid date",
                                         "Ошибка!: '25:00' is not a valid time"}));
}

// A record the table cannot take, late in an append, leaves none of the
// append in the table, and its error is shown once.
TEST_F(DbErrorTest, ARefusedValueInAnAppendKeepsNoneOfIt)
{
    const QString id = QStringLiteral("Nr123456");
    ASSERT_TRUE(BindHourTable(id));
    std::vector<RecordValues> records;
    // The bad date stands third, so two good records have already gone before it when the append
    // fails.
    for (const char* date : {"01.02.2024", "02.02.2024", "31.02.2024", "03.02.2024"}) {
        RecordValues rec = NewRecord(Kind::Hour, id);
        SetField(rec, 6, QStringLiteral("1"));
        SetField(rec, 7, QString::fromLatin1(date));
        SetField(rec, 8, QStringLiteral("10:00"));
        records.push_back(std::move(rec));
    }
    const std::size_t before = CorrectorRows(Kind::Hour, id).size();
    EXPECT_FALSE(AppendRecords(Kind::Hour, records));
    EXPECT_EQ(msgs.texts(), QStringList({"Ошибка!: '31.02.2024' is not a valid date"}));
    EXPECT_EQ(CorrectorRows(Kind::Hour, id).size(), before);

    // The table takes the next append as before.
    msgs.boxes.clear();
    // Takes out the record with the impossible date, which leaves three to append.
    records.erase(records.begin() + 2);
    EXPECT_TRUE(AppendRecords(Kind::Hour, records));
    EXPECT_EQ(CorrectorRows(Kind::Hour, id).size(), before + 3);
    EXPECT_TRUE(msgs.texts().isEmpty());
}

TEST_F(DbErrorTest, EngineIsThere)
{
    EXPECT_TRUE(CheckBdeInstalled());
    QStringList info;
    int version = 0;
    ASSERT_TRUE(GetBdeVersionInfo(&info, &version));
    EXPECT_GT(version, 3000000);
    ASSERT_EQ(info.size(), 4);
    EXPECT_TRUE(info[0].startsWith("ENGINE VERSION="));
    EXPECT_TRUE(msgs.boxes.empty());
}
