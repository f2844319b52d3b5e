/*
 * Runs the folder helpers against real files on disk: deletion by name mask, clearing of read-only
 * state, removal of a whole tree, and the trailing path delimiter. The fixture tests build a small
 * tree below the program folder, call a routine, then compare its answer with what is left on
 * disk, with the global CleanupFlags or with the messages recorded in msgs. Temporary folders
 * outside the program folder serve as link targets, so a routine that followed a link would be
 * noticed. The delimiter test needs neither disk nor fixture.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

#include "common/FileUtil.h"
#include "shell/ProgramState.h"
#include "support/Files.h"
#include "support/Support.h"

namespace {

class FileUtilTest : public SornTest {
protected:
    // Files under the program folder, created empty.
    void touch(const QStringList& rels)
    {
        for (const QString& rel : rels)
            folder.write(rel, "x");
    }
    // Gives the names of one level only, without path. Hidden adds dot files and System adds
    // broken links; without these flags such leftovers would go unnoticed.
    QStringList left(const QString& rel) const
    {
        return QDir(folder.path(rel)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
};

// A file that this process cannot delete: a read-only parent folder, or for
// root, who ignores modes, the immutable flag.
class Undeletable {
public:
    explicit Undeletable(const QString& file) : m_file(file), m_dir(QFileInfo(file).absolutePath())
    {
        if (::geteuid() != 0) {
            // Removing a file needs write permission on its folder, not on the file itself, so the
            // parent loses its write bits.
            ok = ::chmod(QFile::encodeName(m_dir).constData(), 0555) == 0;
            return;
        }
        ok = SetImmutable(m_file, true);
    }
    // Runs when the test body ends, also after a skip or a failed ASSERT, and so before the
    // fixture is torn down. Otherwise the file could not be cleaned up.
    ~Undeletable()
    {
        if (::geteuid() != 0)
            ::chmod(QFile::encodeName(m_dir).constData(), 0755);
        else if (ok)
            SetImmutable(m_file, false);
    }
    // Stays false if the file system or the rights of the process do not allow the lock; a test
    // must check it before it expects a failure.
    bool ok = false;

private:
    QString m_file, m_dir;
};

} // namespace

TEST_F(FileUtilTest, MaskDeletesMatchWithoutRegardToCaseAndSetCleanupFlags)
{
    // Each mask has matches in both cases, next to near misses: a.dbx has a longer extension and
    // Qdx.lck another prefix. The _qsq files also end in .db, so the db case deletes them too.
    const QStringList all = {"a.db",     "B.DB",    "_qsq1.db", "_QSQ2.DB", "x.val", "Y.VAL",
                             "Pdx.lck",  "pdx2.LCK", "Qdx.lck", "a.dbx",   "keep.txt"};
    struct Case {
        const char* name;
        bool (*routine)(const QString&);
        QStringList deleted;
        int flag;   // CleanupFlags index set on a match, -1 none
    } cases[] = {
        {"db", DeleteDbFiles, {"a.db", "B.DB", "_qsq1.db", "_QSQ2.DB"}, -1},
        {"val", DeleteValFiles, {"x.val", "Y.VAL"}, -1},
        {"qsq", DeleteQsqFiles, {"_qsq1.db", "_QSQ2.DB"}, 1},
        {"lck", DeleteLockFiles, {"Pdx.lck", "pdx2.LCK"}, 0},
    };
    for (const auto& c : cases) {
        // Each routine starts from the full set, because the one before has deleted part of it.
        QDir(folder.path("Data")).removeRecursively();
        for (const QString& f : all)
            touch({"Data/" + f});
        // The last two bytes start at 9 so that a routine that rewrites the whole array shows up.
        St().CleanupFlags = {0, 0, 9, 9};

        EXPECT_TRUE(c.routine(folder.path("Data/"))) << c.name;

        QStringList expected = all;
        for (const QString& d : c.deleted)
            expected.removeAll(d);
        QStringList got = left("Data");
        // The folder listing has its own sort order, so both lists are sorted the same way first.
        expected.sort();
        got.sort();
        EXPECT_EQ(got, expected) << c.name;
        std::array<std::uint8_t, 4> flags{0, 0, 9, 9};
        // For qsq the expected array is {0, 1, 9, 9}, for lck {1, 0, 9, 9}.
        if (c.flag >= 0)
            flags[c.flag] = 1;
        EXPECT_EQ(St().CleanupFlags, flags) << c.name;
    }
}

TEST_F(FileUtilTest, MaskDeleteWithoutMatchAnswersFalseAndKeepsFlags)
{
    touch({"Data/keep.txt"});
    // Four different values that are neither 0 nor 1, so setting or clearing a flag would be seen.
    St().CleanupFlags = {5, 6, 7, 8};
    for (auto* routine : {DeleteDbFiles, DeleteValFiles, DeleteQsqFiles, DeleteLockFiles}) {
        EXPECT_FALSE(routine(folder.path("Data/")));
        // A missing folder counts as no match.
        EXPECT_FALSE(routine(folder.path("NoSuchFolder/")));
    }
    EXPECT_EQ(St().CleanupFlags, (std::array<std::uint8_t, 4>{5, 6, 7, 8}));
    EXPECT_EQ(left("Data"), QStringList{"keep.txt"});
}

TEST_F(FileUtilTest, MaskDeleteCountsAMatchingFolderButLeavesIt)
{
    // The folder's own name fits the *.db mask. True therefore means that something matched, not
    // that something was deleted.
    QDir().mkpath(folder.path("Data/old.db"));
    EXPECT_TRUE(DeleteDbFiles(folder.path("Data")));   // delimiter supplied when missing
    EXPECT_TRUE(QFileInfo(folder.path("Data/old.db")).isDir());
}

TEST_F(FileUtilTest, ClearFileAttrsGivesOwnerReadWriteAndLeavesLinkTargetsAlone)
{
    QTemporaryDir outside;
    const QString target = outside.filePath("target");
    QFile(target).open(QIODevice::WriteOnly);
    QFile::setPermissions(target, QFileDevice::ReadOwner);

    touch({"CD/readonly", "CD/writeonly", "CD/.hidden"});
    QFile::setPermissions(folder.path("CD/readonly"), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    QFile::setPermissions(folder.path("CD/writeonly"), QFileDevice::WriteOwner);
    QFile::setPermissions(folder.path("CD/.hidden"), QFileDevice::ReadOwner);
    // Changing permissions through a link acts on its target, so the routine has to pass links
    // over.
    QFile::link(target, folder.path("CD/link"));

    EXPECT_TRUE(ClearFileAttrs(folder.path("CD/")));

    const auto rw = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    for (const char* f : {"CD/readonly", "CD/writeonly", "CD/.hidden"})
        EXPECT_EQ(QFile::permissions(folder.path(f)) & rw, rw) << f;
    EXPECT_TRUE(QFile::permissions(folder.path("CD/readonly")) & QFileDevice::ReadGroup);   // other bits kept
    EXPECT_FALSE(QFile::permissions(target) & QFileDevice::WriteOwner);
    EXPECT_TRUE(ClearFileAttrs(folder.path("NoSuchFolder/")));
}

TEST_F(FileUtilTest, DeleteDirTreeRemovesEverythingBelowIncludingReadOnlyAndHiddenFiles)
{
    touch({"Pack/one.db", "Pack/two.val", "Pack/.hidden", "Pack/Sub/three.db", "Pack/Sub/Deeper/four"});
    QFile::setPermissions(folder.path("Pack/one.db"), QFileDevice::ReadOwner);
    QFile::setPermissions(folder.path("Pack/Sub/three.db"), QFileDevice::ReadOwner);

    EXPECT_TRUE(DeleteDirTree(folder.path("Pack/")));
    EXPECT_FALSE(QFileInfo::exists(folder.path("Pack")));
    EXPECT_TRUE(msgs.boxes.empty());

    touch({"Pack2/a"});
    EXPECT_TRUE(DeleteDirTree(folder.path("Pack2")));   // delimiter supplied when missing
    EXPECT_FALSE(QFileInfo::exists(folder.path("Pack2")));
    EXPECT_TRUE(DeleteDirTree(folder.path("NoSuchFolder/")));
}

TEST_F(FileUtilTest, DeleteDirTreeRemovesLinksWithoutFollowingThem)
{
    QTemporaryDir outside;
    QFile keep(outside.filePath("keep.txt"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    // Read-only on purpose: if attributes were cleared through a link, the owner's write bit would
    // appear here.
    QFile::setPermissions(keep.fileName(), QFileDevice::ReadOwner);

    touch({"Pack/a.db"});
    ASSERT_TRUE(QFile::link(outside.path(), folder.path("Pack/dirlink")));
    ASSERT_TRUE(QFile::link(keep.fileName(), folder.path("Pack/filelink")));
    // QFileInfo::exists follows links and answers false for this one. Code that relied on it would
    // leave the link behind, and the folder could not be removed.
    ASSERT_TRUE(QFile::link(folder.path("gone"), folder.path("Pack/dangling")));

    EXPECT_TRUE(DeleteDirTree(folder.path("Pack/")));
    EXPECT_FALSE(QFileInfo::exists(folder.path("Pack")));
    EXPECT_TRUE(QFileInfo::exists(keep.fileName()));
    EXPECT_EQ(QFile::permissions(keep.fileName()) & QFileDevice::WriteOwner, 0);

    // the folder named may itself be a link: only the link goes
    ASSERT_TRUE(QFile::link(outside.path(), folder.path("Linked")));
    EXPECT_TRUE(DeleteDirTree(folder.path("Linked/")));
    // isSymLink looks at the link itself, so it would still find one left behind.
    EXPECT_FALSE(QFileInfo(folder.path("Linked")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(keep.fileName()));
}

TEST_F(FileUtilTest, DeleteDirTreeStopsAtTheFirstFileItCannotDelete)
{
    // The names fix the order: a.txt comes before the subfolder m, z.txt after it.
    touch({"Pack/a.txt", "Pack/m/x", "Pack/z.txt"});
    Undeletable stuck(folder.path("Pack/m/x"));
    if (!stuck.ok)
        GTEST_SKIP() << "no way to make a file undeletable here";

    // the failure deep down is not reported as success by the levels above
    EXPECT_FALSE(DeleteDirTree(folder.path("Pack/")));
    // One message only: the levels above pass the failure on without a box of their own.
    EXPECT_EQ(msgs.texts(), QStringList{"Could NOT delete " + folder.path("Pack/m/x")});
    EXPECT_EQ(msgs.boxes.at(0).icon, MsgIcon::Error);
    EXPECT_FALSE(folder.exists("Pack/a.txt"));   // deleted before stays deleted
    EXPECT_TRUE(folder.exists("Pack/m/x"));
    EXPECT_TRUE(folder.exists("Pack/z.txt"));
}

TEST_F(FileUtilTest, DeleteDirTreeOfAnEmptyNameLeavesTheCurrentFolderAlone)
{
    touch({"Cwd/sentinel"});
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path("Cwd")));
    const bool result = DeleteDirTree(QString());
    // The old folder is restored before the checks, so later tests do not run inside the temporary
    // tree.
    QDir::setCurrent(before);
    EXPECT_FALSE(result);
    EXPECT_TRUE(folder.exists("Cwd/sentinel"));
}

TEST(FileUtil, MissingPathDelim)
{
    // A backslash counts as a delimiter already present, but the one supplied is a slash. The
    // empty path gets none, since "/" alone would name the root.
    struct Case {
        QString path, expected;
    } cases[] = {
        {"/home/sorn/Data", "/"}, {"/home/sorn/Data/", ""}, {"C:\\Data", "/"},
        {"C:\\Data\\", ""},       {"C:/Data/", ""},        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MissingPathDelim(c.path), c.expected) << c.path.toStdString();
}
