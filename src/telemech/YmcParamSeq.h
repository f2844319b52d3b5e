#pragma once
// The controller's parameters read all at once and written all at once, as
// steps over the exchange engine: every start operation returns after its
// request has ended, so each step starts at most one request.  The
// positions live in St() (MbReadItem, MbSensorIndex, ParWriteStep,
// ParWriteItem); the values in the controller view.

// Items 1..16: true when the reading of them has ended (the last one read,
// or a request failed or was stopped).
bool ReadParamsStep();
// Item 17 for each measured sensor: true when the loop has ended.
bool ReadSensorsStep();
// Moves MbSensorIndex to the next sensor that is on the bus (a non-zero
// pool byte) and reports no fault (a zero state byte); false past sensor 23.
bool NextSensor();
// The serial number, the password, then write items 1..8: true while the
// sequence goes on.
bool WriteParamsStep();

// Before a write: every range check and the checks of the password, the
// clock and the bus addresses, each failure in its own error box naming
// the field; true when any failed.
bool ValidateControllerParams();

// After a full read with a serial number: the controller's archive file
// opened or created, the parameter records written and the file closed.
void StoreControllerParams();
