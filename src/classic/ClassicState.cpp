/*
 * Keeps the one classic state; a reset assigns defaults in place, so references stay valid.
 */
#include "classic/ClassicState.h"

namespace {
ClassicState g_classic;
}

ClassicState& Cls() { return g_classic; }

void ResetClassicState() { g_classic = ClassicState{}; }
