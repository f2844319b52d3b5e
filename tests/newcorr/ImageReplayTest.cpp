// A whole stored image, as the simulated device's builder writes it,
// replayed into the corrector window: header, clock and every archive grid.

#include "NcFixture.h"

#include "classic/ArchiveGrid.h"
#include "classic/CorrView.h"
#include "link/NewCorLine.h"
#include "newcorr/NcState.h"
#include "newcorr/PageFile.h"
#include "newcorr/RecordDecode.h"
#include "shell/ProgramState.h"
#include "sim/lib/NewCorrImage.h"

#include <QDir>
#include <QFileInfo>

namespace {

class ImageReplayTest : public NcTest {};

// Rows of the grid that hold a record (a date in column 1).
int datedRows(const ArchiveGrid& g)
{
    int n = 0;
    for (int r = 1; r < g.rowCount(); ++r)
        n += g.cell(r, 1).isEmpty() ? 0 : 1;
    return n;
}

TEST_F(ImageReplayTest, StoredImageFillsHeaderAndArchiveGrids)
{
    St().Edition = 1;
    St().QDel = 2;
    CorrWin().clear();
    sim::NewCorrImageOptions o;
    o.days = 5;
    sim::NewCorrExpectation expect;
    const QString path = folder.path(QStringLiteral("EEx_NewC/pb_test.prb"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(sim::BuildNewCorrImage(o, &expect).writePrb(path));

    ASSERT_TRUE(OpenPageFile(path));
    Nc().PageCounter = 0;
    NcLine().ExchDone = false;
    for (int calls = 0; !NcLine().ExchDone && calls < 500; ++calls)
        DecodeImagePages();
    ClosePageFile();
    ASSERT_TRUE(NcLine().ExchDone);

    const CorrView& v = CorrWin();
    EXPECT_EQ(v.text(QStringLiteral("MaskEdit1")), expect.lastHour.toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(v.text(QStringLiteral("MaskEdit2")), expect.lastHour.toString(QStringLiteral("HH:mm")));
    EXPECT_TRUE(v.text(QStringLiteral("leEIC")).startsWith(QString::fromLatin1(o.eic)));

    const ArchiveGrid& hourly = ArchiveGridOf(0);
    const ArchiveGrid& daily = ArchiveGridOf(1);
    EXPECT_TRUE(hourly.visible());
    ASSERT_EQ(datedRows(hourly), expect.hourlyRecords);
    ASSERT_EQ(datedRows(daily), expect.dailyRecords);
    // Grid row r + 1 holds record slot r: the builder numbers records from 1.
    const int last = expect.hourlyRecords;
    EXPECT_EQ(hourly.cell(last, 0), QString::number(last));
    EXPECT_EQ(hourly.cell(last, 1), expect.lastHour.toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(hourly.cell(last, 2), expect.lastHour.toString(QStringLiteral("HH:mm")));
    EXPECT_EQ(daily.cell(expect.dailyRecords, 1), expect.lastDay.toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(datedRows(ArchiveGridOf(3)), 0);
    EXPECT_EQ(St().PageIndex12[1], expect.hourlyRecords);
    EXPECT_TRUE(msgs.boxes.empty());
}

} // namespace
