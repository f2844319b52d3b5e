// The newer corrector and its transfer unit over their pseudo-terminals, with
// every request written out here byte by byte.
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <memory>

#include "ProgramEnd.h"
#include "sim/lib/ClassicSim.h"
#include "sim/lib/NewCorrSim.h"
#include "sim/lib/ScannerPeers.h"
#include "sim/lib/SimCli.h"
#include "support/Support.h"

using namespace sim;

namespace {

// QByteArray::fromHex passes over characters that are not hex digits, so a literal with
// underscores in it still decodes to the bytes around them.
QByteArray Hex(const char* text) { return QByteArray::fromHex(text); }

// Gathers a fault, its argument and a repeat count into one rule. Tests that need the line back to
// normal after a single reply pass 1 as times.
FaultRule Rule(Fault f, int value = -1, int times = -1)
{
    FaultRule r;
    r.fault = f;
    r.value = value;
    r.times = times;
    return r;
}

// The page number a page carries in its head, and its complement.
bool HeadNames(const QByteArray& page, int n)
{
    // The size is tested first, so a short or empty reply yields false before any byte is indexed.
    // The casts to quint8 keep bytes above 0x7F from comparing as negative numbers. Page 2333 is
    // 0x091D, so its head must read 1D 09 E2 F6: low byte, high byte, then the same two inverted.
    return page.size() == 528 && quint8(page[0]) == (n & 0xFF) && quint8(page[1]) == (n >> 8) &&
           quint8(page[2]) == quint8(~n & 0xFF) && quint8(page[3]) == quint8((~n >> 8) & 0xFF);
}

// Runs one simulated corrector for each test. SetUp builds an image, hands it to the simulator and
// opens the simulator's port; the test then writes raw frames through `port` and compares what
// comes back with `image`, the pages as they were built. Tests reach the device's inner state and
// its fault rules through sim().
class NewCorrSimTest : public SornTest {
protected:
    // The order is fixed: the image must exist before the simulator is made from it, and
    // portPath() is asked only after start() has succeeded. A failed ASSERT here keeps the test
    // body from running.
    void SetUp() override
    {
        // Three days give 72 hourly records, which at four a page take up pages 8-25. Page 8, the
        // target of most fault cases, is therefore a written page with four good records.
        options.days = 3;
        image = BuildNewCorrImage(options, &expect);
        m_sim = std::make_unique<NewCorrSim>(image);
        // ParameterFramesReadWriteAndRefuse writes the clock and expects the very same bytes on
        // reading it back, which a running time source could alter between the two steps.
        m_sim->device().setTimeSource([] { return qint64(0); });   // the clock register stands still
        QString error;
        ASSERT_TRUE(m_sim->start(&error)) << error.toStdString();
        ASSERT_TRUE(port.open(m_sim->portPath()));
    }

    NewCorrSim& sim() { return *m_sim; }

    // Sends one request and collects up to replyLength bytes. The result can be shorter when less
    // arrives, so callers compare the size or the whole content. The write is checked with EXPECT
    // because gtest's ASSERT macros cannot be used in a function that returns a value.
    QByteArray ask(const QByteArray& frame, int replyLength)
    {
        EXPECT_TRUE(port.write(frame));
        return port.read(replyLength);
    }
    // Nothing came for the last request: page 1 is the next thing answered.
    void expectLineQuiet()
    {
        // Any byte left over from the request before would come first and shift this reply, so the
        // head would no longer read 01 00 FE FF. The call is itself a page request: a live rule
        // that fits page 1 would act on it, so callers use it when their rule is spent or meant
        // for something else.
        const QByteArray next = ask(Hex("80015E4F"), 528);
        EXPECT_TRUE(HeadNames(next, 1)) << next.left(8).toHex(' ').toStdString();
    }

    NewCorrImageOptions options;
    NewCorrExpectation expect;
    NewCorrImage image;
    ProgramEnd port;

private:
    // Held by pointer because the simulator can be made only in SetUp, from the finished image.
    std::unique_ptr<NewCorrSim> m_sim;
};

}  // namespace

// Ties the frame builders of `nc` to bytes typed out by hand. The other tests send mostly such
// literals, so a builder and a parser that share one mistake cannot agree with each other
// unnoticed.
TEST(NewCorrWire, FramesAndBlankPageAsWritten)
{
    // A page request is the page number, high byte first, with 0x80 set in the first byte, and two
    // check bytes: 2333 is 0x091D and gives 89 1D 59 D6. The stream request has its numbers low
    // byte first, so page 8 and count 50 appear as 08 00 and 32 00.
    struct Case {
        QByteArray built, expected;
    } cases[] = {
        {nc::PageRequest(0), Hex("80009F8F")},
        {nc::PageRequest(1), Hex("80015E4F")},
        {nc::PageRequest(4), Hex("80049E4C")},
        {nc::PageRequest(8), Hex("80089E49")},
        {nc::PageRequest(2333), Hex("891D59D6")},
        {nc::StreamRequest(8, 50), Hex("1EE16996080032000000EB88")},
        {nc::StreamStop(), Hex("1EE19669F9B4")},
        {nc::ReadRequest(1, 0, 4), Hex("0103000000044409")},
        {nc::WriteRequest(1, 0x340, 4, 4321, Hex("00000000")), Hex("01100340000408E1100000000000006CC3")},
        {nc::Exception(1, 0x10, 0x17), Hex("0190170C0E")},
        {nc::ShortBlock(5), Hex("0500FD1F")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.built.toHex(' '), c.expected.toHex(' '));

    // A blank page has its number in another place than a written one: 07 00 and its complement F8
    // FF stand at bytes 16-19, not 0-3, so HeadNames does not fit it. The three checks below cover
    // 20 + 506 + 2 = 528 bytes, the whole page.
    const QByteArray blank = nc::BlankPage(7);
    ASSERT_EQ(blank.size(), 528);
    EXPECT_EQ(blank.left(20).toHex(' '), "4e 6f 74 49 6e 66 20 20 37 00 00 00 00 00 00 00 07 00 f8 ff");
    EXPECT_EQ(blank.right(2).toHex(' '), "95 7a");
    EXPECT_EQ(blank.mid(20, 506), QByteArray(506, '\0'));
}

// Works on the image and its page file alone, with no simulator running. It checks the layout of
// the pages first and then that a file written and read back gives the same replies.
TEST_F(SornTest, NewCorrImagePageFileHoldsEveryPageAtItsPlace)
{
    NewCorrImageOptions o;
    o.serial = 1234;
    o.days = 2;
    NewCorrExpectation expect;
    const NewCorrImage img = BuildNewCorrImage(o, &expect);
    const QByteArray file = img.prbBytes();
    // 1232352 is 2334 times 528: pages 0 to 2333 lie back to back without a file header, which is
    // why page n can be cut out at n * 528.
    ASSERT_EQ(file.size(), 1232352);
    auto page = [&](int n) { return file.mid(n * 528, 528); };

    // Passport: software text at 20, configuration word at 62, serial at 77,
    // production time (10.05.2023 08:30) at 81, complex serial at 85,
    // maximum pressure (6.0) at 93.
    const QByteArray p0 = page(0);
    EXPECT_EQ(p0, img.page(0));
    EXPECT_TRUE(EndsWithInvertedCrc(p0));
    // The twenty bytes run over four fields, low byte first: serial 1234 is 0x04D2 and reads D2 04
    // 00 00, the production time is 0x2BEE1288 = 737022600 seconds since 01.01.2000, and the last
    // four bytes, 00 00 C0 40, are the float 6.0.
    EXPECT_EQ(p0.mid(77, 20).toHex(' '), "d2 04 00 00 88 12 ee 2b db ae 0a 00 00 00 00 00 00 00 c0 40");
    EXPECT_EQ(p0.mid(62, 2).toHex(' '), "11 00");
    EXPECT_TRUE(p0.mid(20, 42).startsWith(o.software));

    // Pages never written are the blank pages; the state page carries the
    // plain trailer; the others the complemented one.
    EXPECT_EQ(page(7), nc::BlankPage(7));
    EXPECT_EQ(page(2000), nc::BlankPage(2000));
    EXPECT_TRUE(EndsWithPlainCrc(page(2332)));
    // The two trailers are bitwise complements of each other, so a page can pass only one of the
    // two checks. This line proves that page 2332 really has the other kind.
    EXPECT_FALSE(EndsWithInvertedCrc(page(2332)));
    for (int n : {1, 2, 3, 4, 8, 2333})
        EXPECT_TRUE(EndsWithInvertedCrc(page(n)) && HeadNames(page(n), n)) << n;

    // Hourly records: 4 a page from page 8, each with its own CRC, numbered
    // and stamped an hour apart up to the device clock.
    int good = 0;
    quint32 lastTime = 0;
    // Two days make 48 records. Record rec lies on page 8 + rec / 4 at byte 12 + (rec % 4) * 128;
    // record 5, for example, is on page 9 at byte 140. Four records end at byte 524, clear of the
    // page's CRC in its last two bytes.
    for (int rec = 0; rec < 48; ++rec) {
        const QByteArray r = page(8 + rec / 4).mid(12 + (rec % 4) * 128, 128);
        // A record has its CRC in front, in bytes 0-1, taken over the 126 bytes after it.
        // WithPlainCrc appends the CRC instead, so the last two bytes of its result are compared
        // with the first two of the record.
        if (WithPlainCrc(r.mid(2)).right(2) == r.left(2))
            ++good;
        // Record numbers start at 1 while ring slots start at 0, so the record in slot 0 is number
        // 1.
        EXPECT_EQ(quint8(r[2]) | (quint8(r[3]) << 8), rec + 1);
        // Each byte is widened to quint32 before it is shifted; a top byte of 0x80 or more shifted
        // left by 24 would not fit a signed int.
        const quint32 t = quint32(quint8(r[4])) | quint32(quint8(r[5])) << 8 | quint32(quint8(r[6])) << 16 |
                          quint32(quint8(r[7])) << 24;
        if (rec > 0) {
            EXPECT_EQ(t - lastTime, 3600u);
        }
        lastTime = t;
    }
    EXPECT_EQ(good, 48);
    EXPECT_EQ(nc::FromDeviceSeconds(lastTime), o.until);
    EXPECT_EQ(page(20), nc::BlankPage(20)) << "48 records fill pages 8-19 only";
    // Page 4: the clock from byte 12 and the hourly write pointer at 364,
    // on the newest record.
    EXPECT_EQ(page(4).mid(12, 6).toHex(' '), "00 00 09 0f 03 18");
    // 0x2F is 47: the pointer names the slot of the newest record, counted from 0, not the number
    // of records, which is 48.
    EXPECT_EQ(page(4).mid(364, 2).toHex(' '), "2f 00");
    EXPECT_EQ(expect.hourlyRecords, 48);

    // Read back, the file serves the same pages.
    const QString path = folder.path("EEx_NewC/" + NewCorrPrbName("Nj", 1234));
    // The serial is padded with zeros to six digits in the file name, 1234 becoming 001234.
    EXPECT_TRUE(path.endsWith("pb_Nj001234.prb"));
    ASSERT_TRUE(img.writePrb(path));
    const std::optional<NewCorrImage> back = NewCorrImage::readPrb(path);
    ASSERT_TRUE(back);
    // Replies are compared, not just page bytes, because a page that was never written has to keep
    // that state through the file. Pages 5 and 20 stand for it in this list.
    for (int n : {0, 4, 5, 8, 19, 20, 2332, 2333})
        EXPECT_EQ(back->reply(n), img.reply(n)) << n;
}

TEST_F(NewCorrSimTest, PageRequestsGetPagesNoDataAndRefusals)
{
    // `page` decides how a reply is judged: 0 and above is a page of the image, -1 means 528 bytes
    // of 0xFF. A case with a refusal is caught by its `refusal` text before `page` is looked at.
    struct Case {
        const char* request;
        int page;   // -1: no data; -2: refusal
        const char* refusal;
    } cases[] = {
        {"80009F8F", 0, nullptr},
        {"80015E4F", 1, nullptr},
        {"80049E4C", 4, nullptr},
        {"80089E49", 8, nullptr},
        {"891D59D6", 2333, nullptr},
        {"80055F8C", -1, nullptr},           // page 5 is never written
        {"891E19D7", -2, "091E7817"},       // page 2334 is beyond the image
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        if (c.refusal) {
            // A refusal is four bytes: the page number, high byte first and without the 0x80 of
            // the request, then two check bytes. Page 2334 is 0x091E, hence 09 1E.
            EXPECT_EQ(ask(Hex(c.request), 4).toHex(' '), Hex(c.refusal).toHex(' '));
            continue;
        }
        const QByteArray reply = ask(Hex(c.request), 528);
        ASSERT_EQ(reply.size(), 528);
        if (c.page < 0) {
            // On the line a page never written is 0xFF throughout, unlike in the page file, where
            // nc::BlankPage stands in its place.
            EXPECT_EQ(reply, QByteArray(528, char(0xFF)));
            continue;
        }
        EXPECT_EQ(reply, image.page(c.page));
        EXPECT_TRUE(HeadNames(reply, c.page));
        EXPECT_TRUE(EndsWithInvertedCrc(reply));
    }
}

TEST_F(NewCorrSimTest, WakeUpBurstAndNoiseBeforeARequestAreSkipped)
{
    // 32 x "U", a spoiled page request and a stray byte, then page 0 in two
    // pieces: only page 0 is answered.
    ASSERT_TRUE(port.write(QByteArray(32, 'U') + Hex("80009F8E") + Hex("07")));
    // The request is split in the middle, so the device must keep the first half until the rest
    // arrives instead of dropping it as noise.
    ASSERT_TRUE(port.write(Hex("8000")));
    ASSERT_TRUE(port.write(Hex("9F8F")));
    const QByteArray reply = port.read(528);
    EXPECT_EQ(reply, image.page(0));
    // A second reply would show that the spoiled request, whose last byte is 8E instead of 8F, had
    // been answered too.
    EXPECT_TRUE(port.read(1, 200).isEmpty());
    EXPECT_EQ(sim().requests(), 1);
    // Just the 32 "U" bytes count as wake-up; the spoiled frame and the stray 07 do not.
    EXPECT_EQ(sim().wakeUpBytes(), 32);
}

TEST_F(NewCorrSimTest, StreamStopAndStreamBlocks)
{
    // The stop frame gets an answer of 34 bytes and a plain CRC, and leaves the device in stream
    // mode. The tests here that ask for blocks send it before their first stream request.
    const QByteArray answer = ask(Hex("1EE19669F9B4"), 36);
    ASSERT_EQ(answer.size(), 36);
    EXPECT_TRUE(answer.left(34).contains(Hex("1EE1")));
    EXPECT_TRUE(EndsWithPlainCrc(answer));
    EXPECT_TRUE(sim().device().streamMode());

    // Pages 3-7: pages 3 and 4 whole, pages 5-7 never written: short blocks.
    const QByteArray blocks = ask(Hex("1EE16996030005000000E487"), 2 * 528 + 3 * 4);
    ASSERT_EQ(blocks.size(), 2 * 528 + 12);
    EXPECT_EQ(blocks.left(528), image.page(3));
    EXPECT_EQ(blocks.mid(528, 528), image.page(4));
    // A short block is the page number, low byte first, and a complemented CRC over those two
    // bytes. With no length field, the reader has to tell a 4-byte block from a 528-byte page by
    // its head.
    EXPECT_EQ(blocks.mid(1056).toHex(' '), "05 00 fd 1f 06 00 fd ef 07 00 fc 7f");
    EXPECT_TRUE(port.read(1, 200).isEmpty());
}

// Parameter frames of address 1 to the device with serial 4321 (E1 10 00 00).
TEST_F(NewCorrSimTest, ParameterFramesReadWriteAndRefuse)
{
    // The steps share one device and their order matters: a clock write is refused until the step
    // with the right password has raised the access level, and the read-back expects what the step
    // before it wrote. Write frames carry the serial ahead of the data, so E1 10 00 00 (4321)
    // passes and E2 10 00 00 (4322) does not. A refusal repeats the function code with 0x80 added,
    // 03 as 83 and 10 as 90, and then gives a reason byte.
    struct Step {
        const char* what;
        const char* request;
        const char* reply;   // "": no reply at all
    } steps[] = {
        {"read the serial", "0103000000044409", "010308E1100000E11000007C6B"},
        {"no such register", "010300020004E5C9", "018302C0F1"},
        {"wrong quantity", "010300000006C5C8", "0183030131"},
        {"another address", "020300000004443A", ""},
        {"another function", "010405000008F100", "01840182C0"},
        {"write with a wrong serial", "01100340000408E2100000000000002CD6", "0190170C0E"},
        {"write a read-only register", "01100000000408E11000000100000069C3", "019016CDCE"},
        {"clock without the password", "01100340000408E1100000000000006CC3", "0190158DCF"},
        {"wrong password", "01100700000408E1100000D20400001BC1", "0190158DCF"},
        {"right password", "01100700000408E1100000000000006378", "011007000004C0BE"},
        {"clock with it", "01100340000408E110000020708D2DC395", "011003400004C05A"},
        {"clock read back", "0103034000044599", "010308E110000020708D2D____"},
        {"zeroing: the serial alone", "01100510000408E1100000EA6D", "011005100004C0C3"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        QByteArray expected = Hex(s.reply);
        if (QByteArray(s.reply).contains('_'))   // the CRC worked out here
            expected = WithPlainCrc(Hex(QByteArray(s.reply).replace("_", "").constData()));
        ASSERT_TRUE(port.write(Hex(s.request)));
        // An empty reply text means silence: a frame for address 2 must bring nothing at all, not
        // even an exception.
        if (expected.isEmpty()) {
            EXPECT_TRUE(port.read(1, 200).isEmpty());
            continue;
        }
        EXPECT_EQ(port.read(int(expected.size())).toHex(' '), expected.toHex(' '));
    }
    // The level gained by the password is still there after the later reads and writes.
    EXPECT_EQ(sim().device().accessLevel(), 1);
}

// Each case arms one rule for one reply, asks for page 8 and checks the length, the content and
// the silence after it; the page 1 request at the end proves that the next reply is whole again.
TEST_F(NewCorrSimTest, FaultSwitchesSpoilTheRepliesTheyName)
{
    const QByteArray page8 = image.page(8);
    // `length` is what arrives and not what a page holds: Truncated with 10 gives 528 - 10 = 518
    // bytes, Extra with 1 gives 529. Each `check` then compares the bytes with page8 where that
    // makes sense.
    struct Case {
        Fault fault;
        int value;
        int length;   // bytes that come
        std::function<void(const QByteArray&)> check;
    } cases[] = {
        {Fault::Refuse, -1, 4, [](const QByteArray& r) { EXPECT_EQ(r.toHex(' '), "00 08 ff 89"); }},
        {Fault::NoData, -1, 528, [](const QByteArray& r) { EXPECT_EQ(r, QByteArray(528, char(0xFF))); }},
        {Fault::BadCheck, -1, 528,
         [&](const QByteArray& r) {
             // Only the last byte may differ, so the data stays intact and nothing but the CRC
             // check can catch the fault.
             EXPECT_EQ(r.left(527), page8.left(527));
             EXPECT_FALSE(EndsWithInvertedCrc(r));
         }},
        {Fault::Truncated, 10, 518, [&](const QByteArray& r) { EXPECT_EQ(r, page8.left(518)); }},
        {Fault::Extra, 1, 529, [&](const QByteArray& r) { EXPECT_EQ(r, page8 + "U"); }},
        {Fault::Chunked, 100, 528, [&](const QByteArray& r) { EXPECT_EQ(r, page8); }},
        {Fault::BadRecord, 1, 528,
         [&](const QByteArray& r) {
             EXPECT_TRUE(EndsWithInvertedCrc(r)) << "the page itself stays good";
             for (int rec = 0; rec < 4; ++rec) {
                 const QByteArray bytes = r.mid(12 + rec * 128, 128);
                 // Value 1 names the second record of the page. Its own CRC must fail while
                 // records 0, 2 and 3 still sum up, which shows that a page with a good trailer
                 // can hold a bad record.
                 EXPECT_EQ(WithPlainCrc(bytes.mid(2)).right(2) == bytes.left(2), rec != 1) << rec;
             }
         }},
        {Fault::Silent, -1, 0, [](const QByteArray& r) { EXPECT_TRUE(r.isEmpty()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FaultName(c.fault).toStdString());
        sim().faults().clear();
        sim().addFault(Rule(c.fault, c.value, 1));
        const int writesBefore = sim().line().writes();
        ASSERT_TRUE(port.write(Hex("80089E49")));
        // With Silent there is nothing to wait for; the short read after this line does the
        // checking.
        const QByteArray reply = c.length > 0 ? port.read(c.length) : QByteArray();
        EXPECT_TRUE(port.read(1, 150).isEmpty()) << "nothing more";
        c.check(reply);
        if (c.fault == Fault::Chunked) {
            // Pieces of 100 bytes cut a page into five full ones and a last one of 28, six writes
            // in total.
            EXPECT_EQ(sim().line().writes() - writesBefore, 6);
        }
        expectLineQuiet();   // the rule was for one reply only
    }

    // An exception switch answers parameter frames only.
    sim().faults().clear();
    // This rule has no repeat limit given, so it is still armed when expectLineQuiet asks for page
    // 1 and gets the normal page.
    sim().addFault(Rule(Fault::ModbusError, 0x17));
    EXPECT_EQ(ask(Hex("0103000000044409"), 5).toHex(' '), "01 83 17 01 3e");
    expectLineQuiet();
}

// A parameter frame answered with another function code: no exception,
// its CRC good; page requests pass the rule by.  Rules from the command line.
TEST_F(NewCorrSimTest, ForeignFunctionAnswersAParameterFrameWithAnotherCode)
{
    // Without a value a read (03) is answered as 04 and a write (10) as 03. Given values replace
    // the code with bit 7 cleared: 144 is 0x90 and becomes 0x10. "@" ties the rule to a register;
    // 832 is 0x340, so a read of register 0 keeps its proper code 03.
    struct Case {
        const char* rule;
        const char* request;
        const char* reply;   // the CRC worked out here
    } cases[] = {
        {"foreign-function", "0103000000044409", "010408E1100000E1100000"},   // a read: 04
        {"foreign-function=16", "0103000000044409", "011008E1100000E1100000"},
        {"foreign-function=144", "0103000000044409", "011008E1100000E1100000"},   // bit 7 cleared
        {"foreign-function", "010300020004E5C9", "010402"},   // the exception 83 02 as 04 02
        {"foreign-function", "01100700000408E1100000000000006378", "010307000004"},   // a write: 03
        {"foreign-function=6@0", "0103000000044409", "010608E1100000E1100000"},
        {"foreign-function@832", "0103000000044409", "010308E1100000E1100000"},   // another register
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        QString error;
        // The port name only completes the command line; these options are parsed for their fault
        // rule and no simulator is started from them.
        const std::optional<SimOptions> o = ParseSimArgs({"newcorr", "--port", "COM1", "--fault", c.rule}, &error);
        ASSERT_TRUE(o) << error.toStdString();
        sim().faults().clear();
        sim().addFault(o->faults.at(0));
        // Sent while the rule is armed, this page request must neither be changed by the rule nor
        // use it up before the parameter frame comes.
        expectLineQuiet();
        const QByteArray expected = WithPlainCrc(Hex(c.reply));
        EXPECT_EQ(ask(Hex(c.request), int(expected.size())).toHex(' '), expected.toHex(' '));
        EXPECT_TRUE(port.read(1, 100).isEmpty());
    }
}

// A page answered as never written or refused, late and in small pieces
// with their gap, from the command line's rules, for as many times as they
// say; the page after them comes whole.
TEST_F(NewCorrSimTest, NoDataAndRefusedPagesComeLateInPieces)
{
    // `spoilt` is the full reply while the rules last, `pieces` the writes it takes: 528 bytes in
    // pieces of 16 make 33, four bytes in pieces of 1 make 4. The four rules of a case act
    // together on one reply and share the same repeat count, so they run out together.
    struct Case {
        QStringList faults;
        int page;
        QByteArray spoilt;
        int times, lateMs, pieces, gapMs;
    } cases[] = {
        {{"late=700:2@page:0", "chunked=16:2@page:0", "chunk-gap=20:2@page:0", "no-data:2@page:0"},
         0, QByteArray(528, char(0xFF)), 2, 700, 33, 20},
        {{"refuse:1@page:8", "late=400:1@page:8", "chunked=1:1@page:8", "chunk-gap=60:1@page:8"},
         8, Hex("0008ff89"), 1, 400, 4, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faults.join(' ').toStdString());
        QStringList args = {"newcorr", "--port", "COM1"};
        for (const QString& f : c.faults)
            args << "--fault" << f;
        QString error;
        const std::optional<SimOptions> o = ParseSimArgs(args, &error);
        ASSERT_TRUE(o) << error.toStdString();
        sim().faults().clear();
        for (const FaultRule& f : o->faults)
            sim().addFault(f);
        const QByteArray request = nc::PageRequest(c.page);
        for (int i = 0; i < c.times; ++i) {
            expectLineQuiet();   // other pages are not held
            const int writesBefore = sim().line().writes();
            // Started before the write so that the lateness counts in full. The first case needs
            // 700 + 32 * 20 = 1340 ms and is held to at least 1206; port.read must be willing to
            // wait that long by default, so larger delays need a look at its timeout.
            QElapsedTimer t;
            t.start();
            ASSERT_TRUE(port.write(request));
            EXPECT_EQ(port.read(int(c.spoilt.size())).toHex(' '), c.spoilt.toHex(' '));
            // timers may fire a little early; the late start and the gaps add up
            EXPECT_GE(t.elapsed(), (c.lateMs + (c.pieces - 1) * c.gapMs) * 9 / 10);
            EXPECT_EQ(sim().line().writes() - writesBefore, c.pieces);
            EXPECT_TRUE(port.read(1, 100).isEmpty());
        }
        const int writesBefore = sim().line().writes();
        EXPECT_EQ(ask(request, 528), image.page(c.page)) << "the rules are spent";
        // A single write shows that the piece rule has run out along with the others.
        EXPECT_EQ(sim().line().writes() - writesBefore, 1);
    }
}

// sorn-sim's newer corrector ends its hourly records where the classic
// corrector's end: at --end, by default at the current hour.
TEST(SornSimEnd, NewerAndClassicRecordsEndAtTheEndAsked)
{
    const QDateTime now = QDateTime::currentDateTime();
    // Takes the digits of the local wall clock and labels them UTC, since the device times below
    // are decoded as UTC too. At 14:37 local time this is 14:00 UTC, whatever the time zone.
    const QDateTime thisHour(now.date(), QTime(now.time().hour(), 0), Qt::UTC);
    // `extra` is added to the command line. An end within an hour is cut to the full hour, 13:45
    // giving 13:00, and a date alone means midnight of that day.
    struct Case {
        QStringList extra;
        QDateTime newest;   // invalid: the current hour
    } cases[] = {
        {{"--end", "01.02.2025 13:45"}, QDateTime(QDate(2025, 2, 1), QTime(13, 0), Qt::UTC)},
        {{"--end=15.03.2024"}, QDateTime(QDate(2024, 3, 15), QTime(0, 0), Qt::UTC)},
        {{}, QDateTime()},
    };
    // The newest hourly record's time as each device keeps it.
    auto newerNewest = [](QObject& owner) {
        // Finds the simulator among the children of `owner`, so it relies on the start function
        // making it one.
        const NewCorrImage& img = owner.findChild<NewCorrSim*>()->device().image();
        // Page 4 gives the slot of the newest record. One day makes 24 records, so the slot is 23,
        // found on page 8 + 5 = 13 at byte 12 + 3 * 128 = 396.
        const int newest = int(quint8(img.page(4)[364]) | quint8(img.page(4)[365]) << 8);
        const QByteArray r = img.page(8 + newest / 4).mid(12 + (newest % 4) * 128, 128);
        return nc::FromDeviceSeconds(quint32(quint8(r[4])) | quint32(quint8(r[5])) << 8 |
                                     quint32(quint8(r[6])) << 16 | quint32(quint8(r[7])) << 24);
    };
    auto classicNewest = [](QObject& owner) {
        const ClassicImage& img = owner.findChild<ClassicSim*>()->device().image();
        // The classic record starts with its time, three bytes low byte first, counted in minutes
        // where the newer device counts seconds.
        return FromDeviceMinutes(GetLe(img.record(Area::Hourly, img.pointer(Area::Hourly)), 0, 3));
    };
    for (const Case& c : cases) {
        for (const QString kind : {"newcorr", "classic"}) {
            SCOPED_TRACE((kind + " " + c.extra.join(' ')).toStdString());
            QString error;
            const std::optional<SimOptions> o =
                ParseSimArgs(QStringList{kind, "--port", "COM1", "--days", "1"} + c.extra, &error);
            ASSERT_TRUE(o) << error.toStdString();
            // Destroying `owner` at the end of each round deletes the simulator with it, before
            // the next round starts another one under the same port name.
            QObject owner;
            QString said;
            QTextStream out(&said);
            const auto k = std::find_if(SimKinds().begin(), SimKinds().end(),
                                        [&](const SimKind& s) { return s.name == kind; });
            ASSERT_TRUE(k->start(*o, &owner, out, &error)) << error.toStdString();
            const QDateTime newest = kind == "newcorr" ? newerNewest(owner) : classicNewest(owner);
            if (c.newest.isValid()) {
                EXPECT_EQ(newest, c.newest);
            } else {   // the hour may have turned while the test ran
                EXPECT_TRUE(newest == thisHour || newest == thisHour.addSecs(3600))
                    << newest.toString(Qt::ISODate).toStdString();
            }
            // QTextStream buffers what it is given; without the flush `said` might still lack the
            // text.
            out.flush();
            EXPECT_TRUE(said.contains("up to " + newest.toString("dd.MM.yyyy HH:mm"))) << said.toStdString();
        }
    }
    QString error;
    // One wrong date format, one day that does not exist and one hour out of range: the end has to
    // be a real date in the day-first form.
    for (const char* bad : {"2025-02-01", "31.02.2025", "01.02.2025 25:00"}) {
        EXPECT_FALSE(ParseSimArgs({"newcorr", "--port", "COM1", "--end", bad}, &error)) << bad;
        EXPECT_TRUE(error.contains("bad end")) << error.toStdString();
    }
    EXPECT_FALSE(ParseSimArgs({"module", "--port", "COM1", "--end", "01.02.2025"}, &error));
    EXPECT_TRUE(error.contains("--task-date")) << error.toStdString();
    EXPECT_FALSE(ParseSimArgs({"newcorr", "--port", "COM1", "--image", "x.prb", "--end", "01.02.2025"}, &error));
    EXPECT_TRUE(error.contains("--image serves a stored one")) << error.toStdString();
}

// The transfer unit answers page requests in the same way as the corrector: pages, 0xFF for one
// never written, and a four-byte refusal past the end. Its two fault rules allow one reply each,
// so the first is spent before the second is armed.
TEST_F(SornTest, TransferUnitServesABuiltImage)
{
    NewCorrImageOptions o;
    o.serial = 777;
    const NewCorrImage img = BuildNewCorrImage(o);
    Qvu7KSSim unit;
    unit.setImage(img);
    ASSERT_TRUE(unit.start());
    ProgramEnd port;
    ASSERT_TRUE(port.open(unit.portPath()));

    ASSERT_TRUE(port.write(Hex("80009F8F")));
    const QByteArray p0 = port.read(528);
    EXPECT_EQ(p0, img.page(0));
    EXPECT_EQ(p0.mid(77, 4).toHex(' '), "09 03 00 00");
    ASSERT_TRUE(port.write(Hex("80055F8C")));
    EXPECT_EQ(port.read(528), QByteArray(528, char(0xFF)));
    ASSERT_TRUE(port.write(Hex("891E19D7")));
    EXPECT_EQ(port.read(4).toHex(' '), "09 1e 78 17");

    unit.addFault(Rule(Fault::Chunked, 200, 1));
    ASSERT_TRUE(port.write(Hex("80049E4C")));
    EXPECT_EQ(port.read(528), img.page(4));
    unit.addFault(Rule(Fault::Silent, -1, 1));
    ASSERT_TRUE(port.write(Hex("80049E4C")));
    EXPECT_TRUE(port.read(1, 200).isEmpty());
}

// Checks the option rules by parsing alone, then runs the real sorn-sim program and talks to it
// through the port link it creates.
TEST_F(SornTest, SornSimNewcorrServesItsImageAndSavesIt)
{
    QString error;
    EXPECT_FALSE(ParseSimArgs({"classic", "--port", "COM3", "--image", "x.prb"}, &error));
    EXPECT_TRUE(error.contains("newer corrector")) << error.toStdString();
    EXPECT_TRUE(ParseSimArgs({"modem", "--port", "COM3", "--bridge", "newer", "--image", "x.prb"}, &error))
        << error.toStdString();
    // The configuration word is 16 bits wide and 1FFFF needs 17.
    EXPECT_FALSE(ParseSimArgs({"newcorr", "--port", "COM3", "--config", "1FFFF"}, &error));
    EXPECT_TRUE(error.contains("bad configuration word")) << error.toStdString();
    EXPECT_TRUE(SimUsage().contains("newcorr"));

    // If an ASSERT leaves the test early, the QProcess destructor kills the child, so no simulator
    // outlives the test.
    QProcess p;
    const QString saved = folder.path("saved.prb");
    p.start(SORN_SIM_EXE, {"newcorr", "--port", "COM6", "--program-folder", folder.path(), "--serial", "1234",
                           "--days", "1", "--config", "00e0", "--save-image", saved, "--fault", "refuse:1"});
    ASSERT_TRUE(p.waitForStarted());
    const QString link = folder.path("Ports/COM6");
    // exists() follows the link while isSymLink() looks at the link itself, so both together wait
    // for a link whose target is already there.
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(link).isSymLink() && QFileInfo::exists(link); }, 10000))
        << p.readAllStandardError().toStdString();
    // Read without any further wait, so the program must have finished saving the image by the
    // time its port link appears.
    EXPECT_EQ(QFileInfo(saved).size(), 1232352);

    ProgramEnd port;
    ASSERT_TRUE(port.open(link));
    ASSERT_TRUE(port.write(Hex("80009F8F")));
    EXPECT_EQ(port.read(4).toHex(' '), "00 00 fe 4f") << "the first request is refused";
    ASSERT_TRUE(port.write(Hex("80009F8F")));
    const QByteArray p0 = port.read(528);
    EXPECT_EQ(p0.mid(77, 4).toHex(' '), "d2 04 00 00");
    // The option 00e0 is one 16-bit number, stored low byte first.
    EXPECT_EQ(p0.mid(62, 2).toHex(' '), "e0 00");
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(p0, file.read(528)) << "the page file holds what the device sends";
    port.close();
    ::kill(pid_t(p.processId()), SIGINT);
    // SIGINT has to lead to an orderly end with exit code 0. The output is read only after that,
    // when the log is complete.
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    EXPECT_TRUE(out.contains("-> 80 00 9F 8F")) << out.toStdString();
    EXPECT_TRUE(out.contains("[refuse]")) << out.toStdString();
}
