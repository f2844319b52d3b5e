#pragma once
// Byte access to the printer port through the kernel's ppdev driver, in place
// of raw I/O-port access: the data register is written and the status register
// read through the port's device file.

#include <QString>
#include <cstdint>

// The printer port's device file, /dev/parport0 unless set otherwise.
QString ParportDevicePath();
void SetParportDevicePath(const QString& path);   // empty: back to the default

// True when the device file is a ppdev port this process may open.  The port
// is not claimed, so a printer driver using it is not disturbed.
bool ParportAvailable();

class Parport {
public:
    Parport() = default;
    ~Parport();
    Parport(const Parport&) = delete;
    Parport& operator=(const Parport&) = delete;

    bool open();                 // opens and claims ParportDevicePath()
    void close();
    bool isOpen() const { return m_fd >= 0; }
    bool writeData(std::uint8_t value);
    std::uint8_t readStatus();   // 0 when the port is not open

private:
    int m_fd = -1;
};
