// The dispatcher's modem sequences driven tick by tick, as the polling
// window's step timer drives them, with the test playing the modem over a
// pseudo-terminal.
#include "LinkFixture.h"

#include "common/Wait.h"
#include "link/ModemDispatcher.h"
#include "link/ModemLine.h"

#include <QCoreApplication>
#include <QThread>

// Runs the dispatcher's dial, stop and hang-up sequences by calling the step-timer function by
// hand, so their waits are counted in ticks and not in real time. SetUp opens the line, replaces
// the hooks with fixed values and counters, and clears the sequence state. A test then starts a
// sequence, waits for a command on the pseudo-terminal, answers it and ticks on until the sequence
// is idle. Sent bytes gather in wire and are taken off its front, so commands must be awaited in
// the order they go out. Answers are confirmed separately, by the analysis timer in the event
// loop.
class DispatcherModem : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        ASSERT_TRUE(openLink(1000, 1));
        InstallModemHandlers();
        St().DispModemCall = true;
        St().PollMsgBuf = QStringLiteral("кор.5");
        // The sequences are told that the step timer is running, although here only tick() moves
        // them on.
        LinkHook().PollStepTimerRunning = [] { return true; };
        LinkHook().PolledCorrIsPhone = [] { return true; };
        // Confirms an answer within about a millisecond; TearDown puts back the 50.
        ModemAnalysisTimer().setInterval(1);
        DispModemHooks& h = DispModemHook();
        h.PolledTelephone = [] { return QStringLiteral("123"); };
        h.PolledInitString = [] { return QStringLiteral("ATZ"); };
        // Reads the member at call time, so a test can still change the wait after SetUp.
        h.PolledConnectWait = [this] { return connectWait; };
        h.ShowConnectWait = [this](const QString& t) { waitShown << t; };
        h.NoteConnectTime = [this] { ++connectTimes; };
        h.ConnectionUp = [this] { ++connections; };
        DispModem() = {};
    }
    void TearDown() override
    {
        // The timer stops before the hooks go, because the hooks capture this fixture and must not
        // outlive it.
        ModemAnalysisTimer().stop();
        ModemAnalysisTimer().setInterval(50);
        DispModemHook() = {};
        LinkTest::TearDown();
    }

    // One step-timer tick, then the bytes on their way in and out get their turn.
    void tick()
    {
        DispatcherModemTimerTick();
        // Several short rounds, because bytes crossing the pseudo-terminal may need more than one
        // pass of the event loop. The analysis timer can fire here too.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QThread::usleep(200);
        }
        wire += pty.readFor(0);
    }
    // Ticks until the modem was sent `text` (then takes it off the wire) or max ticks.
    bool tickUntilSent(const QByteArray& text, int max = 200)
    {
        // Looks before it ticks, so a command already on the wire costs no tick. The match is at
        // the front only: any unexpected earlier bytes make the call fail once max is used up.
        for (int i = 0; i < max; ++i) {
            if (wire.startsWith(text)) {
                wire.remove(0, text.size());
                return true;
            }
            tick();
        }
        return false;
    }
    bool tickUntilIdle(int max = 300)
    {
        for (int i = 0; i < max && ModemSeqActive(); ++i)
            tick();
        return !ModemSeqActive();
    }
    // The modem answers; its code is confirmed by the analysis timer.
    void answer(const char* text, int code)
    {
        reply(text);
        // The code alone is not enough: it can be recorded while the bytes are still in the
        // buffer. An empty buffer shows that the answer was acted on. No step ticks run here, so
        // the sequence stands still meanwhile.
        ASSERT_TRUE(WaitUntil([&] { return DispModem().DispModemState == code && St().RxBuf.isEmpty(); }));
    }
    QStringList log(bool red) const
    {
        QStringList out;
        for (const auto& [line, isRed] : msgs.pollLines)
            if (isRed == red)
                out << line;
        return out;
    }

    QByteArray wire;
    QString connectWait = QStringLiteral("60");
    QStringList waitShown;
    int connectTimes = 0;
    int connections = 0;
};

TEST_F(DispatcherModem, SilentModemIsNoModem)
{
    StartDispatcherModem(1);
    EXPECT_TRUE(ModemSeqActive());
    EXPECT_FALSE(LineConnected());
    ASSERT_TRUE(tickUntilSent("ATZ\r\n"));
    ASSERT_TRUE(tickUntilIdle());
    EXPECT_EQ(ModemSeqResult(), 1);
    EXPECT_EQ(ModemSeqSel(), 0);
    // After a failed initialisation nothing more is sent, not even a hang-up.
    EXPECT_TRUE(wire.isEmpty());
    EXPECT_EQ(log(true), QStringList{"Нет связи с модемом диспетчерской"});
    EXPECT_EQ(log(false), (QStringList{"Запрос -> \"кор.5\"", "Зап. в модем стр.иниц. -> \"кор.5\""}));
}

TEST_F(DispatcherModem, InitialisationWaitsFiftyTicks)
{
    StartDispatcherModem(1);
    ASSERT_TRUE(tickUntilSent("ATZ\r\n"));
    int ticks = 0;
    while (ModemSeqActive() && ticks < 100) {
        tick();
        ++ticks;
    }
    // The wait ends on the tick that goes past fifty. Counting starts once the command has been
    // seen on the wire, and the bound of 100 keeps a sequence that never ends from hanging the
    // test.
    EXPECT_EQ(ticks, 51);
}

TEST_F(DispatcherModem, BusyEndsTheAttemptAndHangsUp)
{
    StartDispatcherModem(1);
    ASSERT_TRUE(tickUntilSent("ATZ\r\n"));
    answer("\r\nOK\r\n", 0);
    ASSERT_TRUE(tickUntilSent("ATDP123\r\n"));
    answer("\r\nBUSY\r\n", 7);
    // The attempt is over as soon as the code is analysed, before another step tick; the hang-up
    // follows from later ticks.
    EXPECT_EQ(DispModem().DispLinkState, 0);
    ASSERT_TRUE(tickUntilSent("ATH0\r\n", 10));
    EXPECT_EQ(log(true), QStringList{"нет соединения между модемами"});
    // The same number that starts the hang-up sequence directly in
    // HangUpSequenceEndsAnsweredOrNot.
    EXPECT_EQ(ModemSeqSel(), 3);
    answer("\r\nOK\r\n", 0);
    ASSERT_TRUE(tickUntilIdle());
    EXPECT_EQ(ModemSeqResult(), 2);
    EXPECT_FALSE(LineConnected());
    EXPECT_EQ(connections, 0);
    // The first two lines, request and initialisation, are skipped; SilentModemIsNoModem checks
    // them.
    EXPECT_EQ(log(false).mid(2), (QStringList{"OK", "Набор номера \"123\" -> \"кор.5\"", "BUSY",
                                              "Положить трубку", "OK",
                                              "Вызов -> \"кор.5\" - завершен"}));
}

TEST_F(DispatcherModem, ConnectEndsTheCallSequenceInTheCall)
{
    StartDispatcherModem(1);
    ASSERT_TRUE(tickUntilSent("ATZ\r\n"));
    answer("\r\nOK\r\n", 0);
    ASSERT_TRUE(tickUntilSent("ATDP123\r\n"));
    // The modem echoes the dial command first, so the code has to be found behind the echo.
    answer("ATDP123\r\r\nCONNECT 9600\r\n", 2);
    ASSERT_TRUE(tickUntilIdle(10));
    EXPECT_TRUE(LineConnected());
    EXPECT_EQ(connections, 1);
    EXPECT_EQ(connectTimes, 1);
    EXPECT_EQ(ModemSeqResult(), 0);
    EXPECT_TRUE(log(true).isEmpty());
    EXPECT_TRUE(log(false).contains("есть соединение с - \"123\""));
    // In the call the receive dispatcher no longer takes bytes for modem answers.
    reply("\r\nOK\r\n");
    DelayMs(30);
    EXPECT_EQ(DispModem().DispModemState, -1);
}

TEST_F(DispatcherModem, DialWaitsTheConnectionTimeOut)
{
    connectWait = QStringLiteral("2");
    StartDispatcherModem(1);
    ASSERT_TRUE(tickUntilSent("ATZ\r\n"));
    answer("\r\nOK\r\n", 0);
    ASSERT_TRUE(tickUntilSent("ATDP123\r\n"));
    int ticks = 0;
    // Result 2 marks a command whose wait ran out without an answer.
    while (DispModem().DispCmdResult != 2 && ticks < 100) {
        tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 21);   // more than 2 x 10 ticks after the dial went out
    EXPECT_EQ(waitShown.first(), "00");
    EXPECT_EQ(waitShown.last(), "02");
    // The display moves on once in ten ticks, so a full unit is shown ten times.
    EXPECT_EQ(waitShown.count("01"), 10);
    ASSERT_TRUE(tickUntilSent("ATH0\r\n", 10));
    EXPECT_EQ(log(true), QStringList{"нет соединения между модемами"});
}

TEST_F(DispatcherModem, StopSequenceTriesThreeTimes)
{
    StartDispatcherModem(2);
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_TRUE(tickUntilSent("+++"));
        ASSERT_TRUE(tickUntilSent("ATH0\r\n"));
    }
    ASSERT_TRUE(tickUntilIdle());
    // Three unanswered pairs of "+++" and hang-up are the limit; a fourth would leave bytes here.
    EXPECT_TRUE(wire.isEmpty());
    EXPECT_EQ(log(true), QStringList{"Нет связи с модемом!!!"});
    EXPECT_EQ(log(false).last(), "Вызов -> \"кор.5\" - завершен");
    EXPECT_EQ(log(false).count("стоп модем \"+++\""), 3);
}

// Each attempt waits for its own answer: an "OK" to the second hang-up ends
// the sequence there.
TEST_F(DispatcherModem, StopSequenceEndsWhenARepeatedHangUpIsAnswered)
{
    StartDispatcherModem(2);
    ASSERT_TRUE(tickUntilSent("+++"));
    ASSERT_TRUE(tickUntilSent("ATH0\r\n"));
    ASSERT_TRUE(tickUntilSent("+++"));
    ASSERT_TRUE(tickUntilSent("ATH0\r\n"));
    answer("\r\nOK\r\n", 0);
    ASSERT_TRUE(tickUntilIdle(10));
    EXPECT_TRUE(log(true).isEmpty());
    // The unanswered first attempt used up one of the three; the answered second one is not
    // deducted.
    EXPECT_EQ(DispModem().DispTriesLeft, 2);
}

TEST_F(DispatcherModem, HangUpSequenceEndsAnsweredOrNot)
{
    // The unanswered round comes last on purpose: the start after the loop needs a timed-out
    // sequence before it.
    for (bool answered : {true, false}) {
        SCOPED_TRACE(answered);
        StartDispatcherModem(3);
        ASSERT_TRUE(tickUntilSent("ATH0\r\n"));
        if (answered)
            answer("\r\nOK\r\n", 0);
        ASSERT_TRUE(tickUntilIdle(40));
        EXPECT_EQ(ModemSeqResult(), 2);
        EXPECT_FALSE(LineConnected());
    }
    // A new sequence after a timed-out one starts its command afresh.
    StartDispatcherModem(1);
    ASSERT_TRUE(tickUntilSent("ATZ\r\n"));
    EXPECT_EQ(DispModem().DispCmdResult, 0);
}

TEST_F(DispatcherModem, AnalysisReactsOnlyToTheCodeTheDispatcherSaw)
{
    StartDispatcherModem(1);
    St().RxBuf = "\r\nBUSY\r\n";
    // The code noted by the receive side differs from the one in the buffer, so the tick records 7
    // but leaves link state, buffer and log alone. With both at 7, below, it reacts.
    St().DispModemEvent = 0;
    ModemAnalysisTick();
    EXPECT_EQ(DispModem().DispModemState, 7);
    EXPECT_EQ(DispModem().DispLinkState, 1);
    EXPECT_EQ(St().RxBuf, "\r\nBUSY\r\n");
    EXPECT_TRUE(msgs.pollLines.empty());

    St().DispModemEvent = 7;
    ModemAnalysisTick();
    EXPECT_EQ(DispModem().DispLinkState, 0);
    EXPECT_TRUE(St().RxBuf.isEmpty());
    EXPECT_EQ(log(false), QStringList{"BUSY"});
}

TEST_F(DispatcherModem, GarbageFromTheModemSendsTheInitialisationAgain)
{
    StartDispatcherModem(1);
    reply(QByteArray("\xFF\x41", 2));
    // No tick() runs in this test, so the command comes from the handling of the received bytes
    // and not from a sequence step.
    ASSERT_TRUE(WaitUntil([&] {
        wire += pty.readFor(0);
        return wire == "ATZ\r\n";
    }));
    EXPECT_TRUE(St().RxBuf.isEmpty());
}

TEST_F(DispatcherModem, ResultCodesEndTheAttempt)
{
    for (int code = 0; code <= 9; ++code) {
        SCOPED_TRACE(code);
        StartDispatcherModem(1);
        OnDispatcherModemResult(code);
        // Codes 4 to 9 end the attempt, for example 7 for BUSY. Codes 0 to 3 leave it open, and of
        // these only 2, the connection, reports the line as up.
        EXPECT_EQ(DispModem().DispLinkState, code >= 4 ? 0 : 1);
        EXPECT_EQ(connections, code == 2 ? 1 : 0);
        connections = 0;
    }
}
