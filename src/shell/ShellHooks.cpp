/*
 * Holds the one set of hooks that all callers of Hooks() share and can change.
 */
#include "shell/ShellHooks.h"

namespace {
ShellHooks g_hooks;
}

ShellHooks& Hooks() { return g_hooks; }
