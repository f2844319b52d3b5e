/*
 * Checks that stored passwords are sealed with a key kept in the user's key folder and open again
 * only with that key. Each test gets its own temporary folder through SetPasswordKeyDir, and the
 * default is restored afterwards. Since the folder can be switched in mid-test, one test can play
 * two users or a folder where no key can be made.
 */
#include "platform/PasswordVault.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class PasswordVaultTest : public ::testing::Test {
protected:
    QTemporaryDir keys;
    void SetUp() override { SetPasswordKeyDir(keys.path() + "/sorn"); }
    void TearDown() override { SetPasswordKeyDir(QString()); }
};

TEST_F(PasswordVaultTest, SealedTextsOpenAgainAndHideTheirLength)
{
    // From one character up to 32, in Latin and Cyrillic, so that a sealed size depending on the
    // text would give more than one entry in `sizes`.
    const QStringList passwords = {"1", "Пароль-77", "ДГФ admin 12345", QString(32, QChar('x'))};
    QSet<int> sizes;
    for (const QString& plain : passwords) {
        const QString sealed = SealPassword(plain);
        EXPECT_TRUE(IsSealedPassword(sealed)) << plain.toStdString();
        if (plain.size() > 3) {   // a short one may stand in base64 by chance
            EXPECT_FALSE(sealed.contains(plain)) << plain.toStdString();
        }
        EXPECT_EQ(OpenPassword(sealed), plain);
        EXPECT_NE(SealPassword(plain), sealed) << "a fresh nonce every time";
        sizes.insert(sealed.size());
    }
    EXPECT_EQ(sizes.size(), 1);
    // An empty password stays empty and is not sealed.
    EXPECT_EQ(SealPassword(QString()), QString());
}

TEST_F(PasswordVaultTest, KeyIsMadeOnceReadableByTheUserAlone)
{
    // This call creates the key file; the sealing further down must use it and not write a new
    // one.
    ASSERT_TRUE(PasswordKeyReady());
    const QString file = keys.path() + "/sorn/db.key";
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray key = f.readAll();
    f.close();
    const QString sealed = SealPassword("again");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), key);
    EXPECT_EQ(OpenPassword(sealed), "again");
}

// Stored values that are not this user's sealed form: clear texts of earlier
// versions come back as they are, anything sealed by another key as nothing.
TEST_F(PasswordVaultTest, ForeignAndClearValues)
{
    const QString mine = SealPassword("secret");
    QTemporaryDir other;
    SetPasswordKeyDir(other.path());
    const QString theirs = SealPassword("secret");
    // A value sealed by another key opens as empty text, not as garbage.
    EXPECT_EQ(OpenPassword(mine), "");
    SetPasswordKeyDir(keys.path() + "/sorn");
    EXPECT_EQ(OpenPassword(theirs), "");

    struct Case { QString stored; QString opened; bool sealed; };
    // Text that isn't in sealed form is returned unchanged. Beginning with "#S" is not enough, and
    // one character outside base64 makes a sealed value count as clear. The copy is needed because
    // replace() changes the string in place.
    const Case cases[] = {
        {"OldPlain99", "OldPlain99", false},
        {"#Sshort", "#Sshort", false},
        {QString(mine).replace(5, 1, '*'), QString(mine).replace(5, 1, '*'), false},   // not base64
        {"", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSealedPassword(c.stored), c.sealed) << c.stored.toStdString();
        EXPECT_EQ(OpenPassword(c.stored), c.opened) << c.stored.toStdString();
    }
}

TEST_F(PasswordVaultTest, WithoutAKeyNothingIsStored)
{
    QTemporaryDir ro;
    // No folder can be made below a plain file, whatever rights the test runs with; a read-only
    // folder would not stop root.
    const QString blocked = ro.path() + "/file";
    QFile f(blocked);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));   // a file where the key folder should be
    f.close();
    SetPasswordKeyDir(blocked + "/sorn");
    EXPECT_FALSE(PasswordKeyReady());
    // Without a key the result is empty, so the clear text is never handed back for storing.
    EXPECT_EQ(SealPassword("secret"), QString());
}

}   // namespace
