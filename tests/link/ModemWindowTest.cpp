// The "МОДЕМ" window driven as a user would: choose a number, connect, see
// the modem's answers.
#include "LinkFixture.h"

#include "common/Win1251.h"
#include "link/ModemLine.h"
#include "link/ModemWindow.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>

// Drives the window through its own controls while the test answers as the modem. SetUp writes a
// phone list with one entry, shortens the timers and shows the window, then waits until received
// bytes are routed to it. Each connection attempt sends an echo-off command and then the dial
// command, and the answer decides whether the window stays open for another try or closes.
class ModemWindow : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        St().LanguageIndex = 2;
        St().DispModemCall = true;
        InstallModemHandlers();
        folder.write("Work/FlInPh.000", ToCp1251("//справочник телефонов\r\n050 123 45 67 // office\r\n"));
        CorrModemTimer().Timer_InitModem.setInterval(20);
        win = std::make_unique<TModC>();
        win->dialer.Timer_StarMod.setInterval(5);
        win->show();
        ASSERT_TRUE(WaitUntil([&] { return St().RxToDispModem; }));
    }
    void TearDown() override
    {
        // The window goes first, while the timers and hooks it may use are still in place.
        win.reset();
        ModemIdleTimer().stop();
        CorrModemTimer().Timer_InitModem.stop();
        ModemHook() = {};
        LinkTest::TearDown();
    }

    std::unique_ptr<TModC> win;
};

TEST_F(ModemWindow, CaptionsAndTheUnchosenList)
{
    EXPECT_EQ(win->windowTitle(), "МОДЕМ");
    EXPECT_EQ(win->N_Connect->text(), "СОЕДИНЕНИЕ");
    EXPECT_EQ(win->lPhone->text(), "Телефон:");
    EXPECT_EQ(win->ComboBox1->count(), 1);
    // The entry is listed but not preselected, so connecting now gives a message and no dialling.
    EXPECT_EQ(win->ComboBox1->currentIndex(), -1);
    EXPECT_FALSE(win->pConnect->isVisible());
    win->N_Connect->trigger();
    ASSERT_TRUE(WaitUntil([&] { return !msgs.boxes.empty(); }));
    EXPECT_EQ(msgs.texts(), QStringList{"Нет информации \"Телефон:\""});
}

TEST_F(ModemWindow, ConnectionClosesTheWindow)
{
    QString shown;
    ModemHook().ShowModemConnected = [&](const QString& t) { shown = t; };
    win->ComboBox1->setCurrentIndex(0);
    win->N_Connect->trigger();
    EXPECT_EQ(frame(5), "ATE0\r");
    EXPECT_TRUE(win->pConnect->isVisible());
    // The dialled number is the list entry without its blanks and its // remark: 4 letters, 10
    // digits and a CR make 15 bytes.
    EXPECT_EQ(frame(15), "ATDP0501234567\r");
    reply("\r\nNO CARRIER\r\n");
    ASSERT_TRUE(WaitUntil([&] { return win->StaticText1->text() == "NO CARRIER"; }));
    EXPECT_FALSE(win->pConnect->isVisible());

    // After a refusal the same window dials again, with the whole command sequence from the start.
    win->N_Connect->trigger();
    EXPECT_EQ(frame(5), "ATE0\r");
    EXPECT_EQ(frame(15), "ATDP0501234567\r");
    reply("\r\nCONNECT 9600\r\n");
    ASSERT_TRUE(WaitUntil([&] { return !win->isVisible(); }));
    EXPECT_TRUE(St().ModemLinked);
    EXPECT_FALSE(St().RxToDispModem);
    EXPECT_EQ(shown, "Установлено соединение с  -  \"050 123 45 67 // office\"");
}
