// The manual modem dialog and the modem line over a pseudo-terminal, the
// test playing the modem: initialisation and dial, result codes, the idle
// hang-up, the "NO CARRIER" watch.
#include "LinkFixture.h"

#include "common/Wait.h"
#include "common/Win1251.h"
#include "link/ModemDialer.h"
#include "link/ModemLine.h"
#include "link/NewCorLine.h"

#include <QFile>

// Adds a dialog opened on a small phone book, with the timers cut to milliseconds. The port is not
// opened here: connectCall does it, and tests that send without dialling call openLink first.
class ModemDial : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        St().LanguageIndex = 2;
        St().DispModemCall = true;   // as after the exchange-state reset
        InstallModemHandlers();
        // Four kinds of line: a heading, a number with a remark, a remark alone and a bare number.
        // Only the second and the fourth are offered for dialling.
        folder.write(PhoneBookFile, ToCp1251("//справочник телефонов\r\n050 123 45 67 // office\r\n"
                                             "  // no number\r\n777\r\n"));
        CorrModemTimer().Timer_InitModem.setInterval(30);
        CorrModemTimer().Timer1.setInterval(30);
        ModemIdleTimer().setInterval(10);
        dialer.Timer_StarMod.setInterval(5);
        dialer.tStepConn.setInterval(20);
        ModemHooks& h = ModemHook();
        h.ShowModemConnected = [this](const QString& t) { connected << t; };
        h.HideModemConnected = [this] { ++hidden; };
        h.ShowHangupItem = [this] { ++hangupItems; };
        // Stands in for the window that owns the dialog: it counts the request and then really
        // closes, which is what clears RxToDispModem.
        QObject::connect(&dialer, &ModemDialer::closeRequested, [this] {
            ++closes;
            dialer.close();
        });
        dialer.open();
    }
    void TearDown() override
    {
        // The dialog and the timers stop before the hooks are emptied and the base class closes
        // the ports, so nothing fires into a half-cleared state.
        dialer.close();
        ModemIdleTimer().stop();
        CorrModemTimer().Timer1.stop();
        CorrModemTimer().Timer_InitModem.stop();
        ModemHook() = {};
        ModemLine() = {};
        NcDelays() = {};
        LinkTest::TearDown();
    }

    void portGone()
    {
        // The old link has to go first, since QFile::link does not replace an existing name.
        QFile::remove(folder.path("Ports/COM1"));
        linkMissing(1);
    }

    // "СОЕДИНЕНИЕ" on the first book line, up to the dial command.
    void dialOffice()
    {
        // The modem never answers ATE0 here, so the dial command does not depend on an OK. Reading
        // both frames leaves the line empty for the caller. The second is 15 bytes: ATDP, ten
        // digits and the CR.
        dialer.setChosenLine(dialer.phoneLines().value(0));
        dialer.connectCall();
        EXPECT_EQ(frame(5), "ATE0\r");
        EXPECT_EQ(frame(15), "ATDP0501234567\r");
    }

    ModemDialer dialer;
    QStringList connected;
    int hidden = 0;
    int hangupItems = 0;
    int closes = 0;
};

TEST_F(ModemDial, OpeningRoutesAnswersAndOffersNumberedLines)
{
    EXPECT_TRUE(St().RxToDispModem);
    EXPECT_EQ(ModemDialer::current(), &dialer);
    EXPECT_EQ(dialer.phoneLines(), (QStringList{"050 123 45 67 // office", "777"}));
    dialer.close();
    EXPECT_FALSE(St().RxToDispModem);
    EXPECT_EQ(ModemDialer::current(), nullptr);
}

TEST(ModemPhoneBook, MissingBookIsCreated)
{
    // The folder starts without a book, so loading has to write one that holds only the heading. A
    // number is what stands before the "//", with its spaces removed.
    ProgramFolder folder;
    EXPECT_TRUE(LoadPhoneBook().isEmpty());
    EXPECT_EQ(folder.read(PhoneBookFile), ToCp1251("//справочник телефонов\r\n"));
    EXPECT_EQ(PhoneNumberOf("050 123 45 67 // office"), "0501234567");
    EXPECT_EQ(PhoneNumberOf(" 12 34 "), "1234");
    EXPECT_EQ(PhoneNumberOf("//справочник"), "");
}

TEST_F(ModemDial, ConnectMarksTheLineUpAndClosesTheDialog)
{
    dialOffice();
    EXPECT_TRUE(dialer.connectShown());
    EXPECT_EQ(St().ModemInitStr, "050 123 45 67 // office");
    reply("ATDP0501234567\r");   // the echo alone is no answer
    reply("\r\nCONNECT 9600\r\n");
    ASSERT_TRUE(WaitUntil([&] { return closes == 1; }));
    EXPECT_TRUE(St().ModemLinked);
    // The answer is used up, so its bytes cannot be taken for the start of a corrector reply.
    EXPECT_TRUE(St().RxBuf.isEmpty());
    EXPECT_FALSE(dialer.connectShown());
    EXPECT_EQ(hangupItems, 1);
    EXPECT_EQ(connected, QStringList{"Установлено соединение с  -  \"050 123 45 67 // office\""});
    EXPECT_EQ(St().ModemHangupTicks, 30);
    EXPECT_TRUE(ModemIdleTimer().isActive());
    EXPECT_FALSE(St().RxToDispModem);

    // The line drops by itself.
    ModemIdleTimer().stop();
    // With the idle timer stopped, only this text can clear ModemLinked. Left running, 30 ticks of
    // 10 ms would hang up after about 300 ms.
    reply("\r\nNO CARRIER\r\n");
    ASSERT_TRUE(WaitUntil([] { return !St().ModemLinked; }));
    EXPECT_EQ(hidden, 1);
}

TEST_F(ModemDial, FailureAnswersStopTheCount)
{
    struct Case {
        const char* answer;
        const char* shown;
        bool counting;
    };
    // OK and RING are shown but leave the count running; the others end it. The last case is a
    // numeric code, shown by the same text as its verbal form.
    const Case cases[] = {
        {"\r\nOK\r\n", "OK", true},           {"\r\nRING\r\n", "RING", true},
        {"\r\nNO CARRIER\r\n", "NO CARRIER", false}, {"\r\nERROR\r\n", "ERROR", false},
        {"\r\nNO DIALTONE\r\n", "NO DIALTONE", false}, {"\r\nBUSY\r\n", "BUSY", false},
        {"3\r", "NO CARRIER", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        dialOffice();
        reply(c.answer);
        // This works only if answer() is empty after each new dial; a text left from the previous
        // case would end the wait at once.
        ASSERT_TRUE(WaitUntil([&] { return !dialer.answer().isEmpty(); }));
        EXPECT_EQ(dialer.answer(), c.shown);
        EXPECT_EQ(dialer.connectShown(), c.counting);
        EXPECT_FALSE(St().ModemLinked);
        // ATH0 goes out even where the count had already stopped. It must be read here, or the
        // next dialOffice would find it in place of ATE0.
        dialer.stopCall();
        EXPECT_EQ(frame(5), "ATH0\r");
    }
    EXPECT_EQ(closes, 0);
}

TEST_F(ModemDial, IdleLineIsHungUpAndThePortSetUpAgain)
{
    // Two ticks of 10 ms, so the line is given up about 20 ms after the connection.
    LinkCfg().Edit_Break = QStringLiteral("2");
    dialOffice();
    reply("\r\nCONNECT 9600\r\n");
    ASSERT_TRUE(WaitUntil([] { return St().ModemLinked; }));
    // Taken after the connection, so that only the opening that follows the hang-up is counted.
    const int windowsBefore = portInitWindows;
    EXPECT_EQ(frame(3), "+++");
    // The line counts as down from the escape on, before ATH0 has been read.
    EXPECT_FALSE(St().ModemLinked);
    EXPECT_EQ(frame(5), "ATH0\r");   // no CR after the escape
    ASSERT_TRUE(WaitUntil([&] { return portInitWindows == windowsBefore + 1; }));
    EXPECT_FALSE(CorrModemTimer().Timer1.isActive());
    EXPECT_FALSE(ModemLine().ModemHungUp);
    EXPECT_TRUE(PortIsOpen());
    EXPECT_TRUE(pty.readFor(100).isEmpty());
}

TEST_F(ModemDial, ExchangesKeepAnUsedLineUp)
{
    St().ModemLinked = true;
    // Starts at 1 so that the reload from Edit_Break shows. The second request, sent with
    // cbModem_MB set, uses 26 to tell its reload from the first one's 25.
    St().ModemHangupTicks = 1;
    LinkCfg().Edit_Break = QStringLiteral("25");
    ASSERT_TRUE(openLink(1000, 1));
    SendReadRequest({.kind = 0, .start = 4, .count = 32, .retries = 1});
    EXPECT_EQ(St().ModemHangupTicks, 25);
    ReplyTimer().stop();
    LinkCfg().cbModem_MB = true;
    LinkCfg().Edit_Break = QStringLiteral("26");
    SendCorrRequest(true, NcReq::Page, PageRequest(0));
    NewCorrReplyTimer().stop();
    EXPECT_EQ(St().ModemHangupTicks, 26);
}

TEST_F(ModemDial, AfterTheExitCommandTheHangUpLeavesThePortAlone)
{
    ASSERT_TRUE(openLink(1000, 1));
    // This flag makes the difference from the idle hang-up above: the same "+++" and ATH0 go out,
    // but no port window follows.
    St().ParReadOnce = true;
    St().ModemLinked = true;
    HangUpModem();
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(frame(3), "+++");
    EXPECT_EQ(frame(5), "ATH0\r");
    // Timer1 stopping marks the end of the hang-up, so the zero below is checked after the window
    // would have opened.
    ASSERT_TRUE(WaitUntil([] { return !CorrModemTimer().Timer1.isActive(); }));
    EXPECT_EQ(portInitWindows, 0);
}

TEST_F(ModemDial, ClosingBeforeTheDialCancelsIt)
{
    // 80 ms leaves time to close between ATE0 and the dial command; the 200 ms of listening then
    // runs well past the moment it was due.
    CorrModemTimer().Timer_InitModem.setInterval(80);
    dialer.setChosenLine(QStringLiteral("777"));
    dialer.connectCall();
    EXPECT_EQ(frame(5), "ATE0\r");
    dialer.close();
    EXPECT_TRUE(pty.readFor(200).isEmpty());
}

TEST_F(ModemDial, NothingIsSentWhenTheCallCannotStart)
{
    // A running poll step timer makes the port count as busy. The hook is removed again so that
    // the next refusals have their own causes.
    LinkHook().PollStepTimerRunning = [] { return true; };
    dialer.setChosenLine(QStringLiteral("777"));
    dialer.connectCall();
    LinkHook().PollStepTimerRunning = nullptr;

    dialer.setChosenLine(QString());
    dialer.connectCall();   // no number chosen
    ASSERT_TRUE(WaitUntil([&] { return msgs.boxes.size() == 2; }));

    // A blank initialisation string stops the call without a message: the list below has three
    // texts for four attempts.
    LinkCfg().Edit_InitMod = QStringLiteral("  ");
    dialer.setChosenLine(QStringLiteral("777"));
    dialer.connectCall();
    DelayMs(30);

    portGone();
    // Edit_InitMod is still blank, yet the open error appears, so the port is tried before the
    // blank string ends the call.
    dialer.connectCall();
    EXPECT_EQ(msgs.texts(), (QStringList{"Внимание!!!  Порт занят", "Нет информации \"Телефон:\"",
                                        "Ошибка открытия порта COM1"}));
    EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Error);
    EXPECT_EQ(msgs.boxes[1].icon, MsgIcon::Warning);
    EXPECT_TRUE(pty.readFor(50).isEmpty());
    EXPECT_FALSE(dialer.connectShown());
}

TEST_F(ModemDial, ConnectTimeIsCountedAndShown)
{
    // Seconds have two digits and minutes appear only from 60 on: 65 is 1 * 60 + 5, 125 is 2 * 60
    // + 5.
    EXPECT_EQ(ConnectTimeText(0), "00 сек.");
    EXPECT_EQ(ConnectTimeText(7), "07 сек.");
    EXPECT_EQ(ConnectTimeText(65), "1 мин. 05 сек.");
    St().LanguageIndex = 3;
    EXPECT_EQ(ConnectTimeText(125), "2 min. 05 sec.");
    // Back to Russian, because the message box and the count are compared in it below.
    St().LanguageIndex = 2;

    dialOffice();
    ASSERT_TRUE(WaitUntil([&] { return dialer.connectSeconds() >= 2; }));
    St().ExchAbort = true;   // a write failed meanwhile
    // The running count notices the flag, ends itself, shows one box and goes back to zero.
    ASSERT_TRUE(WaitUntil([&] { return !dialer.connectShown(); }));
    EXPECT_EQ(msgs.texts(), QStringList{"ОШИБКА COM порта"});
    EXPECT_EQ(dialer.connectText(), "00 сек.");
}

TEST_F(ModemDial, ExitWhileDiallingHangsUp)
{
    dialOffice();
    // Leaving during the count hangs up as well as closing, so the modem is not left dialling.
    dialer.exitDialog();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(frame(5), "ATH0\r");
    dialer.exitDialog();   // nothing counting: just closes
    EXPECT_EQ(closes, 2);
    EXPECT_TRUE(pty.readFor(50).isEmpty());
}

TEST_F(ModemDial, EscapeNeverGetsACarriageReturn)
{
    ASSERT_TRUE(openLink(1000, 1));
    SendModemCommand(QStringLiteral("+++"), true);
    SendModemCommand(QStringLiteral("AT"), true);
    SendModemCommand(QStringLiteral("AT"), false);
    // Eight bytes in one read: 3 for the escape, which ignores the flag, 3 for AT with its CR and
    // 2 for AT without.
    EXPECT_EQ(frame(8), "+++AT\rAT");
}

TEST_F(ModemDial, PortGoneAbandonsTheExchange)
{
    // The port is opened while COM1 still leads to the pseudo-terminal and loses its device
    // afterwards. The failure shows only in ExchAbort, with no message box.
    ASSERT_TRUE(openLink(1000, 1));
    portGone();
    SendModemCommand(QStringLiteral("ATZ"), true);
    EXPECT_TRUE(St().ExchAbort);
    SendModemCommand(QStringLiteral("ATZ"), true);   // abandoned: nothing more is tried
    EXPECT_TRUE(msgs.boxes.empty());
}
