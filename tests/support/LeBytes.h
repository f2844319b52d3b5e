#pragma once
// Little-endian device fields written out for the tests' own frames, so that
// nothing of the program's codecs is reused.

#include <QByteArray>
#include <cstdint>

// Four bytes, least significant first.
QByteArray Le32(std::uint32_t v);
QByteArray LeSingle(float v);
