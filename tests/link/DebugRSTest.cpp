/*
 * Checks how exchange frames are turned into text and how the monitor window shows that text. The
 * first tests call the line-building functions directly, with a fixed clock and a chosen caption
 * language, and compare the returned string lists. The later ones show a real window and feed it
 * through the link hooks or its own controls, so a frame passes through the page's boxes to Memo1
 * when sent and Memo2 when received. Both groups lean on global program state, so the fixtures set
 * the language and settings before anything is checked.
 */
#include "common/Checksum.h"
#include "common/NumConv.h"
#include "link/ClassicExchange.h"
#include "link/ClassicFrames.h"
#include "link/DebugRS.h"
#include "link/HexDump.h"
#include "link/LinkHooks.h"
#include "link/LinkPort.h"
#include "link/SerialPort.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"
#include "support/Pty.h"
#include "support/Support.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>

namespace {
QByteArray H(const char* hex) { return QByteArray::fromHex(hex); }

// Gives n consecutive byte values beginning at first. The cast to char wraps past 255, so
// Bytes(256, 1) runs from 01 to FF and ends with 00.
QByteArray Bytes(int n, int first = 0)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b.append(char(first + i));
    return b;
}

// An empty document must give an empty list, because splitting empty text returns one empty string
// and the page would seem to hold a line.
QStringList pageLines(const QPlainTextEdit* page)
{
    return page->document()->isEmpty() ? QStringList() : page->toPlainText().split(u'\n');
}

// A classic password write: address 1, corrector number 12345, the password 1234.
QByteArray classicPasswordWrite(std::uint8_t code)
{
    // The data part is six bytes: 39 30 is 12345 (0x3039) with the low byte first, then four
    // password bytes. Three bytes go in front of it, so the password begins at offset 5 of the
    // finished frame.
    return *BuildWriteFrame(1, ReqKind::Write, code, H("3930") + UInt32ToBytes(1234));
}

// A newer corrector's write of one register set: serial 777, a four-byte value.
QByteArray modbusWrite(int reg, quint32 value)
{
    QByteArray f = H("0110");
    f += char(reg >> 8);
    f += char(reg & 0xFF);
    // Four registers, eight data bytes. The serial fills offsets 7 to 10, so the value starts at
    // 11 and the CRC takes the last two of the 17 bytes.
    f += H("000408") + UInt32ToBytes(777) + UInt32ToBytes(value);
    return AppendCrc16(f);
}

// Fixes what the dump text depends on besides its arguments: language 2 selects the Russian
// captions, and a clock that moves only by advance() makes the time lines predictable.
class DumpTest : public SornTest {
protected:
    void SetUp() override { St().LanguageIndex = 2; }
    FixedClock clock{"01.02.2024 12:34:56"};
};
} // namespace

TEST_F(DumpTest, FrameLinesByteForByte)
{
    clock.advance(789);
    const QByteArray frame = H("020420D9");
    // The first braces switch hex, characters and time, in that order; the second give the
    // formatted layout and its bytes per line. Unformatted hex shares a line with the byte count,
    // while the formatted layout gives the count its own line.
    EXPECT_EQ(FrameEntryLines(frame, {true, false, true}, {false, 32}),
              (QStringList{"12:34:56.789", QString::fromUtf8("кол.б-т=4 :: 02 04 20 D9 ")}));
    EXPECT_EQ(FrameEntryLines(frame, {true, false, false}, {true, 32}),
              (QStringList{QString::fromUtf8("кол.б-т=4 :: "), "02 04 20 D9 "}));
    // Bytes 0D, 0A and 01 leave no trace in the character line, so six bytes show as three
    // letters.
    EXPECT_EQ(FrameEntryLines(H("41420D0A0143"), {false, true, false}, {false, 32}), QStringList{"ABC"});
    EXPECT_EQ(FrameEntryLines(frame, {false, false, false}, {true, 32}), QStringList());

    struct Lang { int index; const char* caption; };
    for (const Lang& l : {Lang{1, "кіл.б-т =4 :: 02 04 20 D9 "}, Lang{3, "num.byte=4 :: 02 04 20 D9 "}}) {
        St().LanguageIndex = std::uint8_t(l.index);
        EXPECT_EQ(CountHexLine(frame), QString::fromUtf8(l.caption)) << l.index;
    }
}

TEST_F(DumpTest, FormattedLinesPadTheShortLastLineBeforeTheCharacterColumn)
{
    QByteArray frame = Bytes(32, 'A');   // "A".."`"
    frame += QByteArray("\x01xyz\r\n\xE0\xFF", 8);
    const QStringList lines = FrameEntryLines(frame, {true, true, false}, {true, 32});
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QString::fromUtf8("кол.б-т=40 :: "));
    EXPECT_EQ(lines[1], HexBytesText(frame.left(32)) + "||" + QString::fromLatin1(frame.left(32)));
    // 32 bytes at three characters each, two digits and a space, put the separator at column 96.
    EXPECT_EQ(lines[1].indexOf("||"), 96);
    // Eight bytes fill 24 columns, so 72 spaces follow to keep the character column aligned. The
    // control bytes are left out of that column, and E0 and FF appear as the Cyrillic letters they
    // are in Windows-1251.
    EXPECT_EQ(lines[2], QStringLiteral("01 78 79 7A 0D 0A E0 FF ").leftJustified(96, u' ') + "||xyz" +
                            QString::fromUtf8("ая"));
    // Without the character box the lines carry the bytes alone.
    EXPECT_EQ(FormattedHexLines(frame, 32, false).at(1), "01 78 79 7A 0D 0A E0 FF ");
    EXPECT_EQ(FormattedHexLines(Bytes(5), 2, false), (QStringList{"00 01 ", "02 03 ", "04 "}));
}

TEST_F(DumpTest, LongFramesGiveTwoCharacterLinesSharingByte150)
{
    QByteArray frame;
    for (int i = 0; i < 200; ++i)
        frame += char('A' + i % 26);
    const QStringList lines = FrameEntryLines(frame, {false, true, false}, {false, 32});
    ASSERT_EQ(lines.size(), 2);
    // The first line takes bytes 0 to 149 and the second starts again at 149, so it holds 51
    // characters rather than 50. A frame of exactly 150 bytes stays on one line.
    EXPECT_EQ(lines[0], QString::fromLatin1(frame.left(150)));
    EXPECT_EQ(lines[1], QString::fromLatin1(frame.mid(149)));
    EXPECT_EQ(FrameEntryLines(frame.left(150), {false, true, false}, {false, 32}).size(), 1);
}

TEST_F(DumpTest, ExchangeErrorAndLptBlockLines)
{
    EXPECT_EQ(ExchangeErrorLines(6, H("020420D9"), H("0011")),
              (QStringList{QString::fromUtf8("*НАЧАЛО* 12:34:56.000 ошибка контрольной суммы"),
                           QString::fromUtf8("\"ЗП\" кол.б-т =4 :: 02 04 20 D9 "),
                           QString::fromUtf8("\"ЧТ\" кол.б-т = 2 :: 00 11 "), QString::fromUtf8("*КОНЕЦ*")}));
    St().LanguageIndex = 3;
    EXPECT_EQ(ExchangeErrorLines(2, H("02"), QByteArray()).at(1), "\"WR\" col.b-t =1 :: 02 ");

    const QByteArray block = QByteArray("AB\x02", 3);
    // The time box is on, yet a block entry gets no time line; its header carries the block number
    // 7 and the size 3 instead.
    EXPECT_EQ(LptBlockLines(7, block, {true, true, true}, {false, 32}),
              (QStringList{QString::fromUtf8("c/б-7/3::41 42 02 "), "AB"}));
    const QStringList formatted = LptBlockLines(7, block, {true, false, true}, {true, 2});
    EXPECT_EQ(formatted, (QStringList{QString::fromUtf8("с/б-7/3 :: "), "41 42 ", "02 "}));
    EXPECT_NE(formatted[0].at(0), QChar(u'c'));   // this header begins with the Cyrillic letter
}

TEST_F(DumpTest, PasswordWritesAreMasked)
{
    struct Case {
        const char* name;
        QByteArray frame;
        int hiddenFrom;   // -1: nothing hidden
    };
    // Masking looks at the kind of request as well as the code or register: B0 hides data in a
    // write but not in a read, and neighbours such as B7 or register 1888 stay readable.
    const Case cases[] = {
        {"entry, operator A (48)", classicPasswordWrite(0xB0), 5},
        {"entry, verifier (54)", classicPasswordWrite(0xB6), 5},
        {"change, operator A (55)", classicPasswordWrite(0xB8), 5},
        {"change, verifier (61)", classicPasswordWrite(0xBE), 5},
        {"gas density (1)", classicPasswordWrite(0x82), -1},
        {"code 0xB7 is no password", classicPasswordWrite(0xB7), -1},
        {"read of parameter 48", BuildReadFrame(1, ReqKind::Command, 0xB0, 6), -1},
        {"newer, operator A entry", modbusWrite(1792, 4321), 11},
        {"newer, verifier entry", modbusWrite(1856, 4321), 11},
        {"newer, all passwords", modbusWrite(1872, 4321), 11},
        {"newer, verifier change", modbusWrite(2112, 4321), 11},
        {"newer, button lock", modbusWrite(1888, 4321), -1},
        {"newer, gas density", modbusWrite(336, 4321), -1},
    };
    for (const Case& c : cases) {
        const QString hex = HexBytesText(c.frame);
        if (c.hiddenFrom < 0) {
            EXPECT_EQ(hex, BytesToHexDump(c.frame)) << c.name;
            continue;
        }
        // The mask runs to the end of the frame and so covers the checksum too, which depends on
        // the hidden bytes. A classic frame of ten bytes shows five and masks five.
        const qsizetype shown = c.hiddenFrom;
        EXPECT_EQ(hex, BytesToHexDump(c.frame.left(shown)) + QString("** ").repeated(c.frame.size() - shown))
            << c.name;
        // Neither the characters nor the error dump give the value away.
        const QString all = FrameEntryLines(c.frame, {true, true, true}, {false, 32}).join('\n') +
                            FrameEntryLines(c.frame, {true, true, true}, {true, 4}).join('\n') +
                            ExchangeErrorLines(4, c.frame, H("08F7")).join('\n');
        EXPECT_FALSE(all.contains(BytesToHexDump(c.frame.mid(shown, 1)).trimmed() + " ")) << c.name;
        EXPECT_FALSE(all.contains(QString::number(BytesToUInt32(c.frame, shown)))) << c.name;
    }
    const QByteArray pw = classicPasswordWrite(0xB0);
    EXPECT_EQ(HexBytesText(pw), "82 B0 06 39 30 ** ** ** ** ** ");
    // A slice keeps the mask of the whole frame. Bytes 3 to 5 alone no longer contain the code B0,
    // so the decision to hide cannot be made from the slice itself.
    EXPECT_EQ(HexBytesText(DumpBytes(pw).mid(3, 3)), "39 30 ** ");
}

namespace {
// Shows a fresh monitor window for each test, with the debug box already ticked because nothing is
// written without it.
class MonitorTest : public SornTest {
protected:
    void SetUp() override
    {
        St().LanguageIndex = 2;
        ResetLinkSettings();
        LinkCfg().chB_Deb = true;
        mon = std::make_unique<TDebug_RS>();
        mon->show();
    }
    void TearDown() override
    {
        // The window goes first, then the dump hooks are emptied: the lambdas that tests put there
        // refer to local variables that ended with the test body.
        mon.reset();
        LptDumpHook() = LptDumpHooks{};
        ResetLinkSettings();
    }
    void clickMenu(QAction* a)
    {
        auto* bar = mon->findChild<QMenuBar*>();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(a).center());
    }
    static void typeInto(QLineEdit* e, const QString& text)
    {
        e->selectAll();
        QTest::keyClicks(e, text);
    }

    FixedClock clock{"01.02.2024 08:00:00"};
    std::unique_ptr<TDebug_RS> mon;
};
} // namespace

TEST_F(MonitorTest, WritesOnlyWhileTheDebugBoxIsTicked)
{
    // The box is read at each call, not when the window is built: clearing it here silences the
    // existing window, and ticking it again below brings the entries back.
    LinkCfg().chB_Deb = false;
    CallHook(LinkHook().LogTxFrame, H("020420D9"));
    CallHook(LinkHook().LogRxFrame, H("0001FE"));
    CallHook(LinkHook().LogExchangeError, 2, QByteArray());
    mon->LogLptBlock(0, Bytes(4));
    EXPECT_TRUE(pageLines(mon->Memo1).isEmpty());
    EXPECT_TRUE(pageLines(mon->Memo2).isEmpty());

    LinkCfg().chB_Deb = true;
    CallHook(LinkHook().LogTxFrame, H("020420D9"));
    CallHook(LinkHook().LogRxFrame, H("004142"));
    EXPECT_EQ(pageLines(mon->Memo1), (QStringList{"08:00:00.000", QString::fromUtf8("кол.б-т=4 :: "), "02 04 20 D9 "}));
    EXPECT_EQ(pageLines(mon->Memo2), (QStringList{"08:00:00.000", QString::fromUtf8("кол.б-т=3 :: "),
                                                  QStringLiteral("00 41 42 ").leftJustified(96, u' ') + "||AB"}));
}

TEST_F(MonitorTest, ErrorLinesAreRedAndShowTheLastRequestMasked)
{
    // The error hook passes only the error number and the answer, so the request in the entry has
    // to come from LastRequest.
    St().LastRequest = classicPasswordWrite(0xB1);
    CallHook(LinkHook().LogRxFrame, H("08F7"));
    CallHook(LinkHook().LogExchangeError, 4, H("08F7"));
    const QStringList lines = pageLines(mon->Memo2);
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[4], QString::fromUtf8("\"ЗП\" кол.б-т =10 :: 82 B1 06 39 30 ** ** ** ** ** "));
    for (QTextBlock b = mon->Memo2->document()->begin(); b.isValid(); b = b.next()) {
        const bool red = b.begin().fragment().charFormat().foreground().color() == QColor(Qt::red);
        EXPECT_EQ(red, b.blockNumber() >= 3) << b.text().toStdString();
    }
}

TEST_F(MonitorTest, BoxesAndMenuAsTheUserSetsThem)
{
    QTest::mouseClick(mon->CheckBox1, Qt::LeftButton);   // transmit HEX off
    QTest::mouseClick(mon->CheckBox2, Qt::LeftButton);   // transmit characters on
    CallHook(LinkHook().LogTxFrame, QByteArray("AT\r"));
    EXPECT_EQ(pageLines(mon->Memo1), (QStringList{"08:00:00.000", "AT"}));

    QTest::mouseClick(mon->CheckBox9, Qt::LeftButton);   // "Ф" off
    QTest::mouseClick(mon->CheckBox6, Qt::LeftButton);   // receive time off
    CallHook(LinkHook().LogRxFrame, QByteArray("OK\r\n"));
    EXPECT_EQ(pageLines(mon->Memo2), (QStringList{QString::fromUtf8("кол.б-т=4 :: 4F 4B 0D 0A "), "OK"}));

    QTest::mouseClick(mon->CheckBox9, Qt::LeftButton);   // "Ф" on, 2 bytes a line
    typeInto(mon->Edit3, "2");
    CallHook(LinkHook().LogRxFrame, QByteArray("OK\r\n"));
    // The two lines of the previous entry are skipped. At two bytes a line the hex column is six
    // wide and needs no padding, and 0D 0A leaves its character column empty.
    EXPECT_EQ(pageLines(mon->Memo2).mid(2), (QStringList{QString::fromUtf8("кол.б-т=4 :: "), "4F 4B ||OK", "0D 0A ||"}));

    clickMenu(mon->N_Clear);
    EXPECT_TRUE(pageLines(mon->Memo1).isEmpty());
    EXPECT_TRUE(pageLines(mon->Memo2).isEmpty());
    clickMenu(mon->N_Exit);
    EXPECT_FALSE(mon->isVisible());
}

TEST_F(MonitorTest, APageNeverHoldsMoreThan500Lines)
{
    int most = 0;
    bool cleared = false;
    int previous = 0;
    for (int i = 0; i < 400; ++i) {
        CallHook(LinkHook().LogTxFrame, Bytes(i % 70 + 1));   // 3 to 5 lines each
        const int n = int(pageLines(mon->Memo1).size());
        most = std::max(most, n);
        // A page gets shorter only by being cleared, so a drop in the count reveals the clearing.
        cleared = cleared || n < previous;
        previous = n;
    }
    EXPECT_LE(most, kMonitorPageLines);
    // A page is cleared only when the next entry would not fit, and no entry here is longer than 5
    // lines, so the page must have come close to the limit first.
    EXPECT_GE(most, kMonitorPageLines - 5);
    EXPECT_TRUE(cleared);
    // The limit counts the page that receives, not the other one.
    EXPECT_TRUE(pageLines(mon->Memo2).isEmpty());
    // 498 + 3 passes 500 and forces a clear; 497 + 3 lands exactly on it and does not.
    EXPECT_TRUE(MonitorPageMustClear(498, 3));
    EXPECT_FALSE(MonitorPageMustClear(497, 3));
    EXPECT_FALSE(MonitorPageMustClear(0, 600));   // one entry longer than a page still shows
}

TEST_F(MonitorTest, LptDumpWalksBlocksAcrossChips)
{
    std::vector<std::pair<int, int>> reads;
    bool inverted = false;
    LptDumpHook().ReadBlock = [&](int chip, int address, bool invert) -> std::optional<QByteArray> {
        reads.emplace_back(chip, address);
        inverted = invert;
        return Bytes(256, int(reads.size()));
    };
    int resets = 0;
    LptDumpHook().ResetUnit = [&] { ++resets; };
    typeInto(mon->Edit1, "127");
    typeInto(mon->Edit2, "129");
    QTest::mouseClick(mon->Button1, Qt::LeftButton);
    // A chip holds 128 blocks of 256 bytes. Block 127 is chip 0 at 127 * 256 = 0x7F00, and block
    // 128 starts again at address 0 of chip 1.
    EXPECT_EQ(reads, (std::vector<std::pair<int, int>>{{0, 0x7F00}, {1, 0x0000}, {1, 0x0100}}));
    EXPECT_TRUE(inverted);
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(St().TransferUnitRead);
    const QStringList lines = pageLines(mon->Memo2);
    EXPECT_EQ(lines.filter(QString::fromUtf8("с/б-")),
              (QStringList{QString::fromUtf8("с/б-127/256 :: "), QString::fromUtf8("с/б-128/256 :: "),
                           QString::fromUtf8("с/б-129/256 :: ")}));

    // The last chip ends the dump, whatever the last block says.
    reads.clear();
    typeInto(mon->Edit1, "510");
    typeInto(mon->Edit2, "600");
    QTest::mouseClick(mon->CheckBox7, Qt::LeftButton);
    QTest::mouseClick(mon->Button1, Qt::LeftButton);
    // Block 510 is chip 3 at 126 * 256 = 0x7E00, and 511 is the last block of that chip, so the
    // walk ends there and not at 600.
    EXPECT_EQ(reads, (std::vector<std::pair<int, int>>{{3, 0x7E00}, {3, 0x7F00}}));
    EXPECT_FALSE(inverted);
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(MonitorTest, LptDumpStopsOnTheStopButtonAndOnAFailedRead)
{
    int reads = 0;
    LptDumpHook().ReadBlock = [&](int, int, bool) -> std::optional<QByteArray> {
        // The click arrives from inside the second read, while the dump is still running, and must
        // take effect before a third read.
        if (++reads == 2)
            QTest::mouseClick(mon->Button2, Qt::LeftButton);
        return Bytes(256);
    };
    QTest::mouseClick(mon->Button1, Qt::LeftButton);
    EXPECT_EQ(reads, 2);
    EXPECT_FALSE(mon->LptDumpRunning());

    LptDumpHook().ReadBlock = [&](int, int, bool) -> std::optional<QByteArray> { return std::nullopt; };
    QTest::mouseClick(mon->Button1, Qt::LeftButton);
    // One box in total: the stop above was silent, and the failed read reported once.
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_EQ(msgs.boxes[0].text, QString::fromUtf8("Ошибка обмена по LPT"));
    EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Error);
}

// The monitor hears the real exchange: what goes out on the line is on the transmit page.
TEST_F(MonitorTest, ShowsWhatTheLinkSends)
{
    PtyPair pty;
    ASSERT_TRUE(pty.isOpen());
    pty.linkAs(St().ExeDir, 1);
    LinkCfg().eTM_WaitWr = "0";
    SetSendDelay(false);
    ASSERT_TRUE(OpenLinkFromSettings());
    St().CorAddr = 1;
    SendReadRequest({.kind = ReqKind::Command, .start = 4, .count = 32, .retries = 1});
    // 04 is the start and 0x20 the 32 bytes asked for; D9 is 0xFF minus 0x26, the sum of the first
    // three bytes.
    EXPECT_EQ(pty.read(4), H("020420D9"));
    // No answer comes on this line, so the reply timer is stopped before the port closes instead
    // of running on into later steps.
    ReplyTimer().stop();
    PortClose();
    XComm_SpCab().setName(QStringLiteral("COM2"));   // as laid out
    XComm_SpCab().setBaudRate(9600);
    EXPECT_EQ(pageLines(mon->Memo1).mid(1), (QStringList{QString::fromUtf8("кол.б-т=4 :: "), "02 04 20 D9 "}));
}

TEST_F(MonitorTest, TakesTheHooksAndGivesThemBack)
{
    EXPECT_EQ(Debug_RS(), mon.get());
    mon.reset();
    // A hook left in place would call into a destroyed window.
    EXPECT_FALSE(LinkHook().LogTxFrame);
    EXPECT_FALSE(LinkHook().LogExchangeError);
}
