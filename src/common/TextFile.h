#pragma once
// Settings and data text files: Windows-1251, lines ended by CR LF.  Reading
// accepts LF alone too and drops the line ends; writing always uses CR LF.

#include <QString>
#include <QStringList>
#include <optional>

// The file's lines, or nothing when it cannot be read.  A last line without
// a line end counts; the empty text after a final CR LF does not.
std::optional<QStringList> ReadTextLines(const QString& path);

// Writes the lines, each followed by CR LF, replacing the file through a
// temporary so that a failed write leaves the old file whole.
bool WriteTextLines(const QString& path, const QStringList& lines);

// Appends lines (CR LF each) to the file, creating it when missing.
bool AppendTextLines(const QString& path, const QStringList& lines);
