/*
 * Turns a password into a text of fixed length for a table or settings field, and back, with
 * libsodium's secret box under one key per user. SealPassword pads the text, encrypts it under a
 * fresh nonce and writes tag, nonce and box as one string; OpenPassword checks that form first and
 * then undoes the steps. Both get the key from UserKey, which makes the key file for sealing but
 * not for opening. Failures come back as an empty text.
 */
#include "platform/PasswordVault.h"

#include "common/Win1251.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <array>
#include <optional>
#include <sodium.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString g_keyDir;

// "#S" and the nonce with the box in base64 without padding: 2 + 96
// characters, inside the field's 98.  The clear text is padded to 32 bytes
// so that the stored form does not tell the password's length.
const QString kTag = QStringLiteral("#S");
constexpr std::size_t kPlainLen = 32;
constexpr std::size_t kBoxLen = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + kPlainLen;
constexpr qsizetype kSealedLen = 2 + (kBoxLen * 4) / 3;
// 24 nonce, 16 authentication and 32 text bytes make 72, which base64 turns into exactly 96
// characters. Another kPlainLen must keep the sum divisible by 3, or kSealedLen would be rounded
// down.
static_assert(kBoxLen % 3 == 0);

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

QString KeyFile() { return PasswordKeyDir() + QStringLiteral("/db.key"); }

bool ReadKey(const QString& path, Key& key)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Asking for one byte more than the key lets an overlong file show itself: 33 bytes come back
    // instead of 32 and the file is refused.
    const QByteArray bytes = f.read(static_cast<qint64>(key.size()) + 1);
    if (bytes.size() != static_cast<qsizetype>(key.size()))
        return false;
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return true;
}

// The key, made on first use with the file created 0600 in one step.
std::optional<Key> UserKey(bool create)
{
    if (sodium_init() < 0)
        return std::nullopt;
    Key key{};
    const QString path = KeyFile();
    if (ReadKey(path, key))
        return key;
    // A newly made key could not open a value sealed earlier, so opening passes false and leaves
    // the disk untouched.
    if (!create || !QDir().mkpath(PasswordKeyDir()))
        return std::nullopt;
    QFile::setPermissions(PasswordKeyDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    randombytes_buf(key.data(), key.size());
    const QByteArray native = QFile::encodeName(path);
    // O_EXCL makes the call fail when the file exists, so a key that stored passwords depend on is
    // not overwritten, even if its size is wrong.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
    if (fd < 0)   // another process may have made it meanwhile
        return ReadKey(path, key) ? std::optional<Key>(key) : std::nullopt;
    const bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    ::fsync(fd);
    ::close(fd);
    // A partly written file would be refused by ReadKey and also block O_EXCL on later attempts,
    // so it is removed.
    if (!written) {
        QFile::remove(path);
        return std::nullopt;
    }
    return key;
}

}   // namespace

void SetPasswordKeyDir(const QString& dir) { g_keyDir = dir; }

QString PasswordKeyDir()
{
    if (!g_keyDir.isEmpty())
        return g_keyDir;
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/sorn");
}

bool PasswordKeyReady() { return UserKey(true).has_value(); }

// Judges the form alone: length, tag and strict base64. Whether the user's key opens the value is
// not tested here.
bool IsSealedPassword(const QString& stored)
{
    if (stored.size() != kSealedLen || !stored.startsWith(kTag))
        return false;
    const auto decoded = QByteArray::fromBase64Encoding(
        stored.mid(2).toLatin1(), QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals
                                      | QByteArray::AbortOnBase64DecodingErrors);
    return decoded && decoded.decoded.size() == static_cast<qsizetype>(kBoxLen);
}

QString SealPassword(const QString& plain)
{
    if (plain.isEmpty())
        return {};
    const QByteArray bytes = ToCp1251(plain).left(kPlainLen);
    const auto key = UserKey(true);
    if (!key)
        return {};
    std::array<unsigned char, kPlainLen> padded{};
    std::copy(bytes.begin(), bytes.end(), padded.begin());
    std::array<unsigned char, kBoxLen> out{};
    unsigned char* nonce = out.data();
    // The random nonce makes two sealings of one password differ; it is stored in front of the box
    // because opening needs it.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, padded.data(), padded.size(), nonce,
                          key->data());
    sodium_memzero(padded.data(), padded.size());
    const QByteArray raw(reinterpret_cast<const char*>(out.data()), static_cast<qsizetype>(out.size()));
    return kTag + QString::fromLatin1(raw.toBase64(QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals));
}

QString OpenPassword(const QString& stored)
{
    if (!IsSealedPassword(stored))
        return stored;
    const auto key = UserKey(false);
    if (!key)
        return {};
    const QByteArray raw = QByteArray::fromBase64(stored.mid(2).toLatin1(),
                                                  QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals);
    const auto* in = reinterpret_cast<const unsigned char*>(raw.constData());
    std::array<unsigned char, kPlainLen> plain{};
    // The box is authenticated, so a wrong key or altered text fails here instead of yielding
    // garbage.
    if (crypto_secretbox_open_easy(plain.data(), in + crypto_secretbox_NONCEBYTES,
                                   kBoxLen - crypto_secretbox_NONCEBYTES, in, key->data())
        != 0)
        return {};
    std::size_t len = 0;
    // A password of the full 32 bytes has no zero after it, so the size bound ends the scan.
    while (len < plain.size() && plain[len] != 0)
        ++len;
    const QString text = FromCp1251(QByteArray(reinterpret_cast<const char*>(plain.data()),
                                               static_cast<qsizetype>(len)));
    sodium_memzero(plain.data(), plain.size());
    return text;
}
