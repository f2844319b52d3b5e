/*
 * Holds the single device state, built on the first Nc() call.
 */
#include "newcorr/NcState.h"

NewCorState& Nc()
{
    static NewCorState s;
    return s;
}
