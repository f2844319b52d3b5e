// Moving a set of table files aside and back: a failure half-way leaves
// every file where it was, the store lets go of a moved file, and a file that
// cannot go back stays aside rather than being lost.
#include "DbFixture.h"

#include "database/DbTables.h"
#include "database/FileSetAside.h"

#include <QDir>

namespace {

class FileSetAsideTest : public DbTest {
protected:
    const QString id = QStringLiteral("Nr123456");

    void TearDown() override
    {
        SetRenameFailureForTest({});
        DbTest::TearDown();
    }

    // Table files of three kinds of the corrector, each with one record more
    // than its placeholder so that a swap with a fresh file would show.
    QStringList MakeTables()
    {
        QStringList paths;
        for (int k : {Kind::Hour, Kind::Day, Kind::Mon}) {
            EXPECT_TRUE(BindCorrectorTable(k, id));
            RecordValues v(3);
            v[2] = QStringLiteral("7");
            EXPECT_TRUE(AppendRecords(k, {v}));
            paths << KindTablePath(k, id);
        }
        return paths;
    }

    QStringList AsideFolders() const
    {
        return QDir(folder.path("Current")).entryList({QStringLiteral("test.*")}, QDir::Dirs);
    }
};

TEST_F(FileSetAsideTest, MovesAsideWhileTheStoreHoldsTheFileAndPutsEveryFileBack)
{
    const QStringList paths = MakeTables();
    ASSERT_TRUE(OpenTable(Kind::Hour));
    const QString missing = KindTablePath(Kind::Chang, id);
    {
        FileSetAside set(QStringLiteral("test"));
        QString failed;
        ASSERT_TRUE(set.moveAside(QStringList(paths) << missing, &failed)) << failed.toStdString();
        EXPECT_EQ(set.movedPaths(), paths);   // the missing file is skipped
        EXPECT_FALSE(IsTableOpen(Kind::Hour));
        for (const QString& p : paths)
            EXPECT_FALSE(QFileInfo::exists(p)) << p.toStdString();
        EXPECT_EQ(QDir(set.folder()).entryList(QDir::Files).size(), 3);

        ASSERT_TRUE(set.putBack(&failed)) << failed.toStdString();
        EXPECT_TRUE(set.movedPaths().isEmpty());
    }
    for (const QString& p : paths)
        EXPECT_EQ(RawRows(p).size(), 2u) << p.toStdString();
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_TRUE(AsideFolders().isEmpty());
    // The store reads the file that came back.
    ASSERT_TRUE(OpenTable(Kind::Hour));
    SetDataSource(Kind::Hour, DataSource::Table);
    EXPECT_EQ(RecordCount(Kind::Hour), 2);
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
}

TEST_F(FileSetAsideTest, AFailedMovePutsBackWhatThatCallMoved)
{
    const QStringList paths = MakeTables();
    // The first file went aside in an earlier call; the failing call must
    // not undo it.
    FileSetAside set(QStringLiteral("test"));
    ASSERT_TRUE(set.moveAside({paths[0]}));
    struct Case {
        const char* name;
        int failing;   // index in paths of the rename that fails
    };
    for (const Case& c : {Case{"first of the call", 1}, Case{"last of the call", 2}}) {
        SCOPED_TRACE(c.name);
        const QString bad = paths[c.failing];
        SetRenameFailureForTest([bad](const QString& from, const QString&) { return from == bad; });
        QString failed;
        EXPECT_FALSE(set.moveAside({paths[1], paths[2]}, &failed));
        EXPECT_EQ(failed, bad);
        EXPECT_EQ(set.movedPaths(), QStringList{paths[0]});
        EXPECT_TRUE(QFileInfo::exists(paths[1]));
        EXPECT_TRUE(QFileInfo::exists(paths[2]));
        EXPECT_EQ(QDir(set.folder()).entryList(QDir::Files).size(), 1);
    }
    SetRenameFailureForTest({});
    ASSERT_TRUE(set.putBack());
    for (const QString& p : paths)
        EXPECT_EQ(RawRows(p).size(), 2u) << p.toStdString();
}

TEST_F(FileSetAsideTest, AFileThatCannotGoBackStaysAsideAndTheOthersReturn)
{
    const QStringList paths = MakeTables();
    QString folderAside;
    {
        FileSetAside set(QStringLiteral("test"));
        ASSERT_TRUE(set.moveAside(paths));
        folderAside = set.folder();
        // Something made a new file at the day table's place meanwhile.
        folder.write(QDir(folder.path()).relativeFilePath(paths[1]), "new");
        QString failed;
        EXPECT_FALSE(set.putBack(&failed));
        EXPECT_EQ(failed, paths[1]);
        EXPECT_EQ(set.movedPaths(), QStringList{paths[1]});
        EXPECT_EQ(RawRows(paths[0]).size(), 2u);
        EXPECT_EQ(RawRows(paths[2]).size(), 2u);
        EXPECT_EQ(folder.read(QDir(folder.path()).relativeFilePath(paths[1])), "new");
    }
    // The folder with the file still in it outlives the set.
    ASSERT_EQ(QDir(folderAside).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(RawRows(QDir(folderAside).entryInfoList(QDir::Files)[0].filePath()).size(), 2u);
}

TEST_F(FileSetAsideTest, DiscardDeletesTheFilesAsideAndTheFolder)
{
    const QStringList paths = MakeTables();
    FileSetAside set(QStringLiteral("test"));
    ASSERT_TRUE(set.moveAside(paths));
    set.discard();
    EXPECT_TRUE(set.movedPaths().isEmpty());
    EXPECT_TRUE(AsideFolders().isEmpty());
    for (const QString& p : paths)
        EXPECT_FALSE(QFileInfo::exists(p));
}

TEST_F(FileSetAsideTest, AJournalGoesAsideAndBackWithItsFile)
{
    const QStringList paths = MakeTables();
    CloseAllStoreTables();
    const QString journal = paths[0] + QStringLiteral("-journal");
    folder.write(QDir(folder.path()).relativeFilePath(journal), "journal");
    FileSetAside set(QStringLiteral("test"));
    ASSERT_TRUE(set.moveAside({paths[0]}));
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_EQ(set.movedPaths(), QStringList{paths[0]});
    ASSERT_TRUE(set.putBack());
    EXPECT_EQ(folder.read(QDir(folder.path()).relativeFilePath(journal)), "journal");
}

}   // namespace
