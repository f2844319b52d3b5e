#pragma once
// The modem-control monitor without its window: the module copies the AT
// dialogue with its GSM modem to the line; the scanner cuts it into lines and,
// one tick at a time, recognises the steps of a GPRS connection and its
// typical failures, each once.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

// Kinds of the monitor's log lines: 2 time and text blue, 3 time and text
// green, 4 text maroon, 5 text red; 1 text blue, any other an empty line.
using ModemLogWriter = std::function<void(int kind, const QString& text)>;

class ModemLogScan {
public:
    static constexpr int MaxLines = 300;

    explicit ModemLogScan(ModemLogWriter log = {}) : m_log(std::move(log)) {}

    // A new run: no text, no lines, nothing seen, monitor step 0.
    void reset();
    // A received chunk of the log (AppendModemLog).
    void append(const QByteArray& chunk);
    // One tick of the monitor (tStepContrMod): first the takeover of the log,
    // then one error scan and one connection scan per tick.  False when the
    // monitor has ended, on an error or on the closed connection.
    bool tick();

    // The scans on their own; each logs what it found.
    void scanErrors();
    void scanConnection();

    bool errorFound() const { return m_errorFound; }
    bool closed() const { return m_closed; }
    bool ended() const { return m_errorFound || m_closed; }
    // Stored lines, blanks removed.
    const QStringList& lines() const { return m_lines; }

private:
    void log(int kind, const QString& text) const;
    void logExtra(int key, const QString& line, qsizetype at) const;

    ModemLogWriter m_log;
    QByteArray m_text;   // the unfinished line, with its opening CR LF
    QStringList m_lines;
    std::array<bool, 5> m_errorSeen{};
    std::array<bool, 8> m_keySeen{};
    bool m_errorFound = false, m_closed = false;
    int m_step = 0;
};
