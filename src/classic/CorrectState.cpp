/*
 * Holds the one CorrectState instance that Corr() hands out by reference.
 */
#include "classic/CorrectState.h"

namespace {
CorrectState g_correct;
}

CorrectState& Corr() { return g_correct; }

void ResetCorrectState() { g_correct = CorrectState{}; }
