#pragma once
// The start-up window that regenerates the correctors' current tables from
// their old-format ones, with a gauge and a stop (F10, Space or the button).

#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;
class QToolButton;

class TfRefreshBD : public QDialog {
    Q_OBJECT
public:
    explicit TfRefreshBD(QWidget* parent = nullptr);

    QLabel *Label_Title, *Label_Hint;
    QProgressBar* Gauge_StepFlBD;
    QToolButton* sbExit;
    QTimer* tInit;      // 50 ms, once: the run
    QTimer* tStopRef;   // 100 ms: closes the window
    bool StopFlag = false;

    void tInitTimer();
    // Asks whether to stop; yes sets the flag and closes the window soon.
    void AskStop();

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// Shows the window modally; the run starts 50 ms after it shows.
void ShowRefreshBD(QWidget* parent);

namespace RefreshBDText {
enum : int { Title, Hint, StopHint, Question, Count };
}
QString RefreshBDTx(int row);
