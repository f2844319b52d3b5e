// The line's head read with this folder's hooks in place, against a device
// the test plays on a pseudo-terminal: pages 0-4 go into the device's page
// file and the passport names the device in the corrector window.
#include "NcFixture.h"

#include "classic/CorrView.h"
#include "common/Wait.h"
#include "link/LinkPort.h"
#include "link/NewCorLine.h"
#include "link/SerialPort.h"
#include "newcorr/NcState.h"
#include "newcorr/PageFile.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"
#include "support/Pty.h"

#include <QSocketNotifier>
#include <unistd.h>

// Plays the device inside the test's own event loop: while runHeadRead() waits, the notifier on
// the terminal's master side calls answer(), which decodes the requests and sends pages back. A
// test sets passport and noDataPage before the run, because answer() consults them for each reply.
// Afterwards it compares the pages collected in asked with the file the read left.
class HeadReadFile : public NcLineTest {
protected:
    void SetUp() override
    {
        NcLineTest::SetUp();
        ASSERT_TRUE(pty.isOpen());
        pty.linkAs(St().ExeDir, 1);
        setLine(false, "60");
        device = std::make_unique<QSocketNotifier>(pty.masterFd(), QSocketNotifier::Read);
        QObject::connect(device.get(), &QSocketNotifier::activated, [this] { answer(); });
    }
    void TearDown() override
    {
        // The notifier watches the terminal's descriptor, so it goes while pty is still open.
        device.reset();
        NcLineTest::TearDown();
    }

    // Each request is answered whole; page 0 is the passport.
    void answer()
    {
        char buf[64];
        const ssize_t n = ::read(pty.masterFd(), buf, sizeof buf);
        if (n <= 0)
            return;
        pending += QByteArray(buf, int(n));
        // One read may bring part of a request or several, so bytes gather in pending until four
        // are there. The page number is the first two bytes, high byte first, without the top bit:
        // 00 03 and 80 03 both give 3.
        while (pending.size() >= 4) {
            const int p = ((std::uint8_t(pending.at(0)) & 0x7F) << 8) | std::uint8_t(pending.at(1));
            pending.remove(0, 4);
            asked << p;
            const QByteArray reply = p == 0 ? PassportPage(passport) : p == noDataPage ? QByteArray(528, '\xFF')
                                                                                       : DataPage(p);
            // In two pieces, as a line delivers a long reply.
            pty.write(reply.left(200));
            pty.write(reply.mid(200));
        }
    }

    PtyPair pty;
    std::unique_ptr<QSocketNotifier> device;
    QByteArray pending;
    QList<int> asked;
    PassportFields passport;
    // No decoded page number is negative, so -1 means that every page has data.
    int noDataPage = -1;
};

TEST_F(HeadReadFile, PagesZeroToFourLandInTheDevicesPageFile)
{
    passport.serial = 1234;
    passport.cfg0 = 0x00E0;
    runHeadRead();
    EXPECT_EQ(NcLine().NcStep, HeadStep::Done);
    EXPECT_EQ(asked, (QList<int>{0, 1, 2, 3, 4}));
    ASSERT_TRUE(folder.exists("EEx_NewC/pb_Nj001234.prb"));
    const QByteArray image = folder.read("EEx_NewC/pb_Nj001234.prb");
    // The file has its full 1232352 bytes after five pages; the rest are blanks, the first of them
    // page 5 at offset 2640.
    ASSERT_EQ(image.size(), 2334 * 528);
    EXPECT_EQ(image.left(528), PassportPage(passport));
    for (int p = 1; p <= 4; ++p)
        EXPECT_EQ(image.mid(p * 528, 528), DataPage(p)) << p;
    EXPECT_EQ(image.mid(5 * 528, 8), "NotInf  ");
    EXPECT_EQ(St().ModelName, "ДГФ-W");
    EXPECT_EQ(CorrWin().text("StaticText1"), "001234");
    EXPECT_FALSE(Nc().PrbFileOpen);
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(HeadReadFile, NoDataPageLeavesItsBlankInPlace)
{
    noDataPage = 3;
    runHeadRead();
    EXPECT_EQ(NcLine().NcStep, HeadStep::Done);
    const QByteArray image = folder.read("EEx_NewC/pb_Nj001234.prb");
    // The reply of 528 FF bytes is not stored, yet the read goes on to page 4.
    EXPECT_EQ(image.mid(3 * 528, 8), "NotInf  ");
    EXPECT_EQ(image.mid(4 * 528, 528), DataPage(4));
}
