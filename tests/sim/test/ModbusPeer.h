#pragma once
// libmodbus's RTU client as an outside peer of a simulator on its
// pseudo-terminal.  libmodbus waits for its answer inside its calls, while
// the simulator answers on this thread's event loop: each call runs on a
// thread of its own while this one pumps events.

#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <vector>

struct _modbus;

class ModbusPeer {
public:
    explicit ModbusPeer(const QString& path);
    ~ModbusPeer();
    ModbusPeer(const ModbusPeer&) = delete;
    ModbusPeer& operator=(const ModbusPeer&) = delete;
    bool connected() const { return m_connected; }

    // Every call answers its result and the errno it left.
    struct Result {
        int rc;
        int error;
        std::vector<uint16_t> regs;
    };
    Result readInput(int start, int n);
    Result readHolding(int start, int n);
    Result writeRegisters(int start, const std::vector<uint16_t>& regs);
    Result writeBits(int start, std::vector<uint8_t> bits);

private:
    _modbus* m_ctx;
    bool m_connected = false;
};

// The value of four bytes least significant first in two registers as
// libmodbus hands them over (each register high byte first on the wire).
quint32 ValueOfRegisters(const std::vector<uint16_t>& regs, int at);
// The registers that put these bytes on the wire in this order.
std::vector<uint16_t> RegistersOfBytes(const QByteArray& bytes);
