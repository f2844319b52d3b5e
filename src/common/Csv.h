#pragma once
// The program's one CSV cell rule, for the poll CSV files and the report CSV
// files alike: a cell holding the delimiter, a double quote or a line break
// is quoted (inner quotes doubled); every other cell is written as it is.

#include <QString>
#include <QStringList>

QString CsvCell(const QString& cell, QChar delimiter);
// Every cell followed by the delimiter (so the line ends with one).
QString CsvCellsLine(const QStringList& cells, QChar delimiter);
// The cells joined by the delimiter.
QString CsvJoin(const QStringList& cells, QChar delimiter);
