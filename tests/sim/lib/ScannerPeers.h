#pragma once
// The devices the port scanner looks for, besides the classic corrector and
// the modem: the USB transfer-unit adapter and the fast data-transfer unit.
// Both take short requests; each runs behind a pseudo-terminal on the Qt
// event loop, with the usual fault switches.
//
// Adapter (115200 baud): the serial transfer unit, Qvu16Sim.h.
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
#include "sim/lib/PtyDevice.h"

namespace sim {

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
