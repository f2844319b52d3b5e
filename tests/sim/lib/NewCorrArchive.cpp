/*
 * Builds and edits archive records inside a simulated corrector image. Each change copies a page's
 * data, patches bytes and hands the whole page back through setPageData, so page 4 and the record
 * pages share no cached state here. Appending reads the newest record through page 4, counts on
 * from it, writes the next ring slot and only then moves the pointer and newest time.
 * PutNcVolumeRecord alone leaves page 4 as it was, so a test that uses it directly has to move
 * page 4 itself.
 */
#include "sim/lib/NewCorrArchive.h"

#include "sim/lib/ClassicImage.h"

namespace sim {

using namespace nc;

namespace {

constexpr int kPage4 = 4;
constexpr int kStatusAt = 112;   // record byte of the status word

// The pointer parameter (91..100) of each area id (1..10).
int PointerParam(int id)
{
    static const int kParam[] = {0, 97, 91, 94, 95, 92, 93, 96, 98, 99, 100};
    return kParam[qBound(0, id, 10)];
}

QByteArray Page4Data(const NewCorrImage& img)
{
    // An unwritten page reads as its head plus zeros, which makes every newest time 0, the mark of
    // an empty ring.
    return img.written(kPage4) ? img.page(kPage4).left(PageData) : PageHead(kPage4) + QByteArray(PageData - RecordsStart, '\0');
}

bool VolumeEntry(int entry) { return entry >= ncarea::Hourly && entry <= ncarea::Monthly; }

QDateTime Page4Clock(const NewCorrImage& img)
{
    const QByteArray p = Page4Data(img);
    auto b = [&](int i) { return int(quint8(p[12 + i])); };
    return QDateTime(QDate(2000 + b(5), b(4), b(3)), QTime(b(2), b(1), b(0)), Qt::UTC);
}

void SetPage4Clock(NewCorrImage& img, const QDateTime& c)
{
    QByteArray p = Page4Data(img);
    // The year is kept as two digits and read back as 2000 plus them, so only 2000 to 2099 survive
    // the round trip.
    const int parts[] = {c.time().second(), c.time().minute(), c.time().hour(), c.date().day(), c.date().month(),
                         c.date().year() % 100};
    for (int i = 0; i < 6; ++i)
        p[12 + i] = char(parts[i]);
    img.setPageData(kPage4, p);
}

// Replaces the record at `slot`, its CRC made anew.
void PutRecord(NewCorrImage& img, int entry, int slot, const QByteArray& fields)
{
    const nc::Area& a = AreaEntry(entry);
    slot %= a.records;
    const int n = a.firstPage + slot / a.perPage;
    QByteArray data = img.written(n) ? img.page(n).left(PageData) : PageHead(n) + QByteArray(PageData - RecordsStart, '\0');
    // Two bytes are held for the CRC, and the fields are padded or cut to the exact record size,
    // so the replace below never shifts neighbouring records.
    QByteArray rec = QByteArray(2, '\0') + fields.leftJustified(a.recordSize - 2, '\0', true);
    PutLe(rec, 0, ScannerCrc16(rec.mid(2)), 2);
    data.replace(RecordsStart + (slot % a.perPage) * a.recordSize, a.recordSize, rec);
    img.setPageData(n, data);
}

}  // namespace

// Pointers are ordered by area id, not by entry: daily is entry 2 with id 5, hence parameter 92
// and offset 364 + 2 * 1 = 366.
int NcPointerOffset(int entry) { return 364 + 2 * (PointerParam(AreaEntry(entry).id) - 91); }
// Newest times follow the entry number instead: monthly, entry 3, is at 388 + 4 * 2 = 396.
int NcNewestTimeOffset(int entry) { return 388 + 4 * (qBound(1, entry, 10) - 1); }

quint16 NcWritePointer(const NewCorrImage& img, int entry)
{
    return quint16(GetLe(Page4Data(img), NcPointerOffset(entry), 2));
}

quint32 NcNewestTime(const NewCorrImage& img, int entry) { return GetLe(Page4Data(img), NcNewestTimeOffset(entry), 4); }

void SetNcWritePointer(NewCorrImage& img, int entry, quint16 pointer)
{
    QByteArray p = Page4Data(img);
    PutLe(p, NcPointerOffset(entry), pointer, 2);
    img.setPageData(kPage4, p);
}

void SetNcNewestTime(NewCorrImage& img, int entry, quint32 seconds)
{
    QByteArray p = Page4Data(img);
    PutLe(p, NcNewestTimeOffset(entry), seconds, 4);
    img.setPageData(kPage4, p);
}

int NcNextSlot(const NewCorrImage& img, int entry)
{
    // A pointer of 0 can also mean that slot 0 is the newest, so emptiness is judged by the time.
    if (NcNewestTime(img, entry) == 0)
        return 0;
    return (NcWritePointer(img, entry) + 1) % AreaEntry(entry).records;
}

void PutNcVolumeRecord(NewCorrImage& img, int entry, int slot, quint16 number, const QDateTime& t, quint32 work,
                       quint32 std, quint16 status)
{
    // fields from record byte 2: number, time, the two counters and their tenths
    QByteArray f(AreaEntry(entry).recordSize - 2, '\0');
    // Offsets into f are two less than the record bytes, because PutRecord puts the CRC in front.
    PutLe(f, 0, number, 2);
    PutLe(f, 2, DeviceSeconds(t), 4);
    PutLe(f, 6, work, 4);
    PutLe(f, 10, std, 4);
    PutLe(f, 14, work / 10, 4);
    PutLe(f, 18, std / 10, 4);
    PutLe(f, kStatusAt - 2, status, 2);
    PutRecord(img, entry, slot, f);
}

QByteArray NcRecord(const NewCorrImage& img, int entry, int slot)
{
    const nc::Area& a = AreaEntry(entry);
    slot %= a.records;
    const int n = a.firstPage + slot / a.perPage;
    if (!img.written(n))
        return {};
    return img.page(n).mid(RecordsStart + (slot % a.perPage) * a.recordSize, a.recordSize);
}

bool NcRecordValid(const QByteArray& record)
{
    return record.size() > 2 && GetLe(record, 0, 2) == ScannerCrc16(record.mid(2));
}

int NcDailyAlarmPage(int slot) { return AreaEntry(ncarea::DailyAlarm).firstPage + slot % AreaEntry(ncarea::Daily).records; }

int AppendNcRecord(NewCorrImage& img, int entry, const QDateTime& t, quint16 status)
{
    if (!VolumeEntry(entry))
        return -1;
    quint16 number = 1;
    quint32 work = 1'000'000, std = 1'100'000;
    const QByteArray newest = NcNewestTime(img, entry) ? NcRecord(img, entry, NcWritePointer(img, entry)) : QByteArray();
    // With no valid newest record the numbering starts at 1 from the base counters; otherwise the
    // number wraps from 65535 to 0.
    if (NcRecordValid(newest)) {
        number = quint16(GetLe(newest, 2, 2) + 1);
        work = GetLe(newest, 8, 4);
        std = GetLe(newest, 12, 4);
    }
    // an hour's gas, or a day's or a month's of it
    const quint32 scale = entry == ncarea::Hourly ? 1 : entry == ncarea::Daily ? 24 : 720;
    // The step depends only on number and scale, so runs repeat exactly: the first hourly record
    // adds 1500 + 37 = 1537, giving 1001537.
    work += scale * (1500 + 37 * (number % 7));
    std += scale * (1650 + 41 * (number % 5));
    // Must be taken before the pointer and newest time are set, since it is worked out from both.
    const int slot = NcNextSlot(img, entry);
    PutNcVolumeRecord(img, entry, slot, number, t, work, std, status);
    SetNcWritePointer(img, entry, quint16(slot));
    SetNcNewestTime(img, entry, DeviceSeconds(t));
    // The record has to be in place by now, as SetNcDailyAlarm reads it back and checks its CRC.
    if (entry == ncarea::Daily && (status & NcDailyAlarmBit))
        SetNcDailyAlarm(img, slot, true);
    return slot;
}

void AppendNcHours(NewCorrImage& img, int hours)
{
    if (hours <= 0)
        return;
    const quint32 newestHour = NcNewestTime(img, ncarea::Hourly);
    QDateTime t = newestHour ? FromDeviceSeconds(newestHour) : Page4Clock(img);
    const quint32 newestDay = NcNewestTime(img, ncarea::Daily);
    QDateTime dayMark = newestDay ? FromDeviceSeconds(newestDay) : t;
    for (int i = 0; i < hours; ++i) {
        t = t.addSecs(3600);
        AppendNcRecord(img, ncarea::Hourly, t);
        // Thirty hours on an empty archive give one daily record, at the 24th hour. A daily record
        // several days old also yields just one, because the mark then jumps to t.
        if (dayMark.secsTo(t) >= 86400) {
            AppendNcRecord(img, ncarea::Daily, t);
            dayMark = t;
        }
    }
    SetPage4Clock(img, t);
}

bool SetNcDailyAlarm(NewCorrImage& img, int slot, bool on)
{
    QByteArray rec = NcRecord(img, ncarea::Daily, slot);
    if (!NcRecordValid(rec))
        return false;
    quint16 status = quint16(GetLe(rec, kStatusAt, 2));
    status = on ? quint16(status | NcDailyAlarmBit) : quint16(status & ~NcDailyAlarmBit);
    PutLe(rec, kStatusAt, status, 2);
    // The old CRC is dropped here and PutRecord computes one for the changed status.
    PutRecord(img, ncarea::Daily, slot, rec.mid(2));
    const int page = NcDailyAlarmPage(slot);
    if (!on) {
        img.clearPage(page);
        return true;
    }
    // One alarm record: number and time of its day, then the alarm block,
    // which opens with the status word that raised it.
    QByteArray f(AreaEntry(ncarea::DailyAlarm).recordSize - 2, '\0');
    f.replace(0, 6, rec.mid(2, 6));
    PutLe(f, 6, status, 2);
    PutRecord(img, ncarea::DailyAlarm, slot, f);
    return true;
}

}  // namespace sim
