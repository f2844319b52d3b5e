#pragma once
// The access-password window TParolCr ("ПАРОЛЬ"): entry of the seven
// passwords, the change of the password entered last with its confirmation,
// the restart button of the verifier, and the menu "ЗАКРЫТЬ ДОСТУП",
// "ПАРАМЕТРЫ КОРРЕКТОРА", "ВЫХОД".

#include <QDialog>
#include <array>

class QAction;
class QLineEdit;
class QPushButton;
class QTimer;

class TParolCr : public QDialog {
    Q_OBJECT
public:
    explicit TParolCr(QWidget* parent = nullptr);

    std::array<QLineEdit*, 7> EnterEdit;    // "ВВОД ПАРОЛЯ"
    std::array<QLineEdit*, 7> ChangeEdit;   // "СМЕНА ПАРОЛЯ", disabled at start
    QLineEdit* ConfirmEdit;                 // the new password once more, disabled at start
    QPushButton* RestartButton;             // "Рестарт корректор", disabled at start
    QAction* CloseAccessItem;               // "ЗАКРЫТЬ ДОСТУП"
    QAction* ParamsItem;                    // "ПАРАМЕТРЫ КОРРЕКТОРА"
    QAction* ExitItem;                      // "ВЫХОД"
    QTimer* tShow;                          // 50 ms, once: the edits the flags allow

    // Enables the change edit and the restart button of the password entered
    // last and the confirmation edit when any was entered.
    void tShowTimer();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void enterKey(int k);
    void changeKey();
};

// Runs the window modally through the corrector units' runner.
void ShowParolCr(QWidget* owner = nullptr);
