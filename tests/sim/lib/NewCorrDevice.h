#pragma once
// The newer corrector without its line: cuts the incoming bytes into
// requests and answers them from a memory image and a register map.

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <map>
#include <optional>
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
    CalPermit,     // calibration permission page request 00 11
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
    int type = 1;              // value type 1..23 of the dictionary
    quint16 passwordOf = 0;    // a password change: the entry whose number it sets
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
    // The number all five passwords hold (0 unless set).
    void setPasswords(quint32 number);
    bool streamMode() const { return m_streamMode; }

    // The device's time in milliseconds: its clock register and its valve
    // run on it.  A monotonic clock from the device's start unless a test
    // gives its own.
    void setTimeSource(std::function<qint64()> nowMs);
    qint64 nowMs() const;
    // The clock register: seconds since 01.01.2000, running.
    quint32 clockSeconds() const;
    void setClockSeconds(quint32 s);

    // The valve: it reaches a commanded state `delayMs` after the command
    // (default 6 s); a stuck valve never moves.  The second word of its state
    // register is `travelWord` (default 30).
    void setValveDelayMs(int ms);
    int valveDelayMs() const { return m_valveDelayMs; }
    void setValveStuck(bool stuck);
    void setValveOpen(bool open);   // stands so now, no command running
    bool valveOpen() const;
    bool valveMoving() const;
    void setValveTravelWord(quint32 w) { m_valveTravel = w; }

    // Calibration permission (NewCorrCalib.cpp).  Function 4 reading 32
    // input registers from 0x0020 answers the serial, `calibrationValue`
    // (the value the permission word is made from) and NULs; function 15
    // writing 16 coils from 0x0300 with the permission word (2 bytes, low
    // first) is acknowledged and grants the permission when the word is
    // taken (any word unless `calibrationWord` names one).  The permission
    // page request 00 11 + complemented CRC answers 256 bytes, bit 0 of byte
    // 32 the permission, and their complemented CRC; with
    // `refuseCalibrationPage` the 4-byte refusal 00 11 + complemented CRC.
    quint32 calibrationValue = 0x2E5A17C3;
    std::optional<quint16> calibrationWord;
    bool refuseCalibrationPage = false;
    bool calibrationPermitted() const { return m_calPermitted; }
    void setCalibrationPermitted(bool on) { m_calPermitted = on; }

    std::map<quint16, NcRegister>& registers() { return m_registers; }
    void setRegister(quint16 reg, const NcRegister& r) { m_registers[reg] = r; }
    // A register's value as a 32-bit number (0 when absent); the running
    // ones (serial, clock, address, valve) as they read now.
    quint32 registerValue(quint16 reg) const;
    // A register's value bytes as a read answers them.
    QByteArray readValue(quint16 reg) const;

    // The reply; empty when the device keeps silent (a parameter frame for
    // another address).
    QByteArray answer(const NcRequest& r);
    // Answers the other Modbus functions for the device's address (a
    // telemechanics unit's side); without it they are refused with 01.
    void setOtherModbus(std::function<QByteArray(const NcRequest&)> answer) { m_otherModbus = std::move(answer); }
    // A personality's own say over what reaches the device: `screen` sees
    // every request first, and an answer it gives goes out in place of the
    // device's (an empty one: the device keeps silent, nothing done);
    // `written` hears each write for the device's address with the answer
    // the device gave it.
    void setScreen(std::function<std::optional<QByteArray>(const NcRequest&)> screen) { m_screen = std::move(screen); }
    void setWritten(std::function<void(const NcRequest&, const QByteArray& reply)> written)
    {
        m_written = std::move(written);
    }

private:
    QByteArray answerRead(const NcRequest& r);
    QByteArray answerWrite(const NcRequest& r);
    QByteArray answerCalibration(const NcRequest& r);
    // Exception code of a write whose value does not fit the register, 0 when it fits.
    int checkValue(quint16 reg, const NcRegister& r, const QByteArray& value) const;
    void store(quint16 reg, NcRegister& r, const QByteArray& value);
    void commandValve(bool open);

    NewCorrImage m_image;
    int m_address;
    quint32 m_serial;
    int m_level = 0;
    bool m_streamMode = false;
    std::map<quint16, NcRegister> m_registers;
    std::function<QByteArray(const NcRequest&)> m_otherModbus;
    std::function<std::optional<QByteArray>(const NcRequest&)> m_screen;
    std::function<void(const NcRequest&, const QByteArray&)> m_written;

    std::function<qint64()> m_now;
    QElapsedTimer m_started;
    quint32 m_clockBase = 0;     // clock seconds at m_clockSetMs
    qint64 m_clockSetMs = 0;

    bool m_valveOpen = false;    // where it stood when the last command came
    bool m_valveTarget = false;
    bool m_valveStuck = false;
    qint64 m_valveSinceMs = 0;
    int m_valveDelayMs = 6000;
    quint32 m_valveTravel = 30;
    bool m_calPermitted = false;
};

// The registers the simulated device starts with: one for every register
// of the parameter dictionary (NewCorrParams.h), holding a value of its
// type that a corrector in service would have (the serial, maximum
// pressure, complex serial, EIC and clock from the image).  Writable at
// level 1, except: the rows without a code and overpressure (272) read
// only; line speed, terminator, address (944, 960, 976) and the counters
// (592, 608) at level 3; the calibration points and slopes (codes 83-110,
// 121-136) at level 4.  The password entries 1792, 1808, 1824 (operators,
// level 1), 1840 (administrator, 3), 1856 (verifier, 4) hold the number 0
// and read as 0; the change registers 2048, 2064, 2080, 2096, 2112 set
// them at the level they open.
std::map<quint16, NcRegister> DefaultNcRegisters(const NewCorrImage& image);

}  // namespace sim
