#pragma once
// The gas editor "Состав газа": adds, changes and deletes the records of the
// gas table (logic: EdGasRecord.h).  Mode 1 starts on the current gas and
// may change or delete it; mode 0 only adds.

#include <QDialog>
#include <array>

#include "database/EdGasRecord.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class TfEd_Gas : public QDialog {
    Q_OBJECT
public:
    explicit TfEd_Gas(int mode, QWidget* owner = nullptr);

    int EdGasEditing;

    QLabel* DBText_NameGas;
    QWidget* DBNavigator_Gas;
    QPushButton *nbFirst, *nbPrior, *nbNext, *nbLast;
    QLineEdit *LabeledEdit_NameGas, *LabeledEdit_DenGas, *LabeledEdit_COgas, *LabeledEdit_Ngas;
    QPushButton *BitBtn_NewGas, *BitBtn_DelGas, *BitBtn_ChGas, *BitBtn_Esc;
    QTimer* Timer_Init;

    // The edits in slot order.
    std::array<QLineEdit*, 4> Edits() const;

    void Timer_InitTimer();
    void LoadGasFromRecord();
    void SnapshotFromEdits();
    GasTexts EditTexts() const;
    bool GasValuesValid() const;
    void BitBtn_NewGasClick();
    void BitBtn_ChGasClick();
    void BitBtn_DelGasClick();
    // The validity colour of a number edit, after each key in it.
    void CheckEditColour(int slot);

    void done(int r) override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void navigate(void (*move)(int));
    bool m_closed = false;
};

// Opens the editor; it edits the current gas when the gas table has one.
void ShowEdGasWindow();
