#pragma once
// The report window TPrint_ku ("ОТЧЕТ"): the choices of a report, the
// commands that run it, and the preview of the result.  Its choices live in
// RepChoices() (kept in step with the controls) and in Current/report.000
// from one opening to the next.

#include <QDialog>
#include <QSet>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QRadioButton;
class QTimeEdit;
class QTimer;
class DbNavigator;

class TPrint_ku : public QDialog {
    Q_OBJECT
public:
    explicit TPrint_ku(QWidget* parent = nullptr);
    ~TPrint_ku() override;

    // Menu
    QMenuBar* MainMenu1;
    QMenu* N1;
    QAction *N3, *N4, *N6, *N5, *N2, *fExcel_csv;
    QMenu* prGraf;
    QAction *N12, *N13, *putStat;
    QMenu* help;
    QAction *cAlarm, *N11, *HelpBD, *hPO, *stepWin, *N8;

    // Database source: the current corrector, the report kind, object and forms, the filters
    QFrame *Panel_PrintBD, *Panel_CorBD;
    QLabel *DBText_TypeZept, *DBText_SerNum, *DBText_nOrg, *DBText_Org, *DBText_NameTube, *DBText_tOrg, *DBText_IdCor;
    // The navigator over the directory's correctors.
    DbNavigator* DBNavigator1;
    QFrame* Panel_TypeRep;
    QRadioButton *RadioButton_Report, *RadioButton_StatD, *RadioButton_Index, *RadioButton_Quest;
    QFrame* Panel_Index;
    QRadioButton *RadioButton_Cor, *RadioButton_Group, *RadioButton_Gas;
    QComboBox* ComboBox_Group;
    QCheckBox* cbSpecTab;
    QFrame* Panel_StatD;
    QRadioButton *RadioButton_SumDay, *RadioButton_SumHour, *RadioButton_Oper, *RadioButton_Spec,
        *RadioButton_Alar, *RadioButton_Meas;
    QFrame* Panel_Full;
    QRadioButton *RadioButton_Short, *RadioButton_Full;
    QFrame* Panel_Quest;
    QRadioButton *RadioButton_TimeQuest, *RadioButton_TimeMod;
    QCheckBox *CheckBox_DataQuest, *CheckBox_TypeQuest;
    QComboBox* ComboBox_TypeQuest;
    QFrame* pTablCor;
    QRadioButton *rbGrAl_Tab, *rbGrAl_Cor;
    QFrame* Panel_SelBD;
    QCheckBox *CheckBox_TypeZept, *CheckBox_SerNum, *CheckBox_Org, *CheckBox_TelOrg, *CheckBox_Owner, *CheckBox_TelCor;
    QComboBox* ComboBox_TypeZept;
    QLineEdit *Edit_SerNum, *Edit_Org, *Edit_Tel, *Edit_Owner, *Edit_TelCor;

    // Period, content, options, dates
    QFrame *Panel_Report, *Panel3, *Panel_Content;
    QRadioButton *RadioButton2, *RadioButton1, *RadioButton6, *RadioButton8;
    QRadioButton *RadioButton7, *RadioButton3, *RadioButton5, *RadioButton4;
    QCheckBox *CheckBox_Parameter, *CheckBox1, *CheckBox_Es, *CheckBox_ShortAl, *chItogVmVstd, *CheckBox_PrVstd,
        *CheckBox_PrintBD;
    QComboBox* dimen_Es;
    QFrame* Panel_DateTime;
    QDateEdit *DatePickerBeg, *DatePickerEnd;
    QTimeEdit *TimePickerBeg, *TimePickerEnd;
    QLabel *Label1, *Label2;

    // Preview
    QFrame* Panel2;
    QPlainTextEdit* RichEdit1;

    QTimer *Timer_Init, *Timer1, *tProtGr;

    // Choices and controls in step: controls into RepChoices(), and back.
    void ReadControls();
    void ShowChoices();

    void SetReportCaptions();
    void SetEnergyUnitFromCombo();
    void ResetGroupSummaryBox();
    // The report object from where the window was opened (ReportSource).
    void PresetReportObject();
    // The directory's current corrector into the DBText labels and the choices.
    void ShowDirectoryRecord();
    // The registered correctors narrowed by the filters; the first is shown.
    void ApplyRegistryFilter();
    // The panels, choices and pickers of the chosen kind, object and archive.
    void UpdateDialogMode();

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Timer_InitTimer();
    void Timer1Timer();
    void tProtGrTimer();
    void PrintBDClick();
    void ViewClick(int mode);
    void PrinterSetupClick();
    void PageSetupClick();
    void CsvClick();
    void StepWinClick();
    void ExitClick();
    void SavePreview();
    // The run and the opening close the directory: the navigator goes on
    // from the corrector shown.
    void OpenDirectoryAtShown();
    bool EnergyCheck();

    // The database panel's captions and their rows of ReportDbPanelTexts.
    QList<QPair<QWidget*, int>> m_dbCaptions;
    bool m_syncing = false;
    bool m_inMode = false;
    // Controls the edition took away: no mode shows them again.
    QSet<QObject*> m_editionHidden;
    bool m_closed = false;
};

// The report window while it is open, else null.
TPrint_ku* PrintKuWindow();
