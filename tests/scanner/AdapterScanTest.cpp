// An adapter scan at 115200 baud against the adapter simulator.
#include "ScannerFixture.h"

#include "sim/lib/Qvu16Sim.h"
#include "sim/lib/ScannerPeers.h"

using tamlo::ScanKind;

TEST_F(ScannerTest, AdapterFoundAtItsOwnSpeed)
{
    sim::UsbAdapterSim adapter;
    attach(2, adapter);
    QList<QByteArray> requests;
    QObject::connect(&adapter, &sim::UsbAdapterSim::exchanged,
                     [&](const QByteArray& r, const QByteArray&, const QStringList&) { requests << r; });

    startScan(3, ScanKind::Adapter);
    ASSERT_TRUE(scanEnds());
    EXPECT_EQ(scan().BComPort_Cont.baudRate(), 115200);
    ASSERT_FALSE(requests.isEmpty());
    // The last byte is the inverted sum of the others: 0x20 gives 0xDF.
    EXPECT_EQ(requests.front(), QByteArray::fromHex("000020DF"));
    const std::vector<LogEntry> lines = log();
    ASSERT_GE(lines.size(), 3u);
    // Counted from the end, as the log closes with the identification, the connected line and the
    // end line.
    const LogEntry& ident = lines[lines.size() - 3];
    EXPECT_EQ(ident.text.mid(1, 15), QString(" QVU-4-16 u216 "));
    EXPECT_EQ(ident.colour, 1);
    EXPECT_EQ(lines[lines.size() - 2], (LogEntry{"адаптер USB-QVU подключен к порту -COM2", 1}));
}

TEST_F(ScannerTest, ClassicCorrectorIsNoAdapter)
{
    sim::UsbAdapterSim corrector;
    // The leading space matters: behind the one status byte it puts ZEPT at bytes 2 to 5, where
    // the adapter check looks for a corrector and refuses the answer. A refused answer counts as
    // none, so the request goes out three times.
    corrector.setIdentification(" ZEPT-2 V47b 2264");
    attach(1, corrector);
    startScan(2, ScanKind::Adapter);
    ASSERT_TRUE(scanEnds());
    EXPECT_TRUE(waitForLine("адаптер USB-QVU нет - COM1", 0));
    EXPECT_EQ(corrector.requests(), 3);
}
