// The start-up check of the table files and the rebuild marker.
#include "DbFixture.h"

#include "database/DbQueries.h"
#include "database/DbRebuild.h"
#include "database/DbTables.h"

namespace {
// Runs the start-up table check and the marker routines on files placed in the fixture's folder.
// With TableRepairOn set, RunDbRebuildTool reports through RebuildResult and sets CleanupFlags[3],
// even when time runs out. Tests that bind tables close them before the check starts.
class RebuildTest : public DbTest {};
}

TEST_F(RebuildTest, SwitchedOffItReturnsAtOnce)
{
    St().TableRepairOn = false;
    const RebuildResult r = RunDbRebuildTool();
    EXPECT_FALSE(r.ran);
    EXPECT_EQ(St().CleanupFlags[3], 0);
}

TEST_F(RebuildTest, ChecksEveryTableFileAndNamesTheDamagedOnes)
{
    ASSERT_TRUE(BindDirectoryTable());
    ASSERT_TRUE(BindHourTable("Nr123456"));
    folder.write("Join/j_2401/j_240102.db", QByteArray());   // empty: a valid, empty database
    // These bytes are no database, so this file alone must be listed as damaged, with one message
    // for it.
    folder.write("nDay/nd_Nr123456.db", QByteArray(2048, 'z'));
    CloseAllStoreTables();
    St().TableRepairOn = true;
    const RebuildResult r = RunDbRebuildTool();
    EXPECT_TRUE(r.ran);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.checked, 3);
    ASSERT_EQ(r.damaged.size(), 1);
    EXPECT_TRUE(r.damaged[0].endsWith("nDay/nd_Nr123456.db"));
    EXPECT_EQ(msgs.texts().size(), 1);
    EXPECT_EQ(St().CleanupFlags[3], 1);
    // The checked tables still read as before.
    EXPECT_TRUE(SelectDirectory());
}

TEST_F(RebuildTest, OutOfTimeItStopsAndSaysSo)
{
    ASSERT_TRUE(BindHourTable("Nr123456"));
    CloseAllStoreTables();
    St().TableRepairOn = true;
    // A limit of zero expires before the first file, hence checked is 0. The limit outlives the
    // call, so it is put back before the expectations.
    SetRebuildTimeLimit(0);
    const RebuildResult r = RunDbRebuildTool();
    SetRebuildTimeLimit(120000);
    EXPECT_TRUE(r.timedOut);
    EXPECT_EQ(r.checked, 0);
    EXPECT_EQ(St().CleanupFlags[3], 1);
    EXPECT_EQ(msgs.texts(), QStringList("Перевірку таблиць БД не завершено за відведений час"));
}

TEST_F(RebuildTest, MarkerIsWrittenCopiedAndChecked)
{
    const QTemporaryDir sync;
    St().SynchDir = sync.path();   // without the trailing "/"
    St().Edition = 1;
    ASSERT_TRUE(WriteRebuildMarker());
    EXPECT_EQ(folder.read("Rebuild/c_YD.000").size(), 128);
    EXPECT_FALSE(CopyRebuildMarker());   // nothing in the synchronisation folder yet

    QDir().mkpath(sync.path() + "/Rebuild");
    ASSERT_TRUE(QFile::copy(folder.path("Rebuild/c_YD.000"), sync.path() + "/Rebuild/c_YD.000"));
    EXPECT_TRUE(CopyRebuildMarker());
    // The temporary QFile creates an empty file and closes it at the end of the statement; its
    // presence is what counts.
    QFile(sync.path() + "/Sorn_V.exe").open(QIODevice::WriteOnly);
    EXPECT_FALSE(CheckRebuildMarker());   // a viewer's folder, written by a dispatcher

    QByteArray bytes = folder.read("Current/c_YD.000");
    folder.write("Current/c_YD.000", bytes.left(127));
    EXPECT_FALSE(CheckRebuildMarker());
    QFile::remove(sync.path() + "/Sorn_V.exe");
    // The variable still holds the full content, because left(127) returned a shortened copy.
    // Flipping one bit keeps the length right, so only a check of the content can reject it.
    bytes[17] = static_cast<char>(bytes[17] ^ 1);
    folder.write("Current/c_YD.000", bytes);
    EXPECT_FALSE(CheckRebuildMarker());
}
