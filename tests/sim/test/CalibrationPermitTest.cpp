// Calibration permission of the classic and the newer corrector, and the
// coefficient writes it guards, with frames written out byte by byte.
#include <cstring>

#include "sim/lib/ClassicSim.h"
#include "sim/lib/NewCorrSim.h"
#include "sim/lib/SimCli.h"
#include "support/Support.h"

using namespace sim;

namespace {

// Checks when the simulated correctors permit calibration, by feeding raw request bytes and
// comparing the bytes that come out. For the classic corrector the tests go on to write
// coefficients and read them back, so a permission shows in its effect as well as in its flag; for
// the newer one they stop at the flag in the permission page. The ClassicCalib fixture has no
// simulator until build() runs, so build() comes before ask() and device(). ask() empties the
// buffer, feeds a frame and returns what the output signal appended, which needs replies to be
// emitted inside feed(). The last test parses the matching command-line options.
QByteArray Hex(const char* text) { return QByteArray::fromHex(text); }
std::string H(const QByteArray& b) { return b.toHex(' ').toStdString(); }
std::string H(const char* hex) { return H(Hex(hex)); }

// A classic frame closed with its check byte, worked out here: the NOT of
// the 8-bit sum.
QByteArray Checked(QByteArray b)
{
    quint8 sum = 0;
    for (const char c : b)
        sum = quint8(sum + quint8(c));
    // For 80 03 02 21 43 the sum is 0xE9 and the check 0x16. ~ widens to int, so the cast is what
    // brings the result back to one byte.
    b.append(char(~sum));
    return b;
}

// Copies the bytes in host order, which is the wire's order on a little-endian machine: 1.02f is
// 0x3F828F5C and gives 5C 8F 82 3F, as in the handwritten frames below.
QByteArray Single(float v)
{
    QByteArray b(4, '\0');
    std::memcpy(b.data(), &v, 4);
    return b;
}

// Address 1, corrector number 4321 (E1 10).
QByteArray CoefWrite(quint8 code, float v) { return Checked(QByteArray::fromHex("82") + char(code) + Hex("06e110") + Single(v)); }
// The 06 is the length asked for: two bytes of corrector number and four of the float.
QByteArray CoefRead(quint8 code) { return Checked(QByteArray::fromHex("02") + char(code) + Hex("06")); }

// Replies without data are a status byte and its check, which for a single byte is its complement.
constexpr const char* kOk = "00FF";
constexpr const char* kRefused = "08F7";
constexpr const char* kNoAccess = "40BF";
// A request, unlike the three replies above: 40 + 04 + 04 = 0x48, and its complement is B7.
constexpr const char* kWatch = "400404B7";

// Unstarted: bytes in with feed(), replies out of output().
class ClassicCalib : public SornTest {
protected:
    // Replaces the simulator, so a test that calls this in a loop starts each case without a
    // permission left from the previous one.
    void build(char modelLetter = 'V')
    {
        ClassicDataOptions o;
        o.until = QDateTime(QDate(2024, 3, 15), QTime(9, 0), Qt::UTC);
        o.days = 0;
        o.modelLetter = modelLetter;
        m_sim = std::make_unique<ClassicSim>(BuildClassicImage(o));
        QObject::connect(m_sim.get(), &ClassicSim::output, [this](const QByteArray& b, int, int) { replies += b; });
    }
    QByteArray ask(const QByteArray& frame)
    {
        replies.clear();
        m_sim->feed(frame);
        return replies;
    }
    QByteArray ask(const char* hex) { return ask(Hex(hex)); }
    // Bit 0 of the third byte of the watch answer.
    bool watchSaysPermitted()
    {
        // The size is only expected, not asserted, because ASSERT macros cannot be used in a
        // function that returns a value; the size test in the return keeps the index in range.
        const QByteArray r = ask(kWatch);
        EXPECT_EQ(r.size(), 6);
        return r.size() > 2 && (quint8(r[2]) & 0x01);
    }
    ClassicDevice& device() { return m_sim->device(); }

    // Declared before m_sim, so it is destroyed after the simulator whose signal appends to it.
    QByteArray replies;

private:
    std::unique_ptr<ClassicSim> m_sim;
};

}  // namespace

TEST_F(ClassicCalib, PermissionFrameGuardsTheCoefficientWrites)
{
    // An empty word means any word is taken. The word travels low byte first: 0x1234 is sent as 34
    // 12, and the second 34 of that frame is its check byte.
    struct Case {
        const char* what;
        bool locked;
        std::optional<quint16> word;
        bool refuse;
        const char* permit;           // "": none sent
        const char* permitReply;
        bool permitted;               // the watch and the write see it
    } cases[] = {
        {"allowed by the corrector itself", false, {}, false, "", "", true},
        {"locked, no permission asked", true, {}, false, "", "", false},
        {"locked, any word taken", true, {}, false, "800302214316", kOk, true},
        {"the one word taken", true, quint16(0x1234), false, "800302341234", kOk, true},
        {"another word refused", true, quint16(0x1234), false, "800302214316", kRefused, false},
        {"refused whatever the word", true, {}, true, "800302341234", kRefused, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build();
        if (c.locked)
            device().lockCalibration();
        device().calibrationWord = c.word;
        device().refuseCalibration = c.refuse;
        // Taken before the write, so that a refused write can be shown to have left the old value
        // in place. Word 158 starts at byte 632.
        const float before = GetFloat(device().image().params, 4 * 158);
        if (*c.permit) {
            EXPECT_EQ(H(ask(c.permit)), H(c.permitReply));
        }
        // The watch bit reports a permission that was asked for and granted. In the first case the
        // corrector is not locked and no frame is sent, so the bit stays clear although the write
        // below succeeds.
        EXPECT_EQ(watchSaysPermitted(), c.permitted && *c.permit);
        // Kq of pair 1 (code 0xD1, word 158) := 1.02
        EXPECT_EQ(H(ask("82D106E1105C8F823F09")), H(c.permitted ? kOk : kNoAccess));
        // Reading needs no permission: a refused case still answers, with the old value.
        EXPECT_EQ(H(ask("02D10626")), H(c.permitted ? Hex("00E1105C8F823F62") : Checked(Hex("00e110") + Single(before))));
    }
}

// The permission holds until the corrector restarts.
TEST_F(ClassicCalib, RestartTakesThePermissionAway)
{
    build();
    device().lockCalibration();
    ASSERT_EQ(H(ask("800302214316")), H(kOk));
    // The restart frame carries a guard byte and its complement, A5 5A. The lock is not set again
    // afterwards, so the refusal below shows that it outlives the restart while the permission
    // does not.
    EXPECT_EQ(H(ask("820002A55A7C")), H(kOk));
    EXPECT_FALSE(watchSaysPermitted());
    EXPECT_EQ(H(ask("82D106E1105C8F823F09")), H(kNoAccess));
}

// A 1.02 corrector takes all 36 coefficients, 145..152 and 157..184, keeps
// them readable, and words 153..156 are never touched.
TEST_F(ClassicCalib, AllCoefficientsOfThe102LineWrittenAndReadBack)
{
    build('W');
    device().lockCalibration();
    // Words 153..156 lie between the two coefficient ranges, at bytes 612..627.
    const QByteArray untouched = device().image().params.mid(4 * 153, 16);
    ASSERT_EQ(H(ask("800302214316")), H(kOk));
    std::vector<quint8> codes;
    // Codes C1..C8 stand for words 145..152 and D0..EB for words 157..184, so a code's distance
    // from its range start is also the word's.
    for (int k = 0; k < 8; ++k)
        codes.push_back(quint8(0xC1 + k));
    for (int k = 0; k < 28; ++k)
        codes.push_back(quint8(0xD0 + k));
    for (size_t i = 0; i < codes.size(); ++i) {
        // A different value for each code, 1.001 to 1.036, so a write that lands in another
        // coefficient's word is noticed by the checks after the loop.
        const float v = 1.0f + 0.001f * float(i + 1);
        SCOPED_TRACE(int(codes[i]));
        EXPECT_EQ(H(ask(CoefWrite(codes[i], v))), H(kOk));
        EXPECT_EQ(H(ask(CoefRead(codes[i]))), H(Checked(Hex("00e110") + Single(v))));
    }
    EXPECT_EQ(H(device().image().params.mid(4 * 153, 16)), H(untouched));
    EXPECT_FLOAT_EQ(GetFloat(device().image().params, 4 * 145), 1.001f);
    EXPECT_FLOAT_EQ(GetFloat(device().image().params, 4 * 184), 1.036f);
}

// The newer corrector: register read, coil write with the permission word,
// permission page; the page refused on demand.
TEST_F(SornTest, NewerCorrectorPermissionPage)
{
    // The third case sends 0x1234 to a device that wants 0x4321. Its coil write is acknowledged
    // like the others, so only the permission page tells that the word was not taken.
    struct Case {
        const char* what;
        std::optional<quint16> word;
        bool refuse;
        bool permittedAfter;
    } cases[] = {
        {"any word taken", {}, false, true},
        {"the one word taken", quint16(0x1234), false, true},
        {"another word leaves it closed", quint16(0x4321), false, false},
        {"the page refused", {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewCorrSim s(BuildNewCorrImage({}));
        QByteArray replies;
        QObject::connect(&s, &NewCorrSim::output, [&](const QByteArray& b, int, int) { replies += b; });
        auto ask = [&](const char* hex) {
            replies.clear();
            s.feed(Hex(hex));
            return replies;
        };
        s.device().calibrationWord = c.word;
        s.device().refuseCalibrationPage = c.refuse;

        // 32 input registers from 0x20: the serial, then the value the word
        // is made from.
        const QByteArray regs = ask("010400200020F018");
        // Three header bytes, 32 registers of two bytes and two CRC bytes. Asserted, because the
        // parts are cut out by position next.
        ASSERT_EQ(regs.size(), 69);
        EXPECT_EQ(H(regs.left(7)), H("010440E1100000"));
        EXPECT_EQ(regs.mid(7, 4), Hex("C3175A2E"));
        EXPECT_TRUE(EndsWithPlainCrc(regs));
        EXPECT_EQ(H(ask("010F0300001002341247ED")), H("010F030000105443"));

        const QByteArray page = ask("00113E43");
        if (c.refuse) {
            // A refused page comes back as the four request bytes, so there is no flag to look at.
            EXPECT_EQ(H(page), H("00113E43"));
            continue;
        }
        // 256 data bytes and a CRC, which is inverted here but plain in the register reply.
        ASSERT_EQ(page.size(), 258);
        EXPECT_TRUE(EndsWithInvertedCrc(page));
        EXPECT_EQ(quint8(page[32]) & 0x01, c.permittedAfter ? 1 : 0);
    }
}

TEST(CalibrationCli, PermissionOptions)
{
    // The word is decimal and must fit 16 bits: 4660 is 0x1234, and 65536 is the first value too
    // large.
    struct Case {
        QStringList args;
        bool ok;
    } cases[] = {
        {{"classic", "--port", "COM3", "--calibration-word", "4660", "--calibration-locked"}, true},
        {{"classic", "--port", "COM3", "--calibration-refuse"}, true},
        {{"newcorr", "--port", "COM3", "--calibration-refuse"}, true},
        {{"classic", "--port", "COM3", "--calibration-word", "65536"}, false},
        {{"classic", "--port", "COM3", "--calibration-word", "x"}, false},
    };
    for (const Case& c : cases) {
        QString error;
        const std::optional<SimOptions> o = ParseSimArgs(c.args, &error);
        EXPECT_EQ(o.has_value(), c.ok) << c.args.join(' ').toStdString() << " " << error.toStdString();
    }
    QString error;
    const std::optional<SimOptions> o =
        ParseSimArgs({"classic", "--port", "COM3", "--calibration-word", "4660", "--calibration-locked"}, &error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->calibrationWord, 0x1234);
    EXPECT_TRUE(o->calibrationLocked);
    EXPECT_FALSE(o->calibrationRefuse);
}
