#pragma once
// The SIM-number window "Запись SIM": has the communication module read the
// telephone number of one of its SIM cards (by an operator's USSD code, a
// code typed in, or a number typed in) and write it to the card, and shows
// the module's progress reports as they come.  The job itself is the
// module's; the payload and the reports are SimNumberJob's.

#include <QDialog>
#include <cstdint>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QTimer;

class TfWrSIM_Ph : public QDialog {
    Q_OBJECT
public:
    explicit TfWrSIM_Ph(QWidget* parent = nullptr);
    ~TfWrSIM_Ph() override;

    QFrame* pComand;
    QPushButton* bStartWrPh;
    QPushButton* bExit;
    QRadioButton* rbSIM_Slot1;
    QRadioButton* rbSIM_Slot2;
    QLabel* Label1;
    QComboBox* cbCountry;
    QLabel* lOper;
    QComboBox* cbOper;
    QLabel* leEditLabel;
    QLineEdit* leEdit;
    QLabel* lTM;
    QLabel* stTime;
    QLabel* lTMs;
    QTextEdit* reWin;
    QTimer* tInit;
    QTimer* tRd_RS;
    QTimer* tStepWr;

    void tInitTimer();
    void ShowSimCaptions();
    void FillOperatorList(bool refill);
    void bStartWrPhClick();
    void tStepWrTimer();
    void ParseSimAnswer();
    // Kinds: 0 black, 1 blue, 2 green, 3 red, 4 maroon.
    void AddSimLine(int kind, const QString& text);

protected:
    // Esc and Exit close it.
    void done(int r) override;

private:
    void showCounter(bool on);
    // The job is over: Start again, the counter stopped and hidden.
    void jobEnded();

    std::uint16_t m_seconds = 0;
};

// Creates the window, shows it modally over the owner (the active window
// when none) and releases it.
void ShowWrSIM_Ph(QWidget* owner = nullptr);
// The receive dispatcher's SIM-report timer: starts tRd_RS of the open window.
void StartSimReplyTimer();
