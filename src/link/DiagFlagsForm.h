#pragma once
// The module's service panel TfDiagFlags: the status flags and the telemetry
// in two grids, the SIM's telephone number, and the tool bar that starts the
// module's request sequences and its other windows.  While it is open it
// takes the flag and telemetry answers that the polling window receives.

#include "link/ModuleTexts.h"

#include <QDialog>
#include <array>
#include <memory>

class QLabel;
class QTableWidget;
class QTimer;
class QToolBar;
class QToolButton;
struct ModuleHooks;

class TfDiagFlags : public QDialog {
    Q_OBJECT
public:
    explicit TfDiagFlags(QWidget* parent = nullptr);
    ~TfDiagFlags() override;

    QToolBar* TB_FlTM;
    QToolButton *TB_Flags, *TB_TM, *TB_Task, *TB_setTM, *tbResetModem, *TB_NumSIM, *ToolButton10, *TB_Exit;
    QLabel *lFlags, *lTelem, *lNumPhone, *stNumPhone;
    QTableWidget *sgFlag_Tixa, *sgTelem_Tixa;
    QTimer *tInit, *tStartTask, *tKontrPassWr, *tContrRS_PassWrPP;

    void tInitTimer();
    void InitFlagGrids();
    void SetFlagRows();
    void DecodeFlagAnswer();
    void DecodeTelemetryAnswer();
    void SetDiagHints();
    void SetDiagCaptions();

    void TB_FlagsClick();
    void TB_TMClick();
    void TB_TaskClick();
    void TB_setTMClick();
    void tbResetModemClick();
    void TB_NumSIMClick();
    void ToolButton10Click();

    void tKontrPassWrTimer();
    void tContrRS_PassWrPPTimer();
    void tStartTaskTimer();

protected:
    void done(int r) override;

private:
    std::array<QToolButton*, DiagButtonCount> buttons() const;
    void runRequest(int kind);
    void confirmThenRun(int textRow, int kind);
    void setFlagRowCount(int rows);
    void endPassWrQuery();

    bool m_passWrPending = false;
    std::unique_ptr<ModuleHooks> m_prevHooks;
};

// "команду -> " + text + " ВЫПОЛНИТЬ?" with Yes and No; true on Yes.
bool ConfirmCommand(const QString& text);

// Creates the window, shows it modally and releases it.
void ShowDiagFlags(QWidget* owner = nullptr);
