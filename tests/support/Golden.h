#pragma once
// Golden text files of the tests, under the source folder.

#include <QString>
#include <QStringList>

// The source folder, from the build's cache above the test program.
QString SourceDir();
// `lines` equal the golden text file at `rel` under the source folder, line
// by line; with SORN_UPDATE_GOLDEN set the file is written instead.
void ExpectGoldenLines(const QString& rel, const QStringList& lines);
