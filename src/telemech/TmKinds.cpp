/*
 * Converts by arithmetic on the letter's position in the alphabet, with "R" and "S" handled apart
 * because they lie outside the discrete A..J run.
 */
#include "telemech/TmKinds.h"

std::uint8_t TmAnalogKindOf(QChar c)
{
    // 'C' gives 67 - 65 + 1 = 3; lower-case letters fall outside the range and give 0.
    return c >= u'A' && c <= u'Z' ? std::uint8_t(c.unicode() - u'A' + 1) : 0;
}

std::uint8_t TmDiscreteKindOf(QChar c)
{
    if (c >= u'A' && c <= u'J')
        return std::uint8_t(c.unicode() - u'A' + 1);
    if (c == u'R')
        return 11;
    if (c == u'S')
        return 12;
    return 0;
}

// A result of 0 does not tell the digit "0" from an unknown character.
std::uint8_t TmActionOf(QChar c) { return c >= u'0' && c <= u'3' ? std::uint8_t(c.unicode() - u'0') : 0; }

QString TmAnalogLetter(int kind) { return kind >= 1 && kind <= 26 ? QString(QChar(u'A' + kind - 1)) : QString(); }

QString TmDiscreteLetter(int kind)
{
    if (kind >= 1 && kind <= 10)
        return QString(QChar(u'A' + kind - 1));
    if (kind == 11)
        return QStringLiteral("R");
    if (kind == 12)
        return QStringLiteral("S");
    return {};
}

// The kind and action names come with the telemechanics tables.
QString TmAnalogKindName(int) { return {}; }
QString TmDiscreteKindName(int, std::uint8_t, bool) { return {}; }
QString TmAlarmActionName(int) { return {}; }
