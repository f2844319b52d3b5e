#pragma once
// The serial transfer unit's carrier files on the program's side: the check of
// a zone's chip-3 image after a read, and the load of one zone into the
// corrector window, followed by the database write.

#include <QByteArray>
#include <QString>
#include <functional>

// Zone states of the unit's zone table and of the program's own verdicts.
enum QvuZoneState : int {
    ZoneNoData = 0,
    ZoneIncomplete = 1,
    ZoneNormal = 3,
    ZoneBlockSum = 5,
    ZoneParamSum = 6,
    ZoneOldSoftware = 7,
};
// The zone box text of a state; empty for states without one.
QString QvuZoneStateText(int state);

// The identification of a chip-3 image (first 32 characters at 0x7D00) into
// the version field, its model letter applied; then the parameter-area and
// coefficient sums: ZoneNormal, ZoneParamSum or ZoneOldSoftware.
int CheckQvuZoneImage(const QByteArray& chip3);

// Loads zone `zone` (1-based) of the chip files, whose first zone is
// `startZone`, into the corrector window.  `askStop` is asked on a damaged
// block with the question text; true stops.  Answers true when all 512
// blocks went in (the database write is then started).
bool LoadQvuZone(int zone, int startZone, const std::function<bool(const QString&)>& askStop);
