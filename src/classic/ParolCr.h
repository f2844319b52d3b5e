#pragma once
// Access passwords of a classic corrector: entering one of the seven
// passwords (which opens its access level once the corrector accepts it),
// changing the password of the level entered last, closing the access, and
// the verifier's restart command with its guard word.

#include <QString>
#include <cstdint>

// Operators A, B, C, masters E, F, configurator, verifier.
constexpr int PasswordCount = 7;
constexpr int VerifierPassword = 6;
// Entry parameter of password k is 48 + k, its change parameter 55 + k.
constexpr int PasswordEntryParam(int k) { return 48 + k; }
constexpr int PasswordChangeParam(int k) { return 55 + k; }

// The restart guard word is the device's: its first byte is a setting, kept
// as two hexadecimal digits on the first line of this file (the complement
// follows it on the line).
inline constexpr char RestartGuardFileRel[] = "Work/RestartCr.000";
constexpr std::uint8_t DefaultRestartGuard = 0xA5;
// The guard byte of the settings file; the default when the file is missing
// (it is then written with the default) or does not hold one.
std::uint8_t RestartGuardByte();

void ClearOpenLevels();
// The highest password whose flag is set, -1 when none.
int LastEnteredPassword();

// Enter in the entry edit of password k with its text and label.  True when
// the window closes (the password went to the corrector); false, after a
// message, when the port is busy, the modem is not connected or the
// parameters were not read.
bool EnterPassword(int k, const QString& text, const QString& caption);
// Enter in a change edit or the confirmation edit: the new password of the
// level entered last.  True when the window closes; false after "Ошибка
// ввода!!!" when the confirmation differs, or when no password was entered.
bool ChangePassword(const QString& newText, const QString& confirmText, const QString& caption);
// "ЗАКРЫТЬ ДОСТУП": every field locked, no exchange.
void CloseAccess();
// The restart command with the guard word (one send, no follow-up).
void SendRestartCommand();
