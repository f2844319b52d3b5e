#pragma once
// The archive rings of a newer corrector's image as the device keeps them:
// records appended at the write pointer, and page 4 telling where.
//
// Page 4 (parameters back to back from byte 12):
//   364..383  parameters 91-100, the write pointers (16-bit, in records) of
//             the areas by id: 91 hourly (id 2), 92 daily (5), 93 monthly (6),
//             94 operational (3), 95 interventions (4), 96 special (7),
//             97 hourly alarm (1), 98 daily alarm (8), 99 and 100 areas 9, 10
//   388..427  parameters 102-111, the newest record's time (seconds since
//             01.01.2000) of area entries 1..10 in table order; 0: the
//             device has no record of that kind
// The pointer names the ring slot of the newest record, so its page (slot
// div records per page) is the one that holds the record of the newest time.
//
// Hourly, daily and monthly records (128 bytes): CRC, number (16-bit), time,
// two volume counters and two tenths of them in thousandths, and at record
// byte 112 the status word, whose bit 0x1000 marks a daily record with an
// alarm; such a record has its alarm page at 2192 + its ring slot (one
// 512-byte record: CRC, number, time, the 500-byte alarm block, two words).
//
// In a test, on the image a running simulator serves:
//   sim::NewCorrImage& img = s.device().image();
//   sim::AppendNcHours(img, 30);                 // 30 new hours, a new day on the way
//   sim::SetNcDailyAlarm(img, 22);               // daily slot 22: alarm page 2214
//   sim::SetNcNewestTime(img, sim::ncarea::Monthly, 0);   // no monthly data

#include <QDateTime>

#include "sim/lib/NewCorrImage.h"

namespace sim {

// Area entries of the memory layout (nc::AreaEntry) that hold records.
namespace ncarea {
constexpr int Hourly = 1;
constexpr int Daily = 2;
constexpr int Monthly = 3;
constexpr int Operational = 4;
constexpr int Interventions = 5;
constexpr int Special = 6;
constexpr int HourlyAlarm = 7;
constexpr int DailyAlarm = 8;
}  // namespace ncarea

constexpr quint16 NcDailyAlarmBit = 0x1000;

// Page-4 byte offsets of an area entry's (1..10) pointer and newest time.
int NcPointerOffset(int entry);
int NcNewestTimeOffset(int entry);

quint16 NcWritePointer(const NewCorrImage& img, int entry);
quint32 NcNewestTime(const NewCorrImage& img, int entry);
void SetNcWritePointer(NewCorrImage& img, int entry, quint16 pointer);
void SetNcNewestTime(NewCorrImage& img, int entry, quint32 seconds);
// The ring slot the next record of the entry goes to.
int NcNextSlot(const NewCorrImage& img, int entry);

// Writes a volume record (entries 1-3) at ring slot `slot` without moving
// page 4; `status` is the word at record byte 112.
void PutNcVolumeRecord(NewCorrImage& img, int entry, int slot, quint16 number, const QDateTime& t, quint32 work,
                       quint32 std, quint16 status = 0);
// The record at ring slot `slot` (record size bytes, CRC first); empty when
// its page was never written.
QByteArray NcRecord(const NewCorrImage& img, int entry, int slot);
bool NcRecordValid(const QByteArray& record);

// Appends a volume record to entry 1, 2 or 3 stamped `t`: numbered and
// counting on from the newest one, it moves the pointer and the newest time.
// A daily record with the alarm bit gets its alarm page.  Returns its slot.
int AppendNcRecord(NewCorrImage& img, int entry, const QDateTime& t, quint16 status = 0);
// `hours` hourly records an hour apart after the newest (or after the
// clock of page 4 when there is none), and a daily record each time a day
// has passed since the newest daily one (or since the first new hour's
// start).  The clock of page 4 moves to the last hour.
void AppendNcHours(NewCorrImage& img, int hours);
// Sets or clears the alarm bit of the daily record at ring slot `slot` and
// writes or removes its alarm page.  False when there is no record there.
bool SetNcDailyAlarm(NewCorrImage& img, int slot, bool on = true);
// The alarm page of daily slot `slot`.
int NcDailyAlarmPage(int slot);

}  // namespace sim
