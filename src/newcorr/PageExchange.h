#pragma once
// The page exchange of the newer correctors on top of the line: the page
// request, the judging of a collected reply (a page, a refusal, a page of
// 0xFF bytes), and the data-transfer unit's own port at 921 000 baud.

#include <QByteArray>
#include <cstdint>

class SerialComponent;

inline constexpr int kPageBytes = 528;
inline constexpr int kPageDataBytes = 526;

// The two request bytes (page OR 0x8000, high byte first); CurPage := page.
QByteArray BuildPageRequest(std::uint16_t page);

// Judges RxBufNewC: true for a complete page (RxDataNewC), refusal
// (PageRefused) or no-data page (PageNoData); false while incomplete or
// unrecognised.  Four 0xFF bytes are also how a no-data page begins, so they
// count as a refusal only when no byte followed them within the reply gap;
// `afterGap` is that second look.
bool CheckPageReply(bool afterGap = false);
// The same for a path of its own: four 0xFF bytes that the gap turns into a
// refusal are finished by `finish` then (a reply recognised at once is left
// to the caller).
bool CheckPageReplyThen(void (*finish)());

// The reply check of the corrector line, by the kind of the last request.
bool CheckNcReply();

// How long four 0xFF bytes wait for more before they are a refusal, ms.
int& PageReplyGapMs();

// --- the transfer unit's port ---
SerialComponent& XComm_NewQVU();
struct QvuTimings {
    int replyMs = 250;      // tRSV_ToutQVU
    int beforeOpen = 300;
    int reopenPause = 500;
};
QvuTimings& QvuTiming();

// Sends one request (the trailer is appended here); false with a port flag
// when the port is missing or the write fails.
bool SendQvuRequest(bool isNew, const QByteArray& frame);
void OpenQvuPort();
void CloseQvuPort();
void ReopenQvuPort();
// The port's data event.
void XComm_NewQVUData(const QByteArray& bytes);
