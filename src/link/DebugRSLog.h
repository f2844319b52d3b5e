#pragma once
// What the exchange monitor writes: the lines of a frame, of an exchange
// error and of a printer-port memory block, the page limit, and the
// printer-port memory dump.  No widgets here; the window TDebug_RS
// (link/DebugRS.h) holds the boxes and shows the lines.

#include "link/HexDump.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The three boxes of one page.
struct MonitorPageBoxes {
    bool hex = true;     // "к. б / HEX "
    bool chars = false;  // "СИМ"
    bool time = true;    // "ВРЕМЯ"
};

// "Ф" and the bytes per formatted line.
struct MonitorFormat {
    bool formatted = true;
    int width = 32;
};

inline constexpr int kMonitorPageLines = 500;
// A page is emptied before an entry that would take it past kMonitorPageLines.
bool MonitorPageMustClear(int held, int adding);

// The bytes-per-line box read as a number; 32 when it holds none, at least 1.
int MonitorLineWidth(const QString& text);

// A sent or received frame with the boxes of its page.
QStringList FrameEntryLines(const DumpBytes& frame, const MonitorPageBoxes& boxes, const MonitorFormat& fmt);
// The four lines of a classic exchange error (code 1..6): the request that
// was sent last and what came back.
QStringList ExchangeErrorLines(int code, const DumpBytes& request, const DumpBytes& reply);
// One block of the printer-port transfer unit's memory, on the receive page.
QStringList LptBlockLines(int block, const QByteArray& bytes, const MonitorPageBoxes& boxes,
                          const MonitorFormat& fmt);
// The character form in lines: one up to 150 bytes, else bytes 1..150 and
// 150..end (byte 150 in both).
QStringList CharFormLines(const DumpBytes& frame);

// The printer-port transfer unit, registered by its reader: reset, and one
// 256-byte read at chip 0..3 and address; nothing on a failed read.
struct LptDumpHooks {
    std::function<void()> ResetUnit;
    std::function<std::optional<QByteArray>(int chip, int address, bool invert)> ReadBlock;
    // The dump is over: the port goes back to whoever else needs it.
    std::function<void()> ReleaseUnit;
    // Whether there is a unit to dump; unset counts as yes.
    std::function<bool()> Available;
};
LptDumpHooks& LptDumpHook();

// Reads the unit's memory from block `first` to block `last` (128 blocks of
// 256 bytes per chip), handing each block to `show`, pumping messages before
// each read so that `stop` can be set meanwhile.  A failed read shows the
// LPT exchange error and ends the dump; so does the end of chip 3.
void DumpLptMemory(int first, int last, bool invert, const bool& stop,
                   const std::function<void(int block, const QByteArray& bytes)>& show);
