#pragma once
// Interface language: the language file shared with the port scanner, the
// language index, and the lookup of a text in a three-language table.

#include <QString>
#include <array>
#include <cstdint>
#include <span>

// Rows of a text table are UTF-8 literals; a triple at entry k holds the
// Ukrainian (k), Russian (k + 1) and English (k + 2) form of one text.
using TextTable = std::span<const char* const>;

// Language codes as stored in the language file, by language index − 1.
inline constexpr std::array<const char*, 3> LangCodes = {"UA", "RU", "EN"};

inline constexpr const char* LanguageFileRel = "Work/Type_Leng.000";
QString LanguageFilePath();

// 3 for exactly "EN", 2 for exactly "RU", otherwise 1 (Ukrainian).
std::uint8_t LanguageFromCode(const QString& code);

// Every line of the language file sets the language, so the last line decides.
// A missing or unreadable file leaves St().LanguageIndex as it is.  Qt's own
// dialogs and buttons then follow the language (ApplyQtTranslation).
void LoadLanguage();

// Loads Qt's own translation for St().LanguageIndex into the application
// (none for English, Qt's own language); nothing without an application.
void ApplyQtTranslation();

// Rewrites the language file with the one line `code`; false when the file
// cannot be written (nothing is shown: the caller keeps the old language).
bool SaveLanguage(const QString& code);

// Entry k + lang − 1 of the table: the text of the triple at k in language
// `lang`.  A language outside 1..3 counts as Ukrainian; a row outside the
// table gives the empty text.
QString Tx(TextTable table, int k, int lang);
// The same in the interface language St().LanguageIndex.
QString Tx(TextTable table, int k);

// Entry i of the table as it stands (tables with one text per row).
QString TxAt(TextTable table, int i);
