#pragma once
// The stop dialog "Стоп опрос": it ends a running poll in order, by its own
// step timers, and closes itself.  On a telephone line the dispatcher modem
// hangs up first; what has been read so far then goes to the database with
// the data source of the link, and the stop is logged.

#include <QDialog>

class QLabel;
class QTimer;

class TfStopQ : public QDialog {
    Q_OBJECT
public:
    explicit TfStopQ(QWidget* parent = nullptr);
    ~TfStopQ() override;

    QLabel* Label_Reg;
    QTimer *Timer_StopInit, *Timer_StopLine, *Timer_StopMod;
    int StopStep = 0;

    void BeginStop();
    void StopLineStep();
    void StopPhoneStep();

protected:
    void closeEvent(QCloseEvent* e) override;
};

// Creates the dialog, shows it modally and releases it.
void ShowStopQ();
// Closes the dialog that runs; nothing when none.
void CloseStopQ();
