#pragma once
// Dumps of raw frames as the exchange monitor, the modem terminal and the
// device logs show them: hexadecimal ("hh " per byte), byte-count lines,
// fixed-width lines with a character column, and the character form.
//
// A dump never shows a password: in a write of a password parameter the
// value bytes and the frame's check (which would give a four-digit password
// away) are hidden.  DumpBytes finds them when it is made from a whole frame,
// so every dump of a frame hides them without the caller asking.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// True at the positions of the value and check bytes of a password write:
// a classic write (kind 0x80) of parameters 48..61, or a Modbus write
// (function 16) of a newer corrector's password registers.  Empty otherwise.
std::vector<bool> SecretBytes(const QByteArray& frame);

// Bytes on their way into a dump, with the positions it must not show.
struct DumpBytes {
    QByteArray bytes;
    std::vector<bool> hidden;   // empty, or one flag per byte

    // A whole frame: its secret bytes are hidden.
    DumpBytes(const QByteArray& frame);   // NOLINT: every frame converts, on purpose
    DumpBytes(QByteArray b, std::vector<bool> h) : bytes(std::move(b)), hidden(std::move(h)) {}

    qsizetype size() const { return bytes.size(); }
    bool isHidden(qsizetype i) const { return i < qsizetype(hidden.size()) && hidden[std::size_t(i)]; }
    DumpBytes mid(qsizetype pos, qsizetype len = -1) const;
    // The bytes with every hidden one replaced by '*'.
    QByteArray shown() const;
};

// "hh " per byte, upper-case digits; a hidden byte is "** ".
QString HexBytesText(const DumpBytes& bytes);

// "кол.б-т=" in the interface language.
QString ByteCountCaption();
// Caption, length and " :: ".
QString ByteCountHead(qsizetype length);
// The same followed by the bytes in hexadecimal.
QString CountHexLine(const DumpBytes& bytes);

// One line per `width` bytes in hexadecimal.  With `withChars` every line
// gets "||" and its printable bytes (0x20 and up), the last, shorter line
// padded with blanks to width × 3 characters first.
QStringList FormattedHexLines(const DumpBytes& bytes, int width, bool withChars);

// The character form: the bytes without 0, 1, 2, LF and CR, as text.
QString CharLineText(const DumpBytes& bytes);

// "HH:mm:ss.zzz" of the program clock.
QString TimeStampText();
