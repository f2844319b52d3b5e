// The sixteen parameters of a household meter's group write and the
// administrator password before them, against the register map: frames
// written out byte by byte for the device with serial 4321 (E1 10 00 00).
#include "sim/lib/NewCorrSim.h"
#include "sim/lib/SimCli.h"
#include "support/Support.h"

using namespace sim;

namespace {

QByteArray Hex(const char* text) { return QByteArray::fromHex(text); }

// Unstarted: the bytes go in with feed(), the replies come out of output().
class NcHousehold : public SornTest {
protected:
    NcHousehold() : sim(BuildNewCorrImage({}))
    {
        sim.device().setTimeSource([] { return qint64(0); });   // the clock stands still
        QObject::connect(&sim, &NewCorrSim::output, [this](const QByteArray& b, int, int) { replies += b; });
    }
    std::string ask(const char* frame)
    {
        replies.clear();
        sim.feed(Hex(frame));
        return replies.toHex(' ').toStdString();
    }
    static std::string H(const char* hex) { return Hex(hex).toHex(' ').toStdString(); }
    void refuseOnce(quint16 reg, int code)
    {
        FaultRule r;
        r.fault = Fault::ModbusError;
        r.value = code;
        r.times = 1;
        r.when = NewCorrSim::ForRegister(reg);
        sim.addFault(r);
    }

    NewCorrSim sim;
    QByteArray replies;
};

// Code 53, the administrator's password entry (register 1840), with the
// number all passwords hold at the start.
constexpr const char* kPassword = "01100730000408E1100000000000002338";
constexpr const char* kPasswordAck = "011007300004C0B1";
constexpr const char* kRefused18 = "0190184C0A";
constexpr const char* kNoAccess = "0190158DCF";

struct Item {
    int code;
    quint16 reg;
    const char* what;
    const char* write;
    const char* ack;
    const char* read;
    const char* readReply;   // the value written, read back
};

// In the order the group is written; the meter reading goes as 8 bytes
// with quantity 6 and reads back as 12 with quantity 8.
const Item kItems[] = {
        {47, 96, "personal account",
         "01100060001224E110000030313233343536373839000000000000000000000000000000000000000000001174",
         "011000600012401A", "010300600012C5D9",
         "010324E110000030313233343536373839000000000000000000000000000000000000000000005698"},
        {45, 64, "locality",
         "01100040001224E1100000EC2E20D1F3ECE8000000000000000000000000000000000000000000000000008167",
         "01100040001241D0", "010300400012C413",
         "010324E1100000EC2E20D1F3ECE800000000000000000000000000000000000000000000000000479E"},
        {44, 80, "address",
         "01100050001224E1100000E2F3EB2E20D1B3F7EEE2E02C20313200000000000000000000000000000000009064",
         "0110005000124015", "010300500012C5D6",
         "010324E1100000E2F3EB2E20D1B3F7EEE2E02C20313200000000000000000000000000000000009737"},
        {46, 32, "meter type",
         "01100020001224E1100000473420536F726E000000000000000000000000000000000000000000000000007116",
         "01100020001241CE", "010300200012C40D",
         "010324E1100000473420536F726E0000000000000000000000000000000000000000000000000034D1"},
        {82, 160, "EIC",
         "011000A0001224E1100000353658533030303053494D303939393900000000000000000000000000000000A631",
         "011000A000124026", "010300A00012C5E5",
         "010324E1100000353658533030303053494D303939393900000000000000000000000000000000E7A0"},
        {15, 512, "pulse factor: item 100",
         "01100200000408E1100000010000006E81",
         "011002000004C072", "01030200000445B1",
         "010308E1100000010000004A6E"},
        {10, 528, "Qmax",
         "01100210000408E11000000000C040FF72",
         "011002100004C1B7", "0103021000044474",
         "010308E11000000000C0401A62"},
        {9, 560, "Qmin",
         "01100230000408E11000000AD7233D443C",
         "011002300004C07D", "01030230000445BE",
         "010308E11000000AD7233D2093"},
        {14, 640, "meter number",
         "01100280000408E110000040E20100D965",
         "011002800004C19A", "0103028000044459",
         "010308E110000040E20100FFF4"},
        {16, 832, "clock",
         "01100340000408E1100000402F072F0B26",
         "011003400004C05A", "0103034000044599",
         "010308E1100000402F072F2C77"},
        {20, 768, "contract hour",
         "01100300000408E1100000090000006E60",
         "011003000004C18E", "010303000004444D",
         "010308E110000009000000480E"},
        {22, 864, "summer time on",
         "01100360000408E110000001000000EC80",
         "011003600004C190", "0103036000044453",
         "010308E1100000010000004A6E"},
        {12, 544, "Qtrn",
         "01100220000408E11000000000803E0ED2",
         "011002200004C1B8", "010302200004447B",
         "010308E11000000000803EAB82"},
        {13, 576, "Qtrs",
         "01100240000408E11000006F12033CD3B2",
         "011002400004C1A6", "0103024000044465",
         "010308E11000006F12033CF662"},
        {80, 704, "meter output",
         "011002C0000408E1100000020000006D84",
         "011002C00004C04E", "010302C00004458D",
         "010308E1100000020000004A2A"},
        {11, 592, "meter reading, thousandths",
         "0110025000060CE11000004E61BC000000000053F0",
         "01100250000641A2", "01030250000845A5",
         "010310E11000004E61BC000000000000000000A970"},
};

}  // namespace

TEST_F(NcHousehold, EachItemIsKeptAfterThePasswordAndReadsBack)
{
    EXPECT_EQ(ask(kItems[0].write), H(kNoAccess)) << "nothing is written before the password";
    EXPECT_EQ(ask(kPassword), H(kPasswordAck));
    for (const Item& i : kItems) {
        SCOPED_TRACE(i.what);
        EXPECT_EQ(ask(i.write), H(i.ack));
        EXPECT_EQ(ask(i.read), H(i.readReply));
    }
}

// Any one of them can be refused: the refusal comes back, the value stays
// what it was, the other items and a second try go through.
TEST_F(NcHousehold, AnyOneItemCanBeRefusedAndKeepsItsValue)
{
    ASSERT_EQ(ask(kPassword), H(kPasswordAck));
    for (const Item& i : kItems) {
        SCOPED_TRACE(i.what);
        const std::string before = ask(i.read);
        refuseOnce(i.reg, 0x18);
        EXPECT_EQ(ask(i.write), H(kRefused18));
        EXPECT_EQ(ask(i.read), before) << "a refused write changes nothing";
        EXPECT_EQ(ask(i.write), H(i.ack));
        EXPECT_EQ(ask(i.read), H(i.readReply));
    }
}

// A refused password entry opens nothing.
TEST_F(NcHousehold, ARefusedPasswordOpensNoLevel)
{
    refuseOnce(1840, 0x18);
    EXPECT_EQ(ask(kPassword), H(kRefused18));
    EXPECT_EQ(sim.device().accessLevel(), 0);
    EXPECT_EQ(ask(kItems[0].write), H(kNoAccess));
    EXPECT_EQ(ask(kPassword), H(kPasswordAck));
    EXPECT_EQ(ask(kItems[0].write), H(kItems[0].ack));
}

// From the command line an item is refused by its register.
TEST(NcHouseholdCli, RefusalOfOneRegister)
{
    QString error;
    const std::optional<SimOptions> o =
        ParseSimArgs({"newcorr", "--port", "COM3", "--fault", "exception=24:1@640"}, &error);
    ASSERT_TRUE(o) << error.toStdString();
    ASSERT_EQ(o->faults.size(), 1u);
    const FaultRule& r = o->faults[0];
    EXPECT_EQ(r.value, 24);
    EXPECT_EQ(r.times, 1);
    ASSERT_TRUE(r.when);
    EXPECT_TRUE(r.when(Hex("01100280000408E110000040E20100D965")));
    EXPECT_FALSE(r.when(Hex("01100060001224E110000030313233343536373839000000000000000000000000000000000000000000001174")));
}
