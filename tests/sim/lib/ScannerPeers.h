#pragma once
// The devices the port scanner looks for, besides the classic corrector and
// the modem: the USB transfer-unit adapter and the fast data-transfer unit.
// Both take 4-byte requests; each runs behind a pseudo-terminal on the Qt
// event loop, with the usual fault switches.
//
// Adapter (115200 baud):  request [3 command bytes] [8-bit check]
//   identification 00 00 20 -> CC [32 bytes of identification] [check]
//   unit state     00 01 04 -> CC [4 bytes] [check]
//   anything else           -> EE 10 [check]     a bad check -> EE 01 [check]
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

// A device that answers fixed 4-byte requests.
class FourByteDeviceSim : public PtyDevice {
    Q_OBJECT
public:
    explicit FourByteDeviceSim(QObject* parent = nullptr);

    int requests() const { return m_requests; }

signals:
    // Every request taken and what went out for it (empty: nothing).
    void exchanged(const QByteArray& request, const QByteArray& reply, const QStringList& notes);

protected:
    // The answer to a 4-byte request; nothing when the device keeps silent
    // (a request it cannot make out, for one).
    virtual std::optional<QByteArray> answer(const QByteArray& request) = 0;

private:
    void onReceived(const QByteArray& bytes);

    QByteArray m_pending;
    int m_requests = 0;
};

class UsbAdapterSim : public FourByteDeviceSim {
    Q_OBJECT
public:
    explicit UsbAdapterSim(QObject* parent = nullptr) : FourByteDeviceSim(parent) {}

    // Blank-padded or cut to 32 bytes.
    void setIdentification(const QByteArray& text) { m_ident = text; }
    QByteArray identification() const { return m_ident.leftJustified(32, ' ', true); }

protected:
    std::optional<QByteArray> answer(const QByteArray& request) override;

private:
    QByteArray m_ident = " QVU-4-16 u216 v2.05  SIM";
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
