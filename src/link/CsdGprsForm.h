#pragma once
// The permission-table window TfCSD_GPRS: sixteen rows of telephone number,
// IP address and port and the request time-out, read from the module when it
// opens, written on request, kept in *.csg templates.  Each read or write runs
// in the small progress window TfWrRd_CSD_GPRS.

#include "link/CsdGprsTable.h"

#include <QDialog>

class QAction;
class QLabel;
class QLineEdit;
class QMenuBar;
class QProgressBar;
class QTableWidget;
class QTimer;

class TfCSD_GPRS : public QDialog {
    Q_OBJECT
public:
    explicit TfCSD_GPRS(QWidget* parent = nullptr);
    ~TfCSD_GPRS() override;

    QMenuBar* MainMenu;
    QAction* miRead;
    QAction* miWrite;
    QAction* miSave;
    QAction* miLoad;
    QAction* miExit;
    QMenu* miSample;
    QTableWidget* sgCSD_GPRS;
    QLabel* lTime_Out;
    QLineEdit* leTime_Out;
    QTimer* tInit;

    void tInitTimer();
    // The grid and the edit as one table, and back.
    CsdGprsTable table() const;
    void showTable(const CsdGprsTable& t);

    void ReadClick();
    void WriteClick();
    void SaveClick();
    void LoadClick();

protected:
    void done(int r) override;

private:
    void setCaptions();
};

class TfWrRd_CSD_GPRS : public QDialog {
    Q_OBJECT
public:
    TfWrRd_CSD_GPRS(int mode, TfCSD_GPRS* table, QWidget* parent = nullptr);

    QLabel* lRegWrk_CSD_GPRS;
    QLabel* lTimeStep;
    QProgressBar* ProgBar_CSD_GPRS;
    QLabel* lStop;
    QTimer* tStart;
    QTimer* tStep;
    QTimer* tWr_SCD_GPRS;
    QTimer* tRd_SCD_GPRS;

    void tStartTimer();
    void tStepTimer();
    void WriteStep();
    void ReadStep();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    // A wait that ended without the module's answer.
    bool failed();

    int m_mode;
    TfCSD_GPRS* m_table;
    int m_step = 0, m_ticks = 0, m_seconds = 0;
};

// Opens the permission table modally over the owner (the active window when none).
void ShowCSD_GPRS(QWidget* owner = nullptr);
// Runs one write (1) or read (2) of the open permission table; false when
// no permission table is open.
bool ShowWrRd_CSD_GPRS(int mode);
