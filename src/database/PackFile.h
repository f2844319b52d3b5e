#pragma once
// The pack file (*.ybd): the database files of one corrector in one file, so
// that they travel between workplaces.  Layout, all integers little-endian,
// no padding:
//   magic 88 19 06 18 | member count N (4) | N records:
//   name length L (2) | name (L bytes, Windows-1251, levels split by "\") |
//   size S (4) | S bytes: the member's whole contents as one zlib stream.
// Members are streamed through the temporary file PackTempName; none is held
// in memory whole.  Packs written elsewhere are read as long as every stream
// is valid zlib; nothing in a pack may reach a path outside its folder.

#include <QString>
#include <QtGlobal>
#include <functional>

inline constexpr quint32 PackMagic = 0x18061988;
inline constexpr int PackHeaderSize = 8;
inline constexpr int PackNameMax = 999;
// Compression and decompression read and write in these blocks; the copies
// between the temporary file and the pack in the larger ones.
inline constexpr int PackCodecBlock = 1024;
inline constexpr int PackCopyBlock = 65536;
// A member that inflates past this is taken for a hostile pack.
inline constexpr qint64 PackMemberLimit = qint64(1) << 30;
// The writer's deflate settings: highest level, 32 KB window, memory level 8.
inline constexpr int PackDeflateLevel = 9;
inline constexpr int PackWindowBits = 15;
inline constexpr int PackMemLevel = 8;

// Progress as a value between the caller's minimum and maximum.
using PackProgress = std::function<void(int value)>;

struct CompressResult {
    bool ok = false;
    // The target's size as a whole percentage of the source's, or the
    // target's size in bytes for an empty source.
    qint64 ratio = 0;
};

// The whole source as one zlib stream into the target.  levelChoice 0 and
// above 2: zlib's default level; 1 fastest; 2 highest.  createTarget false
// writes over an existing target from its first byte.  pumpMessages lets the
// window loop run after every block.
CompressResult CompressFile(const QString& source, const QString& target, int levelChoice, bool pumpMessages,
                            bool createTarget, const PackProgress& progress = {}, int progressMin = 0,
                            int progressMax = 100);
// The zlib stream of the source into the target.  False for a stream that is
// broken, fails its Adler-32, ends early, is followed by other bytes, or
// inflates past PackMemberLimit.
bool DecompressFile(const QString& source, const QString& target, bool pumpMessages, bool createTarget,
                    const PackProgress& progress = {}, int progressMin = 0, int progressMax = 100);

// What the pack routines use for each member.
bool CompressMember(const QString& source, const QString& target);
bool DecompressMember(const QString& source, const QString& target);
using MemberCodec = std::function<bool(const QString& source, const QString& target)>;

// Packs every file under the folder (links are not followed) into packPath.
// The pack is written to a temporary file beside packPath and put in place
// only when complete: on failure an earlier file of that name stays.  A name
// over PackNameMax bytes or without a Windows-1251 form refuses the pack.
// `why` gets a short reason for the log.
bool packFolder(const QString& folder, const QString& packPath, const MemberCodec& compressMember = CompressMember,
                QString* why = nullptr);
// Restores every member of packPath under the folder.  The whole layout is
// checked first (magic, count, names and sizes within the file, every name a
// safe relative path): a pack that fails writes nothing.  A member whose
// stream fails stops the work; the members written before stay in the folder.
// A link on the way to a member is never followed.
bool unpackFolder(const QString& folder, const QString& packPath,
                  const MemberCodec& decompressMember = DecompressMember, QString* why = nullptr);

// A stored member name as a relative path with "/" ("\" and "/" both split
// levels); empty for a name that is no safe relative path: empty, absolute,
// a drive letter, an empty, "." or ".." level, a control character.
QString SafeMemberPath(const QString& name);
