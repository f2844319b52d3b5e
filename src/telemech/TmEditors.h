#pragma once
// The two row editors of the sensor dialog.  TfParTM_TS changes the
// thresholds and pre-thresholds of one sensor of the eight-sensor grid;
// TfPar_TM the kind, alarm action, limits and channel of one analog
// (St().TmEditMode 1) or discrete (2) sensor.  Both work on TmEditRow() and
// hand it back to the dialog only when the user writes; Esc, "Отмена" and
// the window's close leave the row as it was.

#include <QDialog>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TfTM;

class TfParTM_TS : public QDialog {
    Q_OBJECT
public:
    explicit TfParTM_TS(QWidget* parent = nullptr);

    QLabel* lBaner;
    QLabel* lNewPar;
    QLabel* lOldPar;
    QLineEdit* leNewPmin;
    QLineEdit* leNewPmax;
    QLineEdit* leNewPPmin;
    QLineEdit* leNewPPmax;
    QLabel* sOldPmin;
    QLabel* sOldPmax;
    QLabel* sOldPPmin;
    QLabel* sOldPPmax;
    QPushButton* bWrPar;
    QPushButton* bExit;
    QTimer* tInit;

    // The label beside an edit field (the name its error message gives).
    QLabel* labelOf(const QLineEdit* edit) const;

    void tInitTimer();
    void bWrParClick();

private:
    QLabel* m_labels[4];
};

class TfPar_TM : public QDialog {
    Q_OBJECT
public:
    explicit TfPar_TM(QWidget* parent = nullptr);

    QLabel* lReg;
    QLabel* lTypeS;
    QLabel* lErr;
    QComboBox* cbNameS;
    QComboBox* cbErrSens;
    QLabel* lMinLabel;
    QLineEdit* leMin;
    QLabel* lMaxLabel;
    QLineEdit* lMax;
    QLabel* lCanalLabel;
    QLineEdit* lCanal;
    QPushButton* bErase;
    QPushButton* bWrPar;
    QPushButton* bExit;
    QAction* N1;
    QAction* N2;
    QTimer* tInit;

    void tInitTimer();
    void bWrParClick();
    void bEraseClick();
};

// Shows the text in the box: its item, else the text itself (an editable
// box's edit text, or an item added for it), so that a name of another
// language or a template's unknown value is kept rather than replaced.
void SetComboText(QComboBox* box, const QString& text);

// The grid of the row TfPar_TM edits (St().TmEditMode).
namespace TmEditModes {
enum : int { Analog = 1, Discrete = 2 };
}

// Open the editors modally over the active window.  ShowPar_TM edits the
// grid St().TmEditMode names.
void ShowParTM_TS();
void ShowPar_TM();

// Titles (row 0) and row numbers (column 0) of the open sensor dialog's
// eight-sensor grid, as the corrector window's grid has them.
void SetTmasDialogGridHeaders();

// The template menu of the sensor dialog for the eight-sensor unit: the
// contract hour, winter/summer switch, archive mode, recording deltas and
// the eight-sensor grid go to and come from a *.tmg file.
void SaveTmasDialogTemplate(TfTM& dialog);
void LoadTmasDialogTemplate(TfTM& dialog);
