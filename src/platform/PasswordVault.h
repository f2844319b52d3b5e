#pragma once
// Passwords at rest (the directory's corrector passwords, the household
// meters' administrator password): sealed with a secret key of the user (a
// key file readable by the user alone in the user's configuration folder),
// so that table files, settings files and their copies never hold them in
// clear.

#include <QString>

// Folder of the key file: the override when set, else $XDG_CONFIG_HOME (or
// ~/.config) + "/sorn".  Tests point it at a folder of their own.
void SetPasswordKeyDir(const QString& dir);
QString PasswordKeyDir();

// The key can be had (read, or made now): a password typed now can be sealed.
bool PasswordKeyReady();

// The stored form of a password; the empty text stays empty.  Empty also
// when no key can be had (the password is then not stored at all).
QString SealPassword(const QString& plain);
// The password of a stored value.  A value in clear (earlier versions) is
// returned as it is; a sealed value that this user's key does not open
// (another workplace's table) gives the empty text.
QString OpenPassword(const QString& stored);
bool IsSealedPassword(const QString& stored);
