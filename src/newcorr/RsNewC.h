#pragma once
// The exchange window TfRS_NewC of the newer devices: the list of the devices
// stored on disk on the left, and on the right the reads (parameters,
// selective, transfer unit), the modem, the passwords, the read selection
// and the read summary.  It is maximised and modal; every read runs in the
// progress window, every parameter write in the one-parameter dialog.

#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTextEdit;
class QTimer;
class QToolButton;

// What the window asks of the device list's builder (the stored-device scan)
// and of the main window; unset: the list stays as it is, the debug box
// counts as clear.
struct RsNewCHooks {
    // The chosen row's page file into the corrector window.
    std::function<void()> LoadSelectedDeviceFile;
    // The row the search panel's filters find next; -1 none.
    std::function<int()> FindDeviceInList;
};
RsNewCHooks& RsNewCHook();

class TfRS_NewC : public QDialog {
    Q_OBJECT
public:
    explicit TfRS_NewC(QWidget* parent = nullptr);
    ~TfRS_NewC() override;

    QFrame* TB_RS_NC;   // the tool bar
    QToolButton *TB_StopMod, *TB_rdPPar, *TB_rdSelCorr, *TB_rdQVU, *TB_CallUp, *TB_ClosePhone, *TB_EditPhone,
        *TB_InitRS, *TB_WrPP_DGF, *tbTM, *tbModem, *TB_rdFile, *TB_Help, *TB_Exit;
    // Device list.
    QFrame* pWinCorr;
    QLabel* lViewCor;
    QFrame* Panel_Look;
    QCheckBox* CheckBox_Look;
    QLabel *Label2, *Label5;
    QComboBox* ComboBox_TypeZept;
    QLineEdit* Edit_SerNum;
    QPushButton *BitBtn_Look, *SB_Beg, *SB_End;
    QListWidget* lbCorrQVU;
    QFrame* pFileQVU;
    QListWidget* lbFileQVU;
    // Work area.
    QFrame* pWinPar;
    QLabel *lNameCorr, *lTelemetry, *lTM_Stop, *Label1;
    QGroupBox *gbSetPass, *gbChPass;
    QLineEdit *leSetPass_A, *leSetPass_B, *leSetPass_C, *leSetPass_Adm, *leSetPass_Met;
    QLineEdit *leChPass_A, *leChPass_B, *leChPass_C, *leChPass_Adm, *leChPass_Met, *leRepetPass;
    QLabel *lSetPass_A, *lSetPass_B, *lSetPass_C, *lSetPass_Adm, *lSetPass_Met;
    QLabel *lChPass_A, *lChPass_B, *lChPass_C, *lChPass_Adm, *lChPass_Met, *lRepetPass;
    QFrame* pSelectArc;
    QLabel* Label3;
    QCheckBox *cbPPar, *cbGroupQuery, *cbArcHour, *cbArcDay, *cbArcMon, *cbArcAlarmD, *cbArcOper, *cbContrWrGas,
        *cbContrWrTime, *cbArcChang, *cbMeas, *cbSpec, *cbArcAlarmH, *cbDoPP;
    QPushButton* sbReport;
    QFrame* pModWaitTM;
    QLabel* lBreak;
    QLineEdit *Edit_Break, *curEdit_Break;
    QPushButton* saveBreak;
    QCheckBox* chDirectAccess;
    QTableWidget* SG_ArcLG;
    QFrame *pEdit_Win, *pDeb;
    QTextEdit* RichEdit_Win;
    QCheckBox *chWinDeb, *cbDebStreamData;
    QTimer *tInit, *tBlink, *tCloseWin;

    // The selection boxes by position of the selection text.
    std::array<QCheckBox*, 14> SelectionBoxes() const;
    QString SelectionText() const;
    void SetSelectionBox(int pos, bool on);
    void SetSelectionBoxes(const QString& selection);
    // The password edits of the levels A, B, C, administrator, verifier.
    std::array<QLineEdit*, 5> SetPassEdits() const;
    std::array<QLineEdit*, 5> ChPassEdits() const;
    // Each change edit enabled when its level is open, the repeat edit when any is.
    void EnableChangeEdits();

    void tInitTimer();
    void LinkKindLayout();
    void ShowExchangePanels(bool show);
    // The stored devices' lists, the chosen row and the device labels as the list keeps them.
    void ShowDeviceLists();
    void SendPassword(int level, const QString& text, int code);
    void SetPassKey(int level);
    void ChangePasswordKey();
    void ShowConnected(const QString& text);
    void tBlinkTimer();
    // The device accepted the password last sent from here.
    void PasswordAcceptedHere();

    void TB_StopModClick();
    void TB_rdPParClick();
    void TB_rdSelCorrClick();
    void TB_rdQVUClick();
    void TB_CallUpClick();
    void TB_ClosePhoneClick();
    void TB_EditPhoneClick();
    void TB_InitRSClick();
    void TB_WrPP_DGFClick();
    void tbTMClick();
    void tbModemClick();
    void TB_rdFileClick();
    void TB_HelpClick();
    void TB_ExitClick();
    void saveBreakClick();
    void sbReportClick();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void done(int r) override;

private:
    void buildToolBar();
    QFrame* buildListPanel();
    QFrame* buildWorkPanel();
    void setCaptions();
    void loadSelectedDevice();
    bool linkReadyForRead();
    void startRead(int mode);

    bool m_closed = false;
    int m_pendingLevel = -1;   // the level of the password in flight
};

// The open exchange window; null when it is closed.
TfRS_NewC* RsNewCWindow();

// Lays the window out for the editions of the household and telemechanics
// devices (3, 4, 5, 6, 8); nothing in the others.
void SetupNewCorrFormForEdition(TfRS_NewC& w);

// The device acknowledged a password entry sent from the window: its level
// is marked open, and the window closes unless the household-meter or the
// calibration-password window is open.
void PasswordAccepted();

// Creates the window, shows it modally through the program's runner and
// releases it.
void ShowRS_NewC(QWidget* owner = nullptr);

// The window's parts of the corrector window, modem and parameter hooks.
void RegisterRsNewCHooks();
