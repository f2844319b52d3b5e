// The exchange window's selective read in streams against the newer-corrector
// simulator: through the modem simulator with direct access the read asks
// for streams and leaves the page file that a page-by-page read of the same
// device leaves; the developer panel's stream test asks for its run page by
// page and takes the replies as a stream.
#include "RsNewCSimFixture.h"

#include "NcSimAsked.h"

#include "link/LinkPort.h"
#include "link/NewCorLine.h"
#include "newcorr/NcSelective.h"
#include "newcorr/NcStream.h"
#include "newcorr/Passport.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"
#include "sim/lib/ModemSim.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr int kHourlyFirst = 8, kHourlyPages = 384, kHeadPages = 5;

// The last-poll file's entries without the time each was written and their trailers.
QByteArray Positions(QByteArray lastPoll)
{
    constexpr int kEntry = 528, kStampAt = 11, kStampSize = 4, kDataBytes = 526;
    QByteArray kept;
    for (int at = 0; at + kEntry <= lastPoll.size(); at += kEntry)
        kept += lastPoll.mid(at, kDataBytes).replace(kStampAt, kStampSize, QByteArray(kStampSize, '\0'));
    return kept;
}

class RsNewCStreamSim : public RsNewCSim {
protected:
    void SetUp() override
    {
        RsNewCSim::SetUp();
        St().Edition = 0;
    }
    void TearDown() override
    {
        DebStreamDataTimer().stop();
        ContrStreamDataTimer().stop();
        ResetStreamBuffers();
        NcStream() = {};
        CloseReadFiles();
        CloseCorrPort();
        St().StreamMode = false;
        St().NewCStreamMode = false;
        St().ModemLinked = false;
        St().ModemUsed = false;
        RsNewCSim::TearDown();
    }

    QString rel(const QString& path) const { return QDir(folder.path()).relativeFilePath(path); }
};

TEST_F(RsNewCStreamSim, ThroughTheModemWithDirectAccessTheReadStreamsAndLeavesThePagesOfAPageByPageRead)
{
    sim::NewCorrImageOptions options;
    options.days = 40;   // 960 hourly records: pages 8..247 written, the rest of the ring blank
    sim::NewCorrSim device(sim::BuildNewCorrImage(options));
    NcAsked asked;
    WatchAsked(device, asked);
    sim::ModemSim modem;
    modem.setDialDelay(0);
    QString error;
    ASSERT_TRUE(modem.start(&error)) << error.toStdString();
    sim::BridgeToNewCorr(modem, device);
    QDir().mkpath(folder.path("Ports"));
    ASSERT_TRUE(QFile::link(modem.portPath(), folder.path("Ports/COM1")));
    ASSERT_TRUE(sim::DialFromLine(modem, "0441234567"));
    // The direct-access watch counts whole seconds of silence against the reply time-out.
    setLine(false, "3000");
    St().ModemLinked = true;   // as the modem dialog leaves it after CONNECT

    TfRS_NewC w;
    w.tInit->stop();
    w.tInitTimer();
    w.show();
    launched.clear();   // the device list's builder
    w.cbArcHour->setChecked(true);
    w.chDirectAccess->setChecked(true);
    w.TB_rdSelCorr->click();

    ASSERT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'|').toStdString();
    ASSERT_EQ(launched, QStringList{"ShowWrRdEEp"});
    EXPECT_EQ(SelectiveReadResult(), SelResult::Done);
    EXPECT_EQ(asked.stops, 1) << "the stop frame opens the read";
    ASSERT_FALSE(asked.streams.empty());
    int streamed = 0;
    for (const auto& [first, count] : asked.streams) {
        EXPECT_LE(count, 50);
        streamed += count;
    }
    // The kind's first page is asked on its own; everything after it in streams.
    EXPECT_EQ(asked.pages.size(), std::size_t(kHeadPages + 1));
    const int streamReadPages = int(asked.pages.size()) - kHeadPages + streamed;
    EXPECT_TRUE(modem.inCall());
    const QString pagePath = DevicePageFilePath();
    const QString pollPath = LastQuizPathForSerial(QStringLiteral("4321"));
    const QByteArray byStreams = folder.read(rel(pagePath));
    ASSERT_EQ(byStreams.size(), 2334 * 528);
    const QByteArray pollByStreams = folder.read(rel(pollPath));
    // What was written on the device is in the file.
    for (int n : {kHourlyFirst, kHourlyFirst + 100, kHourlyFirst + 239})
        EXPECT_EQ(byStreams.mid(n * 528, 528), device.device().image().page(n)) << n;

    // The same device read again page by page, from files as before the first read.
    ASSERT_TRUE(QFile::remove(pagePath));
    ASSERT_TRUE(QFile::remove(pollPath));
    asked = {};
    launched.clear();
    w.chDirectAccess->setChecked(false);
    w.TB_rdSelCorr->click();

    ASSERT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'|').toStdString();
    ASSERT_EQ(launched, QStringList{"ShowWrRdEEp"});
    EXPECT_EQ(SelectiveReadResult(), SelResult::Done);
    EXPECT_EQ(asked.stops, 0);
    EXPECT_TRUE(asked.streams.empty());
    EXPECT_EQ(int(asked.pages.size()) - kHeadPages, streamReadPages) << "the same pages, one by one";
    EXPECT_GE(streamReadPages, kHourlyPages) << "the whole ring";
    const QByteArray byPages = folder.read(rel(pagePath));
    ASSERT_EQ(byPages.size(), byStreams.size());
    for (int n = 0; n < 2334; ++n)
        ASSERT_EQ(byPages.mid(n * 528, 528), byStreams.mid(n * 528, 528)) << "page " << n;
    EXPECT_EQ(Positions(folder.read(rel(pollPath))), Positions(pollByStreams)) << "both reads commit the same positions";
    w.TB_Exit->click();
}

TEST_F(RsNewCStreamSim, TheStreamTestAsksForItsRunPageByPageAndTakesTheRepliesAsAStream)
{
    sim::NewCorrSim device;   // three days of hourly records: pages 8..25
    NcAsked asked;
    WatchAsked(device, asked);
    startDevice(device);

    TfRS_NewC w;
    w.tInit->stop();
    w.tInitTimer();
    w.show();
    EXPECT_FALSE(w.pDeb->isVisible()) << "the developer panel stays hidden";
    EXPECT_EQ(w.eStart->text(), "200");
    EXPECT_EQ(w.eNumBl->text(), "3");

    // Without a start page nothing goes out.
    w.cbDebStreamData->setChecked(true);
    w.eStart->clear();
    w.sbStart->click();
    EXPECT_FALSE(DebStreamDataTimer().isActive());
    EXPECT_EQ(device.requests(), 0);

    w.eStart->setText(QStringLiteral("10"));
    w.eNumBl->setText(QStringLiteral("4"));
    w.sbStart->click();
    ASSERT_TRUE(WaitUntil([] { return NcStream().StreamStoredCount == 4 && !ContrStreamDataTimer().isActive(); }, 10000));
    EXPECT_EQ(asked.pages, (std::vector<int>{10, 11, 12, 13}));
    EXPECT_TRUE(asked.streams.empty()) << "the test sends no stream request";
    EXPECT_FALSE(DebStreamDataTimer().isActive()) << "it stops after the run's last page";
    // Each reply once, in order, as the stream's blocks.
    const QByteArray& buf = NcStream().StreamBuf;
    ASSERT_EQ(buf.size(), 4 * 528);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(buf.mid(i * 528, 528), device.device().image().page(10 + i)) << i;
    EXPECT_FALSE(St().RxToNewCor);

    // Stop: the line no longer takes stream bytes.
    St().RxToNewCor = true;
    w.sbStop->click();
    EXPECT_FALSE(St().RxToNewCor);
    EXPECT_FALSE(St().StreamMode);
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'|').toStdString();
}

} // namespace
