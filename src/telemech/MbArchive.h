#pragma once
// Modes 3..5 of the controller step window: archive records one request at
// a time, alarm pages of the device memory, and the load of the controller's
// archive file into the grids.  Each start operation shows the step window
// modally and returns when it has closed; the status (MbStatus) and the stop
// key (MbStopReq) tell the caller how it ended.

#include <cstdint>

class QTimer;

void StartArchiveRead(std::uint8_t kind, std::uint8_t count, std::uint32_t first, std::uint32_t last);
void StartMemoryRead(std::uint32_t first, std::uint32_t last);
void StartFileRead();

// Sends the request of one archive record (RxToModbusArc cleared first).
void BuildArchiveRequest(std::uint8_t kind, std::uint8_t count, std::uint32_t record);
// Sends the request of one alarm page; `arm` restarts the count of time-outs
// and the reply time-out.  A missing port sends nothing and sets no status:
// the time-out ends the read.
void SendMemoryPageRequest(bool arm, int page);

// The step window's archive timers (5 ms each), started by the step window
// and the receive dispatcher, stopped when the window closes.
QTimer& ArchiveStepTimer();   // tStepRdArc: after each archive reply, once
QTimer& MemoryStepTimer();    // tStepRdEEx: while alarm pages are read
QTimer& FileStageTimer();     // tRdFile: one stage of the file load a tick
void ArchiveStepTick();
void MemoryStepTick();
void FileStageTick();
void StopArchiveTimers();

// Registers the archive checks with the receive dispatcher.
void RegisterMbArchive();
