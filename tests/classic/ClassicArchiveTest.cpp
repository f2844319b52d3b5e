/*
 * Checks how a corrector's archives are requested page by page, how the pages become grid rows,
 * and how a whole memory image is decoded. The helpers build records with a date stamp and a
 * closing check byte and join them into 256-byte pages. Some tests hand such pages straight to a
 * ClassicArchiveDecoder with its own grids; others pass them as replies through the receive
 * dispatcher, which works on shared state and therefore needs cleaning before and after each test.
 * In both cases StartArchiveRead normally comes first, and the decoder's context holds the
 * settings that shape the columns.
 */
#include "support/Support.h"
#include "classic/ClassicArchive.h"
#include "classic/ClassicArchiveDecoder.h"
#include "common/Checksum.h"
#include "link/ClassicExchange.h"
#include "link/LinkHooks.h"
#include "link/ReceiveDispatch.h"
#include "shell/ProgramState.h"

#include <cstring>
#include <vector>

namespace {

// Minutes since 01.01.2000 00:00, as the records stamp them.
quint32 Minutes(const char* ddMMyyyy, int hour = 0, int minute = 0)
{
    // The text must match the pattern: daysTo returns 0 for an invalid date, which would silently
    // leave just the time of day. 01.03.2024 is 8826 days on, or 12709440 minutes.
    const QDate d = QDate::fromString(QString::fromLatin1(ddMMyyyy), "dd.MM.yyyy");
    return quint32(QDate(2000, 1, 1).daysTo(d) * 1440 + hour * 60 + minute);
}

// Low byte first: Le(7000, 2) is 58 1B. A negative number is cast to its width by the caller, so
// quint16(-1234) becomes 2E FB.
QByteArray Le(quint64 value, int n)
{
    QByteArray out;
    for (int k = 0; k < n; ++k)
        out.append(char((value >> (8 * k)) & 0xFF));
    return out;
}

QByteArray F32(float v)
{
    quint32 bits;
    // Copies the bit pattern rather than converting the number, so 1.0f becomes 00 00 80 3F.
    std::memcpy(&bits, &v, 4);
    return Le(bits, 4);
}

// Bytes to lay over a record, with their offset from its start. They must end before the last
// byte, which Rec overwrites with the check.
struct Field {
    int at;
    QByteArray bytes;
};

// A record whose bytes sum to 0 modulo 256.
QByteArray Rec(int size, quint32 minutes, std::initializer_list<Field> fields = {})
{
    QByteArray r(size, '\0');
    // The stamp takes three bytes, enough for 16777215 minutes, or nearly 32 years from 2000.
    r.replace(0, 3, Le(minutes, 3));
    for (const Field& f : fields)
        r.replace(f.at, f.bytes.size(), f.bytes);
    quint8 sum = 0;
    for (int k = 0; k < size - 1; ++k)
        sum = quint8(sum + quint8(r[k]));
    // When the sum is 0 the cast turns 0x100 into 0, so an all-zero record is valid too. That is
    // how an empty record looks.
    r[size - 1] = char(quint8(0x100 - sum));
    return r;
}

QByteArray Page(const std::vector<QByteArray>& records)
{
    QByteArray p;
    for (const QByteArray& r : records)
        p += r;
    // The zero padding reads as empty records with a correct check, so Page({rec}) with one
    // 32-byte record holds one dated and seven empty ones. Longer input is not cut.
    return p.leftJustified(256, '\0');
}

// A page of n dated records, one hour apart from `hour0` on 01.03.2024.
QByteArray DatedPage(int n, int size, int hour0 = 0)
{
    std::vector<QByteArray> recs;
    // The date stays the same when the hour wraps: hour0 = 255 starts at 15:00, because 255 % 24 =
    // 15.
    for (int k = 0; k < n; ++k)
        recs.push_back(Rec(size, Minutes("01.03.2024", (hour0 + k) % 24, 0)));
    return Page(recs);
}

class ClassicArchiveTest : public SornTest {
protected:
    // Declared before the decoder, which is constructed with a reference to it.
    ArchiveGrids grids;
    ClassicArchiveDecoder decoder{grids};
    // An alias of the decoder's own context, so a setting changed here applies to the next page
    // decoded.
    ClassicDecodeContext& ctx = decoder.context();
    ArchiveGrid& G(ArchiveKind k) { return grids.grid(k); }
    void SetUp() override { grids.SetArchiveGridHeaders(2); }
};

} // namespace

// ---- read plans ------------------------------------------------------------

TEST(ClassicReadPlan, FirstRequestsMatchTheFramesTheLinkSends)
{
    // Frame bytes as the corrector at address 1 receives them.
    struct Case {
        ClassicArchive archive;
        std::uint8_t servicePagesMore;
        // First byte, page, count and check. The first byte carries the corrector address in bits
        // 1 to 4 and the kind in the others: 0x22 is kind 0x20 for address 1.
        quint8 frame[4];
        int further;
        int lastPage;
        int task;
    };
    // For the hourly row 0x34 is page 52, and 203 further pages end at 255. Service starts at
    // 0xE8, page 232, so 15 more pages end at 247 and 23 more at 255.
    const Case cases[] = {
        {ClassicArchive::Hourly, 15, {0x22, 0x34, 0x00, 0xA9}, 203, 255, 3},
        {ClassicArchive::Daily, 15, {0x23, 0xC0, 0x00, 0x1C}, 31, 223, 4},
        {ClassicArchive::Alarm, 15, {0x22, 0x00, 0x00, 0xDD}, 51, 51, 6},
        {ClassicArchive::Interventions, 15, {0x23, 0x80, 0x00, 0x5C}, 63, 191, 7},
        {ClassicArchive::Operative, 15, {0x23, 0x00, 0x00, 0xDC}, 127, 127, 9},
        {ClassicArchive::Monthly, 15, {0x23, 0xE0, 0x00, 0xFC}, 7, 231, 5},
        {ClassicArchive::Service, 15, {0x23, 0xE8, 0x00, 0xF4}, 15, 247, 10},
        {ClassicArchive::Service, 23, {0x23, 0xE8, 0x00, 0xF4}, 23, 255, 10},
    };
    for (const Case& c : cases) {
        const quint8* f = c.frame;
        // Tests the table itself first, so a mistyped frame is not blamed on the request: 0x22 +
        // 0x34 + 0x00 = 0x56, whose complement is 0xA9.
        ASSERT_EQ(quint8(~(f[0] + f[1] + f[2])), f[3]) << "table frame check";
        ASSERT_EQ((f[0] >> 1) & 0x0F, 1) << "table frame address";
        const ClassicReadRequest r = FullReadRequest(c.archive, c.servicePagesMore);
        EXPECT_EQ(r.kind, f[0] & 0xE1) << int(c.archive);
        EXPECT_EQ(r.page, f[1]) << int(c.archive);
        EXPECT_EQ(r.count, f[2]) << int(c.archive);
        EXPECT_EQ(r.blocksLeft, c.further) << int(c.archive);
        EXPECT_EQ(r.task, c.task) << int(c.archive);

        const auto plan = FullReadPlan(c.archive, c.servicePagesMore);
        ASSERT_EQ(int(plan.size()), c.further + 1) << int(c.archive);
        // Page and remaining count move in opposite directions, so their sum stays the last page
        // number throughout the plan.
        for (std::size_t k = 0; k < plan.size(); ++k) {
            EXPECT_EQ(plan[k].page, f[1] + int(k));
            EXPECT_EQ(plan[k].blocksLeft, c.further - int(k));
            EXPECT_EQ(plan[k].kind, r.kind);
        }
        EXPECT_EQ(plan.back().page, c.lastPage) << int(c.archive);
        // Kind and task are both needed, because daily, monthly, service and other archives share
        // bank 1.
        EXPECT_EQ(ArchiveOfReply(r.kind, c.task), c.archive);
    }
    EXPECT_FALSE(ArchiveOfReply(PageKindBank1, 3));   // hourly pages live in bank 0
    EXPECT_FALSE(ArchiveOfReply(PageKindBank0, 4));
    EXPECT_FALSE(ArchiveOfReply(PageKindBank1, 1));
    EXPECT_EQ(OnePageRequest(ClassicArchive::Daily, 200), (ClassicReadRequest{0x21, 200, 0, 0, 4}));
}

// ---- the record rules --------------------------------------------------------

// ---- the read through the receive dispatcher -----------------------------------

namespace {

// The receive dispatcher with the shared decoder and no port: a request only
// lands in LastRequest (ExchAbort), replies are fed as the port delivers them.
class ArchiveDispatchTest : public SornTest {
protected:
    void SetUp() override
    {
        // The hooks, decoder and grids are shared by the whole program, so leftovers are removed
        // before this test's own hooks go in; clean() would wipe them if it ran later.
        clean();
        CorrectGrids().SetArchiveGridHeaders(2);
        LinkHook().DecodeArchivePage = DecodeArchivePage;
        // Called once for each request sent, repeats included, which makes sends the number of
        // requests.
        LinkHook().StepProgressBar2 = [this] { ++sends; };
        LinkHook().ReadGaugeMax = [this] { ++gaugeMax; };
        St().ExchAbort = true;
    }
    // The hooks capture this object and must be gone before it is destroyed.
    void TearDown() override { clean(); }
    static void clean()
    {
        ReplyTimer().stop();
        LinkHook() = LinkHooks{};
        // Assigns into the existing context, so the reference held in ctx stays valid.
        ClassicDecoder().context() = ClassicDecodeContext{};
        CorrectGrids() = ArchiveGrids{};
    }

    void start(ClassicArchive archive)
    {
        const ClassicReadRequest r = ClassicDecoder().StartArchiveRead(archive, 15);
        // The task is recorded before the request goes out, because a reply is matched to its
        // archive by task as well as by page kind.
        St().ReadItem = r.task;
        SendReadRequest({.kind = r.kind, .start = r.page, .count = r.count, .retries = 2,
                         .blocksLeft = r.blocksLeft});
    }
    // Status 0, the page and the frame check.
    static void reply(const QByteArray& page)
    {
        QByteArray r(1, '\0');
        r += page;
        // The check covers the status byte and the page, so it is computed before it is appended
        // itself.
        r.append(char(ByteChecksum(r)));
        ReceiveDispatch(r);
    }
    static QByteArray lastFrame() { return St().LastRequest.toHex(); }
    // Tasks are numbered from 1, the flags from 0.
    static bool taskDone(int task) { return St().ReadItemFlags[task - 1] == 1; }

    ClassicDecodeContext& ctx = ClassicDecoder().context();
    ArchiveGrid& G(ArchiveKind k) { return CorrectGrids().grid(k); }
    int sends = 0;
    int gaugeMax = 0;
};

} // namespace

TEST_F(ArchiveDispatchTest, HourlyReadAsksForEveryPageThenEnds)
{
    start(ClassicArchive::Hourly);
    EXPECT_EQ(lastFrame(), "223400a9");
    EXPECT_EQ(St().ReqBlocksLeft, 203);
    // The test only feeds replies; the dispatcher must ask for the next page by itself after each
    // one. Pages 52 to 255 are 204 pages.
    for (int p = 52; p <= 255; ++p) {
        ASSERT_EQ(St().ReqBlock, p);
        ASSERT_FALSE(taskDone(3)) << p;
        reply(DatedPage(8, 32, p));
    }
    // One request from start() and 203 from the dispatcher.
    EXPECT_EQ(sends, 204);
    EXPECT_TRUE(taskDone(3));
    EXPECT_FALSE(St().PollReadOk);
    // 204 pages of 8 records. Row 0 is the header and record numbers start at 0, so row 1632
    // carries 01631.
    EXPECT_EQ(G(ArchiveKind::Hourly).recordCount(), 1632);
    EXPECT_EQ(G(ArchiveKind::Hourly).cell(1632, 0), "01631");

    start(ClassicArchive::Daily);
    EXPECT_EQ(lastFrame(), "23c0001c");
    EXPECT_EQ(St().ReqBlocksLeft, 31);
}

TEST_F(ArchiveDispatchTest, ThreeEmptyRecordsEndTheArchiveWhenTheBoxIsTicked)
{
    const QByteArray rec = Rec(32, Minutes("01.03.2024", 5));
    const QByteArray empty = Rec(32, 0);
    // The empty records are at places 2, 4 and 5, not in a row: it is the third one in total that
    // ends the read, at grid row 6.
    const QByteArray page = Page({rec, rec, empty, rec, empty, empty, rec, rec});

    ctx.readUntilEmpty = true;
    start(ClassicArchive::Hourly);
    reply(page);
    EXPECT_EQ(sends, 1);                       // no further page
    EXPECT_TRUE(taskDone(3));
    // Set when empty records end the read; it stays false when the last page does.
    EXPECT_TRUE(St().PollReadOk);
    EXPECT_EQ(gaugeMax, 1);
    EXPECT_FALSE(St().EmptyRecordStop);        // cleared when the archive ends
    ArchiveGrid& g = G(ArchiveKind::Hourly);
    EXPECT_EQ(g.recordCount(), 6);             // up to and including the third empty record
    EXPECT_EQ(g.cell(6, 0), "00005");
    // An empty record still gets its row and number, but no date.
    EXPECT_EQ(g.cell(6, 1), "");
    EXPECT_EQ(g.cell(4, 1), "01.03.2024");
    EXPECT_EQ(g.cell(4, 2), "05:00");

    // The same page with the box clear: every record, and the read goes on.
    CorrectGrids().ClearArchiveGrids(false);
    // The first half left the task marked as done, which would spoil the checks below.
    St().ReadItemFlags.fill(0);
    St().PollReadOk = false;
    ctx.readUntilEmpty = false;
    start(ClassicArchive::Hourly);
    reply(page);
    // The counter runs on from the first half: one request there, then the new first request and
    // the one for page 53.
    EXPECT_EQ(sends, 3);
    EXPECT_EQ(lastFrame(), "223500a8");
    EXPECT_EQ(St().ReqBlocksLeft, 202);
    EXPECT_FALSE(taskDone(3));
    EXPECT_FALSE(St().PollReadOk);
    EXPECT_EQ(g.recordCount(), 8);
    EXPECT_EQ(g.cell(8, 0), "00007");
}

TEST_F(ArchiveDispatchTest, TheLastPageEndsTheRead)
{
    start(ClassicArchive::Monthly);
    for (int k = 0; k < 7; ++k)
        reply(DatedPage(4, 64));
    // Pages start at 224, so seven replies bring the request to 231, the last one, and the task is
    // still open until that page arrives.
    EXPECT_EQ(St().ReqBlock, 231);
    EXPECT_FALSE(taskDone(5));
    reply(DatedPage(4, 64));
    EXPECT_EQ(sends, 8);
    EXPECT_TRUE(taskDone(5));
    EXPECT_FALSE(St().PollReadOk);
    EXPECT_EQ(G(ArchiveKind::Monthly).recordCount(), 32);
    EXPECT_EQ(G(ArchiveKind::Monthly).cell(32, 0), "00031");
}

TEST_F(ArchiveDispatchTest, ABadRecordIsAskedForThreeTimesMoreThenBlanked)
{
    std::vector<QByteArray> recs;
    for (int k = 0; k < 8; ++k)
        recs.push_back(Rec(32, Minutes("02.03.2024", k), {{3, F32(1.0f)}}));
    // Changed after the check byte was set, so record 3 now sums to 1 and fails, while its
    // neighbours stay valid. It belongs in grid row 4.
    recs[3][10] = char(recs[3][10] + 1);
    const QByteArray page = Page(recs);

    start(ClassicArchive::Hourly);
    const QByteArray first = lastFrame();
    ArchiveGrid& g = G(ArchiveKind::Hourly);
    for (int k = 0; k < 3; ++k) {
        // Each of the first three bad replies must lead to the same request with the remaining
        // count unchanged and the row counter back at 0; otherwise the repeat would add its rows a
        // second time.
        reply(page);
        ASSERT_EQ(lastFrame(), first) << k;   // the same page again
        EXPECT_EQ(St().ReqBlocksLeft, 203);
        EXPECT_EQ(ClassicDecoder().rowCounter(), 0);   // the page's rows are written again
    }
    EXPECT_EQ(sends, 4);
    // Three repeats are used up, so the next reply is accepted even if it is still damaged.
    EXPECT_TRUE(ClassicDecoder().giveUp());
    reply(page);
    EXPECT_EQ(lastFrame(), "223500a8");
    EXPECT_EQ(g.recordCount(), 8);
    EXPECT_EQ(g.cell(4, 0), "00003");
    // The bad record keeps its row and number so that later records stay in their places; just its
    // values are blanked.
    for (int c = 1; c < g.colCount(); ++c)
        EXPECT_EQ(g.cell(4, c), "") << c;
    EXPECT_EQ(g.cell(3, 2), "02:00");
    EXPECT_EQ(g.cell(5, 2), "04:00");
    EXPECT_EQ(g.cell(5, 3), "1.00");

    // The rule starts afresh with the next page.
    EXPECT_FALSE(ClassicDecoder().giveUp());
    EXPECT_EQ(ClassicDecoder().retriesLeft(), 3);
    // The damaged page now arrives as page 53, and the first failure there asks for page 53 again
    // instead of moving on.
    reply(page);
    EXPECT_EQ(lastFrame(), "223500a8");
}

TEST_F(ArchiveDispatchTest, RepliesOfOtherTasksAreNoArchivePages)
{
    // A bank-1 page while the hourly task runs is taken as it is, undecoded.
    start(ClassicArchive::Hourly);
    // Overrides the kind of the request in flight. Bank 1 does not fit the hourly task, so neither
    // grid may receive rows.
    St().ReqCmd = PageKindBank1;
    reply(DatedPage(8, 32));
    EXPECT_EQ(G(ArchiveKind::Hourly).recordCount(), 0);
    EXPECT_EQ(G(ArchiveKind::Daily).recordCount(), 0);
}

TEST_F(ClassicArchiveTest, AShortPageCountsAsDamaged)
{
    // 100 bytes hold three records of 32 and four bytes of the next.
    const QByteArray page = DatedPage(8, 32).left(100);   // records 0..2 whole
    decoder.StartArchiveRead(ClassicArchive::Hourly, 15);
    // A missing record is handled like a bad one: false asks for a repeat three times, and the
    // fourth call accepts the page, with rows 4 to 8 holding numbers only.
    for (int k = 0; k < 3; ++k)
        EXPECT_FALSE(decoder.PageDecodeHourly(page));
    EXPECT_TRUE(decoder.PageDecodeHourly(page));
    ArchiveGrid& g = G(ArchiveKind::Hourly);
    EXPECT_EQ(g.recordCount(), 8);
    EXPECT_EQ(g.cell(3, 2), "02:00");
    EXPECT_EQ(g.cell(4, 0), "00003");
    EXPECT_EQ(g.cell(4, 1), "");
}

// ---- values -----------------------------------------------------------------

TEST(ClassicArchiveValues, PressureAndCorrectionCoefficient)
{
    struct Case {
        std::uint16_t pressure;
        bool mpa;
        const char* pressureText;
        const char* correctionText;   // of the word 12345
    };
    // The word is in thousandths of kgf/cm2, and the divisor of the coefficient depends on it:
    // 12345 / 1000 from 6.0 upwards, 12345 / 10000 below. The 6000 row in MPa shows that the limit
    // applies before the unit conversion.
    const Case cases[] = {
        {7000, true, "0.686", "12.3450"},   // 7.0 / 10.19716; 7.0 >= 6.0 divides by 1000
        {7000, false, "7.000", "12.3450"},
        {6000, true, "0.588", "12.3450"},
        {5999, false, "5.999", "1.2345"},
        {0, false, "0.000", "1.2345"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PressureText(c.pressure, c.mpa), c.pressureText) << c.pressure;
        EXPECT_EQ(CorrectionText(12345, c.pressure), c.correctionText) << c.pressure;
    }
}

TEST(ClassicArchiveValues, StateText)
{
    struct Case {
        std::uint16_t a, b;
        const char* text;
    };
    // Bits 14, 13 and 12 of the first word give З, И and В. After the slash, place k combines bit
    // k of both words: O when both are set, o for the second alone, a dot for the first alone, x
    // for neither. So 0x7001 with 0x0003 starts Oo.
    const Case cases[] = {
        {0x7001, 0x0003, "ЗИВ/Ooxxxxxxxxxx"},
        {0x0000, 0x0000, "xxx/xxxxxxxxxxxx"},
        {0x0FFF, 0x0000, "xxx/............"},
        {0x0000, 0x0800, "xxx/xxxxxxxxxxxo"},
        {0x8000, 0xF000, "xxx/xxxxxxxxxxxx"},   // bits above 11 carry no letter
        {0x2000, 0x0000, "xИx/xxxxxxxxxxxx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StateText(c.a, c.b), QString::fromUtf8(c.text)) << std::hex << c.a << " " << c.b;
}

TEST_F(ClassicArchiveTest, HourlyRecordColumns)
{
    ctx.pressureInMPa = true;
    // Four reals follow the stamp, then six words up to the check byte at 31. The temperature word
    // is signed, so -1234 reads -12.34, and the pressure of 7000 also makes 12345 read 12.3450.
    const QByteArray rec = Rec(32, Minutes("29.02.2024", 23, 0),
                               {{3, F32(1.5f)}, {7, F32(2.25f)}, {11, F32(0.0f)}, {15, F32(0.126f)},
                                {19, Le(7000, 2)}, {21, Le(quint16(-1234), 2)}, {23, Le(9876, 2)},
                                {25, Le(12345, 2)}, {27, Le(0x7001, 2)}, {29, Le(0x0003, 2)}});
    decoder.StartArchiveRead(ClassicArchive::Hourly, 15);
    ASSERT_TRUE(decoder.PageDecodeHourly(Page({rec})));
    const char* want[] = {"00000", "29.02.2024", "23:00", "1.50", "2.25", "0.00", "0.13",
                          "0.686", "-12.34", "0.9876", "12.3450", "ЗИВ/Ooxxxxxxxxxx"};
    for (int c = 0; c < 12; ++c)
        EXPECT_EQ(G(ArchiveKind::Hourly).cell(1, c), QString::fromUtf8(want[c])) << c;
    // The rest of the page: empty stamps, number only.
    EXPECT_EQ(G(ArchiveKind::Hourly).recordCount(), 8);
    EXPECT_EQ(G(ArchiveKind::Hourly).cell(2, 0), "00001");
    EXPECT_EQ(G(ArchiveKind::Hourly).cell(2, 3), "");
}

TEST_F(ClassicArchiveTest, DailyAndMonthlyColumns)
{
    struct Case {
        double pulseFactor;
        bool fw47b, gj;
        const char* meter;     // column 11
        const char* total;     // column 15
        const char* energy;    // column 14
    };
    // The signed meter is -50 / 10 = -5.00. The total is also doubled by the mass factor set
    // below: 5000 / 10 * 2 = 1000.00. Energy appears only with fw47bFeatures, and in GJ it is 2.5
    // * 4.1868 = 10.467. It does not need the pulse factor.
    const Case cases[] = {
        {10, false, false, "-5.00", "1000.00", ""},
        {0.1, true, false, "-500.00", "100000.00", "2.500"},
        {1, true, true, "-50.00", "10000.00", "10.467"},
        {0, true, false, "", "", "2.500"},   // unknown pulse factor: the counters stay empty
    };
    const QByteArray raw = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    const QByteArray rec = Rec(64, Minutes("01.03.2024", 10),
                               {{3, F32(100.0f)}, {7, F32(90.0f)}, {19, Le(1500, 2)}, {27, Le(0x4000, 2)},
                                {31, Le(quint32(-50), 4)}, {35, raw}, {51, Le(5000, 4)}, {55, F32(2.5f)}});
    for (const Case& c : cases) {
        // A new grid and decoder for each case, so nothing from the previous settings can remain
        // in row 1.
        ArchiveGrids fresh;
        ClassicArchiveDecoder d(fresh);
        d.context().pulseFactor = c.pulseFactor;
        d.context().fw47bFeatures = c.fw47b;
        d.context().heatUnitGJ = c.gj;
        // Doubling makes it visible which columns pass through the mass factor: 100 in column 3
        // stays, 90 in column 4 becomes 180.
        d.context().applyMassFactor = [](float v) { return v * 2; };
        d.StartArchiveRead(ClassicArchive::Daily, 15);
        ASSERT_TRUE(d.PageDecodeDayMonth(ClassicArchive::Daily, Page({rec})));
        const ArchiveGrid& g = fresh.grid(ArchiveKind::Daily);
        EXPECT_EQ(g.cell(1, 11), c.meter) << c.pulseFactor;
        EXPECT_EQ(g.cell(1, 15), c.total) << c.pulseFactor;
        EXPECT_EQ(g.cell(1, 14), c.energy) << c.pulseFactor;
        EXPECT_EQ(g.cell(1, 3), "100.00");
        EXPECT_EQ(g.cell(1, 4), "180.00");   // mass factor
        EXPECT_EQ(g.cell(1, 7), "1.500");
        EXPECT_EQ(g.cell(1, 12), QString::fromUtf8("Зxx"));
        EXPECT_EQ(g.cell(1, 13), "00112233445566778899AABBCCDDEEFF");
        EXPECT_EQ(fresh.grid(ArchiveKind::Monthly).recordCount(), 0);
    }

    // The monthly task writes the monthly grid.
    decoder.StartArchiveRead(ClassicArchive::Monthly, 15);
    ASSERT_TRUE(decoder.PageDecodeDayMonth(ClassicArchive::Monthly, Page({rec})));
    EXPECT_EQ(G(ArchiveKind::Monthly).cell(1, 1), "01.03.2024");
    // Still empty because the loop above wrote to its own grids.
    EXPECT_EQ(G(ArchiveKind::Daily).recordCount(), 0);
}

TEST_F(ClassicArchiveTest, AlarmColumns)
{
    const QByteArray rec = Rec(16, Minutes("03.03.2024", 7, 45),
                               {{3, Le(0x00A1, 2)}, {5, Le(0x1F00, 2)}, {7, F32(1.23456f)}, {11, F32(2.34567f)}});
    ctx.applyMassFactor = [](float v) { return v * 2; };
    struct Case {
        bool model101or201;
        const char* working;
        const char* standard;
    };
    // The flag also changes the order of rounding. With it, 2.34567 * 2 = 4.69134 shows as 4.69;
    // without it, the value is first rounded to 2.35 and then doubled to 4.70.
    for (const Case& c : {Case{true, "1.235", "4.69"}, Case{false, "1.23", "4.70"}}) {
        ctx.model101or201 = c.model101or201;
        decoder.StartArchiveRead(ClassicArchive::Alarm, 15);
        ASSERT_TRUE(decoder.PageDecodeAlarm(Page({rec})));
        const ArchiveGrid& g = G(ArchiveKind::Alarm);
        // The second case starts again at row 1, so the count stays at one page of 16 records.
        EXPECT_EQ(g.recordCount(), 16);
        EXPECT_EQ(g.cell(1, 2), "07:45");
        EXPECT_EQ(g.cell(1, 3), "00A1");
        EXPECT_EQ(g.cell(1, 4), "1F00");
        EXPECT_EQ(g.cell(1, 5), c.working);
        EXPECT_EQ(g.cell(1, 6), c.standard);
        EXPECT_EQ(g.cell(1, 7), "");
    }
}

TEST_F(ClassicArchiveTest, InterventionColumns)
{
    // Ten bytes: address, kind and source, then the old and the new value. They fill the record
    // from offset 5 up to its check byte.
    const QByteArray change = QByteArray::fromHex("8C2F0A0000000F000000");
    const QByteArray rec = Rec(16, Minutes("04.03.2024", 12), {{3, Le(0xFFFF, 2)}, {5, change}});
    QString seen;
    // Stands in for the real decoder: it keeps the text it was given and returns values with
    // spaces, which the grid must show without any, inner ones included.
    ctx.decodeChangeRecord = [&](const QString& hex) {
        seen = hex;
        return ChangeRecordTexts{"UNKNOWN", "eNull", " 10 ", "1 5"};
    };
    decoder.StartArchiveRead(ClassicArchive::Interventions, 15);
    ASSERT_TRUE(decoder.PageDecodeInterventions(Page({rec})));
    EXPECT_EQ(seen, "8C2F0A0000000F000000");
    const char* want[] = {"00000", "04.03.2024", "12:00", "UNKNOWN", "eNull", "10", "15", "8C2F0A0000000F000000"};
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(G(ArchiveKind::Interventions).cell(1, c), want[c]) << c;

    // Without the change-record decoder only the hexadecimal text shows.
    ctx.decodeChangeRecord = nullptr;
    decoder.StartArchiveRead(ClassicArchive::Interventions, 15);
    ASSERT_TRUE(decoder.PageDecodeInterventions(Page({rec})));
    // Row 1 held UNKNOWN from the first pass, so the old text must not linger.
    EXPECT_EQ(G(ArchiveKind::Interventions).cell(1, 3), "");
    EXPECT_EQ(G(ArchiveKind::Interventions).cell(1, 7), "8C2F0A0000000F000000");
}

TEST_F(ClassicArchiveTest, OperativeColumns)
{
    const QByteArray rec = Rec(16, Minutes("05.03.2024", 8, 30),
                               {{3, Le(5000, 2)}, {5, Le(2150, 2)}, {7, Le(9950, 2)}, {9, Le(1000, 2)},
                                {11, Le(123456, 4)}});
    struct Case {
        bool model101or201;
        double pulseFactor;
        const char* flow;
        const char* meter;
    };
    // With the model flag the flow is 1000 / 4 = 250.00 and needs no pulse factor; without the
    // flag it does, and stays empty when the factor is 0. The meter, 123456 / 10, needs the factor
    // in either case.
    const Case cases[] = {
        {true, 10, "250.00", "12345.60"},   // flow divisor 4
        {false, 10, "10.00", "12345.60"},
        {false, 0, "", ""},
        {true, 0, "250.00", ""},
    };
    for (const Case& c : cases) {
        ctx.model101or201 = c.model101or201;
        ctx.pulseFactor = c.pulseFactor;
        ctx.flowDivisor = 4;
        decoder.StartArchiveRead(ClassicArchive::Operative, 15);
        ASSERT_TRUE(decoder.PageDecodeOperative(Page({rec})));
        const ArchiveGrid& g = G(ArchiveKind::Operative);
        EXPECT_EQ(g.cell(1, 3), "5.000");
        EXPECT_EQ(g.cell(1, 4), "21.50");
        EXPECT_EQ(g.cell(1, 5), "0.9950");
        EXPECT_EQ(g.cell(1, 6), c.flow) << c.model101or201 << c.pulseFactor;
        EXPECT_EQ(g.cell(1, 7), c.meter) << c.model101or201 << c.pulseFactor;
    }
}

TEST_F(ClassicArchiveTest, OperativePage127HoldsEightRecords)
{
    const QByteArray page = DatedPage(16, 16);
    decoder.StartArchiveRead(ClassicArchive::Operative, 15);
    decoder.setRowCounter(2016);   // pages 0..125 done
    ASSERT_TRUE(decoder.PageDecodeOperative(page));
    EXPECT_EQ(decoder.rowCounter(), 2032);
    ASSERT_TRUE(decoder.PageDecodeOperative(page));
    // The same 16-record page now counts as page 127, where only the first eight records are
    // taken: 2032 + 8 = 2040.
    EXPECT_EQ(decoder.rowCounter(), 2040);
    const ArchiveGrid& g = G(ArchiveKind::Operative);
    // One more row follows the last record, so the last record is at rowCount() - 2.
    EXPECT_EQ(g.cell(g.rowCount() - 2, 0), "02039");

    // Page by page through the cursor: the same eight.
    ArchiveGrids fresh;
    ClassicArchiveDecoder d(fresh);
    d.context().selectiveRead = true;
    // The first number comes from the cursor, 127 * 16 = 2032, while the rows themselves start at
    // grid row 1.
    d.context().cursors.OperativePageCursor = 127;
    d.StartArchiveRead(ClassicArchive::Operative, 15);
    ASSERT_TRUE(d.PageDecodeOperative(page));
    const ArchiveGrid& s = fresh.grid(ArchiveKind::Operative);
    EXPECT_EQ(s.recordCount(), 8);
    EXPECT_EQ(s.cell(1, 0), "02032");
    EXPECT_EQ(s.cell(8, 0), "02039");
}

TEST_F(ClassicArchiveTest, PageByPageRowsCarryTheirPlaceInTheArchive)
{
    struct Case {
        ClassicArchive archive;
        ArchiveKind grid;
        void (*setCursor)(ClassicPageCursors&);
        int size, perPage;
        const char* first;
        const char* last;
    };
    // The first number is the distance from the archive's first page times the records on a page:
    // hourly (60 - 52) * 8 = 64, daily (200 - 192) * 4 = 32.
    const Case cases[] = {
        {ClassicArchive::Hourly, ArchiveKind::Hourly, [](ClassicPageCursors& c) { c.HourPageCursor = 60; }, 32, 8, "00064", "00071"},
        {ClassicArchive::Daily, ArchiveKind::Daily, [](ClassicPageCursors& c) { c.DayPageCursor = 200; }, 64, 4, "00032", "00035"},
        {ClassicArchive::Monthly, ArchiveKind::Monthly, [](ClassicPageCursors& c) { c.MonthPageCursor = 225; }, 64, 4, "00004", "00007"},
        {ClassicArchive::Alarm, ArchiveKind::Alarm, [](ClassicPageCursors& c) { c.AlarmPageCursor = 2; }, 16, 16, "00032", "00047"},
        {ClassicArchive::Interventions, ArchiveKind::Interventions, [](ClassicPageCursors& c) { c.InterventionPageCursor = 129; }, 16, 16, "00016", "00031"},
        {ClassicArchive::Service, ArchiveKind::Service, [](ClassicPageCursors& c) { c.ServicePageCursor = 233; }, 8, 32, "00032", "00063"},
    };
    for (const Case& c : cases) {
        ArchiveGrids fresh;
        ClassicArchiveDecoder d(fresh);
        d.context().selectiveRead = true;
        c.setCursor(d.context().cursors);
        // Zero, so the expected numbers can come from the cursor alone.
        d.setRowCounter(0);
        ASSERT_TRUE(d.DecodePage(c.archive, DatedPage(c.perPage, c.size)));
        const ArchiveGrid& g = fresh.grid(c.grid);
        EXPECT_EQ(g.recordCount(), c.perPage);
        EXPECT_EQ(g.cell(1, 0), c.first) << int(c.archive);
        EXPECT_EQ(g.cell(c.perPage, 0), c.last) << int(c.archive);
    }
}

TEST_F(ClassicArchiveTest, ServiceRowsEndAtTheLimit)
{
    struct Case {
        std::uint8_t pagesMore;
        int limit;
    };
    for (const Case& c : {Case{15, 495}, Case{23, 751}, Case{23, 759}}) {
        // Two banks of 256 pages, 256 bytes each; bank 1 begins at image page 256.
        QByteArray image(512 * 256, '\0');
        const QByteArray page = DatedPage(32, 8);
        // Fills all 24 service pages in each case, so it is the limit that ends the rows and not
        // missing data: 16 pages hold 512 records, 24 hold 768.
        for (int p = 232; p <= 255; ++p)
            image.replace((256 + p) * 256, 256, page);
        ArchiveGrids fresh;
        ClassicArchiveDecoder d(fresh);
        d.context().serviceRecordLimit = c.limit;
        DecodeImageArchive(d, image, ClassicArchive::Service, c.pagesMore);
        const ArchiveGrid& g = fresh.grid(ArchiveKind::Service);
        // The limit is the number of the last record, counted from 0, so 495 gives 496 rows.
        EXPECT_EQ(g.recordCount(), c.limit + 1) << c.limit;
        EXPECT_EQ(g.cell(g.rowCount() - 2, 0), RecordNumberText(c.limit));
        EXPECT_EQ(g.cell(1, 1), "01.03.2024");
    }
}

TEST_F(ClassicArchiveTest, ImageArchiveStopsAtEmptyRecords)
{
    // Hourly pages 52, 53 dated, the rest of bank 0 empty.
    QByteArray image(512 * 256, '\0');
    image.replace(52 * 256, 256, DatedPage(8, 32));
    image.replace(53 * 256, 256, DatedPage(8, 32, 8));
    ctx.readUntilEmpty = true;
    ctx.selectiveRead = true;   // an image numbers its rows from 0 all the same
    // A leftover counter must not shift the numbering: the first row is still 00000.
    decoder.setRowCounter(77);
    DecodeImageArchive(decoder, image, ClassicArchive::Hourly, 15);
    const ArchiveGrid& g = G(ArchiveKind::Hourly);
    EXPECT_EQ(g.recordCount(), 19);   // 16 dated, then three empty ones
    EXPECT_EQ(g.cell(1, 0), "00000");
    EXPECT_EQ(g.cell(16, 2), "15:00");
    EXPECT_EQ(g.cell(19, 1), "");
    // The caller's setting has to survive the decoding of an image.
    EXPECT_TRUE(ctx.selectiveRead);

    // A damaged block is decoded after the repeats, its bad record blank.
    QByteArray bad = DatedPage(4, 64);
    // Byte 70 lies in the second 64-byte record, which is grid row 2.
    bad[70] = char(bad[70] ^ 0x01);
    image.replace((256 + 192) * 256, 256, bad);
    // Only the first daily page has dates, so with the box ticked the third empty record would end
    // the archive long before 32 * 4 = 128 rows.
    ctx.readUntilEmpty = false;
    DecodeImageArchive(decoder, image, ClassicArchive::Daily, 15);
    const ArchiveGrid& daily = G(ArchiveKind::Daily);
    EXPECT_EQ(daily.recordCount(), 128);
    EXPECT_EQ(daily.cell(1, 1), "01.03.2024");
    EXPECT_EQ(daily.cell(2, 0), "00001");
    EXPECT_EQ(daily.cell(2, 1), "");
    EXPECT_EQ(daily.cell(3, 2), "02:00");
}
