/*
 * Shifts bytes out lowest first, so 0x12345678 gives 78 56 34 12; floats go by bit pattern.
 */
#include "support/LeBytes.h"

#include <cstring>

QByteArray Le32(std::uint32_t v)
{
    QByteArray b;
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
    return b;
}

QByteArray LeSingle(float v)
{
    std::uint32_t w;
    std::memcpy(&w, &v, 4);
    return Le32(w);
}
