#pragma once
// The read window TRdWrCor ("ЧТЕНИЕ "): waits for the user's "ДА", then runs
// the pending read tasks one by one (parameters first) until none is left.
// Created once at start-up, shown modally per read.

#include <QDialog>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class TRdWrCor : public QDialog {
    Q_OBJECT
public:
    explicit TRdWrCor(QWidget* parent = nullptr);
    ~TRdWrCor() override;

    QLabel* Label1;               // title, "ЧИТАТЬ ?" at design
    QProgressBar* Gauge1;
    QPushButton* SpeedButton1;    // "ДА "
    QPushButton* SpeedButton2;    // "СТОП "
    QPushButton* SpeedButton3;    // "НЕТ"
    QCheckBox* CheckBox1;         // "ЧИТАТЬ ДО ПУСТОЙ СТРОКИ"
    QTimer* Timer1;               // 200 ms: the next task
    QTimer* Timer2;               // 200 ms: close after the chain
    QTimer* Timer_Stop;           // 500 ms: close after Esc or the close button

    // Shows the window modally for a request kind (a task, 24 or 26).
    void OpenReadWindow(int kind);

    void SetReadButtonsIdle();
    void SetReadButtonsBusy();
    void ShowTitle(int item);
    // Arms Timer1 for the first pending task; true when none is left.
    bool NextReadTask();
    // The chain of ReadItemFirst begins (pending request code 5).
    void StartReadAll();

    void SpeedButton1Click();   // ДА
    void SpeedButton2Click();   // СТОП
    void SpeedButton3Click();   // НЕТ
    void RunReadTask();         // Timer1

public slots:
    void done(int r) override;
    // Esc: the read stops, what was still to read is dropped, and the window
    // closes once the reply in flight is in.
    void stopAndClose();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void stopChain();
    // What the receive path does when a chain has no task left.
    void endChain();
};

// The one read window; nullptr before it is created.
TRdWrCor* RdWrCor();
// Opens the read window for a request kind; nothing without the window.
void OpenReadWindow(int kind);
