#pragma once
// The scanner's window in a fresh program folder whose COM ports are
// pseudo-terminals (or dangling links: ports that are not there), with short
// step intervals.  The log is read back line by line with its colours.

#include "scanner/TamloWindow.h"
#include "support/Pty.h"
#include "support/Support.h"

#include <QString>
#include <memory>
#include <vector>

struct LogEntry {
    QString text;
    int colour;   // 0 black, 1 blue, 2 red, 3 green; -1 another colour
    bool operator==(const LogEntry&) const = default;
};
void PrintTo(const LogEntry& e, std::ostream* os);

class ScannerTest : public SornTest {
protected:
    void TearDown() override;

    // Writes the port limit and language files (an empty code: no file),
    // makes every COM number up to 100 that no test port took a dangling
    // link, then opens the window with short timings.
    void openWindow(int portLimit, const QString& languageCode = QStringLiteral("RU"));
    // Ports/COMn to a device path.
    void linkPort(int n, const QString& devicePath);
    // Starts a simulator and makes it COMn.
    template <class Sim>
    void attach(int n, Sim& device)
    {
        ASSERT_TRUE(device.start());
        linkPort(n, device.portPath());
    }
    // Opens the window, checks the device kind and presses "СТАРТ".
    void startScan(int portLimit, tamlo::ScanKind kind, const QString& languageCode = QStringLiteral("RU"));
    // Waits for the black end line and for every timer to stop.
    bool scanEnds(const QString& endLine = QStringLiteral("стоп!!!"));

    tamlo::TfTamlo& win() { return *m_win; }
    tamlo::PortScan& scan() { return m_win->scan(); }

    std::vector<LogEntry> log() const;
    QStringList logTexts() const;
    // Waits until the log has a line with that text (and colour, when >= 0).
    bool waitForLine(const QString& text, int colour = -1, int timeoutMs = 10000);
    // Waits until no timer of the scan runs.
    bool waitIdle(int timeoutMs = 10000);
    bool anyTimerActive();

    void choose(tamlo::ScanKind kind);
    void chooseQvu(const QString& port);

private:
    std::unique_ptr<tamlo::TfTamlo> m_win;
};

// The timings the tests run with.
tamlo::ScanTimings FastTimings();
