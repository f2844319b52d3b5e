/*
 * Holds the one shared state; resetting it leaves the hooks set.
 */
#include "database/DbState.h"

namespace {
DbState g_db;
DbHooks g_hooks;
}

DbState& Db() { return g_db; }
void ResetDbState() { g_db = DbState{}; }
DbHooks& DbHook() { return g_hooks; }
