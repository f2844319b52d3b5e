#pragma once
// The stream transfer of the newer correctors in direct-access mode: after
// the stop frame has been answered, one request makes the device send a run
// of pages back to back as 528-byte blocks (4-byte short blocks for pages it
// cannot give).  The bytes collect in the stream buffer; a 500 ms control
// timer parses them, and once the run is complete stores the blocks in the
// open page file and moves the read position of the kind in work.
//
// Only pages of the requested run are taken, in whatever order they come, a
// repeated page counted once; any other block (bad head, bad trailer, a page
// outside the run) ends the stream as failed, keeping what came before it.

#include <QByteArray>
#include <array>
#include <cstdint>

class QTimer;

inline constexpr int kStreamMaxPages = 50;
inline constexpr int kStreamMinPages = 3;
inline constexpr int kStreamBufBytes = kStreamMaxPages * 528;
inline constexpr int kStreamAnswerBytes = 36;
inline constexpr int kShortBlockBytes = 4;
inline constexpr int kStreamBlocks = kStreamMaxPages + 1;

namespace StreamBlock {
enum : std::uint8_t { NotParsed = 0, Short = 1, Good = 2, Bad = 3 };
}

struct NcStreamState {
    QByteArray StreamBuf;   // its size is the received length
    std::uint16_t StreamStart = 0, StreamEnd = 0, StreamCount = 0;
    std::array<std::uint8_t, kStreamBlocks> StreamBlockState{};
    std::array<std::uint16_t, kStreamBlocks> StreamBlockPage{};
    std::array<bool, kStreamBlocks> StreamBlockSeen{};
    std::uint16_t StreamStoredCount = 0;   // distinct pages of the run taken by the last parse
    std::uint16_t StreamLeadCount = 0;     // of those, the unbroken run from StreamStart
    bool StreamDone = false;
    bool StreamFailed = false;             // ended on a block that is not taken
    std::uint16_t DebNextPage = 0;         // the stream test: the next page it asks for
};
NcStreamState& NcStream();

// 1E E1 69 96, first page, count (both little-endian), 00 00, plain CRC;
// StreamStart := first, StreamEnd := first + count.
QByteArray BuildStreamRequest(std::uint16_t first, std::uint16_t count);
// 1E E1 96 69 and its plain CRC.
QByteArray BuildStreamStop();
// False below 3 pages (read page by page); above 50 cut to 50.
bool ClampStreamCount();

// The reply check of a stream frame: 36 bytes holding 1E E1 in the first 34
// and ending in their plain CRC.  Confirms stream mode.
bool CheckStreamAnswer();

void ResetStreamBuffers();
// Bytes from the line while the stream runs; past the buffer's size dropped.
void AppendStreamBytes(const QByteArray& bytes);
void ParseStreamBlocks(bool store);
void StoreStreamPage(int page, const QByteArray& block);

// Sends the request for `count` pages from `first` (a repeat: no reply timer)
// and starts the control timer.  With the developer panel's stream test on,
// nothing is sent: its test timer asks for the run's pages one by one.
void StartStreamTransfer(std::uint16_t first, std::uint16_t count);
// tContrStreamData: 500 ms while a stream runs.
QTimer& ContrStreamDataTimer();
void ContrStreamDataTick();

// The stream test: tDebStreamData (5 ms, once) asks for the next page of the
// run as an ordinary page request; each whole reply restarts it.
QTimer& DebStreamDataTimer();
void DebStreamDataTick();
// The developer panel's stop: the stream no longer takes bytes, and what
// came is parsed into the open page file.
void StopStreamTest();
