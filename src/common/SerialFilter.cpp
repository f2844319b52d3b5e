/*
 * Matches a typed serial by prefix, adding zeros: "123" finds "00123" on the third try.
 */
#include "common/SerialFilter.h"

bool SerialMatches(const QString& input, const QString& serial)
{
    // Six characters skip the padding; an empty input matches every serial.
    if (input.size() == 6)
        return input == serial;
    QString padded = input;
    for (int zeros = 0; zeros <= 4; ++zeros, padded.prepend(u'0'))
        if (serial.startsWith(padded))
            return true;
    return false;
}
