// The synchronisation script: which lines copy what, and that no local file
// is ever lost to a folder that has gone or a torn table.
#include "DbFixture.h"

#include "common/TextFile.h"
#include "database/DbTables.h"
#include "database/DirSynchLogic.h"

#include <QDir>
#include <QFile>

namespace {

const QString kOne = QStringLiteral("Nr123456");
const QString kTwo = QStringLiteral("Nr654321");

class DirSynchTest : public DbTest {
public:
    QTemporaryDir syncDir;
    int gaugeMax = -1, steps = 0;

    QString sync(const QString& rel = QString()) const { return syncDir.path() + u'/' + rel; }
    QString local(const QString& rel) const { return folder.path(rel); }

    void SetUp() override
    {
        DbTest::SetUp();
        St().LanguageIndex = 2;
        // The other workplace: the program, its corrector list, a directory
        // and each corrector's hourly table with one record more than ours.
        QFile(sync("nSorn_B")).open(QIODevice::WriteOnly);
        for (const QString& id : {kOne, kTwo}) {
            ASSERT_TRUE(BindCorrectorTable(Kind::Hour, id));
            RecordValues v(3);
            v[2] = id;
            ASSERT_TRUE(AppendRecords(Kind::Hour, {v}));
            CloseTableFile(KindTablePath(Kind::Hour, id));
            put("nHour/nh_" + id + ".db", KindTablePath(Kind::Hour, id));
            ASSERT_TRUE(QFile::remove(KindTablePath(Kind::Hour, id)));
            ASSERT_TRUE(BindCorrectorTable(Kind::Hour, id));   // ours: the placeholder alone
            CloseTableFile(KindTablePath(Kind::Hour, id));
        }
        ASSERT_TRUE(BindDirectoryTable());
        ASSERT_TRUE(AddDirectoryRecord());
        CloseTableFile(local(DirectoryTableRel));
        put("Data/Bd_Zept.DB", local(DirectoryTableRel));
        ASSERT_TRUE(QFile::remove(local(DirectoryTableRel)));
        ASSERT_TRUE(BindDirectoryTable());   // ours: empty
        CloseAllStoreTables();
        CloseIdleTableFiles();
        ASSERT_TRUE(WriteTextLines(sync(CorrectorListRel), {kOne, " " + kTwo + " ", "../x", ""}));
        OpenSyncErrorLog();
    }

    void put(const QString& rel, const QString& from)
    {
        QDir().mkpath(QFileInfo(sync(rel)).absolutePath());
        QFile::remove(sync(rel));
        ASSERT_TRUE(QFile::copy(from, sync(rel)));
    }

    DirSyncRun::Result Run(const QStringList& script)
    {
        EXPECT_TRUE(WriteTextLines(local(SyncScriptRel), script));
        DirSyncRun run(sync());
        run.gaugeMax = [this](int max) { gaugeMax = max; };
        run.gaugeStep = [this] { ++steps; };
        return run.runScript();
    }

    std::size_t Rows(const QString& path) const { return RawRows(path).size(); }
    QStringList Log() const { return ReadTextLines(local(SyncErrorLogRel)).value_or(QStringList{"(none)"}); }
};

}   // namespace

TEST_F(DirSynchTest, TheScriptCopiesWhatItsLinesName)
{
    const auto result = Run({
        "/ a comment line",
        "",
        "1*Current\\SynCor.000* / the corrector list first",
        "7*Data\\*Bd_Zept",
        "x*Data\\*Bd_Zept",
        "4*nHour\\*nh_",
        "3*Data\\*Bd_Zept/ the directory, named in another case",
        "3*..\\*secret",
        "1*Work\\*..",
        "1*C:\\*boot.ini",
        "1*Data\\*Bd_Zept.DB*extra*fields",
    });
    EXPECT_EQ(result, DirSyncRun::Result::Done);
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
    EXPECT_EQ(gaugeMax, 30);   // ten per line of the list as it came over
    EXPECT_EQ(Rows(KindTablePath(Kind::Hour, kOne)), 2u);
    EXPECT_EQ(Rows(KindTablePath(Kind::Hour, kTwo)), 2u);
    EXPECT_EQ(Rows(local(DirectoryTableRel)), 2u);
    // The refused lines and the list line that is no identifier are logged;
    // the ".val" parts that neither side has are not.
    EXPECT_EQ(Log(), (QStringList{"../x", "3*..\\*secret", "1*Work\\*..", "1*C:\\*boot.ini"}));
    EXPECT_FALSE(QFileInfo::exists(folder.path("secret.db")));
    // Nothing is left beside the tables.
    EXPECT_EQ(QDir(local("nHour")).entryList(QDir::Files).size(), 2);
}

TEST_F(DirSynchTest, ASourceMissingInAPresentFolderRemovesTheLocalFileAndLogsIt)
{
    ASSERT_TRUE(QFile::remove(sync("nHour/nh_" + kTwo + ".db")));
    EXPECT_EQ(Run({"1*Current\\SynCor.000", "4*nHour\\*nh_"}), DirSyncRun::Result::Done);
    EXPECT_EQ(Rows(KindTablePath(Kind::Hour, kOne)), 2u);
    EXPECT_FALSE(QFileInfo::exists(KindTablePath(Kind::Hour, kTwo)));
    EXPECT_TRUE(Log().contains(QDir::toNativeSeparators(sync("nHour/nh_" + kTwo + ".db"))))
        << Log().join(u'\n').toStdString();
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(DirSynchTest, AFolderThatHasGoneOrATornTableKeepsEveryLocalFile)
{
    struct Case {
        const char* name;
        std::function<void(DirSynchTest&)> spoil;
        DirSyncRun::Result result;
    };
    const Case cases[] = {
        {"torn table in the source",
         [](DirSynchTest& t) {
             QFile f(t.sync("nHour/nh_" + kOne + ".db"));
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.resize(f.size() / 2 + 100);
         },
         DirSyncRun::Result::Done},
        {"folder removed mid-run", [](DirSynchTest& t) { t.syncDir.remove(); }, DirSyncRun::Result::FolderGone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        msgs.boxes.clear();
        const QByteArray before = folder.read(QDir(folder.path()).relativeFilePath(KindTablePath(Kind::Hour, kOne)));
        // The list comes over first; then the folder is spoilt.
        ASSERT_EQ(Run({"1*Current\\SynCor.000"}), DirSyncRun::Result::Done);
        c.spoil(*this);
        EXPECT_EQ(Run({"4*nHour\\*nh_", "3*Data\\*Bd_Zept"}), c.result);
        EXPECT_EQ(folder.read(QDir(folder.path()).relativeFilePath(KindTablePath(Kind::Hour, kOne))), before);
        EXPECT_TRUE(QFileInfo::exists(KindTablePath(Kind::Hour, kTwo)));
        EXPECT_TRUE(QFileInfo::exists(local(DirectoryTableRel)));
        ASSERT_FALSE(msgs.texts().isEmpty());
        EXPECT_TRUE(msgs.texts()[0].startsWith("Ошибка! при копировании файла ")) << msgs.texts()[0].toStdString();
    }
}
