#pragma once
// The developer log of the newer-device exchange: coloured lines and hex
// dumps in the exchange window's hidden log.  Nothing is written while the
// window's device list is not built or its developer switch is off, or while
// no log edit is attached.

#include <QByteArray>
#include <QString>
#include <QStringList>

class QTextEdit;

// The log edit of the exchange window (RichEdit_Win); null detaches it.
void SetDebugLogEdit(QTextEdit* edit);
QTextEdit* DebugLogEdit();

// Whether lines are written now (callers skip building the long ones).
bool DebugLogOn();
// Kinds 0 maroon, 1 green, 2 red, 4 fuchsia, 5 money green, 7 purple, 8 blue;
// others write nothing.
void AddDebugLine(int kind, const QString& text);
// A red time stamp, then the frame: kinds 0, 1, 2 one line in black, green
// or red; kind 3 (pages, while NewCDebugLog) a head line and 16 bytes a line.
void AddDebugDump(int kind, const QByteArray& frame);
// The lines of a dump after its time stamp.
QStringList DebugDumpLines(int kind, const QByteArray& frame);

// Lines the line layer writes while the developer log is switched on: a
// sent request (purple) and received bytes (black).
void AddDebugTxLine(const QString& text);
void AddDebugRxLine(const QString& text);
