/*
 * Derives IsNewCor from whether the device's page file exists; Fw47bFeatures is only raised here,
 * never cleared.
 */
#include "telemech/TmServices.h"

#include "classic/OldCopies.h"
#include "shell/ProgramState.h"

#include <QFileInfo>

void DetectPageFileDevice(const QString& deviceName)
{
    ProgramState& s = St();
    s.IsNewCor = QFileInfo::exists(PageFileName(deviceName));
    if (s.IsNewCor)
        s.Fw47bFeatures = true;
}

void ScanSensorSlots() {}
