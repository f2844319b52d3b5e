#pragma once
// The poll journal viewer: today's journal as a coloured text report, for the
// schedule row selected in the polling window (kind 0) or for the whole day
// (kind 1).  Created once at program start and shown modally on demand; it
// closes by itself when there is nothing to show.

#include <QDialog>

class QTextEdit;
class QTimer;

class TfJoin : public QDialog {
    Q_OBJECT
public:
    explicit TfJoin(QWidget* parent = nullptr);
    ~TfJoin() override;

    QTextEdit* RichEdit_Join;
    QTimer* Timer_Init;   // 100 ms, one shot: fills the report once shown

    bool ShowScheduleRowJournal();
    bool ShowDayJournal();
    void Timer_InitTimer();

protected:
    void keyReleaseEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
};

TfJoin* JoinWindow();
TfJoin& MakeJoin(QWidget* parent = nullptr);
void DestroyJoin();
// JoinMode := kind, then the window modally through the program's runner.
void ShowJoin(int kind);
