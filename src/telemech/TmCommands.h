#pragma once
// The three coil commands of a telemechanics device: zero of the pressure
// sensor's error, erasing every volume counter and resetting the device's state
// registers.  Each sends its one Modbus frame and opens the measurement
// window, which waits for the unit's answer.

void SendZeroPressure();
void SendEraseVolumes();
void SendResetState();
