/*
 * Puts settings files and COM links into a temporary folder, opens the scanner window over them
 * and drives it by clicking its real widgets. Results come back by polling: log() rebuilds the
 * lines from the text edit, and the waiting methods repeat their check until it holds or time runs
 * out. openWindow() or startScan() has to come before whatever touches the window.
 */
#include "ScannerFixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextEdit>
#include <ostream>

void PrintTo(const LogEntry& e, std::ostream* os) { *os << '{' << e.text.toStdString() << ", " << e.colour << '}'; }

tamlo::ScanTimings FastTimings()
{
    tamlo::ScanTimings t;
    t.stepMs = 20;
    t.barMs = 100;
    t.openPauseMs = 5;
    t.dtrPulseMs = 1;
    t.qvuTimeoutMs = 120;
    t.qvuReopenPauseMs = 5;
    return t;
}

void ScannerTest::TearDown()
{
    if (m_win) {
        // Stops the scan while the window it belongs to still exists; a test that never opened a
        // window has nothing to stop.
        m_win->scan().Stop();
        m_win.reset();
    }
}

void ScannerTest::linkPort(int n, const QString& devicePath)
{
    QDir().mkpath(folder.path("Ports"));
    const QString link = folder.path(QStringLiteral("Ports/COM%1").arg(n));
    // QFile::link fails when the link name is taken, so an earlier link, dangling or not, has to
    // go first.
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(devicePath, link));
}

void ScannerTest::openWindow(int portLimit, const QString& languageCode)
{
    folder.write("Work/Q_RS.000", QByteArray::number(portLimit) + "\r\n");
    if (!languageCode.isEmpty())
        folder.write("Work/Type_Leng.000", languageCode.toLatin1() + "\r\n");
    QDir().mkpath(folder.path("Ports"));
    for (int n = 1; n <= 100; ++n) {
        const QString link = folder.path(QStringLiteral("Ports/COM%1").arg(n));
        // isSymLink is also true for a dangling link, so ports linked before the window opens keep
        // their device.
        if (!QFileInfo(link).isSymLink())
            QFile::link(folder.path(QStringLiteral("nowhere/COM%1").arg(n)), link);
    }
    m_win = std::make_unique<tamlo::TfTamlo>();
    m_win->scan().setTimings(FastTimings());
    m_win->show();
}

std::vector<LogEntry> ScannerTest::log() const
{
    static const QColor colours[] = {Qt::black, Qt::blue, Qt::red, QColor(0, 128, 0)};
    std::vector<LogEntry> lines;
    for (QTextBlock b = m_win->winContr->document()->begin(); b.isValid(); b = b.next()) {
        // An empty QTextEdit still holds one empty block, which is not a log line; an empty block
        // among others is kept.
        if (b.text().isEmpty() && lines.empty() && !b.next().isValid())
            break;
        // Only the first fragment is looked at, so a colour change later in the line goes
        // unnoticed.
        const QColor c = b.begin().fragment().charFormat().foreground().color();
        int index = -1;
        for (int i = 0; i < 4; ++i)
            if (colours[i] == c)
                index = i;
        lines.push_back({b.text(), index});
    }
    return lines;
}

QStringList ScannerTest::logTexts() const
{
    QStringList texts;
    for (const LogEntry& e : log())
        texts << e.text;
    return texts;
}

bool ScannerTest::waitForLine(const QString& text, int colour, int timeoutMs)
{
    return WaitUntil(
        [&] {
            for (const LogEntry& e : log())
                if (e.text == text && (colour < 0 || e.colour == colour))
                    return true;
            return false;
        },
        timeoutMs);
}

bool ScannerTest::anyTimerActive()
{
    tamlo::PortScan& s = scan();
    for (QTimer* t : {&s.tBar_COM, &s.tStep_kRS, &s.tK_Tamlo, &s.TkWrRd_Tamlo, &s.tStart,
                      &s.dQVU_7KSData.tRSV_ToutQVU})
        if (t->isActive())
            return true;
    return false;
}

bool ScannerTest::waitIdle(int timeoutMs)
{
    return WaitUntil([&] { return !anyTimerActive(); }, timeoutMs);
}

void ScannerTest::choose(tamlo::ScanKind kind)
{
    // Indexed by the number of the kind, so the buttons must stand in ScanKind's order.
    QRadioButton* const buttons[] = {win().rModem, win().rCorr, win().rUSB_QVU, win().rbQVU_7KS};
    buttons[int(kind)]->click();
}

void ScannerTest::startScan(int portLimit, tamlo::ScanKind kind, const QString& languageCode)
{
    openWindow(portLimit, languageCode);
    choose(kind);
    win().kStart->click();
}

// Two waits in a row, each with its own limit; a scan that goes idle without the black end line
// counts as not ended.
bool ScannerTest::scanEnds(const QString& endLine) { return waitForLine(endLine, 0) && waitIdle(); }

void ScannerTest::chooseQvu(const QString& port)
{
    win().rbQVU_7KS->click();
    win().cbQVU_NEW->setEditText(port);
}
