#pragma once
// The memory copy a data-transfer unit carries of a classic corrector: four
// chips of 32 KB, 512 blocks of 256 bytes (block n in chip n / 128 at
// (n % 128) * 256; the archive pages in the corrector's order, so block n is
// page n % 256 of bank n / 256).  The top of chip 3 holds:
//   0x7C00  coefficient block (1.01, 2.01 and 1.02 lines: parameter words
//           157..184), its 16-bit sum of bytes 0..253 in bytes 254-255
//   0x7D00  identification, 32 characters (0x7D20-0x7D3F neither checked
//           nor summed: the rest of the identification, then zeros)
//   0x7D40  parameter memory bytes 0..701, then at 0x7FFE the 16-bit sum of
//           0x7D40..0x7FFD, low byte first
// The sister family keeps its identification at 0x7DC0 and parameter bytes
// 0..509 at 0x7E00, summed up to 0x7FFD, the sum at 0x7FFE.

#include <QByteArray>

#include "sim/lib/ClassicImage.h"

namespace sim {

constexpr int kTransferChipSize = 0x8000;
constexpr int kTransferImageSize = 4 * kTransferChipSize;

QByteArray TransferImage(const ClassicImage& img);
QByteArray SisterTransferImage(const ClassicImage& img);

// The unsigned 16-bit sum (wrapping) of bytes [from, to] of a chip.
quint16 TransferSum(const QByteArray& chip, int from, int to);
// Offset of a chip-3 address in the whole image.
constexpr int Chip3(int address) { return 3 * kTransferChipSize + address; }

}  // namespace sim
