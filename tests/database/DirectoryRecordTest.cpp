// The directory record: what registering a corrector stores, writing one
// field, and the password kept sealed at rest.
#include "DbFixture.h"

#include "common/Clock.h"
#include "common/Win1251.h"
#include "database/DbQueries.h"
#include "database/DbTables.h"
#include "database/TableKinds.h"

#include <sys/stat.h>

namespace {

// Registers correctors with known values and reads the stored record back by field number. The
// hooks take the place of whatever else would supply the enterprise, the branch, the address and
// the image entry.
class DirectoryRecordTest : public DbTest {
protected:
    // A member, so the time is fixed before the set-up begins.
    FixedClock clock{QStringLiteral("05.06.2024 07:08:09")};

    void SetUp() override
    {
        DbTest::SetUp();
        St().ModelName = "СОРН-1.01";
        DbHook().EnterpriseText = [] { return QStringLiteral("Облгаз"); };
        DbHook().BranchText = [] { return QStringLiteral("Ветка 3"); };
        DbHook().NetworkAddress = [] { return 17; };
        DbHook().ImageEntryComment = [] { return QStringLiteral("N_pb_Nr123456.prb"); };
        // Each value names the field it must end up in: entry 0 is p9 for field 9 and entry 15 is
        // p24 for field 24. Entry 4 therefore belongs to field 13, the password.
        for (int i = 0; i < 16; ++i)
            Db().EdCorSnapshot[static_cast<std::size_t>(i)] = QStringLiteral("p%1").arg(9 + i);
        ASSERT_TRUE(BindDirectoryTable());
    }

    // Looks through the whole file for the text as UTF-8, Windows-1251 and UTF-16, so a former
    // value left in freed space is found too. Two bytes are taken for each UTF-16 unit. An empty
    // result means that none of the forms occurs.
    QString DirectoryBytesHaving(const QString& text) const
    {
        const QByteArray file = folder.read("Data/Bd_Zept.DB");
        for (const QByteArray& form :
             {text.toUtf8(), ToCp1251(text), QByteArray(reinterpret_cast<const char*>(text.utf16()),
                                                        text.size() * 2)})
            if (file.contains(form))
                return "found";
        return {};
    }
};

}   // namespace

TEST_F(DirectoryRecordTest, RegisteringStoresTheCorrectorWindowsValues)
{
    // A classic corrector gets the prefix r and a 0 in field 26; a new one gets Nr and the image
    // entry comment there.
    St().IsNewCor = false;   // a classic corrector
    ASSERT_TRUE(AddDirectoryRecord());
    ASSERT_TRUE(IsCorrectorInDb("r123456"));
    const QStringList expected = {"r123456", "123456", "СОРН-1.01", "05.06.2024 07:08:09", "Облгаз",
                                  "Ветка 3", "17"};
    for (int n = 2; n <= 8; ++n)
        EXPECT_EQ(ReadTableField(Kind::Zept, n), expected[n - 2]) << n;
    for (int n = 9; n <= 24; ++n)
        EXPECT_EQ(ReadTableField(Kind::Zept, n), QStringLiteral("p%1").arg(n)) << n;
    EXPECT_EQ(ReadTableField(Kind::Zept, 25), "0");
    EXPECT_EQ(ReadTableField(Kind::Zept, 26), "0");
    EXPECT_EQ(ReadTableField(Kind::Zept, 27), "01.01.2000");
    EXPECT_EQ(folder.read("Current/SynCor.000"), QByteArray("r123456\r\n"));

    St().IsNewCor = true;
    shownNumber = "654321";
    ASSERT_TRUE(AddDirectoryRecord());
    ASSERT_TRUE(IsCorrectorInDb("Nr654321"));
    EXPECT_EQ(ReadTableField(Kind::Zept, 26), "N_pb_Nr123456.prb");
}

TEST_F(DirectoryRecordTest, WriteDirectoryFieldChangesTheMatchingRecordOnly)
{
    ASSERT_TRUE(AddDirectoryRecord());
    shownNumber = "654321";
    ASSERT_TRUE(AddDirectoryRecord());
    WriteDirectoryField("Nr654321", "Новый", 6);
    WriteDirectoryField("Nr999999", "nobody", 6);   // no record: nothing changes
    ASSERT_TRUE(SelectDirectory());
    QStringList owners;
    // The placeholder record does not show up in the selection, so the walk sees the two added
    // records in the order of their registration. Returning true goes on to the next one.
    WalkSelection(Kind::Zept, [&] {
        owners << ReadTableField(Kind::Zept, 6);
        return true;
    });
    EXPECT_EQ(owners, QStringList({"Облгаз", "Новый"}));
    EXPECT_TRUE(IsQueryOpen(Kind::Zept));   // the viewer is reselected
}

TEST_F(DirectoryRecordTest, PasswordIsSealedInTheTableFile)
{
    const QString password = QStringLiteral("Пароль-77");
    Db().EdCorSnapshot[4] = password;
    ASSERT_TRUE(AddDirectoryRecord());
    // Closing the tables brings the file on disk up to date before its bytes are searched.
    CloseAllStoreTables();
    EXPECT_EQ(DirectoryBytesHaving(password), "");
    ASSERT_TRUE(IsCorrectorInDb("Nr123456"));
    EXPECT_EQ(ReadTableField(Kind::Zept, 13), password);

    WriteDirectoryField("Nr123456", "second-secret", 13);
    CloseAllStoreTables();
    EXPECT_EQ(DirectoryBytesHaving("second-secret"), "");
    EXPECT_EQ(DirectoryBytesHaving(password), "");
    ASSERT_TRUE(IsCorrectorInDb("Nr123456"));
    EXPECT_EQ(ReadTableField(Kind::Zept, 13), "second-secret");

    // The key is the user's alone.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(keyDir.path() + "/db.key").constData(), &st), 0);
    // Read and write for the owner, nothing for group and others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(DirectoryRecordTest, PlainPasswordOfAnEarlierVersionIsReadAndResealed)
{
    ASSERT_TRUE(AddDirectoryRecord());
    CloseAllStoreTables();
    {
        // The plain text is written past the store through a connection of its own. The inner
        // scope matters: the query and the handle must be gone before removeDatabase, or Qt still
        // counts the connection as in use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "old-version");
        db.setDatabaseName(folder.path("Data/Bd_Zept.DB"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("UPDATE Bd_Zept SET kPassword = 'OldPlain99' WHERE kIdentif = 'Nr123456'"));
        db.close();
    }
    QSqlDatabase::removeDatabase("old-version");
    ASSERT_TRUE(IsCorrectorInDb("Nr123456"));   // a table synchronised in is read as it is
    EXPECT_EQ(ReadTableField(Kind::Zept, 13), "OldPlain99");
    CloseAllStoreTables();
    ASSERT_TRUE(BindDirectoryTable());          // and sealed at its next bind
    CloseAllStoreTables();
    EXPECT_EQ(DirectoryBytesHaving("OldPlain99"), "");
    ASSERT_TRUE(IsCorrectorInDb("Nr123456"));
    EXPECT_EQ(ReadTableField(Kind::Zept, 13), "OldPlain99");
}

TEST_F(DirectoryRecordTest, AnotherWorkplacesPasswordReadsAsNone)
{
    Db().EdCorSnapshot[4] = "secret";
    ASSERT_TRUE(AddDirectoryRecord());
    // A new empty folder has no key that fits the sealed password, so field 13 reads as empty;
    // field 3 does not depend on the key and stays readable.
    QTemporaryDir otherUser;
    SetPasswordKeyDir(otherUser.path());
    ASSERT_TRUE(IsCorrectorInDb("Nr123456"));
    EXPECT_EQ(ReadTableField(Kind::Zept, 13), "");
    EXPECT_EQ(ReadTableField(Kind::Zept, 3), "123456");
}
