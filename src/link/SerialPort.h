#pragma once
// The serial layer: one port interface over the two port components of the
// program.  The "доп.функции" box of the link settings chooses the component at
// every call: ticked the BCPort kind (BComPort_Corr), otherwise the XComDrv
// kind (XComm_SpCab).  The two differ only in their speed lists (the XComDrv
// kind also knows the 230/460/921 kBd custom rates) and in what PortClose
// reports.  Both hand what they receive to ReceiveDispatch on the window
// thread, in arrival order.

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

enum class PortKind { XComm, BCPort };

// One port component: a QSerialPort known by its "COMn" name.
class SerialComponent : public QObject {
    Q_OBJECT
public:
    explicit SerialComponent(PortKind kind, QObject* parent = nullptr);

    PortKind kind() const { return m_kind; }
    QString name() const { return m_name; }
    void setName(const QString& comName);
    qint32 baudRate() const { return m_baud; }
    void setBaudRate(qint32 baud);

    bool open();
    bool close();
    bool isOpen() const { return m_port.isOpen(); }
    bool send(const QByteArray& bytes);
    void setDtr(bool level);
    void setRts(bool level);

    // The rest of a frame is on its way: the port is not watched while the
    // line gathers it (so the bytes falling in wake nobody); the program
    // looks when they are due by the wire time and takes them in one piece
    // once `bytes` more have come, or after their wire time with some slack.
    // Any send, close or received chunk ends the hold.
    void holdFor(int bytes);
    // Ends a hold at once and hands on what the line gathered meanwhile;
    // true when there was something.
    bool takeHeld();
    // Hands on at once whatever has arrived and not been handed on yet
    // (held or not); true when there was something.
    bool takeArrived();
    // Bytes handed on since the component was made.
    qint64 receivedBytes() const { return m_received; }
    // A port of its own owner (the transfer unit's) hands what it receives
    // to that owner instead of the receive dispatcher.
    void setReceiver(std::function<void(const QByteArray&)> receiver) { m_receiver = std::move(receiver); }

private:
    void onReadyRead();
    void onHoldTimer();
    void setReadWatch(bool on);
    int driverBytes() const;

    PortKind m_kind;
    QString m_name = QStringLiteral("COM2");
    qint32 m_baud = 9600;
    QSerialPort m_port;
    QTimer m_holdEnd;
    QElapsedTimer m_holdClock;
    qint64 m_holdUntilMs = 0;
    int m_holdNeed = 0;
    bool m_holding = false;
    qint64 m_received = 0;
    std::function<void(const QByteArray&)> m_receiver;
};

SerialComponent& XComm_SpCab();
SerialComponent& BComPort_Corr();
// The component the settings choose now.
SerialComponent& ActivePort();

// The port interface of the whole program; every call acts on ActivePort().
bool PortSend(const QByteArray& bytes);   // after the pre-send pause; true when written
bool PortClose();
void PortSetRts(bool level);
void PortSetDtr(bool level);
bool PortIsOpen();
bool PortOpen();
QString PortGetName();
void PortSetName(const QString& comName);
void PortSetSpeed(const QString& speedText);
void PortHoldFor(int bytes);
bool PortTakeHeld();
bool PortTakeArrived();
qint64 PortReceivedBytes();
// Time on the wire of `bytes` at the active port's speed, in whole ms.
qint64 PortWireMs(int bytes);

// Time on the wire of `bytes` at `baud` (10 bits a byte), in whole ms.
qint64 WireMs(qint64 bytes, qint32 baud);

// The rate a speed text selects on a component kind; 9600 for an unknown text.
qint32 SpeedFromText(PortKind kind, const QString& speedText);
// The speed list of the newer-device line for a component kind.
QStringList NewCorrSpeedItems(PortKind kind);

// The COM names from COM1 to MaxComPort that the port-present test finds.
QStringList PresentComPorts();
