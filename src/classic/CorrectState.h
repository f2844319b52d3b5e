#pragma once
// State of the corrector window and of its read dialogs that the shell's
// program-wide state does not carry: where the window's data came from, the
// read kind in work, the identify window's step and the read window's request.
// Reached through Corr(); every classic unit reads and writes it directly.

#include "classic/ArchiveGrid.h"

#include <QString>
#include <cstdint>

struct CorrectState {
    // 1 prepared for a device read or a file load, 2 saving a protocol file,
    // 3 loaded from the protocol-folder view.
    std::uint8_t ReadSource = 0;
    QString PrtFilePath;                 // the protocol file the open or save dialog named
    std::uint16_t ImageSum = 0;          // running sum of the image check

    std::uint8_t ReadKind = 0;           // read kind 0..16 of StartCorrRead

    // Identify window.
    std::uint16_t VersRSStep = 0;        // 0, 1, 2, 3, 20
    bool VersRSDone = false;             // the step machine has finished
    int IdentRestarts = 0;               // identifications that disagreed in this run

    // Read window.
    std::uint8_t ReadItemFirst = 0;      // request kind the read window was opened for
    bool SingleShotRead = false;         // opened for one request (read kinds 8, 9, 10)
    std::uint16_t SelPageProgress = 0;   // selective-read pages already requested
    bool ReadUntilEmpty = true;          // the read window's "ЧИТАТЬ ДО ПУСТОЙ СТРОКИ"

    // Port window: opened by the corrector window for the serial transfer unit.
    bool InitPortFromCorr = false;
    // The transfer unit's adapter port was missing when its window was opened.
    bool QvuPortAbsent = false;

    // Address chooser: the address chosen there (copied to CorAddr when the
    // port is set up for a manual read) and the line last accepted.
    std::uint8_t CorAddrDefault = 1;
    QString LastAddrText;
    // The window's data come from an old copy of a page file.
    bool OldFileMode = false;
    // Heights of the regions the enlarge command folds away.
    ArchiveViewLayout ViewLayout;
};

CorrectState& Corr();

// Back to the initial values (program start; tests).
void ResetCorrectState();
