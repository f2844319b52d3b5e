#pragma once
// The measurement window TfCurMet_TM of a telemechanics unit: runs the read
// of the current values or of the six counters, or waits for the unit's
// answer to a coil command sent before it opened, as St().TmCmdKind says.
// F10, Space or its button stop it; it closes by itself when its job ends.

#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;
class QToolButton;

class TfCurMet_TM : public QDialog {
    Q_OBJECT
public:
    explicit TfCurMet_TM(QWidget* parent = nullptr);
    ~TfCurMet_TM() override;

    QLabel* lNumPar;
    QProgressBar* prBar_RdCurMetGRS;
    QLabel* Label1;
    QToolButton* SpeedButton1;
    QTimer* tInit;
    QTimer* tStepRdMet;
    QTimer* tCurV;
    QTimer* tZeroErP;
    QTimer* tEraseAllV;
    QTimer* tSost_TM;

    void tInitTimer();
    void tStepRdMetTimer();
    void tCurVTimer();
    void tZeroErPTimer();
    void tEraseAllVTimer();
    void tSost_TMTimer();
    void SpeedButton1Click();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    void stepBar();
    void coilTick(QTimer* timer);
    void FormClose();

    bool m_closed = false;
};

// Opens the window modally over the active window.
void ShowCurMet_TM();

// The window's texts in the interface language.
enum class CurMetText { Caption, StopHint, CmdName, CmdOk, CmdRefused };
// Command texts by TmCmdKind 3..5; the others have no command name.
QString CurMetTextOf(CurMetText t, int cmdKind = 0);
