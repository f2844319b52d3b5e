/*
 * Wraps a QSerialPort so that name, speed and opening are separate steps: setName and setBaudRate
 * remember their values, and open() applies them with 8 data bits, no parity, one stop bit and no
 * flow control. Incoming bytes leave through the received signal in whatever pieces they arrive,
 * so a listener has to join a longer answer itself.
 */
#include "scanner/ScanSerialPort.h"

#include "common/PortPresence.h"

namespace tamlo {

ScanSerialPort::ScanSerialPort(QObject* parent) : QObject(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, [this] {
        const QByteArray bytes = m_port.readAll();
        if (!bytes.isEmpty())
            emit received(bytes);
    });
}

void ScanSerialPort::setName(const QString& comName)
{
    // Naming the same port again leaves it open; a new name is used from the next open() on.
    if (comName != m_name)
        m_port.close();
    m_name = comName;
}

void ScanSerialPort::setBaudRate(qint32 baud)
{
    m_baud = baud;
    if (m_port.isOpen())
        m_port.setBaudRate(baud);
}

bool ScanSerialPort::open()
{
    if (m_port.isOpen())
        return true;
    const QString path = ComPortPath(m_name);
    if (path.isEmpty())
        return false;
    m_port.setPortName(path);
    m_port.setBaudRate(m_baud);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    return m_port.open(QIODevice::ReadWrite);
}

bool ScanSerialPort::send(const QByteArray& bytes)
{
    if (!m_port.isOpen())
        return false;
    // QSerialPort keeps its last error until it is cleared, so an old one would make this send
    // look failed.
    m_port.clearError();
    const bool written = m_port.write(bytes) == bytes.size();
    // Out to the driver now, so that a refused write shows here.
    m_port.flush();
    const QSerialPort::SerialPortError e = m_port.error();
    return written && e != QSerialPort::WriteError && e != QSerialPort::ResourceError;
}

// Pseudo-terminals and some adapters have no modem lines; that is no error.
void ScanSerialPort::setDtr(bool level)
{
    if (m_port.isOpen() && !m_port.setDataTerminalReady(level))
        m_port.clearError();
}

void ScanSerialPort::setRts(bool level)
{
    if (m_port.isOpen() && !m_port.setRequestToSend(level))
        m_port.clearError();
}

}  // namespace tamlo
