// The sorn-sim command line, and one run of the command as a person would.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <csignal>

#include "ProgramEnd.h"
#include "sim/lib/ClassicWire.h"
#include "sim/lib/SimCli.h"
#include "support/Support.h"

using namespace sim;

TEST(SimCliTest, ArgumentsAndTheirErrors)
{
    // Many rows sit at the edge of a range: 1001 days, 17 zones, type 256 and a valve delay of
    // 3601 are refused, while 0 days and 16 zones pass. 30.02.2025 has the right form but is no
    // day. Other rows give a device an option that belongs to another kind, which is an error even
    // when its value is good.
    struct Case {
        QStringList args;
        // Otherwise a part of the message that must appear in it, so the full wording may be
        // longer.
        const char* error;   // nullptr: accepted
    } cases[] = {
        {{"classic", "--port", "COM3"}, nullptr},
        {{"classic", "--port=COM12", "--days", "0", "--fault", "late=200:2", "--fault=silent"}, nullptr},
        {{"--help"}, nullptr},
        {{"--port", "COM3"}, "no device KIND"},
        {{"toaster", "--port", "COM3"}, "unknown device KIND"},
        {{"classic"}, "--port COMn is required"},
        {{"classic", "--port", "COM0"}, "bad port name"},
        {{"classic", "--port", "../COM3"}, "bad port name"},
        {{"classic", "--port", "COM3/x"}, "bad port name"},
        {{"classic", "--port", "COM3", "--days", "x"}, "bad number of days"},
        {{"classic", "--port", "COM3", "--days", "1001"}, "bad number of days"},
        {{"classic", "--port", "COM3", "--address", "15"}, "bad address"},
        {{"classic", "--port", "COM3", "--fault", "loud"}, "unknown fault"},
        {{"classic", "--port", "COM3", "--speed", "9600"}, "unknown or incomplete option"},
        {{"classic", "--port"}, "unknown or incomplete option"},
        {{"classic", "newcorr", "--port", "COM3"}, "unexpected argument"},
        {{"module", "--port", "COM3", "--ident", "TixA-01-58.60", "--fault", "lead-byte:2"}, nullptr},
        {{"qvu16", "--port", "COM3", "--zones", "16", "--ident", " QVU-4-8 u208", "--fault", "bad-sum:3"}, nullptr},
        {{"qvu16", "--port", "COM3", "--zones", "17"}, "bad number of zones"},
        {{"classic", "--port", "COM3", "--ident", "ZEPT"}, "--ident is the module's and the transfer unit's"},
        {{"module", "--port", "COM3", "--zones", "2"}, "--zones is the transfer unit's"},
        {{"module", "--port", "COM3", "--unlock", "0,15,40,41,70,8,7", "--behind-modem", "--task-date", "05.02.2025",
          "--task-servers", "3,0", "--fault", "silent@203", "--fault", "bad-record=2:1@204"},
         nullptr},
        {{"module", "--port", "COM3", "--unlock", "0,15,40,41,72,8,7"}, "bad --unlock"},
        {{"module", "--port", "COM3", "--unlock", "0,15,40"}, "bad --unlock"},
        {{"module", "--port", "COM3", "--task-date", "2025-02-05"}, "bad task date"},
        {{"module", "--port", "COM3", "--task-date", "30.02.2025"}, "bad task date"},
        {{"module", "--port", "COM3", "--task-servers", "1"}, "bad server states"},
        {{"module", "--port", "COM3", "--type", "256"}, "bad type code"},
        {{"module", "--port", "COM3", "--task-servers", "1,256"}, "bad server states"},
        {{"module", "--port", "COM3", "--fault", "silent@x"}, "bad command code"},
        {{"module", "--port", "COM3", "--fault", "loud@203"}, "unknown fault"},
        {{"classic", "--port", "COM3", "--fault", "silent@203"}, "are the module's"},
        {{"newcorr", "--port", "COM3", "--behind-modem"}, "are the module's"},
        {{"classic", "--port", "COM3", "--task-date", "05.02.2025"}, "are the module's"},
        {{"modem", "--port", "COM3", "--bridge", "newer", "--valve-delay", "60"}, nullptr},
        {{"newcorr", "--port", "COM3", "--password-level", "2"}, "bad access level"},
        {{"newcorr", "--port", "COM3", "--password-level", "5"}, "bad access level"},
        {{"newcorr", "--port", "COM3", "--password", "-1"}, "bad password"},
        {{"newcorr", "--port", "COM3", "--valve-delay", "3601"}, "bad valve delay"},
        {{"newcorr", "--port", "COM3", "--valve-delay", "x"}, "bad valve delay"},
        {{"classic", "--port", "COM3", "--valve-stuck"}, "the newer corrector's"},
        {{"module", "--port", "COM3", "--password-level", "1"}, "the newer corrector's"},
        {{"module", "--port", "COM3", "--fault", "silent@832"}, "bad command code"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QString error;
        const std::optional<SimOptions> o = ParseSimArgs(c.args, &error);
        // The message is printed on a mismatch, which shows why a row that should pass was
        // refused.
        EXPECT_EQ(o.has_value(), c.error == nullptr) << error.toStdString();
        if (c.error) {
            EXPECT_TRUE(error.contains(QLatin1String(c.error))) << error.toStdString();
        }
    }
    QString error;
    // The table shows only whether arguments pass; from here on the parsed values themselves are
    // checked. The port is given in its joined form and the fault in its separate one.
    const std::optional<SimOptions> o =
        ParseSimArgs({"classic", "--port=COM12", "--days", "0", "--fault", "late=200:2", "--program-folder", "/x"}, &error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->days, 0);
    ASSERT_EQ(o->faults.size(), 1u);
    EXPECT_EQ(o->faults[0].fault, Fault::Late);
    EXPECT_EQ(o->faults[0].times, 2);
    // The link is made up of the program folder, Ports and the port name. Parsing does not need
    // the folder to exist.
    EXPECT_EQ(PortLinkPath(*o), "/x/Ports/COM12");

    const std::optional<SimOptions> m = ParseSimArgs(
        {"module", "--port", "COM3", "--unlock", "0,15,40,41,70,8,7", "--fault", "short=4:2@204"}, &error);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->unlockRule, (UnlockRule{0, 15, 40, 41, 70, 8, 7}));
    ASSERT_EQ(m->faults.size(), 1u);
    // short=4:2@204 splits into the value 4, two times, and the command 204 that the fault waits
    // for.
    EXPECT_EQ(m->faults[0].fault, Fault::ShortPayload);
    EXPECT_EQ(m->faults[0].value, 4);
    EXPECT_EQ(m->faults[0].times, 2);
    // Checked before the calls below, since calling an empty function object would throw.
    ASSERT_TRUE(m->faults[0].when);
    // The command code alone decides: a 204 that carries data matches, and a 203 does not.
    EXPECT_TRUE(m->faults[0].when(ModuleRequestFrame(204, QByteArray::fromHex("0500"))));
    EXPECT_FALSE(m->faults[0].when(ModuleRequestFrame(203)));
}

TEST_F(SornTest, SornSimModuleServesTheTaskDayAndTheCommandFaults)
{
    // No --unlock is passed below, so the rule has to come from this file, which the command names
    // in its output. The file is written before the start so that it is there from the beginning.
    folder.write("Work/TixVar.000", "K=0,15,40,41,70,8,7\r\n");
    QProcess p;
    QString why;
    ASSERT_TRUE(StartSornSim(p,
                             {"module", "--port", "COM5", "--program-folder", folder.path(), "--serial", "777",
                              "--task-date", "05.02.2025", "--task-servers", "3,1", "--type", "5", "--fault",
                              "silent@155"},
                             folder.path("Ports/COM5"), &why))
        << why.toStdString();
    ProgramEnd port;
    ASSERT_TRUE(port.open(folder.path("Ports/COM5")));
    // 155 is the code that the silent@155 option covers. The next request has another code and
    // must be answered, so the fault may not silence the whole module.
    ASSERT_TRUE(port.write(ModuleRequestFrame(155)));
    EXPECT_TRUE(port.read(1, 300).isEmpty());
    // 2025 has base 0: hour 6 on page 26.
    ASSERT_TRUE(port.write(ModuleRequestFrame(204, QByteArray::fromHex("1A00"))));
    // An answer is 34 bytes of frame plus its data, here 530. The data begins at byte 32, which
    // leaves two bytes of the frame after it.
    const QByteArray a = port.read(34 + 530);
    ASSERT_EQ(a.size(), 34 + 530);
    // The options come back low byte first: page 26 as 1A 00, serial 777 = 309 hex as 09 03 00 00,
    // the day as 05 02 19 with 19 hex = 25, and the server states 3,1 as 03 01.
    EXPECT_EQ(a.mid(32, 16), QByteArray::fromHex("1A005A0509030000000005021900" "0301"));
    // Byte 42 of the data is the hour. The day's pages start at 20, so page 26 is hour 26 - 20 =
    // 6.
    EXPECT_EQ(quint8(a[32 + 42]), 6);
    port.close();
    QString out;
    // The output is collected once the command has ended, so the lines looked for below cannot
    // still be on their way.
    EXPECT_TRUE(InterruptSornSim(p, &out));
    EXPECT_TRUE(out.contains("task archive of 05.02.2025 on pages 20..43")) << out.toStdString();
    EXPECT_TRUE(out.contains("Work/TixVar.000 (read at each 202)")) << out.toStdString();
    EXPECT_TRUE(out.contains("silent")) << out.toStdString();
}

TEST_F(SornTest, SimCliProgramFolderDefaultsToSornHome)
{
    // Parsing that succeeds needs no place for an error message, so null will do here.
    const std::optional<SimOptions> o = ParseSimArgs({"classic", "--port", "COM1"}, nullptr);
    ASSERT_TRUE(o);
    // Both sides are made canonical because a temporary folder may itself be reached through a
    // link, and the plain paths could then differ.
    EXPECT_EQ(QDir(o->programFolder).canonicalPath(), QDir(folder.path()).canonicalPath());
    EXPECT_TRUE(SimUsage().contains("classic"));
    EXPECT_TRUE(SimUsage().contains("bad-check"));
}

TEST_F(SornTest, SimCliLeavesAFileInThePortsFolderAlone)
{
    folder.write("Ports/COM4", "not a link");
    PortLink link;
    QString error;
    // The name is taken by an ordinary file, not by a link, so making the link must fail and leave
    // the content as it was.
    EXPECT_FALSE(link.make(folder.path("Ports/COM4"), "/dev/null", &error));
    EXPECT_EQ(folder.read("Ports/COM4"), "not a link");
}

TEST_F(SornTest, SornSimCommandServesThePortUntilInterrupted)
{
    QProcess p;
    // If a check below ends the test early, the QProcess destructor kills the command, so it does
    // not outlive the test.
    p.start(SORN_SIM_EXE, {"classic", "--port", "COM7", "--program-folder", folder.path(), "--days", "1"});
    ASSERT_TRUE(p.waitForStarted());
    const QString link = folder.path("Ports/COM7");
    // A started process has not necessarily made its link yet, so the port is opened only when the
    // link leads to something.
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(link).isSymLink() && QFileInfo::exists(link); }, 10000))
        << p.readAllStandardError().toStdString();

    ProgramEnd port;
    ASSERT_TRUE(port.open(link));
    ASSERT_TRUE(port.write(QByteArray::fromHex("020020dd")));
    const QByteArray reply = port.read(34);
    ASSERT_EQ(reply.size(), 34);
    EXPECT_EQ(reply[0], 0);
    // The check byte is the last of the 34 and covers the 33 before it.
    EXPECT_EQ(quint8(reply.back()), LineCheck(reply.left(33)));

    ::kill(pid_t(p.processId()), SIGUSR1);
    // SIGUSR1 makes the command send these six bytes without any request. Waiting for them also
    // makes sure that the signal was handled before SIGINT ends the command.
    EXPECT_EQ(port.read(6).toHex(' '), "9e 06 01 31 0f 89");

    port.close();
    ::kill(pid_t(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
    // isSymLink() is true for a dangling link as well, so this shows that the link itself is gone
    // and not just its target.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    // Read after the process has finished, so the lines written during shutdown are included.
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    EXPECT_TRUE(out.contains("-> 02 00 20 DD")) << out.toStdString();
    EXPECT_TRUE(out.contains("[alarm notice]")) << out.toStdString();
    EXPECT_TRUE(out.contains("removed")) << out.toStdString();
}

TEST_F(SornTest, SornSimRunsTheModuleAndTheTransferUnit)
{
    // The module request has no data and is 34 bytes long, as its fifth byte 22 hex says. The
    // answer adds the 13 characters of the identification, and its fifth byte is 2F hex = 47. The
    // transfer unit has one zone, so its table starts with a single 03 after CC.
    struct Case {
        QStringList args;
        QByteArray request;
        int replyLength;
        QByteArray replyStart;
    } cases[] = {
        // Identification request 155 with zero echo fields.
        {{"module", "--ident", "TixA-01-58.60"},
         QByteArray::fromHex("69514E5322000000") + QByteArray(23, '\0') + QByteArray::fromHex("9B83D0"), 34 + 13,
         QByteArray::fromHex("96514E532F00")},
        {{"qvu16", "--zones", "1"}, QByteArray::fromHex("000310EC"), 18, QByteArray::fromHex("CC0300")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QProcess p;
        // Both runs use COM5 in the same folder, so the first must have ended and removed its link
        // before the second starts.
        p.start(SORN_SIM_EXE, c.args + QStringList{"--port", "COM5", "--program-folder", folder.path()});
        ASSERT_TRUE(p.waitForStarted());
        const QString link = folder.path("Ports/COM5");
        ASSERT_TRUE(WaitUntil([&] { return QFileInfo(link).isSymLink() && QFileInfo::exists(link); }, 10000))
            << p.readAllStandardError().toStdString();
        ProgramEnd port;
        ASSERT_TRUE(port.open(link));
        ASSERT_TRUE(port.write(c.request));
        const QByteArray reply = port.read(c.replyLength);
        EXPECT_EQ(reply.size(), c.replyLength);
        // Only the start is compared; the length is checked apart, so a cut answer and a wrong one
        // show up as different failures.
        EXPECT_TRUE(reply.startsWith(c.replyStart)) << reply.toHex(' ').toStdString();
        port.close();
        ::kill(pid_t(p.processId()), SIGINT);
        ASSERT_TRUE(p.waitForFinished(10000));
        // An exit code of 0 means that the command took SIGINT as a request to finish and closed
        // down in its own way.
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_FALSE(QFileInfo(link).isSymLink());
    }
}
