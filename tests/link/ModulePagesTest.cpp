// The module's pages and blocks as bytes: the permission table and its
// template file, the unlock request, the task-archive records and file
// names, the flow-computer block and the port-speed page.
#include "LinkFixture.h"

#include "common/Checksum.h"
#include "link/CsdGprsTable.h"
#include "link/FlowPorts.h"
#include "link/ModuleFrame.h"
#include "link/TaskArchive.h"
#include "shell/ModuleMakerData.h"
#include "support/ModulePeer.h"

namespace {
QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

// Marks the three cells of a row as EmptyCell and leaves the time-out as constructed. A test can
// then compare an untouched row with EmptyCell and see whether a read has changed it.
CsdGprsTable emptyTable()
{
    CsdGprsTable t;
    for (auto& row : t.rows)
        row = {EmptyCell, EmptyCell, EmptyCell};
    return t;
}

// A page-read payload: page number, then the page.
QByteArray pagePayload(int page, const QByteArray& bytes) { return QByteArray(1, char(page & 0xFF)) + char(page >> 8) + bytes; }

} // namespace

using ModulePages = LinkTest;

// Pins the layout of the 528-byte page. The tag takes bytes 0..7 and the time-out byte 8, then 16
// rows of 32 bytes start at 9. A row is 10 + 15 + 5 characters padded with blanks, followed by its
// own two CRC bytes.
TEST_F(ModulePages, PermissionPageFromTheGrid)
{
    CsdGprsTable t = emptyTable();
    t.timeout = QStringLiteral("25");
    t.rows[0] = {QStringLiteral("0501234567"), QStringLiteral("10.0.0.1"), QStringLiteral("502")};
    t.rows[1] = {EmptyCell, QStringLiteral("10.0.0.2"), QStringLiteral("1234567")};
    const QByteArray page = CsdGprsPageBytes(t);
    ASSERT_EQ(page.size(), 528);
    EXPECT_EQ(page.left(8), "CSD_GPRS");
    // The typed 25 does not reach the page: a time-out below 30 is written as 60.
    EXPECT_EQ(quint8(page.at(8)), 60);
    const QByteArray entry1 = "0501234567" "10.0.0.1       " "502  ";
    EXPECT_EQ(page.mid(9, 30), entry1);
    // Row 0 starts at 9 and has 30 characters, so its CRC stands at 39 and 40 and covers that
    // row's text alone.
    EXPECT_EQ(page.mid(39, 2).toHex(), TestCrc16(entry1).toHex());
    // An empty mark is blanks; a longer port is cut to its width.
    EXPECT_EQ(page.mid(41, 30), QByteArray(10, ' ') + "10.0.0.2       " "12345");
    EXPECT_EQ(page.mid(9 + 32 * 15, 30), QByteArray(30, ' '));
    // The last row starts at 9 + 32 * 15 = 489 and ends at 520. The seven bytes left up to 528 are
    // the character "0", not zero bytes.
    EXPECT_EQ(page.mid(521), "0000000");

    struct Case {
        const char* typed;
        int written;
    };
    // Both ends of the range, 30 and 240, are kept. 25, 300, an empty text and letters turn into
    // 60, and blanks around a number do not spoil it.
    for (const Case& c : {Case{"25", 60}, Case{"300", 60}, Case{"", 60}, Case{"abc", 60}, Case{"30", 30},
                          Case{"240", 240}, Case{" 90 ", 90}}) {
        t.timeout = QString::fromLatin1(c.typed);
        // The cast to quint8 matters: 240 held in a signed char would read back as -16.
        EXPECT_EQ(quint8(BuildCsdGprsTable(t).at(8)), c.written) << c.typed;
    }
}

// A row is taken from the page only when its CRC matches and its fields are filled; otherwise the
// caller's row stays. Rows 1 and 2 fail for different reasons, and the texts placed in them
// beforehand show that they were not touched.
TEST_F(ModulePages, PermissionPageReadKeepsRowsThatDoNotDecode)
{
    CsdGprsTable written = emptyTable();
    written.timeout = QStringLiteral("120");
    written.rows[0] = {QStringLiteral("0501234567"), QStringLiteral("10.0.0.1"), QStringLiteral("502")};
    written.rows[1] = {QStringLiteral("0670000000"), QStringLiteral("10.0.0.2"), QStringLiteral("503")};
    // This row gets a correct CRC when the page is built, so the blank address alone makes the
    // read pass it over.
    written.rows[2] = {QStringLiteral("0990000000"), EmptyCell, QStringLiteral("504")};
    QByteArray page = CsdGprsPageBytes(written);
    // Row 1 of the array starts at 41 and its text ends at 70, so 41 + 31 = 72 is the second CRC
    // byte. Flipping one bit there leaves the text readable but the check wrong.
    page[41 + 31] = char(page[41 + 31] ^ 0x01);   // row 2's CRC spoilt

    CsdGprsTable shown = emptyTable();
    shown.rows[1] = {QStringLiteral("old"), QStringLiteral("old"), QStringLiteral("old")};
    shown.rows[2] = {QStringLiteral("keep"), QStringLiteral("keep"), QStringLiteral("keep")};
    // The parser expects the two-byte page number in front, low byte first: 199 goes as C7 00.
    // Offsets in the payload are therefore two higher than in the page.
    ASSERT_TRUE(ParseCsdGprsTable(pagePayload(199, page), shown));
    EXPECT_EQ(shown.timeout, "120");
    EXPECT_EQ(shown.rows[0][0], "0501234567");
    EXPECT_EQ(shown.rows[0][1], "10.0.0.1");
    EXPECT_EQ(shown.rows[0][2], "502");
    EXPECT_EQ(shown.rows[1][0], "old");
    EXPECT_EQ(shown.rows[2][0], "keep");   // an empty field: the row stays

    // Without the tag only the time-out is taken; a short answer changes nothing.
    QByteArray untagged = page;
    // The replacement is as long as the tag, so the time-out and the rows keep their places and
    // the tag is the one thing that differs.
    untagged.replace(0, 8, "CSD_GPRZ");
    CsdGprsTable other = emptyTable();
    ASSERT_TRUE(ParseCsdGprsTable(pagePayload(199, untagged), other));
    EXPECT_EQ(other.timeout, "120");
    EXPECT_EQ(other.rows[0][0], EmptyCell);
    CsdGprsTable before = emptyTable();
    before.timeout = QStringLiteral("77");
    // Eighteen bytes already include the time-out at offset 8, yet 77 survives. The length is
    // checked before the table is changed.
    EXPECT_FALSE(ParseCsdGprsTable(pagePayload(199, page.left(18)), before));
    EXPECT_EQ(before.timeout, "77");
    EXPECT_EQ(before.rows[0][0], EmptyCell);
}

// The file holds the time-out on its first line and then one line for each of the 16 rows, with
// the fields padded to their page widths and closed by "/". Loading removes the padding again, so
// the table compares equal.
TEST_F(ModulePages, TemplateFileRoundTripAndBadLines)
{
    CsdGprsTable t = emptyTable();
    t.timeout = QStringLiteral("45");
    t.rows[0] = {QStringLiteral("0501234567"), QStringLiteral("10.0.0.1"), QStringLiteral("502")};
    // These three values fill their fields completely (10, 15 and 5 characters), and they sit in
    // the last row, so a lost character or a lost line would show.
    t.rows[15] = {QStringLiteral("0991112233"), QStringLiteral("192.168.100.200"), QStringLiteral("65535")};
    const QString path = folder.path("Work/x.csg");
    ASSERT_TRUE(SaveCsgFile(path, t));
    const QByteArray bytes = folder.read("Work/x.csg");
    EXPECT_TRUE(bytes.startsWith("45\r\n0501234567/10.0.0.1       /502  /\r\n          /"));
    // One time-out line and 16 row lines, the last one also ended by CR LF.
    EXPECT_EQ(bytes.count("\r\n"), 17);

    CsdGprsTable back = emptyTable();
    ASSERT_TRUE(LoadCsgFile(path, back));
    EXPECT_EQ(back.timeout, t.timeout);
    EXPECT_EQ(back.rows, t.rows);

    // A line without its three "/" leaves its row; missing lines leave theirs.
    CsdGprsTable kept = back;
    // Blanks inside the time-out are dropped, so " 9 0 " gives 90. The second line has two slashes
    // and leaves row 0 alone, but it still uses up its place: "a/b/c/" goes to row 1, not row 0.
    ApplyCsgLines({QStringLiteral(" 9 0 "), QStringLiteral("050 123/10.0.0.9/"), QStringLiteral("a/b/c/")}, kept);
    EXPECT_EQ(kept.timeout, "90");
    EXPECT_EQ(kept.rows[0], back.rows[0]);
    EXPECT_EQ(kept.rows[1][0], "a");
    EXPECT_EQ(kept.rows[15], back.rows[15]);
    EXPECT_FALSE(LoadCsgFile(folder.path("Work/none.csg"), kept));
}

// The frame is 80 words, low byte first. Word 16 is zero, words 17..78 are random except for the
// check word placed among them, and word 79 is the CRC. The test recomputes the check from the
// finished frame and looks for it where the rule puts it.
TEST_F(ModulePages, UnlockFramePassesTheCheckAndDrawsFreshWords)
{
    // Words 0..15 summed, bytes 40 and 41 added off a modem line, window of
    // 8 words from 70 picked by the low three bits.
    folder.write(ModMakerFile, "K=0,15,40,41,70,8,7\r\n");
    const auto rule = LoadModMakerData().unlock;
    ASSERT_TRUE(rule);
    QList<QByteArray> frames;
    for (bool modem : {false, true}) {
        LinkCfg().cbModem_MB = modem;
        const QByteArray frame = BuildModuleFrame(ModCmd::Unlock);
        ASSERT_EQ(frame.size(), 160);
        // The frame's own length, 160 = 0x00A0, low byte first.
        EXPECT_EQ(frame.mid(4, 2).toHex(), "a000");
        EXPECT_EQ(frame.mid(32, 2).toHex(), "0000");
        EXPECT_EQ(frame.right(2), TestCrc16(frame.left(158)));
        // Summed here, apart from the builder.
        quint32 sum = 0;
        for (int w = 0; w <= 15; ++w)
            sum += quint8(frame[2 * w]) | quint8(frame[2 * w + 1]) << 8;
        // On a cable line bytes 40 and 41 are added as two separate bytes, not as one word. They
        // lie in the random part, so the check depends on the words drawn.
        if (!modem)
            sum += quint8(frame[40]) + quint8(frame[41]);
        const quint16 check = quint16(sum);
        // The low three bits choose the place. A check of 0x1234 gives 4, so it stands in word 74,
        // which is bytes 148 and 149.
        const int word = 70 + (check & 7) % 8;
        EXPECT_EQ(quint16(quint8(frame[2 * word]) | quint8(frame[2 * word + 1]) << 8), check);
        // The check word is left out because it can be any 16-bit value, while the random words
        // stay below 4095.
        for (int w = 17; w <= 78; ++w) {
            if (w != word) {
                EXPECT_LT(quint8(frame[2 * w]) | quint8(frame[2 * w + 1]) << 8, 4095) << w;
            }
        }
        // From byte 34, 124 bytes are words 17..78: the changing part without the head and the
        // CRC.
        frames << frame.mid(34, 124);
    }
    LinkCfg().cbModem_MB = false;
    frames << BuildModuleFrame(ModCmd::Unlock).mid(34, 124);
    // Frames 0 and 2 were both built for a cable line, so a difference between them comes from new
    // random words and not from the modem setting.
    EXPECT_NE(frames[0], frames[2]);
}

TEST_F(ModulePages, UnlockRulesThatCannotWorkAreRefused)
{
    // The lines with seven numbers are near copies of the working rule with one thing wrong. With
    // base 75 the window would reach word 82, past 78. With a sum up to word 72 it would overlap
    // 70..77. Byte 140 belongs to word 70, so the check would be counted in itself.
    for (const char* line : {
             "",                          // no rule
             "K=0,15,40,41,70,8",          // six numbers
             "K=0,15,40,41,70,0,7",        // empty window
             "K=16,15,40,41,70,8,7",       // range backwards
             "K=0,79,40,41,17,8,7",        // sums the CRC
             "K=0,15,40,41,16,8,7",        // window on the fixed zero
             "K=0,15,40,41,75,8,7",        // window past the random words
             "K=0,72,40,41,70,8,7",        // window inside the sum
             "K=0,15,140,41,70,8,7",       // byte in the window
             "K=0,15,20,41,70,8,7",        // byte in the head
             "K=0,15,x,41,70,8,7",
         }) {
        // The second line of the file is valid. Reading 90 from it below shows that a refused K
        // line does not stop the other settings from loading.
        folder.write(ModMakerFile, QByteArray(line) + "\r\nG=90\r\n");
        EXPECT_FALSE(LoadModMakerData().unlock) << line;
        // Without a usable rule the builder returns an empty frame, so callers must test for that
        // before sending.
        EXPECT_TRUE(BuildModuleFrame(ModCmd::Unlock).isEmpty()) << line;
        EXPECT_EQ(LoadModMakerData().guardByte, 90) << line;
    }
}

TEST_F(ModulePages, TaskArchiveBasePagesAndRecords)
{
    struct Year {
        int year, base;
    };
    // The base does not grow with the year: 22 gives 3000, 24 gives 3200 and 25 is back at 0. The
    // years are therefore checked one by one.
    for (const Year& y : {Year{22, 3000}, Year{32, 0}, Year{24, 3200}, Year{25, 0}, Year{19, 3000},
                          Year{33, 3200}, Year{18, 0}})
        EXPECT_EQ(TaskBasePage(y.year), y.base) << y.year;

    QByteArray rec(528, '\0');
    const auto put = [&](int at, const QByteArray& b) { rec.replace(at, b.size(), b); };
    // The page number is stored low byte first: A0 0C is 0x0CA0 = 3232.
    put(0, hex("a00c"));                 // page 3232: hour 12 of base 3200
    put(3, hex("34"));                   // type 52
    // Four bytes, low byte first: 0x00032026 = 204838.
    put(4, hex("26200300"));             // serial 204838
    put(10, hex("0f0318"));              // 15.03.24
    put(14, hex("0107"));                // servers: ЗС, other
    // Fills bytes 42..57 with 0, 16, ... 240. They become rows 5..20 of the column, and the values
    // from 128 up show that the bytes are read as unsigned.
    for (int k = 0; k < 16; ++k)
        rec[42 + k] = char(k * 16);
    const auto col = DecodeTaskRecord(rec, 3200);
    ASSERT_TRUE(col);
    EXPECT_EQ(col->column, 13);
    EXPECT_EQ(col->rows[0], "15.03.24");
    EXPECT_EQ(col->rows[1], "204838");
    EXPECT_EQ(col->rows[2], "52");
    EXPECT_EQ(col->rows[3], "ЗС");
    EXPECT_EQ(col->rows[4], "-\"-");
    EXPECT_EQ(col->rows[5], "0");
    EXPECT_EQ(col->rows[20], "240");
    // The same record read with another base falls outside the day.
    EXPECT_FALSE(DecodeTaskRecord(rec, 0));
    // One byte less than a full page is refused, even though the fields set above are all present.
    EXPECT_FALSE(DecodeTaskRecord(rec.left(527), 3200));
    EXPECT_EQ(TaskServerState(2), "НС");
    EXPECT_EQ(TaskServerState(3), "ТМ");

    // The first two numbers are padded to two digits and the serial to six. A longer serial is
    // written whole, not cut.
    EXPECT_EQ(TaskFileName(5, 7, 1234), folder.path("TaskEEx/05_07_001234.tsk"));
    EXPECT_EQ(TaskFileName(52, 0, 12345678), folder.path("TaskEEx/52_00_12345678.tsk"));
}

TEST_F(ModulePages, TaskArchiveVersionGate)
{
    folder.write(ModMakerFile, "TixA=2\r\nQwer=3\r\nZeta=4\r\n");
    struct Case {
        const char* ident;
        int type;
        bool passes;
    };
    // Pairs one step apart fix the limits: 01.61 passes and 01.60 does not for type 1, while for
    // the Qwer tag 01.45 passes with type 99. An identification without the part after the dot is
    // refused for type 1.
    for (const Case& c : {
             Case{"TixA-01.61", 1, true}, Case{"TixA-01.60", 1, false}, Case{"TixU-52.99", 52, false},
             Case{"TixA-05.07", 5, true}, Case{"TixA-07.99", 7, false},    // own tag, type without entry
             Case{"Qwer-01.45", 99, true}, Case{"Qwer-01.44", 1, false},    // a variant tag's letter
             Case{"Mxyz-01.61", 1, true}, Case{"Mxyz-01.60", 1, false}, Case{"Mxyz-01.00", 99, true},
             Case{"Mxyz-01", 1, false},
         }) {
        // The gate has no arguments and reads the identification and the type from the shared
        // state, so both must be set before the call.
        St().ModIdentText = c.ident;
        St().ModCmdIndex = std::uint8_t(c.type);
        EXPECT_EQ(TaskArchiveVersionGate(), c.passes) << c.ident << " type " << c.type;
    }
}

// The block is one address byte, four characters of code and twelve of password, 17 bytes in all.
// Short texts are padded with blanks, and an empty code becomes "01".
TEST_F(ModulePages, FlowComputerBlockAndPage)
{
    struct Case {
        const char* code;
        const char* password;
        QByteArray block;
    };
    for (const Case& c : {
             Case{"", "", hex("07") + "01  " + QByteArray(12, ' ')},
             Case{"A1", "secret", hex("07") + "A1  " + "secret      "},
             Case{"ABCD", "123456789012", hex("07") + "ABCD" + "123456789012"},
         }) {
        const auto block = FlowSettingsBlock({7, QString::fromLatin1(c.code), QString::fromLatin1(c.password)});
        ASSERT_TRUE(block) << c.code;
        EXPECT_EQ(*block, c.block);
        EXPECT_EQ(block->size(), 17);
    }
    // Five characters of code or thirteen of password give no block at all; they are not cut to
    // fit.
    EXPECT_FALSE(FlowSettingsBlock({7, QStringLiteral("ABCDE"), QString()}));
    EXPECT_FALSE(FlowSettingsBlock({7, QString(), QStringLiteral("1234567890123")}));

    QByteArray page(528, '\xFF');
    page[1] = char(17);
    // The literal is split because "\x01C" would be read as the single byte 0x1C. The control byte
    // in the middle is dropped on decoding, which gives "ABC".
    page.replace(3, 4, QByteArray("AB\x01" "C"));
    page.replace(7, 12, "pass        ");
    const auto s = DecodeFlowPage(pagePayload(192, page));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->address, 17);
    EXPECT_EQ(s->code, "ABC");
    // The password keeps its trailing blanks, so a caller that compares it with typed text has to
    // allow for them.
    EXPECT_EQ(s->password, "pass        ");
    EXPECT_FALSE(DecodeFlowPage(pagePayload(192, page.left(10))));
}

TEST_F(ModulePages, PortSpeedPageAndBlock)
{
    // Two pairs of speed and on/off, then their CRC with the low byte first: 0x5092 stands as 92
    // 50.
    EXPECT_EQ(PortSpeedBlock(3, true, 7, true).toHex(), "030107019250");

    // Puts the values at offset 7 of a zero page and adds a correct CRC afterwards. A wrong
    // complement in the values is thus tested apart from a wrong CRC.
    const auto page = [](QByteArray values) {
        QByteArray p(526, '\0');
        p.replace(7, values.size(), values);
        return pagePayload(5, p + TestCrc16(p));
    };
    // Each value is followed by its complement: 03 with FC, 01 with FE, 07 with F8, 00 with FF.
    auto v = DecodePortPage(page(hex("03fc01fe07f800ff")));
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->crcOk);
    EXPECT_EQ(v->corrector.speed, 3);
    EXPECT_EQ(v->corrector.on, true);
    EXPECT_EQ(v->external.speed, 7);
    EXPECT_EQ(v->external.on, false);
    // A complement that does not match leaves the value unknown.
    v = DecodePortPage(page(hex("030001fe07f80000")));
    ASSERT_TRUE(v);
    EXPECT_FALSE(v->corrector.speed);
    EXPECT_EQ(v->corrector.on, true);
    EXPECT_FALSE(v->external.on);
    QByteArray bad = page(hex("03fc01fe07f800ff"));
    // Byte 100 of the payload is byte 98 of the page, far from the settings at 7..14. The page is
    // still decoded, and the fault is reported through crcOk.
    bad[100] = char(bad[100] ^ 1);
    v = DecodePortPage(bad);
    ASSERT_TRUE(v);
    EXPECT_FALSE(v->crcOk);
    // A full payload is 2 + 528 = 530 bytes; one byte less is refused outright, unlike a bad CRC.
    EXPECT_FALSE(DecodePortPage(bad.left(529)));
}
