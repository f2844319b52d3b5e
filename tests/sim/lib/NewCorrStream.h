#pragma once
// The newer corrector's stream of blocks with the stream faults applied:
// out of order, a bad head, a block outside the requested range, a block
// twice (SimFaults.h).

#include <QByteArray>
#include <QStringList>
#include <vector>

#include "sim/lib/NewCorrDevice.h"
#include "sim/lib/SimFaults.h"

namespace sim {

// The blocks as they follow each other: a full block where bytes 2-3 are
// the complement of the page number in bytes 0-1, else a 4-byte one.
std::vector<QByteArray> SplitStreamBlocks(const QByteArray& blocks);

// The stream answer to `r` spoiled by the stream faults that match it.
QByteArray SpoilStream(FaultSet& faults, const NcRequest& r, const NewCorrImage& img, const QByteArray& blocks,
                       QStringList* notes);

}  // namespace sim
