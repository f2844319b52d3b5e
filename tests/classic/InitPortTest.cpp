// The port window: the classic port from the link settings, a poll's port from
// the polled corrector's record, and the serial transfer unit's adapter port
// with its retries.
#include "ClassicFixture.h"
#include "platform/ModalRunner.h"

#include "classic/CorrectHooks.h"
#include "classic/CorrectState.h"
#include "classic/InitPort.h"
#include "link/ClassicExchange.h"
#include "link/LinkHooks.h"
#include "link/SerialPort.h"
#include "shell/LinkSettings.h"
#include "support/Pty.h"

#include <QLabel>
#include <QTimer>

namespace {

class PortWindow : public ClassicTest {
protected:
    PortWindow()
    {
        // State and hooks are global, so they are cleared before each test and not only after it.
        ResetCorrectState();
        CorrHook() = CorrectHooks{};
        SetModalRunner({});
        // Stands in for the modal loop: shows the window, then waits up to 10 seconds for it to
        // close by itself. A window that stays open fails the test instead of hanging it.
        SetModalRunner([this](QDialog& d) {
            auto* w = qobject_cast<TfInitPort*>(&d);
            EXPECT_NE(w, nullptr);
            ++shown;
            w->Timer_StepRSQVU->setInterval(5);   // the retries a second apart, sped up
            d.show();
            EXPECT_TRUE(WaitUntil([&d] { return !d.isVisible(); }, 10000));
            // Copied while the window still exists, for ShowInitPort does not hand its window to
            // the test.
            labels = {w->Label2->text(), w->Label3->text(), w->Label4->text()};
            return d.result();
        });
    }
    ~PortWindow() override
    {
        PortClose();
        CorrHook() = CorrectHooks{};
        // The runner captures this fixture and must not outlive it.
        SetModalRunner({});
    }

    // Counts the windows that reached the runner.
    int shown = 0;
    QStringList labels;   // port, speed, address
};

TEST_F(PortWindow, TransferUnitPortIsTriedOnceASecondAndTheUnitStartsAnyway)
{
    int opens = 0, started = 0;
    // Refuses twice and opens at the third try.
    CorrHook().openTransferUnitPort = [&] { return ++opens == 3; };
    CorrHook().startTransferUnitWindow = [&] { ++started; };
    Corr().InitPortFromCorr = true;
    TfInitPort w;
    RunCorrModal(w);
    EXPECT_EQ(opens, 3);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(msgs.boxes.empty());
    EXPECT_EQ(labels.at(0), "Номер  COM - порта: COM1");
    EXPECT_EQ(labels.at(1), "Скорость (бит/сек): 115200");

    // Counting up from -100, the hook cannot reach 3 within the seven tries, so it refuses
    // throughout and the count ends at -93.
    opens = -100;   // never opens
    started = 0;
    TfInitPort again;
    RunCorrModal(again);
    EXPECT_EQ(opens, -100 + 7) << "the first try and six more";
    // Even after the last failed try the unit's window is started, once, along with the error
    // message.
    EXPECT_EQ(started, 1);
    EXPECT_EQ(msgs.texts(), QStringList{"Ошибка инициализации порта COM1"});
}

TEST_F(PortWindow, PollPortComesFromTheDirectoryRecord)
{
    PtyPair pty;
    // Gives the pseudo terminal the name of port 4 in the program's directory. It has to exist
    // before the window opens, since opening "COM4" leads there.
    pty.linkAs(St().ExeDir, 4);
    LinkHook().PollStepTimerRunning = [] { return true; };
    LinkHook().PolledCorrIsPhone = [] { return true; };
    // Port, speed, reply time and retries arrive as text. The space in "9 600" must be skipped to
    // give 9600.
    CorrHook().polledLinkRecord = [] { return PollLinkRecord{"COM4", "9 600", "1500", "4"}; };
    int reinit = 0;
    CorrHook().pollPortReinit = [&] { ++reinit; };
    ShowInitPort();
    EXPECT_TRUE(PortIsOpen());
    EXPECT_EQ(PortGetName(), "COM4");
    EXPECT_EQ(ActivePort().baudRate(), 9600);
    EXPECT_EQ(St().Retries, 4);
    EXPECT_EQ(ReplyTimer().interval(), 1500);
    // Follows from PolledCorrIsPhone answering true above.
    EXPECT_TRUE(St().ModemUsed);
    EXPECT_EQ(labels.at(0), "Номер  COM - порта: COM4");
    // The flag beside the text is false for progress and true for an error, as the failing poll
    // below shows.
    EXPECT_EQ(msgs.pollLines, (std::vector<std::pair<QString, bool>>{{"инициализация порта COM4", false}}));
    EXPECT_EQ(reinit, 1);
    // Cleared once the window has closed; left set, it would keep the next one from opening.
    EXPECT_FALSE(St().PortInitOpen);
}

TEST_F(PortWindow, PollPortThatFailsStopsThePoll)
{
    LinkHook().PollStepTimerRunning = [] { return true; };
    // No pseudo terminal is linked as COM9 here, so opening it fails.
    CorrHook().polledLinkRecord = [] { return PollLinkRecord{"COM9", "19200", "1000", "2"}; };
    int event = 0, stopped = 0;
    CorrHook().logPollEvent = [&](int e) { event = e; };
    CorrHook().stopPollTimers = [&] { ++stopped; };
    St().PollRegime = 3;
    ShowInitPort();
    EXPECT_EQ(event, 6);
    EXPECT_EQ(stopped, 1);
    EXPECT_TRUE(St().PollConnecting);
    // Stops the test here if there are no lines, as back() on an empty vector is undefined.
    ASSERT_FALSE(msgs.pollLines.empty());
    EXPECT_EQ(msgs.pollLines.back(), (std::pair<QString, bool>{"ошибка инициализации порта COM9", true}));
}

TEST_F(PortWindow, OnlyOnePortWindowAtATime)
{
    // Pretends that a window is already open, so the call must return without reaching the runner.
    St().PortInitOpen = true;
    ShowInitPort();
    EXPECT_EQ(shown, 0);
}

} // namespace
