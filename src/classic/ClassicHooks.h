#pragma once
// Hands the classic routines to the lower layers that call up into them.

// The corrector window's layouts by model, the identity and serial texts they
// read, and the meter-output fields of the high-frequency models (shell hooks).
void RegisterClassicLayoutHooks();

// The parameter state of the exchange-state reset (shell hooks), the parameter
// blocks, window fill and read commands of the receive dispatcher (link hooks)
// and the date helpers' view of the corrector window (contract hour and day,
// corrector number, whether parameters were read).
void RegisterClassicParamHooks();

// The parameter state that a reset forgets: texts, open access levels, the
// newer devices' password flags and the one-parameter routing flag.
void ClearClassicParamState();
