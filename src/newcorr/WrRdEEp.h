#pragma once
// The read progress window TfWrRdEEp of the newer devices: every long page
// read runs inside it, in one of five modes (1 transfer unit, 2 page-file
// decode, 3 head read of the line, 4 programmable parameters, 5 selective
// read).  Its loop calls the mode's step function from a zero-interval timer,
// 20 passes a tick, until the read is over, and then closes the window.
// F10, Space or the stop button end the read at its next pass.

#include <QDialog>
#include <cstdint>
#include <functional>

class QFrame;
class QLabel;
class QProgressBar;
class QTimer;
class QToolButton;

namespace EEpModes {
enum : std::uint8_t { Qvu = 1, File = 2, HeadRead = 3, ProgParams = 4, Selective = 5 };
}

// What the window hands on to windows and reads that are built elsewhere.
struct WrRdEEpHooks {
    // The selective read: one step, its result code (0 while running), the
    // kind caption and the pages of the selection.  Unset: mode 5 has no read.
    std::function<void()> SelectiveReadStep;
    std::function<int()> SelectiveReadResult;
    std::function<void()> SelectiveReadStart;
    std::function<QString()> SelectiveKindCaption;
    std::function<int()> SelectivePagesTotal;
    // The collector file list in its mode 2, shown after a read (it closes the
    // page file); unset: the page file is closed here.
    std::function<void()> ShowCollectorList;
    // Every archive grid of the corrector window on its first data row.
    std::function<void()> GridsToFirstRow;
};
WrRdEEpHooks& WrRdEEpHook();

class TfWrRdEEp : public QDialog {
    Q_OBJECT
public:
    explicit TfWrRdEEp(QWidget* parent = nullptr);
    ~TfWrRdEEp() override;

    QFrame* Panel1;
    QLabel* lBaner;
    QLabel* lSelectArc;
    QProgressBar* G_StRdQVU;
    QLabel* lStepStr;
    QLabel* lStop;
    QToolButton* SpeedButton1;
    QLabel* lDirectAccess;
    QTimer* tInit;
    QTimer* tStart;     // named after the mode's start timer
    QTimer* tBar;       // named after the mode's progress timer
    QTimer* tLoop;      // the read loop
    QTimer* tStop;
    QTimer* tprStartDirectAccessRS;
    std::uint16_t BarTicks = 0;

    void tInitTimer();
    void StartTimer();
    void BarTimer();
    void LoopTick();
    void SpeedButton1Click();
    void DirectAccessTimer();
    void StartDirectAccessWatch();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    void finishLoop();
    void formClose();

    bool m_closed = false;
    std::function<void()> m_prevStopBar;
};

// The progress line of the read modes: page, seconds and, but for the file
// mode, the error count.
QString ReadProgressText(int page, int seconds, int errors, bool withErrors);
// The banner of a mode in the interface language; empty for a mode without one.
QString ReadModeBanner(int mode);

void ShowWrRdEEp(std::uint8_t mode, QWidget* owner = nullptr);
// Whether a mode has its read behind it.
bool ReadModeAvailable(std::uint8_t mode);
