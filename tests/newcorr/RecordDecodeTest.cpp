// The generic archive page decoder: record cut and CRC, field texts, the
// intervention, special and alarm stages, and the status-bit list.

#include "RecordPages.h"

#include "classic/ArchiveGrid.h"
#include "classic/ClassicState.h"
#include "common/DurationSec.h"
#include "newcorr/GridLayouts.h"
#include "newcorr/RecordDecode.h"
#include "newcorr/RecordLayouts.h"
#include "newcorr/NewCorHooks.h"
#include "common/StrUtil.h"
#include "shell/ProgramState.h"

#include <QRandomGenerator>

namespace {

// Decodes synthetic archive pages of the eight record kinds and compares the grid cells with
// expected texts. A test builds records with RecordBytes, seals or breaks their CRC, wraps them
// into a page and hands it to DecodeGenericPage, which writes at the grid's current row and moves
// that row on. The grids, decoder state and lookup callbacks are shared, so SetUp resets them and
// lays the grids out anew for the chosen edition. The last test goes further and clicks rows in
// the real window to fill the status list.
class RecordDecodeTest : public NcTest {
protected:
    void SetUp() override
    {
        NcTest::SetUp();
        NcRec() = {};
        NcRecSeam() = {};
        Cls().PressUnitText.clear();
        St().Edition = 1;
        St().QDel = 2;
        // The layout follows the edition, so it comes after it; tests that change the edition lay
        // the grids out again before decoding.
        SetGridLayoutNc();
    }
    void TearDown() override
    {
        NcRecSeam() = {};
        NcTest::TearDown();
    }
    static ArchiveGrid& g(int kind) { return ArchiveGridOf(kind); }
    // Cells of columns 1.. of rows 1..rowCount-1 that hold a text.
    static int writtenCells(int kind)
    {
        // Column 0 is left out because it can hold pre-filled record numbers even where no record
        // was stored.
        int n = 0;
        for (int r = 1; r < g(kind).rowCount(); ++r)
            for (int c = 1; c < g(kind).colCount(); ++c)
                n += g(kind).cell(r, c).isEmpty() ? 0 : 1;
        return n;
    }
};

// Indexed by record kind. Size times count per page is 512 for each kind, for example 64 bytes by
// 8 records.
constexpr int kRecordSize[8] = {128, 128, 128, 64, 32, 16, 512, 512};
constexpr int kPerPage[8] = {4, 4, 4, 8, 16, 32, 1, 1};

TEST_F(RecordDecodeTest, RecordsThatFailTheirCrcOnlyAdvanceTheRow)
{
    for (int kind = 0; kind < 8; ++kind) {
        SCOPED_TRACE(kind);
        QList<QByteArray> records;
        for (int n = 0; n < kPerPage[kind]; ++n)
            records << RecordBytes(kRecordSize[kind]).u16(2, std::uint16_t(n + 1)).u32(4, 3661).broken();
        DecodeGenericPage(kind, RecordPage(records));
        // Kinds 0 to 5 give each slot of the page a row, good or bad. Kinds 6 and 7 take rows only
        // for the alarms inside a good record, so a broken one takes none.
        const int advanced = kind <= 5 ? kPerPage[kind] : 0;
        EXPECT_EQ(g(kind).row(), 1 + advanced);
        EXPECT_EQ(g(kind).rowCount(), 3 + advanced);
        EXPECT_EQ(writtenCells(kind), 0);
        if (kind <= 4) {   // the pre-filled record numbers stay
            // The numbers start from 0 in row 1, so the row reached after four bad records still
            // shows 4.
            EXPECT_EQ(g(kind).cell(1 + advanced, 0), QString::number(advanced));
        }
    }
}

TEST_F(RecordDecodeTest, HourlyRecordFieldsBecomeColumnTexts)
{
    Cls().PressUnitText = QStringLiteral("МПа");   // Russian, as the fixture's language
    const QByteArray good = RecordBytes(128)
                                .u16(2, 0xF805)          // five high bits set
                                .u32(4, 3661)            // 01.01.2000 01:01:01
                                .u32(8, 12345)           // field 2: thousandths
                                .f32(36, 10.19716f)      // field 9: pressure
                                .u32(56, 1)              // field 14, low half
                                .u32(60, 1)              // field 15, high half
                                .u16(112, 0xA003)      // flags 15 and 13
                                .u16(114, 0x0802)
                                .sealed();
    // The broken record comes first, so the good one must land in row 2, its own slot, and not
    // move up into row 1.
    DecodeGenericPage(0, RecordPage({RecordBytes(128).broken(), good}));
    ASSERT_EQ(g(0).row(), 5);
    EXPECT_EQ(g(0).cell(1, 1), QString());
    EXPECT_EQ(g(0).cell(1, 0), "0");   // the bad slot keeps its pre-filled number
    // The number 0xF805 loses its five high bits and becomes 5. 12345 thousandths round to 12.35,
    // and 10.19716 kgf/cm² is 1.000 MPa. Fields 14 and 15 join into one 64-bit count, 4294967297
    // thousandths.
    const struct {
        int column;
        const char* text;
    } cells[] = {
        {0, "5"},
        {1, "01.01.2000"},
        {2, "01:01"},
        {3, "12.35"},
        {7, "1.000"},
        {12, "4294967.30"},            // (2^32 + 1) thousandths
        {11, "РxИx/oxxxxxxxxxO."},    // state marks of fields 28 and 29
    };
    for (const auto& c : cells)
        EXPECT_EQ(g(0).cell(2, c.column), QString::fromUtf8(c.text)) << c.column;
    // The last check column keeps the whole record, CRC included, as upper-case hexadecimal.
    EXPECT_EQ(g(0).cell(2, 24), QString::fromLatin1(good.toHex().toUpper()));

    // Daily: the same state shows its four flags only, in column 12.
    DecodeGenericPage(1, RecordPage({good}));
    // The two columns change places against the hourly grid, where the state stands in 11 and the
    // volume in 12.
    EXPECT_EQ(g(1).cell(1, 12), QString::fromUtf8("РxИx"));
    EXPECT_EQ(g(1).cell(1, 11), "4294967.30");
}

TEST_F(RecordDecodeTest, TimeAndDurationTexts)
{
    // Both 0 and the all-ones value count as no time and give a fixed text, recognisable by its
    // year-first order.
    const struct {
        std::uint32_t seconds;
        const char* stamp;
    } stamps[] = {
        {3661, "01.01.2000 01:01:01"},
        {0, "2000.01.01 00:00:00"},
        {0xFFFFFFFFu, "2000.01.01 00:00:00"},
    };
    for (const auto& c : stamps)
        EXPECT_EQ(FormatSecondsStamp(c.seconds), QString::fromUtf8(c.stamp)) << c.seconds;

    // 90061 is one day of 86400 seconds plus 3661, which is 01:01:01.
    EXPECT_EQ(FormatDurationSec(90061), QString::fromUtf8("01д.01:01:01"));
    // Without a whole day the text may carry padding, so spaces are removed before the comparison.
    EXPECT_EQ(FormatDurationSec(3661).remove(u' '), "01:01:01");
}

// Builds one alarm entry. The fields are laid out in 22 bytes from offset 2, and the first two
// bytes are then cut off, leaving the 20 that an entry takes inside the block.
QByteArray alarmSub(std::uint16_t start, std::uint16_t end, std::uint16_t total, std::uint16_t repeats)
{
    RecordBytes b(22);
    b.u16(2, start).u16(4, end).u16(6, total).u16(8, repeats).u32(10, 1500).u32(14, 2500).f32(18, 1.5f);
    return b.sealed().mid(2);
}

// Builds a sealed 512-byte alarm block with number 7, dated one day after 01.01.2000. Entry j
// starts at 8 + (j - 1) * 20, so entry 21 starts at 408; positions not listed stay unfilled. The
// start time is made from the position, which lets a test tell the rows apart.
QByteArray alarmRecord(const QList<int>& filled)
{
    RecordBytes r(512);
    r.u16(2, 7).u32(4, 86400);
    for (int j : filled)
        r.bytes(8 + (j - 1) * 20, alarmSub(std::uint16_t(j), std::uint16_t(j + 30), 45061, 3));
    r.u16(508, 10).u16(510, 11);
    return r.sealed();
}

TEST_F(RecordDecodeTest, AlarmBlockGivesOneRowPerNonEmptySubRecord)
{
    QList<int> all;
    for (int j = 1; j <= 21; ++j)
        all << j;
    DecodeGenericPage(7, RecordPage({alarmRecord(all)}));
    // 21 filled entries take rows 1 to 21, which leaves row 22 as the next free one.
    ASSERT_EQ(g(7).row(), 22);
    for (int r = 1; r <= 21; ++r) {
        EXPECT_EQ(g(7).cell(r, 0), "7");
        EXPECT_EQ(g(7).cell(r, 1), "02.01.2000");
        EXPECT_EQ(g(7).cell(r, 16), QString::number(r));
    }
    const QStringList row1 = [&] {
        QStringList l;
        for (int c = 0; c < 17; ++c)
            l << g(7).cell(1, c);
        return l;
    }();
    // Times are stored in units of two seconds: start 1 shows as 2, end 31 as 62, and the total
    // 45061 as 90122, or one day 01:02:02. The block's closing words 10 and 11 likewise show as 20
    // and 22. The integers 1500 and 2500 are thousandths, while the 1.5 after them is a float.
    EXPECT_EQ(row1, (QStringList{"7", "02.01.2000", "00:00", QString::fromUtf8("Выход из строя преобразователя давления"),
                                 "2", "02.01.2000 00:00:02", "62", "02.01.2000 00:01:02", "90122",
                                 QString::fromUtf8("01д.01:02:02"), "3", "1.500", "2.500", "1.5000", "20", "22", "1"}));

    // Empty sub-records give no row; the hourly alarm grid takes its own.
    DecodeGenericPage(6, RecordPage({alarmRecord({3, 21})}));
    // Two filled entries take two rows, and column 16 keeps their positions in the block, 3 and
    // 21, not their row numbers.
    EXPECT_EQ(g(6).row(), 3);
    EXPECT_EQ(g(6).cell(1, 16), "3");
    EXPECT_EQ(g(6).cell(2, 16), "21");
}

TEST_F(RecordDecodeTest, AlarmNamesByEdition)
{
    NcRecSeam().SensorAlarmText = [](int code) { return QStringLiteral("sensor %1").arg(code); };
    const struct {
        int edition;
        int lang;
        int code;
        const char* name;
    } cases[] = {
        {1, 1, 9, "Розрахунок Кстис. неможливий"},
        {1, 2, 9, ""},
        {1, 3, 9, ""},
        {1, 3, 21, "Magnetic interference"},
        {9, 2, 4, "sensor 4"},
        {5, 1, 4, "sensor 4"},
    };
    for (const auto& c : cases) {
        St().Edition = std::uint8_t(c.edition);
        St().LanguageIndex = std::uint8_t(c.lang);
        // Besides following the edition, this has to bring the next row back to 1, because each
        // case reads its name from row 1.
        SetGridLayoutNc();
        DecodeGenericPage(7, RecordPage({alarmRecord({c.code})}));
        EXPECT_EQ(g(7).cell(1, 3), QString::fromUtf8(c.name)) << c.edition << "/" << c.lang << "/" << c.code;
    }
}

// Builds a sealed 32-byte intervention record. The register goes in low byte first and is followed
// by a fixed 0xAB, so 0x031E appears in the raw column as 1E 03 AB.
QByteArray intervention(std::uint16_t reg, std::uint8_t changer, std::uint32_t oldValue, std::uint32_t newValue)
{
    return RecordBytes(32)
        .u16(2, 3)
        .u32(4, 60)
        .u8(8, std::uint8_t(reg & 0xFF))
        .u8(9, std::uint8_t(reg >> 8))
        .u8(10, 0xAB)
        .u8(11, changer)
        .u32(16, oldValue)
        .u32(24, newValue)
        .sealed();
}

TEST_F(RecordDecodeTest, InterventionRecordNamesChangerParameterAndValues)
{
    // The lookup returns 0 for a register without a dictionary entry, as for 0x0999 in the third
    // record.
    NcRecSeam().FindParamByRegister = [](std::uint16_t reg) { return reg == 0x031E ? 13 : reg == 0x0400 ? 75 : 0; };
    NcRecSeam().ParamDisplayName = [](int index) { return QStringLiteral("param %1").arg(index); };
    DecodeGenericPage(4, RecordPage({intervention(0x031E, 5, 1, 2), intervention(0x0400, 9, 1, 0),
                                     intervention(0x0999, 0, 1, 2)}));
    EXPECT_EQ(g(4).cell(1, 0), "3");
    EXPECT_EQ(g(4).cell(1, 1), "01.01.2000");
    EXPECT_EQ(g(4).cell(1, 2), "00:01");
    EXPECT_EQ(g(4).cell(1, 3), QString::fromUtf8("ПОВ-ЛЬ"));
    EXPECT_EQ(g(4).cell(1, 4), "param 13");
    EXPECT_EQ(g(4).cell(1, 7), "1E 03 AB");
    EXPECT_EQ(g(4).cell(2, 3), "9");   // a changer code past the table shows as its number
    // For this register the values are shown by name rather than number: the old value 1 as 1.385
    // and the new value 0 as 1.391.
    EXPECT_EQ(g(4).cell(2, 5), "W100=1.385");
    EXPECT_EQ(g(4).cell(2, 6), "W100=1.391");
    EXPECT_EQ(g(4).cell(3, 3), QString::fromUtf8("РОБОТ"));
    EXPECT_EQ(g(4).cell(3, 4), QString());   // no dictionary entry, no name

    // Edition 8 names its pulse-channel registers from the six-sensor table.
    St().Edition = 8;
    SetGridLayoutNc();
    NcRecSeam().TmParamNameByReg = [](std::uint16_t reg, bool eight) {
        return QStringLiteral("%1 of %2").arg(reg).arg(eight ? 8 : 6);
    };
    DecodeGenericPage(4, RecordPage({intervention(1024, 1, 0, 0)}));
    // 1024 is 0x0400, the register that was entry 75 above; under edition 8 it is resolved to 140,
    // and the callback is asked for the six-sensor name.
    EXPECT_EQ(NcRec().CurParamIndex, 140);
    EXPECT_EQ(g(4).cell(1, 4), "1024 of 6");
}

TEST_F(RecordDecodeTest, SpecialRowUnpacksIntoStatusBits)
{
    DecodeGenericPage(5, RecordPage({RecordBytes(16).u16(2, 1).u32(4, 60).u16(8, 0x0001).u16(10, 0x0003).sealed()}));
    EXPECT_EQ(g(5).cell(1, 3), "0001");
    EXPECT_EQ(g(5).cell(1, 4), "0003");
    // Decoding has moved the row past the record, and the unpacking works on the current row, so
    // it is set back first.
    g(5).setRow(1);
    UnpackStatusBits();
    const ArchiveGrid& list = CorrectGrids().statusList();
    // A header, one row for each bit set in either word, and a spare row: 0x0001 and 0x0003
    // together have two such bits.
    EXPECT_EQ(list.rowCount(), 4);
    EXPECT_EQ(list.cell(1, 0), "0001");
    EXPECT_EQ(list.cell(1, 1), QString::fromUtf8("Перезапуск по RST"));
    EXPECT_EQ(list.cell(1, 2), QString::fromUtf8("Перезапуск по RST"));
    EXPECT_EQ(list.cell(2, 0), "0002");
    // Bit 0x0002 is set in the second word only, so the first word's column gets the ditto mark
    // and the second one the name.
    EXPECT_EQ(list.cell(2, 1), QString::fromUtf8("-\"\"-"));
    EXPECT_EQ(list.cell(2, 2), QString::fromUtf8("Перезапуск по WDT"));

    // A row that holds no hexadecimal words lists nothing.
    g(5).setRow(2);
    UnpackStatusBits();
    // The list is cut back to its header and one empty row, so nothing stays from the row unpacked
    // before.
    EXPECT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.cell(1, 0), QString());
}

TEST_F(RecordDecodeTest, GarbageAndShortPagesWriteOnlyGoodRecords)
{
    // The fixed seed gives the same bytes on each run, so a failure can be repeated and no chance
    // CRC match turns up now and then.
    QRandomGenerator rng(27);
    for (int kind = 0; kind < 8; ++kind) {
        SCOPED_TRACE(kind);
        for (int page = 0; page < 20; ++page) {
            QByteArray bytes(528, '\0');
            for (char& c : bytes)
                c = char(rng.bounded(256));
            DecodeGenericPage(kind, bytes);
        }
        EXPECT_EQ(writtenCells(kind), 0);
        // A short page: the records past its end are not read; the good
        // one in front is.
        const int before = g(kind).row();
        QByteArray good = RecordBytes(kRecordSize[kind]).u16(2, 1).u32(4, 60).sealed();
        // A record with no filled entry would add no row for kinds 6 and 7, so the good record
        // here holds one alarm.
        if (kind >= 6)
            good = alarmRecord({1});
        // Twelve bytes stand in front of the first record. The five behind it are fewer than the
        // smallest record of 16, so no second one can be read.
        const QByteArray shortPage = QByteArray(12, '\0') + good + QByteArray(5, '\x01');
        DecodeGenericPage(kind, shortPage);
        // Even a short page moves kinds 0 to 5 on by the full slot count, while the alarm kinds
        // move by the single entry that was filled.
        EXPECT_EQ(g(kind).row(), before + (kind <= 5 ? kPerPage[kind] : 1));
        EXPECT_GT(writtenCells(kind), 0);
    }
}

} // namespace

#include "classic/CorrectForm.h"
#include "classic/CorrectGridView.h"
#include "classic/CorrectState.h"
#include "classic/CorrectWindow.h"
#include "platform/ModalRunner.h"

#include <QTest>

namespace {

// Goes the whole way from a mouse click in the service grid to the status list, so the view hooks
// and the corrector hooks must both be registered before the window is made.
TEST_F(RecordDecodeTest, ClickOnAServiceRowListsItsStatusBits)
{
    ResetCorrectState();
    RegisterCorrectViewHooks();
    RegisterNewCorHooks();
    SetGridLayoutNc();
    auto window = std::make_unique<TCorrect>();
    DecodeGenericPage(5, RecordPage({RecordBytes(16).u16(2, 1).u32(4, 60).u16(8, 0x0001).u16(10, 0x0003).sealed(),
                                     RecordBytes(16).u16(2, 2).u32(4, 120).u16(8, 0x8000).sealed()}));
    for (int k = 0; k < ArchiveKindCount; ++k)
        CorrectGrids().grid(static_cast<ArchiveKind>(k)).setVisible(true);
    window->show();
    window->TabbedNotebook2->setCurrentIndex(6);
    // The click position comes from the item's rectangle on screen, so the window must be shown
    // with the right page in front first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto* service = window->findChild<ArchiveGridView*>(QStringLiteral("StringGrid_Rez"));
    ASSERT_NE(service, nullptr);
    const ArchiveGrid& list = CorrectGrids().statusList();

    // The view's model has no header row, so its row 1 is grid row 2, the record with 0x8000.
    QTest::mouseClick(service->viewport(), Qt::LeftButton, {}, service->visualRect(service->model()->index(1, 3)).center());
    EXPECT_EQ(list.rowCount(), 3);
    EXPECT_EQ(list.cell(1, 0), "8000");
    EXPECT_EQ(list.cell(1, 1), QString::fromUtf8("Наличие импульсов ниже порога"));
    // The second word of this record was not set, so its column shows the ditto mark.
    EXPECT_EQ(list.cell(1, 2), DittoMark);

    // Going back to the first record must rebuild the list from its two words, giving two bits
    // again instead of one.
    QTest::mouseClick(service->viewport(), Qt::LeftButton, {}, service->visualRect(service->model()->index(0, 3)).center());
    EXPECT_EQ(list.rowCount(), 4);
    EXPECT_EQ(list.cell(2, 2), QString::fromUtf8("Перезапуск по WDT"));
    window.reset();
}

} // namespace
