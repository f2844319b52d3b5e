// The program's classic exchange against the classic corrector simulator:
// the two sides are written apart, so these runs check that they agree on
// the wire.
#include "LinkFixture.h"

#include "common/PortPresence.h"
#include "link/ClassicFrames.h"
#include "sim/lib/ClassicSim.h"

#include <QDir>
#include <QFile>
#include <memory>

namespace {

// Puts a simulated corrector behind COM1 and records every exchange it reports, so a test can
// compare what the program decoded with the bytes that were on the line.
class SimExchange : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        sim::ClassicDataOptions options;
        // A fixed end time in UTC and a fixed number of days keep the image independent of the
        // clock and time zone of the machine.
        options.until = QDateTime(QDate(2024, 3, 15), QTime(9, 0), Qt::UTC);
        options.days = 2;
        m_sim = std::make_unique<sim::ClassicSim>(sim::BuildClassicImage(options));
        QString error;
        ASSERT_TRUE(m_sim->start(&error)) << error.toStdString();
        // COM1 now leads to the simulator instead of the fixture's own terminal.
        QFile::remove(folder.path("Ports/COM1"));
        ASSERT_TRUE(QFile::link(m_sim->portPath(), folder.path("Ports/COM1")));
        QObject::connect(m_sim.get(), &sim::ClassicSim::exchanged,
                         [this](const QByteArray& req, const QByteArray& rep, const QStringList&) {
                             requests.push_back(req);
                             replies.push_back(rep);
                         });
    }
    void TearDown() override
    {
        // The program's side is taken down first, while the simulator at the other end of the line
        // still exists.
        LinkTest::TearDown();
        m_sim.reset();
    }

    sim::ClassicSim& device() { return *m_sim; }

    // Filled together by the simulator's signal, so a request and its reply have the same index.
    std::vector<QByteArray> requests, replies;

private:
    std::unique_ptr<sim::ClassicSim> m_sim;
};

// times limits how often the fault strikes: with 1 only the first reply is spoiled and the repeat
// succeeds, while the default -1 leaves it in force for the whole test.
sim::FaultRule fault(sim::Fault f, int value = -1, int times = -1)
{
    sim::FaultRule r;
    r.fault = f;
    r.value = value;
    r.times = times;
    return r;
}

const ReadRequest kClock{.kind = ReqKind::Command, .start = 4, .count = 32, .retries = 1};

} // namespace

TEST_F(SimExchange, ClockBlockIsReadAndChecked)
{
    ASSERT_TRUE(openLink(500, 1));
    int decoded = 0;
    LinkHook().CurrentValueReply = [&] { ++decoded; };
    SendReadRequest(kClock);
    ASSERT_TRUE(WaitUntil([&] { return decoded == 1; }));
    EXPECT_EQ(St().RxData.size(), 32);
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(requests.size(), 1u);
    // 04 is the start and 20 the count, 32 in hex. The last byte is the complement of the sum of
    // the others: 02 + 04 + 20 = 26, and ff - 26 = d9.
    EXPECT_EQ(requests[0], QByteArray::fromHex("020420D9"));
}

TEST_F(SimExchange, BadCheckIsErrorSixThenTheRepeatSucceeds)
{
    ASSERT_TRUE(openLink(200, 3));
    device().addFault(fault(sim::Fault::BadCheck, -1, 1));
    int decoded = 0;
    LinkHook().CurrentValueReply = [&] { ++decoded; };
    SendReadRequest({.kind = ReqKind::Command, .start = 4, .count = 32, .retries = 3});
    ASSERT_TRUE(WaitUntil([&] { return decoded == 1; }));
    EXPECT_EQ(errors, std::vector<int>{ErrChecksum});
    ASSERT_EQ(requests.size(), 2u);
    // A repeat is the same frame again, byte for byte.
    EXPECT_EQ(requests[0], requests[1]);
}

TEST_F(SimExchange, SilentDeviceGetsExactlyTheRepeats)
{
    ASSERT_TRUE(openLink(40, 6));
    device().addFault(fault(sim::Fault::Silent));
    // retries counts all the sends, the first included: 6 means six requests on the line, not one
    // and six repeats. Each of them then brings its own no-reply error.
    SendReadRequest({.kind = ReqKind::Command, .start = 4, .count = 32, .retries = 6});
    ASSERT_TRUE(WaitUntil([&] { return noLinkShown == 1; }));
    // The condition is never true, so this is a plain delay of 100 ms in which a seventh request
    // would show up.
    WaitUntil([] { return false; }, 100);   // nothing more may arrive
    ASSERT_EQ(requests.size(), 6u);
    for (const QByteArray& r : requests)
        EXPECT_EQ(r, QByteArray::fromHex("020420D9"));
    EXPECT_EQ(errors, std::vector<int>(6, ErrNoReply));
}

TEST_F(SimExchange, ExtraByteAfterAPageIsErrorThree)
{
    ASSERT_TRUE(openLink(300, 1));
    device().addFault(fault(sim::Fault::Extra, 1));
    SendReadRequest({.kind = ReqKind::PageA, .start = 0x34, .count = 0, .retries = 1});
    ASSERT_TRUE(WaitUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors.front(), ErrTooLong);
}

TEST_F(SimExchange, WrongCorrectorNumberIsRefusedWithItsMessage)
{
    St().LanguageIndex = 2;
    ASSERT_TRUE(openLink(300, 3));
    St().ParTableRead = true;
    St().ParIndex = 1;
    // Gas density for corrector 1, but the device is corrector 4321.
    const QByteArray data = QByteArray::fromHex("0100") + QByteArray::fromHex("0000403F");
    // The data is low byte first: 0100 is corrector number 1, and 0000403F is hex 3F400000, the
    // float 0.75. Three tries are allowed so that the single reply below proves that a refusal
    // ends the exchange.
    ASSERT_TRUE(SendWriteRequest({.command = 0x82, .data = data, .retries = 3}));
    ASSERT_TRUE(WaitUntil([&] { return !msgs.boxes.empty(); }));
    ASSERT_EQ(replies.size(), 1u) << "a refusal is not repeated";
    EXPECT_EQ(quint8(replies[0].at(0)), 0x28);
    EXPECT_EQ(msgs.texts(), QStringList{"Номер корректора не совпал!!!"});
}

TEST_F(SimExchange, PortThatVanishesMidReadEndsTheReadQuietly)
{
    ASSERT_TRUE(openLink(1500, 3));
    device().setLinePace(19200, 2000);
    int pages = 0;
    // Called once for each page that arrives. Stopping the simulator from inside the second call
    // makes the port vanish at a known point of the read, with three of the five pages still to
    // come.
    LinkHook().DecodeArchivePage = [&](std::uint8_t, int) {
        if (++pages == 2)
            device().stop();   // the adapter is pulled out while the third page is due
        return true;
    };
    SendReadRequest({.kind = ReqKind::PageA, .start = 0x34, .count = 0, .retries = 3, .blocksLeft = 5});
    // The abort flag is the only sign of the end, since this case must show no message and report
    // no error.
    ASSERT_TRUE(WaitUntil([&] { return St().ExchAbort; }));
    WaitUntil([] { return false; }, 200);   // nothing more happens
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(requests.size(), 2u) << "no request after the port went away";
    EXPECT_FALSE(ReplyTimer().isActive());
    // Five pages were asked for and two were decoded, so three must remain; a zero here would make
    // the broken read look complete.
    EXPECT_EQ(St().ReqBlocksLeft, 3) << "the read is not counted as done";
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(noLinkShown, 0);
    EXPECT_TRUE(msgs.boxes.empty());
    EXPECT_FALSE(TestComPort("COM1"));
}
