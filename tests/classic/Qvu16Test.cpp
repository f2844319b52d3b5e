// The serial transfer unit: its frames and answer checks, the carrier files,
// and its window against a scripted peer on a pseudo-terminal.

#include "ClassicFixture.h"
#include "QvuImageFixtures.h"

#include "classic/CorrectHooks.h"
#include "classic/CorrectState.h"
#include "classic/Qvu16Files.h"
#include "classic/Qvu16Form.h"
#include "classic/Qvu16Proto.h"
#include "classic/QvuImage.h"
#include "link/SerialPort.h"
#include "platform/ModalRunner.h"
#include "shell/LinkSettings.h"
#include "sim/lib/Qvu16Sim.h"
#include "support/Pty.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSocketNotifier>
#include <QSpinBox>
#include <QTest>
#include <functional>
#include <map>

namespace {
// Check byte of a frame: the complement of the byte sum, cut to eight bits. For 00 00 20 the sum
// is 20 and the check byte df. It is worked out here separately, so the tests do not lean on the
// code they check.
std::uint8_t notSum(const QByteArray& b)
{
    unsigned sum = 0;
    for (char c : b)
        sum += std::uint8_t(c);
    return std::uint8_t(~sum);
}

// Builds a whole answer. The check byte covers the head as well as the payload, so an answer is
// two bytes longer than its payload. CC and DD are heads of accepted answers, EE of a refusal.
QByteArray answer(const QByteArray& payload, char head = char(0xCC))
{
    QByteArray a = head + payload;
    return a + char(notSum(a));
}

// Block payload: data, four spare bytes, and the sum of the complemented
// pairs over the first 260 bytes, stored complemented, lowest byte first.
QByteArray blockPayload(const QByteArray& data, bool goodSum = true)
{
    QByteArray p = data + QByteArray::fromHex("01020304");
    std::uint32_t total = 0;
    // Each pair counts as a 16-bit number, lowest byte first: a pair of zero bytes adds 0xFFFF. At
    // most 130 such pairs are added, so 32 bits cannot overflow.
    for (int i = 0; i < 260; i += 2)
        total += std::uint8_t(~p.at(i)) | std::uint8_t(~p.at(i + 1)) << 8;
    // A sum that is off by one spoils the block while its data stay intact, and the frame's own
    // check byte, added later, is still right.
    if (!goodSum)
        ++total;
    // The payload comes to 256 + 4 + 4 = 264 bytes; with head and check byte that is the 266
    // expected for a block.
    for (int i = 0; i < 4; ++i)
        p.append(char(~std::uint8_t(total >> (8 * i))));
    return p;
}

QByteArray ident(const char* text) { return QByteArray(text).leftJustified(32, ' '); }

// A zone's chip-3 image of a corrector with serial number and name.
QByteArray zoneChip3(int serial, const QByteArray& name, char letter = 'V')
{
    QByteArray c(0x8000, '\0');
    c.replace(0x7D00, 32, (QByteArray("SORN-3 ver ") + letter + "47b").leftJustified(32, ' '));
    // A non-zero filling for the summed area. It has to come before the serial number and the
    // name, which lie inside this range and would be overwritten.
    for (int i = 0x7D40; i < 0x7FFE; ++i)
        c[i] = char(0x20 + i % 9);
    // The serial number is stored lowest byte first: 1234 is 0x04D2, so D2 goes to 0x7ECC and 04
    // to 0x7ECD.
    c[0x7ECC] = char(serial & 0xFF);
    c[0x7ECD] = char(serial >> 8);
    c.replace(0x7F04, 20, name.leftJustified(20, ' '));
    // Must be the last step, because the sum covers 0x7D40 to 0x7FFD with the number and the name
    // in it, and is stored right behind them.
    PutImageSum(c, 0x7D40, 0x7FFD, 0x7FFE);
    return c;
}

// The unit on the far side of COM2: answers each frame by a script.
class ScriptedUnit : public QObject {
public:
    explicit ScriptedUnit(PtyPair& pty) : m_pty(pty), m_notifier(pty.masterFd(), QSocketNotifier::Read)
    {
        // The notifier works through the event loop, so the unit answers only while the code under
        // test, or a wait in the test, lets events run.
        QObject::connect(&m_notifier, &QSocketNotifier::activated, this, [this] { take(); });
    }
    // An empty result means silence, which the program sees as a missing answer. The frame is
    // recorded in `frames` either way.
    std::function<QByteArray(const QByteArray& frame)> script;
    QList<QByteArray> frames;

private:
    void take()
    {
        // Bytes are gathered across calls, because a frame may arrive in pieces and several may
        // arrive at once. The loop takes out whole frames and leaves the rest for the next call.
        m_buf += m_pty.readFor(0);
        for (;;) {
            // The top bit of the first byte gives the length: guarded commands such as 80 01 02 5a
            // a5 have six bytes with the check byte, the others four.
            const int len = !m_buf.isEmpty() && (std::uint8_t(m_buf.at(0)) & 0x80) ? 6 : 4;
            if (m_buf.size() < len)
                return;
            const QByteArray frame = m_buf.left(len);
            m_buf.remove(0, len);
            frames << frame;
            if (script) {
                const QByteArray a = script(frame);
                if (!a.isEmpty())
                    m_pty.write(a);
            }
        }
    }
    PtyPair& m_pty;
    QSocketNotifier m_notifier;
    QByteArray m_buf;
};

class Qvu16Test : public ClassicTest {
protected:
    Qvu16Test()
    {
        setLanguage(2);
        ResetCorrectState();
        // The hooks are emptied first, then the database hook is replaced by one that just notes
        // the record kind, and then the transfer unit adds its own. Another order would wipe the
        // earlier assignments.
        CorrHook() = CorrectHooks{};
        CorrHook().startDbWrite = [this](std::uint8_t kind) { dbKinds.push_back(kind); };
        RegisterQvu16Hooks();
        QDir().mkpath(folder.path("Current"));
        LinkCfg().ComboBox_RS_USB = QStringLiteral("COM2");
        LinkCfg().CheckBox_ErUSB = false;
        // Reading two zones takes over a thousand requests, so no pause is kept between them.
        St().SendPauseMs = 0;
        // Links the pseudo-terminal as port 2 of the program folder, the COM2 chosen in the
        // settings above.
        pty.linkAs(folder.path(), 2);
    }
    ~Qvu16Test() override
    {
        // The port is closed here, while `pty` still exists; members are destroyed after this
        // body. The hooks are emptied because the database one holds `this`.
        PortClose();
        CorrHook() = CorrectHooks{};
        SetModalRunner({});
    }

    // The unit with these zones (state byte, chip images); `block` may spoil answers.
    void unitWith(const QByteArray& identText, const QByteArray& table, const std::map<int, std::array<QByteArray, 4>>& images,
                  std::function<QByteArray(int zone, int block, int tries)> spoil = nullptr)
    {
        // Copies the table, the images and `spoil`, because the script runs long after unitWith()
        // has returned. A frame it does not know gets no answer.
        peer.script = [=, this](const QByteArray& f) -> QByteArray {
            const std::uint8_t c0 = std::uint8_t(f.at(0));
            if (f == QByteArray::fromHex("000020df"))
                return answer(ident(identText));
            // The third byte of the request says how many state bytes are wanted: 16 for the large
            // unit, 8 for the small one.
            if (f.left(2) == QByteArray::fromHex("0003"))
                return answer(table.left(std::uint8_t(f.at(2))));
            if (c0 >= 0x20 && c0 < 0x40 && f.at(2) == 0) {
                // Zone and block share one number of 13 bits: 3f ff gives 0x1FFF = 8191, which is
                // zone 15, block 511.
                const int n = (c0 - 0x20) << 8 | std::uint8_t(f.at(1));
                const int zone = n / 512, block = n % 512;
                // Counted before `spoil` is asked, so the first request for a block arrives there
                // as try 1.
                const int tries = ++blockTries[n];
                if (spoil) {
                    const QByteArray a = spoil(zone, block, tries);
                    if (!a.isEmpty())
                        return a;
                }
                QByteArray data;
                // A block carries 64 bytes from each of the four chips. 512 blocks of 64 bytes
                // cover a chip's 0x8000 bytes, and a zone without an image reads as zeros.
                for (int k = 0; k < 4; ++k)
                    data += images.count(zone) ? images.at(zone)[k].mid(block * 64, 64) : QByteArray(64, '\0');
                return answer(blockPayload(data));
            }
            return {};
        };
    }

    static std::array<QByteArray, 4> zoneImage(int serial, const QByteArray& name)
    {
        std::array<QByteArray, 4> chips;
        // Chips 0 to 2 are filled with 0x10, 0x20 and 0x30, so they can be told apart. Chip 3
        // holds what identifies the corrector.
        for (int k = 0; k < 3; ++k)
            chips[k] = QByteArray(0x8000, char(0x10 * (k + 1)));
        chips[3] = zoneChip3(serial, name);
        return chips;
    }

    std::unique_ptr<TQVU_8_16> openWindow()
    {
        auto w = std::make_unique<TQVU_8_16>();
        w->show();
        // Received data must be directed to this window before a test starts a transfer. A timeout
        // is reported, but the window is still returned.
        EXPECT_TRUE(WaitUntil([] { return St().RxToQvu16; }, 3000));
        return w;
    }

    PtyPair pty;
    // Declared after `pty`, which it refers to: members are built in this order and destroyed in
    // reverse, so the unit goes first.
    ScriptedUnit peer{pty};
    // Requests per block, keyed by zone * 512 + block; a repeat after a bad answer raises the
    // count.
    std::map<int, int> blockTries;
    std::vector<std::uint8_t> dbKinds;
};
} // namespace

TEST(Qvu16Frames, CommandsAndTheirAnswerLengths)
{
    // Guarded commands carry the guard byte and its complement, as 5a a5. The reply length is the
    // payload plus head and check byte: 32 + 2 for the identification, 16 + 2 or 8 + 2 for the
    // zone table.
    struct Case {
        QByteArray command;
        const char* frame;
        int replyLength;
    } cases[] = {
        {QvuIdentCommand(), "000020df", 34},
        {QvuStateCommand(), "000104fa", 6},
        {QvuZoneTableCommand(false), "000310ec", 18},
        {QvuZoneTableCommand(true), "000308f4", 10},
        {QvuBlockCommand(0, 0), "200000df", 266},
        {QvuBlockCommand(15, 511), "3fff00c1", 266},
        {QvuGuardedCommand(QvuCmd::SelfTest, 0x5A), "8001025aa5", 3},
        {QvuGuardedCommand(QvuCmd::Erase, 0x3C), "8003023cc3", 3},
    };
    for (const Case& c : cases) {
        const QByteArray frame = QvuFrame(c.command);
        // Compares the command part alone, two hex digits a byte, since the guarded rows are
        // written without their check byte. That byte is checked on the next line.
        EXPECT_EQ(frame.left(c.command.size()).toHex(), QByteArray(c.frame).left(2 * c.command.size()));
        EXPECT_EQ(std::uint8_t(frame.back()), notSum(c.command)) << c.frame;
        EXPECT_EQ(QvuReplyLength(c.command), c.replyLength) << c.frame;
    }
    // Two whole frames are compared with fixed digits, so a mistake shared with notSum() would
    // still show.
    EXPECT_EQ(QvuFrame(QvuIdentCommand()).toHex(), "000020df");
    EXPECT_EQ(QvuFrame(QvuBlockCommand(0, 0)).toHex(), "200000df");
}

TEST(Qvu16Frames, AnswersAreCheckedWhole)
{
    // This test has no fixture to restore the language, so it is set back by hand at the end.
    St().LanguageIndex = 2;
    const QByteArray good = answer(QByteArray("abcd"));
    QByteArray badSum = good;
    badSum[5] = char(badSum[5] + 1);
    QByteArray otherHead = good;
    otherHead[0] = char(0xAB);
    // The check byte is made right again for the new head, so the answer can be turned down for
    // nothing but its head.
    otherHead[5] = char(notSum(otherHead.left(5)));
    struct Case {
        QByteArray rx;
        QvuAnswerKind kind;
    } cases[] = {
        {good, QvuAnswerKind::Accepted},
        {answer("abcd", char(0xDD)), QvuAnswerKind::Accepted},
        {QByteArray(), QvuAnswerKind::Nothing},
        {answer(QByteArray("\x01\x02\x03\x04", 4), char(0xEE)), QvuAnswerKind::Refusal},
        {good.left(5), QvuAnswerKind::WrongLength},
        {good + 'x', QvuAnswerKind::WrongLength},
        {otherHead, QvuAnswerKind::UnknownHead},
        {badSum, QvuAnswerKind::BadSum},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyQvuAnswer(c.rx, 6), c.kind) << c.rx.toHex().constData();
    // Each set bit of the refusal byte has its own text: 0x11 has bits 0 and 4 set and gives two.
    EXPECT_EQ(QvuRefusalTexts(0x11), QStringList({QString::fromUtf8("Ошибка контрольной суммы"),
                                                   QString::fromUtf8("Ошибочная команда")}));
    St().LanguageIndex = 1;
}

TEST(Qvu16Frames, BlockSumOverComplementedPairs)
{
    QByteArray data(256, '\0');
    for (int i = 0; i < 256; ++i)
        data[i] = char(i * 7);
    EXPECT_TRUE(QvuBlockSumOk(blockPayload(data)));
    EXPECT_FALSE(QvuBlockSumOk(blockPayload(data, false)));
    QByteArray spare = blockPayload(data);
    spare[258] = char(spare[258] ^ 0x40);   // the spare bytes are summed too
    EXPECT_FALSE(QvuBlockSumOk(spare));
    // One byte short of the 264 of a whole payload: the length is checked too.
    EXPECT_FALSE(QvuBlockSumOk(blockPayload(data).left(263)));
}

TEST_F(Qvu16Test, StateFileShorterThanFourRecordsIsIgnored)
{
    const QByteArray whole = QvuStateFileHeader(false, 2) + QvuStateFileZone({3, "012345", "Boiler"})
                             + QvuStateFileZone({6, "0", "0"});
    // A record has 64 bytes, so 256 is exactly four of them and the least that is accepted. The
    // whole file has eight: two of header and three for each of the two zones.
    for (int size : {255, 256, int(whole.size())}) {
        folder.write("Current/StatQvu.000", whole.left(size));
        QvuStateFileData d;
        EXPECT_EQ(ReadQvuStateFile(folder.path("Current/StatQvu.000"), d), size >= 256) << size;
        if (size == whole.size()) {
            EXPECT_EQ(d.startZone, 2);
            ASSERT_EQ(d.zones.size(), 2u);
            EXPECT_EQ(d.zones[0].serial, "012345");
            EXPECT_EQ(d.zones[0].name, "Boiler");
            EXPECT_EQ(d.zones[1].state, 6);
        }
    }
    // The same short file is now met by the window: it shows the banner and offers no zone.
    folder.write("Current/StatQvu.000", whole.left(255));
    auto w = openWindow();
    EXPECT_TRUE(w->Banner->isVisible());
    for (QPushButton* b : w->ZoneButtons)
        EXPECT_FALSE(b->isEnabled());
}

TEST_F(Qvu16Test, ReadOfTwoZonesFillsTheCarrierFilesAndStopsAtAnEmptyZone)
{
    // Zone 3 holds nothing; zone 4's data are never reached.
    unitWith("QVU16 v2.1", QByteArray::fromHex("03030003000000000000000000000000"),
             {{0, zoneImage(1234, "Boiler house")}, {1, zoneImage(777, "School")}, {3, zoneImage(9, "x")}});
    // The states in the table are 3, 3, 0, 3. Reading goes in order and ends at the first zone
    // without data, so the image given for index 3 is not asked for.
    auto w = openWindow();
    w->ReadItem->trigger();
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join('|').toStdString();
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(folder.read(QvuChipFile(k)).size(), 65536) << k;
    // Zones follow each other in a chip file, 0x8000 bytes apiece, so the second zone's name lies
    // at 0x8000 + 0x7F04.
    EXPECT_EQ(folder.read(QvuChipFile(3)).mid(0x8000 + 0x7F04, 6), "School");
    const QByteArray state = folder.read("Current/StatQvu.000");
    ASSERT_EQ(state.size(), 8 * 64);
    EXPECT_EQ(QvuRecordText(state.mid(0, 64)), "1");
    EXPECT_EQ(QvuRecordText(state.mid(64, 64)), "1");
    // Behind the two header records each zone has three: state, serial number and name. The first
    // zone starts at 128 and the second at 320, which puts the second name at 448.
    EXPECT_EQ(QvuRecordText(state.mid(128, 64)), "3");
    EXPECT_EQ(QvuRecordText(state.mid(192, 64)), "001234");
    EXPECT_EQ(QvuRecordText(state.mid(256, 64)), "Boiler house");
    EXPECT_EQ(QvuRecordText(state.mid(448, 64)), "School");
    EXPECT_EQ(w->ZoneBoxes[0]->title(), "N 001234");
    EXPECT_TRUE(w->ZoneButtons[1]->isEnabled());
    EXPECT_FALSE(w->ZoneButtons[2]->isEnabled());
    EXPECT_EQ(w->ZoneTexts[2]->text(), QString::fromUtf8("Нет данных"));
    // Two zones of 512 blocks make 1024 different block numbers.
    EXPECT_EQ(blockTries.size(), 1024u) << "each block of zones 1 and 2 asked once";
    EXPECT_TRUE(w->ZoneBoxes[15]->isVisibleTo(w.get()));
}

TEST_F(Qvu16Test, EightZoneUnitAsksForEightAndHidesTheRest)
{
    unitWith("QVU8 u208 v1", QByteArray::fromHex("0100000000000000"), {});
    auto w = openWindow();
    w->ReadItem->trigger();
    // Checked first, because the next line takes frame 1. Frame 0 is the identification, whose
    // text decides how long a table is asked for.
    ASSERT_GE(peer.frames.size(), 2);
    EXPECT_EQ(peer.frames[1].toHex(), "000308f4");
    EXPECT_FALSE(w->ZoneBoxes[8]->isVisibleTo(w.get()));
    EXPECT_TRUE(w->ZoneBoxes[7]->isVisibleTo(w.get()));
    EXPECT_EQ(w->LastZone->maximum(), 8);
    EXPECT_EQ(msgs.texts(), QStringList{QString::fromUtf8("Нет данных !!!")}) << "zone 1 is incomplete";
}

TEST_F(Qvu16Test, BadBlockSumIsAskedThreeMoreTimesThenKeptAndTheZoneMarked)
{
    unitWith("QVU16 v2.1", QByteArray::fromHex("03000000000000000000000000000000"), {{0, zoneImage(42, "Mill")}},
             [](int zone, int block, int) -> QByteArray {
                 if (zone == 0 && block == 5)
                     return answer(blockPayload(QByteArray(256, char(0x55)), false));
                 return {};
             });
    auto w = openWindow();
    w->ReadItem->trigger();
    // One first request and three repeats. After the fourth bad answer the data are kept and the
    // reading goes on.
    EXPECT_EQ(blockTries[5], 4);
    // Block 5 begins at 5 * 64 = 320 in each chip file, and the kept data there are the 0x55 bytes
    // of the spoiled answer.
    EXPECT_EQ(folder.read(QvuChipFile(0)).mid(5 * 64, 4), QByteArray(4, char(0x55)));
    EXPECT_EQ(w->ZoneTexts[0]->text(), QString::fromUtf8("Ошибка конт.сум.О"));
    // The third record is the first zone's state: the unit reported 3, and the failed sum turns it
    // into 5.
    EXPECT_EQ(QvuRecordText(folder.read("Current/StatQvu.000").mid(128, 64)), "5");
}

TEST_F(Qvu16Test, RefusalIsNeverTakenAndItsBitsAreShown)
{
    unitWith("x", QByteArray(16, '\0'), {});
    // Replaces the script set by unitWith(), so each frame, the identification included, gets a
    // refusal with bits 0 and 4 set.
    peer.script = [](const QByteArray&) { return answer(QByteArray("\x11", 1), char(0xEE)); };
    auto w = openWindow();
    w->ReadItem->trigger();
    EXPECT_EQ(peer.frames.size(), 5) << "sent at most five times";
    EXPECT_EQ(msgs.texts(), QStringList{QString::fromUtf8("Чтение ОКЛ - БРАК!!!")});
    QStringList diag;
    for (int i = 0; i < w->Diagnosis->count(); ++i)
        diag << w->Diagnosis->item(i)->text();
    EXPECT_TRUE(diag.contains(QString::fromUtf8("Ошибочная команда"))) << diag.join('|').toStdString();
    EXPECT_TRUE(diag.contains(QString::fromUtf8("Ошибка контрольной суммы")));
}

TEST_F(Qvu16Test, SelfTestNeedsItsGuardSetting)
{
    unitWith("QVU16 v2.1", QByteArray(16, '\0'), {});
    auto w = openWindow();
    // The folder has no Work/QvuUnit.000, and the guard byte is not replaced by a default: the
    // message names the file and the port stays quiet.
    w->TestItem->trigger();
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_TRUE(msgs.boxes[0].text.endsWith("Work/QvuUnit.000"));
    EXPECT_TRUE(peer.frames.isEmpty()) << "nothing is sent";
}

TEST_F(Qvu16Test, ZoneLoadedFromTheCarrierFilesGoesToTheDatabase)
{
    unitWith("QVU16 v2.1", QByteArray::fromHex("03030000000000000000000000000000"),
             {{0, zoneImage(1234, "Boiler house")}, {1, zoneImage(777, "School")}});
    {
        // The first window is gone before the second opens, so the second can know the zones from
        // the carrier files alone.
        auto w = openWindow();
        w->ReadItem->trigger();
    }
    auto w = openWindow();
    EXPECT_FALSE(w->Banner->isVisible()) << "the state file was loaded";
    ASSERT_TRUE(w->ZoneButtons[1]->isEnabled());
    msgs.boxes.clear();
    QTest::mouseClick(w->ZoneButtons[1], Qt::LeftButton);
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join('|').toStdString();
    // One database write was started, of kind 3; the hook set in the fixture's constructor noted
    // it.
    EXPECT_EQ(dbKinds, std::vector<std::uint8_t>{3});
    EXPECT_TRUE(CorrWin().text("StaticText2").startsWith("SORN-3 ver V47b"));
    // The window closes by itself once the zone is loaded, though not necessarily within the
    // click, so the test waits for it.
    EXPECT_TRUE(WaitUntil([&] { return !w->isVisible(); }, 2000));
}

TEST_F(Qvu16Test, SelfTestAndEraseFollowTheUnitsState)
{
    // The guard bytes are hexadecimal and come back in the frames with their complements: 5A as 5a
    // a5 for the test, 3C as 3c c3 for erasing.
    folder.write("Work/QvuUnit.000", "TEST=5A\r\nERASE=3C\r\n");
    struct Case {
        bool erase;
        std::vector<QByteArray> states;   // unit-state payloads in turn
        const char* guardFrame;
        const char* message;
        MsgIcon icon;
    } cases[] = {
        {false, {QByteArray::fromHex("08003200"), QByteArray::fromHex("00006400")}, "8001025aa5",
         "Тест ОКЛ - НОРМА", MsgIcon::Warning},
        {false, {QByteArray::fromHex("08083200")}, "8001025aa5", "Тест ОКЛ - БРАК!!!", MsgIcon::Error},
        {true, {QByteArray::fromHex("10403200")}, "8003023cc3", "Стирание ОКЛ - мало питания!!!", MsgIcon::Error},
        // Erased: the state request that follows finds the erased unit.
        {true, {QByteArray::fromHex("00006400")}, "8003023cc3", "Стирание ОКЛ - НОРМА", MsgIcon::Warning},
    };
    for (const Case& c : cases) {
        msgs.boxes.clear();
        peer.frames.clear();
        std::size_t next = 0;
        // Holds `c` and `next` by reference, so each pass has to install its own script for its
        // own case.
        peer.script = [&](const QByteArray& f) -> QByteArray {
            if (f == QByteArray::fromHex("000020df"))
                return answer(ident("QVU16 v2.1"));
            // A guarded command is acknowledged by a single zero byte, three bytes with head and
            // check byte. The outcome comes later, through the state requests.
            if (std::uint8_t(f.at(0)) == 0x80)
                return answer(QByteArray(1, '\0'));
            // The states are given out in turn and the last one repeats, however often the window
            // asks.
            if (f.left(3) == QByteArray::fromHex("000104"))
                return answer(c.states[std::min(next++, c.states.size() - 1)]);
            if (f.left(2) == QByteArray::fromHex("0003"))
                return answer(QByteArray::fromHex("A0000000000000000000000000000000"));
            return {};
        };
        auto w = openWindow();
        (c.erase ? w->EraseItem : w->TestItem)->trigger();
        // Two boxes are expected: the yes/no question before the command and the result after it.
        ASSERT_TRUE(WaitUntil([&] { return msgs.boxes.size() >= 2; }, 8000)) << c.message;
        EXPECT_EQ(msgs.boxes[0].buttons, MsgButtons::YesNo);
        EXPECT_EQ(msgs.boxes[1].text, QString::fromUtf8(c.message));
        EXPECT_EQ(msgs.boxes[1].icon, c.icon) << c.message;
        ASSERT_GE(peer.frames.size(), 2);
        // The identification goes first and the guarded command second. Five bytes are compared,
        // so the check byte stays out.
        EXPECT_EQ(peer.frames[1].left(5).toHex(), c.guardFrame);
        EXPECT_EQ(w->unit.job(), Qvu16Unit::Job::Idle) << c.message;
    }
}

// The simulated unit read into the carrier files; a zone loaded from them
// fills the corrector window's grids as the corrector's memory holds them.
TEST_F(Qvu16Test, ZoneOfTheSimulatedUnitReachesTheGridsAndTheDatabase)
{
    sim::Qvu16Sim device;
    QList<sim::ClassicExpectation> expected;
    device.setZones(sim::BuildQvuZones(2, {}, &expected));
    ASSERT_TRUE(device.start());
    // The simulator has a port of its own, linked as COM3, and the setting is moved there from the
    // COM2 of the scripted unit.
    ASSERT_TRUE(QFile::link(device.portPath(), folder.path("Ports/COM3")));
    LinkCfg().ComboBox_RS_USB = QStringLiteral("COM3");
    {
        auto w = openWindow();
        w->ReadItem->trigger();
        EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join('|').toStdString();
    }
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(folder.read(QvuChipFile(k)).size(), 2 * 32768) << k;
    EXPECT_EQ(folder.read("Current/StatQvu.000").size(), 8 * 64);

    auto w = openWindow();
    ASSERT_TRUE(w->ZoneButtons[0]->isEnabled());
    QTest::mouseClick(w->ZoneButtons[0], Qt::LeftButton);
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join('|').toStdString();
    EXPECT_EQ(dbKinds, std::vector<std::uint8_t>{3});
    const ArchiveGrid& hourly = CorrectGrids().grid(ArchiveKind::Hourly);
    ASSERT_FALSE(expected.isEmpty());
    ASSERT_FALSE(expected[0].hourly.isEmpty());
    // The grid may hold more records than expected; the rows known from the simulator are compared
    // one by one.
    ASSERT_GE(hourly.recordCount(), expected[0].hourly.size());
    for (int i = 0; i < expected[0].hourly.size(); ++i) {
        const QStringList want = expected[0].hourly[i].cells();
        QStringList got;
        // Records begin at grid row 1, so record i is found in row i + 1.
        for (int c = 0; c < want.size(); ++c)
            got << hourly.cell(i + 1, c);
        ASSERT_EQ(got, want) << "row " << i + 1;
    }
}

TEST(Qvu16Frames, EveryZoneStateHasItsText)
{
    St().LanguageIndex = 2;
    // States 2 and 4 have no text of their own and are shown as unknown with their number, so an
    // unexpected value from the unit can still be read off.
    const std::pair<int, const char*> cases[] = {
        {0, "Нет данных"},           {1, "Запись неполная"},           {2, "Неизвестное состояние 2"},
        {3, "Нормальная запись"},    {4, "Неизвестное состояние 4"},   {5, "Ошибка конт.сум.О"},
        {6, "Ошибка конт.сум.Д"},    {7, "Старая версия прогр."},
    };
    for (const auto& [state, text] : cases)
        EXPECT_EQ(QvuZoneStateText(state), QString::fromUtf8(text)) << state;
    St().LanguageIndex = 1;
}
