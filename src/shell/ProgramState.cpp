#include "shell/ProgramState.h"

namespace {
ProgramState g_state;
}

ProgramState& St() { return g_state; }

void ResetProgramState()
{
    const QString dir = g_state.ExeDir;
    g_state = ProgramState{};
    g_state.ExeDir = dir;
}
