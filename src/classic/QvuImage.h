#pragma once
// The transfer units' corrector image: the check of its top (identification,
// parameter memory, coefficient block) before it is taken, the read of its
// 512 blocks from the printer-port unit, and the hand-over of each block to
// the archive page decoders by the image's sections.

#include <QByteArray>
#include <QString>
#include <cstdint>

class LptBus;
class BytePort;

// Where the image read stands.
struct QvuLptState {
    int LptChip = 0;
    int LptMemAddr = 0;
    int LptBlockNo = 0;
    int BlocksSinceCycle = 0;
    bool LptStop = false;
    bool QvuImageRefused = false;
};
QvuLptState& QvuLpt();

inline constexpr int kQvuIdentAddress = 0x7D00;
inline constexpr int kQvuParamAddress = 0x7D40;
inline constexpr int kQvuCoefAddress = 0x7C00;
inline constexpr int kQvuSumAddress = 0x7FFE;
inline constexpr int kQvuOtherIdentAddress = 0x7DC0;
inline constexpr int kQvuIdentChars = 32;

// The unsigned 16-bit sum that wraps, as the images carry it.
std::uint16_t ImageSum16(const QByteArray& bytes, std::uint16_t start = 0);

// The word an image keeps at `at`, low byte first.
std::uint16_t StoredImageSum(const QByteArray& image, int at);
// The 28 four-byte words of a coefficient block into the words of the
// model's line: the 1.02 line's elements 13..40, the 1.01 and 2.01 lines' 1..28.
void StoreCoefficientWords(const QByteArray& coef);

// Model flags from the version text (model letter and firmware); true when
// accepted.  A refused letter marks the image refused; an empty text does not.
bool AcceptImageIdentity(const QString& version);

// Checks chip 3 of the unit on the bus and, when it holds an image of this
// family with good sums, puts its identification and parameters into the
// corrector window; the read position is then chip 0, block 0.
bool AcceptQvuImage(LptBus& bus);
// The same for the sister family's layout.
bool IsOtherFamilyImage(LptBus& bus);

// Hands the block in RxData to the page decoder of its section (LptBlockNo);
// false when the decoder wants it again.
bool QvuDispatchBlock();
// The section name of LptBlockNo; grows the decoder's record counter and the
// section grid's rows, as a damaged record of a carrier file is reported.
QString QvuSectionName();

// Reads, dispatches and advances past one block; false when the block must be
// read again or the read has ended (LptStop then set).
bool QvuReadNextBlock(LptBus& bus);

// The port the printer-port unit's windows use: the one set for tests, else
// the printer port at the configured base (nullptr when it cannot be opened).
BytePort* OpenQvuBytePort();
void CloseQvuBytePort();
// Whether the printer-port unit can be reached at all (the port matches and
// may be opened); the functions that use it are off otherwise.
bool QvuBytePortAvailable();
void SetQvuBytePort(BytePort* port);   // nullptr: back to the printer port

// The exchange monitor's memory dump reads the unit through these.
void RegisterLptDumpHooks();
