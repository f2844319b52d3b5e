/*
 * Cleans up lines of settings text and reads whole numbers from them.
 */
#include "shell/SettingsText.h"

QString NoBlanks(const QString& s)
{
    QString out = s;
    out.remove(u' ');
    return out;
}

QString CollapseBlanks(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s)
        if (c != u' ' || !out.endsWith(u' '))
            out += c;
    return out;
}

qint64 WholeNumberOr0(const QString& s)
{
    bool ok = false;
    // "1 250" becomes "1250" and gives 1250; "12a", an empty line or a number beyond 64 bits gives
    // 0.
    const qint64 v = NoBlanks(s).toLongLong(&ok, 10);
    return ok ? v : 0;
}
