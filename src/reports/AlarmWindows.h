#pragma once
// The alarm-code window of the page-protocol correctors and the alarm-mask
// dialog of the group alarm table.

#include <QDialog>

class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// "АВАРИИ": the 21 codes with their texts, short codes and masks; Esc closes.
class THhs_cr : public QDialog {
    Q_OBJECT
public:
    explicit THhs_cr(QWidget* parent = nullptr);

    QLabel* Label2;
    QLabel* Label3;
    QPlainTextEdit* Memo3;
    QPlainTextEdit* Memo5;
    QPlainTextEdit* Memo4;
    QLabel* Label4;
    QTimer* tInit;

    void FillAlarmLegendWindow();

private:
    void tInitTimer();
};

// The positions of the alarm word that the group alarm table shows, and its
// two print options; accepted by "ПРОДОЛЖИТЬ", which saves them.
class TfMaskAl : public QDialog {
    Q_OBJECT
public:
    explicit TfMaskAl(QWidget* parent = nullptr);

    QCheckBox* cbAllCorr;
    QCheckBox* chPrnNHS;
    QLabel* lMask;
    QListWidget* chNHS;
    QPushButton* sbExit;
    QPushButton* sbNextAlGr;
    QTimer* tInit;

    // The check boxes and the list from the mask state.
    void ShowAlarmMask();

private:
    void tInitTimer();
    void sbNextAlGrClick();
    void sbExitClick();
};

void ShowHhs_cr(QWidget* owner);
// The launcher of the mask dialog: false when the period is wrong (after its
// message) or the user cancelled, which also sets the report stop flag.
bool ShowMaskAl(QWidget* owner);
