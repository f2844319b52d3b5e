#include <QFile>
#include <sys/inotify.h>
#include <unistd.h>

#include "common/PortPresence.h"
#include "platform/ComPorts.h"
#include "shell/ProgramState.h"
#include "support/Pty.h"
#include "support/Support.h"

using PortPresenceTest = SornTest;

TEST_F(PortPresenceTest, PseudoTerminalLinkedInTheProgramFolderIsPresent)
{
    PtyPair pty;
    ASSERT_FALSE(pty.linkAs(St().ExeDir, 3).isEmpty());
    EXPECT_EQ(ComPortPath("COM3"), folder.path("Ports/COM3"));
    EXPECT_TRUE(TestComPort("COM3"));
    EXPECT_TRUE(TestComPort("com3"));
    EXPECT_FALSE(TestComPort("COM4"));
}

TEST_F(PortPresenceTest, MissingPortsAndOtherNamesAreNotPresent)
{
    {
        PtyPair gone;
        gone.linkAs(St().ExeDir, 8);
    }
    QFile::link(folder.path("nowhere"), folder.path("Ports/COM9"));
    folder.write("Ports/COM5", "not a device");

    for (const char* name : {"COM8", "COM9", "COM5", "COM250", "LPT1", "COM", "", "COM0"})
        EXPECT_FALSE(TestComPort(name)) << name;
    // Without a link the name falls back to an on-board port; under the tests
    // that is never one of the machine's own, whatever UART it has.
    EXPECT_EQ(ComPortPath("COM12"), OnBoardPortFolder() + "/ttyS11");
    EXPECT_FALSE(ComPortPath("COM1").startsWith("/dev/"));
    EXPECT_FALSE(TestComPort("COM1"));
}

TEST_F(PortPresenceTest, PortHeldOpenElsewhereIsPresent)
{
    PtyPair pty;
    pty.linkAs(St().ExeDir, 12);
    RawPort holder(pty.slavePath(), true);
    ASSERT_TRUE(holder.isOpen());
    if (::geteuid() != 0) {   // root passes TIOCEXCL
        RawPort second;
        EXPECT_FALSE(second.open(pty.slavePath()));
    }
    EXPECT_TRUE(TestComPort("COM12"));

    // the line still works both ways after the test
    ASSERT_TRUE(pty.write("ping"));
    EXPECT_EQ(holder.read(4), "ping");
    ASSERT_TRUE(holder.write("pong"));
    EXPECT_EQ(pty.read(4), "pong");
}

TEST_F(PortPresenceTest, AskingNeverOpensTheDevice)
{
    PtyPair pty;
    pty.linkAs(St().ExeDir, 2);
    const int in = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(in, 0);
    ASSERT_GE(::inotify_add_watch(in, QFile::encodeName(pty.slavePath()).constData(), IN_OPEN), 0);

    EXPECT_TRUE(TestComPort("COM2"));
    char buf[256];
    EXPECT_LE(::read(in, buf, sizeof buf), 0) << "the port was opened";

    RawPort opened(pty.slavePath());   // the watch itself does see an open
    EXPECT_GT(::read(in, buf, sizeof buf), 0);
    ::close(in);
}
