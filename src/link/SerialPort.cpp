#include "link/SerialPort.h"

#include "common/PortPresence.h"
#include "common/Wait.h"
#include "link/ReceiveDispatch.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSignalBlocker>
#include <QSocketNotifier>
#include <algorithm>
#include <sys/ioctl.h>

namespace {
// Slack on a held frame's wire time before the program looks anyway: a
// device may pause between bytes.
constexpr int kHoldSlackMs = 10;
// The first look into a held line, in ms.
constexpr int kFirstLookMs = 2;
} // namespace

qint64 WireMs(qint64 bytes, qint32 baud) { return baud > 0 ? (bytes * 10 * 1000 + baud - 1) / baud : 0; }

SerialComponent::SerialComponent(PortKind kind, QObject* parent) : QObject(parent), m_kind(kind)
{
    connect(&m_port, &QSerialPort::readyRead, this, &SerialComponent::onReadyRead);
    m_holdEnd.setSingleShot(true);
    m_holdEnd.setTimerType(Qt::PreciseTimer);
    connect(&m_holdEnd, &QTimer::timeout, this, &SerialComponent::onHoldTimer);
}

void SerialComponent::setName(const QString& comName) { m_name = comName; }

void SerialComponent::setBaudRate(qint32 baud)
{
    m_baud = baud;
    if (m_port.isOpen())
        m_port.setBaudRate(baud);
}

bool SerialComponent::open()
{
    if (m_port.isOpen())
        return true;
    m_port.setPortName(ComPortPath(m_name));
    m_port.setBaudRate(m_baud);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    m_port.setReadBufferSize(0);
    return m_port.open(QIODevice::ReadWrite);
}

bool SerialComponent::close()
{
    m_holdEnd.stop();
    m_holding = false;
    const bool wasOpen = m_port.isOpen();
    m_port.close();
    // The BCPort kind reports whether a port was closed; the XComDrv kind always succeeds.
    return m_kind == PortKind::XComm || wasOpen;
}

bool SerialComponent::send(const QByteArray& bytes)
{
    if (!m_port.isOpen())
        return false;
    // What answers this send must reach its owner at once.
    takeHeld();
    m_port.clearError();
    if (m_port.write(bytes) != bytes.size())
        return false;
    if (bytes.isEmpty())
        return true;
    // Hand the bytes to the driver now, so that a refused write is known here
    // and not only later through an error signal.
    m_port.flush();
    switch (m_port.error()) {
    case QSerialPort::WriteError:
    case QSerialPort::ResourceError:
    case QSerialPort::NotOpenError:
        return false;
    default:
        return true;
    }
}

// Pseudo-terminals and some adapters have no modem lines; that is no error.
void SerialComponent::setDtr(bool level)
{
    if (m_port.isOpen() && !m_port.setDataTerminalReady(level))
        m_port.clearError();
}

void SerialComponent::setRts(bool level)
{
    if (m_port.isOpen() && !m_port.setRequestToSend(level))
        m_port.clearError();
}

// QSerialPort watches its descriptor through a read notifier of its own;
// switching it off stops the wakes of the event loop at every byte, and the
// port's next read switches it on again.
void SerialComponent::setReadWatch(bool on)
{
    for (QSocketNotifier* n : m_port.findChildren<QSocketNotifier*>(Qt::FindDirectChildrenOnly))
        if (n->type() == QSocketNotifier::Read)
            n->setEnabled(on);
}

// Bytes the driver holds that the port has not read yet; -1 when unknown.
int SerialComponent::driverBytes() const
{
    const int fd = int(m_port.handle());
    int n = 0;
    if (fd < 0 || ::ioctl(fd, FIONREAD, &n) != 0)
        return -1;
    return n;
}

void SerialComponent::holdFor(int bytes)
{
    if (!m_port.isOpen() || bytes < 2 || m_baud <= 0)
        return;
    const qint64 wireMs = WireMs(bytes, m_baud);
    m_holdNeed = bytes;
    m_holdClock.start();
    m_holdUntilMs = std::min<qint64>(wireMs + wireMs / 4 + kHoldSlackMs, 60000);
    m_holding = true;
    setReadWatch(false);
    // A first look soon: a line faster than its speed (a pseudo-terminal,
    // an adapter with a buffer) may have it all already.
    m_holdEnd.start(int(std::min<qint64>(kFirstLookMs, m_holdUntilMs)));
}

void SerialComponent::onHoldTimer()
{
    if (!m_holding)
        return;
    const int waiting = driverBytes();
    const qint64 left = m_holdUntilMs - m_holdClock.elapsed();
    if (waiting < 0 || waiting >= m_holdNeed || left <= 0) {
        takeHeld();
        return;
    }
    // Look again when the bytes still missing are due.
    m_holdEnd.start(int(std::clamp<qint64>(WireMs(m_holdNeed - waiting, m_baud), 1, left)));
}

bool SerialComponent::takeHeld()
{
    m_holdEnd.stop();
    if (!m_holding)
        return false;
    m_holding = false;
    setReadWatch(true);
    return takeArrived();
}

bool SerialComponent::takeArrived()
{
    if (m_holding)
        return takeHeld();
    if (!m_port.isOpen())
        return false;
    // Read now rather than at the next pass of the event loop, so that a
    // time-out handled right after this sees every byte that has come; what
    // the driver hands on in several reads goes on as one piece.
    {
        const QSignalBlocker quiet(&m_port);
        for (int i = 0; i < 64; ++i) {
            if (m_port.bytesAvailable() > 0 && driverBytes() <= 0)
                break;
            if (!m_port.waitForReadyRead(0))
                break;
        }
        m_port.clearError();
    }
    const bool got = m_port.bytesAvailable() > 0;
    if (got)
        onReadyRead();
    return got;
}

void SerialComponent::onReadyRead()
{
    const QByteArray bytes = m_port.readAll();
    if (bytes.isEmpty())
        return;
    m_received += bytes.size();
    if (m_holding) {
        m_holdEnd.stop();
        m_holding = false;
        setReadWatch(true);
    }
    if (m_receiver)
        m_receiver(bytes);
    else
        ReceiveDispatch(bytes);
}

SerialComponent& XComm_SpCab()
{
    static QPointer<SerialComponent> c;
    if (!c)
        c = new SerialComponent(PortKind::XComm, qApp);
    return *c;
}

SerialComponent& BComPort_Corr()
{
    static QPointer<SerialComponent> c;
    if (!c)
        c = new SerialComponent(PortKind::BCPort, qApp);
    return *c;
}

SerialComponent& ActivePort()
{
    return LinkCfg().chSpRS_On ? BComPort_Corr() : XComm_SpCab();
}

bool PortSend(const QByteArray& bytes)
{
    if (St().SendPauseMs != 0)
        DelayMs(St().SendPauseMs);
    return ActivePort().send(bytes);
}

bool PortClose() { return ActivePort().close(); }
void PortHoldFor(int bytes) { ActivePort().holdFor(bytes); }
bool PortTakeHeld() { return ActivePort().takeHeld(); }
bool PortTakeArrived() { return ActivePort().takeArrived(); }
qint64 PortReceivedBytes() { return ActivePort().receivedBytes(); }
qint64 PortWireMs(int bytes) { return WireMs(bytes, ActivePort().baudRate()); }
void PortSetRts(bool level) { ActivePort().setRts(level); }
void PortSetDtr(bool level) { ActivePort().setDtr(level); }
bool PortIsOpen() { return ActivePort().isOpen(); }
bool PortOpen() { return ActivePort().open(); }
QString PortGetName() { return ActivePort().name(); }
void PortSetName(const QString& comName) { ActivePort().setName(comName); }

void PortSetSpeed(const QString& speedText)
{
    SerialComponent& p = ActivePort();
    p.setBaudRate(SpeedFromText(p.kind(), speedText));
}

namespace {
const char* const kStandardSpeeds[] = {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};

struct CustomSpeed {
    const char* text;
    qint32 rate;
};
// Written with the Cyrillic К, as the speed list shows them.
const CustomSpeed kCustomSpeeds[] = {{"230Кбод", 230000}, {"460Кбод", 460000}, {"921Кбод", 921000}};
} // namespace

qint32 SpeedFromText(PortKind kind, const QString& speedText)
{
    for (const char* s : kStandardSpeeds)
        if (speedText == QLatin1String(s))
            return speedText.toInt();
    if (kind == PortKind::XComm)
        for (const CustomSpeed& c : kCustomSpeeds)
            if (speedText == QString::fromUtf8(c.text))
                return c.rate;
    return 9600;
}

QStringList NewCorrSpeedItems(PortKind kind)
{
    QStringList items{"9600", "19200", "38400", "57600", "115200"};
    if (kind == PortKind::XComm)
        for (const CustomSpeed& c : kCustomSpeeds)
            items << QString::fromUtf8(c.text);
    return items;
}

QStringList PresentComPorts()
{
    QStringList names;
    for (int n = 1; n <= St().MaxComPort; ++n) {
        const QString name = QStringLiteral("COM%1").arg(n);
        if (TestComPort(name))
            names << name;
    }
    return names;
}
