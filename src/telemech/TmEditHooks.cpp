#include "telemech/TelemechHooks.h"

#include "shell/ProgramState.h"
#include "telemech/TmEditors.h"

void RegisterTmEditHooks(const TmLauncherSetter& setLauncher)
{
    if (!setLauncher)
        return;
    setLauncher(QStringLiteral("ShowParTM_TS"), [](const QVariant&) { ShowParTM_TS(); });
    // The argument names the grid of the row: 1 analog, 2 discrete.
    setLauncher(QStringLiteral("ShowPar_TM"), [](const QVariant& mode) {
        St().TmEditMode = std::uint8_t(mode.toInt());
        ShowPar_TM();
    });
}
