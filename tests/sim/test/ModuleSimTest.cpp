// The communication-module simulator over its pseudo-terminal, asked with
// frames written out here byte by byte.
#include "ProgramEnd.h"
#include "sim/lib/ModuleSim.h"
#include "sim/lib/SimCli.h"
#include "support/Support.h"

using namespace sim;

namespace {

// fromHex skips characters that are not hex digits, so the strings may contain spaces.
QByteArray Hex(const char* text) { return QByteArray::fromHex(text); }

// "iQNS", length, two zero bytes, 23 zero bytes of echo and head, the code.
QByteArray ZeroHead(int length, quint8 code)
{
    // Gives the 32 bytes in front of payload and CRC: 4 of tag, 2 of length, 25 zeros and the code
    // at byte 31. `length` must be that of the finished frame with its CRC, 34 for a request
    // without payload.
    QByteArray h = "iQNS";
    h.append(char(length & 0xFF));
    h.append(char(length >> 8));
    h.append(QByteArray(25, '\0'));
    h.append(char(code));
    return h;
}

// Reads a number whose low byte comes first, starting from its top byte: 22 00 gives 0x22 = 34.
// `size` may be 4 at most, and the bytes must exist in `b`.
quint32 Le(const QByteArray& b, int at, int size)
{
    quint32 v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

// Sums the head words 0..15, adds frame bytes 40 and 41 (word 20) off a
// modem line and puts the check into words 70..77 by its low three bits.
const UnlockRule kRule{0, 15, 40, 41, 70, 8, 7};
// The same seven numbers as kRule in the same order. The two must be changed together, as tests
// compare the parsed line with kRule.
const QByteArray kRuleLine = "K=0,15,40,41,70,8,7";

// An unlock frame with zero echo fields: the zero word, every random word
// `fill`, then the words given.  The head words of 202 sum to 0x6F57.
QByteArray Unlock(quint16 fill, const QList<std::pair<int, quint16>>& words)
{
    // The head fills words 0 to 15 and the two zero bytes are word 16. Words 17 to 78 follow,
    // which makes 158 bytes, and the CRC completes the 160 that the head announces. The sum in the
    // comment above is cut to 16 bits: 0x5169 + 0x534E + 0x00A0 + 0xCA00 = 0x16F57.
    QByteArray f = ZeroHead(160, 202) + QByteArray(2, '\0');
    for (int i = 17; i < 79; ++i)
        f += char(fill & 0xFF) + QByteArray(1, char(fill >> 8));
    for (const auto& [at, value] : words) {
        f[2 * at] = char(value & 0xFF);
        f[2 * at + 1] = char(value >> 8);
    }
    // Computed last, so the CRC is good whatever words were replaced, and a refusal can only come
    // from the unlock rule.
    return WithModuleCrc(f);
}

// Random words 0x0101: the check 0x6F57 + 1 + 1 = 0x6F59 goes to word
// 70 + 1; behind a modem 0x6F57 goes to word 70 + 7.
const QByteArray kCableUnlock = Unlock(0x0101, {{71, 0x6F59}});
const QByteArray kModemUnlock = Unlock(0x0101, {{77, 0x6F57}});

}  // namespace

TEST(ModuleFrames, RequestsAreByteExact)
{
    // The expected frame is written out by hand: length 0x22 = 34, the code 0xC8 = 200 at byte 31,
    // then the two CRC bytes. It checks both the library's frame and the ZeroHead helper that
    // other tests build on.
    const QByteArray start = Hex("69514E5322000000") + QByteArray(23, '\0') + Hex("C8C3ED");
    EXPECT_EQ(ModuleRequestFrame(200), start);
    EXPECT_EQ(WithModuleCrc(ZeroHead(34, 200)), start);
    EXPECT_TRUE(ModuleRequestFrame(155).endsWith(Hex("9B83D0")));

    const QByteArray echoed = ModuleRequestFrame(155, {}, {0x05, 0x04030201, 0x34, 0x07});
    // The echo fields fill bytes 8 to 14, and the four-byte one goes out low byte first:
    // 0x04030201 becomes 01 02 03 04.
    EXPECT_EQ(echoed.mid(8, 7), Hex("05010203043407"));

    const std::optional<ModuleRequest> parsed = ParseModuleFrame(echoed, "iQNS");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->echo, (ModuleEcho{0x05, 0x04030201, 0x34, 0x07}));
    // Three ways to lose a frame: a changed byte no longer fits the CRC, an added byte does not
    // fit the length, and a request carries another tag than an answer.
    QByteArray spoiled = echoed;
    spoiled[20] = 1;
    EXPECT_FALSE(ParseModuleFrame(spoiled, "iQNS"));
    EXPECT_FALSE(ParseModuleFrame(echoed + '\0', "iQNS"));
    EXPECT_FALSE(ParseModuleFrame(echoed, ModuleAnswerTag()));
}

TEST(ModuleFrames, PagesKeepTheirLayouts)
{
    const QByteArray ports = ModulePortPage(7, true, 3, false);
    ASSERT_EQ(ports.size(), kModulePageSize);
    // Each value is followed by its complement: 07 F8, 01 FE, 03 FC, 00 FF for 7, true, 3 and
    // false.
    EXPECT_EQ(ports.mid(7, 8), Hex("07F801FE03FC00FF"));   // page bytes 8-15
    EXPECT_EQ(ports, WithModuleCrc(ports.left(526)));

    const QByteArray flow = ModuleFlowPage(17, "12", "secret");
    EXPECT_EQ(quint8(flow[1]), 17);
    // Both texts are padded with spaces to a fixed width, the first to 4 and the second to 12
    // characters.
    EXPECT_EQ(flow.mid(3, 16), QByteArray("12  secret      "));

    const QByteArray table = ModulePermissionPage(90, {{"0501234567", "10.0.0.1", "502"}});
    ASSERT_EQ(table.size(), kModulePageSize);
    EXPECT_TRUE(table.startsWith(QByteArray("CSD_GPRS") + char(90)));
    // A record is 10 characters of phone, 15 of address and 5 of port, padded with spaces, and
    // then a CRC of its own, 32 bytes in all.
    EXPECT_EQ(table.mid(9, 30), QByteArray("050123456710.0.0.1       502  "));
    EXPECT_EQ(table.mid(9, 32), WithModuleCrc(table.mid(9, 30)));
    // After 9 bytes of tag and timeout, 16 records of 32 bytes end at 521; the last seven bytes of
    // the 528 are the character "0".
    EXPECT_EQ(table.mid(521), QByteArray(7, '0'));

    EXPECT_EQ(ModuleTaskBase(22), 3000);   // the later of two pairs
    EXPECT_EQ(ModuleTaskBase(32), 0);
    EXPECT_EQ(ModuleTaskBase(24), 3200);
}

// Runs the module simulator in the test process and sends it whole frames through its port. Tests
// prepare `sim`, call ask() and look at the answer: the code is at byte 31, the payload starts at
// 32 and the last two bytes are the CRC.
class ModuleSimTest : public SornTest {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(sim.start(&error)) << error.toStdString();
        ASSERT_TRUE(port.open(sim.portPath()));
    }

    // The answer to a request: the head, then as many bytes as its length says.
    QByteArray ask(const QByteArray& frame, int timeoutMs = 2000)
    {
        EXPECT_TRUE(port.write(frame));
        // Six bytes reach just past the length field, which then tells how much is left to read.
        // Tests that expect no answer pass a short timeout and get an empty result here.
        QByteArray head = port.read(6, timeoutMs);
        if (head.size() < 6)
            return head;
        // Trusts the length in the head, so answers with a spoilt length or extra bytes have to be
        // read from the port directly.
        return head + port.read(int(Le(head, 4, 2)) - 6, timeoutMs);
    }

    ModuleSim sim;
    ProgramEnd port;
};

TEST_F(ModuleSimTest, AnswersCarryTheEchoFieldsAndTheSimNumber)
{
    sim.setEcho({0x05, 0x04030201, 0x34, 0x07});
    sim.setPhoneNumber(501234567);
    const QByteArray a = ask(ModuleRequestFrame(200));
    ASSERT_EQ(a.size(), 34);
    EXPECT_EQ(a.left(6), Hex("96514E532200"));
    EXPECT_EQ(a.mid(8, 7), Hex("05010203043407"));
    // The number set above travels in the head, as four bytes from byte 23 on, low byte first.
    EXPECT_EQ(Le(a, 23, 4), 501234567u);
    EXPECT_EQ(quint8(a[31]), 200);
    EXPECT_EQ(a, WithModuleCrc(a.left(32)));
}

TEST_F(ModuleSimTest, EachCommandGetsItsPayload)
{
    sim.setIdentification("TixA-01-58.60");
    sim.setWritePermission(false);
    sim.setPage(192, ModuleFlowPage(9, "77", "pw"));
    // For 204 the payload is the page number, low byte first: C0 00 is 192, 05 00 is 5 and 34 12
    // is 0x1234. The answer repeats that number before the page, and a page that nobody set reads
    // as 0xFF throughout.
    struct Case {
        quint8 code;
        QByteArray payload;
        QByteArray expected;
    } cases[] = {
        {200, {}, {}},
        {155, {}, "TixA-01-58.60"},
        {132, {}, ModuleFlagsPayload()},
        {133, {}, ModuleTelemetryPayload()},
        {195, {}, QByteArray(1, '\0')},
        {207, {}, {}},
        {122, {}, {}},
        {107, {}, {}},
        {113, Hex("A55A"), {}},
        {204, Hex("C000"), Hex("C000") + ModuleFlowPage(9, "77", "pw")},
        {204, Hex("0500"), Hex("0500") + ModulePortPage(7, true, 3, true)},
        {204, Hex("3412"), Hex("3412") + QByteArray(kModulePageSize, char(0xFF))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.code));
        const QByteArray a = ask(ModuleRequestFrame(c.code, c.payload));
        // 32 bytes of head and 2 of CRC surround the payload, so an empty answer has 34 bytes.
        ASSERT_EQ(a.size(), 34 + c.expected.size());
        EXPECT_EQ(quint8(a[31]), c.code);
        EXPECT_EQ(a.mid(32, a.size() - 34), c.expected);
        EXPECT_EQ(a, WithModuleCrc(a.left(a.size() - 2)));
    }
    // The simulator keeps the codes in the order they came, repeats included.
    EXPECT_EQ(sim.codes(), (QList<quint8>{200, 155, 132, 133, 195, 207, 122, 107, 113, 204, 204, 204}));
}

TEST_F(ModuleSimTest, RefusedRequestsGetNothing)
{
    // Each frame breaks one condition. The first has its last CRC byte replaced, D0 by 00. The
    // port speeds carry a check of their own inside the payload, so the frame is refused although
    // its outer CRC is good.
    struct Case {
        const char* what;
        QByteArray frame;
    } cases[] = {
        {"bad CRC", ModuleRequestFrame(155).left(33) + '\0'},
        {"guard byte without its complement", ModuleRequestFrame(113, Hex("A5A5"))},
        {"unknown command", ModuleRequestFrame(99)},
        {"port speeds with a bad CRC", ModuleRequestFrame(193, Hex("0701030100 00"))},
        {"page write without an unlock", ModuleRequestFrame(203, Hex("C700") + QByteArray(528, '0'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(ask(c.frame, 150).isEmpty());
    }
    // A request cut short is dropped when the next one begins; stray bytes
    // before a request and a request split over writes still work.
    ASSERT_TRUE(port.write(ModuleRequestFrame(155).left(20)));
    EXPECT_EQ(ask(ModuleRequestFrame(200)).size(), 34);
    // The stray 0x69 is also the first byte of the request tag, so the simulator has to give up a
    // false start and find the real one right behind it.
    ASSERT_TRUE(port.write(Hex("0069") + ModuleRequestFrame(200).left(10)));
    EXPECT_EQ(ask(ModuleRequestFrame(200).mid(10)).size(), 34);
}

TEST_F(ModuleSimTest, RequiredEchoRefusesAFrameThatDoesNotCarryIt)
{
    const ModuleEcho echo{0x05, 0x04030201, 0x34, 0x07};
    sim.setEcho(echo);
    sim.setRequireEcho(true);
    EXPECT_TRUE(ask(ModuleRequestFrame(200, {}, echo), 150).isEmpty());   // start: zero echo only
    EXPECT_EQ(ask(ModuleRequestFrame(200)).size(), 34);
    EXPECT_TRUE(ask(ModuleRequestFrame(155), 150).isEmpty());
    EXPECT_EQ(ask(ModuleRequestFrame(155, {}, echo)).size(), 34 + sim.identification().size());
    // 207 is answered without the echo even while it is required, unlike 155 above.
    EXPECT_EQ(ask(ModuleRequestFrame(207)).size(), 34);
}

TEST_F(ModuleSimTest, PermissionPageIsWrittenOnlyAfterAnUnlock)
{
    sim.setUnlockRule(kRule);
    const QByteArray unlock = kCableUnlock;
    ASSERT_EQ(unlock.size(), 160);
    const QByteArray table = ModulePermissionPage(120, {{"0990000001", "203.0.113.5", "7000"}});
    const QByteArray write = ModuleRequestFrame(203, Hex("C700") + table);

    // Asked first without an unlock, so the later success can be put down to the unlock alone.
    EXPECT_TRUE(ask(write, 150).isEmpty());
    QByteArray badUnlock = unlock;
    // Byte 32 is the low byte of word 16, which has to be 0. The CRC is made anew below, so this
    // word is the only thing wrong.
    badUnlock[32] = 1;
    EXPECT_TRUE(ask(WithModuleCrc(badUnlock.left(158)), 150).isEmpty());
    EXPECT_EQ(ask(unlock).size(), 34);
    EXPECT_EQ(ask(write).size(), 34);
    // 34 bytes go before the page: the head and the repeated page number, here C7 00 for 199.
    EXPECT_EQ(ask(ModuleRequestFrame(204, Hex("C700"))).mid(34, 528), table);
    EXPECT_TRUE(ask(write, 150).isEmpty()) << "one write per unlock";

    // A check set by the test decides instead of the rule. Byte 40 of this frame is 0x01 from the
    // fill word 0x0101, so it passes.
    sim.setUnlockCheck([](const QByteArray& f) { return f.size() == 160 && quint8(f[40]) == 0x01; });
    EXPECT_EQ(ask(unlock).size(), 34);
}

TEST_F(ModuleSimTest, SettingsWritesLandInTheirPages)
{
    // One byte, then texts of 4 and 12 characters. In page 192 the byte lands at 1 and the texts
    // at 3, so the write leaves a gap between them.
    const QByteArray flow = Hex("11") + QByteArray("AB  ") + QByteArray("password    ");
    EXPECT_EQ(ask(ModuleRequestFrame(175, flow)).size(), 34);
    EXPECT_EQ(sim.page(192).mid(1, 1), Hex("11"));
    EXPECT_EQ(sim.page(192).mid(3, 16), QByteArray("AB  password    "));

    // The four settings get a CRC of their own before the frame adds its CRC. The page then holds
    // them with their complements, as ModulePortPage builds it.
    const QByteArray speeds = WithModuleCrc(Hex("04010600"));
    EXPECT_EQ(ask(ModuleRequestFrame(193, speeds)).size(), 34);
    EXPECT_EQ(sim.page(5), ModulePortPage(4, true, 6, false));
}

TEST_F(ModuleSimTest, TaskArchivePagesFollowTheYearsBase)
{
    sim.setTaskDay(3000, {0, 5, 777001, 17, 12, 26, 1, 3, {}});
    // The hours of this day start at base + 20, so page 3000 + 20 + 2 = 3022 holds hour 2. The
    // request sends 3022 = 0x0BCE low byte first.
    const QByteArray a = ask(ModuleRequestFrame(204, Hex("CE0B")));   // 3022: hour 2
    ASSERT_EQ(a.size(), 34 + 530);
    const QByteArray record = a.mid(32, 528);
    EXPECT_EQ(Le(record, 0, 2), 3022u);
    EXPECT_EQ(quint8(record[3]), 5);
    EXPECT_EQ(Le(record, 4, 4), 777001u);
    // The date as day, month and year in single bytes: 17, 12 and 26.
    EXPECT_EQ(record.mid(10, 3), Hex("110C1A"));
    EXPECT_EQ(record.mid(14, 2), Hex("0103"));
    EXPECT_EQ(quint8(record[42]), 2);
    EXPECT_EQ(quint8(record[57]), 17);
}

TEST_F(ModuleSimTest, SimJobAckThenScriptedReports)
{
    // Each entry is a delay and a report: a leading byte, the text and a closing 0xE1. They go out
    // one after the other behind the answer to the job.
    sim.setSimReports({{30, SimReport(1, "USSD")}, {30, SimReport(0, "+380501234567")}, {30, SimReport(8, "OK")}});
    const QByteArray a = ask(ModuleRequestFrame(186, Hex("00000000")));
    EXPECT_EQ(quint8(a[31]), 186);
    // Read straight from the port, since reports have no head: 6 bytes for "USSD", 15 for the
    // number and 4 for "OK", each text with its two extra bytes.
    const QByteArray reports = port.read(6 + 15 + 4);
    EXPECT_EQ(reports, Hex("01") + "USSD" + Hex("E1") + Hex("00") + "+380501234567" + Hex("E1") + Hex("08") + "OK"
                           + Hex("E1"));
}

TEST_F(ModuleSimTest, ModemLogRunsAfterTheJobOnlyWhileSwitchedOn)
{
    sim.setModemLog(ModemLogScript({"AT+CSQ", "+CSQ: 17,5", "CLOSE OK"}, 10));
    EXPECT_EQ(ask(ModuleRequestFrame(122)).size(), 34);
    EXPECT_TRUE(port.read(1, 150).isEmpty()) << "no log while it is off";

    // Command 101 switches the log: a first byte of 03 turns it on, five zero bytes turn it off
    // again. The script itself starts only with the next job, here another 122.
    EXPECT_EQ(ask(ModuleRequestFrame(101, Hex("0300000000"))).size(), 34);
    EXPECT_TRUE(sim.modemLogOn());
    EXPECT_EQ(ask(ModuleRequestFrame(122)).size(), 34);
    // The log is bare text after the framed answer: a CR LF in front, then each line with its own
    // CR LF.
    const QByteArray log = "\r\nAT+CSQ\r\n+CSQ: 17,5\r\nCLOSE OK\r\n";
    EXPECT_EQ(port.read(int(log.size())), log);

    EXPECT_EQ(ask(ModuleRequestFrame(101, QByteArray(5, '\0'))).size(), 34);
    EXPECT_FALSE(sim.modemLogOn());
}

TEST_F(ModuleSimTest, FaultsSpoilTheAnswerAsAsked)
{
    const QByteArray good = ModuleFrame(ModuleAnswerTag(), {}, 200);
    // A value of -1 means that the fault has none. The wrong length of 40 changes only what the
    // head claims; the frame still has 34 bytes.
    struct Case {
        Fault fault;
        int value;
        QByteArray expected;
    } cases[] = {
        {Fault::Silent, -1, {}},
        {Fault::LeadByte, -1, '\0' + good},
        {Fault::Extra, 2, good + Hex("5555")},
        {Fault::Truncated, 1, good.left(33)},
        {Fault::WrongLength, 40, ModuleFrame(ModuleAnswerTag(), {}, 200, {}, 0, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FaultName(c.fault).toStdString());
        sim.faults().clear();
        // One answer, and only to command 200. The 155 sent first must neither be spoilt nor use
        // up that one time.
        sim.addFault({c.fault, c.value, 1, ModuleSim::ForCommand(200)});
        EXPECT_TRUE(port.write(ModuleRequestFrame(155)));   // not spoiled: another command
        EXPECT_EQ(port.read(34 + int(sim.identification().size())).size(), 34 + sim.identification().size());
        EXPECT_TRUE(port.write(ModuleRequestFrame(200)));
        // Asks for one byte more than expected, so a surplus byte would show; the short limit ends
        // the read when none comes.
        EXPECT_EQ(port.read(int(c.expected.size()) + 1, 300), c.expected);
    }
    sim.faults().clear();
    sim.addFault({Fault::BadCheck, -1, 1, {}});
    const QByteArray bad = ask(ModuleRequestFrame(200));
    ASSERT_EQ(bad.size(), 34);
    EXPECT_NE(bad, good);
    // Only the two CRC bytes may differ from the good answer.
    EXPECT_EQ(bad.left(32), good.left(32));

    sim.addFault({Fault::FlipByte, 3, 1, {}});
    const QByteArray flipped = ask(ModuleRequestFrame(155));
    // The value is a place in the payload counted from 0: byte 3 has its lowest bit turned over
    // and the three before it are untouched. The CRC is made after the change, so only a look at
    // the content can reveal it.
    EXPECT_EQ(flipped.mid(32, 4), sim.identification().left(3) + char(sim.identification()[3] ^ 1));
    EXPECT_EQ(flipped, WithModuleCrc(flipped.left(flipped.size() - 2)));
}

TEST_F(ModuleSimTest, ChunkedAnswersArriveWhole)
{
    sim.setChunks(5, 20);
    const QByteArray a = ask(ModuleRequestFrame(155));
    EXPECT_EQ(a.size(), 34 + sim.identification().size());
    // Pieces of 5 bytes: the 34 bytes around the identification alone would take seven writes, and
    // the identification adds to them.
    EXPECT_GE(sim.line().writes(), 8);
}

TEST(ModuleUnlock, TheKLineAndItsMistakes)
{
    // Spaces and a trailing CR are allowed, other number forms are not. The limits come from the
    // 160-byte frame: word 79 and byte 158 are its CRC, word 16 must stay 0, and a window of 8
    // words from 72 would end on the CRC. The window may not touch what goes into the sum: byte
    // 140 is part of word 70.
    struct Case {
        QByteArray line;
        const char* error;   // nullptr: accepted as kRule
    } cases[] = {
        {kRuleLine, nullptr},
        {" K= 0, 15,40,41 ,70,8,7\r", nullptr},
        {"G=3", "not a K line"},
        {"K=0,15,40,41,70,8", "7 numbers"},
        {"K=0,15,40,41,70,8,7,1", "7 numbers"},
        {"K=0,15,40,41,70,8,0x7", "not a decimal"},
        {"K=0,-15,40,41,70,8,7", "not a decimal"},
        {"K=0,15,40,41,70,,7", "not a decimal"},
        {"K=16,15,40,41,70,8,7", "summed words"},
        {"K=0,79,40,41,70,8,7", "summed words"},
        {"K=0,15,40,158,70,8,7", "added bytes"},
        {"K=0,15,40,41,16,8,7", "window"},
        {"K=0,15,40,41,72,8,7", "window"},
        {"K=0,15,40,41,70,0,7", "window"},
        {"K=0,15,40,41,70,8,65536", "mask"},
        {"K=0,30,40,41,20,8,7", "overlaps"},
        {"K=0,15,140,41,70,8,7", "added byte lies in the window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        QString why;
        const std::optional<UnlockRule> r = ParseUnlockRule(c.line, &why);
        // A missing rule must always come with a reason, and an accepted line must give exactly
        // the seven numbers of kRule.
        EXPECT_EQ(r.has_value(), c.error == nullptr) << why.toStdString();
        if (r)
            EXPECT_EQ(*r, kRule);
        else
            EXPECT_TRUE(why.contains(QLatin1String(c.error))) << why.toStdString();
    }
}

TEST_F(SornTest, UnlockRuleComesFromTheFirstKLineOfTheDataFile)
{
    QString why;
    // Three stages follow: no file, a file without a K line, and one with two K lines, where the
    // first one counts.
    EXPECT_FALSE(ReadUnlockRule(folder.path(), &why));
    EXPECT_TRUE(why.contains("TixVar.000")) << why.toStdString();

    folder.write("Work/TixVar.000", "A=17\r\nG=2\r\n");
    EXPECT_FALSE(ReadUnlockRule(folder.path(), &why));
    EXPECT_TRUE(why.contains("no K line")) << why.toStdString();

    folder.write("Work/TixVar.000", "A=17\r\n" + kRuleLine + "\r\nG=2\r\nK=1,15,40,41,70,8,7\r\n");
    EXPECT_EQ(ReadUnlockRule(folder.path()), kRule);

    folder.write("Work/TixVar.000", "K=0,15,40,41,70,8\r\n" + kRuleLine + "\r\n");
    EXPECT_FALSE(ReadUnlockRule(folder.path(), &why)) << "a broken K line is not skipped";
}

TEST(ModuleUnlock, FramesPassOnlyWithTheCheckWordInItsPlace)
{
    // A frame passes when word 16 is 0, the random words stay below 4095 and the sum stands in the
    // word its low three bits select. The line matters as well: on a cable bytes 40 and 41 are
    // added, behind a modem they are not, so neither frame passes on the other line.
    struct Case {
        const char* what;
        QByteArray frame;
        bool behindModem;
        bool passes;
    } cases[] = {
        {"cable frame on a cable", kCableUnlock, false, true},
        {"cable frame behind a modem", kCableUnlock, true, false},
        {"modem frame behind a modem", kModemUnlock, true, true},
        {"modem frame on a cable", kModemUnlock, false, false},
        // 0x6F57 + 3 + 2 = 0x6F5C: word 70 + 4.
        {"other random words", Unlock(0x0203, {{74, 0x6F5C}}), false, true},
        {"check word one place off", Unlock(0x0101, {{72, 0x6F59}}), false, false},
        {"a random word of 4094", Unlock(0x0101, {{71, 0x6F59}, {30, 4094}}), false, true},
        {"a random word of 4095", Unlock(0x0101, {{71, 0x6F59}, {30, 4095}}), false, false},
        {"first word not 0", Unlock(0x0101, {{71, 0x6F59}, {16, 1}}), false, false},
        {"echo fields in the sum", WithModuleCrc([] {
             // Drops the old CRC, as the frame is changed and signed again. Byte 8 lies in word 4,
             // so 2 more enter the sum: 0x6F57 + 2 + 1 + 1 = 0x6F5B.
             QByteArray f = kCableUnlock.left(158);
             f[8] = 2;   // the echo byte moves the check to 0x6F5B, word 70 + 3
             // Word 71 goes back to the fill value 0x0101, as the check no longer belongs there.
             f[2 * 71] = 1;
             f[2 * 71 + 1] = 1;
             f[2 * 73] = char(0x5B);
             f[2 * 73 + 1] = char(0x6F);
             return f;
         }()),
         false, true},
        {"one byte short", WithModuleCrc(kCableUnlock.left(157)), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString why;
        EXPECT_EQ(UnlockFramePasses(c.frame, kRule, c.behindModem, &why), c.passes) << why.toStdString();
    }
}

TEST_F(ModuleSimTest, UnlockTakesItsRuleFromTheProgramFolder)
{
    // Only the folder is given here. The rule is read when an unlock arrives, so the files written
    // further down take effect without another call.
    sim.setProgramFolder(folder.path());
    const QByteArray table = ModulePermissionPage(45, {{"0501234567", "10.0.0.1", "502"}});
    const QByteArray write = ModuleRequestFrame(203, Hex("C700") + table);

    EXPECT_TRUE(ask(kCableUnlock, 150).isEmpty()) << "no data file: refused";
    EXPECT_TRUE(ask(write, 150).isEmpty());
    folder.write("Work/TixVar.000", "G=2\r\n");
    EXPECT_TRUE(ask(kCableUnlock, 150).isEmpty()) << "no K line: refused";

    folder.write("Work/TixVar.000", "G=2\r\n" + kRuleLine + "\r\n");
    const QByteArray ack = ask(kCableUnlock);
    ASSERT_EQ(ack.size(), 34);
    EXPECT_EQ(quint8(ack[31]), 202);
    // A page one byte short is refused but does not use up the unlock: the full write right after
    // it succeeds.
    EXPECT_TRUE(ask(ModuleRequestFrame(203, Hex("C700") + table.left(527)), 150).isEmpty()) << "short page";
    const QByteArray written = ask(write);
    ASSERT_EQ(written.size(), 34);
    EXPECT_EQ(quint8(written[31]), 203);
    const std::optional<PermissionTable> t = ReadPermissionPage(sim.page(199));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->timeout, 45);
    // The table has 16 places whatever was written; an unused one reads as a valid entry with an
    // empty phone.
    ASSERT_EQ(t->entries.size(), 16);
    ASSERT_TRUE(t->entries[0]);
    EXPECT_EQ(t->entries[0]->ip, "10.0.0.1");
    EXPECT_EQ(t->entries[1]->phone, "");

    // A failed unlock takes back the one before it.
    EXPECT_EQ(ask(kCableUnlock).size(), 34);
    // The modem frame fails on a cable, so the write below is refused although the cable unlock
    // before it had passed.
    EXPECT_TRUE(ask(kModemUnlock, 150).isEmpty());
    EXPECT_TRUE(ask(write, 150).isEmpty());
    // From here on bytes 40 and 41 are left out of the sum, so the frame refused a moment ago is
    // now the right one.
    sim.setBehindModem(true);
    EXPECT_EQ(ask(kModemUnlock).size(), 34);
    EXPECT_EQ(ask(write).size(), 34);
}

TEST_F(ModuleSimTest, PageFaultsSpoilOnlyWhatTheyName)
{
    sim.setUnlockRule(kRule);
    const QByteArray readTable = ModuleRequestFrame(204, Hex("C700"));
    // Strips the head and the page number, which leaves the bare page.
    auto tableRead = [&] { return ask(readTable).mid(34, 528); };

    // Answers 202 but never 203.
    sim.addFault({Fault::Silent, -1, -1, ModuleSim::ForCommand(203)});
    EXPECT_EQ(ask(kCableUnlock).size(), 34);
    EXPECT_TRUE(ask(ModuleRequestFrame(203, Hex("C700") + ModulePermissionPage(90, {})), 150).isEmpty());
    EXPECT_EQ(ReadPermissionPage(sim.page(199))->timeout, 90) << "the module took the page, only the answer is lost";
    sim.faults().clear();

    // The value counts records from 1, so 3 spoils entries[2] and its neighbours stay readable.
    sim.addFault({Fault::BadRecord, 3, 1, {}});
    std::optional<PermissionTable> t = ReadPermissionPage(tableRead());
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->entries[0] && t->entries[1] && t->entries[3]);
    EXPECT_FALSE(t->entries[2]);
    EXPECT_TRUE(ReadPermissionPage(tableRead())->entries[2]) << "once only";

    sim.addFault({Fault::NoTag, -1, 1, {}});
    const QByteArray untagged = tableRead();
    // The tag is overwritten with spaces while the timeout byte behind it stays; without the tag
    // the page is not read as a permission table.
    EXPECT_EQ(untagged.left(9), QByteArray(8, ' ') + char(90));
    EXPECT_FALSE(ReadPermissionPage(untagged));

    // On a page without records the same fault hits the CRC at the end of the page, and the first
    // 526 bytes stay as they are.
    sim.addFault({Fault::BadRecord, -1, 1, {}});
    const QByteArray ports = ask(ModuleRequestFrame(204, Hex("0500"))).mid(34, 528);
    EXPECT_EQ(ports.left(526), sim.page(5).left(526));
    EXPECT_NE(ports, WithModuleCrc(ports.left(526)));

    // The value is the payload length to keep: none given means 20, 0 leaves no payload, and 600
    // is more than the 530 there are, so all of them stay. The frame's length and CRC fit the
    // shortened payload.
    struct Case {
        int value;
        int payload;
    } cases[] = {{-1, 20}, {0, 0}, {600, 530}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        sim.addFault({Fault::ShortPayload, c.value, 1, ModuleSim::ForCommand(204)});
        const QByteArray a = ask(readTable);
        ASSERT_EQ(a.size(), 34 + c.payload);
        EXPECT_EQ(a, WithModuleCrc(a.left(a.size() - 2)));
        EXPECT_EQ(a.mid(32, c.payload), (Hex("C700") + sim.page(199)).left(c.payload));
    }
}

// The port page with one value's complement not matching (its CRC good),
// answers to 204 under another command code, and in pieces; the rules
// from the command line, each for one answer.
TEST_F(ModuleSimTest, PortPageAndPageReadFaultsFromTheCommandLine)
{
    const QByteArray readPorts = ModuleRequestFrame(204, Hex("0500"));
    const QByteArray good = ask(readPorts);
    ASSERT_EQ(good.size(), 34 + 530);
    // Takes the rule from a full command line, so the text form of the faults is tested along with
    // their effect. "@204" limits a rule to that command.
    auto rule = [](const char* text) {
        QString error;
        const std::optional<SimOptions> o = ParseSimArgs({"module", "--port", "COM1", "--fault", text}, &error);
        EXPECT_TRUE(o) << error.toStdString();
        return o ? o->faults.at(0) : FaultRule{};
    };

    // The value picks one of the four settings from 0, and without one it is the first. Setting n
    // has its complement at page byte 9 + 2n, so 2 gives 13.
    struct Mismatch {
        const char* rule;
        int spoilt;   // page byte (from 1) of the complement that no longer matches
    } mismatches[] = {
        {"complement-mismatch:1@204", 9},   {"complement-mismatch=0:1", 9},  {"complement-mismatch=1:1", 11},
        {"complement-mismatch=2:1@204", 13}, {"complement-mismatch=3:1", 15},
    };
    for (const Mismatch& c : mismatches) {
        SCOPED_TRACE(c.rule);
        sim.faults().clear();
        sim.addFault(rule(c.rule));
        const QByteArray a = ask(readPorts);
        ASSERT_EQ(a.size(), good.size());
        EXPECT_EQ(a, WithModuleCrc(a.left(a.size() - 2)));
        const QByteArray page = a.mid(34, 528);
        // The page CRC is made after the change, so comparing value and complement is the only way
        // to notice the fault.
        EXPECT_EQ(page, WithModuleCrc(page.left(526))) << "the page CRC holds";
        // `at` counts from 1, so page[at - 1] is the value and page[at] its complement. With 13
        // spoilt, the pair at 12 must differ and the other three must match.
        for (int at = 8; at <= 14; at += 2)   // page bytes 8..15: value, complement
            EXPECT_EQ(quint8(page[at - 1]) == quint8(~page[at]), at + 1 != c.spoilt) << at;
        // Leaves out the eight bytes of the pairs and the page CRC, which has to change with them.
        EXPECT_EQ(page.left(7) + page.mid(15, 511), good.mid(34, 7) + good.mid(34 + 15, 511)) << "only the complement changed";
        EXPECT_EQ(ask(readPorts), good) << "once only";
    }

    // Without a value the answer carries the next code, 205 for 204; with one it carries that
    // code.
    struct Command {
        const char* rule;
        int code;
    } commands[] = {{"wrong-command:1@204", 205}, {"wrong-command=203:1@204", 203}};
    for (const Command& c : commands) {
        SCOPED_TRACE(c.rule);
        sim.faults().clear();
        sim.addFault(rule(c.rule));
        EXPECT_EQ(quint8(ask(ModuleRequestFrame(155))[31]), 155) << "another command is not spoilt";
        const QByteArray a = ask(readPorts);
        ASSERT_EQ(a.size(), good.size());
        EXPECT_EQ(quint8(a[31]), c.code);
        EXPECT_EQ(a, WithModuleCrc(a.left(a.size() - 2)));
        // Everything but the code byte and the frame CRC equals the good answer.
        EXPECT_EQ(a.left(31) + a.mid(32, 530), good.left(31) + good.mid(32, 530));
        EXPECT_EQ(ask(readPorts), good) << "once only";
    }

    sim.faults().clear();
    // Two rules act on the same answer, one for the size of the pieces and one for the pause
    // between them.
    sim.addFault(rule("chunked=50:1@204"));
    sim.addFault(rule("chunk-gap=5:1@204"));
    const int writesBefore = sim.line().writes();
    EXPECT_EQ(ask(readPorts), good);
    // Eleven full pieces make 550 bytes, and the twelfth carries the last 14.
    EXPECT_EQ(sim.line().writes() - writesBefore, 12);   // 564 bytes in pieces of 50
}

TEST_F(ModuleSimTest, TaskDayReplacesTheDayBefore)
{
    sim.setTaskDay(3000, {0, 5, 777001, 17, 12, 26, 1, 3, {}});
    sim.setTaskDay(0, {0, 52, 11, 1, 2, 25, 3, 0, {}});
    // Setting a new day removes the pages of the old one, also when it lies under another base.
    EXPECT_FALSE(sim.hasPage(3020));
    // The 24 hours take pages 20 to 43 of this base, so 44 is the first one past the day.
    EXPECT_FALSE(sim.hasPage(44));
    const QByteArray record = ask(ModuleRequestFrame(204, Hex("2B00"))).mid(32, 528);   // page 43: hour 23
    // Numbers stand low byte first: 2B 00 is page 43, 0B 00 00 00 is 11. The date 01 02 19 is 1, 2
    // and 25.
    EXPECT_EQ(record.left(16), Hex("2B00" "5A34" "0B000000" "0000" "010219" "00" "0300"));
    EXPECT_EQ(quint8(record[42]), 23);
    EXPECT_EQ(quint8(record[57]), 38);
}
