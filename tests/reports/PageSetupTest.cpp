/*
 * Checks the page setup and the printing that depends on it. The setup file fills the program
 * state, the page size in lines and characters is measured on the printer or taken over from the
 * file, and the result is written back. A stored size holds only for the printer it was measured
 * on, so the tests vary the stored name and the installed printers. The last two tests print
 * numbered page files to a PDF and read its sheets back.
 */
#include "ReportFixture.h"

#include "classic/ArchiveGrid.h"
#include "common/TextFile.h"
#include "reports/PageSetup.h"
#include "reports/ReportChoices.h"
#include "reports/ReportPaging.h"
#include "reports/ReportPreview.h"
#include "reports/ReportPrinter.h"
#include "reports/ReportRun.h"
#include "shell/ProgramState.h"

namespace {
const QString kSetup = QStringLiteral("Work/FilePrn.000");

// The order of the nine lines is the file format: font size, font name, left indent, top margin,
// bottom margin, language, lines per page, characters per line, printer. The doubled blank in the
// font name is deliberate; loading has to reduce it to one.
QStringList setupFile(const QString& printer, int lines = 60, int chars = 100, int language = 1)
{
    return {QStringLiteral("10"), QStringLiteral("Courier  New"), QStringLiteral("4"), QStringLiteral("2"),
            QStringLiteral("1"), QString::number(language), QString::number(lines), QString::number(chars), printer};
}
} // namespace

TEST_F(ReportTest, MissingPageSetupIsCreatedWithTheDefaults)
{
    St().LanguageIndex = 2;
    // The defaults have to be in the state first, because the new file is written from it. The two
    // zeros and the empty last line mean that no printer has been measured yet.
    DefaultPageSetup();
    EnsurePageSetup();
    EXPECT_EQ(fileLines(kSetup), (QStringList{"8", "Courier New", "5", "3", "3", "2", "0", "0", ""}));
    EXPECT_EQ(Preview().fontName(), QStringLiteral("Courier New"));
    EXPECT_EQ(Preview().fontSize(), 8);
}

TEST_F(ReportTest, PageSetupIsReadAndTheStoredPrinterKeepsItsMeasurement)
{
    ASSERT_TRUE(WriteTextLines(folder.path(kSetup), setupFile(QStringLiteral("Test PDF "), 61, 101, 3)));
    St().LanguageIndex = 2;
    ASSERT_TRUE(LoadPageSetup());
    const ProgramState& s = St();
    EXPECT_EQ(s.ReportFontSize, 10);
    EXPECT_EQ(s.ReportFontName, QStringLiteral("Courier New"));
    EXPECT_EQ(s.LeftIndent, 4);
    EXPECT_EQ(s.TopMargin, 2);
    EXPECT_EQ(s.BottomMargin, 1);
    EXPECT_EQ(s.RepLanguage, 2);   // the file's 3 is not used
    EXPECT_EQ(s.LinesPerPage, 61);
    EXPECT_EQ(s.CharsPerLine, 101);
    EXPECT_EQ(Preview().fontSize(), 10);
    // The blanks differ only: the same printer, no new measurement.
    ASSERT_TRUE(MeasurePrinterPage());
    EXPECT_EQ(s.MeasuredLinesPerPage, 61);
    // The name keeps its trailing blank, which shows that the measuring step left the stored
    // values alone.
    EXPECT_EQ(s.StoredPrinterName, QStringLiteral("Test PDF "));
}

TEST_F(ReportTest, StoredPrinterThatIsGoneIsMeasuredAnew)
{
    ASSERT_TRUE(WriteTextLines(folder.path(kSetup), setupFile(QStringLiteral("Old printer"))));
    ASSERT_TRUE(LoadPageSetup());
    // The file's 60 lines and 100 characters were measured on a printer that is no longer
    // installed, so loading drops them, and the name "--" makes the next measurement a real one.
    EXPECT_EQ(St().MeasuredLinesPerPage, 0);
    EXPECT_EQ(St().MeasuredCharsPerLine, 0);
    EXPECT_EQ(St().StoredPrinterName, QStringLiteral("--"));
    ASSERT_TRUE(MeasurePrinterPage());
    EXPECT_EQ(St().StoredPrinterName, QStringLiteral("Test PDF"));
    EXPECT_GT(St().LinesPerPage, 20);
    EXPECT_GT(St().CharsPerLine, 40);
    // The new measurement also goes into the file, name and size together, so that the next load
    // can take it over.
    EXPECT_EQ(fileLines(kSetup).at(8), QStringLiteral("Test PDF"));
    EXPECT_EQ(fileLines(kSetup).at(6), QString::number(St().LinesPerPage));
}

TEST_F(ReportTest, PageSetupWithoutPrinterLineNamesNoPrinter)
{
    QStringList lines = setupFile(QStringLiteral("Test PDF"));
    lines.removeLast();
    ASSERT_TRUE(WriteTextLines(folder.path(kSetup), lines));
    // A name left from earlier would match the installed printer and let the file's 60 lines pass
    // as measured; loading must clear it.
    St().StoredPrinterName = QStringLiteral("Test PDF");
    ASSERT_TRUE(LoadPageSetup());
    EXPECT_TRUE(St().StoredPrinterName.isEmpty());
    ASSERT_TRUE(MeasurePrinterPage());
    EXPECT_NE(St().MeasuredLinesPerPage, 60);   // measured on the printer, not taken from the file
}

TEST_F(ReportTest, NoPrinterStopsPagedRunsButNotThePreview)
{
    SetPrinterBackend(NoPrinterBackend());
    // Leftovers of an earlier printer; a failed measurement has to reset them, or later code would
    // page by a size that belongs to no printer.
    St().MeasuredLinesPerPage = 50;
    St().StoredPrinterName = QStringLiteral("x");
    EXPECT_FALSE(MeasurePrinterPage());
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("Нет установленных принтеров !!!")});
    EXPECT_EQ(St().MeasuredLinesPerPage, 0);
    EXPECT_TRUE(St().StoredPrinterName.isEmpty());

    fillGrid(int(ArchiveKind::Monthly), 1);
    RepChoices().begDate = QDate(2024, 3, 1);   // the grid's month
    EXPECT_FALSE(CheckGridReport(2));
    EXPECT_FALSE(folder.exists("RepDay"));
    EXPECT_TRUE(CheckGridReport(1));
    // The measurement above gave the first message, so the two report runs together add just one.
    EXPECT_EQ(msgs.boxes.size(), 2u);
}

TEST_F(ReportTest, ChoosingTheSamePrinterKeepsTheMeasurementAnotherOneMeasures)
{
    // Names are compared without their blanks, so this is the same printer and the measured 33 and
    // 44 become the page size unchanged.
    St().StoredPrinterName = QStringLiteral("TestPDF");
    St().MeasuredLinesPerPage = 33;
    St().MeasuredCharsPerLine = 44;
    TakePrinterChoice(QStringLiteral("Test PDF"));
    EXPECT_EQ(St().LinesPerPage, 33);
    EXPECT_EQ(St().CharsPerLine, 44);

    St().StoredPrinterName = QStringLiteral("Other");
    TakePrinterChoice(QStringLiteral("Test PDF"));
    EXPECT_NE(St().LinesPerPage, 33);
    EXPECT_EQ(St().StoredPrinterName, QStringLiteral("Test PDF"));
}

TEST_F(ReportTest, BiggerFontMeasuresFewerLinesAndCharacters)
{
    TakeFontChoice(QStringLiteral("Courier New"), 8, 5, 3, 3);
    // Kept in locals because the second font choice overwrites the same state fields.
    const int lines8 = St().LinesPerPage, chars8 = St().CharsPerLine;
    TakeFontChoice(QStringLiteral("Courier New"), 16, 5, 3, 3);
    EXPECT_LT(St().LinesPerPage, lines8);
    EXPECT_LT(St().CharsPerLine, chars8);
    EXPECT_EQ(fileLines(kSetup).at(0), QStringLiteral("16"));
}

// Without a printer the margins would otherwise be read back from the old file.
TEST_F(ReportTest, PageSetupWindowChoicesAreKeptWithoutAPrinter)
{
    SetPrinterBackend(NoPrinterBackend());
    // Puts a setup file in place first, so the load below has older margins it could wrongly bring
    // back.
    EnsurePageSetup();
    TakePageSetup(7, 1, 2, true);
    ASSERT_TRUE(LoadPageSetup());
    EXPECT_EQ(St().LeftIndent, 7);
    EXPECT_EQ(St().TopMargin, 1);
    EXPECT_EQ(St().BottomMargin, 2);
    EXPECT_TRUE(St().TotalsFromHourly);
}

TEST_F(ReportTest, PrintingPagesTwoToThreeGivesTwoSheetsWithTheirText)
{
    ASSERT_TRUE(MeasurePrinterPage());
    // A small page set after measuring, so that the 31 lines of the day file spread over at least
    // three pages.
    St().LinesPerPage = 20;
    St().CharsPerLine = 90;
    QStringList day{QStringLiteral("/отчет за период *общий*/")};
    for (int i = 1; i <= 30; ++i)
        day << QStringLiteral("строка № %1 данные").arg(i);
    writeDayFile(day);
    ASSERT_TRUE(PaginateReport());
    ASSERT_GE(pageFileCount(), 3);
    // Printing has to work with the same page size as the paging above, so the measured values are
    // set to match.
    St().MeasuredLinesPerPage = 20;
    St().MeasuredCharsPerLine = 90;
    St().PrintFromPage = 2;
    St().PrintToPage = 3;
    PrintReportPages();
    const QStringList pages = PdfPages(pdfPath());
    ASSERT_EQ(pages.size(), 2);
    // Sheets and page files are compared by their text only: blank lines are dropped and runs of
    // blanks reduced to one, since the PDF text need not keep the spacing.
    const auto words = [](const QStringList& lines) {
        QStringList out;
        for (const QString& l : lines)
            if (!l.trimmed().isEmpty())
                out << l.simplified();
        return out;
    };
    // Sheets count from 0 and the range starts at page 2, so page n is sheet n - 2.
    for (int n : {2, 3})
        EXPECT_EQ(words(pages.at(n - 2).split(u'\n')), words(fileLines(QStringLiteral("RpList%1").arg(n)))) << n;
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(ReportTest, MissingPageFilesInTheRangeAreSkipped)
{
    // RpList2 is left out on purpose: the gap must neither end the run nor print an empty sheet,
    // so page 3 becomes the second sheet.
    folder.write("RpList1", "one\r\n");
    folder.write("RpList3", "three\r\n");
    St().PrintFromPage = 1;
    St().PrintToPage = 3;
    PrintReportPages();
    const QStringList pages = PdfPages(pdfPath());
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages.at(1).trimmed(), QStringLiteral("three"));
}
