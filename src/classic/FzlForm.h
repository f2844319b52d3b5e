#pragma once
// The calibration-coefficient window TfFZL ("Коэффициенты калибровки"): two
// tables of seven Qw/Kq pairs with their deviation in percent, the chart of
// the percent column (one curve per read), the menu "ЗАПИСЬ", "ФАЙЛ",
// "ЧТЕНИЕ", "ПАРАМЕТРЫ", "ПАРОЛЬ", "ВЫХОД"; its cell editor TfEditFZL and the
// newer correctors' calibration password window TfPassFZL.  The exchanges are
// classic/FzlDialogue.h, the texts and files classic/FzlCoefs.h.

#include "classic/FzlCoefs.h"
#include "classic/FzlDialogue.h"

#include <QDialog>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QTableWidget;
class QTimer;
class TGraphDalm;

class TfFZL : public QDialog {
    Q_OBJECT
public:
    explicit TfFZL(QWidget* parent = nullptr);
    ~TfFZL() override;

    QAction* N_Write = nullptr;        // "ЗАПИСЬ"
    QMenu* N_File = nullptr;           // "ФАЙЛ"
    QAction* N_Open = nullptr;         // "ОТКРЫТЬ ФАЙЛ  *.fzl"
    QAction* N_Save = nullptr;         // "СОХРАНИТЬ КАК   *.fzl"
    QAction* N_Read = nullptr;         // "ЧТЕНИЕ"
    QAction* N_Params = nullptr;       // "ПАРАМЕТРЫ", classic only
    QAction* N_Parol = nullptr;        // "ПАРОЛЬ", classic only
    QAction* N_Exit = nullptr;         // "ВЫХОД"
    QLabel* Label_Permit = nullptr;    // shown until the tables are
    QFrame* pBaza = nullptr;           // tables and chart
    QTableWidget* StringGrid1 = nullptr;
    QTableWidget* StringGrid2 = nullptr;
    QLabel* Label_Graph = nullptr;
    TGraphDalm* GraphDalm_FZL = nullptr;   // disabled: no zoom or hints here
    QLabel* Label_Inf1 = nullptr;
    QLabel* Label_Inf2 = nullptr;
    QLabel* Panel_Wait = nullptr;
    QTimer* Timer_InitFZL = nullptr;   // 50 ms, once on showing
    FzlDialogue fzl;

    int CurveNo = 0;         // the colour of the next curve

    void ShowFzlTables();
    void FillFzlTables();
    void RescaleFzlGraph();
    void DrawFzlGraph();
    FzlCells Cells() const;
    void SetCells(const FzlCells& cells);
    // The editor over the cell (column 1..3, row 1..7 of grid 1 or 2).
    void EditCell(QTableWidget* grid, int row, int column);
    void OpenFile();
    void SaveFile();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QTableWidget* makeGrid(int first);
    QTableWidget* gridOf(int point) const;
    void closeWithError(const QString& text);
};

// The cell editor's exchange with the window that opens it.
struct FzlEditState {
    QString rangeText;   // shown, not enforced
    QString cellText;    // in: the cell; out: the accepted text
    bool accepted = false;
};
FzlEditState& FzlEdit();

class TfEditFZL : public QDialog {
    Q_OBJECT
public:
    explicit TfEditFZL(QWidget* parent = nullptr);

    QLabel* Label_MaxMin;
    QLineEdit* Edit_FZL;
    QTimer* tInit;   // 50 ms, once on showing

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
};

class TfPassFZL : public QDialog {
    Q_OBJECT
public:
    explicit TfPassFZL(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* Edit_Pass;
    QTimer* tInit;    // 50 ms, once on showing
    QTimer* tCheck;   // 100 ms: the verifier level arrived
    bool Accepted = false;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
};

// The windows, modal through the one runner.
void ShowFZL(QWidget* owner = nullptr);
// The editor over the cell FzlEdit() names; true when a text was accepted.
bool ShowEditFZL(QWidget* owner = nullptr);
void ShowPassFZL(QWidget* owner = nullptr);
// The calibration window open now; nullptr when none.
TfFZL* FzlWindowOpen();
