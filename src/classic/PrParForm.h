#pragma once
// The parameter-set window TfPrPar ("Программирование парам.  из ранее
// сохраненного файла"): the saved set in the corrector window, the meter
// reading, total volume and clock to program, the configurator password, and
// with the database in use the directory records to take the set from.  The
// logic is classic/PrPar.h.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class TfPrPar : public QDialog {
    Q_OBJECT
public:
    explicit TfPrPar(QWidget* parent = nullptr);
    ~TfPrPar() override;

    QLineEdit* LabeledEdit_Meter;    // "Показания счетчика"
    QLineEdit* LabeledEdit_VsumStd;  // "Vстд.ОБЩИЙ(м.куб)"
    QLineEdit* LabeledEdit_Parol;    // "Пароль конфигуратора"
    QLineEdit* MaskEdit_Date;        // dd.MM.yy
    QLineEdit* MaskEdit_Time;        // HH:mm
    QLabel* Label_NameParam;         // progress line
    QPushButton* Button_Wr;          // "Запись", disabled at start
    QPushButton* Button_Cancel;      // "Отмена"
    QPushButton* Button_Parol;       // "Пароль"

    // Directory panel, shown with the database in use.
    QFrame* Panel_Dir;
    QLabel* kTypeZept;
    QLabel* kSerialNum;
    QPushButton* Nav[4];             // first, prior, next, last
    QCheckBox* CheckBox_Type;        // "тип кор."
    QComboBox* ComboBox_Type;
    QCheckBox* CheckBox_Serial;      // "сер.№"
    QLineEdit* Edit_Serial;

    QTimer* tInit;        // 50 ms, once on showing
    QTimer* tClock;       // keeps the time field at the current time
    QTimer* tWaitLevel;   // 50 ms: waits for the configurator level
    QTimer* Timer_WrPar;  // 250 ms: the next write step

    void tInitTimer();
    void ButtonParolClick();
    void ButtonWrClick();
    void Timer_WrParTimer();
    void NavClick(int op);
    void FilterChanged();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void runStep();
    void showDirRecord();
    void keepInputs();
};

// Runs the window modally over the owner.
void ShowPrPar(QWidget* owner = nullptr);
