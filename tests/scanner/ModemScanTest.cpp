// A modem scan: the modem simulator on COM1, a modem that says ERROR to
// everything (played here by hand) on COM2.  A modem that answers does not
// end the scan.
#include "ScannerFixture.h"

#include "sim/lib/ModemSim.h"
#include "sim/lib/PtyLine.h"


TEST_F(ScannerTest, ModemAnswersAreLoggedAndTheScanGoesOn)
{
    sim::ModemSim modem;
    modem.setIdentification("SIM HAYES 33600 V2.1");
    attach(1, modem);
    QList<QByteArray> commands;
    QObject::connect(&modem, &sim::ModemSim::command, [&](const QByteArray& line) { commands << line; });

    sim::PtyLine refusing;
    ASSERT_TRUE(refusing.open());
    // Collects the raw bytes over the whole scan, so a repeated command would show up in the final
    // comparison.
    QByteArray heard;
    QObject::connect(&refusing, &sim::PtyLine::received, [&](const QByteArray& bytes) {
        heard += bytes;
        // Replies once a chunk holds the carriage return that ends a command, not to a part of
        // one.
        if (bytes.contains('\r'))
            refusing.send("\r\nERROR\r\n");
    });
    linkPort(2, refusing.slavePath());

    startScan(3, tamlo::ScanKind::Modem);
    ASSERT_TRUE(scanEnds());

    const std::vector<LogEntry> lines = log();
    ASSERT_EQ(lines.size(), 10u) << logTexts().join('\n').toStdString();
    const std::vector<LogEntry> head = {
        {"контроль рабочих портов RS-232", 0}, {"COM1", 0}, {"COM2", 0},
        {"*Старт контроль соединения - \"модем\"", 3}, {"контроль-COM1", 0}, {"модем порт - COM1", 1},
    };
    EXPECT_EQ(std::vector<LogEntry>(lines.begin(), lines.begin() + 6), head);
    // The answer to ATI0 is logged as one line with its control bytes removed.
    EXPECT_TRUE(lines[6].text.contains("SIM HAYES 33600 V2.1")) << lines[6].text.toStdString();
    EXPECT_FALSE(lines[6].text.contains('\r'));
    EXPECT_EQ(lines[6].colour, 1);
    const std::vector<LogEntry> tail = {{"контроль-COM2", 0}, {"модема нет - COM2", 0}, {"стоп!!!", 0}};
    EXPECT_EQ(std::vector<LogEntry>(lines.begin() + 7, lines.end()), tail);

    // The second command goes out after the first was answered with OK. It is sent as ATI0 with
    // two carriage returns, yet the simulator reports a single command for it.
    EXPECT_EQ(commands, QList<QByteArray>({"AT&F", "ATI0"}));
    // ERROR counts as no modem: the first command is not repeated and ATI0 is not sent.
    EXPECT_EQ(heard, "AT&F\r");
}
