// Each fault switch of the classic corrector simulator, once.
#include "ClassicSimFixture.h"

using namespace sim;

namespace {

// Puts faults on the simulated corrector one at a time, sends ordinary read requests and compares
// the answers with the undamaged reply from BuildReply. Rule() turns a text such as "slow=5:3"
// into a rule with value 5 that is used three times; if the text cannot be parsed it records a
// failure and returns a default rule, so the calling test goes on. A rule with a count is used up
// and lets later replies through undamaged, while one without stays in force. Tests that need a
// clean line afterwards therefore use ":1".
FaultRule Rule(const QString& spec)
{
    QString error;
    const std::optional<FaultRule> r = ParseFault(spec, &error);
    EXPECT_TRUE(r.has_value()) << error.toStdString();
    return r.value_or(FaultRule{});
}

}  // namespace

TEST_F(ClassicSimTest, FaultsThatReshapeTheReply)
{
    const QByteArray identRequest = BuildReadRequest(1, KindCommand, 0, 32);
    // Length 0 asks for a full 256-byte page, which makes 258 bytes with status and check; the
    // 32-byte identification makes 34.
    const QByteArray pageRequest = BuildReadRequest(1, KindPageA, 0x34, 0);
    const QByteArray ident = BuildReply(0, image.ident.left(32));
    const QByteArray page = BuildReply(0, image.page(0, 0x34));
    struct Case {
        const char* spec;
        QByteArray request, good;
        // Bytes to wait for after the damage: 34 less 3 is 31, 258 plus one extra is 259, and the
        // six-byte alarm notice in front of 34 makes 40.
        int length;
        std::function<void(const QByteArray& got, const QByteArray& good)> check;
    } cases[] = {
        {"bad-check:1", identRequest, ident, 34,
         [](const QByteArray& got, const QByteArray& good) {
             EXPECT_EQ(got.left(33), good.left(33));
             EXPECT_NE(got.back(), good.back());
         }},
        {"truncated=3:1", identRequest, ident, 31,
         [](const QByteArray& got, const QByteArray& good) { EXPECT_EQ(got, good.left(31)); }},
        {"extra:1", pageRequest, page, 259,
         [](const QByteArray& got, const QByteArray& good) { EXPECT_EQ(got.left(258), good); }},
        {"alarm-before:1", identRequest, ident, 40,
         [](const QByteArray& got, const QByteArray& good) { EXPECT_EQ(got, AlarmNotice() + good); }},
        {"garbage=10:1", identRequest, ident, 10,
         [](const QByteArray& got, const QByteArray& good) { EXPECT_NE(got, good.left(10)); }},
        {"bad-record=2:1", pageRequest, page, 258,
         [](const QByteArray& got, const QByteArray&) {
             // The check byte is worked out over the damaged data, so the line check passes and
             // only the record's own sum gives the fault away. The records start after the status
             // byte: record 2 is bytes 65..96.
             EXPECT_EQ(quint8(got.back()), LineCheck(got.left(257)));   // the frame is good
             for (int i = 0; i < 8; ++i)
                 EXPECT_EQ(RecordSumsToZero(got.constData() + 1 + 32 * i, 32), i != 2) << "record " << i;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec);
        // Added to the same simulator in every round, so a rule that was not used up would spoil
        // the next case.
        sim().addFault(Rule(c.spec));
        c.check(ask(c.request, c.length), c.good);
        expectLineQuiet();   // spoils one reply only, and nothing trails it
    }
}

TEST_F(ClassicSimTest, SilentAndWrongAddressAnswerNothing)
{
    for (const char* spec : {"silent:1", "wrong-address:1"}) {
        SCOPED_TRACE(spec);
        sim().addFault(Rule(spec));
        const int before = sim().requests();
        EXPECT_TRUE(port.write(BuildReadRequest(1, KindCommand, 0, 32)));
        expectLineQuiet();
        // A request left unanswered is still counted. One write is made here, so the second count
        // comes from within expectLineQuiet().
        EXPECT_EQ(sim().requests(), before + 2);
    }
    // A device that thinks it is number 3 answers address 3.
    sim().addFault(Rule("wrong-address=3"));
    EXPECT_EQ(ask(BuildReadRequest(3, KindCommand, 0, 32), 34), BuildReply(0, image.ident.left(32)));
}

TEST_F(ClassicSimTest, LateReplyComesAfterTheDelay)
{
    sim().addFault(Rule("late=400"));
    EXPECT_TRUE(port.write(BuildReadRequest(1, KindCommand, 0, 32)));
    // Waits until the request has been taken in; before that, an empty line would say nothing
    // about the delay.
    ASSERT_TRUE(WaitUntil([&] { return sim().requests() == 1; }));
    EXPECT_TRUE(port.readNow().isEmpty());
    EXPECT_TRUE(sim().line().busy());
    EXPECT_EQ(port.read(34), BuildReply(0, image.ident.left(32)));
}

TEST_F(ClassicSimTest, SlowBytesGoOutOneByOne)
{
    sim().addFault(Rule("slow=2"));
    const int before = sim().line().writes();
    EXPECT_EQ(ask(BuildReadRequest(1, KindCommand, 0, 32), 34), BuildReply(0, image.ident.left(32)));
    // 32 data bytes, the status and the check, in one write each. The counter runs on through the
    // test, so the difference is what counts.
    EXPECT_EQ(sim().line().writes() - before, 34);
}

TEST_F(ClassicSimTest, PacedLineCanHandOverEveryByteOnItsOwn)
{
    // At 115 200 baud a millisecond carries eleven bytes: taken together
    // they go out in a few writes, one by one in a write each.
    for (const bool byteByByte : {false, true}) {
        SCOPED_TRACE(byteByByte);
        sim().setLinePace(115200, 0, byteByByte);
        const int before = sim().line().writes();
        EXPECT_EQ(ask(BuildReadRequest(1, KindCommand, 0, 32), 34), BuildReply(0, image.ident.left(32)));
        if (byteByByte)
            EXPECT_EQ(sim().line().writes() - before, 34);
        else
            EXPECT_LT(sim().line().writes() - before, 34);
    }
}

TEST_F(ClassicSimTest, FaultCanAimAtOneKindOfRequest)
{
    // Every parameter block comes with a bad check; other replies stay good.
    FaultRule r = Rule("bad-check");
    // The first byte holds kind and address together; address 1 adds 0x02. The mask 0xE1 clears
    // bits 1 to 4, so the comparison looks at the kind and ignores the address.
    r.when = [](const QByteArray& request) { return (quint8(request[0]) & 0xE1) == KindParamBlock; };
    sim().addFault(r);
    for (int i = 0; i < 2; ++i) {
        // Asked twice, because a rule without a count must still be in force for the second reply.
        const QByteArray got = ask(BuildReadRequest(1, KindParamBlock, 0, 0), 258);
        EXPECT_NE(quint8(got.back()), LineCheck(got.left(257)));
    }
    expectLineQuiet();
}

TEST(FaultParseTest, FaultTextsAndTheirErrors)
{
    // -1 marks a value or count that the text leaves out. A count of zero and a negative value are
    // errors; in the failing rows the last three columns are not looked at.
    struct Case {
        const char* text;
        bool ok;
        Fault fault;
        int value, times;
    } cases[] = {
        {"silent", true, Fault::Silent, -1, -1},
        {"late=250", true, Fault::Late, 250, -1},
        {"slow=5:3", true, Fault::SlowBytes, 5, 3},
        {"bad-check:1", true, Fault::BadCheck, -1, 1},
        {"extra=3", true, Fault::Extra, 3, -1},
        {"loud", false, Fault::Silent, 0, 0},
        {"late=soon", false, Fault::Silent, 0, 0},
        {"late=-5", false, Fault::Silent, 0, 0},
        {"silent:0", false, Fault::Silent, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QString error;
        const std::optional<FaultRule> r = ParseFault(c.text, &error);
        // Asserted, because the fields of the rule are read through r below.
        ASSERT_EQ(r.has_value(), c.ok);
        if (!c.ok) {
            EXPECT_FALSE(error.isEmpty());
            continue;
        }
        EXPECT_EQ(r->fault, c.fault);
        EXPECT_EQ(r->value, c.value);
        EXPECT_EQ(r->times, c.times);
    }
}
