#pragma once
// Archive memory of the classic correctors and the page requests that read it.
//
// Two banks of 256 pages of 256 bytes: read kind 0x20 asks for a page of bank
// 0, 0x21 for a page of bank 1, with count 0 meaning the whole 256 bytes.
// Each archive has a fixed page range and a fixed record size.  What goes out
// is described here as a request (kind, page, count, further pages); the frame
// itself is built by the link.

#include "classic/ArchiveGrid.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

enum class ClassicArchive : std::uint8_t {
    Alarm, Hourly, Operative, Interventions, Daily, Monthly, Service,
};

inline constexpr std::uint8_t PageKindBank0 = 0x20;
inline constexpr std::uint8_t PageKindBank1 = 0x21;
inline constexpr std::uint8_t WholePageCount = 0;   // count byte asking for 256 bytes
inline constexpr int ClassicPageSize = 256;
inline constexpr int ClassicBankPages = 256;

// Service archive sizes by firmware (set with the model layout).
inline constexpr std::uint8_t ServicePagesMoreLong = 23;
inline constexpr std::uint8_t ServicePagesMoreShort = 15;

struct ClassicArchiveArea {
    ClassicArchive archive;
    std::uint8_t task;            // read task number (ReadItem)
    std::uint8_t kind;            // PageKindBank0 or PageKindBank1
    std::uint8_t firstPage;
    std::uint8_t furtherPages;    // after the first; the service archive's longest layout
    std::uint8_t recordSize;
    std::uint8_t recordsPerPage;  // the operative archive's last page holds only 8
    ArchiveKind grid;
};

inline constexpr std::array<ClassicArchiveArea, 7> ClassicMemoryMap = {{
    {ClassicArchive::Alarm, 6, PageKindBank0, 0, 51, 16, 16, ArchiveKind::Alarm},
    {ClassicArchive::Hourly, 3, PageKindBank0, 52, 203, 32, 8, ArchiveKind::Hourly},
    {ClassicArchive::Operative, 9, PageKindBank1, 0, 127, 16, 16, ArchiveKind::Operative},
    {ClassicArchive::Interventions, 7, PageKindBank1, 128, 63, 16, 16, ArchiveKind::Interventions},
    {ClassicArchive::Daily, 4, PageKindBank1, 192, 31, 64, 4, ArchiveKind::Daily},
    {ClassicArchive::Monthly, 5, PageKindBank1, 224, 7, 64, 4, ArchiveKind::Monthly},
    {ClassicArchive::Service, 10, PageKindBank1, 232, ServicePagesMoreLong, 8, 32, ArchiveKind::Service},
}};

const ClassicArchiveArea& ArchiveArea(ClassicArchive archive);
std::optional<ClassicArchive> ArchiveByTask(int task);
// The archive whose decoder takes a good page reply: kind 0x20 with tasks 3
// and 6, kind 0x21 with tasks 4, 5, 7, 9 and 10.
std::optional<ClassicArchive> ArchiveOfReply(std::uint8_t kind, int task);

// One page read as the link sends it: kind, second frame byte, count byte, and
// the pages still to follow, for the read task `task`.
struct ClassicReadRequest {
    std::uint8_t kind = 0;
    std::uint8_t page = 0;
    std::uint8_t count = WholePageCount;
    std::uint16_t blocksLeft = 0;
    std::uint8_t task = 0;
    bool operator==(const ClassicReadRequest&) const = default;
};

// The first page of a full read; servicePagesMore counts for the service archive only.
ClassicReadRequest FullReadRequest(ClassicArchive archive, std::uint8_t servicePagesMore);
// The request after a good page: the next page (page numbers wrap as bytes),
// one further page fewer.  Only meaningful while blocksLeft > 0.
ClassicReadRequest NextPageRequest(const ClassicReadRequest& request);
// Every page of a full read, in order.
std::vector<ClassicReadRequest> FullReadPlan(ClassicArchive archive, std::uint8_t servicePagesMore);
// A single page at a cursor, nothing following (the page-by-page reads).
ClassicReadRequest OnePageRequest(ClassicArchive archive, std::uint8_t page);

// Pages to request next in a page-by-page read; the rows of such a read are
// numbered by their place in the archive.
struct ClassicPageCursors {
    std::uint16_t HourPageCursor = 52;
    std::uint16_t DayPageCursor = 192;
    std::uint16_t AlarmPageCursor = 0;
    std::uint16_t InterventionPageCursor = 128;
    std::uint16_t MonthPageCursor = 224;
    std::uint16_t OperativePageCursor = 0;
    std::uint16_t ServicePageCursor = 232;

    std::uint16_t cursorOf(ClassicArchive archive) const;
};
