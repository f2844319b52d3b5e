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
    QByteArray bytes = enc.encode(text);
    if (!bytes.contains('\x1A'))
        return bytes;
    // The encoder writes the control character SUB for what it cannot map;
    // the files and devices get a visible "?" instead, one per character.
    bytes.clear();
    for (const char32_t cp : text.toUcs4()) {
        if (cp == 0x1A) {
            bytes += '\x1A';
            continue;
        }
        const QByteArray one = enc.encode(QString::fromUcs4(&cp, 1));
        bytes += one == "\x1A" ? QByteArray("?") : one;
    }
    return bytes;
}

QByteArray ToCp1251Field(const QString& text, int width)
{
    return ToCp1251(text).left(width).leftJustified(width, ' ');
}
