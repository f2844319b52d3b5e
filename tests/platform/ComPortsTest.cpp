/*
 * Follows a COM name to a device: the number is parsed from the name, a path is resolved from it,
 * and the path is tested for a real serial line. Temporary folders hold the links and plain files,
 * a pseudo terminal serves as a line that exists, and a made-up sysfs tree is handed in as the
 * second argument where hardware has to be imitated.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "platform/ComPorts.h"
#include "support/Pty.h"

TEST(ComPortsTest, PortNumberOnlyFromComNames)
{
    // 0 means no port. The prefix is taken in any letter case, but what follows must be digits
    // alone: signs, blanks and trailing letters are refused, and so is a number too large for an
    // int.
    struct Case {
        QString name;
        int n;
    } cases[] = {
        {"COM1", 1},  {"COM12", 12}, {"com3", 3},   {"Com99", 99}, {"COM0", 0},
        {"COM", 0},   {"COM-1", 0},  {"COM+1", 0},  {"COM 1", 0},  {"COM1 ", 0},
        {"LPT1", 0},  {"COM1x", 0},  {"", 0},       {"COM99999999999", 0},
        {"/dev/ttyS0", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComPortNumber(c.name), c.n) << c.name.toStdString();
}

TEST(ComPortsTest, ResolvesToTheProgramFolderLinkElseTheOnBoardPort)
{
    QTemporaryDir dir;
    const QString prog = dir.path() + "/";
    // Device numbers start at 0, so COM12 is ttyS11.
    EXPECT_EQ(ResolveComPort("COM12", prog), "/dev/ttyS11");
    EXPECT_EQ(ResolveComPort("COM1", prog), "/dev/ttyS0");
    EXPECT_EQ(ResolveComPort("LPT1", prog), "");

    QDir().mkpath(prog + "Ports");
    ASSERT_TRUE(QFile::link("/dev/null", prog + "Ports/COM12"));
    // The link's target doesn't exist, yet the link still wins over ttyS3: resolving names a path
    // and leaves it to the presence test to judge it.
    ASSERT_TRUE(QFile::link(prog + "gone", prog + "Ports/COM4"));   // simulator stopped
    EXPECT_EQ(ResolveComPort("COM12", prog), prog + "Ports/COM12");
    // The link is found from a lower-case name, and from a folder given without its closing slash.
    EXPECT_EQ(ResolveComPort("com12", dir.path()), prog + "Ports/COM12");
    EXPECT_EQ(ResolveComPort("COM4", prog), prog + "Ports/COM4");
    EXPECT_EQ(ResolveComPort("COM5", prog), "/dev/ttyS4");
}

TEST(ComPortsTest, PresentOnlyForSerialDevices)
{
    PtyPair pty;
    ASSERT_TRUE(pty.isOpen());
    QTemporaryDir dir;
    QFile(dir.filePath("plain")).open(QIODevice::WriteOnly);
    // Presence is judged by what a link leads to, so this one counts like the terminal itself.
    QFile::link(pty.slavePath(), dir.filePath("ptylink"));

    struct Case {
        QString path;
        bool present;
    } cases[] = {
        {pty.slavePath(), true},
        {dir.filePath("ptylink"), true},
        {dir.filePath("plain"), false},
        {dir.path(), false},
        {dir.filePath("missing"), false},
        {"", false},
        {"/dev/null", false},   // a character device, but no tty
        {"/dev/ptmx", false},   // the multiplexer, not a line
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSerialDevicePresent(c.path), c.present) << c.path.toStdString();
}

// The sysfs side, with /dev/null standing in for a tty node in a made-up tree.
TEST(ComPortsTest, SysfsDecidesWhetherHardwareStandsBehindATty)
{
    struct stat st {};
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    // sysfs lists character devices under major:minor, which is 1:3 for /dev/null on Linux.
    const QString id = QString("%1:%2").arg(major(st.st_rdev)).arg(minor(st.st_rdev));

    // The subsystem must be tty. Type 0 then means absent even with a device link; without a type
    // the device link decides.
    struct Case {
        const char* name;
        const char* subsystem;
        const char* type;   // nullptr: no type attribute
        bool deviceLink;
        bool present;
    } cases[] = {
        {"uart found", "tty", "4", true, true},
        {"ttyS without uart", "tty", "0", true, false},
        {"usb adapter", "tty", nullptr, true, true},
        {"virtual console", "tty", nullptr, false, false},
        {"not a tty", "mem", "4", true, false},
    };
    for (const auto& c : cases) {
        QTemporaryDir sys;
        const QString node = sys.path() + "/dev/char/" + id;
        QDir().mkpath(node);
        QDir().mkpath(sys.path() + "/class/" + c.subsystem);
        QDir().mkpath(sys.path() + "/devices/usb1");
        QFile::link(sys.path() + "/class/" + c.subsystem, node + "/subsystem");
        if (c.type) {
            QFile f(node + "/type");
            f.open(QIODevice::WriteOnly);
            f.write(QByteArray(c.type) + "\n");
        }
        if (c.deviceLink)
            QFile::link(sys.path() + "/devices/usb1", node + "/device");
        EXPECT_EQ(IsSerialDevicePresent("/dev/null", sys.path()), c.present) << c.name;
    }
    // With no entry for the node in the tree, the device counts as absent.
    QTemporaryDir empty;
    EXPECT_FALSE(IsSerialDevicePresent("/dev/null", empty.path()));
}
