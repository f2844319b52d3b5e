// The receive dispatcher: who owns received bytes, the alarm notice, the
// classic reply consumers, multi-block reads and the parameter-block reads.
#include "LinkFixture.h"

#include "link/ClassicFrames.h"

#include <string>

namespace {
QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

// Every owner's handler notes its name.
struct OwnerLog {
    std::vector<std::string> calls;
    // The handlers installed here capture this and stay in the global handler table, so the log
    // must outlive every dispatch that could reach them. A new OwnerLog overwrites the same slots,
    // which lets a test build one per case.
    explicit OwnerLog(bool modbusPasses = true)
    {
        RxHandlers& h = RxHandler();
        h.Terminal = [this](const QByteArray&) { calls.push_back("terminal"); };
        h.ModemLog = [this](const QByteArray&) { calls.push_back("modem log"); };
        // Builds the four Modbus checks from one body. The mode is captured by value, so an entry
        // such as "modbus 3" tells which check ran, and modbusPasses decides whether all of them
        // accept or refuse the reply.
        auto modbus = [this, modbusPasses](int mode) {
            return [this, modbusPasses, mode] {
                calls.push_back("modbus " + std::to_string(mode));
                return modbusPasses;
            };
        };
        h.CheckModbusReply = modbus(1);
        h.CheckModbusWriteReply = modbus(2);
        h.CheckArchiveReply = modbus(3);
        h.CheckMemoryPageReply = modbus(4);
        h.ModbusArchiveReady = [this] { calls.push_back("modbus archive"); };
        h.SimReplyTimer = [this] { calls.push_back("sim"); };
        h.Module = [this](const QByteArray&) { calls.push_back("module"); };
        h.AppendStreamBytes = [this](const QByteArray&) { calls.push_back("stream"); };
        // The name is noted before the result is returned, so the log shows that the check was
        // asked whatever it answers.
        h.CheckNcReply = [this] {
            calls.push_back("newcor");
            return false;
        };
        h.CheckCoilReply = [this] {
            calls.push_back("tm coil");
            return true;
        };
        h.CheckCounterReply = [this] {
            calls.push_back("tm counter");
            return true;
        };
        h.CheckCurrentValuesReply = [this] {
            calls.push_back("tm current");
            return true;
        };
        h.DispModemReinit = [this] { calls.push_back("modem reinit"); };
        // The returned 2 is a value a test can recognise later: ModemAnswerCodeIsKept expects to
        // find it in DispModemEvent.
        h.ParseDispatcherModemAnswer = [this] {
            calls.push_back("modem parse");
            return 2;
        };
        h.StartModemAnalysis = [this] { calls.push_back("modem analysis"); };
        h.WatchNoCarrier = [this] { calls.push_back("no carrier"); };
        h.ManualModemAnswer = [this] { calls.push_back("manual modem"); };
        // The classic reply is reached through LinkHook(), not RxHandler(), so it has to be logged
        // separately to show up among the owners.
        LinkHook().CurrentValueReply = [this] { calls.push_back("classic"); };
    }
};

// Turns a readable flag name into program state. Some owners need two fields: "sim" also sets
// SimReplyWanted, while "sim unwanted" leaves it out to show that the first field alone claims
// nothing. An unknown name fails the test, so a typing error in a case table cannot pass
// unnoticed.
void raise(const std::string& flag)
{
    ProgramState& s = St();
    if (flag == "terminal") s.RxToTerminal = true;
    else if (flag == "modem log") s.RxToModemLog = true;
    else if (flag == "modbus") { s.RxToModbusCtrl = true; s.ModbusCtrlMode = 1; }
    else if (flag == "sim") { s.RxToSimWriter = true; s.SimReplyWanted = true; }
    else if (flag == "sim unwanted") s.RxToSimWriter = true;
    else if (flag == "module") s.RxToModule = true;
    else if (flag == "stream") { s.RxToNewCor = true; s.StreamMode = true; }
    else if (flag == "modem call") s.DispModemCall = false;
    else if (flag == "modem linked") s.ModemLinked = true;
    else if (flag == "manual modem") s.RxToDispModem = true;
    else if (flag == "newcor") s.IsNewCor = true;
    else if (flag == "tm coil") s.RxToTmErase = true;
    else if (flag == "tm counter") s.RxToTmCur = true;
    else if (flag == "tm current") s.RxToTmArc = true;
    else ADD_FAILURE() << flag;
}
} // namespace

class Dispatch : public LinkTest {
protected:
    // The base set-up runs first so that it cannot overwrite the value set after it. With
    // DispModemCall true the modem answer parser stays out of the way; a test that wants it clears
    // the flag, as raise("modem call") does.
    void SetUp() override
    {
        LinkTest::SetUp();
        St().DispModemCall = true;   // as after the exchange-state reset
    }
};

// Each case raises several owners at once and compares the complete call list, so it shows both
// who won and that the losers were not called. For example, "modbus" with "sim", "module" and
// "stream" must log just "modbus 1". The modem rows list several calls because those handlers run
// one after another on the same bytes.
TEST_F(Dispatch, FirstRaisedOwnerInTheFixedOrderTakesTheBytes)
{
    struct Case {
        std::vector<std::string> flags;
        std::vector<std::string> calls;
    } cases[] = {
        {{"terminal", "modem log", "modbus", "module", "newcor"}, {"terminal"}},
        {{"modem log", "modbus", "sim", "module"}, {"modem log"}},
        {{"modbus", "sim", "module", "stream"}, {"modbus 1"}},
        {{"sim", "module", "stream"}, {"sim"}},
        {{"sim unwanted", "module"}, {"module"}},
        {{"module", "stream", "manual modem", "newcor"}, {"module"}},
        {{"stream", "manual modem", "newcor"}, {"stream"}},
        {{"modem call", "modem linked", "manual modem", "newcor"},
         {"modem parse", "modem analysis", "no carrier", "manual modem"}},
        {{"modem linked", "newcor"}, {"no carrier", "newcor"}},
        {{"manual modem", "newcor"}, {"manual modem"}},
        {{"newcor", "tm coil", "tm counter"}, {"tm coil"}},
        {{"newcor", "tm counter", "tm current"}, {"tm counter"}},
        {{"newcor", "tm current"}, {"tm current"}},
        {{"tm coil"}, {}},   // telemechanics replies come on the newer-device path only
    };
    for (const Case& c : cases) {
        std::string name;
        for (const auto& f : c.flags)
            name += f + "; ";
        SCOPED_TRACE(name);
        // The reset has to come before raise(), which changes only the fields of the named flags;
        // owners left from the previous case would otherwise compete in this one.
        ResetProgramState();
        St().DispModemCall = true;
        // A new log per case starts empty and replaces the handlers that still point at the log
        // destroyed at the end of the previous round.
        OwnerLog log;
        for (const auto& f : c.flags)
            raise(f);
        // Two bytes against an expected 100 keep the classic consumer silent, so it adds no entry
        // to the log. Two bytes are also enough for the modem parser to be asked, which one byte
        // is not.
        St().ReplyLen = 100;   // a classic reply would wait for more
        ReceiveDispatch(hex("4F4B"));
        EXPECT_EQ(log.calls, c.calls);
    }
}

TEST_F(Dispatch, TerminalBytesNeverReachTheReceiveBuffer)
{
    // The buffer is seeded with 01 so that both outcomes can be told apart: the terminal leaves it
    // at 01, and the same two bytes without the terminal flag are appended to give 010203.
    OwnerLog log;
    St().RxToTerminal = true;
    St().RxBuf = hex("01");
    ReceiveDispatch(hex("0203"));
    EXPECT_EQ(St().RxBuf, hex("01"));
    St().RxToTerminal = false;
    ReceiveDispatch(hex("0203"));
    EXPECT_EQ(St().RxBuf, hex("010203"));
}

TEST_F(Dispatch, BuffersOfTheOwners)
{
    OwnerLog log;
    St().DirectAccessTicks = 9;
    // Both fields are needed for the SIM writer to own the bytes. The new byte is then appended to
    // ModRxBuf (AA becomes AABB) and is also found in RxBuf, and the direct-access counter drops
    // from 9 to 0.
    St().RxToSimWriter = St().SimReplyWanted = true;
    St().ModRxBuf = hex("AA");
    ReceiveDispatch(hex("BB"));
    EXPECT_EQ(St().ModRxBuf, hex("AABB"));
    EXPECT_EQ(St().RxBuf, hex("BB"));
    EXPECT_EQ(St().DirectAccessTicks, 0);

    St().RxToSimWriter = false;
    // ModRxBuf still holds AABB from the step before, so finding it empty shows that the modem log
    // path clears it and does not add CC.
    St().RxToModemLog = true;
    ReceiveDispatch(hex("CC"));
    EXPECT_TRUE(St().ModRxBuf.isEmpty());

    St().RxToModemLog = false;
    // RxBufNewC accumulates across events, 01 then 0102, while the logged frame holds just the
    // bytes of the current event, 02.
    St().IsNewCor = true;
    St().RxBufNewC = hex("01");
    ReceiveDispatch(hex("02"));
    EXPECT_EQ(St().RxBufNewC, hex("0102"));
    EXPECT_EQ(rxFrames.back(), hex("02"));
}

TEST_F(Dispatch, ModbusControllerModes)
{
    // Modes 1, 2 and 4 report an accepted reply through MbReplyOk. An accepted mode 3 reply raises
    // RxToModbusArc instead, and mode 5, which has no check of its own here, raises neither. In
    // all five modes the received frame is logged.
    for (int mode : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(mode);
        ResetProgramState();
        OwnerLog log;
        St().RxToModbusCtrl = true;
        St().ModbusCtrlMode = std::uint8_t(mode);
        ReceiveDispatch(hex("0103"));
        EXPECT_EQ(St().MbReplyOk, mode != 3 && mode != 5);
        EXPECT_EQ(St().RxToModbusArc, mode == 3);
        EXPECT_EQ(rxFrames.back(), hex("0103"));
    }
    ResetProgramState();
    // With a refusing check, mode 3 must not raise the archive flag or call ModbusArchiveReady:
    // the log holds the check and nothing after it.
    OwnerLog failing(false);
    St().RxToModbusCtrl = true;
    St().ModbusCtrlMode = 3;
    ReceiveDispatch(hex("0103"));
    EXPECT_FALSE(St().RxToModbusArc);
    EXPECT_EQ(failing.calls, std::vector<std::string>{"modbus 3"});
}

TEST_F(Dispatch, ModemGarbageReinitialisesTheDispatcherModem)
{
    // The byte FF is tried at both ends of the event, first and last. Either position must lead to
    // the reinitialisation alone, with no parsing and no carrier watch, and the buffer must be
    // emptied so that the garbage does not precede the next answer.
    for (const char* bytes : {"FF41", "41FF"}) {
        SCOPED_TRACE(bytes);
        St().RxBuf.clear();
        OwnerLog log;
        St().DispModemCall = false;
        // ModemLinked is raised so that the carrier watch would appear in the log if the
        // dispatcher carried on after the reinitialisation.
        St().ModemLinked = true;
        ReceiveDispatch(hex(bytes));
        EXPECT_EQ(log.calls, std::vector<std::string>{"modem reinit"});
        EXPECT_TRUE(St().RxBuf.isEmpty());
    }
}

// The parser's return value is stored in DispModemEvent, where code outside the dispatcher can
// read it. OwnerLog's parser answers 2 whatever the text, so the test checks the storing and not
// the parsing.
TEST_F(Dispatch, ModemAnswerCodeIsKept)
{
    OwnerLog log;
    St().DispModemCall = false;
    ReceiveDispatch(QByteArray("\r\nCONNECT 9600\r\n"));
    EXPECT_EQ(St().DispModemEvent, 2);
    // One byte is too little to ask the parser.
    St().RxBuf.clear();
    // Clearing the log as well as the buffer keeps the first event out of the second check, which
    // expects no call at all for a buffer of one byte.
    log.calls.clear();
    ReceiveDispatch(QByteArray("O"));
    EXPECT_EQ(log.calls, std::vector<std::string>{});
}

// While the poll step timer runs, the polled corrector is on a telephone and no call is up, the
// bytes belong to the modem although IsNewCor is set. They stay in RxBuf and must reach neither
// RxBufNewC nor the corrector's check.
TEST_F(Dispatch, TelephonePollKeepsModemAnswersAwayFromTheCorrectorProtocol)
{
    OwnerLog log;
    bool stepTimer = true;
    LinkHook().PollStepTimerRunning = [&] { return stepTimer; };
    LinkHook().PolledCorrIsPhone = [] { return true; };
    St().DispModemCall = false;
    St().IsNewCor = true;
    // The answer is nine bytes, longer than this expected length of 4, so a dispatcher that
    // treated it as a classic reply would consume it. The log and the kept buffer show that it
    // does not.
    St().ReplyLen = 4;
    // This replaces the parser installed by OwnerLog, so it must come after the log is built. It
    // reads RxBuf, which proves that the bytes are already in the buffer when the parser is asked.
    RxHandler().ParseDispatcherModemAnswer = [&] {
        log.calls.push_back("modem parse");
        return St().RxBuf.contains("CONNECT") ? 2 : -1;
    };
    ReceiveDispatch(QByteArray("CONNECT\r\n"));
    EXPECT_EQ(log.calls, (std::vector<std::string>{"modem parse", "modem analysis"}));
    EXPECT_EQ(St().RxBuf, QByteArray("CONNECT\r\n"));
    EXPECT_TRUE(St().RxBufNewC.isEmpty());

    // In a call the bytes are the corrector's again.
    St().DispModemCall = true;
    log.calls.clear();
    ReceiveDispatch(hex("01"));
    EXPECT_EQ(log.calls, std::vector<std::string>{"newcor"});
}

TEST_F(Dispatch, NewerDeviceStream)
{
    OwnerLog log;
    QByteArray stream;
    QStringList debugLines;
    // The handler from OwnerLog only notes its name; this one keeps the bytes, so the test can
    // check what was fed to the stream and StreamLength can report a real size.
    RxHandler().AppendStreamBytes = [&](const QByteArray& b) { stream += b; };
    RxHandler().NewCorLog = [&](const QString& l) { debugLines << l; };
    RxHandler().StreamLength = [&] { return int(stream.size()); };
    // Both flags are needed for the stream path. The AA put in RxBuf below must vanish, because in
    // this mode the bytes go to the stream and the receive buffer is emptied.
    St().RxToNewCor = St().StreamMode = true;
    St().NewCDebugLog = true;
    St().RxBuf = hex("AA");
    ReceiveDispatch(hex("0102"));
    EXPECT_EQ(stream, hex("0102"));
    EXPECT_TRUE(St().RxBuf.isEmpty());
    ASSERT_EQ(debugLines.size(), 1);
    // The bytes are written as two hex digits with a space after each one, the last included, so
    // the expected ending has a trailing space.
    EXPECT_TRUE(debugLines[0].endsWith(":: 00000 :: 01 02 ")) << debugLines[0].toStdString();

    // Stream-check mode: the stream is fed by the check, RxBuf is kept.
    St().NewCStreamMode = true;
    ReceiveDispatch(hex("03"));
    EXPECT_EQ(stream, hex("0102"));
    EXPECT_EQ(St().RxBuf, hex("03"));

    // An empty data event is no stream data.
    ReceiveDispatch(QByteArray());
    // An empty event neither clears RxBuf nor adds to it, so the 03 of the previous event is still
    // there.
    EXPECT_EQ(St().RxBuf, hex("03"));
}

// The match is anchored at the first byte and stops at the first difference. So 9E060155 gives 3,
// 009E0601 gives 0 although the pattern follows, and 9E0701310F89 gives 1 although later bytes are
// equal again. Bytes after a complete notice do not raise the result above 6.
TEST(AlarmNotice, MatchCountsLeadingBytes)
{
    struct Case {
        const char* rx;
        int m;
    } cases[] = {
        {"", 0},           {"9E", 1},         {"9E06", 2},           {"9E0601", 3},
        {"9E060131", 4},   {"9E0601310F", 5}, {"9E0601310F89", 6},   {"9E0601310F8900", 6},
        {"9E060155", 3},   {"009E0601", 0},   {"9E0701310F89", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rx);
        St().RxBuf = hex(c.rx);
        EXPECT_EQ(MatchAlarmNotice(), c.m);
    }
}

TEST_F(Dispatch, AlarmNoticeStopsTheWaitingRequestWithoutARepeat)
{
    // The short time-out of 150 ms matters at the end of the test: the 300 ms of listening cover
    // two time-outs, so a timer that had not been stopped would show up as a repeated request.
    ASSERT_TRUE(openLink(150, 6));
    SendReadRequest({.kind = ReqKind::Command, .start = 4, .count = 32, .retries = 6});
    // Takes the request itself off the line; otherwise the final read would find it and take it
    // for a repeat.
    frame(4);
    // The notice arrives in two pieces, 2 bytes and then 4, so it has to be recognised in the
    // collected buffer and not in a single event.
    reply(kAlarmNotice.left(2));
    reply(kAlarmNotice.mid(2));
    ASSERT_TRUE(WaitUntil([&] { return alarmNotices == 1; }));
    EXPECT_FALSE(ReplyTimer().isActive());
    EXPECT_EQ(alarmReads, 1);
    EXPECT_EQ(noLinkHidden, 1);
    EXPECT_TRUE(St().RxBuf.isEmpty());
    EXPECT_EQ(St().ReplyWait, 6);
    EXPECT_TRUE(pty.readFor(300).isEmpty()) << "no repeat after the notice";
    EXPECT_TRUE(errors.empty());
}

// The notice is still counted, but with ParReadActive set no alarm read follows. The flag is
// dropped, so the next notice is no longer treated as one that fell into a periodic read.
TEST_F(Dispatch, AlarmNoticeDuringThePeriodicParameterReadStartsNoAlarmRead)
{
    St().ParReadActive = true;
    St().RxBuf.clear();
    ReceiveDispatch(kAlarmNotice);
    EXPECT_EQ(alarmNotices, 1);
    EXPECT_EQ(alarmReads, 0);
    EXPECT_FALSE(St().ParReadActive);
}

TEST_F(Dispatch, StartOfANoticeHoldsTheReply)
{
    int decoded = 0;
    LinkHook().CurrentValueReply = [&] { ++decoded; };
    St().ReqCmd = ReqKind::Command;
    // After the second event the buffer has exactly the expected 4 bytes, yet nothing is decoded:
    // its first 3 bytes match the alarm notice. The bytes are kept and no error is raised.
    St().ReplyLen = 4;
    ReceiveDispatch(hex("9E0601"));
    ReceiveDispatch(hex("55"));
    EXPECT_EQ(St().RxBuf, hex("9E060155"));
    EXPECT_EQ(decoded, 0);
    EXPECT_TRUE(errors.empty());
}

// The start page plus 51 blocks left makes 52 pages, 204 to 255. Each accepted page must trigger
// the request for the next one, and the last must close the task instead of asking for a page
// number that no longer fits its byte.
TEST_F(Dispatch, MultiPageReadEndsAtItsLastPage)
{
    ASSERT_TRUE(openLink(2000, 6));
    St().ReadItem = 3;
    std::vector<int> decoded;
    LinkHook().DecodeArchivePage = [&](std::uint8_t kind, int item) {
        EXPECT_EQ(kind, ReqKind::PageA);
        EXPECT_EQ(item, 3);
        // Each page is filled with its own number, so the first byte identifies it. The cast is
        // needed because QByteArray holds char: where that is signed, page 204 would read as -52.
        decoded.push_back(quint8(St().RxData.at(0)));
        return true;
    };
    int gauge = 0;
    LinkHook().ReadGaugeStep = [&] { ++gauge; };
    // Items count from 1 and these arrays from 0, so item 3 uses index 2. The pending mark is set
    // beforehand so that its clearing at the end can be seen.
    St().ReadTaskPending[2] = 1;
    SendReadRequest({.kind = ReqKind::PageA, .start = 204, .count = 0, .retries = 6, .blocksLeft = 51});
    std::vector<int> pages;
    while (pages.size() < 52) {
        const QByteArray f = frame(4);
        // A failed ASSERT leaves the test function, so a missing frame ends the loop here and
        // f.at(1) is not read from a short array.
        ASSERT_EQ(f.size(), 4);
        // The page number is taken from the frame itself, so this checks the other bytes of the
        // frame; the sequence of numbers is checked after the loop.
        ASSERT_EQ(f, BuildReadFrame(1, ReqKind::PageA, f.at(1), 0));
        pages.push_back(quint8(f.at(1)));
        reply(GoodReply(QByteArray(256, f.at(1))));
    }
    ASSERT_TRUE(WaitUntil([] { return St().ReadItemFlags[2] == 1; }));
    EXPECT_EQ(pages.front(), 204);
    EXPECT_EQ(pages.back(), 255);
    for (int i = 0; i < 52; ++i)
        EXPECT_EQ(pages[i], 204 + i);
    EXPECT_EQ(decoded, pages);
    // One step fewer than the 52 pages: the gauge count equals the number of blocks that were left
    // at the start.
    EXPECT_EQ(gauge, 51);
    EXPECT_EQ(St().ReqBlocksLeft, 0);
    EXPECT_EQ(St().ReadTaskPending[2], 0);
    EXPECT_TRUE(pty.readFor(30).isEmpty());
}

// A page whose decoder returns false is requested again with the same frame, and the blocks-left
// count stays at 1. Once the second copy is accepted the chain moves on to page 10.
TEST_F(Dispatch, RejectedPageIsAskedAgainWithTheFullRepeats)
{
    ASSERT_TRUE(openLink(2000, 5));
    St().ReadItem = 4;
    int calls = 0;
    LinkHook().DecodeArchivePage = [&](std::uint8_t, int) { return ++calls > 1; };
    SendReadRequest({.kind = ReqKind::PageB, .start = 9, .count = 0, .retries = 2, .blocksLeft = 1});
    const QByteArray first = frame(4);
    reply(GoodReply(QByteArray(256, '\x01')));
    EXPECT_EQ(frame(4), first);
    // The repeat count is refilled from the link setting, 5, and not from the 2 that the first
    // request carried.
    EXPECT_EQ(St().ReplyWait, 5);
    EXPECT_EQ(St().ReqBlocksLeft, 1);
    reply(GoodReply(QByteArray(256, '\x01')));
    EXPECT_EQ(frame(4), BuildReadFrame(1, ReqKind::PageB, 10, 0));
}

TEST_F(Dispatch, EmptyRecordEndsTheArchiveRead)
{
    ASSERT_TRUE(openLink(2000, 5));
    St().ReadItem = 6;
    // The decoder accepts the page but raises EmptyRecordStop. That ends the read after one page
    // although 20 blocks are left; the item is marked as read at index 5 and the flag is cleared,
    // so it cannot stop a later read.
    LinkHook().DecodeArchivePage = [](std::uint8_t, int) {
        St().EmptyRecordStop = true;
        return true;
    };
    int gaugeMax = 0;
    LinkHook().ReadGaugeMax = [&] { ++gaugeMax; };
    SendReadRequest({.kind = ReqKind::PageA, .start = 0, .count = 0, .retries = 5, .blocksLeft = 20});
    frame(4);
    reply(GoodReply(QByteArray(256, '\xFF')));
    ASSERT_TRUE(WaitUntil([] { return St().ReadItemFlags[5] == 1; }));
    EXPECT_EQ(gaugeMax, 1);
    EXPECT_TRUE(St().PollReadOk);
    EXPECT_FALSE(St().EmptyRecordStop);
    EXPECT_TRUE(pty.readFor(30).isEmpty());
}

TEST_F(Dispatch, ReadChainStartsTheNextTaskOrEnds)
{
    ASSERT_TRUE(openLink(2000, 5));
    int next = 0, timer2 = 0;
    bool more = true;
    // The hook's answer decides how a finished read ends. True means another task was started, so
    // ReadAllPending stays set and the window timer is left alone; false ends the chain, clears
    // the flag and starts the timer. more is captured by reference so the test can flip it
    // halfway.
    LinkHook().StartNextPendingTask = [&] {
        ++next;
        return more;
    };
    LinkHook().StartReadWindowTimer2 = [&] { ++timer2; };
    St().ReadAllPending = true;
    St().ReadItem = 16;
    SendReadRequest({.kind = ReqKind::Command, .start = 4, .count = 2, .retries = 5});
    frame(4);
    reply(GoodReply(hex("0102")));
    ASSERT_TRUE(WaitUntil([&] { return next == 1; }));
    EXPECT_TRUE(St().ReadAllPending);
    EXPECT_EQ(timer2, 0);

    more = false;
    // This command is waiting when the chain ends, so one more request must go out without a call
    // from the test: command 4 with 32 bytes.
    St().ReadCmdPending = 8;
    SendReadRequest({.kind = ReqKind::Command, .start = 5, .count = 2, .retries = 5});
    frame(4);
    reply(GoodReply(hex("0102")));
    ASSERT_TRUE(WaitUntil([&] { return timer2 == 1; }));
    EXPECT_FALSE(St().ReadAllPending);
    EXPECT_EQ(frame(4), BuildReadFrame(1, ReqKind::Command, 4, 32));   // the pending clock read
    EXPECT_EQ(St().ReadItem, 16);
}

TEST_F(Dispatch, WriteChainSendsTheKeptDataToTheNextBlock)
{
    ASSERT_TRUE(openLink(2000, 5));
    // Starting at 0xFF makes the next block number wrap within its byte to 0x00. The same two data
    // bytes are sent again, so the request data must be kept until the chain ends. As with reads,
    // the follow-up takes its repeats from the link setting, 5 and not 2.
    ASSERT_TRUE(SendWriteRequest({.command = 0xFF, .data = hex("AABB"), .retries = 2, .blocksLeft = 1}));
    EXPECT_EQ(frame(6), *BuildWriteFrame(1, ReqKind::Write, 0xFF, hex("AABB")));
    reply(GoodReply({}));
    EXPECT_EQ(frame(6), *BuildWriteFrame(1, ReqKind::Write, 0x00, hex("AABB")));
    EXPECT_EQ(St().ReplyWait, 5);
    EXPECT_EQ(St().ReqBlocksLeft, 0);
}

TEST_F(Dispatch, CoefficientRepliesStoreTheirWords)
{
    std::vector<std::pair<int, QByteArray>> words;
    LinkHook().StoreParamWord = [&](int n, const QByteArray& w) { words.emplace_back(n, w); };
    int fzlNext = 0, fzlDone = 0, k300Next = 0;
    LinkHook().FzlNextCoef = [&] { ++fzlNext; };
    LinkHook().FzlReadDone = [&] { ++fzlDone; };
    LinkHook().K300NextCoef = [&] { ++k300Next; };
    // GoodReply adds two bytes to the payload, so the expected length is the payload size plus 2.
    // The command and the length are set again for every reply, as sending a request would do.
    auto deliver = [](const QByteArray& payload) {
        St().ReqCmd = ReqKind::Command;
        St().ReplyLen = std::uint16_t(payload.size() + 2);
        ReceiveDispatch(GoodReply(payload));
    };

    St().RxToFzl = true;
    St().ParIndex = 183;
    // In B7001122334455 the first byte is 183, the same as ParIndex, and the stored word is the
    // four bytes from offset 2, 11223344; the last byte is not part of it. ParIndex then moves on
    // by 1 and the next coefficient is asked for.
    deliver(hex("B7001122334455"));
    // Number 184 ends the calibration read: the done hook runs instead of the next one, and
    // RxToFzl is released.
    deliver(hex("B8006677889900"));
    EXPECT_EQ(fzlNext, 1);
    EXPECT_EQ(fzlDone, 1);
    EXPECT_FALSE(St().RxToFzl);
    EXPECT_EQ(St().ParIndex, 185);

    St().RxToK300 = true;
    St().ParIndex = 152;
    deliver(hex("98000A0B0C0D00"));
    // Here the index moves on by 5, from 152 to 157, while the word is cut from the payload in the
    // same way as before.
    EXPECT_EQ(St().ParIndex, 157);
    EXPECT_EQ(k300Next, 1);
    EXPECT_TRUE(St().RxBuf.isEmpty());

    const std::vector<std::pair<int, QByteArray>> want{
        {183, hex("11223344")}, {184, hex("66778899")}, {152, hex("0A0B0C0D")}};
    EXPECT_EQ(words, want);
}

// With ParTableRead set, a reply to a plain command goes to the parameter table and not to the
// current values. ParTableClose additionally ends the dialog. The length of 8 is the six data
// bytes plus the two that GoodReply adds.
TEST_F(Dispatch, OneParameterReplyGoesToTheParameterTable)
{
    int table = 0, current = 0;
    LinkHook().ParamReply = [&] { ++table; };
    LinkHook().CurrentValueReply = [&] { ++current; };
    St().ReqCmd = ReqKind::Command;
    St().ReplyLen = 8;
    St().ParTableRead = true;
    St().ParTableClose = true;
    ReceiveDispatch(GoodReply(hex("010203040506")));
    EXPECT_EQ(table, 1);
    EXPECT_EQ(current, 0);
    EXPECT_EQ(dialogsEnded, 1);
}

TEST_F(Dispatch, WriteAcknowledgementWakesTheWaitingWriter)
{
    // Pointers to members pair each waiting flag with the hook it must wake, so one loop body
    // covers all three writers.
    struct Case {
        const char* name;
        bool ProgramState::*flag;
        std::function<void()> LinkHooks::*hook;
    } cases[] = {
        {"meter coefficients", &ProgramState::RxToK300, &LinkHooks::K300WriteAck},
        {"calibration", &ProgramState::RxToFzl, &LinkHooks::FzlWriteAck},
        {"parameter set", &ProgramState::RxToPrPar, &LinkHooks::PrParWriteAck},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int woken = 0;
        LinkHook().*c.hook = [&] { ++woken; };
        St().*c.flag = true;
        // A command left pending from before the write must be dropped by the acknowledgement, so
        // it starts at a value other than zero.
        St().ReadCmdPending = 5;
        St().ReqCmd = ReqKind::Write;
        St().ReplyLen = 2;
        ReceiveDispatch(GoodReply({}));
        EXPECT_EQ(woken, 1);
        EXPECT_EQ(St().ReadCmdPending, 0);
        EXPECT_TRUE(St().RxBuf.isEmpty());
        // The flag is lowered so that the next case has a single waiting writer, and so that the
        // hook holding a reference to this round's counter is not chosen again.
        St().*c.flag = false;
    }
}

TEST_F(Dispatch, AcknowledgedParameterWriteIsFollowedUp)
{
    St().ParTableRead = true;
    St().ReqCmd = ReqKind::Write;
    St().ReplyLen = 2;
    ReceiveDispatch(GoodReply({}));
    EXPECT_EQ(dialogsEnded, 1);
    EXPECT_TRUE(ParamWriteTimer().isActive());
    EXPECT_EQ(ParamWriteTimer().interval(), 700);

    // Not while the polling step machine runs.
    ParamWriteTimer().stop();
    LinkHook().PollStepTimerRunning = [] { return true; };
    ReceiveDispatch(GoodReply({}));
    EXPECT_FALSE(ParamWriteTimer().isActive());
}

TEST_F(Dispatch, AfterParameterWriteOpensLevelsOrReadsBack)
{
    ASSERT_TRUE(openLink(2000, 4));
    std::vector<int> levels;
    int filled = 0;
    LinkHook().OpenAccessLevel = [&](int l) { levels.push_back(l); };
    LinkHook().FillCorrectorParams = [&] { ++filled; };
    // Adding 100 makes the parameter number visible in the frame: parameter 20 must be read with
    // command 120, and 45 with 145.
    LinkHook().ParamReadCommand = [](int n) { return std::uint8_t(100 + n); };

    // These parameters lead to an access level instead of a read-back: 48 and 50 open level 1, 51
    // and 52 level 2, 53 level 3 and 54 level 4. Nothing may go out on the line for them, and the
    // pending command is dropped each time.
    for (int p : {48, 50, 51, 52, 53, 54}) {
        St().ParIndex = p;
        St().ReadCmdPending = 8;
        AfterParamWrite();
        EXPECT_EQ(St().ReadCmdPending, 0);
    }
    EXPECT_EQ(levels, (std::vector<int>{1, 1, 2, 2, 3, 4}));
    EXPECT_EQ(filled, 6);
    EXPECT_TRUE(St().ReadDone);
    EXPECT_TRUE(pty.readFor(20).isEmpty());

    // Any parameter outside that set is read back to confirm the write. The size depends on the
    // parameter: 6 bytes for 20, but 64 for 45.
    St().ParIndex = 20;
    AfterParamWrite();
    EXPECT_TRUE(St().ParTableRead);
    EXPECT_FALSE(St().ParTableClose);
    EXPECT_EQ(frame(4), BuildReadFrame(1, ReqKind::Command, 120, 6));
    EXPECT_EQ(St().ReplyWait, 4);

    St().ParIndex = 45;
    AfterParamWrite();
    EXPECT_EQ(frame(4), BuildReadFrame(1, ReqKind::Command, 145, 64));
    EXPECT_EQ(levels.size(), 6u);
}

TEST(ParamBlocks, SelfChangingWordsAreLeftOut)
{
    // Groups (1-based, four bytes each) that may differ between two reads.
    auto skipped = [](int start, int g) {
        // Group g covers the bytes from 4*(g-1), so groups 17 to 32 are offsets 64 to 127. The two
        // blocks have different lists, which is why the start must be right before two reads are
        // compared.
        if (start == 0)
            return (g >= 17 && g <= 32) || g == 38;
        return (g >= 9 && g <= 16) || g == 33 || g == 34 || g == 38 || g == 39;
    };
    const QByteArray base(256, '\x10');
    for (int start : {0, 64}) {
        for (int g = 1; g <= 64; ++g) {
            SCOPED_TRACE(std::to_string(start) + "/" + std::to_string(g));
            St().ParBlockLen = std::uint16_t(start);
            St().ParBlockRaw = base;
            St().RxData = base;
            // Changes the last byte of one group, up to offset 255 for group 64, so a comparison
            // that looked at just the first bytes of a group would be caught.
            St().RxData[4 * (g - 1) + 3] = '\x11';
            EXPECT_EQ(ParamPagesAgree(), skipped(start, g));
        }
    }
    // From start 128 on there is nothing to compare, so the pages agree even with no earlier read.
    // At start 0 an empty earlier read must count as a difference, or the first read would be
    // accepted unconfirmed.
    St().ParBlockLen = 128;
    St().RxData = QByteArray(256, '\x01');
    St().ParBlockRaw.clear();
    EXPECT_TRUE(ParamPagesAgree());
    St().ParBlockLen = 0;
    EXPECT_FALSE(ParamPagesAgree()) << "nothing read before: no agreement";
}

TEST(ParamBlocks, GroupTwentyDiffersOnlyInTheFirstBlock)
{
    const QByteArray a(256, '\x22');
    QByteArray b = a;
    // Offset 76 is the first byte of group 20. It lies in the range left out for start 0 but not
    // in the one for start 64, so the same pair of pages agrees in one block and differs in the
    // other.
    b[4 * 19] = '\x23';
    St().ParBlockRaw = a;
    St().RxData = b;
    St().ParBlockLen = 0;
    EXPECT_TRUE(ParamPagesAgree());
    St().ParBlockLen = 64;
    EXPECT_FALSE(ParamPagesAgree());
}

TEST_F(Dispatch, ParameterBlockIsReadUntilTwoReadsAgree)
{
    ASSERT_TRUE(openLink(2000, 3));
    int decodes = 0;
    // Stands in for the decoder, which moves ParBlockLen to the next block. The test relies on
    // that step: the kept length must follow from 64 to 128.
    LinkHook().DecodeParamBlock = [&] {
        ++decodes;
        St().ParBlockLen += 64;
    };
    // The block of parameter 64: a device whose word 0 keeps changing.
    St().ParBlockLen = St().ParBlockLenKept = 64;
    St().ParBlockTries = 0;
    St().ParBlockRaw.clear();
    SendReadRequest({.kind = ReqKind::ParamBlock, .start = 64, .count = 0, .retries = 3, .blocksLeft = 1});
    // Byte 0 belongs to group 1, which is compared, so no two of these reads agree. The repetition
    // is therefore bounded by its count: after the sixth read the block is decoded anyway, and the
    // raw copy holds that last read.
    for (int read = 1; read <= 6; ++read) {
        SCOPED_TRACE(read);
        // Each round must ask for the same block, so neither the start nor the length may change
        // while the reads still differ.
        ASSERT_EQ(frame(4), BuildReadFrame(1, ReqKind::ParamBlock, 64, 0));
        QByteArray block(256, '\x05');
        block[0] = char(read);
        reply(GoodReply(block));
    }
    ASSERT_TRUE(WaitUntil([&] { return decodes == 1; }));
    EXPECT_EQ(St().ParBlockLenKept, 128);
    EXPECT_EQ(St().ParBlockRaw.at(0), 6);
    EXPECT_EQ(St().ParBlockTries, 6);
}
