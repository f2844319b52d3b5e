/*
 * Builds the password dialog and turns Enter in its edits into password entries or changes. An
 * event filter on the edits routes the key to enterKey or changeKey, which pass the text to
 * EnterPassword or ChangePassword and close the window on success. Since a successful entry closes
 * the window, the change edits and the restart button become usable at a later opening, when the
 * timer started by showEvent reads Cls().OpenLevelFlags.
 */
#include "classic/ParolCrForm.h"

#include "classic/ClassicState.h"
#include "classic/CorrectHooks.h"
#include "classic/CorrectRead.h"
#include "classic/ParolCr.h"
#include "shell/ProgramState.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Indexed by password number k, so the order must match OpenLevelFlags and the parameter numbers.
// The same text labels the row and is the caption handed to the write.
const char* const kLabels[PasswordCount] = {
    "ОПЕРАТОР А ", "ОПЕРАТОР B ", "ОПЕРАТОР C ", "МАСТЕР E ", "МАСТЕР F ", "КОНФИГУРАТОР ", "ПОВЕРИТЕЛЬ ",
};

QString u(const char* text) { return QString::fromUtf8(text); }

QLineEdit* passwordEdit(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setEchoMode(QLineEdit::Password);
    e->setStyleSheet(QStringLiteral("lineedit-password-character: 88"));   // "X"
    return e;
}

bool isEnter(QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(e)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

TParolCr::TParolCr(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ParolCr"));
    setWindowTitle(u("ПАРОЛЬ"));
    auto* lay = new QVBoxLayout(this);
    auto* menu = new QMenuBar(this);
    CloseAccessItem = menu->addAction(u("ЗАКРЫТЬ ДОСТУП"));
    ParamsItem = menu->addAction(u("ПАРАМЕТРЫ КОРРЕКТОРА"));
    ExitItem = menu->addAction(u("ВЫХОД"));
    lay->setMenuBar(menu);

    auto* enterBox = new QGroupBox(u("ВВОД ПАРОЛЯ"), this);
    auto* changeBox = new QGroupBox(u("СМЕНА ПАРОЛЯ"), this);
    auto* enterGrid = new QGridLayout(enterBox);
    auto* changeGrid = new QGridLayout(changeBox);
    for (int k = 0; k < PasswordCount; ++k) {
        EnterEdit[k] = passwordEdit(enterBox, QStringLiteral("EnterEdit%1").arg(k));
        ChangeEdit[k] = passwordEdit(changeBox, QStringLiteral("ChangeEdit%1").arg(k));
        ChangeEdit[k]->setEnabled(false);
        enterGrid->addWidget(new QLabel(u(kLabels[k]), enterBox), k, 0);
        enterGrid->addWidget(EnterEdit[k], k, 1);
        changeGrid->addWidget(new QLabel(u(kLabels[k]), changeBox), k, 0);
        changeGrid->addWidget(ChangeEdit[k], k, 1);
        EnterEdit[k]->installEventFilter(this);
        ChangeEdit[k]->installEventFilter(this);
    }
    ConfirmEdit = passwordEdit(changeBox, QStringLiteral("ConfirmEdit"));
    ConfirmEdit->setEnabled(false);
    ConfirmEdit->installEventFilter(this);
    changeGrid->addWidget(new QLabel(u("Подтвердите правильность набора пароля - повторным вводом "), changeBox),
                          PasswordCount, 0, 1, 2);
    changeGrid->addWidget(ConfirmEdit, PasswordCount + 1, 0, 1, 2);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(enterBox);
    boxes->addWidget(changeBox);
    lay->addLayout(boxes);

    RestartButton = new QPushButton(u("Рестарт корректор"), this);
    RestartButton->setObjectName(QStringLiteral("RestartButton"));
    RestartButton->setEnabled(false);
    // A push button in a QDialog is auto-default unless told otherwise, and Enter elsewhere in the
    // window could then press it and send the restart command.
    RestartButton->setAutoDefault(false);
    lay->addWidget(RestartButton);

    tShow = WindowTimer(this, 50);
    connect(tShow, &QTimer::timeout, this, [this] {
        // Stopped before the work, so that one showing of the window gives one pass.
        tShow->stop();
        tShowTimer();
    });
    connect(CloseAccessItem, &QAction::triggered, this, [this] {
        CloseAccess();
        accept();
    });
    connect(ParamsItem, &QAction::triggered, this, [] { StartCorrRead(2); });
    connect(ExitItem, &QAction::triggered, this, &QDialog::accept);
    connect(RestartButton, &QPushButton::clicked, this, [] { SendRestartCommand(); });
}

void TParolCr::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    move(St().WinLeft, 0);
    tShow->start();
}

void TParolCr::tShowTimer()
{
    const auto& flags = Cls().OpenLevelFlags;
    bool any = false;
    // This pass only enables and never disables; the disabled start state comes from the
    // constructor. With flag 6 set, ChangeEdit[6], ConfirmEdit and RestartButton become usable.
    for (int k = 0; k < PasswordCount; ++k) {
        if (flags[k])
            ChangeEdit[k]->setEnabled(true);
        any = any || flags[k];
    }
    if (flags[VerifierPassword])
        RestartButton->setEnabled(true);
    if (any)
        ConfirmEdit->setEnabled(true);
}

bool TParolCr::eventFilter(QObject* watched, QEvent* e)
{
    // Everything except an Enter key press takes the normal path, so typing and focus changes are
    // unaffected.
    if (!isEnter(e))
        return QDialog::eventFilter(watched, e);
    for (int k = 0; k < PasswordCount; ++k)
        if (watched == EnterEdit[k]) {
            enterKey(k);
            return true;
        }
    // The filter sits on the entry, change and confirmation edits only, so what is left here is a
    // change edit or ConfirmEdit. Returning true consumes the key, which keeps QDialog from
    // reacting to Enter as well.
    changeKey();
    return true;
}

void TParolCr::enterKey(int k)
{
    if (EnterPassword(k, EnterEdit[k]->text(), u(kLabels[k])))
        accept();
}

void TParolCr::changeKey()
{
    // The flags choose the edit, not the field in which Enter was pressed: pressing it in
    // ConfirmEdit with flag 5 set takes the new password from ChangeEdit[5].
    const int k = LastEnteredPassword();
    if (k < 0)
        return;
    if (ChangePassword(ChangeEdit[k]->text(), ConfirmEdit->text(), u(kLabels[k])))
        accept();
}

void ShowParolCr(QWidget* owner)
{
    // The window is built anew for each call, so its edits start empty and its change controls
    // disabled.
    TParolCr w(owner);
    RunCorrModal(w);
}
