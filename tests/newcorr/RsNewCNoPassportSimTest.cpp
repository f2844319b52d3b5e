// The exchange window's reads against a second simulated corrector that has
// never written its passport page: whichever read the window runs, the read
// ends with its message and the page file of the device read before stays
// as it was.
#include "RsNewCSimFixture.h"

#include "link/LinkTexts.h"
#include "link/ModuleTexts.h"
#include "newcorr/NcSelective.h"

#include <QCheckBox>
#include <QToolButton>
#include <functional>

namespace {

// Images built here differ in their serial alone, and the page file is named after it: 4321 gives
// pb_Nj004321.prb.
sim::NewCorrImage DeviceImage(std::uint32_t serial)
{
    sim::NewCorrImageOptions options;
    options.serial = serial;
    options.config0 = 0x00A1;   // a device that edition 4 handles
    options.days = 1;
    return sim::BuildNewCorrImage(options);
}

class RsNewCNoPassport : public RsNewCSim {
protected:
    // The old link has to go first: QFile::link does not overwrite an existing name, so
    // startDevice would fail its assertion. On the first call there may be nothing to remove, and
    // that result is ignored.
    void relink(sim::NewCorrSim& device)
    {
        QFile::remove(folder.path("Ports/COM1"));
        startDevice(device);
    }
    QStringList pageFiles() const { return QDir(folder.path("EEx_NewC")).entryList({"pb_*.prb"}, QDir::Files); }
};

TEST_F(RsNewCNoPassport, APageZeroNeverWrittenEndsTheReadAndTouchesNoPageFile)
{
    struct Case {
        const char* name;
        std::function<void(TfRS_NewC&)> read;
        std::function<QString()> message;
    };
    const Case cases[] = {
        {"parameter read", [](TfRS_NewC& w) { w.TB_rdPPar->click(); },
         [] { return SetQnsText(SetQnsRow::ExchangeError); }},
        {"selective read",
         [](TfRS_NewC& w) {
             w.cbArcHour->setChecked(true);
             w.TB_rdSelCorr->click();
         },
         [] { return QStringLiteral("Ошибка обмена!!!"); }},
        {"head read", [](TfRS_NewC&) { ShowWrRdEEp(EEpModes::HeadRead); }, [] { return ComPortErrorText(); }},
    };
    TfRS_NewC w;
    // The timer's work is run by hand, so the window is set up before the first read and not when
    // the event loop gets to it.
    w.tInit->stop();
    w.tInitTimer();
    w.show();
    const QString fileA = QStringLiteral("EEx_NewC/pb_Nj004321.prb");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::NewCorrSim deviceA(DeviceImage(4321));
        relink(deviceA);
        c.read(w);
        // These checks are fatal because the comparison below means nothing unless device A's read
        // left a full file.
        ASSERT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'|').toStdString();
        ASSERT_EQ(pageFiles(), QStringList{"pb_Nj004321.prb"});
        const QByteArray before = folder.read(fileA);
        ASSERT_EQ(before.size(), 2334 * 528);

        sim::NewCorrSim deviceB(DeviceImage(5678));
        // Only requests for page 0 match, as the range's first and last page are both 0.
        deviceB.addFault({.fault = sim::Fault::NoData, .when = sim::NewCorrSim::ForPages(0, 0)});
        relink(deviceB);
        c.read(w);
        // Shows that the read reached device B; without a request an untouched file would prove
        // nothing.
        EXPECT_GT(deviceB.requests(), 0);
        EXPECT_EQ(msgs.texts(), QStringList{c.message()});
        EXPECT_EQ(pageFiles(), QStringList{"pb_Nj004321.prb"}) << "no file for a device without a passport";
        EXPECT_TRUE(folder.read(fileA) == before) << "the file of the device before is not written";
        // The next case asserts an empty list after its good read.
        msgs.boxes.clear();
    }
}

} // namespace
