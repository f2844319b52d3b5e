// The corrector window's newer-device path against the newer-corrector
// simulator: the line's head read through this folder's hooks reads pages
// 0-4 into the device's page file, and the passport names the device.
#include "NcFixture.h"

#include "classic/ClassicSeams.h"
#include "classic/CorrView.h"
#include "common/Wait.h"
#include "link/LinkPort.h"
#include "link/NewCorLine.h"
#include "link/SerialPort.h"
#include "newcorr/NcState.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"
#include "sim/lib/NewCorrSim.h"

#include <QDir>
#include <QFile>

// Reads a simulated device's head pages over a pseudo-terminal and compares the results with the
// options its image was built from. startDevice() starts the simulator and links its terminal as
// Ports/COM1, which must happen before runHeadRead() looks for the port. The pages then travel
// into the page file, and from there the passport and the corrector window's texts are checked.
class SimHeadRead : public NcLineTest {
protected:
    void SetUp() override
    {
        NcLineTest::SetUp();
        setLine(true, "300");
    }

    void startDevice(sim::NewCorrSim& device)
    {
        QString error;
        ASSERT_TRUE(device.start(&error)) << error.toStdString();
        QDir().mkpath(folder.path("Ports"));
        ASSERT_TRUE(QFile::link(device.portPath(), folder.path("Ports/COM1")));
    }

};

TEST_F(SimHeadRead, PagesZeroToFourLandInThePageFileOfThePassportSerial)
{
    sim::NewCorrImageOptions options;
    options.serial = 4321;
    options.config0 = 0x0011;
    sim::NewCorrSim device(sim::BuildNewCorrImage(options));
    startDevice(device);
    runHeadRead(15000);
    EXPECT_EQ(NcLine().NcStep, HeadStep::Done);

    const QString file = "EEx_NewC/pb_Nj004321.prb";
    ASSERT_TRUE(folder.exists(file));
    const QByteArray image = folder.read(file);
    // The file has its full size of 2334 pages although five were read. Pages not yet read carry
    // the NotInf mark, as page 5 shows below.
    ASSERT_EQ(image.size(), 2334 * 528);
    for (int p = 0; p <= 4; ++p) {
        const QByteArray page = image.mid(p * 528, 528);
        // A page is 526 bytes of data and a two-byte trailer: the inverted checksum of the data,
        // low byte first.
        const std::uint16_t trailer = std::uint16_t(~RefCrc(page.left(526)));
        EXPECT_EQ(page.right(2), QByteArray() + char(trailer & 0xFF) + char(trailer >> 8)) << p;
        EXPECT_NE(page.left(8), "NotInf  ") << p;
    }
    EXPECT_EQ(image.mid(5 * 528, 8), "NotInf  ");

    EXPECT_EQ(St().Passport[0], "4321");
    EXPECT_EQ(St().ModelName, "СОРН-1.01НВЧ");
    EXPECT_EQ(CorrWin().text("StaticText1"), "004321");
    EXPECT_EQ(ClassicSeam().passportSerialText(), "4321");
    EXPECT_FALSE(Nc().PrbFileOpen);
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(SimHeadRead, HeadPagesShowTheDeviceClockPointersAndEic)
{
    CorrWin().clear();
    sim::NewCorrImageOptions options;
    options.days = 2;
    sim::NewCorrSim device(sim::BuildNewCorrImage(options));
    startDevice(device);
    runHeadRead(15000);
    EXPECT_EQ(NcLine().NcStep, HeadStep::Done);

    EXPECT_EQ(CorrWin().text("MaskEdit1"), options.until.toString("dd.MM.yyyy"));
    EXPECT_EQ(CorrWin().text("MaskEdit2"), options.until.toString("HH:mm"));
    // Two days of archive make 48 hourly records, so the newest has index 47; the two daily ones
    // end at index 1.
    EXPECT_EQ(St().PageIndex12[2], 47);   // the hourly write pointer, on the newest record
    EXPECT_EQ(St().PageIndex12[5], 1);    // the daily one
    EXPECT_TRUE(CorrWin().text("leEIC").startsWith(QString::fromLatin1(options.eic)));
    EXPECT_TRUE(CorrWin().isVisible("leEIC", false));
}
