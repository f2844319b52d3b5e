// The telemechanics unit's parameter writes by code: frames written out
// here byte by byte go in with feed(), the pages they change are read back
// with page requests, as the program reads them after a write.
#include <QProcess>
#include <cmath>
#include <cstring>
#include <memory>

#include "ProgramEnd.h"
#include "common/Win1251.h"
#include "sim/lib/ClassicImage.h"
#include "sim/lib/SimCli.h"
#include "sim/lib/TelemechSim.h"
#include "support/Support.h"

using namespace sim;

namespace {

QByteArray Hex(const char* text) { return QByteArray::fromHex(text); }
std::string H(const QByteArray& b) { return b.toHex(' ').toStdString(); }

// Low byte first, as the frames and pages have it: 4321 is 0x10E1 and gives E1 10 00 00.
QByteArray Le32(quint32 v)
{
    QByteArray b(4, '\0');
    PutLe(b, 0, v, 4);
    return b;
}

QByteArray F32(float f)
{
    QByteArray b(4, '\0');
    PutFloat(b, 0, f);
    return b;
}

// One byte a character in Windows-1251, filled with spaces to 32 and cut there, so a text is
// written as 32 / 2 + 2 = 18 registers.
QByteArray Text32(const QString& t) { return ToCp1251(t).leftJustified(32, ' ', true); }

constexpr quint32 kSerial = 4321;   // E1 10 00 00
constexpr quint32 kPassword = 1234;   // D2 04 00 00

// [01] [10] [register] [quantity] [2 x quantity] [serial] [value] [CRC]
QByteArray Write(quint16 reg, const QByteArray& value, quint32 serial = kSerial)
{
    // Two registers go to the serial, the rest to the value: 4 bytes give 4 registers and a byte
    // count of 8, 32 bytes give 18 and 36. The value must have an even length, or the count would
    // not match what follows; the count has one byte itself, so a value can have 250 bytes at
    // most.
    const int q = int(value.size()) / 2 + 2;
    QByteArray f;
    f += char(0x01);
    f += char(0x10);
    f += char(reg >> 8);
    f += char(reg & 0xFF);
    f += char(q >> 8);
    f += char(q & 0xFF);
    f += char(2 * q);
    f += Le32(serial) + value;
    return WithPlainCrc(f);
}

// The answer to a kept write repeats its register and quantity without the data, 8 bytes with the
// CRC. The quantity must be the one Write() worked out, 4 for a 4-byte value.
QByteArray Ack(quint16 reg, int quantity = 4)
{
    return WithPlainCrc(Hex("0110") + char(reg >> 8) + char(reg & 0xFF) + char(quantity >> 8) + char(quantity));
}

// 90 is function 10 with its top bit set, the Modbus form of an exception; code 0x15 gives 01 90
// 15 and the CRC, 5 bytes.
QByteArray Refused(int code) { return WithPlainCrc(Hex("0190") + char(code)); }

// The request that the first test spells out by hand. A parameter write is kept only after it, and
// it counts as a write itself, with code 53.
const QByteArray kAdminPassword = Write(0x0730, Le32(kPassword));

// make() comes first, as sim is null until then, and admin() before writes that are to be kept.
// The replies arrive through a signal, not as a result of feed(), and are gathered in one member.
class TmWrites : public SornTest {
protected:
    // A second call replaces the simulator: access, received list and failure switches start
    // afresh, and the connection goes with the old object, so no reply is gathered twice.
    void make(int edition, TmVariant variant = TmVariant::G)
    {
        sim = std::make_unique<TelemechSim>(edition, variant);
        sim->device().setPasswords(kPassword);
        QObject::connect(sim.get(), &NewCorrSim::output, [this](const QByteArray& b, int, int) { replies += b; });
    }
    // Works because the simulator answers within feed(), with no event loop in between; an empty
    // result means that it stayed silent.
    QByteArray ask(const QByteArray& frame)
    {
        replies.clear();
        sim->feed(frame);
        return replies;
    }
    // Page n as a page read answers it, its trailer checked.
    QByteArray page(int n)
    {
        const QByteArray p = ask(n == 1 ? Hex("80015E4F") : nc::PageRequest(n));
        EXPECT_EQ(p.size(), nc::PageSize);
        EXPECT_TRUE(EndsWithInvertedCrc(p)) << "page " << n << " with a good trailer";
        return p;
    }
    // When it fails, ASSERT_EQ leaves only this method, not the test that called it, which then
    // goes on without access.
    void admin() { ASSERT_EQ(H(ask(kAdminPassword)), H(Ack(0x0730))); }

    std::unique_ptr<TelemechSim> sim;
    QByteArray replies;
};

}  // namespace

// Nothing is kept until the administrator's password: neither before any
// password nor after an operator's one or a wrong number; after it the
// threshold lands in page 1 and only there.
TEST_F(TmWrites, NothingIsKeptBeforeTheAdministratorsPassword)
{
    make(8);
    const QByteArray before = page(1);
    // min of sensor 1 (register 0900) := 0.35
    const QByteArray threshold = Hex("01 10 09 00 00 04 08 E1 10 00 00 33 33 B3 3E 7E 5D");
    const QByteArray accessRefused = Hex("01 90 15 8D CF");

    EXPECT_EQ(H(ask(threshold)), H(accessRefused));
    EXPECT_EQ(H(ask(Write(0x0700, Le32(kPassword)))), H(Ack(0x0700))) << "operator A";
    EXPECT_EQ(H(ask(threshold)), H(accessRefused)) << "an operator may not set the unit";
    EXPECT_EQ(H(ask(Write(0x0300, Hex("05000000")))), H(accessRefused)) << "nor its contract hour";
    EXPECT_EQ(H(ask(Hex("01 10 07 30 00 04 08 E1 10 00 00 00 00 00 00 23 38"))), H(accessRefused))
        << "a wrong administrator password";
    EXPECT_EQ(H(page(1)), H(before));

    EXPECT_EQ(H(ask(Hex("01 10 07 30 00 04 08 E1 10 00 00 D2 04 00 00 5B 81"))), "01 10 07 30 00 04 c0 b1");
    EXPECT_EQ(H(ask(threshold)), "01 10 09 00 00 04 c2 56");
    // Only the 4 bytes at 220 may differ. The comparison stops at PageData because the CRC in the
    // trailer follows the content; page() has checked that already.
    QByteArray expected = before;
    expected.replace(220, 4, F32(0.35f));
    EXPECT_EQ(H(page(1).left(nc::PageData)), H(expected.left(nc::PageData)));
    EXPECT_EQ(sim->device().readValue(0x0900).toHex(), F32(0.35f).toHex()) << "a read by code agrees";
}

// Each parameter of the unit's tables lands at its place in its page, and
// nothing else of the page moves; the unit names the write with its code.
TEST_F(TmWrites, EachWriteLandsWhereItsPageKeepsIt)
{
    // 32 bytes are sent but 36 are kept: the field in the page is 4 longer and the unit fills it
    // with spaces.
    const QByteArray eic = "56XSTM0099/0000001234/METER-X   ";
    // The offsets count from the start of the page; the byte numbers in the remarks are 15 lower,
    // as 20 against byte 5. Thresholds go up 4 bytes for each step of 0x10: 0x09B0 is 11 steps
    // after 0x0900, so 220 + 44 = 264. The variant matters: register 0x0400 lands at 156 in one
    // and at 148 in the other, and 0x0A00 is code 99 in one and 146 in the other.
    struct Case {
        int edition;
        TmVariant variant;
        int code;
        quint16 reg;
        QByteArray value;
        int page, at;
        QByteArray stored;   // empty: the value itself
    } cases[] = {
        {8, TmVariant::G, 20, 0x0300, Hex("07000000"), 1, 20, Hex("07")},           // contract hour, byte 5
        {8, TmVariant::G, 22, 0x0360, Hex("00000000"), 1, 26, Hex("00")},           // summer time off, byte 11
        {8, TmVariant::G, 137, 0x0370, Hex("05000000"), 1, 39, Hex("05")},          // archive mode, byte 24
        {8, TmVariant::G, 138, 0x0400, F32(2.5f), 1, 156, {}},                       // G deltas from 156
        {8, TmVariant::G, 143, 0x0450, F32(0.75f), 1, 176, {}},
        {8, TmVariant::G, 84, 0x0910, F32(3.25f), 1, 224, {}},                       // max of sensor 1
        {8, TmVariant::G, 94, 0x09B0, F32(-12.5f), 1, 264, {}},                      // max of sensor 6
        {8, TmVariant::G, 121, 0x0500, F32(1.5f), 1, 84, {}},                        // K of sensor 1
        {8, TmVariant::G, 122, 0x0510, F32(-0.5f), 1, 88, {}},                       // B of sensor 1
        {8, TmVariant::G, 46, 0x0020, Text32("BJ000000120000000300000000000000"), 1, 396, {}},
        {8, TmVariant::G, 47, 0x0060, Text32("AC0000001200000030"), 1, 492, {}},
        {8, TmVariant::G, 45, 0x0040, Text32(QStringLiteral("Облгаз ГРП-9")), 1, 428, {}},
        {8, TmVariant::G, 44, 0x0050, Text32(QStringLiteral("вул. Нова, 3")), 1, 460, {}},
        {8, TmVariant::G, 82, 0x00A0, eic, 2, 12, eic + "    "},
        {8, TmVariant::G, 99, 0x0A00, F32(4.0f), 1, 284, {}},                        // min of sensor 9
        {8, TmVariant::Tmas, 138, 0x0400, F32(0.125f), 1, 148, {}},                  // TMAS deltas from 148
        {8, TmVariant::Tmas, 145, 0x0470, F32(0.25f), 1, 176, {}},
        {8, TmVariant::Tmas, 98, 0x09F0, F32(3.75f), 1, 280, {}},                    // max of sensor 8
        {8, TmVariant::Tmas, 146, 0x0A00, F32(0.2f), 1, 284, {}},                    // pre-min of sensor 1
        {8, TmVariant::Tmas, 161, 0x0AF0, F32(3.45f), 1, 344, {}},                   // pre-max of sensor 8
        {5, TmVariant::G, 67, 0x0290, F32(100.0f), 1, 184, {}},                      // pulse factor
        {5, TmVariant::G, 10, 0x0210, F32(6.0f), 1, 188, {}},                        // Qmax
        {5, TmVariant::G, 12, 0x0220, F32(0.6f), 1, 192, {}},                        // Qtrn
        {5, TmVariant::G, 9, 0x0230, F32(0.04f), 1, 196, {}},                        // Qmin
        {5, TmVariant::G, 13, 0x0240, F32(0.02f), 1, 200, {}},                       // Qtrs
        {5, TmVariant::G, 14, 0x0280, Le32(1234567), 1, 392, {}},                    // meter number
        {5, TmVariant::G, 80, 0x02C0, Le32(4), 1, 34, Hex("04")},                    // divider, byte 19
        {5, TmVariant::G, 11, 0x0250, Hex("4E61BC0001000000"), 4, 332, {}},          // meter, thousandths
        {6, TmVariant::G, 100, 0x0A10, F32(7.5f), 1, 288, {}},                       // max of sensor 9
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("edition %1%2, code %3")
                         .arg(c.edition)
                         .arg(c.variant == TmVariant::Tmas ? " TMAS" : "")
                         .arg(c.code)
                         .toStdString());
        // A new simulator for each case, so no earlier write shows in the page and the received
        // list holds only the writes of this case.
        make(c.edition, c.variant);
        admin();
        const QByteArray before = page(c.page);
        const QByteArray stored = c.stored.isEmpty() ? c.value : c.stored;
        // If the page already held the value, the checks below would pass even when nothing was
        // written. A failure here ends the whole test, with the remaining cases unrun.
        ASSERT_NE(before.mid(c.at, stored.size()).toHex(), stored.toHex()) << "the case changes something";

        const int quantity = int(c.value.size()) / 2 + 2;
        EXPECT_EQ(H(ask(Write(c.reg, c.value))), H(Ack(c.reg, quantity)));
        QByteArray expected = before;
        expected.replace(c.at, stored.size(), stored);
        EXPECT_EQ(H(page(c.page).left(nc::PageData)), H(expected.left(nc::PageData)));
        // The password and this write; the page reads are not listed.
        ASSERT_EQ(sim->received().size(), 2u);
        EXPECT_EQ(sim->received().back().code, c.code);
        EXPECT_EQ(sim->received().back().exception, 0);
        EXPECT_EQ(TelemechSim::RegisterOf(c.code), c.reg);
    }
}

// A read by code answers what the page holds, before and after a write, so
// that a read-back agrees with the page.
TEST_F(TmWrites, ReadsByCodeAnswerWhatThePageHolds)
{
    make(8);
    const QByteArray p = page(1);
    // The reply is address, function and byte count, then the serial and the value, then the CRC:
    // 2 * quantity + 5 bytes. So the serial starts at 3 and the value at 7, with 2 * quantity - 4
    // bytes: 4 of them for quantity 4, 32 for quantity 18.
    const auto read = [this](quint16 reg, int quantity) {
        const QByteArray frame = Hex("0103") + char(reg >> 8) + char(reg & 0xFF) + char(0) + char(quantity);
        const QByteArray r = ask(WithPlainCrc(frame));
        EXPECT_EQ(r.size(), 2 * quantity + 5) << reg;
        EXPECT_EQ(H(r.mid(3, 4)), "e1 10 00 00") << "the serial first";
        return H(r.mid(7, 2 * quantity - 4));
    };
    // A setting kept as one byte in the page is answered as 4, low byte first, hence the three
    // zeros. These reads run before admin(), as reading needs no password.
    struct Case {
        quint16 reg;
        int quantity;
        QByteArray value;
    } cases[] = {
        {0x0300, 4, p.mid(20, 1) + QByteArray(3, '\0')},   // contract hour
        {0x0360, 4, Hex("01000000")},                      // summer time on
        {0x0370, 4, p.mid(39, 1) + QByteArray(3, '\0')},   // archive mode
        {0x0410, 4, p.mid(160, 4)},                        // delta of sensor 2
        {0x0510, 4, p.mid(88, 4)},                         // B of sensor 1
        {0x09B0, 4, p.mid(264, 4)},                        // max of sensor 6
        {0x0020, 18, p.mid(396, 32)},                      // analog string
        {0x0040, 18, p.mid(428, 32)},                      // organisation
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(c.reg, c.quantity), H(c.value)) << c.reg;

    admin();
    ask(Write(0x0370, Hex("04000000")));
    ask(Write(0x0510, F32(0.125f)));
    EXPECT_EQ(read(0x0370, 4), "04 00 00 00");
    EXPECT_EQ(read(0x0510, 4), H(F32(0.125f)));
    EXPECT_EQ(H(page(1).mid(88, 4)), H(F32(0.125f)));
}

// Values the unit cannot hold are refused and leave every page as it was.
TEST_F(TmWrites, RefusedValuesLeaveThePagesAsTheyWere)
{
    // Each frame has a good CRC and breaks one rule. Hour 24 is 18 in hex, which has nothing to do
    // with the exception 0x18; 0000C07F is 7FC00000 low byte first, a float NaN; the 8-byte delta
    // comes as 6 registers where 4 are right.
    struct Case {
        const char* what;
        QByteArray frame;
        int exception;
    } cases[] = {
        {"contract hour 24", Write(0x0300, Hex("18000000")), 0x18},
        {"archive mode 7", Write(0x0370, Hex("07000000")), 0x18},
        {"summer time 2", Write(0x0360, Hex("02000000")), 0x18},
        {"a threshold that is no number", Write(0x0900, Hex("0000C07F")), 0x18},
        {"another unit's serial", Write(0x0900, F32(1.0f), 4322), 0x17},
        {"a delta of 8 bytes", Write(0x0400, F32(1.0f) + F32(2.0f)), 0x03},
    };
    make(8);
    // With access granted, the refusals can only come from the frames themselves.
    admin();
    const QByteArray page1 = page(1), page2 = page(2), page4 = page(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(H(ask(c.frame)), H(Refused(c.exception)));
        EXPECT_EQ(sim->received().back().exception, c.exception);
    }
    EXPECT_EQ(H(page(1)), H(page1));
    EXPECT_EQ(H(page(2)), H(page2));
    EXPECT_EQ(H(page(4)), H(page4));
}

// The writes heard, in order, with their codes, value texts and answers;
// the clock also shows in page 4.
TEST_F(TmWrites, TheReceivedListKeepsCodesAndTextsInOrder)
{
    make(8, TmVariant::Tmas);
    // Time stands still for the unit, so the clock written below cannot move on before page 4 and
    // clockSeconds() are compared with it.
    sim->device().setTimeSource([] { return qint64(0); });
    const QDateTime at(QDate(2026, 12, 18), QTime(10, 30), Qt::UTC);
    // The first write comes before the password: refused with 0x15, it is listed all the same.
    // Register 0x0A10 is code 147 on this variant, where the other one has 100.
    const struct {
        QByteArray frame;
        int code;
        const char* text;
        int exception;
    } steps[] = {
        {Write(0x0300, Hex("08000000")), 20, "8", 0x15},
        {kAdminPassword, 53, "1234", 0},
        {Write(0x0300, Hex("08000000")), 20, "8", 0},
        {Write(0x0340, Le32(nc::DeviceSeconds(at))), 16, "18.12.2026 10:30", 0},
        {Write(0x0900, F32(0.35f)), 83, "0.35", 0},
        {Write(0x0A10, F32(-1.5f)), 147, "-1.5", 0},
        {Write(0x0370, Hex("06000000")), 137, "6", 0},
        {Write(0x0040, Text32(QStringLiteral("Облгаз"))), 45, "Облгаз", 0},
    };
    std::vector<int> codes;
    QStringList texts;
    for (const auto& s : steps) {
        ask(s.frame);
        codes.push_back(s.code);
        texts << QString::fromUtf8(s.text);
        EXPECT_EQ(sim->received().back().exception, s.exception) << s.code;
    }
    EXPECT_EQ(sim->receivedCodes(), codes);
    EXPECT_EQ(sim->receivedTexts(), texts);
    // The bytes are hex: 1e is minute 30, 0a hour 10, 12 day 18, 0c month 12 and 1a year 26,
    // counted from 2000.
    EXPECT_EQ(H(page(4).mid(12, 6)), "00 1e 0a 12 0c 1a") << "second, minute, hour, day, month, year";
    EXPECT_EQ(sim->device().clockSeconds(), nc::DeviceSeconds(at));

    sim->clearReceived();
    EXPECT_TRUE(sim->receivedCodes().empty());
    ask(Write(0x0910, F32(1.0f)));
    EXPECT_EQ(sim->receivedCodes(), std::vector<int>{84});
}

// The writer's failure switches: one code refused, and a line that dies
// after a number of writes.
TEST_F(TmWrites, ARefusedCodeAndADeadLineKeepNothing)
{
    make(8);
    // Code, exception and how often: the first write with code 84 gets 0x16, the second goes
    // through.
    sim->refuseCode(84, 0x16, 1);
    admin();
    const QByteArray before = page(1);
    EXPECT_EQ(H(ask(Write(0x0910, F32(2.0f)))), H(Refused(0x16)));
    EXPECT_EQ(H(page(1)), H(before)) << "a refused write changes nothing";
    EXPECT_EQ(H(ask(Write(0x0900, F32(0.5f)))), H(Ack(0x0900))) << "other codes go on";
    EXPECT_EQ(H(ask(Write(0x0910, F32(2.0f)))), H(Ack(0x0910))) << "refused once only";

    // A new unit has no access, so the password is the first of the three writes allowed; the
    // contract hour and summer time are the other two.
    make(8);
    sim->silenceAfterWrites(3);
    admin();
    EXPECT_EQ(H(ask(Write(0x0300, Hex("03000000")))), H(Ack(0x0300)));
    EXPECT_EQ(H(ask(Write(0x0360, Hex("00000000")))), H(Ack(0x0360)));
    EXPECT_EQ(ask(Write(0x0370, Hex("01000000"))), QByteArray()) << "the fourth write finds the line dead";
    EXPECT_EQ(ask(Hex("80015E4F")), QByteArray()) << "and so does a page read";
    // A write that finds the line dead is not even listed.
    EXPECT_EQ(sim->receivedCodes(), (std::vector<int>{53, 20, 22}));
    // The line no longer answers a page request, so the page is looked at in the simulator itself,
    // at the same offsets as in a read.
    EXPECT_EQ(int(sim->paramPage()[39]), 2) << "the archive mode as the unit started";
    EXPECT_EQ(int(sim->paramPage()[20]), 3) << "the contract hour written before";
}

// The switches from the command line, with the writes logged as they come.
TEST_F(SornTest, SornSimTelemechTakesTheWriterFaults)
{
    // The error is a part of the expected message. The accepted line gives one code with an
    // exception and one without, which gets 0x18; 300 is more than one byte can hold. The newcorr
    // device takes neither switch.
    struct Parse {
        QStringList args;
        const char* error;   // nullptr: accepted
    } parses[] = {
        {{"telemech", "--port", "COM1", "--refuse-code", "84=22", "--refuse-code", "85", "--silent-after-writes",
          "4"},
         nullptr},
        {{"telemech", "--port", "COM1", "--refuse-code", "x"}, "bad refused code"},
        {{"telemech", "--port", "COM1", "--refuse-code", "84=300"}, "bad refused code"},
        {{"telemech", "--port", "COM1", "--silent-after-writes", "-1"}, "bad number of writes"},
        {{"newcorr", "--port", "COM1", "--refuse-code", "84"}, "telemechanics unit's"},
        {{"newcorr", "--port", "COM1", "--silent-after-writes", "2"}, "telemechanics unit's"},
    };
    for (const Parse& c : parses) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QString error;
        const std::optional<SimOptions> o = ParseSimArgs(c.args, &error);
        EXPECT_EQ(o.has_value(), c.error == nullptr) << error.toStdString();
        if (c.error)
            EXPECT_TRUE(error.contains(QLatin1String(c.error))) << error.toStdString();
        else
            EXPECT_EQ(o->refuseCodes, (std::vector<std::pair<int, int>>{{84, 22}, {85, 0x18}}));
    }

    QProcess p;
    const QString link = folder.path("Ports/COM5");
    QString said;
    ASSERT_TRUE(StartSornSim(p,
                             {"telemech", "--port", "COM5", "--program-folder", folder.path(), "--password", "1234",
                              "--refuse-code", "84=22", "--silent-after-writes", "3"},
                             link, &said))
        << said.toStdString();
    {
        ProgramEnd port;
        ASSERT_TRUE(port.open(link));
        ASSERT_TRUE(port.write(kAdminPassword));
        EXPECT_EQ(H(port.read(8)), H(Ack(0x0730)));
        // A refused write counts too: the password, this one and the threshold after it make the
        // three, and then the line is dead.
        ASSERT_TRUE(port.write(Write(0x0910, F32(2.0f))));
        EXPECT_EQ(H(port.read(5)), H(Refused(22)));
        ASSERT_TRUE(port.write(Write(0x0900, F32(0.5f))));
        EXPECT_EQ(H(port.read(8)), H(Ack(0x0900)));
        ASSERT_TRUE(port.write(Hex("80015E4F")));
        const QByteArray dead = port.read(1, 500);
        EXPECT_TRUE(dead.isEmpty()) << "silent after three writes";
    }
    // The log is looked at only after the simulator has been stopped; exceptions stand there in
    // decimal, 0x16 as 22.
    EXPECT_TRUE(InterruptSornSim(p, &said)) << said.toStdString();
    EXPECT_TRUE(said.contains("code 53 \"1234\" kept")) << said.toStdString();
    EXPECT_TRUE(said.contains("code 84 \"2\" refused with 22")) << said.toStdString();
    EXPECT_TRUE(said.contains("code 83 \"0.5\" kept")) << said.toStdString();
}
