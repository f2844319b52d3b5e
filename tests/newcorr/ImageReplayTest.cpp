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
    // Row 0 holds the captions, so the count starts at row 1, and a row whose date cell is blank
    // adds nothing.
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
    // One call need not finish the replay, so the decoder is called until it raises ExchDone. The
    // cap of 500 calls turns a replay that never ends into a failed assertion instead of a hang.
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
    // These two counts are fatal on mismatch because they serve as row indexes in the checks
    // below.
    ASSERT_EQ(datedRows(hourly), expect.hourlyRecords);
    ASSERT_EQ(datedRows(daily), expect.dailyRecords);
    // Grid row r + 1 holds record slot r: the builder numbers records from 1.
    const int last = expect.hourlyRecords;
    EXPECT_EQ(hourly.cell(last, 0), QString::number(last));
    EXPECT_EQ(hourly.cell(last, 1), expect.lastHour.toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(hourly.cell(last, 2), expect.lastHour.toString(QStringLiteral("HH:mm")));
    EXPECT_EQ(daily.cell(expect.dailyRecords, 1), expect.lastDay.toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(datedRows(ArchiveGridOf(3)), 0);
    // The pointer counts records from 0 while the grid counts from 1: with 120 hourly records the
    // last row would be 120 and the pointer 119.
    EXPECT_EQ(St().PageIndex12[2], expect.hourlyRecords - 1);   // the hourly pointer on the newest record
    EXPECT_TRUE(msgs.boxes.empty());
}

} // namespace

#include "RecordPages.h"
#include "classic/CorrectForm.h"
#include "classic/CorrectState.h"
#include "classic/CorrectWindow.h"
#include "newcorr/GridLayouts.h"
#include "newcorr/NcDecoders.h"
#include "newcorr/NewCorHooks.h"
#include "newcorr/PageDecode.h"
#include "newcorr/RecordLayouts.h"
#include "support/Fit.h"

namespace {

// Builds a 512-byte record with all 21 sub-records filled. Each is laid out in a 22-byte buffer
// and loses its first two bytes, so 20 bytes remain. Number j goes to 8 + (j - 1) x 20: the first
// starts at byte 8 and the last at 408, ending before the two closing words at 508 and 510.
QByteArray fullAlarmRecord()
{
    RecordBytes r(512);
    r.u16(2, 1234).u32(4, 770000000);
    for (int j = 1; j <= 21; ++j) {
        RecordBytes sub(22);
        sub.u16(2, 40000).u16(4, 50000).u16(6, 65000).u16(8, 999).u32(10, 123456789).u32(14, 987654321).f32(18, 12345.678f);
        r.bytes(8 + (j - 1) * 20, sub.sealed().mid(2));
    }
    return r.u16(508, 30000).u16(510, 30001).sealed();
}

// The corrector window with a newer device's grids in each language and
// edition: every caption and value whole on a 1280 x 800 screen.
TEST_F(ImageReplayTest, NewerArchiveGridsFitTheWindow)
{
    ResetCorrectState();
    RegisterCorrectViewHooks();
    RegisterNewCorHooks();
    auto window = std::make_unique<TCorrect>();
    for (int edition : {1, 8, 6}) {
        for (int lang : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << "edition " << edition << " language " << lang);
            // Edition and language must be set before the headers and layout are made, since
            // captions and column widths depend on them.
            St().Edition = std::uint8_t(edition);
            St().LanguageIndex = std::uint8_t(lang);
            CorrectGrids().SetArchiveGridHeaders();
            SetGridLayoutNc();
            // Values as wide as their types make them.
            for (int kind = 0; kind <= 2; ++kind) {
                RecordBytes hour(128);
                hour.u16(2, 1535).u32(4, 770000000);
                // Field f lies at 8 + (f - 2) x 4, so the loop runs from field 2 at byte 8 to
                // field 29 at byte 116. Type 1 fields get a float; the others get a ten-digit
                // number that still fits 32 unsigned bits.
                for (int f = 2, at = 8; f < 30; at += 4, ++f)
                    if (LayoutField(LayoutOf(kind), f).type == 1)
                        hour.f32(at, 12345.678f);
                    else
                        hour.u32(at, 4000000000u);
                // These two words replace the four bytes the loop has just written for field 28,
                // which also starts at byte 112.
                hour.u16(112, 0xFFFF).u16(114, 0xFFFF);
                NcDecoder().DecodeGenericPage(kind, RecordPage({hour.sealed(), hour.sealed()}));
            }
            NcDecoder().DecodeGenericPage(7, RecordPage({fullAlarmRecord()}));
            NcDecoder().DecodeGenericPage(6, RecordPage({fullAlarmRecord()}));
            ShowDecodedGrids();
            // Qt reports a child widget as visible only while its window is shown, so this has to
            // come before the visibility and fit checks.
            window->show();
            for (int page : {0, 3}) {
                // Only the current tab's contents are visible, so each page is selected before its
                // picture is taken and its fit is measured.
                window->TabbedNotebook2->setCurrentIndex(page);
                SaveShot(window.get(), QStringLiteral("newcorr-grids-e%1-l%2-p%3").arg(edition).arg(lang).arg(page));
                if (page == 3) {
                    EXPECT_TRUE(window->findChild<QWidget*>(QStringLiteral("StringGrid4"))->isVisible());
                }
                const QStringList problems = FitProblems(window.get());
                EXPECT_TRUE(problems.isEmpty()) << "page " << page << "\n" << problems.join(u'\n').toStdString();
            }
            window->hide();
        }
    }
}

} // namespace
