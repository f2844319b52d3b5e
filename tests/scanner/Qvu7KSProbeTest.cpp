// The fast transfer unit's probe on the port named in the port box, against
// the unit simulator.
#include "ScannerFixture.h"

#include "sim/lib/ScannerPeers.h"

#include <QComboBox>
#include <QPushButton>

namespace {

// 80 00 asks for page 0; the last two bytes are the CRC trailer.
const QByteArray kPageZero = QByteArray::fromHex("80009F8F");

sim::FaultRule Always(sim::Fault f)
{
    sim::FaultRule r;
    r.fault = f;
    return r;
}

// Puts the unit simulator on COM5 and picks that port in the window. Both sides of each exchange
// are recorded, so a test can count resends as well as read the log.
class Qvu7KSProbe : public ScannerTest {
protected:
    void SetUp() override
    {
        ScannerTest::SetUp();
        attach(5, unit);
        QObject::connect(&unit, &sim::Qvu7KSSim::exchanged,
                         [this](const QByteArray& r, const QByteArray& a, const QStringList&) {
                             requests << r;
                             answers << a;
                         });
        openWindow(50);
        chooseQvu("COM5");
    }
    // Runs the probe to its end; the log is the start line, the probe line,
    // the verdict and the end line.
    void expectProbe(const LogEntry& verdict)
    {
        // Records and log are emptied first, so the helper can run several times in one window.
        requests.clear();
        answers.clear();
        win().sb_Clear->click();
        win().kStart->click();
        // A failed ASSERT leaves just this helper; the calling test goes on to its own checks.
        ASSERT_TRUE(scanEnds());
        // Unlike the other device kinds, this probe lists no ports and logs no device line before
        // it starts.
        const std::vector<LogEntry> expected = {
            {"контроль рабочих портов RS-232", 0}, {"контроль-COM5", 0}, verdict, {"стоп!!!", 0}};
        EXPECT_EQ(log(), expected);
    }
    sim::Qvu7KSSim unit;
    QList<QByteArray> requests, answers;
};

const LogEntry kFound{"QVU-7KS подключена к порту -COM5", 1};
const LogEntry kNotFound{"QVU-7KS нет - COM5", 2};

}  // namespace

TEST_F(Qvu7KSProbe, PageAnswerFindsTheUnit)
{
    expectProbe(kFound);
    EXPECT_EQ(requests, QList<QByteArray>{kPageZero});
    EXPECT_EQ(scan().dQVU_7KSData.QvuPageText, unit.page(0));
    // The unit's speed is 921000, not the common 921600.
    EXPECT_EQ(scan().dQVU_7KSData.XComm_QVU_7KS.baudRate(), 921000);
    EXPECT_TRUE(scan().dQVU_7KSData.XComm_QVU_7KS.isOpen()) << "the port stays open after a found unit";
}

TEST_F(Qvu7KSProbe, RefusalCountsAsFound)
{
    // Without pages the unit can only refuse. A refusal proves that it is there, so one request
    // settles the probe.
    unit.setPages({});
    expectProbe(kFound);
    EXPECT_TRUE(scan().dQVU_7KSData.QvuRefused);
    EXPECT_EQ(requests.size(), 1);
}

// Silence, one byte too many and a spoiled CRC all end the same way: the
// first request and three resends, then the red line.
TEST_F(Qvu7KSProbe, NoValidAnswerAfterFourTriesIsNotFound)
{
    for (sim::Fault fault : {sim::Fault::Silent, sim::Fault::Extra, sim::Fault::BadCheck}) {
        SCOPED_TRACE(sim::FaultName(fault).toStdString());
        // Rules add up in the simulator, so the former round's fault has to go before the next is
        // added.
        unit.faults().clear();
        unit.addFault(Always(fault));
        expectProbe(kNotFound);
        EXPECT_EQ(requests, QList<QByteArray>(4, kPageZero));
        if (fault == sim::Fault::Extra) {
            // 528 bytes of a good page answer plus the extra one: this shows that the fault really
            // reached the wire and that the length refused it.
            EXPECT_EQ(answers.value(0).size(), 529);
        }
        EXPECT_FALSE(scan().dQVU_7KSData.XComm_QVU_7KS.isOpen());
    }
}

TEST_F(Qvu7KSProbe, PortThatIsNotThereEndsAsNotFound)
{
    // Nothing is linked as COM6; the unit stays on COM5 and must not hear a request.
    chooseQvu("COM6");
    win().kStart->click();
    ASSERT_TRUE(scanEnds());
    EXPECT_TRUE(logTexts().contains("QVU-7KS нет - COM6"));
    EXPECT_TRUE(requests.isEmpty());
}

TEST_F(Qvu7KSProbe, EmptyPortBoxIsReported)
{
    win().cbQVU_NEW->setEditText(QString());
    win().kStart->click();
    // Checked right after the click, without waiting: with no port named the probe ends inside the
    // click handler, starts no timer and logs no end line.
    const std::vector<LogEntry> expected = {{"контроль рабочих портов RS-232", 0}, {"не определен порт RS", 2}};
    EXPECT_EQ(log(), expected);
    EXPECT_FALSE(anyTimerActive());
}

TEST_F(Qvu7KSProbe, StopEndsTheResends)
{
    unit.addFault(Always(sim::Fault::Silent));
    win().kStart->click();
    // Waiting for the first request puts the stop in the middle of the probe, with three resends
    // still to come.
    ASSERT_TRUE(WaitUntil([&] { return requests.size() == 1; }));
    win().kStop->click();
    EXPECT_FALSE(anyTimerActive());
    EXPECT_FALSE(scan().dQVU_7KSData.XComm_QVU_7KS.isOpen());
    // A stop by the user logs the end line in colour 2; a scan that ends by itself logs it in
    // colour 0.
    EXPECT_EQ(log().back(), (LogEntry{"стоп!!!", 2}));
}
