#pragma once
// Services of the telemechanics folder that the configurator, the report
// files and the database writers call through their seams.

#include <QString>

// IsNewCor anew: set when the page file of the named device (prefix and
// serial) exists, and then the feature set of the page-file replay too.
void DetectPageFileDevice(const QString& deviceName);

// Called after the hourly, daily and monthly archives are stored; nothing
// depends on a result, so it does nothing.
void ScanSensorSlots();
