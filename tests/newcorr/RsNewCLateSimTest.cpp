// The exchange window's parameter read against a simulated corrector on a
// line at 9600 baud whose replies come late: a page whose bytes are still on
// their way is waited for, and a reply to an earlier send of a request never
// answers the request after it.
#include "RsNewCSimFixture.h"

#include "NcSimAsked.h"

#include "newcorr/PageFile.h"
#include "shell/LinkSettings.h"

#include <QToolButton>
#include <functional>

namespace {

constexpr int kBaud = 9600;

std::function<bool(const QByteArray&)> PageRequest(int page) { return sim::NewCorrSim::ForPages(page, page); }

class RsNewCLate : public RsNewCSim {
protected:
    void SetUp() override
    {
        RsNewCSim::SetUp();
        // A cable line: the reply time-out is at most 700 ms, and a page takes 550 ms on the wire.
        setLine(true, "700");
        LinkCfg().pRSV_Speed = QString::number(kBaud);
        sim::NewCorrImageOptions options;
        options.serial = 4321;
        options.config0 = 0x00A1;
        device = std::make_unique<sim::NewCorrSim>(sim::BuildNewCorrImage(options));
        device->line().setLinePace(kBaud);
        WatchAsked(*device, asked);
        startDevice(*device);
    }
    void TearDown() override
    {
        device.reset();
        RsNewCSim::TearDown();
    }

    // The parameter read as the window's button starts it; the head pages in
    // the device's page file afterwards.
    QList<QByteArray> readHeadPages()
    {
        QFile::remove(folder.path(kFile));
        asked = {};
        TfRS_NewC w;
        w.tInit->stop();
        w.tInitTimer();
        w.show();
        w.TB_rdPPar->click();
        const QByteArray image = folder.read(kFile);
        QList<QByteArray> pages;
        for (int n = 0; n <= 4; ++n)
            pages << image.mid(n * 528, 528);
        return pages;
    }
    QByteArray devicePage(int n) { return device->device().image().page(n); }

    static constexpr const char* kFile = "EEx_NewC/pb_Nj004321.prb";
    std::unique_ptr<sim::NewCorrSim> device;
    NcAsked asked;
};

// 171 ms of delay and 550 ms on the wire: the page is whole 21 ms after the
// time-out of the settings, long before its wire time plus the time-out.
TEST_F(RsNewCLate, APageWhoseBytesAreStillComingIsWaitedFor)
{
    device->addFault({.fault = sim::Fault::Late, .value = 171, .times = 1, .when = PageRequest(2)});
    const QList<QByteArray> pages = readHeadPages();
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'|').toStdString();
    EXPECT_EQ(asked.pages, (std::vector<int>{0, 1, 2, 3, 4})) << "no repeat";
    for (int n = 0; n <= 4; ++n)
        EXPECT_TRUE(pages.value(n) == devicePage(n)) << "page " << n;
}

// The first send of page 2 is answered after the wait is over: the request is
// repeated, and of the two replies that come the second answers nothing.
TEST_F(RsNewCLate, AReplyAfterTheWaitNeverAnswersTheNextRequest)
{
    struct Case {
        const char* name;
        std::vector<sim::FaultRule> faults;   // on the first send of page 2, besides its delay
        bool pageTwoKept;                     // the late reply was a page
    };
    const Case cases[] = {
        {"a page", {}, true},
        {"a refusal in two pieces",
         {{.fault = sim::Fault::Refuse, .times = 1, .when = PageRequest(2)},
          {.fault = sim::Fault::Chunked, .value = 2, .times = 1, .when = PageRequest(2)}},
         false},
        {"a no-data page in pieces of four",
         {{.fault = sim::Fault::NoData, .times = 1, .when = PageRequest(2)},
          {.fault = sim::Fault::Chunked, .value = 4, .times = 1, .when = PageRequest(2)}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->faults().clear();
        device->addFault({.fault = sim::Fault::Late, .value = 1400, .times = 1, .when = PageRequest(2)});
        for (const sim::FaultRule& f : c.faults)
            device->addFault(f);
        const QList<QByteArray> pages = readHeadPages();
        EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'|').toStdString();
        EXPECT_EQ(asked.pages, (std::vector<int>{0, 1, 2, 2, 3, 4}));
        for (int n : {0, 1, 3, 4})
            EXPECT_TRUE(pages.value(n) == devicePage(n)) << "page " << n;
        // The first reply that came answers page 2: a refusal or a page never written leaves it blank.
        EXPECT_TRUE(pages.value(2) == (c.pageTwoKept ? devicePage(2) : MakeBlankPage(2)));
        msgs.boxes.clear();
    }
}

// A packetising line hands a no-data page on in pieces of four bytes, 60 ms
// apart: its first piece is no refusal, and none of its pieces answers the
// page after it.
TEST_F(RsNewCLate, ANoDataPageInSlowPiecesIsOneReply)
{
    for (const sim::Fault f : {sim::Fault::NoData, sim::Fault::Chunked, sim::Fault::ChunkGap})
        device->addFault({.fault = f, .value = f == sim::Fault::Chunked ? 4 : 60, .times = 1, .when = PageRequest(2)});
    const QList<QByteArray> pages = readHeadPages();
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'|').toStdString();
    EXPECT_EQ(asked.pages, (std::vector<int>{0, 1, 2, 3, 4}));
    for (int n : {0, 1, 3, 4})
        EXPECT_TRUE(pages.value(n) == devicePage(n)) << "page " << n;
    EXPECT_TRUE(pages.value(2) == MakeBlankPage(2));
}

} // namespace
