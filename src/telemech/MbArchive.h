#pragma once
// Modes 3..5 of the controller step window: archive records one request at
// a time, alarm pages of the device memory, and the load of the controller's
// archive file into the grids.  Each start operation shows the step window
// modally and returns when it has closed; the status (MbStatus) and the stop
// key (MbStopReq) tell the caller how it ended.

#include <cstdint>

void StartArchiveRead(std::uint8_t kind, std::uint8_t count, std::uint32_t first, std::uint32_t last);
void StartMemoryRead(std::uint32_t first, std::uint32_t last);
void StartFileRead();

// Sends the request of one archive record (RxToModbusArc cleared first).
void BuildArchiveRequest(std::uint8_t kind, std::uint8_t count, std::uint32_t record);
// Sends the request of one alarm page; `arm` restarts the count of time-outs.
void SendMemoryPageRequest(bool arm, int page);

// Registers the archive checks with the receive dispatcher and the modes
// with the step window.
void RegisterMbArchive();
