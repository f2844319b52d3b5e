#pragma once
// What the archive page decoders take from the parameter set and the units of
// the corrector in work.

#include "classic/ClassicArchiveDecoder.h"

// Sets the pressure unit, volume decimals, pulse factor, model line, energy
// and heat unit, service-archive limit, mass factor and change-record decoder
// of the context; the read window's settings (empty-row stop, selective read,
// cursors) and the flow divisor are left as they are.
void FillDecodeContextFromParams(ClassicDecodeContext& ctx);
