// The image reads against the simulators: the whole image from the transfer
// unit into the page file with the last-poll states it leaves, and the head
// pages from the corrector line, with the ways each read ends.
#include "NcFixture.h"

#include "classic/CorrectHooks.h"
#include "common/Wait.h"
#include "link/NewCorLine.h"
#include "link/SerialPort.h"
#include "newcorr/ImageRead.h"
#include "newcorr/LastQuiz.h"
#include "newcorr/NcState.h"
#include "newcorr/PageExchange.h"
#include "newcorr/PageFile.h"
#include "newcorr/ReadPositions.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"
#include "sim/lib/NewCorrSim.h"
#include "sim/lib/ScannerPeers.h"

#include <QDir>
#include <QFile>

namespace {
// Runs the image reads step by step against simulators whose pseudo-terminals are linked into the
// test folder as COM3 for the transfer unit and COM1 for the corrector. Each fixture clears the
// global read and last-poll states, starts or links its simulator, and lets RunReadSteps drive one
// step function until the read ends or the timeout passes. The tests then compare the messages
// shown, the frames the simulator counted and the files left in the folder. Since the states are
// global, whatever a run leaves set has to be cleared before the next one.
int pageOf(const QByteArray& request)
{
    return request.size() >= 2 ? ((quint8(request[0]) & 0x7F) << 8) | quint8(request[1]) : -1;
}

// Builds a fault that strikes requests for one page only. With times 1 it acts once and the next
// request gets its normal reply; the default -1 keeps it acting, which the silent cases need for
// all their repeats. The page is captured by value, as the rule outlives this call.
sim::FaultRule onPage(sim::Fault f, int page, int times = -1)
{
    sim::FaultRule r;
    r.fault = f;
    r.times = times;
    r.when = [page](const QByteArray& req) { return pageOf(req) == page; };
    return r;
}

constexpr const char* kPageFile = "EEx_NewC/pb_Nj004321.prb";
constexpr const char* kLastQuiz = "LastQuiz/lq_Nj004321.prb";
} // namespace

class QvuImageRead : public NcTest {
protected:
    void SetUp() override
    {
        NcTest::SetUp();
        St().Edition = 4;
        image = sim::BuildNewCorrImage({});
        unit.setImage(image);
        QString error;
        ASSERT_TRUE(unit.start(&error)) << error.toStdString();
        QDir().mkpath(folder.path("Ports"));
        ASSERT_TRUE(QFile::link(unit.portPath(), folder.path("Ports/COM3")));
        LinkCfg().pQvuV_nRS = QStringLiteral("COM3");
        QvuTiming() = {.replyMs = 250, .beforeOpen = 0, .reopenPause = 0};
        QObject::connect(&unit, &sim::Qvu7KSSim::exchanged,
                         [this](const QByteArray& req, const QByteArray&, const QStringList&) {
                             // Runs at each exchange, so dailyStateAt holds the state of kind 3 as
                             // it stood when pages 2319 and 2320 went over, not its value after
                             // the read.
                             asked << pageOf(req);
                             if (pageOf(req) == 2319 || pageOf(req) == 2320)
                                 dailyStateAt[pageOf(req)] = Quiz().QuizState[3];
                         });
        Quiz() = {};
        ImgRead() = {};
    }
    void TearDown() override
    {
        XComm_NewQVU().close();
        CloseLastQuizFile();
        QvuTiming() = {};
        Quiz() = {};
        NcTest::TearDown();
    }
    void run(int timeoutMs = 60000)
    {
        // One test may call run() several times, so the end mark of the previous read is cleared
        // here.
        NcLine().ExchDone = false;
        RunReadSteps(ReadQvuImageStep, timeoutMs);
    }

    sim::NewCorrImage image;
    sim::Qvu7KSSim unit;
    QList<int> asked;
    std::map<int, int> dailyStateAt;
};

TEST_F(QvuImageRead, WholeImageLandsInThePageFileAndMarksTheAreasRead)
{
    // A single refusal of an archive page does not end the read: no message appears and page 2001
    // follows. A refused passport does end it, as the next test shows.
    unit.addFault(onPage(sim::Fault::Refuse, 2000, 1));
    run();
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join('\n').toStdString();
    ClosePageFile();   // as the collector list after the read does

    // Pages 5 to 7 are not requested, which leaves 5 + 2326 = 2331 pages.
    QList<int> expected{0, 1, 2, 3, 4};
    for (int p = 8; p <= 2333; ++p)
        expected << p;
    // A busy machine may make the unit's reply late and the page asked again.
    QList<int> pages;
    // Only neighbouring repeats are merged, so a return to an earlier page or a skipped one still
    // fails the comparison.
    for (int p : asked)
        if (pages.isEmpty() || pages.last() != p)
            pages << p;
    EXPECT_EQ(pages, expected) << "each page in turn, 2333 the last";

    const QByteArray file = folder.read(kPageFile);
    ASSERT_EQ(file.size(), 2334 * 528);
    for (int p : {0, 1, 4, 8, 392, 2333})
        if (image.written(p)) {
            EXPECT_EQ(file.mid(p * 528, 528), image.page(p)) << p;
        }
    const QByteArray refused = file.mid(2000 * 528, 528);
    EXPECT_EQ(refused.left(12), QByteArray("NotInf  2000")) << "the blank page of the refused number";
    // The blank also carries its number in binary, low byte first: D0 07 is 208 + 7 * 256 = 2000.
    EXPECT_EQ(quint8(refused[16]) | (quint8(refused[17]) << 8), 2000);
    // A page the unit holds no data for keeps its blank content.
    const int unwritten = 5;
    ASSERT_FALSE(image.written(unwritten));
    // The explicit length 12 keeps the three zero bytes after the digit, which a plain literal
    // would lose.
    EXPECT_EQ(file.mid(unwritten * 528, 12), QByteArray("NotInf  5\0\0\0", 12));

    // The daily archive counts as read only with its alarm pages.
    EXPECT_NE(dailyStateAt[2319], 5);
    EXPECT_EQ(dailyStateAt[2320], 5);
    CloseLastQuizFile();
    const QByteArray lq = folder.read(kLastQuiz);
    // The file is 14 records of 528 bytes, one for each kind, with the state in byte 15. Kind 2,
    // for example, has it at 2 * 528 + 15 = 1071.
    ASSERT_EQ(lq.size(), 7392);
    for (int k = 0; k < 14; ++k) {
        const bool passed = k == 2 || k == 3 || k == 4 || k == 5 || k == 6 || k == 9 || k == 11 || k == 12;
        EXPECT_EQ(quint8(lq[k * 528 + 15]), passed ? 5 : 0) << "kind " << k;
    }
}

TEST_F(QvuImageRead, WaysTheReadEnds)
{
    struct Case {
        const char* name;
        sim::FaultRule fault;
        QStringList messages;
        int frames;
        bool pageFile;
    };
    // The first three cases fail on page 0, before a page file exists. In the last, pages 0, 1 and
    // 2 take one frame each and page 3 is sent three times, giving 6 frames and a file already
    // created by the passport.
    const Case cases[] = {
        {"no image in the unit", onPage(sim::Fault::NoData, 0),
         {"ОШИБКА! Данные корректора не записаны на ОКЛ"}, 1, false},
        {"silent unit", onPage(sim::Fault::Silent, 0), {"ОШИБКА COM порта"}, 3, false},
        {"refused passport", onPage(sim::Fault::Refuse, 0), {"ОШИБКА COM порта"}, 1, false},
        {"silent on a head page", onPage(sim::Fault::Silent, 3), {"ОШИБКА COM порта"}, 3 + 3, true},
    };
    for (const Case& c : cases) {
        // These rules have no limit on their count, so the previous one would spoil the next case
        // if it stayed.
        unit.faults().clear();
        unit.addFault(c.fault);
        asked.clear();
        msgs.boxes.clear();
        ImgRead() = {};
        QFile::remove(folder.path(kPageFile));
        run(10000);
        // Time for a stray repeat or a second message to show up before the counts are checked.
        DelayMs(200);
        EXPECT_EQ(msgs.texts(), c.messages) << c.name;
        EXPECT_EQ(asked.size(), c.frames) << c.name;
        EXPECT_EQ(folder.exists(kPageFile), c.pageFile) << c.name;
        EXPECT_FALSE(QvuReplyTimer().isActive()) << c.name;
    }
}

TEST_F(QvuImageRead, PageFileThatCannotBeCreatedEndsTheReadWithOneFileError)
{
    // A plain file takes the folder's name, so the folder cannot be made. The error comes after
    // page 0 has been requested and before page 1.
    folder.write("EEx_NewC", "a file where the folder should be");
    run(10000);
    EXPECT_EQ(msgs.texts(), QStringList{"ОШИБКА файла "});
    EXPECT_EQ(asked, QList<int>{0});
}

class CorrImageRead : public NcLineTest {
protected:
    void SetUp() override
    {
        NcLineTest::SetUp();
        setLine(false, "150");
        ImgRead() = {};
        Quiz() = {};
    }
    void TearDown() override
    {
        CloseLastQuizFile();
        Quiz() = {};
        NcLineTest::TearDown();
    }
    // A device that edition 4 handles (complex kind 5).
    static sim::NewCorrImage acceptedImage()
    {
        sim::NewCorrImageOptions o;
        o.config0 = 0x00A1;
        return sim::BuildNewCorrImage(o);
    }
    // The caller owns the device and must keep it alive through run(). A failed ASSERT here leaves
    // only this helper, not the test that called it.
    void startDevice(sim::NewCorrSim& device)
    {
        QString error;
        ASSERT_TRUE(device.start(&error)) << error.toStdString();
        QDir().mkpath(folder.path("Ports"));
        ASSERT_TRUE(QFile::link(device.portPath(), folder.path("Ports/COM1")));
    }
    // Takes the step function as a parameter so both head reads can share it. UserStop must be
    // cleared because a failed read leaves it set, and some tests run again after a failure.
    void run(void (*step)() = ReadCorrImageStep)
    {
        NcLine().NcStep = 0;
        NcLine().ExchDone = false;
        St().UserStop = false;
        RunReadSteps(step, 15000);
    }
};

TEST_F(CorrImageRead, HeadPagesGoToThePageFileAndTheLastPollFile)
{
    sim::NewCorrSim device(acceptedImage());
    startDevice(device);
    int regime = 0;
    // The hook refers to a local variable, so it is removed right after the run.
    ImgReadHook().ShowRegimeLine = [&](int r) { regime = r; };
    run();
    ImgReadHook() = {};
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join('\n').toStdString();
    EXPECT_FALSE(St().UserStop);
    EXPECT_EQ(device.requests(), 5);
    EXPECT_EQ(regime, 4);
    const QByteArray file = folder.read(kPageFile);
    ASSERT_EQ(file.size(), 2334 * 528);
    EXPECT_EQ(file.left(528), device.device().image().page(0));
    EXPECT_EQ(file.mid(8 * 528, 8), "NotInf  ") << "archive pages are not read over the line";
    EXPECT_EQ(QFile(folder.path(kLastQuiz)).size(), 7392);
    EXPECT_FALSE(Nc().PrbFileOpen);
}

TEST_F(CorrImageRead, DeviceOfAnotherEditionStopsAfterThePassport)
{
    St().Edition = 0;
    sim::NewCorrImageOptions o;
    o.config0 = 0x0081;   // complex kind 4: edition 3 only
    sim::NewCorrSim device(sim::BuildNewCorrImage(o));
    startDevice(device);
    run();
    EXPECT_EQ(msgs.texts(), QStringList{"ПО \"nSorn_B.exe\" не поддерживает работу с устройством!"});
    // The passport alone decides: no other page is requested and no page file is made.
    EXPECT_EQ(device.requests(), 1);
    EXPECT_TRUE(St().UserStop);
    EXPECT_TRUE(QDir(folder.path("EEx_NewC")).isEmpty());
}

// The read gives up where the line's repeats end, with one error and no
// frame after it, also when the settings allow fewer than three.
TEST_F(CorrImageRead, SilentDeviceGetsTheLinesRepeatsAndOneError)
{
    St().Edition = 3;
    sim::NewCorrSim device;
    // With an empty condition the rule strikes every request, the passport included.
    device.addFault(sim::FaultRule{.fault = sim::Fault::Silent, .when = {}});
    startDevice(device);
    // The setting counts all sends of a frame, the first included: "2" gives two frames, not
    // three.
    for (const auto& [repeats, frames] : {std::pair{"6", 6}, std::pair{"2", 2}}) {
        LinkCfg().pRSV_Repeat = QString::fromLatin1(repeats);
        msgs.boxes.clear();
        // The simulator's counter runs on through the loop, so each pass checks the difference.
        const int before = device.requests();
        run();
        DelayMs(250);
        EXPECT_EQ(device.requests() - before, frames) << repeats;
        EXPECT_EQ(msgs.texts(), QStringList{"ОШИБКА ОБМЕНА"}) << repeats;
        EXPECT_TRUE(St().UserStop);
        EXPECT_FALSE(NewCorrReplyTimer().isActive());
    }
}

TEST_F(CorrImageRead, PageFileThatCannotBeCreatedEndsEitherHeadReadWithOneFileError)
{
    sim::NewCorrSim device(acceptedImage());
    startDevice(device);
    folder.write("EEx_NewC", "a file where the folder should be");
    for (auto step : {ReadCorrImageStep, ReadProgParamsStep}) {
        msgs.boxes.clear();
        const int before = device.requests();
        run(step);
        DelayMs(100);
        EXPECT_EQ(msgs.texts(), QStringList{"ОШИБКА файла "});
        EXPECT_EQ(device.requests() - before, 1);
    }
}

TEST_F(CorrImageRead, ModulePauseHandsOverAndGoesOnWhereItStopped)
{
    sim::NewCorrSim device(acceptedImage());
    startDevice(device);
    St().SettingsSaved = true;
    St().ModRepeat = 3;
    QStringList launched;
    // Changing ModRepeat from 3 to 30 inside the hook lets the read continue. The total of five
    // requests shows that no page was asked twice or lost over the pause.
    CorrHook().launch = [&](const QString& name, const QVariant& v) {
        launched << name + ' ' + v.toString();
        St().ModRepeat = 30;   // the module dialog stopped the modem
    };
    run();
    St().SettingsSaved = false;
    St().ModRepeat = 0;
    EXPECT_EQ(launched, QStringList{"ShowSetQNS 4"});
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join('\n').toStdString();
    EXPECT_EQ(device.requests(), 5);

    // A module that failed to stop ends the read without a message of its own.
    St().SettingsSaved = true;
    St().ModRepeat = 3;
    // Here ModRepeat stays at 3 and TmParSaved is set instead, which takes the read to PortError.
    CorrHook().launch = [](const QString&, const QVariant&) { St().TmParSaved = true; };
    run();
    St().SettingsSaved = false;
    St().ModRepeat = 0;
    St().TmParSaved = false;
    EXPECT_EQ(NcLine().NcStep, CorrStep::PortError);
    EXPECT_TRUE(St().UserStop);
}
