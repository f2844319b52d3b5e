#pragma once
// The window that copies the synchronisation folder's files into the program
// folder by the script (DirSynchLogic.h): both folders named, a gauge of the
// files, a stop button.  Its verdict, St().SynchGoOn, tells the start-up and
// the polling window whether the program goes on.

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class TfDirSynch : public QDialog {
    Q_OBJECT
public:
    explicit TfDirSynch(QWidget* parent = nullptr);
    ~TfDirSynch() override;

    QLabel *Label_syn, *Label_exp;
    QProgressBar* Gauge_DirSynch;
    QPushButton* BitBtn_Stop;
    QProgressBar* prStepDirSynch;
    QTimer* Timer_Init;       // 50 ms, once, started with the window: the folders
    QTimer* Timer_Start;      // 50 ms, once: the checks and the script
    QTimer* tStepDirSynch;    // 500 ms: the bar that shows the run is alive
    bool SynchStopFlag = false;

    void Timer_InitTimer();
    void Timer_StartTimer();
    void BitBtn_StopClick();

    void done(int r) override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void stopStepBar();
    // "Go on without synchronisation?": yes leaves the polling window without
    // its poll-state fields, no ends the program.
    void askGoOnWithout(const QString& question);
};

// Shows the window modally through the program's runner.
void ShowDirSynch(QWidget* parent);

namespace DirSynchText {
enum : int { Caption, SyncFolder, WorkFolder, Stop, CheckPath, VersionError, Stopped, Count };
}
QString DirSynchTx(int row);
