#pragma once
// Windows-1251: the code page of every text file the program shares with other
// installations and of every device text.  One wrapper over Qt's converter.

#include <QByteArray>
#include <QString>

QString FromCp1251(const QByteArray& bytes);
// Characters without a Windows-1251 form become "?".
QByteArray ToCp1251(const QString& text);
// A fixed-width field as a device or a file receives it: encoded first, then
// cut and blank-padded to `width` bytes, so that a character which becomes
// "?" takes its one byte whatever its size in UTF-16.
QByteArray ToCp1251Field(const QString& text, int width);
