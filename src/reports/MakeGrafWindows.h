#pragma once
// The graph requests: "Графики корректора" for one corrector's archive and
// "Графики группы" for a group's volume sums; and the three option windows
// they lead to (colours, line style, picture).

#include <QDialog>
#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QKeyEvent;
class QLabel;
class QLayout;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimeEdit;
class QTimer;
class QToolButton;
class QWidget;

// The period pickers both forms share.
struct GraphPeriodPickers {
    QDateEdit *DateTimePicker_BegDate = nullptr, *DateTimePicker_EndDate = nullptr;
    QTimeEdit *DateTimePicker_BegTime = nullptr, *DateTimePicker_EndTime = nullptr;
};

// What both request forms share: the period, the archive, the parameter
// check list (right button: colours), "Выход", "Просмотр" and the style
// button; Enter anywhere does "Просмотр", Esc closes.
class GraphRequestForm : public QDialog {
public:
    GraphPeriodPickers Pickers;
    QButtonGroup* RadioGroup_SelArc = nullptr;
    QListWidget* CheckListBox_Par = nullptr;
    QPushButton *BitBtn_Exit = nullptr, *BitBtn_View = nullptr, *BitBtn_Setup = nullptr;
    QTimer* Timer_Start = nullptr;

    virtual void ViewClick() = 0;

protected:
    // `top` goes above the period; `archives` radio items; the style button's caption.
    GraphRequestForm(QWidget* parent, QLayout* top, int archives, const QString& setupCaption);
    bool anyTicked() const;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void done(int r) override;   // keeps the period
};

class TfMakeGrafMK : public GraphRequestForm {
public:
    explicit TfMakeGrafMK(QWidget* parent = nullptr);
    ~TfMakeGrafMK() override;

    QLabel *DBText_Org = nullptr, *DBText_TypeZept = nullptr, *DBText_SerNum = nullptr;
    std::array<QToolButton*, 4> DBNavigator_Zept{};   // first, prior, next, last
    QTimer* Timer_InitParam = nullptr;

    void FillGraphParamList();
    bool AnyGraphParamChosen() const { return anyTicked(); }
    void ViewClick() override;

protected:
    void done(int r) override;

private:
    void showCorrector();
    void takeRequest();
};

class TfMakeGrafGr : public GraphRequestForm {
public:
    explicit TfMakeGrafGr(QWidget* parent = nullptr);

    QComboBox* ComboBox_NameGr = nullptr;
    QTimer* Timer_InitPar = nullptr;

    bool AnyGroupParamChosen() const { return anyTicked(); }
    void ViewClick() override;

private:
    void takeRequest();
};

class TfColorG : public QDialog {
public:
    explicit TfColorG(QWidget* parent = nullptr);
    std::array<QComboBox*, 15> ColorBoxes{};   // 1..14
    QTimer* Timer_Init = nullptr;

protected:
    void done(int r) override;
};

class TfSet_Gr : public QDialog {
public:
    explicit TfSet_Gr(QWidget* parent = nullptr);
    QRadioButton *rbSolid = nullptr, *rbStyleGr = nullptr;
    QCheckBox *chBlack = nullptr, *chVertic = nullptr, *chHoriz = nullptr;
    QWidget* Panel_Width = nullptr;
    QSpinBox* spHeigLine = nullptr;
    QPushButton *BitBtn_Color = nullptr, *BitBtn_Exit = nullptr;
    QTimer* tInit = nullptr;

protected:
    void done(int r) override;
};

class TfSaveG : public QDialog {
public:
    explicit TfSaveG(QWidget* parent = nullptr);
    QSpinBox* SpinEdit_Compr = nullptr;
    QPushButton *BitBtn_Save = nullptr, *BitBtn_Cancel = nullptr;
    QTimer* Timer_Init = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// The launchers.
void ShowMakeGrafMK(QWidget* owner = nullptr);
void ShowMakeGrafGr(QWidget* owner = nullptr);
void ShowColorG(QWidget* owner = nullptr);
void ShowSet_Gr(QWidget* owner = nullptr);
void ShowSaveGWindow(QWidget* owner = nullptr);
// The graph of the corrector chosen in the polling window's list.
void ShowSelectedCorrectorGraph(QWidget* owner = nullptr);

// The open corrector request form, if any.
TfMakeGrafMK* MakeGrafMK();
