// The records and pages the simulated controller keeps, asked for with the
// program's own frames and taken by the program's reply checks: both sides
// agree on the layouts.

#include "YmcArcData.h"

#include "classic/ArchiveGrid.h"
#include "shell/ProgramState.h"
#include "sim/lib/ControllerData.h"
#include "telemech/ControllerView.h"
#include "telemech/YmcArcDecode.h"
#include "telemech/YmcArcGrids.h"

#include <cmath>

namespace {

// Puts the program's request frames straight into the simulated controller and the controller's
// answer straight into St().RxBuf, with no port or window in between. record() and page() each
// make one such round trip and tell whether the program's reply check accepted it; the grids in
// YmcArc() then hold the row. St() carries the kind and number asked for as well as the answer, so
// they are set before the check runs. The tests compare those rows with the Default values the
// simulator computes for the same number.
class YmcArcSimData : public YmcArcTest {
protected:
    sim::ControllerDevice device;   // serial 4512
    sim::NcSplitter splitter;

    // The device's answer to the frame, as it arrives in RxBuf.
    bool ask(const QByteArray& frame, bool page)
    {
        // Exactly one whole request has to come out of the frame, so a frame the simulator cuts
        // differently fails here and not as a bad reply.
        const auto taken = splitter.feed(frame);
        if (taken.requests.size() != 1)
            return false;
        St().RxBuf = page ? device.answerPage(taken.requests[0]) : device.answer(taken.requests[0]);
        return true;
    }
    bool record(std::uint8_t kind, std::uint32_t n)
    {
        St().MbArcKind = kind;
        St().MbArcRecord = n;
        return ask(ArchiveRequestFrame(kind, 1, n), false) && CheckArchiveReply();
    }
    bool page(int p)
    {
        St().MbArcRecord = std::uint32_t(p);
        return ask(MemoryPageFrame(p), true) && CheckMemoryPageReply();
    }
};

TEST_F(YmcArcSimData, OperationalRecords)
{
    // Records 0 and 16383 are the two ends of the operational archive; record n is shown in row n
    // + 1.
    for (std::uint32_t n : {0u, 7u, 16383u}) {
        ASSERT_TRUE(record(0, n)) << n;
        const auto want = sim::ControllerArchive::DefaultOperational(int(n));
        const QStringList row = GridRow(YmcArc().sgCurArc, int(n) + 1);
        EXPECT_EQ(row[0], QString::number(want.number));
        EXPECT_EQ(row[2], QString::number(want.busAddress));
        EXPECT_EQ(row[4], QString::number(want.errors));
        // The cell is text, so the tolerance grows with the value: for 1000 it is 0.0001 + 0.001 =
        // 0.0011.
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR(row[5 + i].toDouble(), want.values[std::size_t(i)], 1e-4 + std::abs(want.values[std::size_t(i)]) * 1e-6)
                << n << ' ' << i;
        EXPECT_EQ(row[13].toUInt(nullptr, 16), want.currentState);
        EXPECT_EQ(row[1].size(), 16) << row[1].toStdString();
    }
}

TEST_F(YmcArcSimData, InterventionRecords)
{
    for (std::uint32_t n : {0u, 1u, 2u, 3u, 4u, 1023u}) {
        ASSERT_TRUE(record(1, n)) << n;
        const auto want = sim::ControllerArchive::DefaultIntervention(int(n));
        const QStringList row = GridRow(YmcArc().sgChgArc, int(n) + 1);
        EXPECT_EQ(row[0], QString::number(want.number));
        EXPECT_EQ(row[2].toUInt(nullptr, 16), want.event);
        EXPECT_NE(row[5], QStringLiteral("--\"\"--")) << n;
        EXPECT_FALSE(row[6].isEmpty() || row[7].isEmpty()) << n;
    }
}

TEST_F(YmcArcSimData, AlarmPagesAndTheirSensors)
{
    ASSERT_TRUE(page(3));
    const auto want = sim::ControllerArchive::DefaultAlarmPage(3);
    const ArchiveGrid& al = YmcArc().sgAlArc;
    EXPECT_EQ(al.cell(4, 2), QStringLiteral("4512"));
    EXPECT_EQ(al.cell(4, 4).toUInt(nullptr, 16), want.dayBits);
    // The record counts in units of two seconds: a stored 10 is shown as 20.
    EXPECT_EQ(al.cell(4, 5), QString::number(2u * want.daySecondsHalf));

    // The current row picks the page to unpack, so it is set before the call; page 3 is in row 4.
    YmcArc().sgAlArc.setRow(4);
    UnpackSensorAlarms();
    const ArchiveGrid& sens = YmcArc().sgAlSensArc;
    for (int i : {0, 1, 2, 4}) {
        const sim::SensorAlarm& s = want.sensors[std::size_t(i)];
        EXPECT_EQ(GridRow(sens, i + 1).mid(1),
                  QStringList({QString::number(2u * s.startHalf), QString::number(2u * s.endHalf),
                               QString::number(2u * s.totalHalf), QString::number(s.repeats),
                               QString::number(s.busAddress), QString::number(s.exchangeState),
                               QString::number(s.errors)}))
            << i;
    }
}

} // namespace
