// The newer-device line over a pseudo-terminal: requests and their repeats
// on the wire, the wake-up burst, the repeat limits by edition and request
// kind, port failures, and the head-page read against a hand-played device.
#include "LinkFixture.h"

#include "common/Checksum.h"
#include "common/Wait.h"
#include "link/NewCorLine.h"

#include <QSocketNotifier>
#include <unistd.h>

namespace {
QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

// A 528-byte page: its number in the head, then the complemented CRC trailer.
QByteArray page(int n)
{
    // The data bytes repeat the page number, so the first byte of a written page tells which page
    // it came from.
    QByteArray data(526, char(n));
    data[0] = char(n);
    return AppendCrc16Inverted(data);
}
} // namespace

class NewCorLine : public LinkTest {
protected:
    // The line's settings, counters and delays are shared between tests, so they are set anew
    // here. The short delays keep the repeat tests quick.
    void SetUp() override
    {
        LinkTest::SetUp();
        St().LanguageIndex = 2;
        St().Edition = 0;
        LinkSettings& cfg = LinkCfg();
        cfg.pRSV_nRS = QStringLiteral("COM1");
        cfg.pRSV_Tout = QStringLiteral("40");
        cfg.eTM_WaitWrNewP = QStringLiteral("0");
        SetSendDelay(true);
        NcDelays() = {.wakeUpWait = 5, .beforeOpen = 0, .afterOpen = 0, .afterClose = 0};
        NcLine() = {};
    }
    void TearDown() override
    {
        // The timer is shared and would outlive the test: left running, it could send a repeat
        // into the next one.
        NewCorrReplyTimer().stop();
        NcDelays() = {};
        NcHook() = {};
        LinkTest::TearDown();
    }

    // Everything sent until the reply timer gave up.
    QByteArray wireUntilGivenUp()
    {
        QByteArray wire;
        WaitUntil(
            [&] {
                // The wire is read before the timer is looked at, so frames sent between two looks
                // are collected in order.
                wire += pty.readFor(0);
                return !NewCorrReplyTimer().isActive();
            },
            5000);
        // The last bytes may still be on their way when the timer stops, hence one more short
        // read.
        return wire + pty.readFor(60);
    }
};

// Opening the line sends one burst, and the first request follows without another. Each of the two
// repeats has its own burst in front, because the device may have gone back to sleep while no
// answer came.
TEST_F(NewCorLine, CableLineRepeatsTheSameFrameEachAfterABurst)
{
    ASSERT_TRUE(OpenCorrLine());
    EXPECT_EQ(frame(32), kWakeUpBurst);
    SendCorrRequest(true, NcReq::Page, PageRequest(7));
    const QByteArray first = frame(4);
    // A page request is the page number, high byte first, with the top bit set: page 7 is 80 07.
    // The complemented CRC makes it four bytes.
    EXPECT_EQ(first.left(2), hex("8007"));
    EXPECT_EQ(first, AppendCrc16Inverted(hex("8007")));
    EXPECT_EQ(LastRequestNewC(), first);

    EXPECT_EQ(wireUntilGivenUp(), (kWakeUpBurst + first).repeated(2));
    // Three frames sent count as two errors, since the first one is not a repeat.
    EXPECT_EQ(NcRequestCount(), 3);
    EXPECT_EQ(NcLine().EEpErrCount, 2);
    EXPECT_TRUE(St().ModStopReq);
    EXPECT_EQ(msgs.texts(), QStringList{"нет ответа от корректора!!!"});
}

TEST_F(NewCorLine, SendsAllowedByEditionAndKind)
{
    struct Case {
        int edition;
        std::uint8_t kind;
        const char* repeats;
        int sends;
    };
    // In these cases edition 0 ignores the typed count: "6" gives 3 page requests but 2 stream
    // requests. Edition 4 follows it, "9" in edition 9 is held to 6, and "0" still sends once.
    const Case cases[] = {
        {0, NcReq::Page, "6", 3},   {0, NcReq::Stream, "6", 2}, {0, NcReq::Framed, "1", 3},
        {4, NcReq::Page, "2", 2},   {4, NcReq::Stream, "5", 5}, {9, NcReq::Page, "9", 6},
        {3, NcReq::Modbus, "0", 1},
    };
    LinkCfg().cbModem_MB = true;   // no burst anywhere on a modem line
    ASSERT_TRUE(OpenCorrLine());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "edition " << c.edition << " kind " << int(c.kind));
        St().Edition = std::uint8_t(c.edition);
        LinkCfg().pRSV_Repeat = QString::fromLatin1(c.repeats);
        // The Modbus request brings its own CRC and goes out as it is. The line adds the
        // complemented CRC to page and framed requests only, and a stream request stays bare.
        const QByteArray request = c.kind == NcReq::Modbus ? AppendCrc16(hex("0503000a0002")) : hex("1ee1");
        SendCorrRequest(true, c.kind, request);
        const QByteArray sent = c.kind == NcReq::Page || c.kind == NcReq::Framed
                                    ? AppendCrc16Inverted(request)
                                    : request;
        EXPECT_EQ(wireUntilGivenUp(), sent.repeated(c.sends));
    }
    // Address and function are taken from the first two bytes of the last request, 05 03.
    EXPECT_EQ(NcLine().MbAddr, 5);
    EXPECT_EQ(NcLine().MbFunc, 3);
}

TEST_F(NewCorLine, AGoodReplyEndsTheRepeats)
{
    LinkCfg().cbModem_MB = true;
    St().IsNewCor = true;
    // The check runs while the reply is still coming in, so it must answer false until 528 bytes
    // are there. On success it stops the timer itself; otherwise the line would repeat a request
    // already answered.
    RxHandler().CheckNcReply = [] {
        if (St().RxBufNewC.size() < 528)
            return false;
        NcLine().RxDataNewC = St().RxBufNewC;
        NcLine().NewCReplyOk = true;
        NewCorrReplyTimer().stop();
        return true;
    };
    ASSERT_TRUE(OpenCorrLine());
    SendCorrRequest(true, NcReq::Page, PageRequest(1));
    EXPECT_EQ(frame(4).size(), 4);
    reply(page(1));
    ASSERT_TRUE(WaitUntil([] { return NcLine().NewCReplyOk; }));
    EXPECT_EQ(NcLine().RxDataNewC, page(1));
    // A timer left running would put a repeat on the wire during this wait.
    EXPECT_TRUE(pty.readFor(150).isEmpty());
    EXPECT_TRUE(msgs.boxes.empty());
}

// With a poll running, the final message goes to the poll's lines and the step jumps to 70. The
// stop flag stays clear and no box appears, since a box would hold up an unattended poll.
TEST_F(NewCorLine, GivingUpDuringAPollEndsThePollInsteadOfABox)
{
    LinkCfg().cbModem_MB = true;
    St().PollRegime = 3;
    ASSERT_TRUE(OpenCorrLine());
    SendCorrRequest(true, NcReq::Page, PageRequest(0));
    wireUntilGivenUp();
    EXPECT_TRUE(msgs.boxes.empty());
    EXPECT_EQ(St().PollStep, 70);
    EXPECT_FALSE(St().ModStopReq);
    ASSERT_FALSE(msgs.pollLines.empty());
    EXPECT_EQ(msgs.pollLines.back(), std::make_pair(QString("нет ответа от корректора!!!"), true));
}

// The window waits for SpPWriteDone, so it must be set after the last repeat too, not just after
// an answer.
TEST_F(NewCorLine, ParameterTableMayCloseItsWindowWhenNobodyAnswers)
{
    LinkCfg().cbModem_MB = true;
    St().ParTableRead = true;
    ASSERT_TRUE(OpenCorrLine());
    SendCorrRequest(true, NcReq::Modbus, AppendCrc16(hex("0103")));
    wireUntilGivenUp();
    EXPECT_TRUE(NcLine().SpPWriteDone);
}

TEST_F(NewCorLine, OpenLineIsUsedAsItIs)
{
    LinkCfg().cbModem_MB = true;
    ASSERT_TRUE(OpenCorrLine());
    // Old error flags are set on purpose: a call on a line that is already open has to clear them
    // without opening the port again or showing a message.
    NcLine().PortErrFlags = {true, true, false, false};
    QStringList workPort;
    LinkHook().ShowWorkPort = [&](const QString& p) { workPort << p; };
    EXPECT_TRUE(InitCorrPort(true));
    St().Edition = 1;   // the dispatcher shows the port it works on
    EXPECT_TRUE(InitCorrPort(true));
    EXPECT_FALSE(AnyPortError());
    EXPECT_TRUE(msgs.boxes.empty());
    EXPECT_TRUE(PortIsOpen());
    // Two calls but one entry: with edition 0 the first call did not show the port.
    EXPECT_EQ(workPort, QStringList{"COM1"});
}

// The timer runs out three times. After the first two the port is reopened and the request
// repeated; the third one gives up.
TEST_F(NewCorLine, TransferUnitTimeOutRepeatsTwice)
{
    int reopened = 0, repeated = 0;
    NcHook().ReopenQvuPort = [&] { ++reopened; };
    NcHook().RepeatQvuRequest = [&] { ++repeated; };
    QvuReplyTimer().setInterval(5);
    QvuReplyTimer().start();
    ASSERT_TRUE(WaitUntil([] { return !QvuReplyTimer().isActive(); }));
    // The timer is shared, so its interval is put back for the tests that follow.
    QvuReplyTimer().setInterval(250);
    EXPECT_EQ(NcLine().QvuTimeouts, 3);
    EXPECT_EQ(NcLine().EEpErrCount, 2);
    EXPECT_EQ(reopened, 2);
    EXPECT_EQ(repeated, 2);
}

TEST_F(NewCorLine, MissingPortSendsNothing)
{
    linkMissing(2);
    LinkCfg().pRSV_nRS = QStringLiteral("COM2");
    SendCorrRequest(true, NcReq::Page, PageRequest(3));
    // A failure met while sending sets flag 1, whereas a failed InitCorrPort sets flag 0 in the
    // next test. With no port open, the reply timer must not start, or it would count time-outs
    // for a frame that was never sent.
    EXPECT_TRUE(NcLine().PortErrFlags[1]);
    EXPECT_FALSE(NewCorrReplyTimer().isActive());
    EXPECT_EQ(txFrames.size(), 0u);
    EXPECT_TRUE(pty.readFor(60).isEmpty());
}

TEST_F(NewCorLine, PortThatWillNotOpenIsReported)
{
    linkMissing(2);
    PortSetName(QStringLiteral("COM2"));
    EXPECT_FALSE(InitCorrPort(true));
    EXPECT_TRUE(NcLine().PortErrFlags[0]);
    EXPECT_EQ(msgs.texts(), QStringList{"Ошибка инициализации порта COM2"});
    // The argument decides whether the failure is shown: false still returns the failure but adds
    // no second box.
    EXPECT_FALSE(InitCorrPort(false));
    EXPECT_EQ(msgs.boxes.size(), 1u);
}

TEST(NewCorAreas, AreaOfIdSearchesAfterThePassportEntry)
{
    // The index does not follow from the id: 2 is found at 0 and 1 at 6. An id that is not in the
    // list gives -1, which callers must check before using it as an index.
    const std::pair<int, int> cases[] = {{12, 11}, {2, 0}, {1, 6}, {8, 7}, {11, 10}, {13, -1}, {0, -1}};
    for (const auto& [id, index] : cases)
        EXPECT_EQ(AreaOfId(id), index) << id;
}

// The head read against a device that answers every page request from the
// event loop, as the read window's loop gives it the chance.
class HeadRead : public NewCorLine {
protected:
    void SetUp() override
    {
        NewCorLine::SetUp();
        LinkCfg().cbModem_MB = true;
        St().IsNewCor = true;
        // Four bytes with a correct complemented CRC are a refusal, and 528 bytes are a page. The
        // CRC is needed for the short form because a page arriving in pieces may also stand at
        // four bytes for a moment. Both count as an answer and stop the timer.
        RxHandler().CheckNcReply = [] {
            NewCorLineState& nc = NcLine();
            const QByteArray& b = St().RxBufNewC;
            if (b.size() == 4 && b == AppendCrc16Inverted(b.left(2)))
                nc.PageRefused = true;
            else if (b.size() != 528)
                return false;
            else
                nc.RxDataNewC = b;
            nc.NewCReplyOk = true;
            NewCorrReplyTimer().stop();
            // The next reply is judged by the buffer's size, so the bytes of this one must be gone
            // first.
            St().RxBufNewC.clear();
            return true;
        };
        NewCorHooks& h = NcHook();
        h.DecodePassportReply = [this] { calls << "passport"; };
        // Fails as many times as failedOpens says: with 2, the third attempt succeeds.
        h.OpenOrCreatePageFile = [this] { return ++openTries > failedOpens; };
        h.WriteCurrentPage = [this](const QByteArray& p) { written << int(NcLine().CurPage) << p.at(0); };
        h.ClosePageFile = [this] { calls << "close"; };
        h.ClearParamTexts = [this] { calls << "clear"; };
        h.OpenDevicePageFile = [this] { calls << "open device file"; return true; };
        h.ReadPage = [](int) { return true; };
        h.ShowHeadPage = [this](int p) { calls << QString("show %1").arg(p); };
        h.HideEic = [this] { calls << "hide EIC"; };
        h.StopProgressTimer = [this] { calls << "stop bar"; };
        h.CloseLastQuizFile = [this] { calls << "close last poll"; };
        h.AddDebugLine = [this](int kind, const QString& t) { debug << QString::number(kind) + t; };
        device = std::make_unique<QSocketNotifier>(pty.masterFd(), QSocketNotifier::Read);
        QObject::connect(device.get(), &QSocketNotifier::activated, [this] { answer(); });
    }
    void TearDown() override
    {
        // The notifier goes first, so answer() cannot be called while the rest of the fixture is
        // being taken down.
        device.reset();
        NewCorLine::TearDown();
    }

    // Plays the device. One read may bring part of a request or several, so bytes gather in
    // pending and are taken off four at a time. The page is noted in asked even when the device
    // stays silent, which lets a test count repeats.
    void answer()
    {
        char buf[64];
        const ssize_t n = ::read(pty.masterFd(), buf, sizeof buf);
        if (n <= 0)
            return;
        pending += QByteArray(buf, int(n));
        while (pending.size() >= 4) {
            // Drops the top bit of the request and joins the two bytes: 80 04 is page 4, 81 02
            // would be page 258.
            const int p = ((std::uint8_t(pending.at(0)) & 0x7F) << 8) | std::uint8_t(pending.at(1));
            pending.remove(0, 4);
            asked << p;
            if (p == refusedPage)
                reply(AppendCrc16Inverted(hex("0000")));
            else if (!silent)
                reply(page(p));
        }
    }

    // Starts the read from step 0 and calls ReadProgParamsStep until it sets ExchDone, since one
    // call does only a part of the work. Resetting both fields lets a test run it more than once.
    void run()
    {
        NcLine().NcStep = 0;
        NcLine().ExchDone = false;
        int n = 0;
        ASSERT_TRUE(WaitUntil(
            [&] {
                ReadProgParamsStep();
                if (++n % 20 == 0)
                    DelayMs(1);
                return NcLine().ExchDone;
            },
            8000));
    }

    std::unique_ptr<QSocketNotifier> device;
    QByteArray pending;
    QList<int> asked;
    QList<int> written;   // page number, first byte of the data, for each write
    QStringList calls, debug;
    int refusedPage = -1;
    bool silent = false;
    int openTries = 0;
    int failedOpens = 0;
};

// Pages are asked for in order 0..4, but shown as 0, 4, 1, 2. The page file is closed after
// writing and opened again for showing, so the order of the calls matters as much as their
// presence.
TEST_F(HeadRead, FivePagesGoToThePageFileAndAreShown)
{
    failedOpens = 2;   // the file opens at the third attempt
    run();
    EXPECT_EQ(NcLine().NcStep, HeadStep::Done);
    EXPECT_EQ(asked, (QList<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(written, (QList<int>{0, 0, 1, 1, 2, 2, 3, 3, 4, 4}));
    EXPECT_EQ(openTries, 3);
    EXPECT_EQ(debug, QStringList(2, "2ошибка работы откр/создания файла протокола"));
    EXPECT_EQ(calls, (QStringList{"passport", "close", "clear", "open device file", "show 0", "show 4",
                                  "show 1", "hide EIC", "show 2", "stop bar", "close last poll", "close"}));
    EXPECT_TRUE(msgs.boxes.empty());
}

// When more archive kinds are to be read, the two closing calls at the end are left out, because
// the files are still needed.
TEST_F(HeadRead, FurtherArchiveKindsKeepTheFilesOpen)
{
    NcHook().MoreArchiveKinds = [] { return true; };
    run();
    EXPECT_EQ(calls.mid(calls.size() - 2), (QStringList{"show 2", "stop bar"}));
}

// Nothing can be read without page 0, so its refusal ends the read. The next test refuses page 2,
// and there the read goes on without it.
TEST_F(HeadRead, RefusedPassportIsAPortError)
{
    refusedPage = 0;
    run();
    EXPECT_EQ(NcLine().NcStep, HeadStep::PortError);
    EXPECT_TRUE(written.isEmpty());
    EXPECT_EQ(msgs.texts(), QStringList{"ОШИБКА COM порта"});
}

TEST_F(HeadRead, RefusedLaterPageIsLeftOutOfTheFile)
{
    refusedPage = 2;
    run();
    EXPECT_EQ(NcLine().NcStep, HeadStep::Done);
    EXPECT_EQ(written, (QList<int>{0, 0, 1, 1, 3, 3, 4, 4}));
}

// The read gives up where the line's repeats end: every allowed frame goes
// out, then one error, and nothing follows it.
TEST_F(HeadRead, GivesUpWhereTheLineRepeatsEnd)
{
    // In this edition the typed repeat count is the one that applies, so the two cases must differ
    // in the number of frames.
    St().Edition = 4;
    const std::pair<const char*, int> cases[] = {{"6", 6}, {"2", 2}};
    for (const auto& [repeats, frames] : cases) {
        LinkCfg().pRSV_Repeat = QString::fromLatin1(repeats);
        msgs.boxes.clear();
        asked.clear();
        silent = true;
        run();
        EXPECT_EQ(NcLine().NcStep, HeadStep::PortError) << repeats;
        EXPECT_FALSE(NewCorrReplyTimer().isActive()) << repeats;
        // Waits past the end of the read, so a late repeat would still be noted in asked.
        DelayMs(150);
        // A list of as many zeros as frames: page 0 was asked for again and again, and no later
        // page.
        EXPECT_EQ(asked, QList<int>(frames, 0)) << repeats;
        EXPECT_EQ(msgs.texts(), QStringList{"ОШИБКА COM порта"}) << repeats;
    }
}

TEST_F(HeadRead, PageFileThatCannotBeOpenedEndsTheReadWithOneFileError)
{
    // Far more failures than kPageFileTries, so the read's own limit ends the attempts.
    failedOpens = 1000;
    int fileErrors = 0;
    NcHook().PageFileError = [&] { ++fileErrors; };
    run();
    EXPECT_EQ(NcLine().NcStep, HeadStep::FileError);
    // The error is raised once, after the last attempt, and not for each failed one.
    EXPECT_EQ(fileErrors, 1);
    EXPECT_EQ(openTries, kPageFileTries);
    EXPECT_TRUE(written.isEmpty());
    EXPECT_EQ(calls.last(), "stop bar");
}

TEST_F(HeadRead, PortThatWillNotOpenEndsTheRead)
{
    linkMissing(2);
    LinkCfg().pRSV_nRS = QStringLiteral("COM2");
    run();
    EXPECT_EQ(NcLine().NcStep, HeadStep::PortError);
    EXPECT_TRUE(asked.isEmpty());
    // The loop ends with the failed opening; its message is the only one.
    EXPECT_EQ(msgs.texts(), QStringList{"Ошибка инициализации порта COM2"});
}
