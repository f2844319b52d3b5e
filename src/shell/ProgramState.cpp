#include "shell/ProgramState.h"

#include "shell/LinkSettings.h"

namespace {
ProgramState g_state;
}

ProgramState& St() { return g_state; }

void ResetProgramState()
{
    const QString dir = g_state.ExeDir;
    g_state = ProgramState{};
    g_state.ExeDir = dir;
    // The link-settings controls are program-wide state too.
    ResetLinkSettings();
}
