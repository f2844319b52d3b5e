#pragma once
// The group configurator "Конфигуратор параметров группового опроса": the
// name, the time windows and the archives of a group.  Mode 0 changes,
// renames or deletes the group selected in the polling window, mode 1 adds
// a new one; the members are the correctors ticked in the polling window
// when it saves.

#include "database/Groups.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTimer;

class TfRadSil : public QDialog {
    Q_OBJECT
public:
    explicit TfRadSil(int mode, QWidget* parent = nullptr);

    QLineEdit* Edit_NameGr;
    QPushButton *BitBtn_NewGroup, *BitBtn_ChGroup, *BitBtn_DelGr, *BitBtn_Esc;
    QTableWidget* StringGrid_TimeGr;
    QLineEdit *MaskEdit_TimeB, *MaskEdit_TimeE, *MaskEdit_TimeP;
    QPushButton *BitBtn_TimeQues, *BitBtn_DelTime;
    QListWidget* CheckListBox_ArcGr;
    QGroupBox *pTimeQuest, *pArcQuest;
    QTimer* Timer_Init;

    void Timer_InitTimer();
    bool AddTimeWindow();
    void DeleteTimeWindow();
    bool SaveGroup(bool isNew);
    void DeleteGroupClick();
    std::vector<TimeWindow> Windows() const;

protected:
    void done(int r) override;

private:
    void showWindows(const std::vector<TimeWindow>& windows);
    void gridClicked(int row);
    void gridMenu();
    int m_mode;
};

// Opens the configurator modally in `mode` (0 the selected group, 1 a new one).
void ShowRadSil(int mode);

// Texts of the configurator (triples: Ukrainian, Russian, English).
QString RadSilTx(int row);
