/*
 * Packs a folder tree into one file and restores it, with zlib doing the compression. packFolder
 * lists the files, checks every name, then compresses each file into one reused temporary file,
 * whose size goes into the member's head before its bytes are copied to the pack. unpackFolder
 * runs the other way: readLayout first walks the whole pack and records where each stream lies,
 * and only then are folders made and streams copied out and inflated. Both take the codec as a
 * parameter and report through a return value plus an optional reason text. Names pass
 * SafeMemberPath in both directions, so the packer refuses a name that the reader would refuse.
 */
#include "database/PackFile.h"

#include "common/FileUtil.h"
#include "common/Win1251.h"
#include "shell/WindowDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtEndian>
#include <array>
#include <vector>
#include <zlib.h>

namespace {

// CompressMember passes 2 and so gets PackDeflateLevel; 0, a negative number or 3 falls through to
// zlib's own default.
int zlibLevel(int levelChoice)
{
    switch (levelChoice) {
    case 1: return 1;
    case 2: return PackDeflateLevel;
    default: return Z_DEFAULT_COMPRESSION;
    }
}

// WriteOnly alone would cut an existing target; writing over it from its
// first byte keeps what lies beyond the new end.
bool openTarget(QFile& out, bool createTarget)
{
    // Truncate leaves nothing of the old contents, while ExistingOnly makes the open fail when
    // there is no file to write over. The second mode needs the resize that both codecs do at
    // their end.
    return createTarget ? out.open(QIODevice::WriteOnly | QIODevice::Truncate)
                        : out.open(QIODevice::ReadWrite | QIODevice::ExistingOnly);
}

// Scales done/total into lo..hi, rounded to the nearest whole: adding total before dividing by
// twice total supplies the half. For 2 of 3 in 0..100 this gives (400 + 3) / 6 = 67.
int progressValue(qint64 done, qint64 total, int lo, int hi)
{
    // Covers an empty source, which would divide by zero, and holds the value at hi when done runs
    // past total, as inflated output measured against a compressed size can.
    if (total <= 0 || done >= total)
        return hi;
    return lo + int((done * (hi - lo) * 2 + total) / (total * 2));
}

// Event handlers run inside this call, while the codec still has both files open.
void pump(bool on)
{
    if (on)
        QCoreApplication::processEvents();
}

// Returns false every time, so that a caller can report and leave in one expression, either
// "return fail(...)" or "test || fail(...)". A null `why` drops the text.
bool fail(QString* why, const QString& text)
{
    if (why)
        *why = text;
    return false;
}

// ---- the layout ------------------------------------------------------------

template <typename T>
QByteArray le(T v)
{
    // The buffer is exactly as wide as T, so the explicit type at the call fixes the field's width
    // in the pack: le<quint16>(300) gives the bytes 2C 01.
    QByteArray b(int(sizeof(T)), '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// Filled by readLayout only after the name and the extent have passed their checks, so
// unpackFolder can seek and copy without testing them again.
struct MemberEntry {
    QString path;     // relative, "/" between levels
    qint64 offset;    // of the stream in the pack
    quint32 size;
};

// Walks the whole pack without writing anything.
bool readLayout(QFile& f, std::vector<MemberEntry>& members, QString* why)
{
    // Each later check compares a length with end - pos, the bytes still left. A pack with one
    // 5-byte name and a 20-byte stream runs 8 + 2 + 5 + 4 to offset 19 and must end at 39.
    const qint64 end = f.size();
    const QByteArray head = f.read(PackHeaderSize);
    if (head.size() < 4 || qFromLittleEndian<quint32>(head.constData()) != PackMagic)
        return fail(why, QStringLiteral("not a pack file"));
    if (head.size() < PackHeaderSize)
        return fail(why, QStringLiteral("member count cut off"));
    const quint32 count = qFromLittleEndian<quint32>(head.constData() + 4);
    qint64 pos = PackHeaderSize;
    // The count comes from the file and nothing is reserved for it. A count that is too large
    // fails at the first record that finds no bytes left.
    for (quint32 i = 0; i < count; ++i) {
        if (end - pos < 2)
            return fail(why, QStringLiteral("member %1: name length cut off").arg(i + 1));
        quint16 len = 0;
        if (!f.seek(pos) || f.read(reinterpret_cast<char*>(&len), 2) != 2)
            return fail(why, QStringLiteral("member %1: unreadable").arg(i + 1));
        len = qFromLittleEndian(len);
        pos += 2;
        if (len == 0 || len > PackNameMax)
            return fail(why, QStringLiteral("member %1: name length %2").arg(i + 1).arg(len));
        // The length is at most PackNameMax here, so len + 4 is a small int. The name and the size
        // field are then read together.
        if (end - pos < len + 4)
            return fail(why, QStringLiteral("member %1: name or size cut off").arg(i + 1));
        const QByteArray raw = f.read(len + 4);
        if (raw.size() != len + 4)
            return fail(why, QStringLiteral("member %1: unreadable").arg(i + 1));
        const QString name = FromCp1251(raw.left(len));
        const QString path = SafeMemberPath(name);
        if (path.isEmpty())
            return fail(why, QStringLiteral("member %1: unsafe name \"%2\"").arg(i + 1).arg(name));
        const quint32 size = qFromLittleEndian<quint32>(raw.constData() + len);
        pos += len + 4;
        // The size is widened before comparing, since a 32-bit value above 2 GB would not fit a
        // signed int.
        if (end - pos < qint64(size))
            return fail(why, QStringLiteral("member %1: data past the end").arg(i + 1));
        members.push_back({path, pos, size});
        pos += size;
    }
    // The count must account for the file to its last byte; an empty pack is therefore exactly
    // PackHeaderSize bytes long.
    if (pos != end)
        return fail(why, QStringLiteral("bytes after the last member"));
    return true;
}

// The files of a folder, then those of each sub-folder, in listing order;
// links are left out so that a pack never carries what lies outside.
void listFiles(const QString& dir, QStringList& files)
{
    // `dir` must end with a separator, because names are appended to it directly; packFolder later
    // cuts the root off by length alone.
    const QDir d(dir);
    const auto common = QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks;
    for (const QString& f : d.entryList(QDir::Files | common, QDir::Unsorted))
        files << dir + f;
    for (const QString& sub : d.entryList(QDir::Dirs | common, QDir::Unsorted))
        listFiles(dir + sub + u'/', files);
}

// Makes the member's folders level by level below the root, refusing a link
// or a file on the way; false also for a target that is a link or a folder.
bool prepareTarget(const QString& root, const QString& rel, QString* why)
{
    // The root must end with a separator too. For "a/b/c.db" the loop checks or makes a, then a/b,
    // and then tests c.db as the target itself.
    const QStringList levels = rel.split(u'/');
    QString path = root;
    for (int i = 0; i < levels.size(); ++i) {
        path += levels[i];
        const QFileInfo fi(path);
        // Tested before exists(), which follows links and reports a dangling one as missing.
        if (fi.isSymLink())
            return fail(why, QStringLiteral("a link on the way: %1").arg(path));
        // The last level is the file to be written: it may be absent or an existing file, which
        // the codec then overwrites.
        if (i + 1 == levels.size())
            return !fi.isDir() || fail(why, QStringLiteral("a folder in the way: %1").arg(path));
        if (!fi.exists() && !QDir().mkdir(path))
            return fail(why, QStringLiteral("cannot make the folder %1").arg(path));
        // Asks the disk again, because `fi` was taken before the folder was made.
        if (!QFileInfo(path).isDir())
            return fail(why, QStringLiteral("a file in the way: %1").arg(path));
        path += u'/';
    }
    return true;
}

// Copies n bytes from the current position of `from` into `to`.
bool copyBytes(QFile& from, QIODevice& to, qint64 n)
{
    std::vector<char> buf(PackCopyBlock);
    while (n > 0) {
        const qint64 want = qMin<qint64>(n, PackCopyBlock);
        const qint64 got = from.read(buf.data(), want);
        // A short read counts as a failure, since callers pass a length they have already measured
        // or checked. A length of 0 copies nothing and succeeds.
        if (got != want || to.write(buf.data(), got) != got)
            return false;
        n -= got;
    }
    return true;
}

// Makes the temporary file's folder if needed and returns the same path for every member, so one
// member must be finished with before the next begins.
QString tempMemberPath()
{
    const QString tmp = WinDefaults().PackTempName;
    QDir().mkpath(QFileInfo(tmp).absolutePath());
    return tmp;
}

}   // namespace

// Feeds the source to deflate block by block, draining the output after each block, and ends the
// stream when a read returns nothing. An early return leaves `ok` false and `ratio` 0.
CompressResult CompressFile(const QString& source, const QString& target, int levelChoice, bool pumpMessages,
                            bool createTarget, const PackProgress& progress, int progressMin, int progressMax)
{
    CompressResult result;
    QFile in(source), out(target);
    // The source is opened first: if that fails, the target is neither created nor cut.
    if (!in.open(QIODevice::ReadOnly) || !openTarget(out, createTarget))
        return result;
    z_stream z{};
    if (deflateInit2(&z, zlibLevel(levelChoice), Z_DEFLATED, PackWindowBits, PackMemLevel, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        return result;
    const qint64 total = in.size();
    std::array<char, PackCodecBlock> inBuf;
    std::array<char, PackCodecBlock * 16> outBuf;
    qint64 done = 0;
    int rc = Z_OK;
    bool ok = true;
    if (progress)
        progress(progressMin);
    while (ok && rc != Z_STREAM_END) {
        const qint64 n = in.read(inBuf.data(), PackCodecBlock);
        if (n < 0) {
            ok = false;
            break;
        }
        // The zero-length read at the end of the source triggers the finish, so an empty source
        // still yields a complete zlib stream.
        const int flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = reinterpret_cast<Bytef*>(inBuf.data());
        z.avail_in = uInt(n);
        // Repeats while deflate fills the whole output buffer, because more may be waiting. The
        // input buffer may be refilled only once deflate has left room, which shows that it took
        // all its input.
        do {
            z.next_out = reinterpret_cast<Bytef*>(outBuf.data());
            z.avail_out = uInt(outBuf.size());
            rc = deflate(&z, flush);
            const qint64 have = qint64(outBuf.size()) - z.avail_out;
            // Z_BUF_ERROR is not an error here: it only says that no progress was possible, as
            // after a call that filled the buffer exactly.
            if (rc == Z_STREAM_ERROR || (have > 0 && out.write(outBuf.data(), have) != have)) {
                ok = false;
                break;
            }
        } while (z.avail_out == 0 && rc != Z_STREAM_END);
        if (n > 0) {
            done += n;
            pump(pumpMessages);
            if (progress)
                progress(progressValue(done, total, progressMin, progressMax));
        }
    }
    deflateEnd(&z);
    ok = ok && out.flush() && out.error() == QFileDevice::NoError;
    // Cuts off what remains of a longer old target beyond the new end.
    if (!createTarget && ok)
        ok = out.resize(out.pos());
    const qint64 targetSize = out.size();
    out.close();
    result.ok = ok;
    // Rounded to the nearest percent: 336 bytes from 1000 give (67200 + 1000) / 2000 = 34.
    result.ratio = total > 0 ? (targetSize * 200 + total) / (total * 2) : targetSize;
    return result;
}

// Mirrors CompressFile, but the stream's own end mark stops the loop, not the end of the source.
bool DecompressFile(const QString& source, const QString& target, bool pumpMessages, bool createTarget,
                    const PackProgress& progress, int progressMin, int progressMax)
{
    QFile in(source), out(target);
    if (!in.open(QIODevice::ReadOnly) || !openTarget(out, createTarget))
        return false;
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    const qint64 sourceSize = in.size();
    std::array<char, PackCodecBlock> inBuf, outBuf;
    qint64 written = 0;
    int rc = Z_OK;
    bool ok = true;
    if (progress)
        progress(progressMin);
    while (ok && rc != Z_STREAM_END) {
        const qint64 n = in.read(inBuf.data(), PackCodecBlock);
        if (n <= 0) {   // the stream ends before its trailer
            ok = false;
            break;
        }
        z.next_in = reinterpret_cast<Bytef*>(inBuf.data());
        z.avail_in = uInt(n);
        do {
            z.next_out = reinterpret_cast<Bytef*>(outBuf.data());
            z.avail_out = PackCodecBlock;
            rc = inflate(&z, Z_NO_FLUSH);
            // Z_BUF_ERROR is left out on purpose of the loop's design: it means that inflate needs
            // more input, which the next block brings.
            if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR) {
                ok = false;
                break;
            }
            const qint64 have = PackCodecBlock - z.avail_out;
            written += have;
            // The limit is tested before the write, so no block that passes it reaches the disk.
            if (written > PackMemberLimit || (have > 0 && out.write(outBuf.data(), have) != have)) {
                ok = false;
                break;
            }
        } while (z.avail_out == 0 && rc != Z_STREAM_END);
        pump(pumpMessages);
        if (progress)
            progress(progressValue(written, sourceSize, progressMin, progressMax));
    }
    // Bytes after the stream's end mean a member that is not what it says.
    if (ok && (z.avail_in != 0 || !in.atEnd()))
        ok = false;
    inflateEnd(&z);
    ok = ok && out.flush() && out.error() == QFileDevice::NoError;
    if (!createTarget && ok)
        ok = out.resize(out.pos());
    return ok;
}

bool CompressMember(const QString& source, const QString& target)
{
    return CompressFile(source, target, 2, false, true).ok;
}

bool DecompressMember(const QString& source, const QString& target)
{
    return DecompressFile(source, target, false, true);
}

// Used on names read from a pack and on names about to be packed.
QString SafeMemberPath(const QString& name)
{
    if (name.isEmpty() || name.startsWith(u'\\') || name.startsWith(u'/'))
        return QString();
    if (name.size() >= 2 && name[1] == u':')
        return QString();
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QString();
    // "db\main.dat" becomes "db/main.dat", while "a\..\b", "a\\b" and a name ending in a separator
    // come back empty.
    QStringList levels = name.split(QRegularExpression(QStringLiteral("[\\\\/]")));
    for (const QString& l : levels)
        if (l.isEmpty() || l == u"." || l == u"..")
            return QString();
    return levels.join(u'/');
}

bool packFolder(const QString& folder, const QString& packPath, const MemberCodec& compressMember, QString* why)
{
    const QString root = folder + MissingPathDelim(folder);
    QStringList files;
    listFiles(root, files);
    QList<QByteArray> names;
    // All names are checked before the pack is opened, so one bad name costs no compression work.
    for (const QString& file : files) {
        const QString rel = file.mid(root.size()).replace(u'/', u'\\');
        const QByteArray raw = ToCp1251(rel);
        // Comparing the name with its round trip finds characters that Windows-1251 cannot hold,
        // which would otherwise be restored under another name.
        if (raw.size() > PackNameMax || FromCp1251(raw) != rel || SafeMemberPath(rel).isEmpty())
            return fail(why, QStringLiteral("a name that cannot travel: %1").arg(rel));
        names << raw;
    }
    QSaveFile out(packPath);
    if (!out.open(QIODevice::WriteOnly))
        return fail(why, QStringLiteral("cannot write %1").arg(packPath));
    out.write(le<quint32>(PackMagic) + le<quint32>(quint32(files.size())));
    const QString tmp = tempMemberPath();
    bool ok = true;
    for (int i = 0; ok && i < files.size(); ++i) {
        // Assumed failed until the member is fully copied, so that every break below leaves `ok`
        // false.
        ok = false;
        if (!compressMember(files[i], tmp)) {
            fail(why, QStringLiteral("cannot compress %1").arg(files[i]));
            break;
        }
        QFile t(tmp);
        // The size field has 32 bits; a larger stream could not be described.
        if (!t.open(QIODevice::ReadOnly) || t.size() > qint64(0xFFFFFFFFu)) {
            fail(why, QStringLiteral("cannot read the compressed %1").arg(files[i]));
            break;
        }
        const QByteArray head = le<quint16>(quint16(names[i].size())) + names[i] + le<quint32>(quint32(t.size()));
        ok = out.write(head) == head.size() && copyBytes(t, out, t.size());
        if (!ok)
            fail(why, QStringLiteral("cannot write %1").arg(packPath));
        // Closed before removal, since Windows does not delete a file that is open here.
        t.close();
        QFile::remove(tmp);
    }
    // Clears what a break left behind; after a full run there is nothing to remove.
    QFile::remove(tmp);
    if (!ok) {
        out.cancelWriting();
        return false;
    }
    // commit also fails when an earlier write did, which covers the pack header written without a
    // check.
    return out.commit() || fail(why, QStringLiteral("cannot write %1").arg(packPath));
}

bool unpackFolder(const QString& folder, const QString& packPath, const MemberCodec& decompressMember, QString* why)
{
    QFile in(packPath);
    if (!in.open(QIODevice::ReadOnly))
        return fail(why, QStringLiteral("cannot open %1").arg(packPath));
    std::vector<MemberEntry> members;
    // Must come before any folder is made, so that a malformed pack leaves the disk as it was.
    if (!readLayout(in, members, why))
        return false;
    const QString root = folder + MissingPathDelim(folder);
    if (!members.empty() && !QDir().mkpath(root))
        return fail(why, QStringLiteral("cannot make the folder %1").arg(root));
    const QString tmp = tempMemberPath();
    bool ok = true;
    for (const MemberEntry& m : members) {
        ok = false;
        // Checked member by member just before writing, so the test sees folders that earlier
        // members made.
        if (!prepareTarget(root, m.path, why))
            break;
        QFile t(tmp);
        // The flush brings out errors of buffered writes before the codec reads the file.
        if (!t.open(QIODevice::WriteOnly | QIODevice::Truncate) || !in.seek(m.offset) ||
            !copyBytes(in, t, m.size) || !t.flush()) {
            fail(why, QStringLiteral("cannot copy the member %1").arg(m.path));
            break;
        }
        // The codec opens the same path by name, so this handle is released first.
        t.close();
        if (!decompressMember(tmp, root + m.path)) {
            fail(why, QStringLiteral("member %1 is damaged").arg(m.path));
            break;
        }
        QFile::remove(tmp);
        ok = true;
    }
    QFile::remove(tmp);
    return ok;
}
