// The communication module's requests on the wire, the check of its answers
// as they come through the receive dispatcher, and the resend of an
// unanswered request over a pseudo-terminal.
#include "ModuleFixture.h"

#include "shell/ModuleMakerData.h"
#include "support/ModulePeer.h"

namespace {
QByteArray hex(const char* h) { return QByteArray::fromHex(h); }
QByteArray zeros(int n) { return QByteArray(n, '\0'); }

// Echo fields that an answer hands over: 05 / 01020304 / 34 / 07.
ModEcho someEcho()
{
    ModEcho e;
    e.code = 0x05;
    e.task = hex("01020304");
    e.index = 0x34;
    e.num = 0x07;
    // The number travels low byte first: 15 CD 5B 07 is 0x075BCD15, which is 123456789.
    e.phone = hex("15CD5B07");   // 123456789
    return e;
}
} // namespace

// Routes received bytes to the module's collector and hands them straight to the receive
// dispatcher. Tests of the answer check therefore need no open line, and they decide where one
// chunk ends and the next begins.
class ModuleFrame : public ModuleLineTest {
protected:
    void SetUp() override
    {
        ModuleLineTest::SetUp();
        St().RxToModule = true;
    }

    // Feeds the bytes as the port hands them over, chunk by chunk.
    void receive(const QList<QByteArray>& chunks)
    {
        for (const QByteArray& c : chunks)
            ReceiveDispatch(c);
    }
};

TEST_F(ModuleFrame, RequestsAreByteExact)
{
    folder.write(ModMakerFile, "; guard byte of the restart\r\nG=90\r\n");
    struct Case {
        const char* what;
        std::uint8_t code;
        bool logOn;
        QByteArray frame;
    };
    // Every frame starts with these four bytes, then its whole length, low byte first, and 23 head
    // bytes that are zero before any answer. With the command and a two-byte CRC that makes 4 + 4
    // + 23 + 1 + 2 = 34, or 0x22. The restart adds the guard byte 90 (5A) and its complement A5,
    // giving 36, or 0x24.
    const QByteArray head = hex("69514E53");
    for (const Case& c : {
             Case{"start", 200, false, head + hex("22000000") + zeros(23) + hex("C8C3ED")},
             Case{"identification", 155, false, head + hex("22000000") + zeros(23) + hex("9B83D0")},
             Case{"modem stop", 207, false, head + hex("22000000") + zeros(23) + hex("CF822F")},
             Case{"log off", 101, false, head + hex("27000000") + zeros(23) + hex("650300000000F0C1")},
             Case{"log on", 101, true, head + hex("27000000") + zeros(23) + hex("650000000000B4C1")},
             Case{"restart", 113, false, head + hex("24000000") + zeros(23) + hex("715AA5") +
                                              TestCrc16(head + hex("24000000") + zeros(23) + hex("715AA5"))},
         }) {
        SCOPED_TRACE(c.what);
        St().ModemLogOn = c.logOn;
        EXPECT_EQ(BuildModuleFrame(c.code).toHex(), c.frame.toHex());
    }

    St().ModReadPage = 199;
    const QByteArray read = BuildModuleFrame(ModCmd::ReadPage);
    EXPECT_EQ(read.size(), 36);
    // Command 204 (CC), page 199 as C7 00 with the low byte first, then the CRC.
    EXPECT_EQ(read.right(5).toHex(), QByteArray("ccc70086ec"));
}

TEST_F(ModuleFrame, EchoOfTheLastAnswerGoesBackExceptInStartAndModemStop)
{
    receive({ModAnswer(ModCmd::Start, {}, someEcho())});
    ASSERT_TRUE(St().ModAnswerOk);
    EXPECT_EQ(St().ModPhoneNumber, 123456789u);

    // Head bytes 9 to 15 of the request.
    EXPECT_EQ(BuildModuleFrame(ModCmd::Ident).mid(8, 7).toHex(), QByteArray("05010203043407"));
    // These two commands send zeros although an echo is stored.
    EXPECT_EQ(BuildModuleFrame(ModCmd::Start).mid(8, 7), zeros(7));
    EXPECT_EQ(BuildModuleFrame(ModCmd::ModemStop).mid(8, 7), zeros(7));
    // The echo stays with the program, not with the answer buffer.
    St().ModRxBuf.clear();
    EXPECT_EQ(BuildModuleFrame(ModCmd::Flags).mid(8, 7).toHex(), QByteArray("05010203043407"));
}

TEST_F(ModuleFrame, AnswersAreTakenOnlyWhenWholeAndSound)
{
    const QByteArray ident = ModAnswer(ModCmd::Ident, "TixA-01-58", someEcho());
    // An answer without payload has 34 bytes, so six bytes of data make 40.
    const QByteArray forty = ModAnswer(ModCmd::Flags, zeros(6), someEcho());   // 40 bytes
    QByteArray badCrc = ident;
    // Flipping one bit of the last byte spoils the CRC and leaves the length right.
    badCrc[badCrc.size() - 1] = char(badCrc.at(badCrc.size() - 1) ^ 0x01);
    QByteArray wrongLength = ident;
    wrongLength[4] = char(ident.size() - 1);
    struct Case {
        const char* what;
        QList<QByteArray> chunks;
        bool accepted;
        QByteArray data;
    };
    for (const Case& c : {
             Case{"split over chunks", {ident.left(3), ident.mid(3, 20), ident.mid(23)}, true, "TixA-01-58"},
             Case{"no payload", {ModAnswer(ModCmd::Start, {}, someEcho())}, true, {}},
             Case{"a byte more than its length", {forty + '\0'}, false, {}},
             Case{"a stray leading byte", {QByteArray(1, '\x55') + ident}, false, {}},
             Case{"bad CRC", {badCrc}, false, {}},
             Case{"wrong length field", {wrongLength}, false, {}},
             Case{"shorter than a head", {ident.left(30)}, false, {}},
         }) {
        SCOPED_TRACE(c.what);
        // Clears the collector and flags of the previous case, and with them the routing, which is
        // therefore set again.
        ResetProgramState();
        St().RxToModule = true;
        // A marker that shows both outcomes: an accepted answer replaces it, even with empty data,
        // and a refused one leaves it.
        St().ModAnswerData = "old";
        receive(c.chunks);
        EXPECT_EQ(St().ModAnswerOk, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(St().ModAnswerData, c.data);
            EXPECT_EQ(St().ModAnswerCode, 5);
            // The task bytes 01 02 03 04 are read low byte first.
            EXPECT_EQ(St().ModTaskValue, 0x04030201u);
        } else {
            // Nothing of a frame that failed its check is taken.
            EXPECT_EQ(St().ModAnswerData, QByteArray("old"));
            EXPECT_EQ(St().ModAnswerCode, 0);
            EXPECT_FALSE(St().ModIdentReceived);
        }
    }
}

TEST_F(ModuleFrame, ChunkOnlyCompletesTheAnswerAtItsLastByte)
{
    const QByteArray ident = ModAnswer(ModCmd::Ident, "TixA-01-58");
    // Everything but the last CRC byte: the collector has to wait and must not report a partial
    // answer.
    receive({ident.chopped(1)});
    EXPECT_FALSE(St().ModAnswerOk);
    EXPECT_FALSE(St().ModIdentReceived);
    receive({ident.right(1)});
    EXPECT_TRUE(St().ModIdentReceived);
    EXPECT_EQ(St().ModIdentText, QByteArray("TixA-01-58"));
    // Bytes after an accepted answer make no second one.
    St().ModAnswerOk = false;
    receive({ModAnswer(ModCmd::Start)});
    EXPECT_FALSE(St().ModAnswerOk);
}

TEST_F(ModuleFrame, PhoneNumberIsTakenOnlyWithATaskValue)
{
    St().ModPhoneNumber = 42;
    ModEcho noTask = someEcho();
    // With a zero task value the phone field is ignored although the frame itself is accepted, so
    // the 42 survives.
    noTask.task = zeros(4);
    receive({ModAnswer(ModCmd::Start, {}, noTask)});
    ASSERT_TRUE(St().ModAnswerOk);
    EXPECT_EQ(St().ModPhoneNumber, 42u);

    St().ModRxBuf.clear();
    receive({ModAnswer(ModCmd::Start, {}, someEcho())});
    EXPECT_EQ(St().ModPhoneNumber, 123456789u);
}

TEST_F(ModuleFrame, AnswersWakeTheirWaiters)
{
    int flags = 0, telemetry = 0, flowVersion = 0, taskPages = 0;
    ModHook().DecodeFlagAnswer = [&] { ++flags; };
    ModHook().DecodeTelemetryAnswer = [&] { ++telemetry; };
    ModHook().FlowVersionTimer = [&] { ++flowVersion; };
    ModHook().TaskPageRead = [&] { ++taskPages; };
    auto answer = [&](std::uint8_t cmd, const QByteArray& payload = {}) {
        // Without this the new answer would be added to the previous one and not be recognised.
        St().ModRxBuf.clear();
        receive({ModAnswer(cmd, payload)});
    };
    answer(ModCmd::Flags, zeros(48));
    answer(ModCmd::Telemetry, zeros(51));
    EXPECT_EQ(flags, 1);
    EXPECT_EQ(telemetry, 1);

    St().FlouTOpen = true;
    answer(ModCmd::Ident, "TixA-05-10");
    EXPECT_EQ(flowVersion, 1);
    St().FlouTOpen = false;

    St().ModemLogOn = true;
    answer(ModCmd::ModemLog);
    // The answer to the log command turns the stored setting over, here from on to off.
    EXPECT_FALSE(St().ModemLogOn);

    answer(ModCmd::PassWrQuery, hex("01"));
    // A payload byte of 1 becomes state 2 and a 0 becomes state 1.
    EXPECT_EQ(St().ModPassWrState, 2);
    answer(ModCmd::PassWrQuery, hex("00"));
    EXPECT_EQ(St().ModPassWrState, 1);

    // A page read is a permission-table acknowledgement only after its gate.
    St().TaskWinOpen = true;
    answer(ModCmd::ReadPage, zeros(8));
    EXPECT_EQ(taskPages, 1);
    EXPECT_FALSE(St().ModAck);
    // With this gate set the same page read counts as an acknowledgement, and the task window's
    // hook is no longer called.
    St().CsdGprsSupported = true;
    answer(ModCmd::ReadPage, zeros(8));
    EXPECT_EQ(taskPages, 1);
    EXPECT_TRUE(St().ModAck);

    St().ModAck = false;
    answer(ModCmd::SimNumber, "ok");
    EXPECT_TRUE(St().ModAck);
    // This answer also hands reception over to the SIM writer and empties the collector.
    EXPECT_TRUE(St().RxToSimWriter);
    EXPECT_TRUE(St().ModRxBuf.isEmpty());
}

TEST_F(ModuleFrame, SilentModuleGetsTheSameFrameUntilTheRepeatsRunOut)
{
    ASSERT_TRUE(OpenCorrLine());
    EXPECT_EQ(NcLine().RsRepeatLimit, 3);
    ModulePeer peer(pty.masterFd(), nullptr);
    ASSERT_TRUE(SendModuleCommand(ModCmd::Ident));
    EXPECT_EQ(ModResendTimer().interval(), 700);
    // Three periods of 700 ms take about 2.1 s, well within the limit.
    EXPECT_TRUE(WaitUntil([] { return St().ModNoAnswer; }, 6000));
    pty.readFor(50);
    // The repeat limit includes the first sending: 3 means three frames in all, not one and three
    // repeats.
    ASSERT_EQ(peer.requests.size(), 3);
    for (const QByteArray& r : peer.requests)
        EXPECT_EQ(r, BuildModuleFrame(ModCmd::Ident));
    EXPECT_EQ(St().ModResendCount, 3);
    EXPECT_FALSE(ModResendTimer().isActive());
}

TEST_F(ModuleFrame, ResendPeriodFollowsTheLine)
{
    struct Case {
        bool modem, controlWindow;
        int ms;
    };
    // An open control window sets 1000 ms with or without a modem. Otherwise the modem line waits
    // ten times as long as the direct one.
    for (const Case& c : {Case{false, false, 700}, Case{true, false, 7000}, Case{true, true, 1000},
                          Case{false, true, 1000}}) {
        LinkCfg().cbModem_MB = c.modem;
        St().ContrModOpen = c.controlWindow;
        // The result is not used: no line is open here, but the period is set all the same.
        SendModuleCommand(ModCmd::Start);
        EXPECT_EQ(ModResendTimer().interval(), c.ms) << c.modem << c.controlWindow;
        ModResendTimer().stop();
    }
}

TEST_F(ModuleFrame, RefusedFrameIsReportedAndEndsTheRequest)
{
    // No line open: the port takes nothing.
    EXPECT_FALSE(SendModuleCommand(ModCmd::Ident));
    EXPECT_EQ(msgs.texts(), QStringList{"ОШИБКА COM порта"});
    // A frame the port refuses ends the request at once, without using up the repeats.
    EXPECT_TRUE(St().ModNoAnswer);
    EXPECT_FALSE(ModResendTimer().isActive());
}

TEST_F(ModuleFrame, RestartWithoutMakerDataSendsNothing)
{
    ASSERT_TRUE(OpenCorrLine());
    // Takes off whatever opening the line may have sent, so that the silence checked below belongs
    // to the restart.
    pty.readFor(50);
    EXPECT_FALSE(SendModuleCommand(ModCmd::Restart));
    EXPECT_TRUE(pty.readFor(100).isEmpty());
    ASSERT_EQ(msgs.texts().size(), 1);
    // The message names the file that is absent here; RequestsAreByteExact writes the maker file
    // before it builds a restart.
    EXPECT_TRUE(msgs.texts().at(0).contains("Work/TixVar.000"));
    EXPECT_FALSE(ModResendTimer().isActive());
}
