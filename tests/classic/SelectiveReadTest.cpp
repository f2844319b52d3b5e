// The selective read's arithmetic: hours from the contract hour with the
// program clock, the ring page plans, the page-by-page walk through the rings,
// the one-page requests, the write positions and the selection window.
#include "CorrectWindowFixture.h"
#include "platform/ModalRunner.h"

#include "classic/ClassicArchiveDecoder.h"
#include "classic/RdWrCor.h"
#include "classic/ReadTasks.h"
#include "classic/SelectiveRead.h"
#include "classic/SelectiveWindow.h"
#include "common/Checksum.h"
#include "common/Clock.h"
#include "link/ClassicExchange.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Checks how a selective read turns a period into page requests. The days and the contract hour
// give a number of hours, the write positions and record counts give a first page and a page count
// for each ring, and the cursors then move one page per request until the count runs out. This
// state is global, so the fixture resets it around each test. With ExchAbort set, a request can be
// read back from LastRequest, which lets the tests play the dispatcher's part themselves.
class SelectiveTest : public ClassicTest {
protected:
    SelectiveTest()
    {
        ResetSelectiveState();
        ResetCorrectState();
        CorrHook() = CorrectHooks{};
        SetModalRunner({});
        SelView() = SelectiveReadView{};
        ClassicDecoder().context() = ClassicDecodeContext{};
        // Has to follow the clearing of CorrHook above, which would otherwise wipe the hooks
        // registered here.
        RegisterSelectiveReadHooks();
        St().ExchAbort = true;   // requests land in LastRequest only
    }
    ~SelectiveTest() override
    {
        // Stopped first, so that no reply timeout from this test can fire into the next one.
        ReplyTimer().stop();
        CorrHook() = CorrectHooks{};
        SetModalRunner({});
        SelView() = SelectiveReadView{};
        ClassicDecoder().context() = ClassicDecodeContext{};
        ResetSelectiveState();
    }

    // The window's fields for N days back from the fixed clock, and the
    // corrector window's contract hour.
    static void fields(int n, const char* contractHour)
    {
        // The dates below come from the program clock, so a test must create its FixedClock before
        // calling this. On 01.02.2025 with n = 1 the start date becomes 31.01.2025.
        Sel().SelectiveDays = std::uint16_t(n);
        Sel().EndDateText = NowDate().toString("dd.MM.yyyy");
        Sel().TimeText = NowTime().toString("HH:mm");
        Sel().StartDateText = DateMinusDays(Sel().EndDateText, std::uint8_t(n));
        CorrWin().setText("MaskEdit3", QString::fromLatin1(contractHour));
    }
    static QByteArray frame(int kind, int page)
    {
        QByteArray f;
        // The 0x02 is bus address 1, held from bit 1 upwards, so kind 0x20 goes out as 0x22. The
        // checksum covers the three bytes before it.
        f.append(char(kind | 0x02)).append(char(page)).append('\0');
        f.append(char(ByteChecksum(f)));
        return f;
    }
};

} // namespace

TEST_F(SelectiveTest, HoursCountFromTheContractHourToNow)
{
    struct Case {
        const char* now;
        int days;
        const char* contractHour;
        int hours;
    };
    // The start is the contract hour N days back, and the result is the hours since then, rounded
    // up, plus one. From 31.01 10:00 to 01.02 10:00 that is 24 + 1 = 25; at 10:30 it is 25 + 1 =
    // 26. With two days and 06:00 it is 44 + 1 = 45.
    const Case cases[] = {
        {"01.02.2025 10:00:00", 1, "10:00", 25},   // a whole gas day and the hour itself
        {"01.02.2025 10:30:00", 1, "10:00", 26},   // a started hour counts
        {"01.02.2025 09:00:00", 1, "10:00", 24},
        {"01.02.2025 06:00:00", 2, "10:00", 45},
        {"01.03.2024 00:00:00", 1, "00:00", 25},   // across 29 February
        {"01.02.2025 10:00:00", 40, "10:00", 40 * 24 + 1},
        {"01.02.2025 10:00:00", 1, "", 35},       // no contract hour shown: midnight
    };
    for (const Case& c : cases) {
        // Lives for one turn of the loop, so the fields and the hour count see the same moment.
        FixedClock clock{QString::fromLatin1(c.now)};
        fields(c.days, c.contractHour);
        EXPECT_EQ(HoursSinceSelStart(), c.hours) << c.now << " N=" << c.days << " " << c.contractHour;
    }
}

TEST_F(SelectiveTest, RingPagePlans)
{
    // The write page is ringFirst + pointer / perPage, and it already holds pointer % perPage
    // records. The plan goes records / perPage pages back, and one more if the remainder is larger
    // than what the write page holds. The page count includes the write page. ringEnd is one past
    // the last page.
    struct Case {
        int records, pointer, perPage, ringFirst, ringEnd;
        RingPages plan;
    };
    // In the first case the write page is 52 and holds 3 records. 25 / 8 is 3 with 1 left over,
    // which fits, so the start is 52 - 3 = 49, wrapped by the ring's 204 pages to 253, with 4
    // pages to read. In the third case 2 are left over and the write page holds none, so the start
    // moves to 252 and the count to 5.
    const Case cases[] = {
        // 25 hours, write position at record 3 of the ring's first page: 3 pages back, wrapping.
        {25, 3, 8, 52, 256, {253, 4}},
        // The same record of ring page 12.
        {25, 99, 8, 52, 256, {61, 4}},
        // More wanted from the oldest page than the write page holds: one page further.
        {26, 0, 8, 52, 256, {252, 5}},
        // H div 8 pages back and the write page, even when the write page would hold them.
        {8, 7, 8, 52, 256, {255, 2}},
        {1, 0, 8, 52, 256, {255, 2}},
        {16, 1000, 8, 52, 256, {175, 3}},
        // 40 days of daily records, write position at record 5: 10 pages back, first 224 − 9.
        {40, 5, 4, 192, 224, {215, 11}},
        {1, 0, 4, 192, 224, {223, 2}},
        {3, 6, 4, 192, 224, {192, 2}},   // two of the write page's records are too few
        {40, 127, 4, 192, 224, {213, 11}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlanRingPages(c.records, c.pointer, c.perPage, c.ringFirst, c.ringEnd), c.plan)
            << c.records << " records, pointer " << c.pointer;
    // Page 256 lies outside the ring, so 255 is followed by the ring's first page.
    EXPECT_EQ(NextRingPage(255, 52, 256), 52);
    EXPECT_EQ(NextRingPage(100, 52, 256), 101);
    EXPECT_EQ(NextRingPage(223, 192, 224), 192);
}

TEST_F(SelectiveTest, DaysOutsideTheRangeGoBackToOne)
{
    struct Case {
        const char* text;
        int n;
    };
    // Values beyond 1 to 40 are not clamped to the nearer end: 41 gives 1, not 40. Text that is no
    // number gives 1 too, while a leading space is accepted.
    for (const Case& c : {Case{"", 1}, Case{"0", 1}, Case{"41", 1}, Case{"99", 1}, Case{"-3", 1}, Case{"x", 1},
                          Case{"1", 1}, Case{"7", 7}, Case{" 12", 12}, Case{"40", 40}})
        EXPECT_EQ(SelectiveDaysFromText(QString::fromLatin1(c.text)), c.n) << c.text;
}

TEST_F(SelectiveTest, PlanAndWalkThroughBothRings)
{
    FixedClock clock{"01.02.2025 10:00:00"};
    fields(1, "10:00");
    // Changed after fields() has set the start date, so the plan works with 25 hours and 40 daily
    // records at once.
    Sel().SelectiveDays = 40;   // the daily part; the hours stay those of one day
    // Entry 2 is the hourly write position and entry 5 the daily one. The resulting plans are
    // those of the table above: {253, 4} and {215, 11}.
    St().PageIndex12[2] = 3;
    St().PageIndex12[5] = 5;
    int gaugeMax = -1;
    std::vector<int> progress;
    std::vector<bool> boxes;
    SelView().setGaugeMax = [&](int n) { gaugeMax = n; };
    SelView().setGaugeProgress = [&](int n) { progress.push_back(n); };
    SelView().setReadUntilEmpty = [&](bool on) { boxes.push_back(on); };
    // A value other than zero, so that the reset by the plan can be seen. The two switches after
    // it are likewise set opposite to what the end of the daily part must leave.
    ClassicDecoder().setRowCounter(17);
    St().SelectiveRead = true;
    Corr().ReadUntilEmpty = false;

    LinkHook().MakeSelectivePlan();
    EXPECT_EQ(ClassicDecoder().rowCounter(), 0);
    EXPECT_EQ(PageCursors().HourPageCursor, 253);
    EXPECT_EQ(Sel().HourPagesLeft, 4);
    EXPECT_EQ(gaugeMax, 4);
    EXPECT_EQ(PageCursors().DayPageCursor, 215);
    EXPECT_EQ(Sel().DayPagesLeft, 11);

    // The hourly pages, each one request at the cursor, task 3 re-armed.
    std::vector<int> pages;
    St().ReadItem = 3;
    // Each turn stands for one page: request it, end its task, count its rows, ask for the next.
    // selectiveNextPage marks the task pending again while pages remain, so a flag left clear ends
    // the loop.
    for (;;) {
        CorrHook().requestSelectivePage(3);
        ASSERT_EQ(St().ReadItem, 3);
        ASSERT_EQ(St().ReqBlocksLeft, 0);
        pages.push_back(std::uint8_t(St().LastRequest[1]));
        EXPECT_EQ(St().LastRequest, frame(0x20, pages.back()));
        St().ReadTaskPending[2] = 0;   // the dispatcher ended the page's task
        // Eight rows per page, as if decoded; the counter stands at 32 after the last page, which
        // makes the reset checked below visible.
        ClassicDecoder().setRowCounter(std::uint16_t(8 * pages.size()));
        CorrHook().selectiveNextPage();
        if (!St().ReadTaskPending[2])
            break;
        // Keeps a walk that fails to end from looping forever.
        ASSERT_LT(pages.size(), 10u);
    }
    EXPECT_EQ(pages, (std::vector<int>{253, 254, 255, 52}));
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 3, 4}));
    // The gauge was told 4 for the last page, but the stored progress is back at zero for the
    // daily part.
    EXPECT_EQ(Corr().SelPageProgress, 0);
    EXPECT_EQ(ClassicDecoder().rowCounter(), 0) << "the daily part numbers its rows afresh";
    // The daily pages still have to come, so the selective mode must outlast the hourly part.
    EXPECT_TRUE(St().SelectiveRead);

    pages.clear();
    St().ReadItem = 4;
    for (;;) {
        CorrHook().requestSelectivePage(4);
        pages.push_back(std::uint8_t(St().LastRequest[1]));
        EXPECT_EQ(St().LastRequest, frame(0x21, pages.back()));
        St().ReadTaskPending[3] = 0;
        CorrHook().selectiveNextPage();
        if (!St().ReadTaskPending[3])
            break;
        ASSERT_LT(pages.size(), 20u);
    }
    // Nine pages up to the ring's end and two from its start make the planned eleven. The last
    // one, 193, is the write page: 192 + 5 / 4.
    EXPECT_EQ(pages, (std::vector<int>{215, 216, 217, 218, 219, 220, 221, 222, 223, 192, 193}));
    EXPECT_FALSE(St().SelectiveRead) << "the monthly, alarm and interventions reads are full reads";
    // The switch back has to reach three places: the corrector state, the decoder's context and
    // the view, which is told once.
    EXPECT_TRUE(Corr().ReadUntilEmpty);
    EXPECT_TRUE(ClassicDecoder().context().readUntilEmpty);
    EXPECT_EQ(boxes, std::vector<bool>{true});

    // Other tasks leave everything as it is.
    St().ReadItem = 5;
    CorrHook().selectiveNextPage();
    EXPECT_EQ(St().ReadTaskPending[4], 0);
}

TEST_F(SelectiveTest, OnePageRequestsAtTheCursors)
{
    ClassicPageCursors& c = PageCursors();
    // Every cursor gets a different page, so a request that takes the wrong one shows in its
    // frame.
    c.HourPageCursor = 100;
    c.DayPageCursor = 200;
    c.AlarmPageCursor = 7;
    c.InterventionPageCursor = 130;
    c.OperativePageCursor = 127;
    c.ServicePageCursor = 240;
    c.MonthPageCursor = 231;
    St().Retries = 4;
    struct Case {
        void (*request)();
        int kind, page, task;
    };
    // Several archives share a kind and are told apart by the page alone: hourly page 100 and
    // alarm page 7 both go out as 0x22, daily and monthly pages both as 0x23.
    const Case cases[] = {
        {RequestHourlyPage, 0x20, 100, 3},   {RequestDailyPage, 0x21, 200, 4},
        {RequestAlarmPage, 0x20, 7, 6},      {RequestInterventionPage, 0x21, 130, 7},
        {RequestOperativePage, 0x21, 127, 9}, {RequestServicePage, 0x21, 240, 10},
        {RequestMonthlyPage, 0x21, 231, 5},
    };
    for (const Case& k : cases) {
        // Set to 9 before each call, so the zero checked below must come from the request itself.
        // ReplyWait must likewise take over the 4 from Retries.
        St().ReqBlocksLeft = 9;
        k.request();
        EXPECT_EQ(St().LastRequest, frame(k.kind, k.page)) << k.task;
        EXPECT_EQ(St().ReadItem, k.task);
        EXPECT_EQ(St().ReqBlocksLeft, 0) << k.task;
        EXPECT_EQ(St().ReplyWait, 4);
    }
}

TEST_F(SelectiveTest, WritePositionsComeWithTheParameterMemory)
{
    // Two-byte positions are stored low byte first: 0xBF, 0x03 is 0x03BF = 959. The 0xAA pair must
    // turn up in no entry.
    ParamImage img;
    img.byte(16, 0, 0x34).byte(16, 1, 0x03)    // alarm 0x0334
        .byte(16, 2, 0xBF).byte(16, 3, 0x03)   // hourly 959
        .byte(17, 0, 0xF7).byte(17, 1, 0x07)   // operative 2039
        .byte(17, 2, 0xAA).byte(17, 3, 0xAA)   // not a write position
        .byte(18, 2, 0xFF).byte(18, 3, 0x03)   // interventions 1023
        .byte(19, 0, 0x27)                     // daily 39
        .byte(19, 2, 0x1F)                     // monthly 31
        .byte(20, 0, 0xEF).byte(20, 1, 0x02);  // service 751
    // The image has to be decoded first, since the positions are taken from the decoded memory.
    img.decode();
    FillCorrectorParams();
    const auto& p = St().PageIndex12;
    // The order of the entries is not that of the memory: interventions come fourth and daily
    // fifth, with operative before both.
    EXPECT_EQ((std::vector<int>{p[1], p[2], p[3], p[4], p[5], p[6], p[7]}),
              (std::vector<int>{0x0334, 959, 2039, 1023, 39, 31, 751}));
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[8], 0);

    // A newer device keeps the positions of its own passport.
    St().PageIndex12.fill(5);
    // The array holds 5 throughout while the image says 959, so an overwrite would show in entry
    // 2.
    St().IsNewCor = true;
    LoadArchivePointers();
    EXPECT_EQ(St().PageIndex12[2], 5);
}

// ---- the window ----------------------------------------------------------------

namespace {
// Tests the selection window without running the read behind it. The modal runner notes the name
// of each dialog about to open and answers Accepted at once. For the read window it also copies
// the title and the box, as they stand at the moment of opening.
class SelectiveWindowTest : public CorrectWindowTest {
protected:
    SelectiveWindowTest()
    {
        ResetSelectiveState();
        readWindow = std::make_unique<TRdWrCor>();
        SetModalRunner([this](QDialog& d) {
            opened << d.objectName();
            if (&d == readWindow.get()) {
                readTitle = readWindow->Label1->text();
                readBox = readWindow->CheckBox1->isChecked();
            }
            return int(QDialog::Accepted);
        });
    }
    ~SelectiveWindowTest() override
    {
        readWindow.reset();
        SelView() = SelectiveReadView{};
    }
    std::unique_ptr<TRdWrCor> readWindow;
    QStringList opened;
    QString readTitle;
    // Starts as true, so a false result must have come from the read window.
    bool readBox = true;
};
} // namespace

TEST_F(SelectiveWindowTest, PeriodFollowsTheDaysAndYesStartsTheReadWindow)
{
    FixedClock clock{"05.03.2024 08:17:00"};
    TSelecRd w;
    EXPECT_EQ(w.windowTitle(), "ВЫБОРОЧНОЕ ЧТЕНИЕ");
    EXPECT_EQ(w.SpinEdit1->value(), 1);
    // Called directly instead of waiting for the timer; it fills in the date and time from the
    // fixed clock.
    w.Timer1Timer();
    EXPECT_EQ(w.StaticText1->text(), "05.03.2024");
    EXPECT_EQ(w.StaticText2->text(), "08:17");
    // The window is not shown in this test, so isVisible would be false for any child; isVisibleTo
    // asks whether the label itself is hidden.
    EXPECT_FALSE(w.StaticText2->isVisibleTo(&w));
    EXPECT_EQ(w.StaticText3->text(), "04.03.2024");

    // Six days back from 5 March pass through 29 February in a leap year, hence the 28th.
    w.SpinEdit1->setValue(6);
    EXPECT_EQ(w.StaticText3->text(), "28.02.2024");
    // As with the text conversion, a value past the range falls back to 1 and the start date
    // follows it.
    w.SpinEdit1->setValue(45);   // typed past the range
    EXPECT_EQ(w.SpinEdit1->value(), 1);
    EXPECT_EQ(w.StaticText3->text(), "04.03.2024");
    w.SpinEdit1->setValue(0);
    EXPECT_EQ(w.SpinEdit1->value(), 1);
    w.SpinEdit1->setValue(40);
    EXPECT_EQ(w.StaticText3->text(), "25.01.2024");

    St().SelectiveRead = false;
    // The read window opens and returns within this click, so everything can be checked straight
    // after.
    QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{"RdWrCor"});
    EXPECT_EQ(readTitle, "ВЫБОРОЧНОЕ ЧТЕНИЕ");
    EXPECT_FALSE(readBox) << "the rings are read past empty records";
    EXPECT_TRUE(St().SelectiveRead);
    EXPECT_EQ(Corr().ReadItemFirst, SelectiveRequest);
    EXPECT_EQ(Sel().SelectiveDays, 40);
    EXPECT_EQ(Sel().StartDateText, "25.01.2024");
    EXPECT_EQ(Sel().EndDateText, "05.03.2024");
    EXPECT_EQ(Sel().TimeText, "08:17");
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST_F(SelectiveWindowTest, NoClosesWithoutReading)
{
    TSelecRd w;
    // Shown for real here, because otherwise the check that the window has closed would pass
    // without the click.
    w.show();
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(St().SelectiveRead);
}
