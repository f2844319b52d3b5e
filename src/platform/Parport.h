#pragma once
// Byte access to the printer port through the kernel's ppdev driver, in place
// of raw I/O-port access: the data register is written and the status register
// read through the port's device file.

#include "platform/BytePort.h"

#include <QString>
#include <cstdint>
#include <functional>

// The port is chosen by its I/O base address (0x378, 0x278, 0x3BC or one
// typed in the link settings): the kernel numbers its ports in the order it
// finds them, so the device is the parportN whose base-addr names that base.
void SetParportBase(std::uint16_t base);
std::uint16_t ParportBase();
// The folder holding the kernel's tables, /proc unless set otherwise (tests).
void SetParportProcRoot(const QString& root);   // empty: back to /proc

// The device file of the port at ParportBase(); empty when no port has that
// base.  A path set by SetParportDevicePath takes its place.
QString ParportDevicePath();
void SetParportDevicePath(const QString& path);   // empty: back to the lookup

// True when the device file is a ppdev port this process may open.  The port
// is not claimed, so a printer driver using it is not disturbed.
bool ParportAvailable();

// Why the last ParportAvailable() or Parport::open() could not have the port.
enum class ParportError { None, Missing, Denied, NotPort, Busy };
ParportError ParportLastError();

// The claim sleeps while another driver holds the port: it runs beside the
// window thread, which keeps handling events, and is given up after this
// wait (the claim then ends on its own and lets the port go).
void SetParportClaimWaitMs(int ms);
int ParportClaimWaitMs();
// The driver's requests on the device file (ioctl); tests put a simulated
// driver in their place.  Returns 0, or -1 with errno set.
using ParportIoctl = std::function<int(int fd, unsigned long request, void* arg)>;
void SetParportIoctl(ParportIoctl call);   // empty: the kernel's

class Parport : public BytePort {
public:
    Parport() = default;
    ~Parport() override;
    Parport(const Parport&) = delete;
    Parport& operator=(const Parport&) = delete;

    bool open();                 // opens and claims ParportDevicePath(); ParportLastError() says why not
    void close();
    bool isOpen() const { return m_fd >= 0; }
    bool writeData(std::uint8_t value) override;
    int readStatus() override;   // -1 when the port is not open or the read fails

private:
    int m_fd = -1;
};
