// The selective read against the newer-corrector simulator over a
// pseudo-terminal: which pages it asks for, by page or by stream, what lands
// in the page file and what the last-poll file keeps.
#include "NcFixture.h"
#include "NcSimAsked.h"

#include "common/Wait.h"
#include "link/NewCorLine.h"
#include "newcorr/LastQuiz.h"
#include "newcorr/NcSelective.h"
#include "newcorr/NcStream.h"
#include "newcorr/PageDecode.h"
#include "newcorr/PageFile.h"
#include "newcorr/Passport.h"
#include "newcorr/ReadPositions.h"
#include "newcorr/RecordLayouts.h"
#include "newcorr/RsNewCLogic.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"
#include "sim/lib/NewCorrSim.h"

#include <QDir>
#include <QFile>
#include <vector>

namespace {
// Page 4 as the program reads it: write pointers (records) in parameters
// 91..98 and the newest record time of area-table entry k in parameter 101 + k.
constexpr int kHourlyPointer = 91, kDailyPointer = 92, kAlarmDayPointer = 98;
// Parameters 91 to 100 are two bytes wide and start at page byte 364, so the hourly pointer lies
// at 364 and the daily one at 366.
int pointerOffset(int param) { return ParamOffset(param); }
// Stamps are four bytes wide, with entry 0 (parameter 101) at page byte 384. Entry 8, which
// setPage4() uses for the daily alarm kind, is parameter 109 at 384 + 8 * 4 = 416.
int stampOffset(int entry) { return ParamOffset(101 + entry); }

// Overwrites `size` bytes from `at`, low byte first: 0x1000 in two bytes becomes 00 10. The array
// must already reach past at + size - 1.
void put(QByteArray& b, int at, std::uint32_t v, int size)
{
    for (int i = 0; i < size; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// Absolute page numbers. A page holds four records of 128 bytes after a 12-byte head, so 384
// hourly pages make a ring of 1536 records, and a record pointer divided by 4 gives the page
// within the area.
constexpr int kHourlyFirst = 8, kHourlyPages = 384;
// The daily area follows the hourly one directly (8 + 384). Daily alarms take a whole page for one
// daily record, so record r of the daily area has its alarm page at 2192 + r.
constexpr int kDailyFirst = 392, kAlarmDayFirst = 2192;
// One character stands for one kind, and '1' selects it: the third is hourly, the fourth daily.
const char kHourlyOnly[] = "00100000000000";
const char kDailyOnly[] = "00010000000000";

} // namespace

// A test shapes the device image, calls start() to put the simulator behind COM1, then runRead(),
// and judges the read by three traces: the requests in `asked`, the page file and the last-poll
// file.
class SelectiveSim : public NcLineTest {
protected:
    void SetUp() override
    {
        // The base class comes first because it sets up edition 4, which the next line replaces.
        // In edition 0 direct access is on without a saved file, so viaModem() alone is enough to
        // get streams.
        NcLineTest::SetUp();
        St().Edition = 0;
        Quiz() = {};
        setLine(true, "300");
    }
    void TearDown() override
    {
        // The timer is stopped before the buffers and the stream state are cleared, so that no
        // tick runs on half-cleared state. The files are closed before the base class takes the
        // folder down.
        ContrStreamDataTimer().stop();
        ResetStreamBuffers();
        NcStream() = {};
        CloseReadFiles();
        Quiz() = {};
        St().StreamMode = false;
        NcLineTest::TearDown();
    }

    // Stream mode needs a modem line with direct access.
    void viaModem()
    {
        setLine(false, "300");
        St().ModemUsed = true;
    }

    // Makes the program's COM1 a link to the simulator's pseudo-terminal. The old link has to go
    // first, since QFile::link() fails when the name exists, and a test may start several devices
    // in turn. Requests are recorded from here on.
    void start(sim::NewCorrSim& device)
    {
        CloseCorrPort();   // a modem line keeps the port of the device before
        QString error;
        ASSERT_TRUE(device.start(&error)) << error.toStdString();
        QDir().mkpath(folder.path("Ports"));
        QFile::remove(folder.path("Ports/COM1"));
        ASSERT_TRUE(QFile::link(device.portPath(), folder.path("Ports/COM1")));
        WatchAsked(device, asked);
    }

    // Page 4 of the device with the given pointers (records) and stamps.
    static void setPage4(sim::NewCorrSim& device, int hourlyPtr, int dailyPtr, std::uint32_t alarmDayStamp = 0)
    {
        // Starts from the image's own page 4, so whatever is not set here keeps the simulator's
        // values. The 526 data bytes are taken without the two trailer bytes.
        sim::NewCorrImage& img = device.device().image();
        QByteArray p4 = img.page(4).left(526);
        put(p4, pointerOffset(kHourlyPointer), std::uint32_t(hourlyPtr), 2);
        put(p4, pointerOffset(kDailyPointer), std::uint32_t(dailyPtr), 2);
        put(p4, pointerOffset(97), 0, 2);
        // A stamp of 0 leaves the alarm kind as the image has it. With a stamp, the alarm pointer
        // is set equal to the daily one, matching one alarm page to one daily record.
        if (alarmDayStamp != 0) {
            put(p4, stampOffset(8), alarmDayStamp, 4);
            put(p4, pointerOffset(kAlarmDayPointer), std::uint32_t(dailyPtr), 2);
        }
        img.setPageData(4, p4);
    }

    // Runs the read as the progress window's loop does, to its result.
    void runRead(const QString& selection, int timeoutMs = 30000)
    {
        // The record is emptied by assignment, because the watcher set up in start() holds a
        // reference to this very object.
        asked = {};
        Quiz().SelKind = 1;
        Quiz().SelReadText = selection;
        SelectiveReadStart();
        NcLine().NcStep = 0;
        NcLine().ExchDone = false;
        int n = 0;
        // On a timeout the ASSERT leaves only this function. The result is then still Running, so
        // the caller's own check for Done fails as well.
        ASSERT_TRUE(WaitUntil(
            [&] {
                SelectiveReadStep();
                // Nineteen steps out of twenty run back to back; the twentieth gives up a
                // millisecond, so the loop does not spin at full load while the device answers.
                if (++n % 20 == 0)
                    DelayMs(1);
                return SelectiveReadResult() != SelResult::Running;
            },
            timeoutMs));
        // The next read learns the positions from the last-poll file only.
        Quiz() = {};
    }

    // Drops the first five requests, which are the head pages 0 to 4 of a read. The min() keeps
    // the iterator inside the vector when a read broke off earlier.
    std::vector<int> archivePages() const { return {asked.pages.begin() + std::min<std::size_t>(5, asked.pages.size()), asked.pages.end()}; }

    QByteArray pageFile() const { return folder.read(QDir(folder.path()).relativeFilePath(DevicePageFilePath())); }
    // Pages lie in the file by absolute number, 528 bytes apart: page 10 starts at byte 5280. Past
    // the end of the file the result is empty, which no page equals.
    QByteArray filePage(int n) const { return pageFile().mid(n * 528, 528); }
    int lastPollState(int k) const
    {
        // Kind k has its own 528-byte page in the last-poll file, with the state in byte 15. A
        // file too short to hold that byte gives -1. The simulated device's serial number is 4321.
        const QByteArray lq = folder.read(QDir(folder.path()).relativeFilePath(LastQuizPathForSerial(QStringLiteral("4321"))));
        return lq.size() > k * 528 + 15 ? std::uint8_t(lq.at(k * 528 + 15)) : -1;
    }

    // Both ends are included: range(0, 4) is five pages.
    static std::vector<int> range(int from, int to)
    {
        std::vector<int> r;
        for (int n = from; n <= to; ++n)
            r.push_back(n);
        return r;
    }

    // Outlives the simulators, which are locals of the tests, so the reference held by
    // WatchAsked() stays good while a device can still report.
    NcAsked asked;
};

TEST_F(SelectiveSim, AFreshHourlyReadWalksTheRingFromPastThePointerRoundToIt)
{
    sim::NewCorrSim device;
    setPage4(device, 400, 3);   // hourly pointer on page 100
    start(device);
    runRead(kHourlyOnly);
    ASSERT_EQ(SelectiveReadResult(), SelResult::Done);
    EXPECT_EQ(std::vector<int>(asked.pages.begin(), asked.pages.begin() + 5), range(0, 4));
    // Record 400 lies in page 400 / 4 = 100 of the area, absolute page 108. The walk starts one
    // page past it, runs 109 to 392, then goes on with 8 to 108, so the page holding the newest
    // records comes last.
    std::vector<int> expected = range(kHourlyFirst + 101, kHourlyFirst + kHourlyPages);
    for (int n : range(kHourlyFirst, kHourlyFirst + 100))
        expected.push_back(n);
    EXPECT_EQ(archivePages(), expected);
    // A read page by page sends no stop frame; the stream test below expects one.
    EXPECT_EQ(asked.stops, 0);
    EXPECT_EQ(lastPollState(SelKindNo::Hourly), QuizCode::RsDone);
    EXPECT_EQ(filePage(kHourlyFirst + 2), device.device().image().page(kHourlyFirst + 2));
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(SelectiveSim, AKindWithoutDataIsCommittedAsSuchWithoutARequest)
{
    sim::NewCorrSim device;   // no monthly records: its stamp is 0
    start(device);
    runRead(QStringLiteral("00001000000000"));
    ASSERT_EQ(SelectiveReadResult(), SelResult::Done);
    // The head pages are enough to decide this: page 4 carries the stamp, and nothing is asked
    // after it.
    EXPECT_EQ(asked.pages, range(0, 4));
    EXPECT_EQ(lastPollState(SelKindNo::Monthly), QuizCode::NoData);
}

TEST_F(SelectiveSim, ASecondReadAsksOnlyForThePagesWrittenSinceTheFirst)
{
    sim::NewCorrSim device;
    setPage4(device, 72, 3);
    start(device);
    runRead(kHourlyOnly);
    ASSERT_EQ(SelectiveReadResult(), SelResult::Done);
    ASSERT_EQ(lastPollState(SelKindNo::Hourly), QuizCode::RsDone);

    setPage4(device, 96, 4);   // a day later: six pages on
    runRead(kHourlyOnly);
    ASSERT_EQ(SelectiveReadResult(), SelResult::Done);
    // The pointer moved from page 72 / 4 = 18 to 96 / 4 = 24. Page 18 is asked again, because
    // records 72 to 75 share it and it may have been filled further, so seven pages are expected,
    // 26 to 32.
    EXPECT_EQ(archivePages(), range(kHourlyFirst + 18, kHourlyFirst + 24));
}

TEST_F(SelectiveSim, EachDailyRecordWithTheAlarmBitHasItsAlarmPageReadTheOthersABlankOne)
{
    // Daily page 5, record slot 2: the alarm page 2192 + 5 * 4 + 2.
    const int alarmPage = kAlarmDayFirst + 22;
    // The alarm case has to run first: it leaves a filled alarm page in the file, which the second
    // case must then see blanked.
    for (const bool alarm : {true, false}) {
        SCOPED_TRACE(alarm ? "alarm bit set" : "no alarm bit");
        ContrStreamDataTimer().stop();
        sim::NewCorrImageOptions o;
        o.days = 25;
        sim::NewCorrSim device(sim::BuildNewCorrImage(o));
        sim::NewCorrImage& img = device.device().image();
        const int dailyPage = kDailyFirst + 5;
        QByteArray data = img.page(dailyPage).left(526);
        // Slot 2 starts after the 12-byte page head and two records of 128 bytes, at byte 268.
        const int at = 12 + 2 * 128;
        if (alarm) {
            QByteArray rec = data.mid(at, 128);
            put(rec, RecordFieldOffset(1, 28), 0x1000, 2);
            // The first two bytes of a record are the CRC of the other 126. It is computed again
            // after the flag has changed, since the old value no longer fits.
            put(rec, 0, RefCrc(rec.mid(2)), 2);
            data.replace(at, 128, rec);
            img.setPageData(dailyPage, data);
        }
        img.setPageData(alarmPage, DataPage(alarmPage, '\x42').left(526));
        // 25 days make 600 hourly records, below the ring's 1536. Daily pointer 25 lies in page 6
        // of its area, so page 5, with records 20 to 23, is complete and is read.
        setPage4(device, 25 * 24 % 1536, 25);
        start(device);
        runRead(kDailyOnly);
        ASSERT_EQ(SelectiveReadResult(), SelResult::Done);
        std::vector<int> alarmRequests;
        for (int n : archivePages())
            if (n >= kAlarmDayFirst)
                alarmRequests.push_back(n);
        if (alarm) {
            EXPECT_EQ(alarmRequests, std::vector<int>{alarmPage});
            EXPECT_EQ(filePage(alarmPage), img.page(alarmPage));
        } else {
            EXPECT_TRUE(alarmRequests.empty());
            // The device's alarm page is not blank, so a blank one in the file cannot have come
            // from the device.
            ASSERT_NE(img.page(alarmPage), MakeBlankPage(alarmPage));
            EXPECT_EQ(filePage(alarmPage), MakeBlankPage(alarmPage));
        }
        EXPECT_EQ(lastPollState(SelKindNo::Daily), QuizCode::RsDone);
        // The alarm kind is committed together with the daily one, although the selection names
        // daily alone.
        EXPECT_EQ(lastPollState(SelKindNo::DailyAlarm), QuizCode::RsDone);
        // The next device is new to the program, but its page file keeps this
        // read's alarm page: a day without alarm must blank it.
        device.stop();
        QFile::remove(LastQuizPathForSerial(QStringLiteral("4321")));
    }
}

TEST_F(SelectiveSim, WithDirectAccessTheRunsComeAsStreamsAndLeaveThePageFileOfAPageRead)
{
    sim::NewCorrSim device;
    setPage4(device, 72, 3);   // hourly pointer on page 18
    start(device);
    runRead(kHourlyOnly);
    ASSERT_EQ(SelectiveReadResult(), SelResult::Done);
    const QByteArray byPages = pageFile();
    ASSERT_EQ(byPages.size(), kImageBytes);
    // Without the page file and the last-poll file the second read starts from nothing, so equal
    // contents cannot be left over from the first.
    QFile::remove(DevicePageFilePath());
    QFile::remove(LastQuizPathForSerial(QStringLiteral("4321")));

    viaModem();
    runRead(kHourlyOnly);
    ASSERT_EQ(SelectiveReadResult(), SelResult::Done);
    EXPECT_EQ(asked.stops, 1);
    // The first page alone, then runs of 50 up to the area's end, then from its start.
    const std::vector<std::pair<int, int>> runs = {{28, 50}, {78, 50}, {128, 50}, {178, 50}, {228, 50},
                                                  {278, 50}, {328, 50}, {378, 15}, {8, 19}};
    EXPECT_EQ(asked.streams, runs);
    EXPECT_EQ(archivePages(), std::vector<int>{27});
    EXPECT_EQ(lastPollState(SelKindNo::Hourly), QuizCode::RsDone);
    // Compared as a bool, so a mismatch does not print two whole images.
    EXPECT_TRUE(pageFile() == byPages);
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(SelectiveSim, TwoNewPagesInStreamModeAreAskedPageByPage)
{
    viaModem();
    sim::NewCorrSim device;
    setPage4(device, 72, 3);
    start(device);
    runRead(kHourlyOnly);
    ASSERT_EQ(SelectiveReadResult(), SelResult::Done);

    setPage4(device, 80, 3);
    runRead(kHourlyOnly);
    ASSERT_EQ(SelectiveReadResult(), SelResult::Done);
    EXPECT_TRUE(asked.streams.empty());
    // The pointer went from page 18 to page 20, so absolute pages 26 to 28 are due. With the first
    // asked alone two remain, and ClampStreamCount() refuses a run shorter than three.
    EXPECT_EQ(archivePages(), range(kHourlyFirst + 18, kHourlyFirst + 20));
}

TEST_F(SelectiveSim, TheDailyAlarmKindIsReadOnItsOwnOnlyInStreamMode)
{
    const std::uint32_t stamp = 760000000;
    for (const bool stream : {false, true}) {
        SCOPED_TRACE(stream ? "stream mode" : "page mode");
        // Page mode is the first pass, because viaModem() is not undone inside the loop.
        if (stream)
            viaModem();
        sim::NewCorrSim device;
        setPage4(device, 72, 3, stamp);
        start(device);
        runRead(QStringLiteral("00000100000000"));
        ASSERT_EQ(SelectiveReadResult(), SelResult::Done);
        bool alarmAsked = false;
        for (int n : archivePages())
            alarmAsked = alarmAsked || n >= kAlarmDayFirst;
        // A run is judged by its first page, 2192 being where the alarm area starts.
        for (const auto& [first, count] : asked.streams)
            alarmAsked = alarmAsked || first >= kAlarmDayFirst;
        EXPECT_EQ(alarmAsked, stream);
        device.stop();
    }
}

TEST_F(SelectiveSim, AStreamWithABadBlockEndsWithTheExchangeErrorAtOnceKeepingWhatCameBefore)
{
    viaModem();
    sim::NewCorrSim device;
    setPage4(device, 72, 3);
    // Page 40 of the hourly area goes out with a broken head in its stream,
    // after pages with data.
    sim::NewCorrImage& img = device.device().image();
    // Pages 28 to 47 get recognisable contents, so that stored pages can be told from blank ones
    // afterwards.
    for (int n = kHourlyFirst + 20; n < kHourlyFirst + 40; ++n)
        img.setPageData(n, DataPage(n).left(526));
    QByteArray bad = DataPage(kHourlyFirst + 40);
    // Byte 2 belongs to the complement of the page number, so head and number no longer agree.
    // setPage() takes the whole 528 bytes and lets the damaged page go out as it is.
    bad[2] = char(bad.at(2) ^ 0x5A);
    img.setPage(kHourlyFirst + 40, bad);
    start(device);
    runRead(kHourlyOnly);
    EXPECT_EQ(SelectiveReadResult(), SelResult::ExchangeError);
    EXPECT_EQ(msgs.texts(), QStringList{"Ошибка обмена!!!"});
    ASSERT_FALSE(asked.streams.empty());
    EXPECT_EQ(asked.streams.front(), std::make_pair(28, 50));
    // The run 28 to 77 contains the broken page 48. A single entry shows that the run is neither
    // repeated nor followed by the next one.
    EXPECT_EQ(asked.streams.size(), 1u);
    EXPECT_EQ(lastPollState(SelKindNo::Hourly), QuizCode::RsIncomplete);
    // The pages before the broken block are in the file, nothing after it.
    EXPECT_EQ(filePage(kHourlyFirst + 39), DataPage(kHourlyFirst + 39));
    EXPECT_EQ(filePage(kHourlyFirst + 40), MakeBlankPage(kHourlyFirst + 40));
}

TEST_F(SelectiveSim, WithoutTheWindowTheSavedDirectAccessSwitchDecides)
{
    const std::pair<int, bool> withoutFile[] = {{3, false}, {0, true}, {4, true}};
    for (const auto& [edition, on] : withoutFile) {
        St().Edition = edition;
        EXPECT_EQ(DirectAccessOn(), on) << edition;
    }
    // Edition 3 has direct access off by itself, so a true result here can come only from the
    // saved file.
    St().Edition = 3;
    folder.write(DirectAccessFileRel, "0\r\n1\r\n \r\n");
    EXPECT_TRUE(DirectAccessOn());
}
