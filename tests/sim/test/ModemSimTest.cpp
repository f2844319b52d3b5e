// The modem simulator over its pseudo-terminal: AT exchanges typed by hand,
// calls, data mode with the escape, and the classic corrector behind it.
#include <QElapsedTimer>

#include "ProgramEnd.h"
#include "sim/lib/ClassicSim.h"
#include "sim/lib/ModemSim.h"
#include "sim/lib/NewCorrSim.h"
#include "support/Support.h"

using namespace sim;

namespace {

// In milliseconds. Kept short because each escape in these tests has to wait it out; Quiet() is
// given the same value.
constexpr int kGuardMs = 60;

std::string S(const QByteArray& b) { return b.toStdString(); }

// A spec that does not parse is recorded as a failure and replaced by an empty rule, so the test
// goes on instead of reading an empty optional.
FaultRule Rule(const QString& spec)
{
    QString error;
    const std::optional<FaultRule> r = ParseFault(spec, &error);
    EXPECT_TRUE(r.has_value()) << error.toStdString();
    return r.value_or(FaultRule{});
}

DialOutcome Outcome(const char* text)
{
    const std::optional<DialOutcome> o = ParseDialOutcome(QString::fromLatin1(text));
    EXPECT_TRUE(o.has_value()) << text;
    return o.value_or(DialOutcome{});
}

// Lets the line stay quiet for `ms`, as the escape sequence needs.
void Quiet(int ms)
{
    // Waits through WaitUntil on a strict comparison: for 60 the wait ends when the timer shows at
    // least 61 ms, so the pause is never shorter than the guard time. The extra second is only the
    // limit for a slow machine.
    QElapsedTimer t;
    t.start();
    WaitUntil([&] { return t.elapsed() > ms; }, ms + 1000);
}

}  // namespace

// Runs a modem inside the test process and talks to it through the port a program would open. What
// the modem passes on during a call is gathered in toPeer. The helpers below build on each other:
// plain() first, then call(), then escape(), since their expected bytes assume echo off and verbal
// results.
class ModemSimTest : public SornTest {
protected:
    void SetUp() override
    {
        modem.setGuardTime(kGuardMs);
        modem.setDialDelay(20);
        // Appends, because data may arrive in several pieces; tests compare the whole string once
        // it has come.
        modem.setPeer([this](const QByteArray& b) { toPeer += b; });
        QString error;
        // A fatal failure in SetUp keeps the test body from running, so no test works on a port
        // that is not there.
        ASSERT_TRUE(modem.start(&error)) << error.toStdString();
        ASSERT_TRUE(port.open(modem.portPath()));
    }

    // Sends `text` and answers exactly as many bytes as `want` has.
    std::string ask(const QByteArray& text, const QByteArray& want)
    {
        EXPECT_TRUE(port.write(text));
        // Surplus bytes stay unread and would turn up at the front of the next answer. That is
        // what expectLineQuiet() relies on, and why a test ends with it after its last ask().
        return S(port.read(int(want.size())));
    }

    // Echo off, verbal results: the state most cases start from.
    void plain() { EXPECT_EQ(ask("ATE0V1\r", "ATE0V1\r\r\nOK\r\n"), "ATE0V1\r\r\nOK\r\n"); }

    // ATV1 or ATV0.
    void results(bool verbal)
    {
        // The new format already applies to the answer of the command that sets it: ATV0 is
        // answered "0" and CR, not OK.
        const QByteArray ok = verbal ? "\r\nOK\r\n" : "0\r";
        EXPECT_EQ(ask(verbal ? "ATV1\r" : "ATV0\r", ok), S(ok));
    }

    // Nothing more came after the last answer: the next bytes on the line
    // are the answer to a marker command (echo off, verbal results).
    void expectLineQuiet() { EXPECT_EQ(ask("AT\r", "\r\nOK\r\n"), "\r\nOK\r\n"); }

    // The default number is in no table, so it connects at 9600. A failed ASSERT here leaves only
    // this helper, not the test that called it.
    void call(const QByteArray& dial = "ATDP123\r")
    {
        EXPECT_EQ(ask(dial, "\r\nCONNECT 9600\r\n"), "\r\nCONNECT 9600\r\n");
        ASSERT_EQ(modem.mode(), ModemSim::Mode::Online);
    }

    // Needs a call in progress. The pause comes before the pluses, and the OK can come only after
    // the modem has seen a second pause behind them. The call itself stays up, hence OnlineCommand
    // and not Command.
    void escape()
    {
        Quiet(kGuardMs);
        EXPECT_EQ(ask("+++", "\r\nOK\r\n"), "\r\nOK\r\n");
        EXPECT_EQ(modem.mode(), ModemSim::Mode::OnlineCommand);
    }

    ModemSim modem;
    ProgramEnd port;
    // Everything handed to the far end, in order; pluses taken as an escape must not show up here.
    QByteArray toPeer;
};

TEST_F(ModemSimTest, EchoFollowsAtE)
{
    EXPECT_EQ(ask("AT\r", "AT\r\r\nOK\r\n"), "AT\r\r\nOK\r\n");   // on from the factory
    // Characters are echoed as they come in, before the command is carried out, so ATE0 still sees
    // its own echo and the next command is the first without one.
    EXPECT_EQ(ask("ATE0\r", "ATE0\r\r\nOK\r\n"), "ATE0\r\r\nOK\r\n");
    EXPECT_EQ(ask("AT\r", "\r\nOK\r\n"), "\r\nOK\r\n");
    // Lower case and a space inside the line are accepted. The line itself is not echoed, as echo
    // was off while it was typed.
    EXPECT_EQ(ask("at e1\r", "\r\nOK\r\n"), "\r\nOK\r\n");
    EXPECT_EQ(ask("AT\r\n", "AT\r\r\nOK\r\n"), "AT\r\r\nOK\r\n");   // the LF of CR LF is dropped
    EXPECT_EQ(ask("ATE0\r", "ATE0\r\r\nOK\r\n"), "ATE0\r\r\nOK\r\n");
    EXPECT_EQ(ask("AT&F\r", "\r\nOK\r\n"), "\r\nOK\r\n");
    // AT&F brings back the factory state, in which echo is on; the echoed ATZ below shows the same
    // on the line.
    EXPECT_TRUE(modem.echo());
    EXPECT_EQ(ask("ATZ\r", "ATZ\r\r\nOK\r\n"), "ATZ\r\r\nOK\r\n");
}

TEST_F(ModemSimTest, VerbalAndNumericResults)
{
    plain();
    const QByteArray ident = "SORN-SIM HAYES MODEM";
    // Verbal answers have CR LF on both sides. Numeric ones are a digit and a CR, and a text line
    // before them loses its leading CR LF: S7? gives "045" and CR LF, then "0" and CR. A chain of
    // commands gets one result for the whole line, and register 256 or a register value of 300 is
    // an error.
    struct Case {
        QByteArray command, verbal, numeric;
    } cases[] = {
        {"AT", "\r\nOK\r\n", "0\r"},
        {"ATX4M1L2&D2&C1&K0S0=0Q0", "\r\nOK\r\n", "0\r"},
        {"AT S7=45 S7?", "\r\n045\r\n\r\nOK\r\n", "045\r\n0\r"},
        {"ATI0", "\r\n" + ident + "\r\n\r\nOK\r\n", ident + "\r\n0\r"},
        {"AT+CSQ", "\r\n+CSQ: 21,0\r\n\r\nOK\r\n", "+CSQ: 21,0\r\n0\r"},
        {"AT+CBST=7,0,1", "\r\nOK\r\n", "0\r"},
        {"ATH0", "\r\nOK\r\n", "0\r"},
        {"ATG", "\r\nERROR\r\n", "4\r"},
        {"ATE2", "\r\nERROR\r\n", "4\r"},
        {"ATS256=1", "\r\nERROR\r\n", "4\r"},
        {"ATS7=300", "\r\nERROR\r\n", "4\r"},
        {"AT+XYZ", "\r\nERROR\r\n", "4\r"},
        {"AT$$", "\r\nERROR\r\n", "4\r"},
        {"ATDT", "\r\nERROR\r\n", "4\r"},
        {"ATI0G", "\r\n" + ident + "\r\n\r\nERROR\r\n", ident + "\r\n4\r"},   // text before the error stays
        {"ATO", "\r\nNO CARRIER\r\n", "3\r"},   // no call to go back to
        {"ATA", "\r\nNO CARRIER\r\n", "3\r"},   // nobody calls in
    };
    for (const bool verbal : {true, false}) {
        results(verbal);
        for (const Case& c : cases) {
            SCOPED_TRACE(S(c.command) + (verbal ? " (V1)" : " (V0)"));
            const QByteArray& want = verbal ? c.verbal : c.numeric;
            EXPECT_EQ(ask(c.command + "\r", want), S(want));
        }
    }
    // Back to verbal results, since expectLineQuiet() waits for the verbal OK.
    results(true);
    expectLineQuiet();
}

TEST_F(ModemSimTest, LinesAsTheProgramSendsThem)
{
    plain();
    // The scanner's identification request ends in two CR; the second is no command.
    EXPECT_EQ(ask("ATI0\r\r", "\r\nSORN-SIM HAYES MODEM\r\n\r\nOK\r\n"), "\r\nSORN-SIM HAYES MODEM\r\n\r\nOK\r\n");
    // If the second CR had been taken as a command, its answer would stand in front of this OK.
    expectLineQuiet();
    // The hang-up of an idle line: "+++" in command mode, then ATH0.
    EXPECT_EQ(ask("+++", ""), "");
    // The unanswered "+++" has no CR behind it, so the modem receives "+++ATH0" as one line and
    // must still find the command in it.
    EXPECT_EQ(ask("ATH0\r", "\r\nOK\r\n"), "\r\nOK\r\n");
    // The dispatcher ends its commands with CR LF.
    EXPECT_EQ(ask("ATE0\r\n", "\r\nOK\r\n"), "\r\nOK\r\n");
    // Bytes that begin no "AT" are not answered; an overlong line is an error.
    EXPECT_EQ(ask("hello\r", ""), "");
    EXPECT_EQ(ask("AT" + QByteArray(300, 'E') + "\r", "\r\nERROR\r\n"), "\r\nERROR\r\n");
    expectLineQuiet();
    // Counts ATE0V1, ATI0, the two AT markers, ATH0, ATE0 and the overlong line. The empty line
    // and "hello" are not commands and do not count.
    EXPECT_EQ(modem.commands(), 7);
}

TEST_F(ModemSimTest, DialResultsComeFromTheNumberTable)
{
    plain();
    modem.setNumber("200", Outcome("BUSY"));
    modem.setNumber("201", Outcome("no carrier"));
    modem.setNumber("202", Outcome("NO-DIALTONE"));
    modem.setNumber("203", Outcome("NO ANSWER"));
    modem.setNumber("204", Outcome("ERROR"));
    // The table's number is written with spaces, while the program dials +38044205; both must come
    // down to the same digits.
    modem.setNumber("+380 44 205", Outcome("CONNECT 19200"));
    // The dial strings mix tone and pulse prefixes, spaces, dashes and brackets; `number` is what
    // must be left of them. The numeric CONNECT is 1 whatever the speed, and a number outside the
    // table connects at 9600.
    struct Case {
        QByteArray dial, verbal, numeric;
        QString number;
    } cases[] = {
        {"ATDP200\r", "\r\nBUSY\r\n", "7\r", "200"},
        {"ATDT 201\r\n", "\r\nNO CARRIER\r\n", "3\r", "201"},
        {"ATD202\r", "\r\nNO DIALTONE\r\n", "6\r", "202"},
        {"atdp2-0-3\r", "\r\nNO ANSWER\r\n", "8\r", "203"},
        {"ATDP204\r", "\r\nERROR\r\n", "4\r", "204"},
        {"ATDP+38044205\r\n", "\r\nCONNECT 19200\r\n", "1\r", "+38044205"},
        {"ATDP 0 (44) 555-12-34\r", "\r\nCONNECT 9600\r\n", "1\r", "0445551234"},
    };
    for (const bool verbal : {true, false}) {
        results(verbal);
        for (const Case& c : cases) {
            SCOPED_TRACE(S(c.dial) + (verbal ? " (V1)" : " (V0)"));
            const QByteArray& want = verbal ? c.verbal : c.numeric;
            EXPECT_EQ(ask(c.dial, want), S(want));
            EXPECT_EQ(modem.lastNumber(), c.number);
            // A connected case has to be ended here, or the next dial string would go to the far
            // end as data. The carrier message is 14 bytes in words and 2 as a number.
            if (modem.inCall()) {
                EXPECT_TRUE(modem.dropCarrier());
                EXPECT_EQ(port.read(verbal ? 14 : 2), verbal ? "\r\nNO CARRIER\r\n" : "3\r");
            }
            EXPECT_EQ(modem.mode(), ModemSim::Mode::Command);
        }
    }
    results(true);
    expectLineQuiet();
}

TEST_F(ModemSimTest, AByteFromTheProgramBreaksADialOff)
{
    plain();
    // Such a dial gets no result by itself, so the modem stays in Dialling until a byte arrives.
    modem.setNumber("555", Outcome("SILENCE"));
    EXPECT_TRUE(port.write("ATDP555\r\n"));
    // Without this wait ATH0 could arrive before the dial has begun and would then be an ordinary
    // hang-up with OK.
    ASSERT_TRUE(WaitUntil([&] { return modem.mode() == ModemSim::Mode::Dialling; }));
    EXPECT_TRUE(port.readNow().isEmpty());
    // The program's stop: ATH0 breaks the dial off with its first byte.
    EXPECT_EQ(ask("ATH0\r", "\r\nNO CARRIER\r\n"), "\r\nNO CARRIER\r\n");
    EXPECT_EQ(modem.mode(), ModemSim::Mode::Command);
    // The rest of ATH0 after its first byte must not earn an OK of its own.
    expectLineQuiet();
}

TEST_F(ModemSimTest, EscapeWithGuardTimeHoldsTheCall)
{
    plain();
    call();
    EXPECT_TRUE(port.write("abc"));
    // The data has to be through before the pause starts, since the escape counts only after a
    // quiet line.
    ASSERT_TRUE(WaitUntil([&] { return toPeer == "abc"; }));
    escape();
    // The three pluses were taken as the escape and did not go to the far end.
    EXPECT_EQ(toPeer, "abc");
    // Back to the call, and out again to hang up.
    EXPECT_EQ(ask("ATO\r", "\r\nCONNECT 9600\r\n"), "\r\nCONNECT 9600\r\n");
    EXPECT_EQ(modem.mode(), ModemSim::Mode::Online);
    EXPECT_TRUE(port.write("d"));
    ASSERT_TRUE(WaitUntil([&] { return toPeer == "abcd"; }));
    escape();
    EXPECT_EQ(ask("ATD123\r", "\r\nERROR\r\n"), "\r\nERROR\r\n");   // already in a call
    EXPECT_EQ(ask("ATH0\r", "\r\nOK\r\n"), "\r\nOK\r\n");
    EXPECT_FALSE(modem.inCall());
    expectLineQuiet();
    // Over both escapes and the commands between them, the far end got nothing but the two pieces
    // of data.
    EXPECT_EQ(toPeer, "abcd");
}

TEST_F(ModemSimTest, PlusesWithoutTheGuardTimeAreData)
{
    plain();
    call();
    // Each case misses one condition of the escape: the pause before it, the pause after it, or
    // the count of exactly three.
    struct Case {
        const char* what;
        bool quietBefore;
        QByteArray sent;
    } cases[] = {
        {"right after data", false, "ab+++"},
        {"a byte follows", true, "+++x"},
        {"four pluses", true, "++++"},
        {"two pluses, then quiet", true, "++"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        toPeer.clear();
        if (c.quietBefore)
            Quiet(kGuardMs);
        EXPECT_TRUE(port.write(c.sent));
        // Pluses that might begin an escape may be held back for a while, so the test waits for
        // them; they must then arrive complete and in order.
        EXPECT_TRUE(WaitUntil([&] { return toPeer == c.sent; })) << S(toPeer);
        EXPECT_EQ(modem.mode(), ModemSim::Mode::Online);
    }
    EXPECT_TRUE(port.readNow().isEmpty());
    // The failed attempts leave nothing behind: a proper escape still works afterwards.
    escape();
}

TEST_F(ModemSimTest, CarrierLostOnCommand)
{
    plain();
    EXPECT_FALSE(modem.dropCarrier());   // no call
    call();
    EXPECT_TRUE(modem.dropCarrier());
    // Two CR LF pairs around the ten characters of NO CARRIER make 14 bytes.
    EXPECT_EQ(S(port.read(14)), "\r\nNO CARRIER\r\n");
    EXPECT_EQ(modem.mode(), ModemSim::Mode::Command);
    // What follows is a command again, not data for the far end.
    expectLineQuiet();
    EXPECT_TRUE(toPeer.isEmpty());
    modem.fromPeer("late");   // the far end's data finds no call
    modem.ring();
    // "late" was offered before the ring, so it would be in these 8 bytes if the modem had passed
    // it on without a call.
    EXPECT_EQ(S(port.read(8)), "\r\nRING\r\n");
    expectLineQuiet();
}

TEST_F(ModemSimTest, FaultsSpoilTheResultCodes)
{
    plain();
    // A spec reads name=value:count, so "garbage=4:1" puts four wrong bytes in place of one
    // result. Each check uses up its single spoilt result, and the marker after it must be
    // answered normally.
    struct Case {
        const char* spec;
        std::function<void()> check;
    } cases[] = {
        {"silent:1", [&] { EXPECT_TRUE(port.write("AT\r")); }},
        {"garbage=4:1", [&] { EXPECT_NE(ask("AT\r", "1234"), "\r\nOK"); }},
        {"late=50:1", [&] {
             const int before = modem.commands();
             EXPECT_TRUE(port.write("AT\r"));
             // The command counter shows that the modem has taken the command. The answer is still
             // held back at that moment, so the line must report itself busy.
             ASSERT_TRUE(WaitUntil([&] { return modem.commands() > before; }));
             EXPECT_TRUE(modem.line().busy());
             EXPECT_EQ(S(port.read(6)), "\r\nOK\r\n");
         }},
        {"slow=2:1", [&] {
             const int before = modem.line().writes();
             EXPECT_EQ(ask("AT\r", "\r\nOK\r\n"), "\r\nOK\r\n");
             // The six bytes of the answer leave in six writes, one byte at a time.
             EXPECT_EQ(modem.line().writes() - before, 6);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec);
        modem.addFault(Rule(c.spec));
        c.check();
        expectLineQuiet();   // one result spoilt, nothing trails it
    }
    // A fault may aim at the dial alone.
    FaultRule r = Rule("silent");
    // The condition sees the command line, so the results of the escape and of ATH stay whole
    // although the rule is still in the list.
    r.when = [](const QByteArray& line) { return line.toUpper().startsWith("ATD"); };
    modem.addFault(r);
    EXPECT_TRUE(port.write("ATDP123\r"));
    // With CONNECT suppressed, the modem's own state is the only sign that the call stands.
    ASSERT_TRUE(WaitUntil([&] { return modem.inCall(); }));
    escape();
    EXPECT_EQ(ask("ATH\r", "\r\nOK\r\n"), "\r\nOK\r\n");
}

TEST_F(ModemSimTest, DeadModemAnswersNothingAtAll)
{
    int ignored = 0;
    // A dead modem puts nothing on the line, so this signal is how the test knows that the bytes
    // were received at all.
    QObject::connect(&modem, &ModemSim::ignored, [&] { ++ignored; });
    modem.setDead(true);
    for (const char* text : {"AT&F\r", "ATI0\r\r", "ATDP123\r"}) {
        EXPECT_TRUE(port.write(text));
        const int before = ignored;
        ASSERT_TRUE(WaitUntil([&] { return ignored > before; }));
    }
    EXPECT_TRUE(port.readNow().isEmpty());
    // Dead also means that no command is carried out; the echo in the next answer shows the state
    // from the start, still unchanged.
    EXPECT_EQ(modem.commands(), 0);
    modem.setDead(false);
    EXPECT_EQ(ask("AT\r", "AT\r\r\nOK\r\n"), "AT\r\r\nOK\r\n");
}

TEST_F(ModemSimTest, CallBridgesToTheClassicCorrector)
{
    ClassicDataOptions options;
    options.days = 0;
    ClassicSim corrector(BuildClassicImage(options));
    BridgeToClassic(modem, corrector);
    plain();
    call("ATDP 0441234567\r\n");

    const QByteArray request = BuildReadRequest(1, KindCommand, 0, 32);
    const QByteArray reply = BuildReply(0, corrector.device().image().ident.left(32));
    EXPECT_TRUE(port.write(request));
    // A reply is one status byte, the 32 bytes asked for and one check byte, 34 in all.
    EXPECT_EQ(port.read(34).toHex(' '), reply.toHex(' '));

    // The corrector keeps its own faults and its unasked notice.
    corrector.addFault(Rule("bad-check:1"));
    EXPECT_TRUE(port.write(request));
    const QByteArray spoilt = port.read(34);
    // Only the check byte is spoilt, so the first 33 bytes must equal the good reply.
    EXPECT_EQ(spoilt.left(33), reply.left(33));
    EXPECT_NE(spoilt.back(), reply.back());
    corrector.sendAlarmNotice();
    EXPECT_EQ(port.read(6), AlarmNotice());

    // The carrier goes away in the middle of a reply.
    modem.loseCarrierAfter(10);
    EXPECT_TRUE(port.write(request));
    EXPECT_EQ(port.read(10), reply.left(10));
    EXPECT_EQ(S(port.read(14)), "\r\nNO CARRIER\r\n");
    expectLineQuiet();
    // The clean, the spoilt and the cut-off read all reached the corrector; the dial and the AT
    // commands did not.
    EXPECT_EQ(corrector.requests(), 3);
}

TEST(ModemAtTest, DialOutcomesAndNumbers)
{
    // The outcome holds the result, the speed and whether the modem stays silent. A plain CONNECT
    // equals a default outcome, and silence is a Connect with the last field set. Case does not
    // matter, and "_" or "-" may stand for the space. OK and RING are modem results too, but no
    // end of a dial.
    struct Case {
        const char* text;
        bool ok;
        DialOutcome outcome;
    } cases[] = {
        {"CONNECT", true, {}},
        {"connect 19200", true, {ModemResult::Connect, 19200, false}},
        {"CONNECT_2400", true, {ModemResult::Connect, 2400, false}},
        {"busy", true, {ModemResult::Busy, 9600, false}},
        {"No-Dialtone", true, {ModemResult::NoDialtone, 9600, false}},
        {"silence", true, {ModemResult::Connect, 9600, true}},
        {"OK", false, {}},
        {"RING", false, {}},
        {"CONNECT fast", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QString error;
        const std::optional<DialOutcome> o = ParseDialOutcome(c.text, &error);
        ASSERT_EQ(o.has_value(), c.ok);
        if (c.ok)
            EXPECT_TRUE(*o == c.outcome) << DialOutcomeName(*o).toStdString();
        else
            EXPECT_FALSE(error.isEmpty());
    }
    // Letters, spaces, dashes, commas and the semicolon fall out and the digits stay in order; "*"
    // and "#" below are part of a number and stay.
    EXPECT_EQ(DialedNumber("P 8-044,W 123-45-67;"), "80441234567");
    EXPECT_EQ(DialedNumber("T*100#"), "*100#");
}

TEST_F(ModemSimTest, CallBridgesToTheNewerCorrector)
{
    NewCorrSim corrector(BuildNewCorrImage({}));
    BridgeToNewCorr(modem, corrector);
    plain();
    call("ATDP 0441234567\r\n");

    // A page after the wake-up burst, then a stream of pages 3-7 in one go.
    EXPECT_TRUE(port.write(QByteArray(32, 'U') + QByteArray::fromHex("80009F8F")));
    // The answer is exactly the 528-byte page; the 32 bytes of the burst bring no reply of their
    // own.
    EXPECT_EQ(port.read(528), corrector.device().image().page(0));
    EXPECT_TRUE(port.write(QByteArray::fromHex("1EE19669F9B4")));
    EXPECT_EQ(port.read(36).size(), 36);
    EXPECT_TRUE(port.write(QByteArray::fromHex("1EE16996030005000000E487")));
    // Five pages come back as two whole ones and three blocks of 4 bytes: 1056 + 12 = 1068 bytes.
    // The last block begins with 07 00, page 7 with its low byte first.
    const QByteArray blocks = port.read(2 * 528 + 3 * 4);
    EXPECT_EQ(blocks.left(528), corrector.device().image().page(3));
    EXPECT_EQ(blocks.right(4).toHex(' '), "07 00 fc 7f");
    EXPECT_TRUE(port.read(1, 200).isEmpty());
    // One for the page, one for the 36-byte answer and one for the stream, which is a single
    // request however many pages it brings.
    EXPECT_EQ(corrector.requests(), 3);
}
