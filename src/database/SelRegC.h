#pragma once
// The action chooser of the corrector selected in the polling window's
// corrector list: poll it, its graph, its configurator, open or save a pack
// file, its report, its last records.

#include <QDialog>

class QPushButton;
class QTimer;

class TfSelRegC : public QDialog {
    Q_OBJECT
public:
    explicit TfSelRegC(QWidget* parent = nullptr);

    QPushButton *BitBtn_Esc, *BitBtn_SelCor, *BitBtn_Graf, *BitBtn_Edit, *BitBtn_rdFile, *BitBtn_wrFile,
        *BitBtn_RepC, *BitBtn_LastWr;
    QTimer* Timer_Init;
    void Timer_InitTimer();
};

void ShowSelRegC();
