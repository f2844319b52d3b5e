/*
 * Holds the one shared CorrectHooks set and the small helpers for modal dialogs, launches and
 * window timers.
 */
#include "classic/CorrectHooks.h"

#include "platform/ModalRunner.h"

#include <QDialog>
#include <QTimer>

CorrectHooks& CorrHook()
{
    static CorrectHooks hooks;
    return hooks;
}

int RunCorrModal(QDialog& dlg)
{
    return RunModal(dlg);
}

void LaunchWindow(const QString& name, const QVariant& value)
{
    if (CorrHook().launch)
        CorrHook().launch(name, value);
}

QTimer* WindowTimer(QObject* owner, int ms)
{
    auto* t = new QTimer(owner);
    t->setInterval(ms);
    return t;
}

QTimer* WindowCloseTimer(QDialog* dlg, int ms)
{
    QTimer* t = WindowTimer(dlg, ms);
    // With dlg as context, the tick is dropped once the dialog is gone; the caller starts the
    // timer.
    QObject::connect(t, &QTimer::timeout, dlg, [t, dlg] {
        t->stop();
        dlg->accept();
    });
    return t;
}
