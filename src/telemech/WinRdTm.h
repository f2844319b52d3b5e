#pragma once
// TfWinRd_TM: the parameters a telemechanics unit or household device holds
// after a write, as the corrector window shows them from the last read — the
// programmed parameters, the analog and the discrete sensors.  Three layouts:
// the household one (editions 4, 5, 6), the six-sensor unit and the
// eight-sensor unit of edition 8.  Read-only; Esc closes it.

#include <QDialog>

class QLabel;
class QTableWidget;
class QTimer;
class QWidget;

class TfWinRd_TM : public QDialog {
    Q_OBJECT
public:
    explicit TfWinRd_TM(QWidget* parent = nullptr);

    QWidget *pSG_Par, *pAnal, *pDis;
    QLabel *lPPar, *lAnPar, *lDisPar;
    QTableWidget *sgPar_TM, *SG_AnS, *SG_AnS_TS, *SG_DiS;
    QTimer* tInit;

    void tInitTimer();
};

// Opens the window modally over the active window.
void ShowWinRd_TM();

// Row titles of sgPar_TM in the interface language: the household layout
// (rows 0..6) and the telemechanics layout (rows 0..11).
QString WinRdHouseTitle(int row);
QString WinRdTmTitle(int row);
