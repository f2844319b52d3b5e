#pragma once
// The polling window "БД" of the dispatcher and viewer editions: the groups
// and the registered correctors, the day's schedule, the state of the poll
// in progress and its two logs; it starts, shows and stops the polls that
// the polling step machine (PollMachine.h) runs.  Created once and kept for
// the whole run; while it exists its current-messages log receives the
// program's polling log lines.

#include "database/Schedule.h"
#include "shell/Messages.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QSplitter;
class QTableWidget;
class QTextEdit;
class QTimer;
class QToolBar;
class QToolButton;
class QWidget;

class TfChargBD : public QDialog {
    Q_OBJECT
public:
    explicit TfChargBD(QWidget* parent = nullptr);
    ~TfChargBD() override;

    // Tool bar ToolBar_Ch, in its order.
    QToolButton *ToolButton_Cycle, *ToolButton_Sleep, *ToolButton_SelCor, *ToolButton_SelGr, *ToolButton_Print,
        *ToolButton_edCor, *ToolButton_Group, *ToolButton_edGas, *ToolButton_Cor, *ToolButton_Gr,
        *ToolButton_wrFileBD, *ToolButton_OpenFileBD, *ToolButton_Help, *ToolButton_BD, *ToolButton_ClearWin,
        *ToolButton_Stop, *ToolButton_Sound, *ToolButton_Tuning, *ToolButton_Exit;
    QListWidget* CheckListBox_ChGroup;
    QListWidget* CheckListBox_ChCor;
    QWidget* Panel_Look;
    QCheckBox* CheckBox_Look;
    QComboBox* ComboBox_TypeZept;
    QLineEdit *Edit_SerNum, *Edit_Org;
    QToolButton *BitBtn_Look, *BitBtn_Yes, *BitBtn_No, *SB_End, *SB_Beg;
    QCheckBox* CheckBox_Time;
    QWidget* Panel_ListTime;
    QTableWidget* StringGrid_TimeList;
    QWidget* ToolBar_List;   // the schedule's own tool bar
    QToolButton *ToolButton_NextJ, *ToolButton_repStr, *ToolButton_repAll;
    QLabel* Label_curDate;
    QLineEdit *LabeledEdit_qCorr, *LabeledEdit_curGroup, *LabeledEdit_SostGr, *LabeledEdit_StateQ,
        *LabeledEdit_TimeConModem, *LabeledEdit_TimeConnect, *LabeledEdit_StepRepMod, *LabeledEdit_StepRepModOld,
        *LabeledEdit_TimeRepeatMod;
    QLabel* sComWrk;
    QLabel* RxClock_Sys;
    QTextEdit* RichEdit_StepQuest;   // "Последовательность опроса"
    QTextEdit* RichEdit_WinCh;       // "Текущие сообщения"
    QSplitter *Splitter_Ch, *Splitter_Q;
    QWidget *Panel_Groups, *Panel_Sequence;
    // The window's own timers; the step timer, the redial timer and the write
    // wait belong to the step machine, the modem analysis to the link.
    QTimer *Timer_StepCh, *Timer_AnalCM, *Timer_Connect, *Timer_Cikl, *Timer_TaimOutMod, *Timer_StartCikl,
        *Timer_ToutJoin, *Timer_V, *Timer_Init, *Timer_Sleep, *Timer_WaitBD, *tSetSynch;

    int ListRowIndex = -1;   // the last search result
    // The program block's notification-area routines; unset: not available.
    std::function<void()> hideToTray, restoreFromTray;
    int ConnectSeconds = 0;

    // Operations for the rest of the program.
    void EnablePollControls(bool on);
    void SetPollWindowHints(bool on);
    bool CheckCorrectorsTicked();
    int FindCorrectorInList();
    void LogPollMessage(int kind, const QString& text);
    void LogStepMessage(int kind, const QString& text);
    void FillCorrectorList(const QStringList& lines, const QList<bool>& ticks);
    QStringList CorrectorLines() const;
    void SetCorrectorTicks(const QList<bool>& ticks);
    void FillGroupList(const QStringList& lines, const QList<bool>& ticks);
    QStringList GroupLines() const;
    void ShowPollState();

    // The day schedule (ChargBDSchedule.cpp): its rows, the date they were
    // built for and the row that runs (index, -1 none); St().PollBusy is the
    // cycle state.
    std::vector<ScheduleRow> Schedule;
    QString ScheduleDate;
    int ScheduleRowIndex = -1;
    QString ChangedGroup;   // noted by the group configurator for the next build
    // Groups changed while a row ran: the rebuild waits for the run's end.
    QStringList PendingGroupChanges;
    std::vector<ScheduleGroup> ScheduleGroups() const;
    void SetScheduleHeadings();
    void BuildPollSchedule(bool afterGroupChange, const QString& changedGroup = QString());
    void ShowSchedule();
    void CycleTick();
    void StartScheduleRow();
    void FinishScheduleRow();
    void EndScheduleRow();

    // Handlers, named as the program names them.
    void FormShow();
    void ToolButton_CycleClick();
    void ToolButton_SelCorClick();
    void ToolButton_SelGrClick();
    void ToolButton_ClearWinClick();
    void ToolButton_StopClick();
    void BitBtn_LookClick();
    void Timer_CiklTimer();
    void Timer_ConnectTimer();
    void Timer_InitTimer();

    // Synchronisation with a shared folder.
    void tSetSynchTimer();
    // Tables closed, the folders synchronised, the tables checked and the
    // database started again on what came over.
    void RunSynchronisation();
    void ApplySynchModeControls();
    // The poll-state edits, hidden while the viewer synchronises.
    void ShowSyncStateFields(bool on);
    // The two countdowns and the time since the last synchronisation.
    void ShowSyncCountdownFields(bool on);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildScheduleBar();
    void rebuildAfterPendingChanges();
    void corrTicked(QListWidgetItem* item);
    void groupTicked(QListWidgetItem* item);
    void groupClicked();
    void fillCheckList(QListWidget* list, const QStringList& lines, const QList<bool>& ticks);
    void launch(const char* name, int mode = 0);
    void splitterMoved();
    bool m_restoring = false;
    bool m_ticking = false;
    PollLogHandler m_previousLog;
};

// A tool button that shows its caption as text, added to `bar`.
QToolButton* AddTextToolButton(QToolBar* bar, const char* name, const QString& caption, const QString& hint);

// Opens a window of the polling window's commands by its launcher name, or
// says that it is not available.
void LaunchFromPolling(const char* name, int mode = 0);

// The group configurator changed, added or deleted `group`: the next build
// of the schedule marks today's journal rows of the group stale.
void NoteScheduleGroupChange(const QString& group);

// The one polling window, made on first use; nullptr before.
TfChargBD* ChargBDWindow();

// The selective poll of the corrector selected in the polling window's list
// (its ToolButton_SelCor); nothing without the window.
void StartSelectedCorrectorPoll();
TfChargBD& MakeChargBD(QWidget* parent = nullptr);
void DestroyChargBD();
// Shows it modally through the program's runner.
void ShowChargBDModal();
// Its seams in the lower layers and the database start-up.
void RegisterChargBDHooks();
// MarkFilledArchives (classic/ReadTasks.h): the read flags of the archive grids holding more than two rows.
