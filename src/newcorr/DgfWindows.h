#pragma once
// The household-meter group windows: TfWrPP_DGF prepares the sixteen values
// (from a customer base or from the device's own data), TfWrAutoDGF writes
// them on its step machine, TfListParDGF lists what the device holds after
// the write and saves that list as a report file when it closes.

#include "newcorr/DgfAuto.h"
#include "newcorr/DgfGroup.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QTableWidget;
class QTimer;
class QToolButton;

class TfWrPP_DGF : public QDialog {
    Q_OBJECT
public:
    explicit TfWrPP_DGF(QWidget* parent = nullptr);
    ~TfWrPP_DGF() override;

    QToolButton *TB_StopMod, *TB_WrPP_DGF, *TB_Exit;
    QLabel* lStopMod;
    QRadioButton *rb_Physical, *rb_Communal;
    QLineEdit *leFlPhysical, *leFlCommunal, *leFlMeter, *leDel_CSV, *lePhysicalScan, *leSetPass_Adm;
    QToolButton *sbPhysical, *sbCommunal, *sbMeter, *sbPhysicalScan;
    QComboBox *cbTypeMeter, *cbTypeOutM, *cbKimp, *cbWinterSum, *cbTypeR;
    QLineEdit *leQmax, *leQmin, *leQtrn, *leQtrs, *leMeter, *meContTm, *meDataC, *meHour;
    QCheckBox* chSetTM_IBM;
    QLabel *lDataTime, *sSostMeter;
    QFrame* pSetHand;
    QLabel* lSerNum;
    QLineEdit *eDGF_rMark, *eDGF_Manu, *eDGF_Bran, *EIC, *eDGF_NumMeter;
    QFrame* pSetFile;
    QLabel *lNumDGF, *lCurSost, *lValue, *lWinError;
    QCheckBox* cbEditTab;
    QTableWidget* SG_PP;
    QTimer* tInit;

    void tInitTimer();
    void rb_PhysicalClick();
    void sbPhysicalClick();
    void sbCommunalClick();
    void sbMeterClick();
    void sbPhysicalScanClick();
    void cbTypeMeterChange(int index);
    void cbEditTabClick();
    void TB_WrPP_DGFClick();
    void TB_StopModClick();
    // The state line of the write (lCurSost, lValue); not in editions 8, 4, 5, 6.
    void ShowParamGroupState(const QString& state, const QString& value);

protected:
    void done(int r) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QWidget* buildFiles();
    QWidget* buildMeter();
    void setCaptions();
    void loadColumns();
    void resetGrid();
    void loadBase();
    void loadMeterModels();
    void CopyParamsToGroupForm();
    void applySettings(const DgfSettings& s);
    DgfSettings settings() const;
    void fillInput();
    DgfKind kind() const;
    QString settingsPath() const;
    void clockShown();

    bool m_deviceMode = false;
    bool m_closed = false;
    QVector<int> m_columns;
    DgfCustomerBase m_base;
};

// The open group window, for the write machine; null when none.
TfWrPP_DGF* DgfGroupWindow();

class TfWrAutoDGF : public QDialog, private DgfAutoView {
    Q_OBJECT
public:
    explicit TfWrAutoDGF(QWidget* parent = nullptr);
    ~TfWrAutoDGF() override;

    QLabel *Label1, *Label2;
    QProgressBar* prBar_WrPParDGF;
    QToolButton* sbExit;
    QTimer *tInit, *tAutoWr_DGF, *tWrkRdPPar, *tPassAdm, *tWrkWrPPar;

    void tInitTimer();
    void setCaptions();
    void tAutoWr_DGFTimer();
    void tWrkRdPParTimer();
    void tPassAdmTimer();
    void tWrkWrPParTimer();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    void startShot(Shot shot) override;
    void showWinError(bool shown) override;
    void showGroupState(const QString& state, const QString& value) override;
    void showNumDgf(const QString& text) override;
};

class TfListParDGF : public QDialog {
    Q_OBJECT
public:
    explicit TfListParDGF(QWidget* parent = nullptr);

    QLabel* lInfWrDGF;
    QTableWidget* sgWinListParDGF;
    QTimer* tInit;

    void tInitTimer();
    // The report file written at the closing; empty before or when it failed.
    QString reportPath() const { return m_report; }

protected:
    void done(int r) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QVector<DgfListRow> m_rows;
    QString m_report;
    bool m_closed = false;
};

void ShowWrPP_DGF(QWidget* owner = nullptr);
void ShowWrAutoDGF(QWidget* owner = nullptr);
void ShowListParDGF(QWidget* owner = nullptr);
