#pragma once
// Windows-1251: the code page of every text file the program shares with other
// installations and of every device text.  One wrapper over Qt's converter.

#include <QByteArray>
#include <QString>

QString FromCp1251(const QByteArray& bytes);
// Characters without a Windows-1251 form become "?".
QByteArray ToCp1251(const QString& text);
