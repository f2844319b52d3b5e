/*
 * Resolves a port name in the recorded program folder, or a freshly resolved one while that is
 * empty, then probes for the device.
 */
#include "common/PortPresence.h"

#include "platform/ComPorts.h"
#include "platform/ProgramDir.h"
#include "shell/ProgramState.h"

QString ComPortPath(const QString& name)
{
    const QString& dir = St().ExeDir;
    return ResolveComPort(name, dir.isEmpty() ? ResolveProgramDir() : dir, OnBoardPortFolder());
}

bool TestComPort(const QString& name) { return IsSerialDevicePresent(ComPortPath(name)); }
