// The engine against the simulated controller on COM1 of the program folder:
// every read item decoded into the controller view, every write item held
// by the controller afterwards, and the controller's refusals and faults.

#include "ControllerFixture.h"

#include "shell/ProgramState.h"
#include "telemech/ControllerView.h"
#include "telemech/MbEngine.h"
#include "telemech/MbItems.h"
#include "sim/lib/ControllerSim.h"

#include <QDir>
#include <QFile>
#include <memory>

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// Gives each test its own simulator, reached through a link named Ports/COM1 in the program
// folder, and a ControllerLine for the engine. SetUp builds them in the order simulator, link,
// line, and TearDown takes the line away before the simulator.
class MbSim : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        QString error;
        // A fatal failure in SetUp makes GoogleTest skip the test body but still run TearDown, so
        // TearDown has to cope with `line` being null; reset() on an empty unique_ptr does
        // nothing.
        ASSERT_TRUE(sim.start(&error)) << error.toStdString();
        // QFile::link does not create missing folders, so Ports has to exist before the link is
        // made.
        QDir().mkpath(folder.path("Ports"));
        ASSERT_TRUE(QFile::link(sim.portPath(), folder.path("Ports/COM1")));
        line = std::make_unique<ControllerLine>(2);
    }
    void TearDown() override
    {
        line.reset();
        sim.stop();
        ControllerTest::TearDown();
    }
    sim::ControllerDevice& dev() { return sim.device(); }

    sim::ControllerSim sim;
    std::unique_ptr<ControllerLine> line;
};

TEST_F(MbSim, EveryReadItemShowsWhatTheControllerHolds)
{
    dev().setSensor(3, 200, 0x82);
    // The clock counts seconds from 01.01.2000 00:00. 0x32B281A8 is 850559400, which is 9844 days
    // and 37800 seconds, so the view must show 14.12.2026 10:30. The alarm index time below uses
    // the same count: 60 becomes 01.01.2000 00:01:00.
    dev().setClockSeconds(0x32B281A8);
    dev().setTimeSource([] { return qint64(0); });
    dev().setTimeCorrection(-3);
    dev().setSpeedIndex(11);
    dev().setSupply(sim::ControllerDevice::BatteryLife, 87.5f);
    dev().setAlarmWords(0x00010002, 0x80000000);
    dev().setIndex(sim::ControllerDevice::Alarm, 127, 60);
    dev().setMeasurements(2, {1.25f, -4.5f, 0.75f, 100.0f, 2000.0f, 55.5f, 1.0125f, 0.0f});
    // Items 1 to 16 need no further choice. Item 17 is read apart because it takes the sensor from
    // MbSensorIndex. The ASSERTs stop at the first item that fails and print its number.
    for (int item = 1; item <= 16; ++item) {
        StartMbRead(item);
        ASSERT_EQ(St().MbStatus, MbSt::None) << item;
        ASSERT_TRUE(St().MbReplyOk) << item;
    }
    St().MbSensorIndex = 2;
    StartMbRead(17);
    // 16 reads from the loop and one for the sensor make 17 requests, and each must have closed by
    // itself.
    EXPECT_EQ(line->run.closedByItself, 17);
    const ControllerView& v = YmcView();
    EXPECT_TRUE(v.eVersPO.startsWith(QStringLiteral("SornLA"))) << v.eVersPO.toStdString();
    EXPECT_EQ(v.eSerNum, QStringLiteral("4512"));
    // The view's tables are indexed by column first, then row. Column 0 holds titles, so sensor 3
    // is in column 4, with its address in row 1 and its state in row 2, written in hex without a
    // prefix.
    EXPECT_EQ(v.sgCurParam[4][1], QStringLiteral("200"));
    EXPECT_EQ(v.sgCurParam[4][2], QStringLiteral("82"));
    EXPECT_EQ(v.meDate + u' ' + v.meTime, QStringLiteral("14.12.2026 10:30"));
    EXPECT_EQ(v.seCorTime, QStringLiteral("-3"));
    EXPECT_EQ(v.cbSpeed, QStringLiteral("57600"));
    EXPECT_EQ(v.Ubat, QStringLiteral("87.5"));
    EXPECT_EQ(v.leCurSost + u'|' + v.leOldSost, QStringLiteral("00010002|80000000"));
    EXPECT_EQ(v.sgArc[1][4] + u'|' + v.sgArc[2][4], QStringLiteral("127|01.01.2000 00:01:00"));
    QStringList sensor2;
    // Sensor 2 is in column 3, and its eight measurements fill rows 3 to 10 in the order they were
    // set. Trailing zeros are dropped: 100.0f shows as 100 and 0.0f as 0.
    for (int r = 3; r <= 10; ++r)
        sensor2 << v.sgCurParam[3][std::size_t(r)];
    EXPECT_EQ(sensor2.join(u'|'), QStringLiteral("1.25|-4.5|0.75|100|2000|55.5|1.0125|0"));
    EXPECT_EQ(v.lErr, QStringLiteral("---"));
}

TEST_F(MbSim, EveryWriteItemIsHeldByTheController)
{
    // The serial number has to be in the view before anything is written: the next test shows a
    // write with 4513 refused by this controller, whose number is 4512.
    StartMbRead(2);
    ControllerView& v = YmcView();
    ASSERT_EQ(v.eSerNum, QStringLiteral("4512"));
    v.lePass = QStringLiteral("2958");
    // Row 1 holds the bus addresses. They are first zeroed in the columns after the title, then
    // two are filled, so the checks can tell a filled address from a neighbour left at 0. Column c
    // becomes bus address c - 1: column 6 with 12 is read back as busAddress(5).
    for (int c = 1; c < kCurParamCols; ++c)
        v.sgCurParam[std::size_t(c)][1] = QStringLiteral("0");
    v.sgCurParam[1][1] = QStringLiteral("11");
    v.sgCurParam[6][1] = QStringLiteral("12");
    v.cbDT_IBM = false;
    v.meDate = QStringLiteral("14.12.2026");
    v.meTime = QStringLiteral("10:30");
    v.cbWinterSummer = U("ВЫКЛ.");
    // The four intervals get different numbers, so a swapped pair would show up in the checks
    // below. 0 and 6 are also the ends of the range that the window's hint names.
    v.seOperUexx = QStringLiteral("0");
    v.seOperUbat = QStringLiteral("6");
    v.seTmExx = QStringLiteral("5");
    v.seTmEbat = QStringLiteral("1");
    v.cbSpeed = QStringLiteral("115200");
    // A time source that answers the same number each time keeps the clock from moving between the
    // write and the exact comparison below.
    dev().setTimeSource([] { return qint64(0); });
    // Item 8 is the speed. It comes last, so no other item has to be written after the speed has
    // changed.
    for (int item = 0; item <= 8; ++item) {
        StartMbWrite(item);
        ASSERT_TRUE(St().MbReplyOk) << item;
        ASSERT_FALSE(St().MbRefused) << item;
    }
    EXPECT_EQ(dev().password(), 2958u);
    EXPECT_EQ(dev().busAddress(0), 11);
    EXPECT_EQ(dev().busAddress(5), 12);
    EXPECT_EQ(dev().busAddress(1), 0);
    EXPECT_EQ(dev().clockSeconds(), 0x32B281A8u);
    EXPECT_EQ(dev().summerSwitch(), 0u);
    EXPECT_EQ(dev().interval(0), 0u);
    EXPECT_EQ(dev().interval(1), 6u);
    EXPECT_EQ(dev().interval(2), 5u);
    EXPECT_EQ(dev().interval(3), 1u);
    EXPECT_EQ(dev().speedIndex(), 12u);
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(MbSim, RefusalsAndFaultsEndTheRequest)
{
    const struct {
        const char* what;
        // Prepares the simulator for one case. It runs after the faults and the version text of
        // the case before have been put back.
        std::function<void(sim::ControllerSim&)> spoil;
        const char* serial;
        bool write;
        std::uint8_t status;
        bool refused;
        // An empty text means that no message box may appear; it also chooses the shorter wait
        // below.
        const char* message;
    } cases[] = {
        {"exception to the speed write",
         [](sim::ControllerSim& s) {
             // Exception code 2 is the standard Modbus answer for an unavailable data address,
             // hence "Err: 02" in the expected message. The fault is limited to requests for
             // register 0x0270, which the speed write uses.
             s.addFault({sim::Fault::ModbusError, 2, -1, sim::ControllerSim::ForRegister(0x0270)});
         },
         "4512", true, MbSt::None, true, "Err: 02-Адрес данных, указанный в запросе, не доступен."},
        {"another controller's serial", [](sim::ControllerSim&) {}, "4513", true, MbSt::None, true, "Err: $17-Ошибка идентификации номера прибора \"Сорн\" при записи параметра."},
        {"a reply of another address", [](sim::ControllerSim& s) { s.addFault({sim::Fault::WrongAddress, 2}); }, "4512",
         false, MbSt::Exchange, false, ""},
        {"a broken CRC", [](sim::ControllerSim& s) { s.addFault({sim::Fault::BadCheck}); }, "4512", false,
         MbSt::Exchange, false, ""},
        {"a byte more", [](sim::ControllerSim& s) { s.addFault({sim::Fault::Extra}); }, "4512", false, MbSt::Exchange,
         false, ""},
        {"another version", [](sim::ControllerSim& s) { s.device().setVersionText("SornLB 1.0"); }, "4512", false,
         MbSt::Version, false, ""},
        {"a good reply after one broken", [](sim::ControllerSim& s) { s.addFault({sim::Fault::Truncated, 3, 1}); },
         "4512", false, MbSt::None, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim.faults().clear();
        // One case leaves the text SornLB behind in the device, and without this line the cases
        // after it would end in MbSt::Version too.
        dev().setVersionText("SornLA v3.02 sim");
        c.spoil(sim);
        msgs.boxes.clear();
        // Cleared by hand so that a refusal in the case before cannot be taken for this one's.
        St().MbRefused = false;
        ResetControllerView();
        YmcView().eSerNum = QString::fromLatin1(c.serial);
        YmcView().cbSpeed = QStringLiteral("9600");
        if (c.write)
            StartMbWrite(8);
        else
            StartMbRead(1);
        // A case with a message returns as soon as the box appears. A case without one is expected
        // to use up the whole 200, which gives an unwanted box time to show itself before the
        // checks.
        WaitUntil([&] { return !msgs.boxes.empty(); }, *c.message ? 2000 : 200);
        EXPECT_EQ(St().MbStatus, c.status);
        EXPECT_EQ(St().MbRefused, c.refused);
        EXPECT_EQ(msgs.texts(), *c.message ? QStringList{U(c.message)} : QStringList{});
    }
    EXPECT_EQ(dev().speedIndex(), 8u);
}

} // namespace
