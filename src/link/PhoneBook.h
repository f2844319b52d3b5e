#pragma once
// The address list of the correctors on a shared line and the phone book of
// the modem dialogs: text files in Windows-1251, one entry per line, the
// value, "//" and a comment.  The editor window is TEditorAdrM
// (link/PhoneBookEditor.h).

#include <QString>
#include <QStringList>

// The phone book (every language) is PhoneBookFile of link/ModemDialer.h.
inline constexpr char AddrListFile[] = "Work/FlAdrCr.000";        // Russian interface; the address chooser
inline constexpr char AddrListFileUa[] = "Work/uaFlAdrCr.000";    // Ukrainian and English interface

// What the editor works on.
enum BookMode : int { AddressBook = 0, PhoneBook = 1 };

// Rows of AddrEditorTexts (shell/TextTables.h) beyond the caption.
namespace AddrEditorRow {
enum : int {
    AddressLabel = 3, CommentLabel = 6, Delete = 9, Save = 12, Cancel = 15,
    AddressTitle = 18, PhoneTitle = 21,
};
}

// The part before the first "//" with every blank removed, or the whole
// line without blanks when it has no "//".  Empty for a comment line.  In the
// phone book it is the number dialled (the modem dialog's PhoneNumberOf).
QString BookLineValue(const QString& line);

// A line as the editor shows it: the address trimmed, the comment without
// leading blanks; a line without "//" is all address.
struct BookEntry {
    QString address;
    QString comment;
};
BookEntry SplitBookLine(const QString& line);
// The editor's form of a line: address, " // ", the comment without leading blanks.
QString JoinBookLine(const QString& address, const QString& comment);

// The file of a mode in a language (1..3), relative to the program folder.
QString BookFileRel(int mode, int language);
// The lines the editor gives a missing file of the mode, in a language.
QStringList NewBookLines(int mode, int language);

// The editor's list: every non-empty line of the mode's file in the interface
// language; a missing file is made first.
QStringList LoadBookLines(int mode);
// Rewrites the mode's file with every non-empty line, in order.
bool SaveBookLines(int mode, const QStringList& lines);

// "Строку  "…" Удалить?" for the line shown in the editor.
QString DeleteLineQuestion(const QString& address, const QString& comment);
