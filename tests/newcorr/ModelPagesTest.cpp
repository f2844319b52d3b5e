// The model families' archive page decoders and the archive grid layouts of
// the newer correctors.

#include "RecordPages.h"

#include "classic/ArchiveGrid.h"
#include "newcorr/GridLayouts.h"
#include "newcorr/ModelPages.h"
#include "newcorr/NcDecoders.h"
#include "newcorr/RecordDecode.h"
#include "shell/ProgramState.h"

namespace {

// Runs single records through the decoders and reads the archive grids back. The grids are shared
// by the whole program, so each test lays them out for its edition before decoding into them.
class ModelPagesTest : public NcTest {
protected:
    void SetUp() override
    {
        NcTest::SetUp();
        // NcTest does not reset the record state, and alarm flags left by an earlier test would
        // spoil the checks on them.
        NcRec() = {};
        St().QDel = 2;
    }
    // The layout depends on both the edition and the tm flag, so it is made last. The default for
    // tm keeps a flag from an earlier call from staying on.
    void edition(int e, bool tm = false)
    {
        St().Edition = std::uint8_t(e);
        St().TmModel = tm;
        SetGridLayoutNc();
    }
    static ArchiveGrid& g(int kind) { return ArchiveGridOf(kind); }
};

// The decoder the replay picks for an archive page of the edition.
void decodeAs(int edition, int kind, const QByteArray& page)
{
    const NcDecoderHooks& d = NcDecoder();
    // The edition's own decoder takes only its archive kinds: kind 3 goes to DecodePageG for
    // edition 8 and to the generic decoder for the others.
    if (kind <= 2 && edition == 5)
        d.DecodePageW(kind, page);
    else if (kind <= 3 && edition == 8)
        d.DecodePageG(kind, page);
    else if (kind <= 2 && (edition == 4 || edition == 6))
        d.DecodePageJP(kind, page);
    else
        d.DecodeGenericPage(kind, page);
}

TEST_F(ModelPagesTest, FieldsAsEachModelShowsThem)
{
    // The same bits read differently by model. 0xF123 is 61731 in full but 291 in its low 12 bits;
    // 0xF805 must give 5, so edition 5 drops bit 11 as well. 0x40200000 is 2.5 as a float, but
    // 1075838976 as an integer, shown in thousandths as 1075838.98. 3661 seconds are 01:01:01.
    const struct {
        int edition;
        bool tm;
        int kind;
        int at;            // record offset of the field set
        std::uint32_t value;
        int bytes;
        int column;
        const char* text;
    } cases[] = {
        {8, false, 1, 2, 0xF123, 2, 0, "291"},       // daily record numbers keep 12 bits
        {8, false, 0, 2, 0xF123, 2, 0, "61731"},     // hourly ones all 16
        {8, false, 3, 2, 0xF123, 2, 0, "291"},
        {8, false, 3, 4, 3661, 4, 1, "01.01.2000"},
        {8, false, 3, 4, 3661, 4, 2, "01:01:01"},
        {8, false, 0, 8, 12345, 4, 3, "12345"},      // integers ignore their decimals
        {8, false, 0, 116, 0xBEEF, 4, 14, "0000BEEF"},
        {8, false, 2, 116, 0xBEEF, 4, 14, "48879"},  // monthly: no hexadecimal
        {8, true, 0, 44, 0x40200000, 4, 12, "2.5000"},   // S8 of the telemechanics variant
        {5, false, 0, 8, 12345, 4, 3, "12.35"},      // thousandths
        {5, false, 0, 2, 0xF805, 2, 0, "5"},
        {4, false, 0, 48, 0x40200000, 4, 13, "2.5000"},
        {6, false, 1, 4, 60, 4, 2, "00:01"},
        {9, false, 0, 56, 0x40200000, 4, 11, "1075838.98"},   // field 14: thousandths
        {1, false, 0, 40, 0x40200000, 4, 16, "2.50000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.edition << (c.tm ? "tm" : "") << " kind " << c.kind << " @" << c.at);
        edition(c.edition, c.tm);
        // Kind 3 records are half as long as the others, 64 bytes instead of 128.
        RecordBytes r(c.kind == 3 ? 64 : 128);
        if (c.bytes == 2)
            r.u16(c.at, std::uint16_t(c.value));
        else
            r.u32(c.at, c.value);
        decodeAs(c.edition, c.kind, RecordPage({r.sealed()}));
        EXPECT_EQ(g(c.kind).cell(1, c.column), QString::fromUtf8(c.text));
    }
}

TEST_F(ModelPagesTest, EditionFiveJoinsFieldsThirtyAndThirtyOne)
{
    edition(5);
    QStringList written;
    // Notes the text of column 14 at each change that starts in row 1, so the test sees the steps
    // between as well as the final text.
    g(0).setListener([&written](const GridChange& change) {
        if (change.kind == GridChange::Cells && change.firstRow == 1)
            written << g(0).cell(1, 14);
    });
    decodeAs(5, 0, RecordPage({RecordBytes(128).u32(116, 0xABCD).u32(120, 0x12345678).u16(112, 0x1000).sealed(),
                               RecordBytes(128).u16(112, 0x0FFF).sealed()}));
    // The listener refers to a local list while the grid outlives the test, so it has to be
    // removed before the list is gone.
    g(0).setListener({});
    // The cell was seen blank at some point before the joined text was there, so the two parts are
    // not simply added to old contents.
    EXPECT_TRUE(written.contains(QString()));
    EXPECT_EQ(g(0).cell(1, 14), "0000ABCDS=12345678");
    EXPECT_TRUE(NcRec().RecordAlarmFlags[0]);
    EXPECT_FALSE(NcRec().RecordAlarmFlags[1]);
}

TEST_F(ModelPagesTest, EditionEightKeepsTheLastRawFieldInColumnFifteen)
{
    edition(8);
    decodeAs(8, 3, RecordPage({RecordBytes(64).u32(60, 0x04030201).sealed()}));
    // Kind 3 shows the four bytes in stored order, lowest first and each followed by a space,
    // while the hourly grid below shows one hexadecimal number.
    EXPECT_EQ(g(3).cell(1, 15), "01 02 03 04 ");
    decodeAs(8, 0, RecordPage({RecordBytes(128).u32(120, 0xCAFE).sealed()}));
    EXPECT_EQ(g(0).cell(1, 15), "0000CAFE");
}

TEST_F(ModelPagesTest, EditionNineReadsThirtyFields)
{
    // The record's log line ends with the last field read.
    enableDebugLog();
    edition(9);
    // Both editions get the same record with 7 at byte 116 and 8 at byte 120. Edition 5 logs both
    // at the end of its line; the line of edition 9 ends without them.
    decodeAs(9, 0, RecordPage({RecordBytes(128).u32(116, 7).u32(120, 8).sealed()}));
    ASSERT_FALSE(logLines().isEmpty());
    EXPECT_TRUE(logLines().last().endsWith(QStringLiteral("/00 00 /xxxx/xxxxxxxxxxxx"))) << logLines().last().toStdString();
    edition(5);
    decodeAs(5, 0, RecordPage({RecordBytes(128).u32(116, 7).u32(120, 8).sealed()}));
    EXPECT_TRUE(logLines().last().endsWith(QStringLiteral("/00 00 //00000007S=00000008"))) << logLines().last().toStdString();
}

TEST_F(ModelPagesTest, GridLayoutsByEdition)
{
    St().LanguageIndex = 3;
    // A width of -1 is a hidden column. Most captions of editions 4, 5 and 6 are expected in
    // Cyrillic although the language index is 3.
    const struct {
        int edition;
        bool tm;
        int kind;
        int column;
        const char* caption;
        int width;
    } cases[] = {
        {1, false, 0, 12, "V meter", 100},
        {1, false, 1, 13, "Vstd.general", 100},
        {1, false, 0, 22, "d4V2", -1},
        {1, false, 3, 10, "Kt", 70},
        {1, false, 7, 3, "alarm", 350},
        {1, false, 6, 16, "Alarm code", -1},
        {8, false, 0, 3, "Vwork 1 imp.", 80},
        {8, true, 0, 3, "", -1},
        {8, true, 1, 11, "S7", 80},
        {8, false, 3, 9, "Vsum 1 imp.", -1},
        {8, true, 3, 10, "S8", 80},
        {8, false, 3, 13, "Current state", 100},
        {5, false, 0, 3, "Vраб(м.куб)", 100},
        {6, false, 0, 3, "Vраб(м.куб)", -1},
        {6, false, 2, 4, "Vвнш(м.куб)", -1},
        {6, false, 7, 11, "Vраб", -1},
        {4, false, 7, 11, "Vраб", 80},
        {4, false, 6, 12, "Min", 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.edition << (c.tm ? "tm" : "") << " kind " << c.kind << " col " << c.column);
        edition(c.edition, c.tm);
        EXPECT_EQ(g(c.kind).cell(0, c.column), QString::fromUtf8(c.caption));
        EXPECT_EQ(g(c.kind).colWidth(c.column), c.width);
    }

    // The first row is for edition 1 and the second for edition 8, picked by the comparison below;
    // they differ only in kind 3, with 14 and 16 columns.
    const int counts[2][8] = {{25, 25, 25, 14, 8, 5, 17, 17}, {25, 25, 25, 16, 8, 5, 17, 17}};
    for (int e : {1, 8}) {
        edition(e);
        for (int kind = 0; kind < 8; ++kind) {
            SCOPED_TRACE(testing::Message() << e << " kind " << kind);
            if (kind != 5) {
                EXPECT_EQ(g(kind).colCount(), counts[e == 8][kind]);
            }
            // A new layout leaves the grid hidden and empty, with a caption row and two more rows;
            // kinds 0 to 4 start with a 1 in the last of them.
            EXPECT_FALSE(g(kind).visible());
            EXPECT_EQ(g(kind).row(), 1);
            EXPECT_EQ(g(kind).rowCount(), 3);
            EXPECT_EQ(g(kind).cell(2, 0), kind <= 4 ? "1" : "");
        }
    }
}

TEST_F(ModelPagesTest, EditionSixFillsTheColumnsItHides)
{
    edition(6);
    decodeAs(6, 0, RecordPage({RecordBytes(128).u32(8, 1500).u32(12, 2500).sealed()}));
    EXPECT_EQ(g(0).cell(1, 3), "1.50");
    EXPECT_EQ(g(0).cell(1, 4), "2.50");
    // Hiding a column affects only its width; the decoder still writes the text, so code reading
    // these cells finds the values.
    EXPECT_EQ(g(0).colWidth(3), -1);
    EXPECT_EQ(g(0).colWidth(4), -1);
}

} // namespace
