// `sorn-sim modem`: its options, and one run as a person would start it.
#include <QFileInfo>
#include <QProcess>
#include <csignal>

#include "ProgramEnd.h"
#include "sim/lib/ClassicData.h"
#include "sim/lib/ClassicWire.h"
#include "sim/lib/SimCli.h"
#include "support/Support.h"

using namespace sim;

// Each argument list goes through ParseSimArgs and is judged by a fragment of its error text, so
// the wording around that fragment may change freely. The full list is then parsed again and its
// fields are read one by one.
TEST(ModemCliTest, ArgumentsAndTheirErrors)
{
    // Turns success into the word "accepted", so good and bad lists share one table and one
    // comparison.
    auto errorOf = [](const QStringList& args) {
        QString error;
        return ParseSimArgs(args, &error) ? QStringLiteral("accepted") : error;
    };
    // Uses both spellings of an option. In "--number=*=CONNECT 2400" the first "=" ends the option
    // name and the next one ends the number, which leaves "*" and a connect at 2400.
    const QStringList full{"modem", "--port", "COM2", "--bridge", "echo", "--number", "123=BUSY",
                           "--number=*=CONNECT 2400", "--fault", "dead", "--fault", "late=100:1",
                           "--bridge-fault", "silent:2", "--dial-delay", "0"};
    const std::pair<QStringList, const char*> cases[] = {
        {{"modem", "--port", "COM2"}, "accepted"},
        {full, "accepted"},
        {{"modem", "--port", "COM2", "--bridge", "newcorr"}, "bad bridge"},
        {{"modem", "--port", "COM2", "--number", "123"}, "bad number"},
        {{"modem", "--port", "COM2", "--number", "P-W=BUSY"}, "bad number"},
        {{"modem", "--port", "COM2", "--number", "123=RING"}, "unknown dial result"},
        {{"modem", "--port", "COM2", "--number", "123=CONNECT fast"}, "bad speed"},
        {{"modem", "--port", "COM2", "--bridge-fault", "loud"}, "unknown fault"},
        {{"modem", "--port", "COM2", "--dial-delay", "-1"}, "bad dial delay"},
        {{"classic", "--port", "COM2", "--number", "123=BUSY"}, "are the modem's"},
        {{"classic", "--port", "COM2", "--fault", "dead"}, "are the modem's"},
    };
    for (const auto& [args, want] : cases)
        EXPECT_TRUE(errorOf(args).contains(QLatin1String(want))) << args.join(' ').toStdString() << ": "
                                                                 << errorOf(args).toStdString();
    const std::optional<SimOptions> o = ParseSimArgs(full, nullptr);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->bridge, "echo");
    ASSERT_EQ(o->numbers.size(), 2u);
    EXPECT_EQ(o->numbers[1].first, "*");
    EXPECT_EQ(o->numbers[1].second.speed, 2400);
    EXPECT_TRUE(o->dead);
    // Two --fault options were given, but "dead" sets its own flag, so just the "late" rule is in
    // the list.
    EXPECT_EQ(o->faults.size(), 1u);
    EXPECT_EQ(o->bridgeFaults.size(), 1u);
    EXPECT_EQ(o->dialDelayMs, 0);
    EXPECT_TRUE(SimUsage().contains("sorn-sim modem --port COMn"));
}

TEST_F(SornTest, SornSimModemCallsTheCorrectorBehindIt)
{
    const QString link = folder.path("Ports/COM5");
    QProcess sim;
    sim.start(SORN_SIM_EXE, {"modem", "--port", "COM5", "--program-folder", folder.path(), "--days", "0",
                             "--number", "200=BUSY", "--dial-delay", "10"});
    // The link appears once the simulator has its port ready; opening it earlier would race with
    // the start of the process.
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(link); }, 10000)) << sim.readAllStandardError().toStdString();

    ClassicDataOptions corrector;
    // Must match "--days 0" on the command line, because the expected reply is built here from an
    // image of our own.
    corrector.days = 0;
    // The order matters: ATE0 is still echoed, the later commands are not, and the read request
    // reaches the corrector only because ATDP123 has connected. 123 is not in the number table, so
    // it gets the default CONNECT 9600.
    const std::pair<QByteArray, QByteArray> talk[] = {
        {"ATE0\r", "ATE0\r\r\nOK\r\n"},
        {"ATDP200\r", "\r\nBUSY\r\n"},
        {"ATDP123\r", "\r\nCONNECT 9600\r\n"},
        {BuildReadRequest(1, KindCommand, 0, 32), BuildReply(0, BuildClassicImage(corrector).ident.left(32))},
    };
    ProgramEnd port;
    ASSERT_TRUE(port.open(link));
    for (const auto& [sent, want] : talk) {
        EXPECT_TRUE(port.write(sent));
        EXPECT_EQ(port.read(int(want.size())).toHex(' '), want.toHex(' ')) << sent.toStdString();
    }
    ::kill(pid_t(sim.processId()), SIGUSR1);   // the carrier goes
    EXPECT_EQ(port.read(14).toStdString(), "\r\nNO CARRIER\r\n");
    port.close();

    sim.terminate();
    // Exit code 0 and the vanished link together show that the simulator ended in an orderly way
    // on the terminate request.
    EXPECT_TRUE(sim.waitForFinished(10000) && sim.exitCode() == 0);
    EXPECT_FALSE(QFileInfo::exists(link));
    // Read after the process has ended, so that the log is complete.
    const QString log = QString::fromLocal8Bit(sim.readAllStandardOutput());
    for (const char* logged : {"AT> ATDP200", "AT< <CR><LF>BUSY<CR><LF>", "=> 02 00 20 DD", "<= 00 ",
                               "[carrier lost]", "behind it: classic corrector"})
        EXPECT_TRUE(log.contains(QLatin1String(logged))) << logged << "\n" << log.toStdString();
}
