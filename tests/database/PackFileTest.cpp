// The pack file codec: exact bytes, round trips, packs of a second writer and
// reader written from the layout alone, and packs that must be refused.

#include "database/PackFile.h"
#include "shell/WindowDefaults.h"
#include "support/Support.h"
#include "PackFormat.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <map>

namespace {

// Every file and link under the root but the excluded folder, with its bytes
// (a link with its target), to show what a refused pack left alone.
std::map<QString, QByteArray> Snapshot(const QString& root, const QString& excluded = QString())
{
    // The keys are what remains of each path after the length of root, so root has to end in its
    // separator for an excluded "pack" to match. The match is by prefix: "pack" also leaves out a
    // neighbour such as "pack2".
    std::map<QString, QByteArray> files;
    // Without Hidden and System a stray dot file or a dangling link would be missing from the
    // result. Links to folders are listed but not entered.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = path.mid(root.size());
        if (!excluded.isEmpty() && rel.startsWith(excluded))
            continue;
        const QFileInfo fi(path);
        // Asked before isDir(), which looks through a link at its target and would record a linked
        // folder as a plain "dir".
        if (fi.isSymLink())
            files[rel] = "link:" + fi.symLinkTarget().toUtf8();
        else if (fi.isDir())
            files[rel] = "dir";
        else {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            files[rel] = f.readAll();
        }
    }
    return files;
}

class PackFileTest : public SornTest {
protected:
    void SetUp() override
    {
        ResetWindowDefaults();
        QDir().mkpath(folder.path("Current"));
    }
    // A successful call replaces out.ybd and leaves it on disk, so a test can unpack or reread the
    // pack after checking the returned bytes.
    QByteArray packOf(const QString& rel)
    {
        const QString pack = folder.path("out.ybd");
        EXPECT_TRUE(packFolder(folder.path(rel), pack));
        return folder.read("out.ybd");
    }
    bool tempGone() const { return !QFileInfo::exists(WinDefaults().PackTempName); }
};

TEST_F(PackFileTest, EmptyFolderAndEmptyMemberHaveTheirExactBytes)
{
    QDir().mkpath(folder.path("empty/sub"));   // an empty folder is not stored
    EXPECT_EQ(packOf("empty").toHex(' '), "88 19 06 18 00 00 00 00");

    folder.write("one/z.db", QByteArray());
    // Count 1, name length 4, the name "z.db", stream length 8, each number low byte first. No
    // data still takes an 8-byte stream: 78da, the empty final block 0300 and the Adler-32 of
    // nothing, which is 1, high byte first.
    const QByteArray expected = QByteArray::fromHex("88190618 01000000 0400 7a2e6462 08000000 78da030000000001");
    EXPECT_EQ(packOf("one").toHex(' '), expected.toHex(' '));
    ASSERT_TRUE(unpackFolder(folder.path("back"), folder.path("out.ybd")));
    EXPECT_TRUE(folder.exists("back/z.db"));
    EXPECT_EQ(folder.read("back/z.db").size(), 0);
    EXPECT_TRUE(tempGone());
}

TEST_F(PackFileTest, SubFolderMembersRoundTripWithOrWithoutTheTrailingSeparator)
{
    QByteArray zeros(10 * 1000 * 1000, '\0');
    folder.write("src/id.000", "NrABC123\r\n");
    folder.write("src/nHour/nh_NrABC123.db", QByteArray("hourly table bytes ").repeated(500));
    folder.write("src/big.bin", zeros);
    const QByteArray pack = packOf("src/");
    const auto members = packfmt::read(pack);
    ASSERT_TRUE(members.has_value());
    QStringList names;
    for (const auto& m : *members)
        names << m.name;
    names.sort();
    EXPECT_EQ(names, QStringList({"big.bin", "id.000", "nHour\\nh_NrABC123.db"}));
    // Deflate shrinks by about 1000 to 1 at best, so ten million zeros still need some 10 KB. The
    // limit leaves room for that and fails if they were stored raw.
    EXPECT_LT(pack.size(), 100 * 1000);   // the zeros went in compressed

    for (const char* target : {"a", "b/"}) {
        SCOPED_TRACE(target);
        const QString dir = folder.path(target);
        // A member over an existing file replaces it.
        folder.write(QString::fromLatin1(target).remove(u'/') + "/id.000", "old and longer content");
        ASSERT_TRUE(unpackFolder(dir, folder.path("out.ybd")));
        const QString base = QString::fromLatin1(target).remove(u'/') + u'/';
        // The new text is 10 bytes and the one it replaces 22, so a file overwritten without being
        // cut would show the old tail here.
        EXPECT_EQ(folder.read(base + "id.000"), "NrABC123\r\n");
        EXPECT_EQ(folder.read(base + "nHour/nh_NrABC123.db"), folder.read("src/nHour/nh_NrABC123.db"));
        EXPECT_EQ(folder.read(base + "big.bin"), zeros);
        EXPECT_TRUE(tempGone());
    }
}

TEST_F(PackFileTest, PacksOfTheProgramAndOfAnIndependentWriterReadEachOther)
{
    const QString cyr = QStringLiteral("Звіт_газ.txt");
    folder.write("src/" + cyr, "дані");
    folder.write("src/nDay/nd_Nr000001.db", QByteArray(70000, 'x') + "tail");
    const auto read = packfmt::read(packOf("src"));
    ASSERT_TRUE(read.has_value());
    std::map<QString, QByteArray> got;
    for (const auto& m : *read)
        got[m.name] = m.data;
    // Has to come before the lookups, since operator[] on a map adds an empty entry for a name
    // that is not there.
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(got[cyr], folder.read("src/" + cyr));
    EXPECT_EQ(got["nDay\\nd_Nr000001.db"], folder.read("src/nDay/nd_Nr000001.db"));
    // Every stream the program writes is deflate level 9 over a 32 KB window.
    for (qsizetype pos = 8; pos < folder.read("out.ybd").size();) {
        const QByteArray pack = folder.read("out.ybd");
        // Here pos stands on a member's name length. A 12-byte name in the first member puts its
        // stream at 8 + 2 + 12 + 4 = 26, and the step below adds the stream length to reach the
        // next member.
        const int len = quint8(pack[pos]) | (quint8(pack[pos + 1]) << 8);
        EXPECT_EQ(pack.mid(pos + 2 + len + 4, 2).toHex(), "78da");
        pos += 2 + len + 4 + packfmt::get32(pack, pos + 2 + len);
    }

    folder.write("theirs.ybd", packfmt::write({{QStringLiteral("Параметри.000"), "p"},
                                               {"nMon\\nm_Nr000002.db", QByteArray(5000, 'm')},
                                               {"empty.db", QByteArray()}}));
    ASSERT_TRUE(unpackFolder(folder.path("mine"), folder.path("theirs.ybd")));
    EXPECT_EQ(folder.read(QStringLiteral("mine/Параметри.000")), "p");
    EXPECT_EQ(folder.read("mine/nMon/nm_Nr000002.db"), QByteArray(5000, 'm'));
    EXPECT_TRUE(folder.exists("mine/empty.db"));
}

TEST_F(PackFileTest, BrokenAndHostilePacksAreRefusedWithoutWritingOutside)
{
    using packfmt::header;
    using packfmt::record;
    using packfmt::zlibOf;
    // The first name, nHour\h.db, is 10 bytes long and the cuts below count on it: 8 + 2 + 3 ends
    // inside the name, 8 + 2 + 10 + 2 halfway through the stream length. Another name or member
    // order would move them.
    const QByteArray good = packfmt::write({{"nHour\\h.db", "hour data"}, {"id.000", "Nr000001"}});
    QByteArray trailing = zlibOf("abc") + "X";
    QByteArray flipped = zlibOf("abcdef");
    // The last byte belongs to the Adler-32, so the data still inflates to "abcdef" and only the
    // checksum disagrees.
    flipped[flipped.size() - 1] = char(flipped[flipped.size() - 1] ^ 0x01);
    QByteArray pastEnd = header(1) + record("a.db", zlibOf("a"));
    // Index 14 is the lowest byte of the stream length, after the header, the name length and the
    // four bytes of "a.db". The length becomes 127 where only 9 bytes follow.
    pastEnd[8 + 2 + 4] = char(0x7F);   // S far beyond the file
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // The cases break the layout first, then the zlib stream, then the name. The huge count
    // announces over four billion members with one present, so a reader has to go by the bytes at
    // hand and not by the count.
    const Case cases[] = {
        {"wrong magic", QByteArray("\x89\x19\x06\x18", 4) + good.mid(4)},
        {"cut in the count", good.left(6)},
        {"cut in a name", good.left(8 + 2 + 3)},
        {"cut in a size", good.left(8 + 2 + 10 + 2)},
        {"cut in the data", good.left(good.size() - 3)},
        {"size past the end", pastEnd},
        {"count 0xFFFFFFFF", header(0xFFFFFFFFu) + record("a.db", "xx")},
        {"bytes after the last member", good + "pad"},
        {"trailing bytes inside S", header(1) + record("a.db", trailing)},
        {"flipped Adler byte", header(1) + record("a.db", flipped)},
        {"garbage stream", header(1) + record("a.db", "not zlib at all")},
        {"parent level", header(1) + record("..\\x", zlibOf("x"))},
        {"absolute", header(1) + record("/etc/x", zlibOf("x"))},
        {"drive letter", header(1) + record("C:\\x", zlibOf("x"))},
        {"climbing back", header(1) + record("a\\..\\..\\b", zlibOf("x"))},
        {"empty level", header(1) + record("a\\\\b", zlibOf("x"))},
        {"control character", header(1) + record("a\x01.db", zlibOf("x"))},
        {"empty name", header(1) + record("", zlibOf("x"))},
        {"1000-byte name", header(1) + record(QByteArray(1000, 'n'), zlibOf("x"))},
        {"first good, second hostile", header(2) + record("ok.db", zlibOf("ok")) + record("..\\up", zlibOf("x"))},
    };
    folder.write("Data/Bd_Zept.DB", "directory bytes");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder.path("pack")).removeRecursively();
        QDir().mkpath(folder.path("pack"));
        folder.write("in.ybd", c.bytes);
        // Taken after in.ybd is written, so that the input itself is no difference.
        const auto before = Snapshot(folder.path(), "pack");
        QString why;
        EXPECT_FALSE(unpackFolder(folder.path("pack"), folder.path("in.ybd"), DecompressMember, &why));
        EXPECT_FALSE(why.isEmpty());
        EXPECT_EQ(Snapshot(folder.path(), "pack"), before);
        EXPECT_TRUE(tempGone());
    }
    // A pack whose layout is wrong writes nothing at all, not even inside.
    folder.write("in.ybd", packfmt::header(2) + record("ok.db", zlibOf("ok")) + record("..\\up", zlibOf("x")));
    QDir(folder.path("pack")).removeRecursively();
    EXPECT_FALSE(unpackFolder(folder.path("pack"), folder.path("in.ybd")));
    // ok.db is intact and comes first, so its absence shows that the names of all members are
    // checked before the first one is written.
    EXPECT_FALSE(folder.exists("pack/ok.db"));
}

TEST_F(PackFileTest, ALinkInThePackFolderIsNeverFollowed)
{
    QDir().mkpath(folder.path("outside"));
    QDir().mkpath(folder.path("pack"));
    ASSERT_TRUE(QFile::link(folder.path("outside"), folder.path("pack/nHour")));
    ASSERT_TRUE(QFile::link(folder.path("outside/victim"), folder.path("pack/id.000")));
    folder.write("outside/victim", "keep");
    // The first name passes through the linked folder, the second is itself a link. Following them
    // would add a file to "outside" or change the bytes of victim, hence the two checks.
    for (const char* name : {"nHour\\nh_x.db", "id.000"}) {
        SCOPED_TRACE(name);
        folder.write("in.ybd", packfmt::write({{QString::fromLatin1(name), "evil"}}));
        EXPECT_FALSE(unpackFolder(folder.path("pack"), folder.path("in.ybd")));
        EXPECT_EQ(QDir(folder.path("outside")).entryList(QDir::Files), QStringList({"victim"}));
        EXPECT_EQ(folder.read("outside/victim"), "keep");
    }
    // Nor does packing carry what a link points at.
    QDir().mkpath(folder.path("src"));
    folder.write("src/real.db", "r");
    ASSERT_TRUE(QFile::link(folder.path("outside"), folder.path("src/linked")));
    ASSERT_TRUE(QFile::link(folder.path("outside/victim"), folder.path("src/v.db")));
    const auto members = packfmt::read(packOf("src"));
    ASSERT_TRUE(members.has_value());
    ASSERT_EQ(members->size(), 1u);
    EXPECT_EQ(members->at(0).name, "real.db");
}

TEST_F(PackFileTest, AFailedPackLeavesTheEarlierFileOfThatName)
{
    folder.write("out.ybd", "earlier pack");
    folder.write("src/a.db", "a");
    folder.write("src/b.db", "b");
    struct Case {
        const char* what;
        MemberCodec codec;
        QString extraName;
    };
    // The first codec counts here by reference: it lets one member through and fails the next, so
    // the failure comes when packing is already under way. Each case sets it back to 0.
    int calls = 0;
    // Five levels of 200 letters and four separators make a name of 1004 bytes, while each level
    // alone stays within the 255 that common file systems allow.
    const Case cases[] = {
        {"second member fails", [&](const QString& s, const QString& t) { return ++calls < 2 && CompressMember(s, t); }, {}},
        {"name over 999 bytes", CompressMember, QStringList(5, QString(200, u'n')).join(u'/')},
        {"name without a Windows-1251 form", CompressMember, QStringLiteral("名.db")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls = 0;
        if (!c.extraName.isEmpty())
            folder.write("src2/" + c.extraName, "x");
        const QString src = folder.path(c.extraName.isEmpty() ? "src" : "src2");
        EXPECT_FALSE(packFolder(src, folder.path("out.ybd"), c.codec));
        EXPECT_EQ(folder.read("out.ybd"), "earlier pack");
        // The pattern also matches longer names that begin with out.ybd, so a partial pack left
        // beside the target would be listed.
        EXPECT_EQ(QDir(folder.path()).entryList({"out.ybd*"}, QDir::Files | QDir::Hidden), QStringList({"out.ybd"}));
        EXPECT_TRUE(tempGone());
        QDir(folder.path("src2")).removeRecursively();
    }
    // A folder the pack cannot be written in.
    EXPECT_FALSE(packFolder(folder.path("src"), folder.path("missing/out.ybd")));
}

TEST_F(PackFileTest, CompressionLevelsRatioAndProgress)
{
    folder.write("in.txt", QByteArray("0123456789abcdef").repeated(4096));
    struct Case {
        int choice;
        const char* head;
    };
    // The second stream byte tells the level: 01 fastest, 9c default, da best. Choices 0 and 7
    // both give the default, so a number beyond the other choices is not an error.
    for (const Case& c : {Case{0, "789c"}, Case{1, "7801"}, Case{2, "78da"}, Case{7, "789c"}}) {
        SCOPED_TRACE(c.choice);
        std::vector<int> seen;
        const CompressResult r = CompressFile(folder.path("in.txt"), folder.path("out.z"), c.choice, false, true,
                                              [&](int v) { seen.push_back(v); }, 10, 20);
        ASSERT_TRUE(r.ok);
        const QByteArray z = folder.read("out.z");
        EXPECT_EQ(z.left(2).toHex(), c.head);
        // Percent of the 65536 source bytes, rounded to the nearest: 328 bytes give (32800 +
        // 32768) / 65536 = 1, while 327 give 0.
        EXPECT_EQ(r.ratio, (z.size() * 100 + 65536 / 2) / 65536);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front(), 10);
        EXPECT_EQ(seen.back(), 20);
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        ASSERT_TRUE(DecompressFile(folder.path("out.z"), folder.path("back.txt"), false, true));
        EXPECT_EQ(folder.read("back.txt"), folder.read("in.txt"));
    }
    // Writing over an existing target from its start leaves nothing of the old tail.
    folder.write("small.txt", "tiny");
    folder.write("over.z", QByteArray(5000, 'o'));
    ASSERT_TRUE(CompressFile(folder.path("small.txt"), folder.path("over.z"), 2, false, false).ok);
    EXPECT_EQ(packfmt::unzlib(folder.read("over.z")).value_or("(broken)"), QByteArray("tiny"));
    // An empty source: the ratio is the target's size.
    folder.write("none.txt", QByteArray());
    // The 8 is the length of the stream for no data, as in the first test; a percentage would
    // divide by a source size of zero.
    EXPECT_EQ(CompressFile(folder.path("none.txt"), folder.path("none.z"), 2, false, true).ratio, 8);
    EXPECT_FALSE(CompressFile(folder.path("missing.txt"), folder.path("x.z"), 2, false, true).ok);
}

}   // namespace
