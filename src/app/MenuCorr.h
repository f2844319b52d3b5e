#pragma once
// The main window: a small menu window whose commands open the program's
// windows, with the notification-area icon it hides into.

#include <QMainWindow>
#include <memory>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QSystemTrayIcon;
class QTimer;
class SingleInstanceLock;

class TMenuCorr : public QMainWindow {
    Q_OBJECT
public:
    // The form's creation: takes the single-copy lock first.
    TMenuCorr();
    ~TMenuCorr() override;

    // Another copy of this build runs: this one must end at once.
    bool Refused() const { return m_refused; }

    // Main menu.
    QAction* noTuning;   // corrector
    QAction* rs232;      // settings
    QMenu* N3;           // help
    QAction* N4;         // help file, hidden
    QAction* HelpBD;     // database help file, hidden
    QAction* N5;         // about
    QAction* N2;         // manual
    QAction* N1;         // exit

    // Notification-area menu.
    QMenu* pmMenu;
    QAction* itRestore;
    QAction* itHide;
    QSystemTrayIcon* TrayIcon = nullptr;

    QFrame* Panel1;
    QLabel* Image1;
    QLabel* StaticText_SysInf;    // system line, hidden
    QCheckBox* CheckBox_DebugCh;  // never shown
    QLineEdit* Edit_ComDeb;       // never shown

    QTimer* Timer_InitProg;   // first tick after showing
    QTimer* Timer_indBlink;   // caption flashing of the alarm signal
    QTimer* Timer_contEXE;    // waits for the end of the table rebuild
    bool BlinkOn = false;

    void FormShow();
    void Timer_InitProgTimer();
    void FormClose();
    void Timer_indBlinkTimer();
    void Timer_contEXETimer();

    void SetMainMenuCaptions();

    void AddTrayIcon();
    void RemoveTrayIcon();
    void HideToTray();
    void RestoreFromTray();
    // Mouse messages of the icon, as the icon reports them.
    static constexpr int WM_LBUTTONUP = 0x202;
    static constexpr int WM_RBUTTONUP = 0x205;
    void TrayMessage(int mouseMessage);

    // Main-menu commands.
    void noTuningClick();
    void rs232Click();
    void N4Click();
    void HelpBDClick();
    void N5Click();
    void N2Click();
    void N1Click();

signals:
    // The first tick, with the program initialisation, has run.
    void initialised();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void buildForm();
    void FormCreate();

    std::unique_ptr<SingleInstanceLock> m_instance;
    bool m_refused = false;
    bool m_closed = false;
};
