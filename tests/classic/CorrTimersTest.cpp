// The corrector window's timers: the meter-coefficient read loop against the
// simulator, the modem hang-up on the line, the modem-stop countdown, and the
// one-shot timers that open windows or report errors.
#include "CorrectSimFixture.h"
#include "platform/ModalRunner.h"

#include "classic/CorrTexts.h"
#include "classic/CorrTimers.h"
#include "classic/CorrectRead.h"
#include "common/StrUtil.h"
#include "common/NumConv.h"
#include "link/ModemDialer.h"
#include "link/ModemLine.h"
#include "link/ModuleFrame.h"
#include "link/NewCorLine.h"
#include "link/ReceiveDispatch.h"
#include "link/SetQnsForm.h"
#include "support/ModulePeer.h"
#include "support/Pty.h"

#include <QLabel>

namespace {

// The read requests of one coefficient each: kind 0 with six bytes.
std::vector<int> coefRequestCodes(const std::vector<QByteArray>& requests)
{
    // Mask 0xE1 ignores bits 1 to 4 of the first byte, so 0x1E passes and 0x20 does not. Other
    // requests are skipped and the sending order is kept, which lets tests compare whole
    // sequences. The size test comes first because byte 2 is read after it.
    std::vector<int> codes;
    for (const QByteArray& r : requests)
        if (r.size() >= 3 && (std::uint8_t(r[0]) & 0xE1) == 0 && std::uint8_t(r[2]) == 6)
            codes.push_back(std::uint8_t(r[1]));
    return codes;
}

// Routes the coefficient window's callbacks into fields the tests can check. The model letter is
// set in the constructor so that it is already in place when the base SetUp() runs.
class MeterCoefRead : public CorrectSimTest {
protected:
    MeterCoefRead() { modelLetter = 'W'; }
    void SetUp() override
    {
        CorrectSimTest::SetUp();
        CoefWindowHooks& w = K300Window();
        w.showWait = [this](bool shown) { waits.push_back(shown); };
        w.stateLine = [this](const QString& t) { state = t; };
        w.readDone = [this] { ++done; };
    }
    void TearDown() override
    {
        // The hooks capture this fixture, and in the calibration test also locals that are gone by
        // now, so both sets are replaced before the base is torn down.
        K300Window() = CoefWindowHooks{};
        FzlWindow() = CoefWindowHooks{};
        CorrectSimTest::TearDown();
    }
    std::vector<bool> waits;
    QString state;
    int done = 0;
};

TEST_F(MeterCoefRead, KindThirteenReadsTheThirtySixCoefficientsAndEndsNormal)
{
    // Each word carries its own number, for example 0x40000091 for 145, so a value stored in the
    // wrong slot shows up. Words 153 to 156 are filled too, although no request for them is
    // expected.
    for (int n = 145; n <= 184; ++n)
        device().image().setWord(n, 0x40000000u + quint32(n));
    StartCorrRead(13);
    ASSERT_TRUE(WaitUntil([this] { return done > 0; }, 20000));

    // The request codes form two runs: 145 to 152 give 0xC1 to 0xC8, and 157 to 184 give 0xD0 to
    // 0xEB. That is 8 + 28 = 36 requests, in ascending order.
    std::vector<int> expected;
    for (int n = 145; n <= 152; ++n)
        expected.push_back(0xC1 + n - 145);
    for (int n = 157; n <= 184; ++n)
        expected.push_back(0xD0 + n - 157);
    EXPECT_EQ(coefRequestCodes(requests), expected);
    EXPECT_EQ(expected.size(), 36u);
    EXPECT_EQ(state, "ЧТЕНИЕ НОРМА");
    EXPECT_EQ(waits, (std::vector<bool>{true, false}));
    EXPECT_FALSE(St().RxToK300);
    EXPECT_TRUE(opened.contains("fInitPort")) << "the port is set up first";
    EXPECT_FALSE(opened.contains("fVersRS")) << "no identification";
    // Slots count from 144, so 145 lands in slot 1 and 184 in slot 40; both ends of each run are
    // checked.
    for (int n : {145, 152, 157, 184})
        EXPECT_EQ(BytesToUInt32(St().ParWords102[std::size_t(n - 144)]), 0x40000000u + quint32(n)) << n;
    EXPECT_TRUE(St().ParWords102[9].isEmpty()) << "153..156 are never read";
    EXPECT_EQ(done, 1);
}

// Index 185 is one past the last coefficient, 184. The state is set by hand and the tick called
// directly, so the ending is tested without a read before it.
TEST_F(MeterCoefRead, APastTheLastIndexEndsAtOnce)
{
    St().RxToK300 = true;
    St().ParIndex = 185;
    K300ReadTick();
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(state, "ЧТЕНИЕ НОРМА");
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(St().RxToK300);
}

// The calibration read reports to the other window's hooks and stores its first coefficient, 157,
// in slot 1 of ParWords. The index has already moved on to 158 when the next-coefficient hook
// runs.
TEST_F(MeterCoefRead, CalibrationReadStartsWithItsLinesAndParameter157)
{
    QStringList lines;
    FzlWindow().stateLine = [&](const QString& t) { lines << t; };
    FzlWindow().secondLine = [&](const QString& t) { lines << t; };
    int next = 0;
    // The hook only counts and asks for nothing further, which is why exactly one request is
    // expected.
    LinkHook().FzlNextCoef = [&] { ++next; };
    device().image().setWord(157, 0x3F800000u);
    StartCorrRead(15);
    ASSERT_TRUE(WaitUntil([&] { return next > 0; }, 10000));
    EXPECT_EQ(lines, (QStringList{"ЧТЕНИЕ", ""}));
    EXPECT_EQ(coefRequestCodes(requests), std::vector<int>{0xD0});
    EXPECT_EQ(BytesToUInt32(St().ParWords[1]), 0x3F800000u);
    EXPECT_EQ(St().ParIndex, 158);
    EXPECT_TRUE(St().RxToFzl);
}

// A modem line on a pseudo-terminal.
class ModemHangUp : public CorrectOnALine {
protected:
    void SetUp() override
    {
        CorrectOnALine::SetUp();
        // Dialogs are recorded by name and end at once with result 0, so opening the port window
        // cannot block a test.
        SetModalRunner([this](QDialog& d) {
            opened << d.objectName();
            return 0;
        });
        LinkHook().ShowInitPort = [] { ShowInitPort(); };
        // Shortened from the window's 1500 ms to keep the hang-up quick.
        window->Timer1->setInterval(150);
        St().ModemLinked = true;
        window->show();
    }
    void TearDown() override
    {
        // Stopped before the base teardown so that no late tick reaches a window being taken down.
        window->Timer1->stop();
        CorrectOnALine::TearDown();
    }
    QStringList opened;
};

// Three exits meet three situations. The first, while linked, warns and starts the hang-up but
// leaves the window open; the second, during the hang-up, only warns again; the third, once the
// timer has stopped, closes the window.
TEST_F(ModemHangUp, ExitDropsTheLineFirstAndNeverSetsThePortUpAgain)
{
    window->action("N5")->trigger();
    const QString warning = "Увага!!! Модем відключається від лінії.";
    EXPECT_EQ(msgs.texts(), QStringList{warning});
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(St().ModemLinked);
    EXPECT_EQ(pty.read(3, 2000), "+++");

    window->action("N5")->trigger();   // again during the hang-up
    EXPECT_EQ(msgs.texts(), (QStringList{warning, warning}));
    EXPECT_TRUE(window->isVisible());

    EXPECT_EQ(pty.read(5, 3000), "ATH0\r");
    ASSERT_TRUE(WaitUntil([this] { return !window->Timer1->isActive(); }, 3000));
    // Silence here shows that the second exit did not queue another escape or hang-up command.
    EXPECT_TRUE(pty.readFor(50).isEmpty());
    EXPECT_TRUE(opened.isEmpty()) << "after ВЫХОД the port is not set up again";
    EXPECT_EQ(mainClosed, 0);

    window->action("N5")->trigger();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(mainClosed, 1);
}

// Sends the same two strings as the exit case, but here the port window follows, because the
// hang-up did not come from the exit action.
TEST_F(ModemHangUp, WithoutExitTheSecondTickSetsThePortUpAgain)
{
    St().ParReadOnce = false;
    HangUpModem();
    EXPECT_EQ(pty.read(3, 2000), "+++");
    EXPECT_EQ(pty.read(5, 3000), "ATH0\r");
    ASSERT_TRUE(WaitUntil([this] { return !opened.isEmpty(); }, 3000));
    EXPECT_EQ(opened, QStringList{"fInitPort"});
    EXPECT_FALSE(window->Timer1->isActive());
}

// The timer is already running when the dialer closes, and 400 ms leaves room for several 100 ms
// ticks, so the silence comes from the closed dialer. After reopening, the line chosen earlier is
// still used, and the text from the slashes on is not dialled.
TEST_F(ModemHangUp, ADialAfterTheModemWindowClosedSendsNothing)
{
    ModemDialer dialer;
    dialer.open();
    dialer.setChosenLine(QStringLiteral("0441234567 // офис"));
    window->Timer_InitModem->setInterval(100);
    window->Timer_InitModem->start();
    dialer.close();
    EXPECT_TRUE(pty.readFor(400).isEmpty());

    dialer.open();
    window->Timer_InitModem->start();
    EXPECT_EQ(pty.read(15, 2000), "ATDP0441234567\r");
}

using CorrWindowTimers = CorrectWindowTest;

TEST_F(CorrWindowTimers, TheWindowHostsItsSixteenTimersStopped)
{
    // This list and the intervals below are matched by position, so a timer added to one needs its
    // interval at the same place in the other.
    const QList<QTimer*> timers = {
        window->tInit,          window->tInSorn_M,   window->Timer_rdParCor, window->tRdK300,
        window->Timer_StartQVU, window->tStartNewC,  window->tStartRegCalQ,  window->tOpenFilePrb,
        window->tRdSpecParam,   window->tErrRS_MB,   window->tNoNumCorr,     window->Timer_IzmAlarm,
        window->Timer_InitModem, window->Timer1,     window->Timer_LineYes,  window->tStopMod,
    };
    const std::vector<int> intervals = {100, 50, 50, 50, 50, 100, 250, 250, 250, 100, 100, 50, 1500, 1500, 500, 1000};
    ASSERT_EQ(timers.size(), 16);
    for (int i = 0; i < timers.size(); ++i) {
        EXPECT_FALSE(timers[i]->isActive()) << i;
        EXPECT_EQ(timers[i]->interval(), intervals[std::size_t(i)]) << i;
    }
    // Comparing addresses proves there is one shared timer, so changing an interval through the
    // window also changes it for the modem code.
    EXPECT_EQ(window->Timer1, &CorrModemTimer().Timer1) << "the modem code runs the window's own";
    EXPECT_EQ(window->tRdK300, &CorrTimer().tRdK300);
}

// Each tick lowers the count before showing it: starting from 3, the labels read 2, 1, 0. The
// timer is still running at 0, and only the fourth tick stops it and hides the label.
TEST_F(CorrWindowTimers, ModemStopCountsDownAndHidesTheLabelsAtZero)
{
    St().NewCWinOpen = true;
    std::vector<std::pair<bool, QString>> labels;
    CorrHook().newCStopLabel = [&](bool shown, const QString& t) { labels.emplace_back(shown, t); };
    setLanguage(2);
    StartModemStopCountdown(3);
    EXPECT_TRUE(window->tStopMod->isActive());
    QStringList shown;
    for (int tick = 0; tick < 3; ++tick) {
        // Ticks are called directly, so the test does not wait for the 1000 ms timer.
        ModemStopTick();
        shown << part<QLabel>("stTimeStopMod")->text();
    }
    EXPECT_EQ(shown, (QStringList{"2", "1", "0"}));
    EXPECT_TRUE(window->tStopMod->isActive());
    ModemStopTick();
    EXPECT_FALSE(window->tStopMod->isActive());
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_EQ(labels[0], std::make_pair(true, QString("время отключения модема: 2")));
    EXPECT_EQ(labels[2], std::make_pair(true, QString("время отключения модема: 0")));
    EXPECT_FALSE(labels[3].first);
}

TEST_F(CorrWindowTimers, PageFileInEditionSixHidesTwoGridsButKeepsTheirCaptions)
{
    St().Edition = 6;
    int opened = 0;
    CorrHook().openChosenPageFile = [&] { ++opened; };
    window->tOpenFilePrb->setInterval(10);
    window->tOpenFilePrb->start();
    ASSERT_TRUE(WaitUntil([&] { return opened > 0; }));
    EXPECT_FALSE(window->tOpenFilePrb->isActive());
    EXPECT_FALSE(CorrectGrids().grid(ArchiveKind::Monthly).visible());
    EXPECT_FALSE(CorrectGrids().grid(ArchiveKind::Operative).visible());
    EXPECT_TRUE(CorrectGrids().grid(ArchiveKind::Daily).visible());
    EXPECT_EQ(window->TabbedNotebook2->tabText(2), "МЕСЯЧНЫЙ");
    EXPECT_EQ(window->TabbedNotebook2->tabText(5), "ОПЕРАТИВНЫЙ");

    // In edition 5 the captions of tabs 2 and 5 turn into the ditto mark, while tab 1 keeps its
    // own. The tick is called directly this time.
    St().Edition = 5;
    OpenPageFileTick();
    EXPECT_EQ(window->TabbedNotebook2->tabText(2), DittoMark);
    EXPECT_EQ(window->TabbedNotebook2->tabText(5), DittoMark);
    EXPECT_EQ(window->TabbedNotebook2->tabText(1), "СУТОЧНЫЙ");
}

// The message joins the four fields of the error record, and the last one is padded to four hex
// digits, so 0x2A appears as 0x002A. Both stop flags must be raised and the valve machine stopped
// exactly once.
TEST_F(CorrWindowTimers, ModbusErrorStopsTheMachinesAndNamesTheParameter)
{
    int valveStopped = 0;
    CorrHook().stopValveMachine = [&] { ++valveStopped; };
    CorrHook().modbusError = [] { return ModbusErrorInfo{"Недопустимий адрес", 45, "Газпром", 0x2A}; };
    ModbusErrorTick();
    EXPECT_TRUE(St().UserStop);
    EXPECT_TRUE(St().StepError);
    EXPECT_EQ(valveStopped, 1);
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_EQ(msgs.boxes[0].text, "Err: Недопустимий адрес №45 \"Газпром\" МВ=0x002A");
    EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Error);
}

TEST_F(CorrWindowTimers, OneShotsOpenTheirWindowsOrSayTheirMessage)
{
    QStringList launched;
    CorrHook().launch = [&](const QString& name, const QVariant&) { launched << name; };
    int reread = 0;
    CorrHook().rereadDictionaryParam = [&] { ++reread; };
    for (QTimer* t : {window->Timer_StartQVU, window->tStartRegCalQ, window->tRdSpecParam, window->tNoNumCorr}) {
        t->setInterval(5);
        t->start();
    }
    ASSERT_TRUE(WaitUntil([&] { return launched.size() == 2 && reread == 1 && msgs.boxes.size() == 1; }));
    // The order counts: with equal intervals, the timer started first is expected to fire first.
    EXPECT_EQ(launched, (QStringList{"ShowQVU_8_16", "ShowFZL"}));
    EXPECT_EQ(msgs.texts(), QStringList{"Не совпал номер корректора!!!"});
    // Six times the 5 ms interval, enough for a repeating timer to launch something again.
    QTest::qWait(30);
    EXPECT_EQ(launched.size(), 2) << "each fires once";
}

TEST_F(CorrectOnALine, ModuleModemStopShowsItsCountdownInTheWindow)
{
    setLanguage(2);
    LinkCfg().pRSV_nRS = QStringLiteral("COM1");
    // Cuts the line delays to almost nothing so the exchange runs quickly; the defaults are put
    // back at the end.
    NcDelays() = {.wakeUpWait = 5, .beforeOpen = 0, .afterOpen = 0, .afterClose = 0};
    InstallModuleHandlers();
    // Shows the dialog and waits up to ten seconds for it to close by itself, so the exchange with
    // the module decides when it ends.
    SetModalRunner([](QDialog& d) {
        d.show();
        EXPECT_TRUE(WaitUntil([&d] { return !d.isVisible(); }, 10000));
        return d.result();
    });
    // Only commands 200 and 207 get an answer; anything else gets an empty reply.
    ModulePeer module(pty.masterFd(), [](std::uint8_t cmd, int) {
        return cmd == 200 || cmd == 207 ? ModAnswer(cmd) : QByteArray();
    });
    StopModuleModem();
    EXPECT_EQ(module.commands(), (QList<int>{200, 207, 200}));
    EXPECT_FALSE(St().TmParSaved);
    EXPECT_TRUE(window->tStopMod->isActive());
    // One tick leaves 32, so the countdown was started at 33; the label and ModRepeat must agree.
    ModemStopTick();
    EXPECT_EQ(part<QLabel>("stTimeStopMod")->text(), "32");
    EXPECT_EQ(St().ModRepeat, 32);
    window->tStopMod->stop();
    // Delays and receive handlers are global, so they are reset here to keep them out of later
    // tests.
    NcDelays() = {};
    RxHandler() = RxHandlers{};
}

} // namespace
