#pragma once
// Saving what a report window shows into a file of its kind: the final name
// is settled first (the chosen name's extension replaced by the kind's own,
// its folder untouched), an existing file of that exact name is overwritten
// only after a yes/no question, and a file that cannot be made is reported.

#include <QString>
#include <QStringList>

// The name with the extension of its file name (from the last dot after the
// last "/") replaced by `ext` (".txt", ".csv", ...).
QString WithExtension(const QString& name, const QString& ext);

// True when the file does not exist or the user agreed to overwrite it.
bool MayOverwrite(const QString& path);

// Writes the lines as a text file under the final name of `chosen`; the
// final name, or an empty text when nothing was written.
QString SaveLinesAs(const QString& chosen, const QString& ext, const QStringList& lines);

// The preview saved as text, then "Файл "<name>" ЗАПИСАН".  False when
// nothing was written.
bool SavePreviewAsText(const QString& chosen);

// Start folder of the text save dialog.
inline constexpr char TextFolderRel[] = "Text/";
