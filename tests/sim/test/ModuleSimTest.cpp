// The communication-module simulator over its pseudo-terminal, asked with
// frames written out here byte by byte.
#include "ProgramEnd.h"
#include "sim/lib/ModuleSim.h"
#include "support/Support.h"

using namespace sim;

namespace {

QByteArray Hex(const char* text) { return QByteArray::fromHex(text); }

// "iQNS", length, two zero bytes, 23 zero bytes of echo and head, the code.
QByteArray ZeroHead(int length, quint8 code)
{
    QByteArray h = "iQNS";
    h.append(char(length & 0xFF));
    h.append(char(length >> 8));
    h.append(QByteArray(25, '\0'));
    h.append(char(code));
    return h;
}

quint32 Le(const QByteArray& b, int at, int size)
{
    quint32 v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

}  // namespace

TEST(ModuleFrames, RequestsAreByteExact)
{
    const QByteArray start = Hex("69514E5322000000") + QByteArray(23, '\0') + Hex("C8C3ED");
    EXPECT_EQ(ModuleRequestFrame(200), start);
    EXPECT_EQ(WithModuleCrc(ZeroHead(34, 200)), start);
    EXPECT_TRUE(ModuleRequestFrame(155).endsWith(Hex("9B83D0")));

    const QByteArray echoed = ModuleRequestFrame(155, {}, {0x05, 0x04030201, 0x34, 0x07});
    EXPECT_EQ(echoed.mid(8, 7), Hex("05010203043407"));

    const std::optional<ModuleRequest> parsed = ParseModuleFrame(echoed, "iQNS");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->echo, (ModuleEcho{0x05, 0x04030201, 0x34, 0x07}));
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
    EXPECT_EQ(ports.mid(7, 8), Hex("07F801FE03FC00FF"));   // page bytes 8-15
    EXPECT_EQ(ports, WithModuleCrc(ports.left(526)));

    const QByteArray flow = ModuleFlowPage(17, "12", "secret");
    EXPECT_EQ(quint8(flow[1]), 17);
    EXPECT_EQ(flow.mid(3, 16), QByteArray("12  secret      "));

    const QByteArray table = ModulePermissionPage(90, {{"0501234567", "10.0.0.1", "502"}});
    ASSERT_EQ(table.size(), kModulePageSize);
    EXPECT_TRUE(table.startsWith(QByteArray("CSD_GPRS") + char(90)));
    EXPECT_EQ(table.mid(9, 30), QByteArray("050123456710.0.0.1       502  "));
    EXPECT_EQ(table.mid(9, 32), WithModuleCrc(table.mid(9, 30)));
    EXPECT_EQ(table.mid(521), QByteArray(7, '0'));

    EXPECT_EQ(ModuleTaskBase(22), 3000);   // the later of two pairs
    EXPECT_EQ(ModuleTaskBase(32), 0);
    EXPECT_EQ(ModuleTaskBase(24), 3200);
}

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
        QByteArray head = port.read(6, timeoutMs);
        if (head.size() < 6)
            return head;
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
    EXPECT_EQ(Le(a, 23, 4), 501234567u);
    EXPECT_EQ(quint8(a[31]), 200);
    EXPECT_EQ(a, WithModuleCrc(a.left(32)));
}

TEST_F(ModuleSimTest, EachCommandGetsItsPayload)
{
    sim.setIdentification("TixA-01-58.60");
    sim.setWritePermission(false);
    sim.setPage(192, ModuleFlowPage(9, "77", "pw"));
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
        ASSERT_EQ(a.size(), 34 + c.expected.size());
        EXPECT_EQ(quint8(a[31]), c.code);
        EXPECT_EQ(a.mid(32, a.size() - 34), c.expected);
        EXPECT_EQ(a, WithModuleCrc(a.left(a.size() - 2)));
    }
    EXPECT_EQ(sim.codes(), (QList<quint8>{200, 155, 132, 133, 195, 207, 122, 107, 113, 204, 204, 204}));
}

TEST_F(ModuleSimTest, RefusedRequestsGetNothing)
{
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
    EXPECT_EQ(ask(ModuleRequestFrame(207)).size(), 34);
}

TEST_F(ModuleSimTest, PermissionPageIsWrittenOnlyAfterAnUnlock)
{
    QByteArray unlock = ZeroHead(160, 202) + QByteArray(2, '\0');
    for (int w = 1; w < 63; ++w)
        unlock += Hex("3412");
    unlock = WithModuleCrc(unlock);
    ASSERT_EQ(unlock.size(), 160);
    const QByteArray table = ModulePermissionPage(120, {{"0990000001", "203.0.113.5", "7000"}});
    const QByteArray write = ModuleRequestFrame(203, Hex("C700") + table);

    EXPECT_TRUE(ask(write, 150).isEmpty());
    QByteArray badUnlock = unlock;
    badUnlock[32] = 1;
    EXPECT_TRUE(ask(WithModuleCrc(badUnlock.left(158)), 150).isEmpty());
    EXPECT_EQ(ask(unlock).size(), 34);
    EXPECT_EQ(ask(write).size(), 34);
    EXPECT_EQ(ask(ModuleRequestFrame(204, Hex("C700"))).mid(34, 528), table);
    EXPECT_TRUE(ask(write, 150).isEmpty()) << "one write per unlock";

    sim.setUnlockCheck([](const QByteArray& f) { return f.size() == 160 && quint8(f[40]) == 0x34; });
    EXPECT_EQ(ask(unlock).size(), 34);
}

TEST_F(ModuleSimTest, SettingsWritesLandInTheirPages)
{
    const QByteArray flow = Hex("11") + QByteArray("AB  ") + QByteArray("password    ");
    EXPECT_EQ(ask(ModuleRequestFrame(175, flow)).size(), 34);
    EXPECT_EQ(sim.page(192).mid(1, 1), Hex("11"));
    EXPECT_EQ(sim.page(192).mid(3, 16), QByteArray("AB  password    "));

    const QByteArray speeds = WithModuleCrc(Hex("04010600"));
    EXPECT_EQ(ask(ModuleRequestFrame(193, speeds)).size(), 34);
    EXPECT_EQ(sim.page(5), ModulePortPage(4, true, 6, false));
}

TEST_F(ModuleSimTest, TaskArchivePagesFollowTheYearsBase)
{
    sim.setTaskDay(3000, {0, 5, 777001, 17, 12, 26, 1, 3, {}});
    const QByteArray a = ask(ModuleRequestFrame(204, Hex("CE0B")));   // 3022: hour 2
    ASSERT_EQ(a.size(), 34 + 530);
    const QByteArray record = a.mid(32, 528);
    EXPECT_EQ(Le(record, 0, 2), 3022u);
    EXPECT_EQ(quint8(record[3]), 5);
    EXPECT_EQ(Le(record, 4, 4), 777001u);
    EXPECT_EQ(record.mid(10, 3), Hex("110C1A"));
    EXPECT_EQ(record.mid(14, 2), Hex("0103"));
    EXPECT_EQ(quint8(record[42]), 2);
    EXPECT_EQ(quint8(record[57]), 17);
}

TEST_F(ModuleSimTest, SimJobAckThenScriptedReports)
{
    sim.setSimReports({{30, SimReport(1, "USSD")}, {30, SimReport(0, "+380501234567")}, {30, SimReport(8, "OK")}});
    const QByteArray a = ask(ModuleRequestFrame(186, Hex("00000000")));
    EXPECT_EQ(quint8(a[31]), 186);
    const QByteArray reports = port.read(6 + 15 + 4);
    EXPECT_EQ(reports, Hex("01") + "USSD" + Hex("E1") + Hex("00") + "+380501234567" + Hex("E1") + Hex("08") + "OK"
                           + Hex("E1"));
}

TEST_F(ModuleSimTest, ModemLogRunsAfterTheJobOnlyWhileSwitchedOn)
{
    sim.setModemLog(ModemLogScript({"AT+CSQ", "+CSQ: 17,5", "CLOSE OK"}, 10));
    EXPECT_EQ(ask(ModuleRequestFrame(122)).size(), 34);
    EXPECT_TRUE(port.read(1, 150).isEmpty()) << "no log while it is off";

    EXPECT_EQ(ask(ModuleRequestFrame(101, Hex("0300000000"))).size(), 34);
    EXPECT_TRUE(sim.modemLogOn());
    EXPECT_EQ(ask(ModuleRequestFrame(122)).size(), 34);
    const QByteArray log = "\r\nAT+CSQ\r\n+CSQ: 17,5\r\nCLOSE OK\r\n";
    EXPECT_EQ(port.read(int(log.size())), log);

    EXPECT_EQ(ask(ModuleRequestFrame(101, QByteArray(5, '\0'))).size(), 34);
    EXPECT_FALSE(sim.modemLogOn());
}

TEST_F(ModuleSimTest, FaultsSpoilTheAnswerAsAsked)
{
    const QByteArray good = ModuleFrame(ModuleAnswerTag(), {}, 200);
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
        sim.addFault({c.fault, c.value, 1, ModuleSim::ForCommand(200)});
        EXPECT_TRUE(port.write(ModuleRequestFrame(155)));   // not spoiled: another command
        EXPECT_EQ(port.read(34 + int(sim.identification().size())).size(), 34 + sim.identification().size());
        EXPECT_TRUE(port.write(ModuleRequestFrame(200)));
        EXPECT_EQ(port.read(int(c.expected.size()) + 1, 300), c.expected);
    }
    sim.faults().clear();
    sim.addFault({Fault::BadCheck, -1, 1, {}});
    const QByteArray bad = ask(ModuleRequestFrame(200));
    ASSERT_EQ(bad.size(), 34);
    EXPECT_NE(bad, good);
    EXPECT_EQ(bad.left(32), good.left(32));

    sim.addFault({Fault::FlipByte, 3, 1, {}});
    const QByteArray flipped = ask(ModuleRequestFrame(155));
    EXPECT_EQ(flipped.mid(32, 4), sim.identification().left(3) + char(sim.identification()[3] ^ 1));
    EXPECT_EQ(flipped, WithModuleCrc(flipped.left(flipped.size() - 2)));
}

TEST_F(ModuleSimTest, ChunkedAnswersArriveWhole)
{
    sim.setChunks(5, 20);
    const QByteArray a = ask(ModuleRequestFrame(155));
    EXPECT_EQ(a.size(), 34 + sim.identification().size());
    EXPECT_GE(sim.line().writes(), 8);
}
