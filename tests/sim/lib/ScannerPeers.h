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
// Fast unit (921 000 baud): the transfer unit of the newer correctors; it
// holds a copy of a device's memory image and answers page requests as the
// device does (NewCorrWire.h):
//   request [page | 0x8000, high byte first] [~CRC lo] [~CRC hi]
//   a page it holds         -> [526 bytes] [~CRC lo] [~CRC hi]    (528 bytes)
//   a page never written    -> 528 x FF
//   a page it will not give -> the refusal [page, high first] [~CRC lo] [~CRC hi]
// Written from the wire formats alone, apart from the program's codec.

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <optional>

#include "sim/lib/NewCorrImage.h"
#include "sim/lib/PtyLine.h"
#include "sim/lib/SimFaults.h"

namespace sim {

// A device that answers fixed 4-byte requests.
class FourByteDeviceSim : public QObject {
    Q_OBJECT
public:
    explicit FourByteDeviceSim(QObject* parent = nullptr);

    bool start(QString* error = nullptr) { return m_line.open(error); }
    void stop() { m_line.close(); }
    QString portPath() const { return m_line.slavePath(); }
    PtyLine& line() { return m_line; }
    FaultSet& faults() { return m_faults; }
    void addFault(const FaultRule& rule) { m_faults.add(rule); }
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

    PtyLine m_line;
    FaultSet m_faults;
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
    static constexpr int PageData = nc::PageData;

    explicit Qvu7KSSim(QObject* parent = nullptr);

    // The pages the unit holds, 526 data bytes each (shorter ones are
    // filled with 0xFF); page n is at index n, the pages after them are
    // refused.
    void setPages(const QList<QByteArray>& pages);
    // The copy of a device's image it holds (BuildNewCorrImage, or a page
    // file read back).
    void setImage(const NewCorrImage& image) { m_image = image; }
    const NewCorrImage& image() const { return m_image; }
    QByteArray page(int n) const { return m_image.reply(n); }   // the answer for page n

protected:
    std::optional<QByteArray> answer(const QByteArray& request) override;

private:
    NewCorrImage m_image;
};

}  // namespace sim
