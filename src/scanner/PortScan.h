#pragma once
// The port scanner without its window: the presence pass over the COM
// numbers, the walk from one present port to the next, the scan port, and
// the four device probes that run on it, each a step machine on a timer.
// The window feeds it the user's choices and shows what it logs.

#include "scanner/Qvu7KSData.h"
#include "scanner/ScanSerialPort.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>
#include <cstdint>

namespace tamlo {

enum class ScanKind { Modem, Corrector, Adapter, Qvu7KS };

// Colour index of a log line.
enum LogColour : int { LogBlack = 0, LogBlue = 1, LogRed = 2, LogGreen = 3 };

// Intervals of the scan; tests shorten them.
struct ScanTimings {
    int stepMs = 50;            // tStart, tStep_kRS, tK_Tamlo, TkWrRd_Tamlo
    int barMs = 500;            // tBar_COM
    int openPauseMs = 50;       // before the scan port is opened
    int dtrPulseMs = 5;         // the adapter's DTR pulse after the open
    int qvuTimeoutMs = 250;     // tRSV_ToutQVU
    int qvuReopenPauseMs = 500; // the fast unit's port between close and reopen
};

// The scanner's state, by the names the program uses.
struct ScanState {
    std::uint8_t ScanPortLimit = 50;
    std::array<bool, 101> ScanPortTable{};   // 1..100: present in the last presence pass
    std::uint8_t ScanPort = 0;
    bool ScanPortFailed = false;
    std::uint8_t ProbeState = 0;
    QByteArray ScanRxText;
    QByteArray ScanRequest;
    std::uint8_t ProbeStep = 0;              // 0 "AT&F", 1 "ATI0", 2 corrector or adapter request
    bool AnswerSeen = false;
    std::uint8_t ExpectedAnswerLength = 34;
    QByteArray ScanIdentText;
};

class PortScan : public QObject {
    Q_OBJECT
public:
    explicit PortScan(QObject* parent = nullptr);

    void setTimings(const ScanTimings& t);
    const ScanTimings& timings() const { return m_timings; }

    // The user's choices: the checked radio button, the baud text, the text
    // of the fast unit's port box.
    void setKind(ScanKind kind) { m_kind = kind; }
    ScanKind kind() const { return m_kind; }
    void setBaudText(const QString& text) { m_baudText = text; }
    void setQvuPortName(const QString& name) { dQVU_7KSData.setPortName(name); }

    ScanState& st() { return m_st; }
    const ScanState& st() const { return m_st; }

    // ScanPortLimit from the port-limit file of the program folder.
    void ReadPortLimit();
    // "COMn" for every present port from 1 to 100, whatever the limit.
    static QStringList FillPortList();

    // The buttons.  Stop also closes every port the scan opened.
    void Start();
    void Stop();
    // Closing the window: every timer off.
    void StopTimers();

    // Timer handlers and steps, reachable for tests.
    void tStartTimer();
    void ScanPresenceStep();
    void ScanNextPortStep();
    void TkWrRd_TamloTimer();
    void ModemProbeStep();
    void CorrectorProbeStep();
    void AdapterProbeStep();
    void Qvu7KSProbeStep();
    void BComPort_ContRxChar(const QByteArray& bytes);

    bool OpenScanPort();
    void CloseScanPort();
    void SendToPort();
    void SetPortBaud();
    void SendProbeRequest(int step);

    ScanSerialPort BComPort_Cont;
    TdQVU_7KSData dQVU_7KSData;
    QTimer tBar_COM, tStep_kRS, tK_Tamlo, TkWrRd_Tamlo, tStart;

signals:
    void logLine(const QString& text, int colour);
    void progressShown(bool on);
    void progressTick();

private:
    void LogLine(const QString& text, int colour) { emit logLine(text, colour); }
    void LogKey(int key, int colour, const QString& tail = QString());
    void ScanProgressOn();
    void ScanProgressOff();
    bool MarkPortPresence(int n);
    int NextPresentPort() const;
    bool FirstProbeSteps(int requestStep);
    void DeviceProbeStep(int foundKey, int notFoundKey);
    QString comName() const;

    ScanState m_st;
    ScanTimings m_timings;
    ScanKind m_kind = ScanKind::Modem;
    QString m_baudText = QStringLiteral("9600");
    // Counts the stops: a step that waited while events ran goes on only
    // when no stop came in between.
    quint32 m_stops = 0;
};

}  // namespace tamlo
