#pragma once
// The modem terminal "ИНИЦИАЛИЗАЦИЯ МОДЕМА": AT commands, text or bytes typed
// to the modem on the link port, a grid of saved commands with notes, and
// both directions shown as text, hexadecimal and time stamps.  The logic is
// TerminalSession's.

#include "link/TerminalSession.h"

#include <QDialog>
#include <QTimer>

class QAction;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

class TfTesMod : public QDialog {
    Q_OBJECT
public:
    explicit TfTesMod(QWidget* parent = nullptr);

    TerminalSession session;

    QTabWidget* Pages = nullptr;
    QTableWidget* StringGrid_ATcom = nullptr;
    QLineEdit *Edit_ATcom = nullptr, *Edit_Sim = nullptr, *Edit_Hex = nullptr;
    QPushButton *bAT = nullptr, *bSim = nullptr, *bHex = nullptr;
    QPushButton *bSave = nullptr, *bAdd = nullptr, *bTest = nullptr;
    QCheckBox *CheckBox_OutHex = nullptr, *CheckBox_OutSim = nullptr, *CheckBox_OutTime = nullptr;
    QCheckBox *CheckBox_InHex = nullptr, *CheckBox_InSim = nullptr, *CheckBox_InTime = nullptr;
    QGroupBox *gWrite = nullptr, *gRead = nullptr;
    QPlainTextEdit *Memo_Write = nullptr, *Memo_Read = nullptr;
    QAction *N_Clear = nullptr, *N_InitRs = nullptr, *N_Settings = nullptr, *N_Exit = nullptr;
    QTimer Timer_Init;      // 50 ms, once at opening
    QTimer Timer_StartAT;   // 250 ms: the grid's "Пуск" mark

    // The grid's commands (rows with their notes), for saving.
    QList<TerminalCommand> gridCommands() const;

    void Timer_InitTimer();
    void StringGrid_ATcomRun();   // mouse-up or key on the grid
    void Timer_StartATTimer();
    void bSaveClick();
    void bAddClick();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void readViews();
    void showPages();
    int m_startRow = -1;
};
