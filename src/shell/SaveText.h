#pragma once
// Saving lines of text into a file that the user named: the final name is
// settled first (the chosen name's extension replaced by the kind's own, its
// folder untouched), an existing file of that exact name is overwritten only
// after a yes/no question, and a file that cannot be made is reported.

#include <QString>
#include <QStringList>

// The name with the extension of its file name (from the last dot after the
// last "/") replaced by `ext` (".txt", ".csv", ...).
QString WithExtension(const QString& name, const QString& ext);

// True when the file does not exist or the user agreed to overwrite it.  The
// reports ask with the closing quote right before "already exists"; other
// windows put a blank between them.
enum class ExistsGap { None, Blank };
bool MayOverwrite(const QString& path, ExistsGap gap = ExistsGap::None);

// Writes the lines as a text file under the final name of `chosen`; the
// final name, or an empty text when nothing was written.
QString SaveLinesAs(const QString& chosen, const QString& ext, const QStringList& lines);

// "Файл "<name>" ЗАПИСАН" in the interface language.
void ReportFileRecorded(const QString& path);

// Start folder of the text save dialog.
inline constexpr char TextFolderRel[] = "Text/";
