#pragma once
// The parameter editing joined to the corrector window's widgets: key-down and
// key-up of every parameter field, the pressure unit buttons, the thermo
// converter group, and the parameter notebook's page kept in the window's view.

class TCorrect;

void InstallParamEditKeys(TCorrect& window);

// The virtual key code of a Qt key as the parameter routines take it.
int ParamKeyCode(int qtKey);
