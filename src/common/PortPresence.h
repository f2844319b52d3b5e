#pragma once
// Port names as the program uses them ("COM3", "COM12") and whether such a
// port is on the machine.

#include <QString>

// The device path of a port name, resolved in the program folder (see
// platform/ComPorts.h); empty for a name that is not "COMn".
QString ComPortPath(const QString& name);

// True when the port exists, free or held open by any program.  The port is
// never opened, so asking raises no control line.
bool TestComPort(const QString& name);
