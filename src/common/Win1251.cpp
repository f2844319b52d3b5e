#include "common/Win1251.h"

#include <QStringDecoder>
#include <QStringEncoder>

QString FromCp1251(const QByteArray& bytes)
{
    QStringDecoder dec("windows-1251");
    Q_ASSERT(dec.isValid());
    return dec.decode(bytes);
}

QByteArray ToCp1251(const QString& text)
{
    QStringEncoder enc("windows-1251");
    Q_ASSERT(enc.isValid());
    return enc.encode(text);
}
