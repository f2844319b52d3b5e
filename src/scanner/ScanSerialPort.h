#pragma once
// A port component of the scanner: a QSerialPort known by its "COMn" name
// that hands what it receives to its own owner, not to the main program's
// receive dispatcher.  The scan port and the fast transfer unit's port are
// two of them.

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

namespace tamlo {

class ScanSerialPort : public QObject {
    Q_OBJECT
public:
    explicit ScanSerialPort(QObject* parent = nullptr);

    QString name() const { return m_name; }
    // A port object stands for one device: naming another closes it first.
    void setName(const QString& comName);
    qint32 baudRate() const { return m_baud; }
    void setBaudRate(qint32 baud);

    bool open();
    void close() { m_port.close(); }
    bool isOpen() const { return m_port.isOpen(); }
    // True when all bytes were handed to the driver.
    bool send(const QByteArray& bytes);
    void setDtr(bool level);
    void setRts(bool level);

signals:
    void received(const QByteArray& bytes);

private:
    QString m_name = QStringLiteral("COM2");
    qint32 m_baud = 9600;
    QSerialPort m_port;
};

}  // namespace tamlo
