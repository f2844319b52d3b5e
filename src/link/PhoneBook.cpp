/*
 * Keeps two line-based text files, picked by mode and interface language, and converts between a
 * stored line and its address and comment. Loading writes starter lines first when the file does
 * not exist, and saving rewrites the whole file. Empty lines are dropped in both directions, so a
 * blank line kept by the editor for new entries does not reach the disk.
 */
#include "link/PhoneBook.h"

#include "common/StrUtil.h"
#include "common/TextFile.h"
#include "link/ModemDialer.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"
#include "shell/TextTables.h"

#include <QFile>
#include <array>

namespace {
const QString kSep = QStringLiteral("//");

// Texts of the address and phone files and of the delete question.
const std::array<const char*, 12> kBookTexts = {
    "Рядок  \"", "Строку  \"", "Line  \"",
    "\" Видалити?", "\" Удалить?", "\" Delete?",
    "адреси коректрів у системі", "адреса корректров в системе", "addresses of correctors in the system",
    "//довідник телефонів", "//справочник телефонов", "// directory of phones",
};
// Each value is the index of the first of three texts, ordered Ukrainian, Russian, English.
enum : int { QuestionHead = 0, QuestionTail = 3, AddressTitle = 6, PhoneTitle = 9 };

constexpr int kRussian = 2;

QString bookPath(int mode) { return ProgramPath(BookFileRel(mode, St().LanguageIndex)); }

QStringList nonEmpty(const QStringList& lines)
{
    QStringList out;
    for (const QString& l : lines)
        if (!l.isEmpty())
            out << l;
    return out;
}

// The file's lines; a missing file is written with `fresh` first.
QStringList readOrCreate(const QString& path, const QStringList& fresh)
{
    if (!QFile::exists(path)) {
        WriteTextLines(path, fresh);
        return fresh;
    }
    // A file that exists but gives no lines yields an empty list; the starter lines are for a
    // missing file.
    return ReadTextLines(path).value_or(QStringList());
}
} // namespace

QString BookLineValue(const QString& line) { return PhoneNumberOf(line); }

BookEntry SplitBookLine(const QString& line)
{
    const int at = line.indexOf(kSep);
    if (at < 0)
        return {TrimSpaces(line), QString()};
    // Only the first separator splits: "12 // Shop // north" gives "12" and "Shop // north".
    return {TrimSpaces(line.left(at)), TrimLeadingSpaces(line.mid(at + kSep.size()))};
}

QString JoinBookLine(const QString& address, const QString& comment)
{
    return address + QStringLiteral(" // ") + TrimLeadingSpaces(comment);
}

QString BookFileRel(int mode, int language)
{
    if (mode == PhoneBook)
        return QLatin1String(PhoneBookFile);
    return QLatin1String(language == kRussian ? AddrListFile : AddrListFileUa);
}

QStringList NewBookLines(int mode, int language)
{
    // This title already begins with "//" in the table, so no separator is put before it.
    if (mode == PhoneBook)
        return {Tx(kBookTexts, PhoneTitle, language)};
    // The title becomes a comment line with an empty value; the second line supplies address 1.
    return {kSep + Tx(kBookTexts, AddressTitle, language),
            QStringLiteral("1 // ") + Tx(AddrChooserTexts, AddrChooserRow::FirstItem, language)};
}

QStringList LoadBookLines(int mode)
{
    return nonEmpty(readOrCreate(bookPath(mode), NewBookLines(mode, St().LanguageIndex)));
}

bool SaveBookLines(int mode, const QStringList& lines) { return WriteTextLines(bookPath(mode), nonEmpty(lines)); }

QString DeleteLineQuestion(const QString& address, const QString& comment)
{
    return Tx(kBookTexts, QuestionHead) + address + kSep + comment + Tx(kBookTexts, QuestionTail);
}
