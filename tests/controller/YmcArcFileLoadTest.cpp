// The controller's archive file loaded into the archive grids stage by
// stage: only the stored slots show, and what was read live comes back the
// same after the file was closed and opened again.

#include "YmcArcData.h"

#include "link/NewCorLine.h"
#include "shell/ProgramState.h"
#include "telemech/ControllerView.h"
#include "telemech/YmcArcDecode.h"
#include "telemech/YmcArcGrids.h"
#include "telemech/YmcFile.h"

#include <QFile>

namespace {

class YmcArcLoadTest : public YmcArcTest {
protected:
    void SetUp() override
    {
        YmcArcTest::SetUp();
        ASSERT_TRUE(OpenOrCreateControllerFile(ControllerFileName()));
    }
    // Runs the stages as the load timer does; answers the stages seen.
    static QList<int> load()
    {
        // A stage is noted before its call, so the list holds the stages that were worked on and
        // not the one reached at the end. The limit of ten calls keeps a load that does not finish
        // from hanging the test.
        QList<int> stages;
        St().YmcFileStage = 0;
        for (int guard = 0; guard < 10; ++guard) {
            stages << St().YmcFileStage;
            if (!ReadControllerArchiveFile())
                break;
        }
        return stages;
    }
    // Rows of a grid with anything besides column 0.
    static QList<int> filledRows(const ArchiveGrid& g)
    {
        // Column 0 is left out because it can hold row numbers even when no record was loaded.
        QList<int> rows;
        for (int r = 1; r < g.rowCount(); ++r)
            for (int c = 1; c < g.colCount(); ++c)
                if (!g.cell(r, c).isEmpty()) {
                    // Leaving the inner loop at the first filled cell lists each row once.
                    rows << r;
                    break;
                }
        return rows;
    }
    static AlarmPage page(std::uint16_t serial)
    {
        AlarmPage p;
        p.pageSeconds = 86400 * 3;
        p.serial = serial;
        p.blockSeconds = 86400 * 4;
        // Sensor 3 shows in column 9, after the six page and block columns.
        p.sensors[3] = QByteArray(16, '\x11');
        return p;
    }
};

TEST_F(YmcArcLoadTest, OnlyStoredSlotsAreShown)
{
    ASSERT_TRUE(StoreControllerSlot(YmcArea::Alarm, 5, AlarmPageBytes(page(4512))));
    // Stage 1 is followed directly by 3, and the call at stage 3 answers false and leaves stage 4,
    // the end of the load. Page 5 shows in row 6.
    EXPECT_EQ(load(), QList<int>({0, 1, 3}));
    EXPECT_EQ(St().YmcFileStage, 4);
    EXPECT_EQ(filledRows(YmcArc().sgAlArc), QList<int>({6}));
    EXPECT_EQ(YmcArc().sgAlArc.cell(6, 2), QStringLiteral("4512"));
    EXPECT_EQ(YmcArc().sgAlArc.cell(6, 9), QStringLiteral("11 ").repeated(16));
    EXPECT_TRUE(filledRows(YmcArc().sgCurArc).isEmpty());
    EXPECT_TRUE(filledRows(YmcArc().sgChgArc).isEmpty());
    // A finished load asks for nothing more.
    EXPECT_FALSE(ReadControllerArchiveFile());
}

// Records 0 and 16383 and page 127 sit at the ends of their areas, where a wrong slot offset would
// show. The damaged page checks that a bad block looks the same from the file as it did live.
TEST_F(YmcArcLoadTest, WhatWasReadLiveLoadsBackTheSame)
{
    const auto arc = [](std::uint8_t kind, std::uint32_t n, const QByteArray& payload) {
        St().MbArcKind = kind;
        St().MbArcRecord = n;
        St().RxBuf = ArchiveReply(payload);
        return CheckArchiveReply();
    };
    const auto mem = [](std::uint32_t n, const QByteArray& reply) {
        St().MbArcRecord = n;
        St().RxBuf = reply;
        return CheckMemoryPageReply();
    };
    ASSERT_TRUE(arc(0, 0, OperPayload({0, 86400, 3, 0x41, 2, {LeSingle(2.5f)}, 7, 9})));
    ASSERT_TRUE(arc(0, 16383, OperPayload({16383, 86400 * 5, 4, 0, 0, {LeSingle(-1.75f)}, 0, 0})));
    ASSERT_TRUE(arc(1, 3, ChgPayload({3, 86400 * 2, 0x0220, 1, 2, QByteArray(1, '\0'), QByteArray(1, '\1')})));
    ASSERT_TRUE(mem(2, AlarmPageBytes(page(4512))));
    AlarmPage damaged = page(4512);
    damaged.goodBlock = false;
    ASSERT_TRUE(mem(127, AlarmPageBytes(damaged)));
    ASSERT_TRUE(mem(4, PageRefusal()));

    const ControllerArchiveGrids& g = YmcArc();
    // The rows are copied as texts, so they outlast the clearing below, whereas g keeps referring
    // to the grids themselves.
    const QList<QStringList> live = {GridRow(g.sgCurArc, 1), GridRow(g.sgCurArc, 16384), GridRow(g.sgChgArc, 4),
                                     GridRow(g.sgAlArc, 3), GridRow(g.sgAlArc, 128)};
    // File and grids are both emptied from memory first; what the rows hold after load() can then
    // come just from the file.
    CloseControllerFile();
    ClearControllerArchiveGrids();
    ASSERT_TRUE(OpenOrCreateControllerFile(ControllerFileName()));
    load();
    EXPECT_EQ(live, QList<QStringList>({GridRow(g.sgCurArc, 1), GridRow(g.sgCurArc, 16384), GridRow(g.sgChgArc, 4),
                                        GridRow(g.sgAlArc, 3), GridRow(g.sgAlArc, 128)}));
    EXPECT_EQ(filledRows(g.sgCurArc), QList<int>({1, 16384}));
    EXPECT_EQ(filledRows(g.sgChgArc), QList<int>({4}));
    // The refused page was shown, not stored.
    EXPECT_EQ(filledRows(g.sgAlArc), QList<int>({3, 128}));
}

// A slot takes 96 bytes, so the cut at 3 * 96 + 40 = 328 leaves 40 bytes of slot 3, too few for
// its 64-byte record. Slot 1, bytes 96 to 191, is whole and fills row 2.
TEST_F(YmcArcLoadTest, AShortFileLoadsTheSlotsItHolds)
{
    ASSERT_TRUE(StoreControllerSlot(YmcArea::Operational, 1, OperPayload({1, 86400, 1, 0, 0, {}, 0, 0})));
    ASSERT_TRUE(StoreControllerSlot(YmcArea::Operational, 3, OperPayload({3, 86400, 1, 0, 0, {}, 0, 0})));
    const QString name = St().YmcFileName;
    CloseControllerFile();
    // Cut inside slot 3: slot 1 is whole, slot 3 is not.
    QFile::resize(name, 3 * 96 + 40);
    ASSERT_TRUE(OpenOrCreateControllerFile(name));
    // The areas beyond the end of the file count as empty: the load still goes through its stages
    // and does not stop at the cut.
    EXPECT_EQ(load(), QList<int>({0, 1, 3}));
    EXPECT_EQ(filledRows(YmcArc().sgCurArc), QList<int>({2}));
    EXPECT_TRUE(filledRows(YmcArc().sgAlArc).isEmpty());
}

} // namespace
