#pragma once
// Reading the one-value-per-line settings files: blanks are the character 32 only.

#include <QString>

QString NoBlanks(const QString& s);          // every blank removed
QString CollapseBlanks(const QString& s);    // each run of blanks becomes one blank
// The line's whole number, blanks removed; 0 when it is no whole number.
qint64 WholeNumberOr0(const QString& s);
