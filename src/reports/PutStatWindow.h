#pragma once
// TfPutStat: the chooser of the statistics columns.

#include <QDialog>

class QListWidget;
class QPushButton;
class QTimer;

class TfPutStat : public QDialog {
public:
    explicit TfPutStat(QWidget* parent = nullptr);

    QListWidget* CheckListBox_PuStat = nullptr;
    QPushButton* BitBtn_Wr = nullptr;
    QPushButton* BitBtn_Esc = nullptr;
    QTimer* Timer_Init = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Timer_InitTimer();
    void BitBtn_WrClick();
};

// Opens the chooser modally.
void ShowPutStat(QWidget* owner = nullptr);
