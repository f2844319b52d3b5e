/*
 * Builds delimited lines from cells, with both line functions passing each cell through CsvCell so
 * that quoting is the same everywhere.
 */
#include "common/Csv.h"

QString CsvCell(const QString& cell, QChar delimiter)
{
    const bool quote = cell.contains(delimiter) || cell.contains(u'"') || cell.contains(u'\n')
                       || cell.contains(u'\r');
    if (!quote)
        return cell;
    QString q = cell;
    // Inner quotes are doubled before the outer ones are added: a"b becomes "a""b".
    q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

QString CsvCellsLine(const QStringList& cells, QChar delimiter)
{
    QString line;
    for (const QString& c : cells)
        line += CsvCell(c, delimiter) + delimiter;
    return line;
}

QString CsvJoin(const QStringList& cells, QChar delimiter)
{
    QStringList quoted;
    quoted.reserve(cells.size());
    for (const QString& c : cells)
        quoted << CsvCell(c, delimiter);
    return quoted.join(delimiter);
}
