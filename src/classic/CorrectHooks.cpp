#include "classic/CorrectHooks.h"

#include <QDialog>

CorrectHooks& CorrHook()
{
    static CorrectHooks hooks;
    return hooks;
}

int RunCorrModal(QDialog& dlg)
{
    return CorrHook().runModal ? CorrHook().runModal(dlg) : dlg.exec();
}

void LaunchWindow(const QString& name, const QVariant& value)
{
    if (CorrHook().launch)
        CorrHook().launch(name, value);
}
