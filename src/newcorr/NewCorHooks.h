#pragma once
// Registers what the newer-corrector folder supplies to the line, the receive
// dispatcher and the corrector window.  The program block calls it once at
// start-up.

void RegisterNewCorHooks();
