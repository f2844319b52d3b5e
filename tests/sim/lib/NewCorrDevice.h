#pragma once
// The newer corrector without its line: cuts the incoming bytes into
// requests and answers them from a memory image and a register map.

#include <QByteArray>
#include <QString>
#include <map>
#include <vector>

#include "sim/lib/NewCorrImage.h"

namespace sim {

enum class NcKind {
    Page,          // page request
    StreamStop,    // stream stop frame
    Stream,        // stream request
    Read,          // function 3
    Write,         // function 16
    OtherModbus,   // any other function with a good CRC
};

struct NcRequest {
    NcKind kind = NcKind::Page;
    QByteArray raw;
    int page = 0;                  // Page; Stream: the first page
    int count = 0;                 // Stream
    int address = 0;               // parameter frames
    int function = 0;
    quint16 reg = 0;
    int quantity = 0;
    QByteArray data;               // Write: the bytes after the byte count (serial and value)
};

// Cuts the stream of bytes into requests.  Bytes 0x55 in front of a request
// (the wake-up burst) and bytes that begin no valid frame are dropped.
class NcSplitter {
public:
    struct Result {
        std::vector<NcRequest> requests;
        QByteArray dropped;
        int wakeUp = 0;   // 0x55 bytes skipped
    };
    Result feed(const QByteArray& bytes);
    void clear() { m_buf.clear(); }
    const QByteArray& pending() const { return m_buf; }

private:
    QByteArray m_buf;
};

// One register of the parameter map.  `quantity` counts the serial number's
// two registers, as the requests do: the value is 2 * quantity - 4 bytes.
struct NcRegister {
    int quantity = 4;
    QByteArray value;          // as it is sent, little-endian
    bool writable = false;
    bool readable = true;
    int writeLevel = 0;        // access level a write needs
    int opensLevel = 0;        // a password: writing `value` opens this level
};

class NewCorrDevice {
public:
    explicit NewCorrDevice(NewCorrImage image = BuildNewCorrImage({}), int address = 1);

    NewCorrImage& image() { return m_image; }
    const NewCorrImage& image() const { return m_image; }
    int address() const { return m_address; }
    void setAddress(int a) { m_address = a; }
    // The serial of the parameter frames (the passport's, unless set).
    quint32 serial() const { return m_serial; }
    void setSerial(quint32 s) { m_serial = s; }
    int accessLevel() const { return m_level; }
    void setAccessLevel(int level) { m_level = level; }
    bool streamMode() const { return m_streamMode; }

    std::map<quint16, NcRegister>& registers() { return m_registers; }
    void setRegister(quint16 reg, const NcRegister& r) { m_registers[reg] = r; }
    // A register's value as a 32-bit number (0 when absent).
    quint32 registerValue(quint16 reg) const;

    // The reply; empty when the device keeps silent (a parameter frame for
    // another address).
    QByteArray answer(const NcRequest& r);

private:
    QByteArray answerRead(const NcRequest& r);
    QByteArray answerWrite(const NcRequest& r);

    NewCorrImage m_image;
    int m_address;
    quint32 m_serial;
    int m_level = 0;
    bool m_streamMode = false;
    std::map<quint16, NcRegister> m_registers;
};

// The registers the simulated device starts with, a few of each kind:
// 0 serial, 16 maximum pressure, 48 complex serial, 272 overpressure (read
// only); 32 name (32-byte text), 336 gas density, 832 date and time
// (seconds since 2000), 848 language, 1296 zeroing (no value), 2832 valve
// state (8 bytes), writable at level 1; 976 address, at level 3; the
// password entries 1792, 1808, 1824 (operators, level 1), 1840
// (administrator, 3), 1856 (verifier, 4), all the number 0.  Later device
// features add theirs with setRegister().
std::map<quint16, NcRegister> DefaultNcRegisters(const NewCorrImage& image);

}  // namespace sim
