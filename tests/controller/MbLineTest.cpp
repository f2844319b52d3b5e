// One controller request on a line to a controller played by the test
// through a pseudo-terminal: the step window opens, sends, waits, repeats and
// closes on the reply, the time-out, the stop keys or a refusal.

#include "ControllerFixture.h"

#include "support/Fit.h"
#include "support/Pty.h"

#include "link/LinkPort.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"
#include "telemech/ControllerView.h"
#include "telemech/MbEngine.h"
#include "telemech/StepSornM.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

// The expected texts hold Cyrillic letters in UTF-8, which fromLatin1 would garble.
QString U(const char* s) { return QString::fromUtf8(s); }

// The two requests the tests wait for. Their sizes tell the pseudo-terminal how many bytes to
// collect, and SpeedWrite matches only a view with serial number 4512 and speed 9600.
const QByteArray SerialRequest = Hex("01 03 00 00 00 04 44 09");
const QByteArray SpeedWrite = Hex("01 10 02 70 00 04 08 A0 11 00 00 08 00 00 00 F9 5E");

// Each test sets up a ControllerLine, hangs the controller's part on onShown and then calls
// StartMbRead or StartMbWrite. The start call comes back after the window has closed, so the
// checks below it see the final state.
class MbLine : public ControllerTest {
protected:
    void SetUp() override
    {
        // The base goes first because the port link is made in the folder of the fixture. The link
        // carries number 1, the port the requests go out on.
        ControllerTest::SetUp();
        ASSERT_TRUE(pty.isOpen());
        pty.linkAs(folder.path(), 1);
    }
    void TearDown() override
    {
        // The line goes before the base is torn down, so it does not outlive the fixture it works
        // with.
        line.reset();
        ControllerTest::TearDown();
    }
    void open(int repeats) { line = std::make_unique<ControllerLine>(repeats); }

    PtyPair pty;
    std::unique_ptr<ControllerLine> line;
};

TEST_F(MbLine, AReadSendsOnceAndClosesOnTheReply)
{
    open(3);
    QByteArray request;
    // Runs while StartMbRead below is still waiting, which lets one thread play both sides. The
    // request is stored and compared later.
    line->onShown = [&](QDialog&) {
        request = pty.read(SerialRequest.size(), 3000);
        pty.write(HoldingReply(Le32(4512)));
    };
    StartMbRead(2);
    EXPECT_EQ(line->launched, QStringList{"ShowStepSornM"});
    EXPECT_EQ(line->run.closedByItself, 1);
    EXPECT_EQ(request, SerialRequest);
    EXPECT_TRUE(St().MbReplyOk);
    EXPECT_EQ(St().MbStatus, MbSt::None);
    EXPECT_EQ(YmcView().eSerNum, QStringLiteral("4512"));
    EXPECT_EQ(YmcView().lErr, QStringLiteral("---"));
    EXPECT_FALSE(St().RxToModbusCtrl);
    // Three sends were allowed, so an empty line here shows that the reply ended the repeats.
    EXPECT_TRUE(pty.readFor(100).isEmpty());
}

TEST_F(MbLine, SilenceRepeatsTheFrameAsOftenAsTheSettingsAllow)
{
    const struct {
        // The setting counts sends in total, the first one included: 1 means one frame and no
        // repeat.
        int repeats;
        int frames;
    } cases[] = {{1, 1}, {6, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.repeats);
        open(c.repeats);
        StartMbRead(2);
        EXPECT_EQ(line->run.closedByItself, 1);
        EXPECT_EQ(St().MbRetries, c.repeats);
        EXPECT_EQ(St().MbStatus, MbSt::Exchange);
        EXPECT_EQ(YmcView().lErr, U("Ошибка обмена"));
        EXPECT_FALSE(St().MbReplyOk);
        // The frames have piled up in the pseudo-terminal while the window was open. Comparing the
        // whole text checks their number and that each repeat equals the first.
        EXPECT_EQ(pty.readFor(50), SerialRequest.repeated(c.frames));
        line.reset();
    }
}

TEST_F(MbLine, OnAModemLineEveryFrameAndItsRepeatsKeepTheLineFromHangingUpAsIdle)
{
    open(2);
    LinkCfg().Edit_Break = QStringLiteral("120");
    St().ModemLinked = true;
    // One tick left stands for a line about to be dropped as idle. Sending must raise it to the
    // 120 of Edit_Break.
    St().ModemHangupTicks = 1;
    QList<std::uint16_t> ticks;
    line->onShown = [&](QDialog&) {
        ASSERT_EQ(pty.read(SerialRequest.size(), 3000), SerialRequest);
        ticks << St().ModemHangupTicks;
        // Wound down again by hand, so that the second 120 can only come from the repeat and is
        // not left over from the first frame.
        St().ModemHangupTicks = 1;
        ASSERT_EQ(pty.read(SerialRequest.size(), 3000), SerialRequest);
        ticks << St().ModemHangupTicks;
    };
    StartMbRead(2);
    St().ModemLinked = false;
    EXPECT_EQ(St().MbStatus, MbSt::Exchange);
    EXPECT_EQ(ticks, (QList<std::uint16_t>{120, 120}));
}

TEST_F(MbLine, AMissingPortSendsNothingAndClosesTheWindow)
{
    open(3);
    // The folder holds a link for port 1 only, so opening COM77 fails. That has its own status,
    // Port, apart from the Exchange of a silent controller.
    LinkCfg().pRSV_nRS = QStringLiteral("COM77");
    StartMbRead(2);
    EXPECT_EQ(line->run.closedByItself, 1);
    EXPECT_EQ(St().MbStatus, MbSt::Port);
    EXPECT_EQ(YmcView().lErr, U("Ошибка порт RS"));
    EXPECT_TRUE(pty.readFor(100).isEmpty());
}

TEST_F(MbLine, AWriteWithoutASerialNumberIsRefusedBeforeSending)
{
    open(3);
    // A valid speed leaves the serial number as the missing part. The refusal still opens the
    // window, which closes by itself with status Exchange.
    YmcView().cbSpeed = QStringLiteral("9600");
    StartMbWrite(8);
    EXPECT_EQ(line->run.closedByItself, 1);
    EXPECT_EQ(msgs.texts(), QStringList{U("Не определен серийный номер Sorn-TM-C!!!")});
    EXPECT_EQ(St().MbStatus, MbSt::Exchange);
    EXPECT_TRUE(pty.readFor(100).isEmpty());
}

TEST_F(MbLine, AWriteIsAcknowledgedOrRefused)
{
    const struct {
        const char* what;
        QByteArray reply;
        bool refused;
        QStringList messages;
    } cases[] = {
        {"acknowledged", WithCrc(Hex("01 10 02 70 00 04")), false, {}},
        {"refused", Hex("01 90 02 CD C1"), true, {U("Err: 02-Адрес данных, указанный в запросе, не доступен.")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        msgs.boxes.clear();
        // A refused write leaves the flag set, so it is cleared before each case.
        St().MbRefused = false;
        open(3);
        YmcView().eSerNum = QStringLiteral("4512");
        YmcView().cbSpeed = QStringLiteral("9600");
        QByteArray request;
        line->onShown = [&](QDialog&) {
            request = pty.read(SpeedWrite.size(), 3000);
            pty.write(c.reply);
        };
        StartMbWrite(8);
        EXPECT_EQ(line->run.closedByItself, 1);
        EXPECT_EQ(request, SpeedWrite);
        // True for the refusal as well: a valid answer has arrived and ends the exchange.
        // MbRefused tells the two apart.
        EXPECT_TRUE(St().MbReplyOk);
        EXPECT_EQ(St().MbRefused, c.refused);
        // The message box comes after the window has closed. Without expected messages this
        // returns at once, and the pause below is what gives an unwanted box time to appear.
        WaitUntil([&] { return msgs.boxes.size() >= std::size_t(c.messages.size()); }, 1000);
        QTest::qWait(150);
        EXPECT_EQ(msgs.texts(), c.messages);
        line.reset();
    }
}

TEST_F(MbLine, StopKeysAndTheCloseButtonEndTheWaitWithStatus4)
{
    const struct {
        const char* what;
        std::function<void(TfStepSornM&)> act;
        // The keys set the stop request, the two ways of closing the window do not. The status is
        // Stopped in all four cases.
        bool stopReq;
    } cases[] = {
        {"F10", [](TfStepSornM& w) { QTest::keyClick(&w, Qt::Key_F10); }, true},
        {"Space", [](TfStepSornM& w) { QTest::keyClick(&w, Qt::Key_Space); }, true},
        {"close button", [](TfStepSornM& w) { w.SpeedButton1->click(); }, false},
        {"window close", [](TfStepSornM& w) { w.close(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The key cases leave the flag true, and the closing cases after them expect false.
        St().MbStopReq = false;
        open(6);
        line->onShown = [&](QDialog& d) {
            // Takes the first frame off the line before acting, so that whatever arrives later
            // would be a repeat. Six sends are allowed, which leaves five that must not happen.
            pty.read(SerialRequest.size(), 3000);
            c.act(static_cast<TfStepSornM&>(d));
        };
        StartMbRead(2);
        EXPECT_EQ(line->run.closedByItself, 1);
        EXPECT_EQ(St().MbStatus, MbSt::Stopped);
        EXPECT_EQ(YmcView().lErr, U("Аварийный останов"));
        EXPECT_EQ(St().MbStopReq, c.stopReq);
        EXPECT_FALSE(St().RxToModbusCtrl);
        // Nothing is repeated for a window that is gone.
        EXPECT_TRUE(pty.readFor(700).isEmpty());
        line.reset();
    }
}

TEST_F(MbLine, TheWindowReadsInEachLanguage)
{
    const struct {
        int language;
        const char* caption;
        const char* banner;
        const char* hint;
    } cases[] = {
        {1, "Читання/Запис", "адреса коректора", "Зупинка - клавіша \"F10\" або \"Space\""},
        {2, "Чтение/Запись", "адрес корректора", "Останов  - клавиша   \"F10\"  или \"Space\""},
        {3, "Read/Write", "corrector address", "Stop - key \"F10\" or \"Space\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // Set before the window is opened, since its texts are checked as soon as it is shown.
        St().LanguageIndex = std::uint8_t(c.language);
        open(6);
        line->onShown = [&](QDialog& d) {
            auto& w = static_cast<TfStepSornM&>(d);
            // The texts are read while the request is on its way and unanswered. The click at the
            // end then closes the window without waiting for six time-outs.
            pty.read(SerialRequest.size(), 3000);
            EXPECT_EQ(w.windowTitle(), U(c.caption));
            EXPECT_EQ(w.lBaner->text(), U(c.banner));
            EXPECT_EQ(w.Label2->text(), U(c.hint));
            EXPECT_EQ(FitProblems(&w), QStringList{});
            SaveShot(&w, QStringLiteral("StepSornM_%1").arg(c.language));
            w.SpeedButton1->click();
        };
        StartMbRead(2);
        EXPECT_EQ(line->run.closedByItself, 1);
        line.reset();
    }
}

} // namespace
