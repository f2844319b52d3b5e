#pragma once
// The corrector configurator "Конфигуратор корректора": the polling part of
// a directory record.  Mode 1 edits the directory's current corrector and
// writes back only the fields that changed; mode 0 registers the corrector
// just read, creates its tables and starts the write of the read.  The
// record logic is EdCorBDRecord.h.

#include <QDialog>
#include <array>

#include "database/EdCorBDRecord.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTimer;
class QToolButton;

class TfEdCorBD : public QDialog {
    Q_OBJECT
public:
    explicit TfEdCorBD(int mode, QWidget* owner = nullptr);

    int EdCorEditing;   // 1 edit, 0 register

    QLabel *Label_NumCor, *Label_Org, *Label_Type, *Label_Tube;
    QLineEdit *LabeledEdit_adrOrg, *LabeledEdit_TelOrg;
    QComboBox* ComboBox_Gas;
    QFrame* ConnectArea;
    QComboBox *ComboBox_Line, *ComboBox_nRS232, *ComboBox_speedRS;
    QToolButton* sbNumRS;
    QSpinBox *SpinEdit_ToutRD, *SpinEdit_repetRS;
    QFrame* TelPanel;
    QLineEdit *LabeledEdit_TelCor, *LabeledEdit_LineInitMod;
    QSpinBox *SpinEdit_TimeConnect, *SpinEdit_RepTaimOutMod, *SpinEdit_RepOutMod, *SpinEdit_BreakConnect;
    QCheckBox *CheckBox_GroupQuery, *CheckBox_ArcHour, *CheckBox_ArcDay, *CheckBox_ArcMon, *CheckBox_ArcAlarm,
        *CheckBox_ArcOper, *CheckBox_ContrWrGas, *CheckBox_ContrWrTime, *CheckBox_ArcChang, *CheckBox_Meas,
        *CheckBox_Spec, *chAlarmHour;
    QLineEdit* LabeledEdit_Parole;
    QAction *saveCorBD, *Exit;
    QTimer* Timer_Init;

    // The boxes in task-mask order.
    std::array<QCheckBox*, TaskMaskLength> TaskBoxList() const;

    void Timer_InitTimer();
    bool LoadEditor();
    void LoadFromDirectory();
    void SaveEditor();
    // False, after its message, when a password to be written cannot be sealed.
    bool PasswordCanBeStored() const;
    void saveCorBDClick();
    void sbNumRSClick();
    void ApplyConnectionLayout();
    QString BuildTaskMask() const;
    void ShowTaskMask(const QString& mask);
    // The sixteen texts as the controls show them.
    PollTexts FormTexts() const;
    void BuildSnapshotFromForm();

    void done(int r) override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void fillGasList();
    void showPollTexts(const PollTexts& texts);
    int m_savedListIndex = -1;
    bool m_closed = false;
};

// Opens the configurator in the mode (the launcher of the program's registry).
void ShowEdCorBDWindow(int mode);
