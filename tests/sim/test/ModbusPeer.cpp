/*
 * Gives tests a Modbus client whose requests can be made from the thread that also runs the
 * simulator. The constructor opens the line, and each request passes its libmodbus call to
 * OffThread, which returns only when the call is done, so requests made one after another do not
 * overlap on the context. Check connected() before the first request.
 */
#include "ModbusPeer.h"

#include <QCoreApplication>
#include <QThread>
#include <cerrno>
#include <future>
#include <modbus.h>

namespace {

template <class F> auto OffThread(F f)
{
    // The worker may use the caller's object because this function does not return before it has
    // finished.
    auto done = std::async(std::launch::async, std::move(f));
    while (done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return done.get();
}

} // namespace

ModbusPeer::ModbusPeer(const QString& path)
    : m_ctx(modbus_new_rtu(path.toLocal8Bit().constData(), 9600, 'N', 8, 1))
{
    if (m_ctx) {
        // Requests go to address 1, and an answer from another address is an error.
        modbus_set_slave(m_ctx, 1);
        modbus_set_response_timeout(m_ctx, 3, 0);
        m_connected = modbus_connect(m_ctx) == 0;
    }
}

ModbusPeer::~ModbusPeer()
{
    if (m_ctx) {
        modbus_close(m_ctx);
        modbus_free(m_ctx);
    }
}

ModbusPeer::Result ModbusPeer::readInput(int start, int n)
{
    return OffThread([this, start, n] {
        Result r{0, 0, std::vector<uint16_t>(size_t(n))};
        r.rc = modbus_read_input_registers(m_ctx, start, n, r.regs.data());
        // errno belongs to its thread, so it has to be read here in the worker, before the result
        // is handed back.
        r.error = r.rc < 0 ? errno : 0;
        return r;
    });
}

ModbusPeer::Result ModbusPeer::readHolding(int start, int n)
{
    return OffThread([this, start, n] {
        Result r{0, 0, std::vector<uint16_t>(size_t(n))};
        r.rc = modbus_read_registers(m_ctx, start, n, r.regs.data());
        r.error = r.rc < 0 ? errno : 0;
        return r;
    });
}

ModbusPeer::Result ModbusPeer::writeRegisters(int start, const std::vector<uint16_t>& regs)
{
    return OffThread([this, start, regs] {
        Result r{0, 0, {}};
        r.rc = modbus_write_registers(m_ctx, start, int(regs.size()), regs.data());
        r.error = r.rc < 0 ? errno : 0;
        return r;
    });
}

ModbusPeer::Result ModbusPeer::writeBits(int start, std::vector<uint8_t> bits)
{
    return OffThread([this, start, bits] {
        Result r{0, 0, {}};
        r.rc = modbus_write_bits(m_ctx, start, int(bits.size()), bits.data());
        r.error = r.rc < 0 ? errno : 0;
        return r;
    });
}

quint32 ValueOfRegisters(const std::vector<uint16_t>& regs, int at)
{
    const uint16_t a = regs[size_t(at)], b = regs[size_t(at + 1)];
    // For example A011 and 0000 give A0 + (11 << 8) = 0x11A0, which is 4512.
    return quint32(a >> 8) | quint32(a & 0xFF) << 8 | quint32(b >> 8) << 16 |
           quint32(b & 0xFF) << 24;
}

std::vector<uint16_t> RegistersOfBytes(const QByteArray& bytes)
{
    std::vector<uint16_t> regs;
    // Bytes are taken in pairs; an odd last byte is left out.
    for (int i = 0; i + 1 < bytes.size(); i += 2)
        regs.push_back(uint16_t(quint8(bytes[i]) << 8 | quint8(bytes[i + 1])));
    return regs;
}
