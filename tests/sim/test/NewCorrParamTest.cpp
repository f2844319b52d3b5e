// The newer corrector's parameter map, passwords, clock and valve, asked
// with frames written out here byte by byte.  The device runs on a fake
// clock, so that travel times and clock reads are exact.
#include <QDataStream>
#include <cmath>
#include <cstring>
#include <set>

#include "ProgramEnd.h"
#include "sim/lib/ClassicImage.h"
#include "sim/lib/NewCorrParams.h"
#include "sim/lib/NewCorrSim.h"
#include "sim/lib/SimCli.h"
#include "support/Support.h"

using namespace sim;

namespace {

QByteArray Hex(const char* text) { return QByteArray::fromHex(text); }
// A frame without its CRC, the CRC put on here.
QByteArray Crc(const char* text) { return WithPlainCrc(Hex(text)); }

// The device with serial 123456 (40 E2 01 00) at address 1, unstarted: the
// bytes go in with feed() and its replies come out of output().
class NcParams : public SornTest {
protected:
    NcParams() : sim(BuildNewCorrImage(Options()))
    {
        sim.device().setTimeSource([this] { return nowMs; });
        QObject::connect(&sim, &NewCorrSim::output, [this](const QByteArray& b, int, int) { replies += b; });
    }
    static NewCorrImageOptions Options()
    {
        NewCorrImageOptions o;
        o.serial = 123456;
        o.days = 0;
        return o;
    }
    // What the device answers to `frame` (empty: nothing).
    QByteArray ask(const QByteArray& frame)
    {
        replies.clear();
        sim.feed(frame);
        return replies;
    }
    std::string hexOf(const QByteArray& b) const { return b.toHex(' ').toStdString(); }
    // The read of a dictionary row, and the value bytes of its answer.
    QByteArray readRow(const NcParamRow& row)
    {
        const QByteArray r = ask(nc::ReadRequest(1, row.reg, row.quantity));
        EXPECT_EQ(r.size(), 2 * row.quantity + 5) << row.reg;
        EXPECT_TRUE(EndsWithPlainCrc(r)) << row.reg;
        EXPECT_EQ(r.mid(0, 3), QByteArray::fromHex("0103") + char(2 * row.quantity)) << row.reg;
        EXPECT_EQ(r.mid(3, 4).toHex(), "40e20100") << "every answer opens with the serial, register " << row.reg;
        return r.mid(7, r.size() - 9);
    }

    qint64 nowMs = 0;
    NewCorrSim sim;
    QByteArray replies;
};

float SingleOf(const QByteArray& b)
{
    float f = 0;
    std::memcpy(&f, b.constData(), 4);
    return f;
}

quint32 WordOf(const QByteArray& b, int at = 0) { return GetLe(b, at, 4); }

QByteArray Word(quint32 v)
{
    QByteArray b(4, '\0');
    PutLe(b, 0, v, 4);
    return b;
}

}  // namespace

// A few rows against the dictionary as the program's users know it: the
// first match wins for the codes and registers that occur twice.
// A write whose CRC ends in a zero byte: its first 16 bytes also end in a
// CRC that holds, and the frame must still be taken whole.
TEST(NcSplitterTest, AWriteIsTakenAtItsAnnouncedLength)
{
    const QByteArray frame = Crc("01 10 02 40 00 04 08 E1 10 00 00 CD CC 4C 3C");
    ASSERT_EQ(frame.back(), '\0');
    for (const int chunk : {1, 16, int(frame.size())}) {
        SCOPED_TRACE(chunk);
        NcSplitter s;
        std::vector<NcRequest> got;
        for (int at = 0; at < frame.size(); at += chunk) {
            const NcSplitter::Result r = s.feed(frame.mid(at, chunk));
            EXPECT_TRUE(r.dropped.isEmpty());
            got.insert(got.end(), r.requests.begin(), r.requests.end());
        }
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].raw, frame);
        EXPECT_EQ(got[0].data.size(), 8);
        EXPECT_TRUE(s.pending().isEmpty());
    }
}

TEST(NcParamRows, RowsAndTheirFirstMatches)
{
    ASSERT_EQ(NcParamRows().size(), 163u);
    struct Case {
        int code;
        int entry;   // 1-based; 0 none
        quint16 reg;
        int quantity, type;
    } cases[] = {
        {111, 119, 2816, 4, 19}, {112, 120, 2832, 6, 19}, {22, 43, 864, 4, 6},   {16, 41, 832, 4, 9},
        {48, 78, 1792, 4, 1},    {54, 82, 1856, 4, 1},    {113, 121, 1296, 4, 20}, {11, 27, 592, 8, 15},
        {46, 3, 32, 18, 5},      {161, 163, 2800, 4, 4},  {200, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const NcParamRow* row = NcRowByCode(c.code);
        if (c.entry == 0) {
            EXPECT_EQ(row, nullptr);
            continue;
        }
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row - NcParamRows().data() + 1, c.entry);
        EXPECT_EQ(row->reg, c.reg);
        EXPECT_EQ(row->quantity, c.quantity);
        EXPECT_EQ(row->type, c.type);
    }
    EXPECT_EQ(NcRowByRegister(880) - NcParamRows().data() + 1, 44);
    EXPECT_EQ(NcRowByRegister(1296)->type, 20) << "zeroing before the B1 offset";
}

// Every register of the dictionary answers its read with a value of its
// type, and every writable one keeps a write of its type.
TEST_F(NcParams, EveryRegisterReadsAValueOfItsTypeAndKeepsAWrite)
{
    sim.device().setAccessLevel(4);
    std::set<quint16> seen;
    for (const NcParamRow& row : NcParamRows()) {
        if (!seen.insert(row.reg).second)
            continue;   // a later row of the same register: the first one's type
        SCOPED_TRACE(QStringLiteral("register %1 type %2").arg(row.reg).arg(row.type).toStdString());
        const QByteArray v = readRow(row);
        ASSERT_EQ(v.size(), 2 * row.quantity - 4);
        const quint32 w = WordOf(v);
        switch (row.type) {
        case 4:
        case 20:
            EXPECT_TRUE(std::isfinite(SingleOf(v)));
            EXPECT_LT(std::fabs(SingleOf(v)), 1e6f);
            break;
        case 5:
            EXPECT_EQ(v.size(), 32);
            for (const char c : v)
                EXPECT_TRUE(c >= 0x20 && c < 0x7F) << int(c);
            break;
        case 6: case 12: case 13: case 22:
            EXPECT_LE(w, 1u);
            break;
        case 8:
            EXPECT_LE(quint8(v[0]), 23);
            EXPECT_EQ(v.mid(1, 3), QByteArray(3, '\0'));
            break;
        case 9: case 21:
            EXPECT_TRUE(nc::FromDeviceSeconds(w).date().year() >= 2020) << w;
            break;
        case 14:
            EXPECT_LE(w, 4u);
            break;
        case 15:
            EXPECT_GT(GetLe(v, 0, 4), 0u);
            break;
        default:
            break;
        }

        const NcRegister& reg = sim.device().registers().at(row.reg);
        if (!reg.writable || reg.opensLevel || reg.passwordOf || row.reg == ncreg::Address)
            continue;
        QByteArray value;   // a new value of the type, as the program encodes it
        int quantity = 4;
        switch (row.type) {
        case 4: {
            const float f = SingleOf(v) + 1.5f;
            value = QByteArray(reinterpret_cast<const char*>(&f), 4);
            break;
        }
        case 5:
            value = QByteArray("Written text").leftJustified(32, ' ');
            quantity = 18;
            break;
        case 15:
            value = QByteArray::fromHex("4e61bc0000000000");   // 12345.678
            quantity = 6;
            break;
        case 20: case 21:
            break;   // a command: the serial alone
        case 8:
            value = Hex("07000000");
            break;
        default:
            value = Word(w == 1 ? 0 : 1);
            break;
        }
        const QByteArray ack = ask(nc::WriteRequest(1, row.reg, quantity, 123456, value));
        EXPECT_EQ(hexOf(ack), hexOf(WithPlainCrc(nc::WriteRequest(1, row.reg, quantity, 0, {}).left(6))));
        if (row.reg == ncreg::ValveCommand || row.reg == ncreg::ValveState || value.isEmpty())
            continue;   // the valve moves on its own time; commands keep nothing
        const QByteArray back = readRow(row);
        if (row.reg == ncreg::Clock)
            EXPECT_EQ(hexOf(back), hexOf(value));
        else
            EXPECT_EQ(hexOf(back), hexOf(value.leftJustified(back.size(), '\0')));
    }
    EXPECT_EQ(seen.size(), 141u);
}

// The clock read and written with the frames of code 16, running on.
TEST_F(NcParams, ClockReadWrittenAndRunning)
{
    sim.device().setAccessLevel(1);
    EXPECT_EQ(hexOf(ask(Hex("01100340000408" "40E20100" "B4F9B92E" "7124"))), hexOf(Crc("011003400004")));
    EXPECT_EQ(hexOf(ask(Hex("0103034000044599"))), hexOf(Crc("010308" "40E20100" "B4F9B92E")));
    EXPECT_EQ(nc::FromDeviceSeconds(sim.device().clockSeconds()),
              QDateTime(QDate(2024, 11, 3), QTime(9, 7), Qt::UTC));
    nowMs += 61'500;
    EXPECT_EQ(hexOf(ask(Hex("0103034000044599"))), hexOf(Crc("010308" "40E20100" "F1F9B92E"))) << "61 s later";
}

// Refusals: the exception the device gives and what it keeps of the write.
TEST_F(NcParams, SerialCheckAndExceptions)
{
    sim.device().setAccessLevel(1);
    const quint32 density = sim.device().registerValue(336);
    struct Case {
        const char* what;
        QByteArray request;
        QByteArray reply;   // empty: nothing comes
    } cases[] = {
        {"write to a register outside the map", Crc("01100002000408" "40E20100" "01000000"), Hex("019002CDC1")},
        {"read outside the map", Crc("010300020004"), Crc("018302")},
        {"read with the wrong quantity", Crc("010301500006"), Crc("018303")},
        {"write with another serial", Crc("01100150000408" "41E20100" "0000803F"), Crc("019017")},
        {"write a read-only register", Crc("01100000000408" "40E20100" "01000000"), Crc("019016")},
        {"write that needs level 3", Crc("011003B0000408" "40E20100" "05000000"), Crc("019015")},
        {"byte count not twice the quantity", Crc("0110015000040C" "40E20100" "0000803F"), Crc("019003")},
        {"four bytes where the value is a text", Crc("01100020000408" "40E20100" "41424344"), Crc("019003")},
        {"a text longer than 32", nc::WriteRequest(1, 32, 22, 123456, QByteArray(40, 'x')), Crc("019003")},
        {"contract hour 24", Crc("01100300000408" "40E20100" "18000000"), Crc("019018")},
        {"on/off 2", Crc("01100360000408" "40E20100" "02000000"), Crc("019018")},
        {"not a number", Crc("01100150000408" "40E20100" "0000C07F"), Crc("019018")},
        {"another address", Crc("020300000004"), {}},
        {"function 4", Hex("010405000008F100"), Crc("018401")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(hexOf(ask(c.request)), hexOf(c.reply));
    }
    EXPECT_EQ(sim.device().registerValue(336), density) << "no refused write changed the density";
    EXPECT_EQ(sim.device().registerValue(32), GetLe(QByteArray("SORN"), 0, 4));

    // The exception switch: once for every frame, then for one register only.
    FaultRule once;
    once.fault = Fault::ModbusError;
    once.value = 0x04;
    once.times = 1;
    sim.addFault(once);
    EXPECT_EQ(hexOf(ask(Hex("0103034000044599"))), hexOf(Crc("018304")));
    EXPECT_EQ(ask(Hex("0103034000044599")).size(), 13) << "the next read is answered";
    FaultRule clockOnly;
    clockOnly.fault = Fault::ModbusError;
    clockOnly.value = 0x18;
    clockOnly.when = NewCorrSim::ForRegister(ncreg::Clock);
    sim.addFault(clockOnly);
    EXPECT_EQ(hexOf(ask(Hex("01100340000408" "40E20100" "B4F9B92E" "7124"))), hexOf(Crc("019018")));
    EXPECT_EQ(readRow(*NcRowByCode(1)).size(), 4) << "other registers answer";
}

// Password entries open their levels, writes wait for the level they need,
// a change code sets a new password.
TEST_F(NcParams, PasswordsOpenTheirLevelsAndChange)
{
    auto write = [](quint16 reg, quint32 v) { return nc::WriteRequest(1, reg, 4, 123456, Word(v)); };
    auto ackOf = [](quint16 reg) { return WithPlainCrc(nc::WriteRequest(1, reg, 4, 0, {}).left(6)); };
    const QByteArray refused = Crc("019015");
    const quint32 one = 0x3F800000;   // 1.0
    struct Step {
        const char* what;
        QByteArray request;
        QByteArray reply;
        int level;   // the device's access level after it
    } steps[] = {
        {"density without a password", write(336, one), refused, 0},
        {"operator A, wrong number", write(1792, 1234), refused, 0},
        {"operator A (code 48)", write(1792, 0), ackOf(1792), 1},
        {"density at level 1", write(336, one), ackOf(336), 1},
        {"line speed needs 3", write(944, 2), refused, 1},
        {"administrator's change needs 3", write(2096, 99), refused, 1},
        {"operator B's change (code 56)", write(2064, 777), ackOf(2064), 1},
        {"operator B, its old number", write(1808, 0), refused, 1},
        {"operator B, its new number", write(1808, 777), ackOf(1808), 1},
        {"administrator (code 53)", write(1840, 0), ackOf(1840), 3},
        {"line speed at level 3", write(944, 2), ackOf(944), 3},
        {"slope K1 needs 4", write(1280, one), refused, 3},
        {"verifier (code 54)", write(1856, 0), ackOf(1856), 4},
        {"slope K1 at level 4", write(1280, one), ackOf(1280), 4},
        {"operator A again keeps level 4", write(1792, 0), ackOf(1792), 4},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(hexOf(ask(s.request)), hexOf(s.reply));
        EXPECT_EQ(sim.device().accessLevel(), s.level);
    }
    EXPECT_EQ(sim.device().registerValue(336), one);
    for (const quint16 reg : {quint16(1808), quint16(2064)})
        EXPECT_EQ(hexOf(readRow(*NcRowByRegister(reg))), "00 00 00 00") << "passwords never read back, " << reg;

    // The address written at level 3: acknowledged from 1, answered at 5.
    EXPECT_EQ(hexOf(ask(write(976, 5))), hexOf(ackOf(976)));
    EXPECT_TRUE(ask(Hex("0103034000044599")).isEmpty()) << "address 1 is not its own any more";
    EXPECT_EQ(ask(nc::ReadRequest(5, 976, 4)).mid(7, 4).toHex(' '), "05 00 00 00");
}

// The valve with the frames of codes 111 and 112, on the fake clock: the
// state changes once the travel time has passed, never when it is stuck.
TEST_F(NcParams, ValveReachesTheCommandedStateAfterItsDelay)
{
    sim.device().setAccessLevel(1);
    const QByteArray readState = Hex("01030B100006C629");
    const QByteArray open = Hex("01100B00000408" "40E20100" "01000000" "6AE2");
    const QByteArray close = nc::WriteRequest(1, ncreg::ValveCommand, 4, 123456, Word(0));
    const QByteArray ack = Hex("01100B000004C3EE");
    const QByteArray closed = Crc("01030C" "40E20100" "00000000" "1E000000");
    const QByteArray opened = Hex("01030C40E20100010000001E0000005815");
    struct Case {
        const char* what;
        int delayMs;   // -1: the device's own
        bool stuck;
    } cases[] = {{"default", -1, false}, {"a minute", 60000, false}, {"at once", 0, false}, {"stuck", 6000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.delayMs >= 0)
            sim.device().setValveDelayMs(c.delayMs);
        sim.device().setValveStuck(c.stuck);
        const int delay = c.delayMs < 0 ? 6000 : c.delayMs;
        EXPECT_EQ(hexOf(ask(readState)), hexOf(closed));
        EXPECT_EQ(hexOf(ask(open)), hexOf(ack));
        EXPECT_EQ(sim.device().registerValue(ncreg::ValveCommand), 1u) << "the command reads back at once";
        if (delay > 0) {
            nowMs += delay - 1;
            EXPECT_EQ(hexOf(ask(readState)), hexOf(closed)) << "still on its way";
            nowMs += 1;
        }
        EXPECT_EQ(hexOf(ask(readState)), hexOf(c.stuck ? closed : opened));
        nowMs += 3'600'000;
        EXPECT_EQ(hexOf(ask(readState)), hexOf(c.stuck ? closed : opened)) << "an hour later";
        EXPECT_EQ(hexOf(ask(close)), hexOf(WithPlainCrc(close.left(6))));
        nowMs += delay;
        EXPECT_EQ(hexOf(ask(readState)), hexOf(closed));
    }

    // Standing open, asked to open: acknowledged, and open it stays.
    sim.device().setValveStuck(false);
    sim.device().setValveDelayMs(6000);
    sim.device().setValveOpen(true);
    EXPECT_EQ(hexOf(ask(open)), hexOf(ack));
    EXPECT_EQ(hexOf(ask(readState)), hexOf(opened));
    // Turned back before it arrived: the close never comes about.
    EXPECT_EQ(hexOf(ask(close)), hexOf(WithPlainCrc(close.left(6))));
    nowMs += 4000;
    EXPECT_EQ(hexOf(ask(open)), hexOf(ack));
    nowMs += 4000;
    EXPECT_EQ(hexOf(ask(readState)), hexOf(opened));
    // Refused commands move nothing.
    EXPECT_EQ(hexOf(ask(nc::WriteRequest(1, ncreg::ValveCommand, 4, 123456, Word(2)))), hexOf(Crc("019018")));
    sim.device().setAccessLevel(0);
    EXPECT_EQ(hexOf(ask(close)), hexOf(Crc("019015")));
    nowMs += 60000;
    EXPECT_EQ(hexOf(ask(readState)), hexOf(opened));
}

TEST(NcParamsCli, OptionsReachTheirFields)
{
    QString error;
    const std::optional<SimOptions> o = ParseSimArgs({"newcorr", "--port", "COM3", "--password-level", "3",
                                                      "--password", "4242", "--valve-delay", "0", "--valve-stuck",
                                                      "--valve-open", "--fault", "exception=24:1@832"},
                                                     &error);
    ASSERT_TRUE(o) << error.toStdString();
    EXPECT_EQ(o->passwordLevel, 3);
    EXPECT_EQ(o->password, 4242u);
    EXPECT_EQ(o->valveDelayS, 0);
    EXPECT_TRUE(o->valveStuck);
    EXPECT_TRUE(o->valveOpen);
    ASSERT_EQ(o->faults.size(), 1u);
    EXPECT_EQ(o->faults[0].value, 24);
    ASSERT_TRUE(o->faults[0].when);
    EXPECT_TRUE(o->faults[0].when(Hex("0103034000044599")));
    EXPECT_FALSE(o->faults[0].when(Hex("0103000000044409")));
}

// A person's run: the valve opens at once, the level is open from the
// start, the clock is refused with 0x18 for one frame.
TEST_F(SornTest, SornSimNewcorrTakesItsParameterOptions)
{
    QProcess p;
    QString why;
    ASSERT_TRUE(StartSornSim(p,
                             {"newcorr", "--port", "COM4", "--program-folder", folder.path(), "--serial", "123456",
                              "--days", "0", "--password-level", "1", "--valve-delay", "0", "--fault",
                              "exception=24:1@832"},
                             folder.path("Ports/COM4"), &why))
        << why.toStdString();
    ProgramEnd port;
    ASSERT_TRUE(port.open(folder.path("Ports/COM4")));
    const struct {
        const char* request;
        QByteArray reply;
    } steps[] = {
        {"0103034000044599", Crc("018318")},
        {"01100B00000408" "40E20100" "01000000" "6AE2", Hex("01100B000004C3EE")},
        {"01030B100006C629", Hex("01030C40E20100010000001E0000005815")},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.request);
        ASSERT_TRUE(port.write(Hex(s.request)));
        EXPECT_EQ(port.read(int(s.reply.size())).toHex(' '), s.reply.toHex(' '));
    }
    port.close();
    QString out;
    EXPECT_TRUE(InterruptSornSim(p, &out));
    EXPECT_TRUE(out.contains("access level at the start 1")) << out.toStdString();
    EXPECT_TRUE(out.contains("reaches a commanded state after 0 s")) << out.toStdString();
}
