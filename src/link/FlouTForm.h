#pragma once
// The flow-computer settings window TfFlouT (address, identification code and
// password the module polls an outside flow computer with), its port-speed
// window TfSetRS for the module's two serial ports, and the short progress
// window TfWrRd_Tixa the port-speed requests run in.

#include <QDialog>
#include <array>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTimer;

class TfFlouT : public QDialog {
    Q_OBJECT
public:
    explicit TfFlouT(QWidget* parent = nullptr);
    ~TfFlouT() override;

    QMenuBar* MainMenu;
    QAction* miRS232;
    QAction* miExit;
    QFrame* pBaza;
    QLabel* lArdUGT;
    QSpinBox* seArdUGT;
    QLabel* lCodeIdentif;
    QLineEdit* leCodeIdentif;
    QLabel* lPassWord;
    QLineEdit* lePassWord;
    QPushButton* bRdPar;
    QPushButton* bWrPar;
    QFrame* pWait;
    QLabel* lWait;
    QTimer* tInit;
    QTimer* tVers_Tixa;
    QTimer* tRdEEx;
    QTimer* tWrPar;
    QTimer* tContrRS;

    void tInitTimer();
    void tVers_TixaTimer();
    void bRdParClick();
    void bWrParClick();
    void tRdEExTimer();
    void tWrParTimer();
    void tContrRSTimer();
    void RS232Click();

protected:
    void done(int r) override;

private:
    void setCaptions();
    void showWait(bool wait);
};

class TfSetRS : public QDialog {
    Q_OBJECT
public:
    explicit TfSetRS(QWidget* parent = nullptr);
    ~TfSetRS() override;

    QMenuBar* MainMenu;
    QAction* miRecord;
    QAction* miExit;
    QLabel* lContrVers;
    QFrame* pBaza;
    QLabel* lRS_Cor;
    QComboBox* cbRS_Cor;
    QCheckBox* chRS_Cor;
    QLabel* lRS_SeA;
    QComboBox* cbRS_SeA;
    QCheckBox* chRS_SeA;
    QTimer* tVers_Tixa;
    QTimer* tRdRS;
    QTimer* tWrRS;

    void tVers_TixaTimer();
    void tRdRSTimer();
    void RecordClick();
    void tWrRSTimer();

    // The progress window ended: with the answer there (true) or without.
    void progressEnded(bool answered);

protected:
    void done(int r) override;

private:
    void setCaptions();
    // A wait that ended without the module's answer closes the window.
    bool noAnswer();
    // An answer that is not the one waited for ends the job with its message.
    void wrongAnswer();
    // What the write would send: nothing while a value is not known.
    std::optional<std::array<int, 4>> shownValues() const;

    bool m_ack = false;
    std::optional<int> m_readExternal;
};

class TfWrRd_Tixa : public QDialog {
    Q_OBJECT
public:
    explicit TfWrRd_Tixa(QWidget* parent = nullptr);

    QLabel* lBaner;
    QProgressBar* prBar;
    QLabel* lStop;
    QTimer* tInit;
    QTimer* tStepCom;
    QTimer* tBar;

    void tStepComTimer();
    void tBarTimer();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;
};

void ShowFlouT(QWidget* owner = nullptr);
void ShowSetRS(QWidget* owner = nullptr);
// The progress window with the job text and job (2 read, 3 write).
void RunModuleProgress(const QString& text, int job);
// Runs the progress window of job `mode` over the port-speed window; false
// when that window is not open.
bool ShowWrRd_Tixa(int mode);
