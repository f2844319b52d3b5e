#pragma once
// Reads a workbook back as a spreadsheet program would see it: the zip
// container (every member's checksum verified), the sheet list in workbook
// order and each sheet's cells as text.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The members of a zip file by name; empty with `error` set when the file is
// not a whole zip (no end record, a bad header, a checksum that differs).
struct ZipContents {
    QMap<QString, QByteArray> members;
    QString error;
};
ZipContents ReadZip(const QByteArray& bytes);

struct XlsxSheet {
    QString name;
    QList<QStringList> rows;   // sheet row 1 at index 0; missing cells are empty
    int nonTextCells = 0;      // cells holding a number, formula or anything but text
};

struct XlsxBook {
    QString error;
    QList<XlsxSheet> sheets;
    QStringList names() const;
    // The sheet of that name; nullptr when there is none.
    const XlsxSheet* sheet(const QString& name) const;
};
XlsxBook ReadXlsx(const QString& path);
