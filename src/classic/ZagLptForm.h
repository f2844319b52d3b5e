#pragma once
// The printer-port transfer unit's image read, TZag_Lpt ("ЧТЕНИЕ ЧЕРЕЗ LPT"):
// the image is checked, its 512 blocks go to the archive grids, and on
// closing an accepted read goes to the database.

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QWidget;

class TZag_Lpt : public QDialog {
    Q_OBJECT
public:
    explicit TZag_Lpt(QWidget* parent = nullptr);

    QProgressBar* Gauge1;
    QWidget* Panel2;          // channel-failure count and stop button (option mode 5)
    QLabel* ChannelFails;
    QPushButton* StopButton;
    QTimer* Timer_Init;       // 200 ms, once: the read

    void Timer_InitTimer();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    bool m_accepted = false;      // the image was taken
    bool m_lastAck = false;       // the last transfer was acknowledged
    bool m_dbStarted = false;
};

// Clears the model flags, adapts the corrector window and shows the window modally.
void ShowZag_Lpt(QWidget* owner = nullptr);
