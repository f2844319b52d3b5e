#pragma once
#include <cstdint>
// A byte-wide output and status input, as a printer port offers them.
class BytePort {
public:
    virtual ~BytePort() = default;
    virtual bool writeData(std::uint8_t value) = 0;
    virtual int readStatus() = 0;   // -1 when the port cannot be read
};
