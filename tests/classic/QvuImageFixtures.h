#pragma once
// Fixture images of the transfer units, built by the test from the image
// layout alone.

#include <QByteArray>
#include <cstdint>

// The 16-bit sum of bytes from..to kept at `at`, low byte first.
inline void PutImageSum(QByteArray& chip, int from, int to, int at)
{
    std::uint32_t sum = 0;
    for (int i = from; i <= to; ++i)
        sum += std::uint8_t(chip.at(i));
    chip[at] = char(sum & 0xFF);
    chip[at + 1] = char((sum >> 8) & 0xFF);
}
