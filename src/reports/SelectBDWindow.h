#pragma once
// The group data preparation window TfSelectBD: it shows the member list,
// the member totals and the slot table while the preparation fills them,
// then goes on into the group report or the group graph.

#include "reports/SelectBD.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QFrame;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTabWidget;
class QTableView;
class QTimer;

class TfSelectBD : public QDialog {
    Q_OBJECT
public:
    explicit TfSelectBD(QWidget* parent = nullptr);
    ~TfSelectBD() override;

    QPushButton* SpeedButton1;   // "ОТМЕНА"
    QPushButton* sbNext;         // "ПРОДОЛЖИТЬ"
    QFrame* pReport;
    QRadioButton* rdAllTabl;
    QRadioButton* rdCorr;
    QCheckBox* chSumDay;
    QLineEdit* leBeg;
    QLineEdit* leEnd;
    QProgressBar* stepGauge;
    QSplitter* panels;           // pSlimArc, pSelGr, pSelArc from top to bottom
    QFrame* pSlimArc;
    QFrame* pSelGr;
    QFrame* pSelArc;
    QTableView* sgSlimArc;
    QTableView* sgSelCor;
    QTableView* sgSelArc;
    QSplitter* sp_Spec;
    QTabWidget* TN_SpecTab;
    QTimer* tInit;
    QTimer* tStepSelG;

    GroupPreparation* preparation() const { return m_prep.get(); }
    bool memberLoopRunning() const { return m_running; }

    void SpeedButton1Click();
    void sbNextClick();

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;   // Esc is "ОТМЕНА"

private:
    void tInitTimer();
    void tStepSelGTimer();
    void savePanelHeights() const;
    void showGauge();
    void fitColumns();

    std::unique_ptr<GroupPreparation> m_prep;
    bool m_running = false;
    bool m_cancel = false;
    bool m_shown = false;
    bool m_finished = false;   // the report run was ended here
};

// SelectBDMode := purpose (1 group report, 0 group graph); the period and
// the group checked (their message, and an open report file closed, when
// either fails); then the window, modally.
void ShowSelectBD(int purpose, QWidget* owner = nullptr);

// The two panel heights of Current/tr_gr.000 (default 150 each).
struct GroupPanelHeights {
    int memberList = GroupPanelDefault, memberTotals = GroupPanelDefault;
};
GroupPanelHeights ReadGroupPanelHeights();
bool WriteGroupPanelHeights(const GroupPanelHeights& h);
