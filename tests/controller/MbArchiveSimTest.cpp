// The step window's archive modes against the simulated controller on COM1
// of the program folder: records read into the grids and the controller's
// archive file, a controller falling silent mid-run, and alarm pages with a
// refused one.

#include "ControllerFixture.h"

#include "shell/ProgramState.h"
#include "sim/lib/ControllerSim.h"
#include "telemech/ControllerView.h"
#include "telemech/MbArchive.h"
#include "telemech/MbEngine.h"
#include "telemech/YmcArcGrids.h"
#include "telemech/YmcFile.h"

#include <QDir>
#include <QFile>
#include <memory>

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

class MbArchiveSim : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        ClearControllerArchiveGrids();
        QString error;
        ASSERT_TRUE(sim.start(&error)) << error.toStdString();
        QDir().mkpath(folder.path("Ports"));
        ASSERT_TRUE(QFile::link(sim.portPath(), folder.path("Ports/COM1")));
        QObject::connect(&sim, &sim::ControllerSim::exchanged,
                         [this](const QByteArray& request, const QByteArray&, const QStringList&) { asked << request; });
        line = std::make_unique<ControllerLine>(2);
        YmcView().eSerNum = QStringLiteral("4512");
        ASSERT_TRUE(OpenOrCreateControllerFile(ControllerFileName()));
    }
    void TearDown() override
    {
        line.reset();
        sim.stop();
        CloseControllerFile();
        ClearControllerArchiveGrids();
        ControllerTest::TearDown();
    }
    // Rows from..to of a grid column that hold something.
    static int filled(const ArchiveGrid& g, int col, int from, int to)
    {
        int n = 0;
        for (int r = from; r <= to; ++r)
            n += g.cell(r, col).isEmpty() ? 0 : 1;
        return n;
    }
    // Slots of an area marked stored in the closed file.
    int storedSlots(const char* kind)
    {
        CloseControllerFile();
        return int(folder.read(QStringLiteral("YMC/004512.ymc")).count(QByteArray("yeI/") + kind + '/'));
    }

    sim::ControllerSim sim;
    std::unique_ptr<ControllerLine> line;
    QList<QByteArray> asked;
};

TEST_F(MbArchiveSim, AnOperationalRangeFillsItsRowsAndItsSlots)
{
    StartArchiveRead(0, 1, 0, 100);
    EXPECT_EQ(line->run.closedByItself, 1);
    EXPECT_EQ(St().MbStatus, MbSt::None);
    ASSERT_EQ(asked.size(), 101);
    EXPECT_EQ(asked.front(), Hex("01 42 00 01 00 00 00 00 DE 03"));
    EXPECT_EQ(asked.back(), WithCrc(Hex("01 42 00 01 64 00 00 00")));
    const ArchiveGrid& g = YmcArc().sgCurArc;
    EXPECT_EQ(filled(g, 1, 1, 101), 101);
    EXPECT_EQ(filled(g, 1, 102, 200), 0);
    EXPECT_EQ(storedSlots("Cu"), 101);
}

TEST_F(MbArchiveSim, SilenceFromARecordOnEndsTheRunWithAnExchangeError)
{
    sim.silentFrom(0, 50);
    StartArchiveRead(0, 1, 0, 100);
    EXPECT_EQ(line->run.closedByItself, 1);
    EXPECT_EQ(St().MbStatus, MbSt::Exchange);
    EXPECT_EQ(YmcView().lErr, U("Ошибка обмена"));
    // Record 50 is asked twice (the repeat count), nothing after it.
    ASSERT_EQ(asked.size(), 52);
    EXPECT_EQ(asked[50], asked[51]);
    EXPECT_EQ(filled(YmcArc().sgCurArc, 1, 1, 101), 50);
    EXPECT_EQ(storedSlots("Cu"), 50);
}

TEST_F(MbArchiveSim, AlarmPagesAreReadWithARefusedOneMarked)
{
    sim.refusePage(5);
    StartMemoryRead(0, 127);
    EXPECT_EQ(line->run.closedByItself, 1);
    EXPECT_EQ(St().MbStatus, MbSt::None);
    EXPECT_EQ(asked.size(), 128);
    const ArchiveGrid& g = YmcArc().sgAlArc;
    QStringList serials;
    for (int r = 1; r <= 128; ++r)
        serials << g.cell(r, 2);
    EXPECT_EQ(serials.count(QStringLiteral("4512")), 127);
    EXPECT_EQ(serials[5], QStringLiteral("--\"\"--"));
    EXPECT_EQ(storedSlots("Al"), 127);
}

} // namespace
