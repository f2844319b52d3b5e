#pragma once
// Two windows of the polling window on how current the stored data are:
// TfListGr lists the members of the selected group with the time of their
// last poll-book record (a poll, the action chooser or the last records from
// a line; the list saved as text), TfLastWr the last record of each archive
// table of the selected corrector.  Both fill themselves once shown.

#include "database/ListGrLogic.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QTableWidget;
class QTextEdit;
class QTimer;
class QToolButton;
class QWidget;

class TfListGr : public QDialog {
    Q_OBJECT
public:
    explicit TfListGr(QWidget* parent = nullptr);

    QToolButton *tbFile, *TB_SelCor, *ToolButton6, *tbExit;
    QWidget* Panel_Wait;
    QLabel* Label_Wait;
    QProgressBar* ProgressBar_Step;
    QTextEdit *banListGr, *wListGr;
    QTimer* tInit;   // 50 ms, one shot

    QString ListGroupName;
    bool ListStopFlag = false;
    int MemberRows = 0;   // the member rows of the group, directory or not

    void tInitTimer();
    bool SelectCorrectorFromLine();
    void tbFileClick();
    void TB_SelCorClick();
    void ToolButton6Click();
    void RightClick();
    // The line at the caret selected whole and its corrector chosen.
    void LineChosen();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    bool caretOnMember();
    QString caption() const;
    int m_ticks = 0;
};

class TfLastWr : public QDialog {
    Q_OBJECT
public:
    explicit TfLastWr(QWidget* parent = nullptr);

    QLabel *Label_Title, *l_nCorr, *l_nAdr;
    QWidget* Panel_Wait;
    QTableWidget* sgLastWR;
    QToolButton *ToolButton3, *butExit;
    QTimer* tmInit;   // 50 ms, one shot

    QString LastWrCorrId;
    LastWrGrid Grid;

    void tmInitTimer();
    void ToolButton3Click();

protected:
    void keyReleaseEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void showGrid();
};

void ShowListGr();
void ShowLastWr();
// The save dialog on Text/ with `proposed`; the lines written as a .txt file
// after the overwrite question, then the message that it was written.
void SaveListText(QWidget* owner, const QString& dialogName, const QString& proposed, const QStringList& lines);
