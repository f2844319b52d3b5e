/*
 * Brings the process-wide report state to a known start around a test and holds the helpers the
 * report tests share. The report code keeps its state behind global accessors such as St(),
 * RepChoices() and Preview(), so one reset function runs from both the constructor and the
 * destructor. After it the constructor applies the page defaults and installs a PDF printer that
 * writes into the test's own folder. The other helpers seed that state, read back what a report
 * wrote, or drive menus and compare output.
 */
#include "ReportFixture.h"

#include "support/Golden.h"

#include "classic/ArchiveGrid.h"
#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "common/DateUtil.h"
#include "common/TextFile.h"
#include "reports/AlarmSection.h"
#include "reports/AlarmWord.h"
#include "reports/ReportCsv.h"
#include "reports/PageSetup.h"
#include "reports/ReportChoices.h"
#include "reports/ReportDialogs.h"
#include "reports/ReportFiles.h"
#include "reports/ReportHooks.h"
#include "reports/ReportPreview.h"
#include "reports/ReportPrinter.h"
#include "reports/ReportSeams.h"
#include "shell/ProgramState.h"
#include "shell/Language.h"
#include "shell/StateTables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTest>

namespace {

void resetReports()
{
    CloseReportFile();
    CloseStatCsv();
    RegisterReportLineWriter();   // as the program block does at its start
    RepChoices() = ReportChoices{};
    AlarmSt() = AlarmState{};
    ResetAlarmDurations();
    SetCorrectorFieldsHook({});
    ResetReportSeams();
    RepHooks() = ReportHooks{};
    RepDialogs() = ReportDialogHooks{};
    SetReportModalRunner({});
    Preview().setListener({});
    Preview().clear();
    CorrWin().clear();
    ResetClassicState();
    // The loop casts plain indexes to ArchiveKind, so the kinds have to stay numbered without gaps
    // from 0 to ArchiveKindCount - 1.
    for (int k = 0; k < ArchiveKindCount; ++k)
        CorrectGrids().grid(static_cast<ArchiveKind>(k)).clearRecords();
}

} // namespace

ReportTest::ReportTest()
{
    resetReports();
    DefaultPageSetup();
    // The font is read from St(), so this has to follow DefaultPageSetup.
    Preview().setFont(St().ReportFontName, St().ReportFontSize);
    SetPrinterBackend(PdfPrinterBackend(QStringLiteral("Test PDF"), pdfPath()));
}

ReportTest::~ReportTest()
{
    resetReports();
    // The installed backend carries a path inside this test's folder and must not outlive it.
    SetPrinterBackend({});
}

void ReportTest::writeDayFile(const QStringList& lines)
{
    ASSERT_TRUE(WriteTextLines(folder.path(QStringLiteral("RepDay")), lines));
}

QStringList ReportTest::fileLines(const QString& rel) const
{
    return ReadTextLines(folder.path(rel)).value_or(QStringList());
}

int ReportTest::pageFileCount() const
{
    int n = 0;
    // Counting stops at the first gap: with RpList1, RpList2 and RpList4 present the result is 2.
    while (folder.exists(QStringLiteral("RpList%1").arg(n + 1)))
        ++n;
    return n;
}

void ReportTest::setGeometry(int linesPerPage, int charsPerLine, int top, int bottom, int indent)
{
    ProgramState& s = St();
    s.LinesPerPage = linesPerPage;
    s.CharsPerLine = charsPerLine;
    s.TopMargin = static_cast<std::uint8_t>(top);
    s.BottomMargin = static_cast<std::uint8_t>(bottom);
    s.LeftIndent = static_cast<std::uint8_t>(indent);
}

void ReportTest::fillGrid(int kind, int n)
{
    ArchiveGrid& g = CorrectGrids().grid(static_cast<ArchiveKind>(kind));
    for (int i = 0; i < n; ++i) {
        // Cells are addressed by the row that beginRecordRow returns, not by i. The records share
        // one date and time, and no other column is filled.
        const int row = g.beginRecordRow(i);
        g.setCell(row, 1, QStringLiteral("01.03.2024"));
        g.setCell(row, 2, QStringLiteral("10:00"));
    }
}

void ReportTest::corField(const char* name, const QString& text) { CorrWin().setText(QLatin1String(name), text); }

void ReportTest::massUnit()
{
    St().Fw47aFeatures = true;
    Cls().GasTypeIndex = 1;
    // The unit is stored as finished text in the current interface language, so a test has to
    // choose its language before calling massUnit().
    St().QtyUnitName = Tx(MassUnitNames, 0);
}

void ExpectGolden(const QString& name, const QStringList& lines)
{
    ExpectGoldenLines(QStringLiteral("tests/reports/golden/") + name, lines);
}

void ClickMenu(QMenuBar* bar, QAction* item)
{
    // The item's parent tells the two cases apart: an action owned by a QMenu needs that menu
    // opened first, any other is clicked on the bar itself.
    auto* menu = qobject_cast<QMenu*>(item->parent());
    if (!menu) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(item).center());
        return;
    }
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    // The popup must be on screen before its item can be clicked. A failed ASSERT leaves just this
    // helper; the calling test runs on.
    ASSERT_TRUE(WaitUntil([menu] { return menu->isVisible(); }, 2000));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

QStringList PdfPages(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // False also when pdftotext can't be started, so a missing tool shows up as an empty page
    // list.
    if (!p.waitForFinished(30000))
        return {};
    // pdftotext ends each page with a form feed, so "A\fB\f" splits into A, B and an empty piece,
    // which is dropped below.
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}
