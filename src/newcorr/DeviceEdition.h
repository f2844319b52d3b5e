#pragma once
// Which newer devices the running edition handles, and the decimals of the
// value types of the telemetry tables.

#include <cstdint>

// Whether the identified device (feature bits of its passport) may be handled
// by St().Edition.  A telemechanics-family device (a complex kind with feature
// bit 4) is judged by its sub-type, which is kept in Nc().TmSubtype then.
bool DeviceFitsEdition();

// Decimals shown for a value type: the volume decimals St().QDel for the
// volume types, a fixed number for the others (0 past the table).
std::uint8_t DecimalsForValueType(int type);
