#pragma once
// The link settings window "УСТАНОВКИ" (form InRS232).  Long-lived: made
// once, shown modally many times.  Its controls edit the settings model
// LinkCfg() (shell/LinkSettings.h) directly, so a change acts on the next
// exchange at once; closing without "СОХРАНИТЬ" reads the settings file back
// and so drops what was not saved.  The edition decides which panels exist
// (SetupSettingsFormDevice, SetupSettingsFormBase).

#include <QDialog>
#include <functional>
#include <vector>

#include "shell/LinkSettings.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QRadioButton;
class QSpinBox;
class QToolButton;
class QTreeView;

// Rows of SettingsTexts (shell/TextTables.h) that this window uses.
namespace SettingsRow {
enum : int {
    InitModem = 0, BreakTime = 3, LinkKind = 6, PortNumber = 9, Speed = 12, ReadTimeout = 15,
    WriteTimeout = 18, Repeats = 21, ExtraFunctions = 24, Language = 27, Modem = 30, Caption = 33,
    Save = 36, PortScan = 39, Exit = 42, NewDevices = 45, FastUnit = 48, ModemGroup = 51,
    StopModem = 54, NullModem = 57, ServerSoftware = 60, CableOnly = 63, HintPermitBD = 66,
    HintSynchBD = 69, DbLabel = 72,
};
}

// What the window asks of the program above the link layer; unset hooks do nothing.
struct LinkSettingsHooks {
    std::function<void()> RunPortScanner;   // "КОНТРОЛЬ RS": starts Tamlo from the program folder
    std::function<void()> CloseDbTables;    // directory and data tables, before a save re-initialises
    std::function<void()> RerunDbJob;       // the database start job with its last path
    std::function<void()> CloseMainWindow;  // the program ends (language changed, foreign settings file)
};
LinkSettingsHooks& SettingsHook();

class TInRS232 : public QDialog {
    Q_OBJECT
public:
    explicit TInRS232(QWidget* parent = nullptr);
    ~TInRS232() override;

    // Menu
    QMenuBar* MainMenu1;
    QAction *N2, *tamlo, *N1;   // "СОХРАНИТЬ", "КОНТРОЛЬ RS", "ВЫХОД"

    // Link disabling and database
    QFrame* Panel2;
    QCheckBox *CheckBox_EraseCOM, *CheckBox_ErUSB, *CheckBox_EraseLPT, *chSornRS, *chSornQVU;
    QCheckBox *CheckBox_PermitBD, *CheckBox_SynchBD, *CheckBox_Modify;
    QLabel* Label_nBD;

    // Classic cable or modem line
    QGroupBox* pRS_Mod;
    QComboBox *ComboBox_nRS232, *ComboBox1;
    QToolButton* sbRS_Mod;
    QSpinBox *SpinEdit4, *eTM_WaitWr, *SpinEdit1;
    QCheckBox *CheckBox_ModemYes, *chInitPort, *chB_Deb;

    // USB adapter of the transfer units
    QGroupBox* pRS_QVU;
    QComboBox* ComboBox_RS_USB;
    QToolButton* sbRS_QVU;

    // Printer port
    QGroupBox* pLPT;
    QRadioButton *RadioButton7, *RadioButton8, *RadioButton9, *RadioButton_adrLPT;
    QLineEdit* Edit_AdrLPT;
    QSpinBox* SpinEdit6;

    // Newer devices
    QFrame* pRS_Sorn;
    QLabel *lNameV, *lSelektM, *Label16, *Label17, *Label18, *Label12, *Label19, *lLengv;
    QComboBox *pRSV_nRS, *pRSV_Speed;
    QToolButton* sbRS_Sorn;
    QSpinBox *pRSV_Tout, *eTM_WaitWrNewP, *pRSV_Repeat;
    QCheckBox *cbModem_MB, *chSpRS_On, *chStopMod;
    QComboBox* CB_LANGUAGE;

    // Fast transfer unit
    QFrame* pQVU_Sorn;
    QLabel *Label15, *Label20;
    QComboBox* pQvuV_nRS;
    QToolButton* sbQVU_Sorn;

    // CSD-GPRS server link
    QGroupBox* pSCD_GPRS;
    QLabel *lSCD_GPRS, *lGPRS_RS, *lNameRS_GPRS, *lSpeedGPRS, *lToutRd, *lRepeatGPRS;
    QComboBox *cbNameRS_GPRS, *cbSpeedGPRS;
    QToolButton* sbCSD_GPRS;
    QSpinBox *seToutRd, *seRepeatGPRS;

    // Modem strings
    QGroupBox* GroupBox_Modem;
    QLabel *Label3, *Label1;
    QLineEdit *Edit_InitMod, *Edit_Break;

    // Synchronisation folder (folders only)
    QGroupBox* GroupBox_Synch;
    QLabel* StaticText_DirSynch;
    QTreeView* ShellTreeView_DirSynch;

    // Options password
    QFrame* Panel7;
    QLineEdit* LabeledEdit1;

    // Layout routines, named as the program names them.
    void SetSettingsCaptions();
    void LayoutModemPanel();
    void LayoutSettingsForm();
    void ApplyLinkDisables();
    void FillNewCorrSpeedList();
    void FormShow();

    // Edition set-up reached from the program initialisation.
    void HideDbControls();          // base and household editions: the database boxes go
    void SetupViewerLinkForm();     // viewer: links off and locked, synchronisation on
    void ShowStopModBox(bool on);
    void ShowDebuggerBox(bool on);

    // Handlers
    void N2Click();                 // "СОХРАНИТЬ"
    void tamloClick();              // "КОНТРОЛЬ RS"
    void CheckBox_EraseCOMClick();  // also the database and synchronisation boxes
    void cbModem_MBClick();
    void CheckBox_ModemYesClick();
    void ShellTreeView_DirSynchClick();

    // The controls again from LinkCfg() (no click handlers run).
    void ShowSettings();
    // The folder tree's selected path; empty when nothing is selected.
    QString SelectedSynchFolder() const;
    // Selects a folder in the tree (and opens its parents).
    void SelectSynchFolder(const QString& path);

    // The size the layout routines ask for; the window is at least as large
    // as its visible controls need.
    void setDesignSize(int w, int h);
    QSize designSize() const { return m_design; }

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void build();
    void bind();
    void lookupPorts(QComboBox* list, int target);
    void appendPortNames(int target, const QStringList& names);
    void ensureDirModel();
    void closing();

    QFileSystemModel* m_dirs = nullptr;
    QSize m_design;
    QLabel* m_gprsCable = nullptr;
    std::vector<std::function<void()>> m_show;   // model → control, one per control
    bool m_loading = false;
    bool m_saving = false;       // inside "СОХРАНИТЬ": a close waits for its end
    bool m_closeAsked = false;
    std::function<void(int, const QStringList&)> m_prevAppendPortNames;
};

// Device editions (3, 4, 5, 6, 8, 9, 10): only the newer-device link.
void SetupSettingsFormDevice(TInRS232& f);
// Base edition (0): the newer-device link with its modem and CSD-GPRS parts.
void SetupSettingsFormBase(TInRS232& f);

// The window of the run: the last one made (the program block makes it at
// start-up, which registers its hooks); none before that.
TInRS232* InRS232();
// The main window's "УСТАНОВКИ": edition set-up, captions, the language at
// opening, then the window modally (made first when there is none yet).
void ShowInRS232Modal();
