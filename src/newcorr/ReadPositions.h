#pragma once
// Read positions of the archive kinds of the newer device in work: where the
// device writes, where the next read begins and where it is to stop, the
// record scan of the last archive page that moves them, and the areas that an
// image read from the transfer unit has passed.  The last-poll file keeps
// them from one run to the next (LastQuiz.h).

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

// Selection kinds 0..13.
inline constexpr int kSelKinds = 14;
namespace SelKindNo {
enum : int { ProgParams = 0, Hourly = 2, Daily = 3, Monthly = 4, DailyAlarm = 5, HourlyAlarm = 12 };
}

// Poll state codes of a kind.
namespace QuizCode {
enum : std::uint8_t { NotPolled = 0, RsIncomplete = 1, RsDone = 2, QvuDone = 5, NoData = 7 };
}

struct KindPosition {
    std::uint32_t time = 0;     // seconds since 01.01.2000
    std::uint16_t page = 0;     // within the area
    std::uint16_t absPage = 0;  // in the image
    std::uint16_t slot = 0;     // record within the page
    bool operator==(const KindPosition&) const = default;
};

struct NcQuizState {
    std::array<std::uint8_t, kSelKinds> QuizState{};
    std::array<std::uint32_t, kSelKinds> QuizWriteTime{};
    std::array<std::uint16_t, kSelKinds> DevRecPtr{};
    std::array<KindPosition, kSelKinds> DevPos{}, StartPos{}, StopPos{};
    // The record scan of the last archive page.
    std::array<bool, 34> RecordValid{};
    std::array<std::uint32_t, 34> RecordTimes{};
    std::array<bool, 4> RecordAlarmFlags{};
    // Index i: the area of table entry i + 1 has been passed by the image read.
    std::array<bool, 9> AreaDone{};
    // The kinds ticked for the selective read, one '0'/'1' each; the kind in work.
    QString SelReadText;
    std::uint8_t SelKind = 0;
    bool StreamMode = false;
    // A decoded grid's row count disagreed with its record count; the page
    // file on show was opened from the corrector window.
    bool EEpFromRead = false, PrbFromEEp = false;
};
NcQuizState& Quiz();

// Area table entry 1..12 of a kind (the first whose kind word is k); -1 none.
int AreaOfKind(int k);
// The area id naming the kind's device fields on page 4; 0 none.
int AreaIdOfKind(int k);
// Row 1..8 of the read summary grid; 0 none.
int SummaryRowOfKind(int k);
// "не опрашивался" and the others, in the interface language.
QString QuizStateText(int code);

// Device positions of every kind from the write pointers and area stamps
// that the page-4 decoder left (a pointer outside its area counts as 0).
void ComputePointerPages();

void InitKindPositions(int k);
void AdvanceStartPage(int k);
void RestartStartPage(int k);
int LastValidRecord(int k);
void TakeNewestOfPage(int k);
void TakeMaxRecordTime(int k);
bool ReachedStop(int k);
void CommitKind(int k, std::uint8_t state);
void MarkKindDone(int k, std::uint8_t state);
void DailyAlarmPosition(int j);
void DailyAlarmFinish();
// Marks the areas that `curPage` has passed as read from the transfer unit.
void MarkAreasDone(int curPage);
// From Quiz().SelKind on, the next ticked kind that has an area and data.
bool NextSelectedKind();
// Whether any archive kind is ticked for reading after the head pages.
bool MoreArchiveKinds();

void ClearRecordScan();
// The record scan of an archive page of table entry `area` (1..12): records
// whose own CRC holds are valid; their time and status come from the
// record decoder.
void ScanPageRecords(int area, const QByteArray& page);
void CheckGridRowCount(int areaIndex, int count);

// What the record decoder tells of one record of an area: its time stamp and,
// for daily records, the status word (-1 when the area has none).
struct RecordStamp {
    std::uint32_t time = 0;
    int status = -1;
};
using RecordStampReader = std::function<RecordStamp(int area, const QByteArray& record)>;
RecordStampReader& RecordStampHook();
// Rows of the corrector window's grids for CheckGridRowCount, by area index.
std::function<int(int areaIndex)>& GridRowCountHook();
