/*
 * Keeps, for each selection kind, the device's write position, where the next read begins and
 * where it stops, all in the one state object that Quiz() returns. ComputePointerPages has to run
 * before a kind is chosen, because NextSelectedKind judges by the device time whether the kind has
 * data. InitKindPositions then sets the range, ScanPageRecords fills the record scan from a page,
 * and ReachedStop and the Take functions turn that scan into a start position. CommitKind and
 * MarkKindDone close a kind by making start and stop equal.
 */
#include "newcorr/ReadPositions.h"

#include "common/Checksum.h"
#include "common/DateUtil.h"
#include "link/NewCorLine.h"
#include "newcorr/DebugLog.h"
#include "newcorr/LastQuiz.h"
#include "newcorr/NcState.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"

#include <array>

NcQuizState& Quiz()
{
    static NcQuizState s;
    return s;
}

namespace {
// By selection kind.
constexpr std::array<int, kSelKinds> kAreaIds = {0, 0, 2, 5, 6, 8, 3, 0, 0, 4, 0, 7, 1, 0};
constexpr std::array<int, kSelKinds> kSummaryRows = {0, 0, 1, 2, 3, 4, 7, 0, 0, 6, 0, 8, 5, 0};
constexpr int kRecordsOffset = 12;

// Three languages per state code, so the texts of code c begin at index 3 * c.
const std::array<const char*, 24> kStateTexts = {
    "не опитувався", "не опрашивался", "not interviewed",
    "не завершено RS", "не завершен RS", "not completed RS",
    "опитування RS норма", "опрос RS норма", "polling RS norm",
    "опитування зап.БД RS", "опрос зап.БД RS", "DB write polling RS",
    "не завершено QVU", "не завершен QVU", "not completed QVU",
    "опитування QVU норма", "опрос QVU норма", "survey QVU norm",
    "опитування зап.БД QVU", "опрос зап.БД QVU", "Polling a QVU DB write",
    "немає даних", "нет данных", "there is no data",
};

NcQuizState& q() { return Quiz(); }

bool validKind(int k) { return k >= 0 && k < kSelKinds; }

const NcArea* areaOf(int k)
{
    const int a = AreaOfKind(k);
    return a < 0 ? nullptr : &NcAreaTable[std::size_t(a)];
}

int recordsPerPage(int k)
{
    // Capped at the size of the scan arrays, so any slot below the result can index RecordValid
    // and RecordTimes. A kind without an area gives 0.
    const NcArea* a = areaOf(k);
    return a ? std::min<int>(a->recordsPerPage, int(q().RecordValid.size())) : 0;
}

std::uint16_t firstPage(int k)
{
    const NcArea* a = areaOf(k);
    return a ? a->firstPage : 0;
}

// The valid record of 0..LastValidRecord with the greatest time, a later one
// winning a tie; -1 when none is valid.
int newestRecord(int k)
{
    int best = -1;
    // LastValidRecord gives 0 even when nothing is valid, so slot 0 is still visited and the
    // validity test below has to reject it.
    const int last = LastValidRecord(k);
    for (int j = 0; j <= last; ++j)
        if (q().RecordValid[std::size_t(j)] &&
            (best < 0 || q().RecordTimes[std::size_t(j)] >= q().RecordTimes[std::size_t(best)]))
            best = j;
    return best;
}

void takeRecord(int k, int j)
{
    // Only time and slot change; the page fields must already name the page that was scanned.
    q().StartPos[std::size_t(k)].time = q().RecordTimes[std::size_t(j)];
    q().StartPos[std::size_t(k)].slot = std::uint16_t(j);
}

// A kind without data is finished at once with the no-data state.
void finishWithoutData(int k)
{
    // Outside stream mode NextSelectedKind never offers the daily alarms on their own, so they are
    // closed here together with the daily archive.
    if (k == SelKindNo::Daily && !q().StreamMode) {
        DailyAlarmFinish();
        CommitKind(SelKindNo::Daily, QuizCode::NoData);
        CommitKind(SelKindNo::DailyAlarm, QuizCode::NoData);
        return;
    }
    // Has to come before CommitKind, which copies the start position into the stop position.
    TakeMaxRecordTime(k);
    CommitKind(k, QuizCode::NoData);
}

bool kindHasData(int k)
{
    // A zero device time means no data. Such a kind is also closed here, so the call changes the
    // state and is not a pure test.
    if (q().DevPos[std::size_t(k)].time != 0)
        return true;
    InitKindPositions(k);
    q().SelKind = std::uint8_t(k);
    finishWithoutData(k);
    return false;
}

bool ticked(int k) { return k < q().SelReadText.size() && q().SelReadText.at(k) == u'1'; }
} // namespace

RecordStampReader& RecordStampHook()
{
    static RecordStampReader h;
    return h;
}

std::function<int(int)>& GridRowCountHook()
{
    static std::function<int(int)> h;
    return h;
}

int AreaOfKind(int k)
{
    for (int i = 1; i < int(NcAreaTable.size()); ++i)
        if (NcAreaTable[std::size_t(i)].kind == k)
            return i;
    return -1;
}

int AreaIdOfKind(int k) { return validKind(k) ? kAreaIds[std::size_t(k)] : 0; }

int SummaryRowOfKind(int k) { return validKind(k) ? kSummaryRows[std::size_t(k)] : 0; }

QString QuizStateText(int code)
{
    if (code < 0 || code > 7)
        return QString();
    return Tx(kStateTexts, 3 * code);
}

// Splits each record pointer into page and slot. With 10 records a page, pointer 23 gives page 2
// and slot 3, and absPage adds the first page of the area.
void ComputePointerPages()
{
    for (int k = 0; k < kSelKinds; ++k) {
        KindPosition& dev = q().DevPos[std::size_t(k)];
        const NcArea* a = areaOf(k);
        const int id = AreaIdOfKind(k);
        if (!a || id == 0) {
            dev = {};
            q().DevRecPtr[std::size_t(k)] = 0;
            continue;
        }
        std::uint16_t ptr = St().PageIndex12[std::size_t(id)];
        // Pointers count from 0, so one equal to the record count is already outside the area.
        if (ptr >= a->records) {
            AddDebugLine(2, QStringLiteral("pointer ") + QString::number(ptr) + QStringLiteral(" / area ") +
                                QString::number(id));
            ptr = 0;
        }
        q().DevRecPtr[std::size_t(k)] = ptr;
        dev.time = Nc().AreaStampSec[std::size_t(id)];
        dev.page = std::uint16_t(ptr / a->recordsPerPage);
        dev.slot = std::uint16_t(ptr % a->recordsPerPage);
        dev.absPage = std::uint16_t(a->firstPage + dev.page);
    }
}

void InitKindPositions(int k)
{
    if (!validKind(k))
        return;
    const std::size_t i = std::size_t(k);
    const std::uint8_t state = q().QuizState[i];
    // Only these states get a new start position; in the others the stored StartPos stays and the
    // read continues from it.
    if (state == QuizCode::NotPolled || state == QuizCode::NoData || state > 7) {
        if (k == SelKindNo::HourlyAlarm) {
            q().StartPos[i] = {0, 0, firstPage(k), 0};
        } else {
            // The read begins on the page after the one being written and wraps round the area, so
            // that the device's own page comes last.
            q().StartPos[i] = q().DevPos[i];
            AdvanceStartPage(k);
        }
    }
    q().StopPos[i] = q().DevPos[i];
}

void AdvanceStartPage(int k)
{
    const NcArea* a = areaOf(k);
    if (!a)
        return;
    KindPosition& s = q().StartPos[std::size_t(k)];
    s.time = 0;
    s.page = std::uint16_t(s.page + 1);
    // The page count itself (the first page of the next area) is asked once.
    if (s.page > a->pages)
        s.page = 0;
    s.absPage = std::uint16_t(a->firstPage + s.page);
    s.slot = 0;
}

void RestartStartPage(int k)
{
    if (!validKind(k))
        return;
    q().StartPos[std::size_t(k)] = {0, 0, firstPage(k), 0};
}

int LastValidRecord(int k)
{
    // Needs a non-zero time as well as a good checksum. The result 0 means either slot 0 or no
    // such record, so callers can index with it but cannot tell the two apart.
    for (int j = recordsPerPage(k) - 1; j >= 0; --j)
        if (q().RecordValid[std::size_t(j)] && q().RecordTimes[std::size_t(j)] != 0)
            return j;
    return 0;
}

void TakeNewestOfPage(int k)
{
    if (!validKind(k))
        return;
    // Goes by position on the page, not by time as TakeMaxRecordTime does.
    takeRecord(k, LastValidRecord(k));
    SetKindStart(QuizCode::RsIncomplete, k);
}

void TakeMaxRecordTime(int k)
{
    if (!validKind(k))
        return;
    const int j = newestRecord(k);
    // With no valid record the old start position is left as it was.
    if (j >= 0)
        takeRecord(k, j);
}

// Expects the scan to hold the page that StartPos names. On the device's page it looks for the
// record with the device's exact time and takes its slot.
bool ReachedStop(int k)
{
    if (!validKind(k))
        return false;
    const std::size_t i = std::size_t(k);
    if (q().StartPos[i].page != q().DevPos[i].page)
        return false;
    const int last = LastValidRecord(k);
    for (int j = 0; j <= last; ++j) {
        if (q().RecordValid[std::size_t(j)] && q().RecordTimes[std::size_t(j)] == q().DevPos[i].time) {
            takeRecord(k, j);
            return true;
        }
    }
    // No record carries the device time, yet this is still the last page, so the newest record is
    // taken and the read ends.
    TakeMaxRecordTime(k);
    return true;
}

void CommitKind(int k, std::uint8_t state)
{
    if (!validKind(k))
        return;
    q().QuizState[std::size_t(k)] = state;
    // The stop position becomes what was really read, whereas MarkKindDone moves both ends to the
    // device position.
    q().StopPos[std::size_t(k)] = q().StartPos[std::size_t(k)];
    SetKindStartStop(state, k);
}

void MarkKindDone(int k, std::uint8_t state)
{
    if (!validKind(k))
        return;
    const std::size_t i = std::size_t(k);
    q().QuizState[i] = state;
    q().StartPos[i] = q().DevPos[i];
    q().StopPos[i] = q().StartPos[i];
    SetKindStartStop(state, k);
}

void DailyAlarmPosition(int j)
{
    if (j < 0 || j >= int(q().RecordTimes.size()))
        return;
    KindPosition& a = q().StartPos[SelKindNo::DailyAlarm];
    a.time = q().RecordTimes[std::size_t(j)];
    // Four daily records fill a page and each has one alarm page of its own. Record 2 on daily
    // page 3 therefore leads to alarm page 2 + 4 * 3 = 14.
    a.page = std::uint16_t(j + 4 * q().StartPos[SelKindNo::Daily].page);
    a.absPage = std::uint16_t(firstPage(SelKindNo::DailyAlarm) + a.page);
    a.slot = 0;
}

void DailyAlarmFinish()
{
    const int j = LastValidRecord(SelKindNo::Daily);
    // The daily start must be set before the alarm position is worked out and before both are
    // stored.
    takeRecord(SelKindNo::Daily, j);
    DailyAlarmPosition(j);
    SetKindStart(QuizCode::RsIncomplete, SelKindNo::Daily);
    SetKindStart(QuizCode::RsIncomplete, SelKindNo::DailyAlarm);
}

void MarkAreasDone(int curPage)
{
    for (int i = 0; i < 8; ++i) {
        // Slot i stands for table entry i + 1, which is passed once curPage reaches the first page
        // of entry i + 2. The flag stays set, so an area is marked only once.
        bool& done = q().AreaDone[std::size_t(i)];
        if (done || curPage < NcAreaTable[std::size_t(i + 2)].firstPage)
            continue;
        done = true;
        // The daily archive counts as read together with its alarm pages.
        if (i == 7) {
            MarkKindDone(SelKindNo::Daily, QuizCode::QvuDone);
            MarkKindDone(SelKindNo::DailyAlarm, QuizCode::QvuDone);
        } else if (i != 1) {
            MarkKindDone(NcAreaTable[std::size_t(i + 1)].kind, QuizCode::QvuDone);
        }
    }
}

bool NextSelectedKind()
{
    // The search includes the current SelKind, so the caller has to move it on to get past a kind
    // it has finished.
    for (int k = q().SelKind; k < kSelKinds; ++k) {
        if (!ticked(k) || (k == SelKindNo::DailyAlarm && !q().StreamMode) || AreaOfKind(k) < 0)
            continue;
        if (!kindHasData(k))
            continue;
        q().SelKind = std::uint8_t(k);
        Nc().SelKind = std::uint8_t(k);
        Nc().SelArea = std::uint8_t(AreaOfKind(k));
        return true;
    }
    // 255 lies past the last kind, so a further call finds nothing until SelKind is set again.
    q().SelKind = 255;
    return false;
}

bool MoreArchiveKinds()
{
    for (int k = SelKindNo::Hourly; k < kSelKinds; ++k)
        if (ticked(k) && AreaOfKind(k) >= 0)
            return true;
    return false;
}

void ClearRecordScan()
{
    q().RecordValid.fill(false);
    q().RecordTimes.fill(0);
    q().RecordAlarmFlags.fill(false);
}

void ScanPageRecords(int area, const QByteArray& page)
{
    // Cleared before the area check, so a bad area number leaves an empty scan and not that of the
    // previous page.
    ClearRecordScan();
    if (area < 1 || area >= int(NcAreaTable.size()))
        return;
    const NcArea& a = NcAreaTable[std::size_t(area)];
    const int count = std::min<int>(a.recordsPerPage, int(q().RecordValid.size()));
    for (int j = 0; j < count; ++j) {
        const QByteArray record = page.mid(kRecordsOffset + j * a.recordSize, a.recordSize);
        // The first two bytes hold the checksum of the rest. A record cut off by the end of the
        // page fails the size test.
        if (record.size() != a.recordSize || record.left(2) != PrependCrc16(record.mid(2)).left(2))
            continue;
        q().RecordValid[std::size_t(j)] = true;
        // Without a reader the record counts as valid but keeps time 0, so LastValidRecord passes
        // over it.
        if (!RecordStampHook())
            continue;
        const RecordStamp stamp = RecordStampHook()(area, record);
        q().RecordTimes[std::size_t(j)] = stamp.time;
        if (!St().ChargBDOpen)
            AddDebugLine(0, QStringLiteral("время = ") + DevSecondsToDateSlashTime(stamp.time));
        // A negative status means the area has none. There are only four flags, so records from
        // slot 4 on set no flag.
        if (stamp.status >= 0 && j < int(q().RecordAlarmFlags.size())) {
            const bool alarm = (stamp.status & 0x1000) != 0;
            q().RecordAlarmFlags[std::size_t(j)] = alarm;
            if (!St().ChargBDOpen)
                AddDebugLine(0, alarm ? QStringLiteral("авария ДА") : QStringLiteral("авария НЕТ"));
        }
    }
}

void CheckGridRowCount(int areaIndex, int count)
{
    if (areaIndex != 0 && areaIndex != 1 && areaIndex != 2 && areaIndex != 4)
        return;
    // The flag is only raised here, never lowered.
    if (GridRowCountHook() && GridRowCountHook()(areaIndex) != count)
        q().EEpFromRead = true;
}
