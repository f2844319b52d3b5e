#pragma once
// The duration text of the newer devices' alarm archives.

#include <QString>
#include <cstdint>

// Days (two digits), "д." and HH:mm:ss, or four blanks and HH:mm:ss under one day; the
// days are kept in one byte, as the devices' own texts keep them.
QString FormatDurationSec(std::uint64_t seconds);
