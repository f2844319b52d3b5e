#pragma once
// Registers what the telemechanics folder supplies to the corrector window,
// the newer-corrector decoders, the link settings and the configurator.  The
// program block calls it once at start-up, after the newer-corrector hooks.

void RegisterTelemechHooks();
