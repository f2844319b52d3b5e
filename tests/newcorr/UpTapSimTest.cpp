// The valve window against the newer-corrector simulator on a pseudo-terminal:
// the frames on the wire, the device's valve moving on the test's clock, and
// how the window ends.

#include "newcorr/UpTap.h"
#include "newcorr/ParamExchange.h"

#include "NcFixture.h"
#include "UpTapDriver.h"
#include "classic/ClassicState.h"
#include "classic/CorrTimers.h"
#include "classic/CorrView.h"
#include "classic/CorrectHooks.h"
#include "classic/WrRdSpP.h"
#include "link/NewCorLine.h"
#include "shell/ProgramState.h"
#include "sim/lib/NewCorrSim.h"

#include <QDir>
#include <QFile>
#include <QLabel>

namespace {

// Opens the valve window against a simulated device and compares the exchanged frames byte by
// byte. UpTapDriver steps the window's timers on a test clock; its hook passes that clock to the
// device and lets a pending reply arrive before time goes on. Minutes of valve movement thus pass
// quickly, while the line itself works in real time. The simulator's signal fills requests and
// replies, which the tests read after open() returns.
const QByteArray ReadState = Hex("01 03 0B 10 00 06 C6 29");
// Modbus function 10 hex writes four registers, eight bytes, from 0B00. The first four bytes are
// the serial, low byte first: 123456 is 0001E240 hex, sent as 40 E2 01 00. The value 1 for open
// follows, then the checksum.
const QByteArray WriteOpen = Hex("01 10 0B 00 00 04 08 40 E2 01 00 01 00 00 00 6A E2");
const QByteArray WriteOpenAck = Hex("01 10 0B 00 00 04 C3 EE");
const QByteArray StateOpen = Hex("01 03 0C 40 E2 01 00 01 00 00 00 1E 00 00 00 58 15");

class UpTapSim : public NcLineTest {
protected:
    void SetUp() override
    {
        NcLineTest::SetUp();
        setLine(true, "3000");
        Valve() = {};
        ParamExch() = {};
        sim::NewCorrImageOptions options;
        options.serial = 123456;
        device = std::make_unique<sim::NewCorrSim>(sim::BuildNewCorrImage(options));
        QString error;
        ASSERT_TRUE(device->start(&error)) << error.toStdString();
        QDir().mkpath(folder.path("Ports"));
        ASSERT_TRUE(QFile::link(device->portPath(), folder.path("Ports/COM1")));
        CorrWin().setText(QStringLiteral("StaticText1"), QStringLiteral("123456"));
        // The valve's delay is measured on the test's clock, so it keeps in step with the window's
        // timers.
        device->device().setTimeSource([this] { return clockMs; });
        // The level is held on both sides: the device refuses the write at level 0, whatever the
        // program believes.
        device->device().setAccessLevel(1);
        Cls().AccessLevel = 1;
        QObject::connect(device.get(), &sim::NewCorrSim::exchanged, device.get(),
                         [this](const QByteArray& request, const QByteArray& reply, const QStringList&) {
                             requests << request;
                             replies << reply;
                         });
        CorrHook().stopValveMachine = StopValveMachine;
        // The window runs on the test's clock; a request in flight is
        // answered before the clock goes on.
        driver.each = [this](TfUpTap& w, int ms) {
            clockMs = ms;
            // The window is out of reach once ShowUpTap() returns, so its state text is copied at
            // each tick and the last copy remains.
            shown = w.stSostTap->text();
            WaitUntil([] { return !NewCorrReplyTimer().isActive(); }, 5000);
        };
    }
    void TearDown() override
    {
        device.reset();
        CorrTimer().tErrRS_MB.stop();
        Valve() = {};
        ParamExch() = {};
        NcLineTest::TearDown();
    }

    // ShowUpTap() returns only after the driver has run the window to its end or to the driver's
    // time limit; the check on closed tells the two apart.
    void open(std::uint8_t mode, bool wanted)
    {
        Valve().ValveWanted = wanted;
        ShowUpTap(mode);
        ASSERT_TRUE(driver.run.closed);
    }

    std::unique_ptr<sim::NewCorrSim> device;
    qint64 clockMs = 0;
    QList<QByteArray> requests, replies;
    QString shown;
    UpTapDriver driver;
};

TEST_F(UpTapSim, OpeningAClosedValveReadsWritesAndReadsAgainUntilItIsOpen)
{
    device->device().setValveOpen(false);
    // Re-reads come about 5, 10 and 15 s after the command. The first two are too early for 12 s,
    // the third finds the valve open, hence three.
    device->device().setValveDelayMs(12000);
    open(ValveMode::Open, true);

    ASSERT_GE(requests.size(), 3);
    EXPECT_EQ(requests[0], ReadState);
    EXPECT_EQ(requests[1], WriteOpen);
    EXPECT_EQ(replies[1], WriteOpenAck);
    // Re-reads 5 s apart until the valve, 12 s after the command, stands open.
    EXPECT_EQ(requests.mid(2), QList<QByteArray>(3, ReadState));
    EXPECT_EQ(replies.back(), StateOpen);
    EXPECT_EQ(shown, QStringLiteral("открыт"));
    EXPECT_TRUE(device->device().valveOpen());
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
    EXPECT_FALSE(St().ValveWinOpen);
}

TEST_F(UpTapSim, AValveAlreadyOpenAsksAndOnlyYesWrites)
{
    device->device().setValveOpen(true);
    msgs.answer = MsgResult::No;
    open(ValveMode::Open, true);
    EXPECT_EQ(requests, QList<QByteArray>{ReadState});
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_EQ(msgs.boxes[0].text, QStringLiteral("клапан - открыткоманду -> клапан открыть? продолжить?"));

    requests.clear();
    msgs.boxes.clear();
    msgs.answer = MsgResult::Yes;
    // The driver's loop runs only while closed is false, so a result left from the first run would
    // keep the second window from being stepped at all.
    driver.run = {};
    open(ValveMode::Open, true);
    EXPECT_EQ(requests, (QList<QByteArray>{ReadState, WriteOpen, ReadState}));
    EXPECT_EQ(msgs.boxes.size(), 1u) << "the question alone, no time-out";
    EXPECT_LT(driver.run.closedAtMs, 10000);
}

TEST_F(UpTapSim, AnErrorAnswerToTheCommandEndsTheSequenceWithTheLevelsClosed)
{
    device->device().setAccessLevel(0);   // the device refuses the write
    open(ValveMode::Open, true);
    ASSERT_EQ(requests, (QList<QByteArray>{ReadState, WriteOpen}));
    // An error answer repeats the function code with its top bit set: 10 hex becomes 90 hex.
    EXPECT_EQ(quint8(replies[1].at(1)), 0x90);
    EXPECT_EQ(Cls().AccessLevel, 0);
    EXPECT_TRUE(St().UserStop);
    EXPECT_LT(driver.run.closedAtMs, 3000);
    EXPECT_FALSE(device->device().valveMoving());
}

TEST_F(UpTapSim, AStuckValveTimesOutAtThe181stSecondAfterTheAcknowledgement)
{
    device->device().setValveOpen(false);
    device->device().setValveStuck(true);
    int ackAt = -1;
    std::uint32_t lastSeconds = 0;
    // The hook from SetUp is copied into the new one and still called first; without it neither
    // the device's clock nor the replies would advance.
    driver.each = [this, &ackAt, &lastSeconds, each = driver.each](TfUpTap& w, int ms) {
        each(w, ms);
        // The second reply is the acknowledgement of the write, after the first state read.
        if (ackAt < 0 && replies.size() >= 2)
            ackAt = ms;
        lastSeconds = Valve().ValveSeconds;
    };
    open(ValveMode::Open, true);
    ASSERT_GE(ackAt, 0);
    EXPECT_EQ(lastSeconds, 181u);
    EXPECT_GE(driver.run.closedAtMs - ackAt, 180000);
    EXPECT_LT(driver.run.closedAtMs - ackAt, 182000);
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("Команда управления клапаном не выполнена - превышено время")});
    // One read before the command, then one every 5 s: 181 / 5 is 36 in whole numbers, so 37 in
    // all.
    EXPECT_EQ(requests.count(ReadState), 1 + 181 / 5);
}

} // namespace
