/*
 * Connects the stop label and the ShowTM launcher entry to the dialog; with no dialog open, label
 * calls do nothing.
 */
#include "telemech/TelemechHooks.h"

#include "classic/CorrectHooks.h"
#include "telemech/TmDialog.h"

void RegisterTmSetupHooks(const TmLauncherSetter& setLauncher)
{
    CorrHook().tmStopLabel = [](bool shown, const QString& text) {
        if (TfTM* w = TmDialogWindow())
            w->showStopLabel(shown, text);
    };
    if (setLauncher)
        setLauncher(QStringLiteral("ShowTM"), [](const QVariant&) { ShowTM(); });
}
