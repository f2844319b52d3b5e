// The logging controller's archives over its pseudo-terminal: records by
// function 0x42, alarm pages as memory pages, their faults, and requests
// that come byte by byte.  Expected bytes are written out here, with a CRC
// of the tests' own.
#include <QElapsedTimer>
#include <QProcess>
#include <map>
#include <memory>
#include <set>

#include "ProgramEnd.h"
#include "sim/lib/ClassicImage.h"
#include "sim/lib/ControllerSim.h"
#include "sim/lib/SimCli.h"
#include "support/ModulePeer.h"
#include "support/Support.h"

using namespace sim;

namespace {

QByteArray Hex(const char* text) { return QByteArray::fromHex(text); }

// Function 0x42 frames end in the plain CRC, while memory page frames need Complemented instead;
// mixing the two gives a frame whose check does not hold.
QByteArray Framed(const QByteArray& body) { return body + TestCrc16(body); }

// The memory frames' trailer: the CRC with each byte complemented.
QByteArray Complemented(const QByteArray& body)
{
    // For the page request 88 68 the plain CRC is 66 5E, so the frame ends in 99 A1.
    QByteArray crc = TestCrc16(body);
    for (char& c : crc)
        c = char(~quint8(c));
    return crc;
}

// A record carries its CRC in front, over the bytes that follow it. This is apart from the CRC
// that ends the frame, so one can be wrong while the other holds.
bool RecordCrcHolds(const QByteArray& record) { return record.left(2) == TestCrc16(record.mid(2)); }

// Four head bytes, a 64-byte record with its own CRC included, and the two bytes of the frame's
// CRC.
constexpr int kOpReply = 70;
// The same frame around a 32-byte record: 4 + 32 + 2.
constexpr int kChgReply = 38;
// 12 bytes of page head, the block's CRC at 12, the 510-byte block from 14 to 523, the serial at
// 524 and the complemented CRC at 526.
constexpr int kPage = 528;

// Gives each test a simulator of its own with the program's end of the line already open, so
// archives, faults and the request log never carry over from one test to the next. Tests set up
// data through archive(), dev() and sim(), then judge the bytes that come back through port.
class ControllerArchiveSimTest : public SornTest {
protected:
    void SetUp() override
    {
        // The simulator must be started before its port path can be opened. A fatal failure here
        // makes the test framework skip the test's body, so the tests may take m_sim and port as
        // ready.
        m_sim = std::make_unique<ControllerSim>();
        QString error;
        ASSERT_TRUE(m_sim->start(&error)) << error.toStdString();
        ASSERT_TRUE(port.open(m_sim->portPath()));
    }

    ControllerSim& sim() { return *m_sim; }
    ControllerDevice& dev() { return m_sim->device(); }
    ControllerArchive& archive() { return m_sim->device().archive(); }

    QByteArray askRecord(int kind, qint64 record, int count = 1)
    {
        // Any kind but 0 waits for the shorter intervention reply. The count goes out in the
        // request but does not lengthen the wait, since one record comes back whatever the count.
        return port.ask(ArchiveRequest(kind, count, quint32(record)), kind == 0 ? kOpReply : kChgReply);
    }
    QByteArray askPage(int page, int length = kPage) { return port.ask(AlarmPageRequest(page), length); }
    // Nothing comes for the frame (waits a little for a reply that must not come).
    bool unanswered(const QByteArray& frame) { return port.ask(frame, 1, 300).isEmpty(); }

    ProgramEnd port;

private:
    // Declared after port, so it is destroyed before port is.
    std::unique_ptr<ControllerSim> m_sim;
};

}  // namespace

TEST_F(ControllerArchiveSimTest, RequestsAsThePeerSendsThemAreAnswered)
{
    // The wire bytes are literals, so an error shared by the request builders and the simulator
    // would still show. Pages start at address 2152, hex 868, and a request sets the top bit: page
    // 0 goes out as 88 68 and page 127 as 88 E7.
    struct Case {
        const char* what;
        QByteArray built;
        const char* wire;
        int replyLength;
    } cases[] = {
        {"operational record 0", ArchiveRequest(0, 1, 0), "01 42 00 01 00 00 00 00 DE 03", kOpReply},
        {"alarm page 0", AlarmPageRequest(0), "88 68 99 A1", kPage},
        {"alarm page 127", AlarmPageRequest(127), "88 E7 D8 05", kPage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.built.toHex(' '), Hex(c.wire).toHex(' '));
        // The literal bytes are sent, not the built ones, so the reply does not depend on the
        // builder being right.
        EXPECT_EQ(port.ask(Hex(c.wire), c.replyLength).size(), c.replyLength);
        EXPECT_TRUE(port.read(1, 50).isEmpty()) << "nothing after the reply";
    }
}

TEST_F(ControllerArchiveSimTest, ARecordComesWithItsOwnCrcInsideTheFrame)
{
    // Every field gets a value of its own where byte order matters, so a swapped or shifted field
    // changes the expected bytes below.
    const OperationalRecord op{5,          0x32B281A8, 7, 0x12, 0x0304, {1.0f, 2.0f, 0.5f, -1.0f, 100.0f, 12.5f, 0.25f, 0.0f},
                               0xAABBCCDD, 0x11223344};
    archive().setOperational(5, op);
    InterventionRecord chg{300, 0x32B281A8, 0x0220, 1, 2, "SUMT", Hex("00"), Hex("01")};
    archive().setIntervention(300, chg);
    // The literals join without a space between them, which fromHex does not need. Numbers are
    // little-endian: the time 32B281A8 is sent as A8 81 B2 32, and 1.0f as 00 00 80 3F. With the
    // 12 zero bytes at the end the data is 62 bytes, 64 with its CRC.
    const QByteArray opData = Hex("05 00 A8 81 B2 32 07 12 04 03"
                                  "00 00 80 3F 00 00 00 40 00 00 00 3F 00 00 80 BF"
                                  "00 00 C8 42 00 00 48 41 00 00 80 3E 00 00 00 00"
                                  "DD CC BB AA 44 33 22 11 00 00 00 00 00 00 00 00 00 00 00 00");
    // Record 300 is hex 12C, hence 2C 01. The old and new values fill eight bytes each, padded
    // with zeros, which brings the data to 30 bytes, 32 with the CRC.
    const QByteArray chgData = Hex("2C 01 A8 81 B2 32 20 02 01 02 53 55 4D 54"
                                   "00 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00");
    struct Case {
        const char* what;
        int kind, count;
        qint64 record;
        QByteArray head; // the reply's first four bytes
        QByteArray data; // the record after its CRC
    } cases[] = {
        {"operational record set", 0, 1, 5, Hex("01 42 00 01"), opData},
        {"a count of 3 answers the first record", 0, 3, 5, Hex("01 42 00 03"), opData},
        {"intervention record set", 1, 1, 300, Hex("01 42 01 01"), chgData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray reply = askRecord(c.kind, c.record, c.count);
        // The expected frame is built from inside out: the record's CRC goes before its data, the
        // head before both, and the frame's CRC is then taken over all of it.
        EXPECT_EQ(reply.toHex(' '), Framed(c.head + TestCrc16(c.data) + c.data).toHex(' '));
        EXPECT_TRUE(port.read(1, 50).isEmpty()) << "one record only";
    }
    // The log keeps the order of arrival, so index 2 is the intervention request, the last case.
    ASSERT_EQ(dev().requests().size(), std::size(cases));
    EXPECT_EQ(dev().requests()[2].function, 0x42);
    EXPECT_EQ(dev().requests()[2].kind, 1);
    EXPECT_EQ(dev().requests()[2].record, 300);
}

TEST_F(ControllerArchiveSimTest, TheDefaultFillHoldsDistinctRecordsAndValidPagesToTheArchivesEnds)
{
    // Both ends of each archive and a record between: a good frame, a good
    // record CRC, its own number, times that advance.
    struct Case {
        int kind;
        qint64 record;
    } cases[] = {{0, 0}, {0, 1}, {0, 16383}, {1, 0}, {1, 1}, {1, 1023}};
    // Times are compared within one kind, which works because the cases list each kind's records
    // in rising order.
    std::map<int, quint32> lastTime;
    std::set<int> events;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " record " << c.record);
        const QByteArray reply = askRecord(c.kind, c.record);
        ASSERT_EQ(reply.size(), c.kind == 0 ? kOpReply : kChgReply);
        EXPECT_EQ(reply.right(2), TestCrc16(reply.chopped(2)));
        // Drops the four head bytes and the frame's two CRC bytes, leaving the record with its own
        // CRC at offset 0, its number at 2 and its time at 4.
        const QByteArray record = reply.mid(4, reply.size() - 6);
        EXPECT_TRUE(RecordCrcHolds(record));
        EXPECT_EQ(GetLe(record, 2, 2), quint32(c.record));
        const quint32 time = GetLe(record, 4, 4);
        if (lastTime.count(c.kind)) {
            EXPECT_GT(time, lastTime[c.kind]);
        }
        lastTime[c.kind] = time;
    }
    // Five records must give exactly these five events: the set ignores their order, but a
    // repeated event would leave it one short.
    for (int n = 0; n < 5; ++n)
        events.insert(int(GetLe(askRecord(1, n), 12, 2))); // after head, CRC, number, time
    EXPECT_EQ(events, (std::set<int>{0x0220, 0x0270, 0x0020, 0x0210, 0x0200}));

    // The first page, one in the middle and the last.
    for (const int p : {0, 64, 127}) {
        SCOPED_TRACE(p);
        const QByteArray page = askPage(p);
        ASSERT_EQ(page.size(), kPage);
        EXPECT_EQ(page.right(2), Complemented(page.left(526)));
        EXPECT_EQ(page.mid(12, 2), TestCrc16(page.mid(14, 510))) << "a valid alarm block";
        EXPECT_EQ(page.mid(524, 2).toHex(' '), "a0 11") << "serial 4512";
        EXPECT_NE(GetLe(page, 20, 4), 0u) << "sensor record 0 holds an alarm";
    }
}

TEST_F(ControllerArchiveSimTest, AnAlarmPageIsLaidOutAroundItsBlockAndNamesTheServedSerial)
{
    // Sensor records take 16 bytes each from offset 20, so index 0 lies at 20 and index 30 at 20 +
    // 30 * 16 = 500. Filling just the first and last shows up a wrong stride, and the 29 between
    // must stay zero.
    AlarmPage a;
    a.head1 = 0x1111;
    a.head2 = 0x2222;
    a.seconds = 0x32B281A8;
    a.word = 0x44332211;
    a.blockHead = 0xBEEF;
    a.blockSeconds = 0x32B10000;
    a.sensors[0] = {0x8000, 0x0102, 0x0304, 5, 7, 0x10, 0x0203};
    a.sensors[30] = {1, 2, 3, 4, 5, 6, 7};
    a.dayBits = 0x80000001;
    a.daySecondsHalf = 43200;
    archive().setAlarmPage(9, a);
    // The serial is no part of AlarmPage. It is set after the page is stored, and the page must
    // still carry it.
    dev().setSerial(0x0309);

    const QByteArray page = askPage(9);
    ASSERT_EQ(page.size(), kPage);
    EXPECT_EQ(page.left(12).toHex(' '), "11 11 22 22 a8 81 b2 32 11 22 33 44");
    EXPECT_EQ(page.mid(14, 6).toHex(' '), "ef be 00 00 b1 32") << "block bytes 1..6";
    EXPECT_EQ(page.mid(20, 16).toHex(' '), "00 80 02 01 04 03 05 00 07 10 03 02 00 00 00 00") << "sensor 1";
    EXPECT_EQ(page.mid(36, 464), QByteArray(464, '\0')) << "sensors 2..30";
    EXPECT_EQ(page.mid(500, 16).toHex(' '), "01 00 02 00 03 00 04 00 05 06 07 00 00 00 00 00") << "sensor 31";
    // The day's fields follow the 31 sensors at 20 + 31 * 16 = 516. 43200 is hex A8C0, sent as c0
    // a8 00 00.
    EXPECT_EQ(page.mid(516, 8).toHex(' '), "01 00 00 80 c0 a8 00 00") << "bits and seconds per day";
    EXPECT_EQ(page.mid(12, 2), TestCrc16(page.mid(14, 510)));
    EXPECT_EQ(page.mid(524, 2).toHex(' '), "09 03") << "the serial served at register 0";
    EXPECT_EQ(page.right(2), Complemented(page.left(526)));
}

TEST_F(ControllerArchiveSimTest, OutsideItsArchivesTheControllerRefuses)
{
    // A refused record request returns the function with its top bit set, 42 becoming C2, and a
    // code: 02 for a record or kind that does not exist, 03 for a bad count. A refused page
    // returns its address without the request's top bit. Record 65541 guards against cutting the
    // number to 16 bits, which would turn it into record 5 and get an answer.
    struct Case {
        const char* what;
        QByteArray request;
        QByteArray reply;
    } cases[] = {
        {"operational record 16384", ArchiveRequest(0, 1, 16384), Framed(Hex("01 C2 02"))},
        {"intervention record 1024", ArchiveRequest(1, 1, 1024), Framed(Hex("01 C2 02"))},
        {"record 65536 + 5", ArchiveRequest(0, 1, 65541), Framed(Hex("01 C2 02"))},
        {"archive kind 2", ArchiveRequest(2, 1, 0), Framed(Hex("01 C2 02"))},
        {"count 0", ArchiveRequest(0, 0, 0), Framed(Hex("01 C2 03"))},
        {"page address 2151", Hex("88 67") + Complemented(Hex("88 67")), Hex("08 67") + Complemented(Hex("08 67"))},
        {"page address 2280", Hex("88 E8") + Complemented(Hex("88 E8")), Hex("08 E8") + Complemented(Hex("08 E8"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(port.ask(c.request, int(c.reply.size())).toHex(' '), c.reply.toHex(' '));
        EXPECT_TRUE(port.read(1, 50).isEmpty());
    }
    // The last argument is the device address. A request for another device must get silence, not
    // a refusal.
    EXPECT_TRUE(unanswered(ArchiveRequest(0, 1, 0, 2))) << "another address";
}

TEST_F(ControllerArchiveSimTest, WithoutTheFillRecordsNotSetAreErasedAndPagesHaveNoData)
{
    // From here on just the two entries set below hold data; record 4 and page 4 are the empty
    // neighbours.
    archive().setDefaultFill(false);
    archive().setOperational(3, ControllerArchive::DefaultOperational(3));
    archive().setAlarmPage(3, ControllerArchive::DefaultAlarmPage(3));

    const QByteArray erased = askRecord(0, 4);
    ASSERT_EQ(erased.size(), kOpReply);
    EXPECT_EQ(erased.right(2), TestCrc16(erased.chopped(2))) << "the frame is good";
    // The erased record's own CRC bytes are FF as well, so the emptiness shows inside a frame that
    // is itself good.
    EXPECT_EQ(erased.mid(4, 64), QByteArray(64, char(0xFF)));
    EXPECT_TRUE(RecordCrcHolds(askRecord(0, 3).mid(4, 64)));
    // An empty page differs from an empty record: all 528 bytes are FF, trailer included, so no
    // good frame surrounds it.
    EXPECT_EQ(askPage(4), QByteArray(kPage, char(0xFF)));
    const QByteArray held = askPage(3);
    EXPECT_EQ(held.right(2), Complemented(held.left(526)));
    EXPECT_EQ(held.mid(12, 2), TestCrc16(held.mid(14, 510)));
}

TEST_F(ControllerArchiveSimTest, EachFaultSpoilsOnlyTheRecordsOrPagesItNames)
{
    // Taken before any fault is set, as the measure for the spoilt page 7 further down.
    const QByteArray goodPage7 = askPage(7);
    ASSERT_EQ(goodPage7.size(), kPage);
    // A failed ASSERT in here leaves the lambda, not the test, so the loop goes on to the next
    // probe.
    auto recordBad = [](const QByteArray& r) {
        ASSERT_EQ(r.size(), kOpReply);
        EXPECT_EQ(r.right(2), TestCrc16(r.chopped(2))) << "the frame CRC still holds";
        EXPECT_FALSE(RecordCrcHolds(r.mid(4, 64)));
    };
    // One request sent under a fault. Each case probes the place the rule names and also a
    // neighbour or the other archive, which must stay good.
    struct Probe {
        QByteArray request;
        int length;                                    // bytes to wait for; 0: none may come
        std::function<void(const QByteArray&)> check;  // unset: a good record or page
    };
    // The same fault in two forms, as a command line rule and as a call on the simulator; both
    // must give the same replies. The first case asks for record 5 twice, because a rule without a
    // count must keep working after its first use.
    struct Case {
        const char* rule; // the command line's
        std::function<void(ControllerSim&)> api;
        std::vector<Probe> probes;
    } cases[] = {
        {"bad-record@op:5",
         [](ControllerSim& s) { s.spoilRecordCrc(0, 5); },
         {{ArchiveRequest(0, 1, 5), kOpReply, recordBad},
          {ArchiveRequest(0, 1, 5), kOpReply, recordBad},
          {ArchiveRequest(0, 1, 6), kOpReply, {}},
          {ArchiveRequest(1, 1, 5), kChgReply, {}}}},
        {"bad-record@chg:3",
         [](ControllerSim& s) { s.spoilRecordCrc(1, 3); },
         {{ArchiveRequest(1, 1, 3), kChgReply,
           [](const QByteArray& r) {
               EXPECT_EQ(r.right(2), TestCrc16(r.chopped(2)));
               EXPECT_FALSE(RecordCrcHolds(r.mid(4, 32)));
           }},
          {ArchiveRequest(1, 1, 2), kChgReply, {}}}},
        {"silent@op:50-",
         [](ControllerSim& s) { s.silentFrom(0, 50); },
         {{ArchiveRequest(0, 1, 50), 0, {}},
          {ArchiveRequest(0, 1, 16383), 0, {}},
          {ArchiveRequest(0, 1, 49), kOpReply, {}},
          {ArchiveRequest(1, 1, 50), kChgReply, {}}}},
        {"refuse@page:5",
         [](ControllerSim& s) { s.refusePage(5); },
         {{AlarmPageRequest(5), 4,
           [](const QByteArray& r) { EXPECT_EQ(r.toHex(' '), (Hex("08 6D") + Complemented(Hex("08 6D"))).toHex(' ')); }},
          {AlarmPageRequest(4), kPage, {}}}},
        {"no-data@page:5",
         [](ControllerSim& s) { s.noDataPage(5); },
         {{AlarmPageRequest(5), kPage, [](const QByteArray& r) { EXPECT_EQ(r, QByteArray(kPage, char(0xFF))); }},
          {AlarmPageRequest(6), kPage, {}}}},
        {"bad-record@page:7",
         [](ControllerSim& s) { s.spoilBlockCrc(7); },
         {{AlarmPageRequest(7), kPage,
           [&](const QByteArray& r) {
               EXPECT_EQ(r.right(2), Complemented(r.left(526))) << "the page trailer still holds";
               EXPECT_NE(r.mid(12, 2), TestCrc16(r.mid(14, 510)));
               // Compares the block and the serial, bytes 14 to 525. The trailer is left out since
               // it covers the block's CRC and so changes with it.
               EXPECT_EQ(r.mid(14, 512), goodPage7.mid(14, 512)) << "only the block CRC changed";
           }},
          {AlarmPageRequest(8), kPage, {}}}},
    };
    for (const Case& c : cases) {
        for (const bool fromCommandLine : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.rule << (fromCommandLine ? " (command line)" : " (class)"));
            // Without this the previous round's rule would still be in force, and the command line
            // round could hide a class call that does nothing.
            sim().faults().clear();
            dev().clearLog();
            if (fromCommandLine) {
                QString error;
                // The arguments are just parsed for their fault. The simulator is already running,
                // so COM1 is never opened.
                const std::optional<SimOptions> o =
                    ParseSimArgs({"controller", "--port", "COM1", "--fault", c.rule}, &error);
                ASSERT_TRUE(o) << error.toStdString();
                sim().addFault(o->faults.at(0));
            } else {
                c.api(sim());
            }
            for (const Probe& p : c.probes) {
                // Length 0 stands for silence, so there is no reply to check and the probe ends
                // here.
                if (p.length == 0) {
                    EXPECT_TRUE(unanswered(p.request)) << p.request.toHex(' ').toStdString();
                    continue;
                }
                const QByteArray reply = port.ask(p.request, p.length);
                EXPECT_TRUE(port.read(1, 50).isEmpty());
                // An unset check is an empty std::function and tests false, which leads to the
                // checks for a good page or a good record.
                if (p.check) {
                    p.check(reply);
                } else if (p.length == kPage) {
                    EXPECT_EQ(reply.right(2), Complemented(reply.left(526)));
                    EXPECT_EQ(reply.mid(12, 2), TestCrc16(reply.mid(14, 510)));
                } else {
                    ASSERT_EQ(reply.size(), p.length);
                    EXPECT_EQ(reply.right(2), TestCrc16(reply.chopped(2)));
                    EXPECT_TRUE(RecordCrcHolds(reply.mid(4, p.length - 6)));
                }
            }
            // A silent fault also counts: the request must be logged although nothing was sent
            // back.
            EXPECT_EQ(dev().requests().size(), c.probes.size()) << "every request taken is logged, spoilt or not";
        }
    }
}

// One record answered late, once: the program's resend and its next
// request are taken meanwhile, and their answers follow the late one in turn.
TEST_F(ControllerArchiveSimTest, ALateRecordArrivesWhileTheNextIsAsked)
{
    // Both good answers are fetched before the fault is added, and they must differ, or the order
    // of the replies below would prove nothing.
    const QByteArray record5 = askRecord(0, 5);
    const QByteArray record6 = askRecord(0, 6);
    ASSERT_EQ(record5.size(), kOpReply);
    ASSERT_NE(record5, record6);
    QString error;
    // The rule delays one answer for operational record 5 by 1500 ms; the 1 after the colon is how
    // many times it applies.
    const std::optional<SimOptions> o =
        ParseSimArgs({"controller", "--port", "COM1", "--fault", "late=1500:1@op:5"}, &error);
    ASSERT_TRUE(o) << error.toStdString();
    sim().addFault(o->faults.at(0));
    QStringList notes;
    QObject::connect(&sim(), &ControllerSim::exchanged, &sim(),
                     [&](const QByteArray&, const QByteArray&, const QStringList& n) { notes << n.join(", "); });

    QElapsedTimer t;
    t.start();
    for (const int record : {5, 5, 6}) {   // the request, the resend, the next record
        // Waits for the simulator to report each exchange before sending the next request, so the
        // three are taken one by one. The late one is reported when taken, not when its answer
        // leaves.
        const qsizetype before = notes.size();
        ASSERT_TRUE(port.write(ArchiveRequest(0, 1, quint32(record))));
        ASSERT_TRUE(WaitUntil([&] { return notes.size() > before; }, 5000));
    }
    // The limit stays 100 ms below the delay, so a slow run skips this check rather than failing
    // it.
    if (t.elapsed() < 1400) {   // a busy machine may have taken longer to ask
        EXPECT_TRUE(port.readNow().isEmpty()) << "nothing comes before the late answer";
    }
    // The resend's answer and record 6 wait behind the late one, so three replies arrive in the
    // order asked, 210 bytes in all.
    EXPECT_EQ(port.read(3 * kOpReply), record5 + record5 + record6);
    EXPECT_GE(t.elapsed(), 1350);   // timers may fire a little early
    EXPECT_EQ(notes, QStringList({"late 1500 ms", "", ""}));
    EXPECT_EQ(askRecord(0, 5), record5);
    EXPECT_EQ(notes.size(), 4);
    EXPECT_EQ(notes.back(), "") << "the rule was for one answer";
}

TEST_F(ControllerArchiveSimTest, RequestsAreTakenWholeByteByByteAndTogether)
{
    // Record 3168's request holds a good CRC after its sixth byte: taken
    // there, the rest would begin no frame and the record never come.
    const QByteArray record = ArchiveRequest(0, 1, 3168);
    // 3168 is hex C60, sent as 60 0C, and those two bytes are also the CRC of 01 42 00 01 before
    // them.
    const QByteArray page = AlarmPageRequest(127);
    const QByteArray wantRecord = askRecord(0, 3168);
    const QByteArray wantPage = askPage(127);
    ASSERT_EQ(wantRecord.size(), kOpReply);
    ASSERT_EQ(wantPage.size(), kPage);
    // The two reference requests above must not count among the five checked at the end.
    dev().clearLog();
    for (const QByteArray& frame : {record, page}) {
        SCOPED_TRACE(frame.toHex(' ').toStdString());
        for (const char b : frame) {
            ASSERT_TRUE(port.write(QByteArray(1, b)));
            // The condition is never true, so this is a plain 10 ms pause that lets each byte
            // arrive by itself.
            WaitUntil([] { return false; }, 10);
        }
        EXPECT_EQ(port.read(frame == page ? kPage : kOpReply), frame == page ? wantPage : wantRecord);
        EXPECT_TRUE(port.read(1, 50).isEmpty());
    }
    // Three frames in one write must be split by the simulator and answered in order: 70 + 528 +
    // 70 bytes.
    EXPECT_EQ(port.ask(record + page + record, 2 * kOpReply + kPage), wantRecord + wantPage + wantRecord);
    ASSERT_EQ(dev().requests().size(), 5u);
    // The log holds the page's address, not its index: 2152 + 127 = 2279.
    EXPECT_EQ(dev().requests()[1].page, 2279);
    EXPECT_EQ(dev().requests()[4].record, 3168);
}

TEST(ControllerArchiveOptions, ArchivePlacesOfFaultsAreTheControllers)
{
    struct Parse {
        QStringList args;
        // Otherwise a piece of the message that must appear, so that a refusal for some other
        // reason does not pass.
        const char* error; // nullptr: accepted
    } parses[] = {
        {{"controller", "--port", "COM1", "--fault", "silent@op:50-", "--fault", "refuse:2@page:0-9"}, nullptr},
        {{"controller", "--port", "COM1", "--fault", "bad-record@chg:3-7"}, nullptr},
        {{"controller", "--port", "COM1", "--fault", "silent@ops:5"}, "archive place"},
        {{"controller", "--port", "COM1", "--fault", "silent@op:"}, "archive place"},
        {{"newcorr", "--port", "COM1", "--fault", "silent@op:5"}, "controller's"},
        {{"module", "--port", "COM1", "--fault", "refuse@page:5"}, "newer corrector's"},
    };
    for (const Parse& c : parses) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QString error;
        EXPECT_EQ(ParseSimArgs(c.args, &error).has_value(), c.error == nullptr) << error.toStdString();
        if (c.error) {
            EXPECT_TRUE(error.contains(QLatin1String(c.error))) << error.toStdString();
        }
    }
    const std::optional<SimOptions> o = ParseSimArgs(
        {"controller", "--port", "COM1", "--fault", "refuse:2@page:0-9", "--fault", "bad-record@chg:3-7"}, nullptr);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->faults[0].times, 2);
    // The faults index the two rules parsed above: 0 covers pages 0 to 9, 1 covers intervention
    // records 3 to 7, both ends included. A number in range does not match in the wrong archive,
    // nor does a request with another function.
    struct Fits {
        int fault;
        QByteArray request;
        bool fits;
    } fits[] = {
        {0, AlarmPageRequest(9), true},           {0, AlarmPageRequest(10), false},
        {0, ArchiveRequest(0, 1, 9), false},      {1, ArchiveRequest(1, 1, 3), true},
        {1, ArchiveRequest(1, 1, 7), true},       {1, ArchiveRequest(1, 1, 8), false},
        {1, ArchiveRequest(0, 1, 5), false},      {1, Hex("01 03 00 00 00 04 44 09"), false},
    };
    for (const Fits& f : fits) {
        SCOPED_TRACE(f.request.toHex(' ').toStdString());
        EXPECT_EQ(o->faults[size_t(f.fault)].when(f.request), f.fits);
    }
    EXPECT_TRUE(SimUsage().contains("@page:"));
}

// Runs the simulator as a separate process, so the command line, the port link in the program
// folder and the printed output are tested together, which the tests above do not reach.
TEST_F(SornTest, SornSimControllerServesArchivesWithTheArchiveFaultsAsked)
{
    QProcess p;
    const QString link = folder.path("Ports/COM6");
    QString said;
    ASSERT_TRUE(StartSornSim(p,
                             {"controller", "--port", "COM6", "--program-folder", folder.path(), "--fault",
                              "silent@op:50-", "--fault", "refuse@page:5"},
                             link, &said))
        << said.toStdString();
    {
        // The inner block closes the port before the process is interrupted.
        ProgramEnd port;
        ASSERT_TRUE(port.open(link));
        const QByteArray record = port.ask(ArchiveRequest(0, 1, 49), kOpReply);
        ASSERT_EQ(record.size(), kOpReply);
        EXPECT_TRUE(RecordCrcHolds(record.mid(4, 64)));
        EXPECT_TRUE(port.ask(ArchiveRequest(0, 1, 50), 1, 300).isEmpty());
        EXPECT_EQ(port.ask(AlarmPageRequest(5), 4).toHex(' '), (Hex("08 6D") + Complemented(Hex("08 6D"))).toHex(' '));
        EXPECT_EQ(port.ask(AlarmPageRequest(6), kPage).size(), kPage);
    }
    EXPECT_TRUE(InterruptSornSim(p, &said)) << said.toStdString();
    EXPECT_TRUE(said.contains("memory pages 2152..2279")) << said.toStdString();
    // 32 is record 50, the request that got no answer; it must appear in the output all the same.
    EXPECT_TRUE(said.contains("01 42 00 01 32 00 00 00")) << said.toStdString();
}
