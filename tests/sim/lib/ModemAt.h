#pragma once
// The Hayes command language as the modem sees it: command lines cut into
// commands, result codes in their verbal and numeric forms, and what a
// dialled number gives.  Written from the AT conventions alone; the program's
// own modem parsers are not used, so that a fault in one is not mirrored in
// the other.

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace sim {

// The numbers are the numeric result codes (ATV0).
enum class ModemResult {
    Ok = 0,
    Connect = 1,
    Ring = 2,
    NoCarrier = 3,
    Error = 4,
    NoDialtone = 6,
    Busy = 7,
    NoAnswer = 8,
};

QByteArray ResultWord(ModemResult r);   // "OK", "NO CARRIER", ...

// What the far end does when a number is dialled.
struct DialOutcome {
    ModemResult result = ModemResult::Connect;
    int speed = 9600;      // shown after CONNECT
    bool silent = false;   // nothing ever comes back; only a byte from the program ends the dial

    bool operator==(const DialOutcome&) const = default;
};

// "CONNECT", "CONNECT 19200", "BUSY", "NO CARRIER", "NO DIALTONE",
// "NO ANSWER", "ERROR", "SILENCE" (any case; blanks, '-' and '_' optional).
std::optional<DialOutcome> ParseDialOutcome(const QString& text, QString* error = nullptr);
QString DialOutcomeName(const DialOutcome& o);

// The digits of a dial string that choose the far end: pulse/tone letters,
// pauses, blanks and separators dropped.
QString DialedNumber(const QByteArray& dialString);

// One command of a command line.
struct AtCommand {
    QByteArray name;       // "E", "&F", "S", "+CSQ", "D" ... (upper case)
    int number = -1;       // the digits after a basic command or S; -1 when none
    QByteArray argument;   // D: the dial string; S: "=v" or "?"; +X: "=..", "?", "=?" or empty
};

// The commands after the "AT" prefix; nothing when the line breaks the
// syntax (a character no command starts with).
std::optional<std::vector<AtCommand>> ParseAtCommands(const QByteArray& body);

// The bytes as a person reads them in a log: control bytes as <CR>, <LF>, <hh>.
QString ModemLogText(const QByteArray& bytes);

}  // namespace sim
