/*
 * Moves lists of lines to and from Windows-1251 files. The reader loads all bytes and splits them
 * before decoding; both writers create the folder first and build their bytes with joinCrLf.
 */
#include "common/TextFile.h"

#include "common/Win1251.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

std::optional<QStringList> ReadTextLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray all = f.readAll();
    QStringList lines;
    // After a final LF, start equals the size and the loop ends without an empty extra line. An
    // empty file gives an empty list, not nullopt.
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype nl = all.indexOf('\n', start);
        qsizetype end = nl < 0 ? all.size() : nl;
        qsizetype cut = end;
        if (cut > start && all.at(cut - 1) == '\r')
            --cut;
        lines << FromCp1251(all.mid(start, cut - start));
        if (nl < 0)
            break;
        start = nl + 1;
    }
    return lines;
}

static QByteArray joinCrLf(const QStringList& lines)
{
    QByteArray out;
    for (const QString& l : lines) {
        out += ToCp1251(l);
        out += "\r\n";
    }
    return out;
}

bool WriteTextLines(const QString& path, const QStringList& lines)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray data = joinCrLf(lines);
    // A short write returns before commit(), the step that puts the new data in place.
    if (f.write(data) != data.size())
        return false;
    return f.commit();
}

bool AppendTextLines(const QString& path, const QStringList& lines)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray data = joinCrLf(lines);
    return f.write(data) == data.size();
}
