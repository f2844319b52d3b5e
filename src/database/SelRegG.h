#pragma once
// The group action dialog of the polling window's group list: poll the
// group, its graph, its configurator, a new group, the gas table, its
// report, its pack files and its member list.

#include <QDialog>

class QPushButton;
class QTimer;

class TfSelRegG : public QDialog {
    Q_OBJECT
public:
    explicit TfSelRegG(QWidget* parent = nullptr);

    QPushButton *BitBtn_SelGroup, *BitBtn_Graf, *BitBtn_OldEdit, *BitBtn_NewG, *BitBtn_Gas, *BitBtn_RepG,
        *BitBtn_rdGrFile, *BitBtn_wrGrFile, *BitBtn_ListGr, *BitBtn_Esc;
    QTimer* Timer_Init;
    void Timer_InitTimer();
};

// Creates the dialog, shows it modally and releases it.
void ShowSelRegG();
