#pragma once
// The corrector window's parameter rows as a classic corrector's read leaves
// them, for tests that store a parameter file: the serial number and the
// 32-character texts kept four characters a row.

#include "classic/ClassicState.h"
#include "common/Win1251.h"

#include <QString>

inline void SetParamTextRows(int first, const QString& text)
{
    const QByteArray raw = ToCp1251(text.leftJustified(32, u' ', true));
    for (int k = 0; k < 8; ++k)
        Cls().ParRowTexts[first + k] = raw.mid(4 * k, 4);
}

// Serial number (row 99), organisation (rows 113..120) and branch (121..128).
inline void SetParamIdentity(const QString& serial, const QString& org, const QString& branch)
{
    Cls().ParRowTexts[99] = serial.toLatin1();
    SetParamTextRows(113, org);
    SetParamTextRows(121, branch);
}
