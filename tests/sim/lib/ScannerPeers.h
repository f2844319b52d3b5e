#pragma once
// The devices the port scanner looks for, besides the classic corrector and
// the modem: the USB transfer-unit adapter and the fast data-transfer unit.
// Both take short requests; each runs behind a pseudo-terminal on the Qt
// event loop, with the usual fault switches.
//
// Adapter (115200 baud): the serial transfer unit, Qvu16Sim.h.
// Fast unit (921 000 baud): request [page | 0x8000, high byte first] [~CRC lo] [~CRC hi]
//   a page it holds         -> [526 bytes] [~CRC lo] [~CRC hi]    (528 bytes)
//   a page it has not       -> the refusal [page, high first] [~CRC lo] [~CRC hi]
// The CRC is CRC-16/MODBUS (reflected 0xA001, start 0xFFFF) with both bytes
// complemented.  Written from the wire formats alone, apart from the
// program's codec.

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <optional>

#include "sim/lib/PtyDevice.h"

namespace sim {

// CRC-16/MODBUS of the bytes, and the bytes followed by its complemented
// trailer.
quint16 ScannerCrc16(const QByteArray& bytes);
QByteArray WithInvertedCrc(const QByteArray& bytes);

// A device that answers short requests: 4 bytes unless the device says
// otherwise.
class FourByteDeviceSim : public PtyDevice {
    Q_OBJECT
public:
    explicit FourByteDeviceSim(QObject* parent = nullptr);

    int requests() const { return m_requests; }

signals:
    // Every request taken and what went out for it (empty: nothing).
    void exchanged(const QByteArray& request, const QByteArray& reply, const QStringList& notes);

protected:
    // The answer to a request; nothing when the device keeps silent (a
    // request it cannot make out, for one).
    virtual std::optional<QByteArray> answer(const QByteArray& request) = 0;
    // The length of the request that starts the bytes; 0 while more bytes
    // are needed to tell.
    virtual int requestLength(const QByteArray& pending) const
    {
        Q_UNUSED(pending);
        return 4;
    }

private:
    void onReceived(const QByteArray& bytes);

    QByteArray m_pending;
    int m_requests = 0;
};

class Qvu7KSSim : public FourByteDeviceSim {
    Q_OBJECT
public:
    static constexpr int PageData = 526;

    explicit Qvu7KSSim(QObject* parent = nullptr);

    // The pages the unit holds, 526 data bytes each (shorter ones are
    // filled with 0xFF); page n is at index n.
    void setPages(const QList<QByteArray>& pages) { m_pages = pages; }
    QByteArray page(int n) const;   // the 528-byte answer for page n

protected:
    std::optional<QByteArray> answer(const QByteArray& request) override;

private:
    QList<QByteArray> m_pages;
};

}  // namespace sim
