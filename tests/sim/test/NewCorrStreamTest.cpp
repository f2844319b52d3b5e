// The newer corrector's archive rings as page 4 tells them, its daily alarm
// pages and its stream of blocks with the stream faults, read over the line
// with requests written out byte by byte.
#include <QProcess>
#include <functional>
#include <memory>

#include "ProgramEnd.h"
#include "sim/lib/ModemSim.h"
#include "sim/lib/NewCorrArchive.h"
#include "sim/lib/NewCorrSim.h"
#include "sim/lib/SimCli.h"
#include "support/Support.h"

using namespace sim;

namespace {

QByteArray Hex(const char* text) { return QByteArray::fromHex(text); }

// Puts an unsigned number together from `size` bytes, low byte first, starting at the highest: D2
// 04 gives 0x04D2 = 1234. It holds up to four bytes, and the caller must make sure that at + size
// stays within the array.
quint32 Le(const QByteArray& b, int at, int size)
{
    quint32 v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

// Seconds since 01.01.2000, worked out here.
quint32 Since2000(const QDateTime& t)
{
    // Does not use the library's own conversion, so a mistake there cannot cancel out. 15.03.2024
    // 09:00 is 8840 days and 9 hours, 763808400 seconds.
    return quint32(QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC).secsTo(t));
}

// The CRC stands in front of the record and covers the rest of whatever length is passed, so the
// same check serves records of 128 bytes and alarm records of 512.
bool RecordSumsUp(const QByteArray& record) { return WithPlainCrc(record.mid(2)).right(2) == record.left(2); }

// A stream cut into its blocks: the page number each names and its kind.
// A block whose head is neither a page's nor a short block's is taken to be
// `badLength` bytes long.
struct Cut {
    // Both vectors get one entry per block, in order of arrival, so equal indexes belong to the
    // same block.
    std::vector<int> pages;
    std::vector<int> kinds;   // 528, 4 or 0 (bad head)
};
// Walks the bytes by what each head says. A number followed by its complement starts a page;
// failing that, four bytes that end in a complemented CRC are a short block; anything else is a
// bad head. Page 5 would start 05 00 FA FF, its short block is 05 00 FD 1F. A bad head says
// nothing about its block's size, so the caller supplies badLength, which must be above zero for
// the loop to advance.
Cut CutStream(const QByteArray& s, int badLength = 528)
{
    Cut c;
    int at = 0;
    while (at + 4 <= s.size()) {
        const int n = int(Le(s, at, 2));
        const QByteArray first4 = s.mid(at, 4);
        c.pages.push_back(n);
        if (Le(s, at + 2, 2) == (~quint32(n) & 0xFFFF)) {
            // A page cut off at the end gives fewer than 528 bytes here and fails its CRC; `at`
            // then also runs past the size and the check after the loop fails too.
            EXPECT_TRUE(EndsWithInvertedCrc(s.mid(at, 528))) << "block of page " << n;
            c.kinds.push_back(528);
            at += 528;
        } else if (EndsWithInvertedCrc(first4)) {
            c.kinds.push_back(4);
            at += 4;
        } else {
            c.kinds.push_back(0);
            at += badLength;
        }
    }
    EXPECT_EQ(at, s.size()) << "blocks end where the bytes end";
    return c;
}

// Both ends are included; with `last` below `first` the list is empty.
std::vector<int> Range(int first, int last)
{
    std::vector<int> v;
    for (int n = first; n <= last; ++n)
        v.push_back(n);
    return v;
}

// Gives tests a simulator whose image they can change first. Unlike a SetUp, startWith is called
// by the test itself, once for each image it wants, and ask() then sends a frame given as hex
// text.
class NewCorrStream : public SornTest {
protected:
    // `change` works on the image before the simulator receives it; an empty function means the
    // image as built. On a repeated call the assignment to m_sim drops the former simulator before
    // the new one starts, and the caller has closed `port` by then.
    void startWith(const NewCorrImageOptions& o, const std::function<void(NewCorrImage&)>& change = {})
    {
        options = o;
        NewCorrImage img = BuildNewCorrImage(o);
        if (change)
            change(img);
        m_sim = std::make_unique<NewCorrSim>(img);
        QString error;
        ASSERT_TRUE(m_sim->start(&error)) << error.toStdString();
        ASSERT_TRUE(port.open(m_sim->portPath()));
    }
    NewCorrSim& sim() { return *m_sim; }
    QByteArray ask(const char* frame, int replyLength)
    {
        EXPECT_TRUE(port.write(Hex(frame)));
        return port.read(replyLength);
    }

    NewCorrImageOptions options;
    ProgramEnd port;

private:
    std::unique_ptr<NewCorrSim> m_sim;
};

}  // namespace

// Page 4 names, by area, the ring slot of the newest record (hourly at byte
// 364, daily at 366) and its time (hourly at 388, daily at 392); the page of
// that slot holds a good record of that very time.
TEST_F(NewCorrStream, PageFourPointsAtTheNewestRecordsAsTheyAreAdded)
{
    // Only `days` is set in the options below, so this has to equal the default end of
    // NewCorrImageOptions.
    const QDateTime until(QDate(2024, 3, 15), QTime(9, 0), Qt::UTC);
    // Slots follow from the record count: 72 hours end in slot 71 on page 8 + 17 = 25, 30 more in
    // slot 101 on page 33. The hourly ring has 64 * 24 = 1536 slots, so two hours past a full ring
    // land in slots 0 and 1, back on page 8. The daily slot moves only when a day has passed, and
    // an invalid time stands for no daily record.
    struct Case {
        const char* what;
        int days;
        std::function<void(NewCorrImage&)> change;
        int hourlySlot, dailySlot;
        QDateTime hourlyTime, dailyTime;
        const char* pageRequest;   // the page of the newest hourly record
    } cases[] = {
        {"three days as built", 3, {}, 71, 2, until, until, "80195E45"},
        {"thirty hours more, a day passed on the way", 3, [](NewCorrImage& i) { AppendNcHours(i, 30); }, 101, 3,
         until.addSecs(30 * 3600), until.addSecs(24 * 3600), "80215F97"},
        {"a full hourly ring goes round", 64, [](NewCorrImage& i) { AppendNcHours(i, 2); }, 1, 63,
         until.addSecs(2 * 3600), until, "80089E49"},
        {"nothing recorded yet, then one hour", 0, [](NewCorrImage& i) { AppendNcHours(i, 1); }, 0, 0,
         until.addSecs(3600), QDateTime(), "80089E49"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewCorrImageOptions o;
        o.days = c.days;
        startWith(o, c.change);
        const QByteArray p4 = ask("80049E4C", 528);
        ASSERT_EQ(p4.size(), 528);
        EXPECT_TRUE(EndsWithInvertedCrc(p4));
        EXPECT_EQ(Le(p4, 364, 2), quint32(c.hourlySlot));
        EXPECT_EQ(Le(p4, 366, 2), quint32(c.dailySlot));
        EXPECT_EQ(Le(p4, 388, 4), Since2000(c.hourlyTime));
        EXPECT_EQ(Le(p4, 392, 4), c.dailyTime.isValid() ? Since2000(c.dailyTime) : 0u);
        EXPECT_EQ(Le(p4, 376, 2), 0u) << "the hourly alarm ring holds nothing";

        const QByteArray page = ask(c.pageRequest, 528);
        const QByteArray newest = page.mid(12 + (c.hourlySlot % 4) * 128, 128);
        EXPECT_TRUE(RecordSumsUp(newest));
        EXPECT_EQ(Le(newest, 4, 4), Since2000(c.hourlyTime));
        // The record before is looked up on the same page, so the first record of a page is left
        // out. In the full-ring case slot 1 is compared with slot 0, both newly added, which shows
        // the numbering going on past the wrap.
        if (c.hourlySlot % 4 > 0) {
            const QByteArray before = page.mid(12 + (c.hourlySlot % 4 - 1) * 128, 128);
            EXPECT_EQ(Le(newest, 2, 2), Le(before, 2, 2) + 1) << "numbered on";
            EXPECT_GT(Le(newest, 8, 4), Le(before, 8, 4)) << "the counter runs on";
        }
        port.close();
    }
}

// A kind the device has no record of reads time 0 on page 4, whatever its
// pointer says.
TEST_F(NewCorrStream, AKindWithoutDataReadsTimeZero)
{
    NewCorrImageOptions o;
    startWith(o, [](NewCorrImage& i) { SetNcNewestTime(i, ncarea::Daily, 0); });
    const QByteArray p4 = ask("80049E4C", 528);
    EXPECT_EQ(Le(p4, 392, 4), 0u);
    // The pointer still says slot 2 after the time was set to 0, so a reader has to go by the time
    // to know whether there is a record.
    EXPECT_EQ(Le(p4, 366, 2), 2u);
    EXPECT_NE(Le(p4, 388, 4), 0u);
}

// A daily record whose status word (record byte 112) has bit 0x1000 has its
// alarm page at 2192 + its slot; without the bit that page was never written.
TEST_F(NewCorrStream, DailyAlarmBitGoesWithItsAlarmPage)
{
    // `alarm22` and `alarm23` say which of the two daily slots must be flagged. Clearing a flag
    // has to take the alarm page away again, and flagging slot 40, which has no record, must
    // report false and change nothing.
    struct Case {
        const char* what;
        std::function<void(NewCorrImage&)> change;
        bool alarm22, alarm23;
    } cases[] = {
        {"no alarm", {}, false, false},
        {"slot 22 flagged", [](NewCorrImage& i) { EXPECT_TRUE(SetNcDailyAlarm(i, 22)); }, true, false},
        {"flagged and cleared again",
         [](NewCorrImage& i) {
             SetNcDailyAlarm(i, 22);
             SetNcDailyAlarm(i, 22, false);
         },
         false, false},
        {"a new day with an alarm",
         [](NewCorrImage& i) {
             AppendNcRecord(i, ncarea::Daily, QDateTime(QDate(2024, 3, 16), QTime(9, 0), Qt::UTC), NcDailyAlarmBit);
         },
         false, true},
        {"no record there to flag", [](NewCorrImage& i) { EXPECT_FALSE(SetNcDailyAlarm(i, 40)); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewCorrImageOptions o;
        o.days = 23;   // daily slots 0-22: slot 22 is record 2 of daily page 5 (397), slot 23 its record 3
        startWith(o, c.change);
        // Both slots are on daily page 397, as records 2 and 3. Their alarm pages follow from 2192
        // + slot, 2214 and 2215.
        struct Day {
            bool alarm;
            const char* dailyPage;
            int record;
            const char* alarmPage;
            int alarmPageNumber;
        } days[] = {{c.alarm22, "818D5E7A", 2, "88A61835", 2214}, {c.alarm23, "818D5E7A", 3, "88A7D9F5", 2215}};
        for (const Day& d : days) {
            const QByteArray daily = ask(d.dailyPage, 528);
            const QByteArray rec = daily.mid(12 + d.record * 128, 128);
            const QByteArray alarm = ask(d.alarmPage, 528);
            ASSERT_EQ(alarm.size(), 528);
            // Slot 23 stays empty unless the case adds a day. An empty slot has no valid CRC, no
            // alarm may be expected of it, and its alarm page must read as never written.
            if (!RecordSumsUp(rec)) {
                EXPECT_FALSE(d.alarm);
                EXPECT_EQ(alarm, QByteArray(528, char(0xFF)));
                continue;
            }
            EXPECT_EQ((Le(rec, 112, 2) & 0x1000) != 0, d.alarm) << d.alarmPageNumber;
            if (!d.alarm) {
                EXPECT_EQ(alarm, QByteArray(528, char(0xFF))) << d.alarmPageNumber;
                continue;
            }
            EXPECT_EQ(Le(alarm, 0, 2), quint32(d.alarmPageNumber));
            EXPECT_EQ(Le(alarm, 2, 2), ~quint32(d.alarmPageNumber) & 0xFFFF);
            EXPECT_TRUE(EndsWithInvertedCrc(alarm));
            // The alarm record fills the page from byte 12 to 524 as one block, built like the
            // others: CRC first, then number and time, which lets it be matched to its day.
            const QByteArray alarmRec = alarm.mid(12, 512);
            EXPECT_TRUE(RecordSumsUp(alarmRec));
            EXPECT_EQ(alarmRec.mid(2, 6), rec.mid(2, 6)) << "number and time of its day";
        }
        port.close();
    }
}

// The stream answer, then one stream request and its blocks as the faults
// leave them.  Three days of hours fill pages 8-25; 26 on were never written.
TEST_F(NewCorrStream, StreamBlocksAndTheirFaults)
{
    // Block numbers in `value` count from 0: block 10 of a stream from page 8 is page 18. The bad
    // head keeps its page number readable, so `pages` still lists it and only `kinds` shows 0. The
    // block outside the range is page 20, the first after 8-19, in place of page 11, and a
    // repeated block makes 13 out of 12.
    struct Case {
        const char* what;
        Fault fault;   // Silent: none
        int value;
        const char* request;
        std::vector<int> pages;
        std::vector<int> kinds;
    } cases[] = {
        {"pages 8-19 whole", Fault::Silent, -1, "1EE1699608000C000000E660", Range(8, 19),
         std::vector<int>(12, 528)},
        {"pages 22-31, the last six short", Fault::Silent, -1, "1EE1699616000A000000E556", Range(22, 31),
         {528, 528, 528, 528, 4, 4, 4, 4, 4, 4}},
        {"out of order", Fault::StreamOrder, -1, "1EE1699608000C000000E660",
         {19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8}, std::vector<int>(12, 528)},
        {"block 10 with a bad head", Fault::StreamBadHead, 10, "1EE1699608000C000000E660", Range(8, 19),
         {528, 528, 528, 528, 528, 528, 528, 528, 528, 528, 0, 528}},
        {"a short block with a bad head", Fault::StreamBadHead, 5, "1EE1699616000A000000E556", Range(22, 31),
         {528, 528, 528, 528, 4, 0, 4, 4, 4, 4}},
        {"block 3 outside the range", Fault::StreamOutside, 3, "1EE1699608000C000000E660",
         {8, 9, 10, 20, 12, 13, 14, 15, 16, 17, 18, 19}, std::vector<int>(12, 528)},
        {"block 2 twice", Fault::StreamRepeat, 2, "1EE1699608000C000000E660",
         {8, 9, 10, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, std::vector<int>(13, 528)},
    };
    NewCorrImageOptions o;
    startWith(o);
    // Sent once for the whole table; the stream requests that follow are served without another
    // one.
    const QByteArray answer = ask("1EE19669F9B4", 36);
    ASSERT_EQ(answer.size(), 36);
    EXPECT_TRUE(answer.left(34).contains(Hex("1EE1")));
    EXPECT_TRUE(EndsWithPlainCrc(answer));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim().faults().clear();
        if (c.fault != Fault::Silent) {
            FaultRule r;
            r.fault = c.fault;
            r.value = c.value;
            r.times = 1;
            sim().addFault(r);
        }
        // The comparison with std::string is by content, not by pointer. In the stream of pages
        // 22-31 the spoiled block 5 is page 27, a short one, so four bytes are to be skipped after
        // its bad head instead of 528.
        const int badLength = c.request == std::string("1EE1699616000A000000E556") ? 4 : 528;
        int bytes = 0;
        for (int k : c.kinds)
            bytes += k == 4 ? 4 : k == 0 ? badLength : 528;
        const QByteArray s = ask(c.request, bytes);
        // Stops before the blocks are cut, as a wrong total would make the later comparisons
        // meaningless. Pages 22-31 come to 4 * 528 + 6 * 4 = 2136 bytes.
        ASSERT_EQ(s.size(), bytes);
        EXPECT_TRUE(port.read(1, 150).isEmpty()) << "nothing after the blocks";
        const Cut cut = CutStream(s, badLength);
        EXPECT_EQ(cut.pages, c.pages);
        EXPECT_EQ(cut.kinds, c.kinds);
        int at = 0;
        for (size_t i = 0; i < cut.pages.size(); ++i) {
            // Each whole block is compared with the page it names itself, not with its place in
            // the stream, so reordered and repeated blocks are checked as well.
            if (cut.kinds[i] == 528 && cut.pages[i] <= 25) {
                EXPECT_EQ(s.mid(at, 528), sim().device().image().page(cut.pages[i])) << i;
            }
            at += cut.kinds[i] == 4 ? 4 : cut.kinds[i] == 0 ? badLength : 528;
        }
    }
}

// Fifty pages, 26,400 bytes, in one go through the modem, a fault of the
// device behind it included.
TEST_F(SornTest, AFullStreamPassesTheModem)
{
    ModemSim modem;
    modem.setDialDelay(20);
    QString error;
    ASSERT_TRUE(modem.start(&error)) << error.toStdString();
    NewCorrImageOptions o;
    o.days = 20;   // pages 8-127 written
    NewCorrSim corrector(BuildNewCorrImage(o));
    BridgeToNewCorr(modem, corrector);
    FaultRule repeat;
    repeat.fault = Fault::StreamRepeat;
    // Block 49 is the last of fifty, so the repeat comes at the very end and makes 51 blocks, with
    // page 57 twice.
    repeat.value = 49;
    repeat.times = 1;
    corrector.addFault(repeat);

    ProgramEnd port;
    ASSERT_TRUE(port.open(modem.portPath()));
    ASSERT_TRUE(port.write("ATE0V1\r"));
    // The command that turns the echo off is still echoed itself: 7 bytes plus the 6 of the OK
    // line. The dial command after it comes back without an echo, leaving just the 16 bytes of the
    // CONNECT line.
    EXPECT_EQ(port.read(13), "ATE0V1\r\r\nOK\r\n");
    ASSERT_TRUE(port.write("ATDP 0441234567\r"));
    EXPECT_EQ(port.read(16), "\r\nCONNECT 9600\r\n");

    ASSERT_TRUE(port.write(Hex("1EE19669F9B4")));
    EXPECT_EQ(port.read(36).size(), 36);
    ASSERT_TRUE(port.write(Hex("1EE16996080032000000EB88")));
    const QByteArray s = port.read(51 * 528, 20000);
    ASSERT_EQ(s.size(), 51 * 528);
    std::vector<int> pages = Range(8, 57);
    pages.push_back(57);
    EXPECT_EQ(CutStream(s).pages, pages);
    EXPECT_EQ(s.mid(49 * 528, 528), corrector.device().image().page(57));
}

TEST(NewCorrStreamCli, StreamFaultsAreNamedOnTheCommandLine)
{
    // A fault is written as its name, then "=" and a value, then ":" and a repeat count, the last
    // two optional. Behind a modem the same names go with --bridge-fault, and an unknown name must
    // fail the parse.
    struct Case {
        QStringList args;
        bool ok;
    } cases[] = {
        {{"newcorr", "--port", "COM3", "--fault", "stream-order:1"}, true},
        {{"newcorr", "--port", "COM3", "--fault", "stream-bad-head=10"}, true},
        {{"newcorr", "--port", "COM3", "--fault", "stream-outside=3", "--fault", "stream-repeat=2:1"}, true},
        {{"modem", "--port", "COM3", "--bridge", "newer", "--bridge-fault", "stream-repeat=0"}, true},
        {{"newcorr", "--port", "COM3", "--fault", "stream-sideways"}, false},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_EQ(ParseSimArgs(c.args, &error).has_value(), c.ok) << c.args.join(' ').toStdString() << " "
                                                                   << error.toStdString();
    }
    const QString usage = FaultHelp().join('\n');
    for (const char* name : {"stream-order", "stream-bad-head", "stream-outside", "stream-repeat"})
        EXPECT_TRUE(usage.contains(name)) << name;
}
