// The valve window with the dictionary read and write replaced by a valve
// of the test: what goes out, when the window ends, what it says.

#include "newcorr/UpTap.h"
#include "newcorr/ParamExchange.h"

#include "NcFixture.h"
#include "UpTapDriver.h"
#include "classic/CorrTimers.h"
#include "classic/CorrectHooks.h"
#include "classic/WrRdSpP.h"
#include "link/NewCorLine.h"
#include "shell/ProgramState.h"
#include "support/Fit.h"
#include "shell/Language.h"
#include "shell/TextTables.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>

namespace {

// A valve behind the dictionary requests: it answers every read with its
// state and every write with an acknowledgement, and reaches the commanded
// state `delayS` seconds of the window's counter after the command.
struct FakeValve {
    // 0 stands for closed and 1 for open, the same digits the command carries: "W111=1" asks for
    // open.
    int state = 0;
    // Because the window re-reads every 5 s, a delay of 3 shows at the read at 5 s and a delay of
    // 12 only at the one at 15 s.
    int delayS = 3;
    bool silent = false;            // reads and writes stay unanswered
    bool refuseWrite = false;       // an exception answer to the write
    // Log of all requests in order, as "R112" for a read and "W111=1" for a write; the tests judge
    // the sequence by it.
    QStringList sent;
    // -1 means no command has arrived, which keeps the valve in its starting state however far the
    // counter runs.
    int commanded = -1;
    std::uint32_t commandedAt = 0;

    // Puts the two lambdas in place of the real requests. They hold this object's address, so
    // assigning a fresh FakeValve to the same variable keeps them valid, but they must be removed
    // before the object dies.
    void install()
    {
        NewCorParam().SendParamRead = [this](int code) {
            sent << QStringLiteral("R%1").arg(code);
            // The valve moves only when it is asked: there is no timer of its own, the window's
            // counter is compared at each read. With a delay of 12 the reads at 5 and 10 s still
            // return the old state and the one at 15 s the new one.
            if (commanded >= 0 && Valve().ValveSeconds >= commandedAt + std::uint32_t(delayS))
                state = commanded;
            // The request is already logged here, so a silent valve still shows what was sent. An
            // answer after the window has closed would leave flags behind for the next run.
            if (silent || !St().ValveWinOpen)
                return;
            ParamExch().ValveStateRead = true;
            ParamExch().ValveOpenBit = std::uint8_t(state);
        };
        NewCorParam().SendParamWrite = [this](int code, const QString& text) {
            sent << QStringLiteral("W%1=%2").arg(code).arg(text);
            if (silent)
                return;
            // A refused command leaves `commanded` at -1, so the valve stays where it is, and no
            // acknowledgement is given; UserStop is the only sign the window gets.
            if (refuseWrite) {
                St().UserStop = true;
                return;
            }
            commanded = text.toInt();
            commandedAt = 0;   // the counter restarts at the acknowledgement
            // Only the command parameter is acknowledged, and only while the window is open.
            if (St().ValveWinOpen && code == ParCodes::ValveCommand)
                ParamExch().ValveWriteAck = true;
        };
    }
};

// Joins the fake valve to a driver that runs the window on a test clock and calls `each` at every
// tick. The window's state lives in the globals Valve() and ParamExch(), so they are cleared
// before and after each test, and again inside tests that run the window more than once.
class UpTap : public NcTest {
protected:
    void SetUp() override
    {
        NcTest::SetUp();
        Valve() = {};
        ParamExch() = {};
        valve.install();
    }
    void TearDown() override
    {
        // The installed lambdas point into `valve`, which dies with the fixture, so they go first.
        // The modem timer is stopped too, since some tests leave it running.
        NewCorParam() = {};
        CorrTimer().tStopMod.stop();
        Valve() = {};
        ParamExch() = {};
        NcTest::TearDown();
    }

    // Opens the window by its launcher routine as the corrector window's
    // buttons do, and runs it to its end.
    void open(std::uint8_t mode, bool wanted)
    {
        // The wanted state has to be set before the launcher, which returns only after the window
        // has closed; afterwards the outcome is in driver.run and the valve's log.
        Valve().ValveWanted = wanted;
        ShowUpTap(mode);
    }

    FakeValve valve;
    UpTapDriver driver;
};

TEST_F(UpTap, TheCommandIsWrittenAndTheStateReadAgainUntilItIsReached)
{
    // `from` is the opposite of the commanded state, so the question about a valve that already
    // stands as asked doesn't come up.
    struct Case {
        std::uint8_t mode;
        bool wanted;
        int from;
        const char* written;
        const char* shown;
    };
    for (const Case& c : {Case{ValveMode::Open, true, 0, "W111=1", "открыт"},
                          Case{ValveMode::Close, false, 1, "W111=0", "закрыт"}}) {
        SCOPED_TRACE(c.written);
        // Each pass starts from a new valve and cleared globals; otherwise the log and the reached
        // state of the first case would carry over into the second.
        valve = {};
        valve.state = c.from;
        valve.delayS = 12;
        valve.install();
        Valve() = {};
        ParamExch() = {};
        QString shownAtEnd;
        int readsAfterAck = 0;
        // Runs at every tick, so the last call before closing decides both values. Two entries are
        // taken off for the first read and the write: five requests in the log give 3.
        driver.each = [&](TfUpTap& w, int) {
            shownAtEnd = w.stSostTap->text();
            readsAfterAck = int(valve.sent.size()) - 2;
        };
        // Without this the `closed` of the previous case would satisfy the assertion below.
        driver.run = {};
        open(c.mode, c.wanted);
        ASSERT_TRUE(driver.run.closed);
        EXPECT_EQ(valve.sent.mid(0, 2), (QStringList{QStringLiteral("R112"), QString::fromLatin1(c.written)}));
        // Every re-read asks for the state, 5 s apart, until the one at 15 s
        // that finds the valve moved (12 s after the command).
        EXPECT_EQ(valve.sent.mid(2), QStringList(3, QStringLiteral("R112")));
        EXPECT_EQ(shownAtEnd, QString::fromUtf8(c.shown));
        EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
        EXPECT_FALSE(St().ValveWinOpen);
        EXPECT_EQ(readsAfterAck, 3);
    }
}

TEST_F(UpTap, TheWindowClosesATenthOfASecondAfterTheReadThatFindsTheValveMoved)
{
    // With 7 s the re-read at 5 s comes too early and the one at 10 s finds the valve moved, so
    // the last read noted is a true re-read and not the first one.
    valve.delayS = 7;
    int lastReadAt = -1;
    std::size_t sentBefore = 0;
    driver.each = [&](TfUpTap&, int ms) {
        // A read sent by a step shows at the next tick of the test clock.
        if (std::size_t(valve.sent.size()) != sentBefore) {
            sentBefore = std::size_t(valve.sent.size());
            // The clock ticks every 50 ms and the request belongs to the tick before. A read first
            // seen at 500 is dated 450, and the window would then have to close at 650.
            lastReadAt = ms - 50;
        }
    };
    open(ValveMode::Open, true);
    ASSERT_TRUE(driver.run.closed);
    // The read goes out in one step and is judged at the next, 100 ms on;
    // the window closes 100 ms after that.
    EXPECT_EQ(driver.run.closedAtMs - lastReadAt, 200);
}

TEST_F(UpTap, AValveThatStandsAsAskedIsWrittenOnlyAfterYesAndEndsAtTheFirstReRead)
{
    // Already open and asked to open: the first read brings up the question, and with No nothing
    // but that read goes out.
    valve.state = 1;
    msgs.answer = MsgResult::No;
    open(ValveMode::Open, true);
    ASSERT_TRUE(driver.run.closed);
    EXPECT_EQ(valve.sent, QStringList{QStringLiteral("R112")});
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_EQ(msgs.boxes[0].text, QStringLiteral("клапан - открыткоманду -> клапан открыть? продолжить?"));
    EXPECT_EQ(msgs.boxes[0].buttons, MsgButtons::YesNo);

    msgs.boxes.clear();
    msgs.answer = MsgResult::Yes;
    // The same start with Yes: the command is written although the state won't change, and the
    // first re-read already finds it right.
    valve = {};
    valve.state = 1;
    valve.install();
    driver.run = {};
    open(ValveMode::Open, true);
    ASSERT_TRUE(driver.run.closed);
    EXPECT_EQ(valve.sent, (QStringList{QStringLiteral("R112"), QStringLiteral("W111=1"), QStringLiteral("R112")}));
    EXPECT_EQ(msgs.boxes.size(), 1u) << "the question alone, no time-out";
    EXPECT_TRUE(Valve().ValveAlready);
    // The first re-read comes at 5 s and a second would come at 10 s, so closing before 10 s means
    // one re-read was enough.
    EXPECT_LT(driver.run.closedAtMs, 10000);
}

TEST_F(UpTap, TheQuestionIsMadeOfItsPiecesInEveryLanguage)
{
    struct Case {
        int lang, bit;
        const char* text;
    };
    // The language index counts from 1. One bit fills both halves of the text: a valve that stands
    // closed (0) is asked about closing, one that stands open (1) about opening.
    for (const Case& c : {Case{1, 0, "клапан - закритийкоманду -> клапан закрити?продовжити?"},
                          Case{2, 1, "клапан - открыткоманду -> клапан открыть? продолжить?"},
                          Case{3, 1, "valve - opencommand ->valve open?continue?"}}) {
        St().LanguageIndex = std::uint8_t(c.lang);
        EXPECT_EQ(ValveAlreadyQuestion(c.bit), QString::fromUtf8(c.text));
    }
}

TEST_F(UpTap, AValveThatNeverMovesTimesOutAtThe181stSecondAfterTheAcknowledgement)
{
    valve.state = 1;
    // Far beyond the limit of 180 s, so no re-read ever finds the valve closed.
    valve.delayS = 100000;
    std::uint32_t secondsWhenClosing = 0;
    bool runningAt180 = false;
    driver.each = [&](TfUpTap& w, int) {
        secondsWhenClosing = Valve().ValveSeconds;
        // A second of the counter spans many ticks, so one tick with the timer active is enough.
        // The acknowledgement is required because the counter restarts there, and a 180 counted
        // before it would prove nothing.
        if (Valve().ValveSeconds == 180 && ParamExch().ValveWriteAck)
            runningAt180 = runningAt180 || w.tWrUprTap->isActive();
        // At 180 the limit is not yet passed, so the message must not be up; the closing at 181
        // and the single text are checked after the run.
        if (Valve().ValveSeconds == 180) {
            EXPECT_TRUE(msgs.boxes.empty());
        }
    };
    open(ValveMode::Close, false);
    ASSERT_TRUE(driver.run.closed);
    EXPECT_TRUE(runningAt180);
    EXPECT_EQ(secondsWhenClosing, 181u);
    ASSERT_EQ(msgs.texts(), QStringList{QStringLiteral("Команда управления клапаном не выполнена - превышено время")});
    EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Information);
}

TEST_F(UpTap, TheStateButtonShowsTheStateStopsTheCounterAndCloses)
{
    valve.state = 1;
    // Both start with the value that fails the checks, so a callback that never ran can't pass for
    // a hidden bar or a stopped counter.
    bool barHidden = false, counting = true;
    QString shown;
    driver.each = [&](TfUpTap& w, int) {
        shown = w.stSostTap->text();
        // isVisibleTo asks whether the bar would show if the window did, which works here without
        // the window being put on the screen.
        barHidden = !w.prSptepUpr->isVisibleTo(&w);
        counting = w.tStep->isActive();
    };
    open(ValveMode::ReadState, false);
    ASSERT_TRUE(driver.run.closed);
    EXPECT_EQ(valve.sent, QStringList{QStringLiteral("R112")});
    EXPECT_EQ(shown, QStringLiteral("открыт"));
    EXPECT_TRUE(barHidden);
    EXPECT_FALSE(counting);
    EXPECT_TRUE(msgs.boxes.empty());
}

// The line's failures end the sequence at its next step, and nothing is
// written after a failed read.
TEST_F(UpTap, AFailureOnTheLineEndsTheSequence)
{
    // `sent` is the whole log expected at the end. In each case it is the first read alone: the
    // fault comes before any state is known, so no command may follow.
    struct Case {
        const char* name;
        std::function<void()> fault;     // applied once the first read went out
        QStringList sent;
    };
    const std::vector<Case> cases = {
        {"no answer after the repeats",
         [] { St().ModStopReq = true; },
         {QStringLiteral("R112")}},
        {"the port failed",
         [] { NcLine().PortErrFlags[0] = true; },
         {QStringLiteral("R112")}},
        {"the error answer's message timer",
         [] { ModbusErrorTick(); },
         {QStringLiteral("R112")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        valve = {};
        // A valve that answered would let the sequence go on to the write before the fault could
        // take effect.
        valve.silent = true;
        valve.install();
        Valve() = {};
        ParamExch() = {};
        // The stop request and the port flag stay set by the cases that raised them and would end
        // the next run before its first read.
        St().ModStopReq = false;
        NcLine().PortErrFlags = {};
        CorrHook().stopValveMachine = StopValveMachine;
        bool faulted = false;
        driver.each = [&](TfUpTap&, int) {
            // The callback runs at every tick, but the fault has to strike once, and only after
            // the first read is in the log.
            if (!faulted && !valve.sent.isEmpty()) {
                faulted = true;
                c.fault();
            }
        };
        driver.run = {};
        msgs.boxes.clear();
        open(ValveMode::Open, true);
        ASSERT_TRUE(driver.run.closed);
        EXPECT_EQ(valve.sent, c.sent);
        // Well short of the first re-read at 5 s, so it is the fault that ends the run.
        EXPECT_LT(driver.run.closedAtMs, 2000);
    }
}

TEST_F(UpTap, AnErrorAnswerToTheCommandEndsTheSequenceWithoutReReads)
{
    // The valve logs the write and raises UserStop in place of the acknowledgement. The log must
    // therefore stop after two entries, and the window must close long before the 5 s of the first
    // re-read.
    valve.refuseWrite = true;
    open(ValveMode::Open, true);
    ASSERT_TRUE(driver.run.closed);
    EXPECT_EQ(valve.sent, (QStringList{QStringLiteral("R112"), QStringLiteral("W111=1")}));
    EXPECT_LT(driver.run.closedAtMs, 2000);
}

TEST_F(UpTap, TheStopKeyAsksAndYesClosesAtOnce)
{
    // With No the same key only asks, and the run goes on to the valve's move.
    struct Case {
        Qt::Key key;
        MsgResult answer;
        bool closesEarly;
    };
    for (const Case& c : {Case{Qt::Key_F10, MsgResult::Yes, true}, Case{Qt::Key_Space, MsgResult::Yes, true},
                          Case{Qt::Key_F10, MsgResult::No, false}}) {
        SCOPED_TRACE(int(c.key));
        valve = {};
        // At 2 s, when the key is pressed, a valve that needs 30 s is still on its way, so an
        // early close can only come from the answer.
        valve.delayS = 30;
        valve.install();
        Valve() = {};
        ParamExch() = {};
        msgs.boxes.clear();
        msgs.answer = c.answer;
        driver.run = {};
        driver.each = [&](TfUpTap& w, int ms) {
            if (ms == 2000)
                QTest::keyClick(&w, c.key);
        };
        open(ValveMode::Open, true);
        ASSERT_TRUE(driver.run.closed);
        ASSERT_FALSE(msgs.boxes.empty());
        EXPECT_EQ(msgs.boxes[0].text, QStringLiteral(" остановить?"));
        EXPECT_EQ(msgs.boxes[0].buttons, MsgButtons::YesNo);
        if (c.closesEarly) {
            // Yes closes the window in the very tick of the key press, not at the next step of the
            // sequence.
            EXPECT_EQ(driver.run.closedAtMs, 2000);
            EXPECT_EQ(driver.run.result, int(QDialog::Rejected));
        } else {
            EXPECT_GT(driver.run.closedAtMs, 30000) << "the command ran on to the valve's move";
        }
        EXPECT_FALSE(St().ValveWinOpen);
    }
}

// A line through the communication module whose modem is held stopped: the
// machines stop it first, with the wait text in place of the panel.
TEST_F(UpTap, TheModuleModemIsStoppedBeforeTheExchange)
{
    // A read makes do with a stop that still has 20 s left, while a command stops the modem afresh
    // even then.
    struct Case {
        std::uint8_t mode;
        int modRepeat;       // seconds of a running stop left when the window opens
        int stopsBefore;     // modem stops before the first read
    };
    for (const Case& c : {Case{ValveMode::ReadState, 0, 1}, Case{ValveMode::ReadState, 20, 0},
                          Case{ValveMode::Open, 20, 1}}) {
        SCOPED_TRACE(c.mode * 100 + c.modRepeat);
        valve = {};
        valve.install();
        Valve() = {};
        ParamExch() = {};
        // SettingsSaved is what leads these runs through the modem stop; it is cleared at the end
        // of the test.
        St().SettingsSaved = true;
        St().ModRepeat = c.modRepeat;
        St().TmParSaved = false;
        QStringList events;
        bool waitShown = false;
        TfUpTap* win = nullptr;
        // Plays a stop that succeeds: the countdown is set to 33 s and its timer started. The name
        // and kind are logged as one word, "ShowSetQNS4". `win` is null until the first tick, so a
        // launch before it would count as no wait text shown.
        CorrHook().launch = [&](const QString& name, const QVariant& kind) {
            events << name + QString::number(kind.toInt());
            waitShown = win && !win->pBazaUpTap->isVisibleTo(win) && win->Label8->isVisibleTo(win) &&
                        win->Label8->text() == QStringLiteral("ОЖИДАЙТЕ");
            St().ModRepeat = 33;
            CorrTimer().tStopMod.start();
        };
        // The capture copies the valve's reader before the assignment replaces it. Calling
        // SendParamRead by name inside would make the wrapper call itself without end. The next
        // pass's install() drops this wrapper.
        NewCorParam().SendParamRead = [&, read = NewCorParam().SendParamRead](int code) {
            events << QStringLiteral("R%1").arg(code);
            read(code);
        };
        driver.run = {};
        bool panelBack = false;
        driver.each = [&](TfUpTap& w, int) {
            win = &w;
            panelBack = w.pBazaUpTap->isVisibleTo(&w) && !w.Label8->isVisibleTo(&w);
        };
        open(c.mode, true);
        ASSERT_TRUE(driver.run.closed);
        ASSERT_FALSE(events.isEmpty());
        // The position of the first read equals the number of stops before it: one stop gives
        // "ShowSetQNS4", "R112" and index 1. A read that never went out gives -1 and fails too.
        EXPECT_EQ(events.indexOf(QStringLiteral("R112")), c.stopsBefore);
        if (c.stopsBefore) {
            EXPECT_EQ(events.front(), QStringLiteral("ShowSetQNS4"));
            EXPECT_TRUE(waitShown);
        }
        // Taken from the last tick, so the panel must have come back in place of the wait text
        // before the window closed.
        EXPECT_TRUE(panelBack);
        CorrTimer().tStopMod.stop();
    }
    St().SettingsSaved = false;
}

TEST_F(UpTap, TheCommandStopsTheModemAgainWhenItsStopRanOut)
{
    // The first re-read after 20 s ends the run, which leaves the sequence still waiting when the
    // countdown is cut off at 8 s.
    valve.delayS = 20;
    St().SettingsSaved = true;
    St().ModRepeat = 33;
    CorrTimer().tStopMod.start();
    int stops = 0;
    // Starting the timer again matters: with it left stopped, the window would find the countdown
    // ended and stop the modem a third time.
    CorrHook().launch = [&](const QString&, const QVariant&) {
        ++stops;
        St().ModRepeat = 33;
        CorrTimer().tStopMod.start();
    };
    driver.each = [&](TfUpTap&, int ms) {
        // An inactive timer is how the end of the countdown looks to the window; ModRepeat keeps
        // its value.
        if (ms == 8000)
            CorrTimer().tStopMod.stop();   // the countdown ran out
    };
    open(ValveMode::Open, true);
    ASSERT_TRUE(driver.run.closed);
    EXPECT_EQ(stops, 2) << "once at the start, once when the countdown ended";
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
    St().SettingsSaved = false;
}

TEST_F(UpTap, AFailedModemStopEndsTheSequenceWithoutAnExchange)
{
    for (std::uint8_t mode : {ValveMode::ReadState, ValveMode::Close}) {
        valve = {};
        valve.install();
        Valve() = {};
        ParamExch() = {};
        St().SettingsSaved = true;
        St().ModRepeat = 0;
        // TmParSaved reports the failed stop. No countdown is started, so nothing may be sent to
        // the valve.
        CorrHook().launch = [](const QString&, const QVariant&) { St().TmParSaved = true; };
        driver.run = {};
        open(mode, false);
        ASSERT_TRUE(driver.run.closed);
        EXPECT_TRUE(valve.sent.isEmpty());
        // The flag is set although the log is empty, so it can't be taken as proof that a command
        // went out.
        EXPECT_TRUE(Valve().ValveCmdSent);
        // Left set, it would report a failure to the second mode before its own stop was tried.
        St().TmParSaved = false;
    }
    St().SettingsSaved = false;
}

TEST_F(UpTap, FitsTheScreenInEveryLanguage)
{
    for (int lang : {1, 2, 3}) {
        St().LanguageIndex = std::uint8_t(lang);
        const QString shot = QStringLiteral("valve-%1").arg(QString::fromLatin1(LangCodes.at(lang - 1)));
        valve = {};
        // Keeps the window open past 3 s, when the picture is taken.
        valve.delayS = 30;
        valve.install();
        Valve() = {};
        ParamExch() = {};
        driver.run = {};
        driver.each = [&](TfUpTap& w, int ms) {
            // One tick after the third second, so the counter label has already been brought to
            // "3".
            if (ms != 3050)
                return;
            w.show();
            SaveShot(&w, shot);
            const QStringList problems = FitProblems(&w);
            EXPECT_TRUE(problems.isEmpty()) << shot.toStdString() << "\n" << problems.join(u'\n').toStdString();
            EXPECT_EQ(w.size(), QSize(418, 125));
            EXPECT_EQ(w.Label1->text(), ValveTextOf(ValveText::Title));
            EXPECT_FALSE(w.stSostTap->text().isEmpty());
            EXPECT_EQ(w.lTimeChek->text(), QStringLiteral("3"));
            // Ends the run here; otherwise each language would go on until the valve moved.
            w.reject();
        };
        open(ValveMode::Open, true);
        ASSERT_TRUE(driver.run.closed);

        // The wait text in place of the panel while the module's modem stops.
        Valve() = {};
        ParamExch() = {};
        St().SettingsSaved = true;
        TfUpTap* win = nullptr;
        bool looked = false;
        // The picture is taken from inside the launch, the moment at which the wait text stands in
        // place of the panel. A failed ASSERT leaves only this lambda, so `looked` stays false and
        // the check after the run catches it.
        CorrHook().launch = [&](const QString&, const QVariant&) {
            ASSERT_TRUE(win);
            looked = true;
            SaveShot(win, shot + QStringLiteral("-wait"));
            const QStringList problems = FitProblems(win);
            EXPECT_TRUE(problems.isEmpty()) << shot.toStdString() << "\n" << problems.join(u'\n').toStdString();
            EXPECT_EQ(win->Label8->text(), TxAt(WaitTexts, lang - 1));
            win->reject();
        };
        driver.run = {};
        // The window is shown from the first tick so that it is laid out before the launch takes
        // its picture.
        driver.each = [&](TfUpTap& w, int) {
            win = &w;
            w.show();
        };
        open(ValveMode::Open, true);
        ASSERT_TRUE(driver.run.closed);
        EXPECT_TRUE(looked);
        // The launch hook refers to variables of this pass, so the next language's first run must
        // not go through the modem stop.
        St().SettingsSaved = false;
    }
}

} // namespace
