#pragma once
// The reset of the exchange state that every program initialisation runs.

// Always answers true.
bool ResetExchangeState();
