/*
 * Checks how a finished report text is split into numbered page files and shown in the preview. A
 * test sets the page geometry, writes the day file and calls PaginateReport, then compares the
 * page files, the page count in the shared state and the preview lines. The first line of the day
 * file is a title that serves as a heading and not as report text. Every page keeps within the set
 * line count less one, and a line that is too wide refuses the whole report with a message.
 */
#include "ReportFixture.h"

#include "reports/ReportChoices.h"
#include "reports/ReportPaging.h"
#include "reports/ReportPreview.h"
#include "shell/ProgramState.h"

#include <QFile>

namespace {

// With n = 0 the list holds the title alone, which the tests use to get the expected heading text.
QStringList bodyLines(int n)
{
    QStringList lines{QStringLiteral("/суточный отчет *общий* за 01.03.2024 г. Составлен:15.03.2024 10:20:30/")};
    for (int i = 1; i <= n; ++i)
        lines << QStringLiteral("строка %1").arg(i);
    return lines;
}

class PagingTest : public ReportTest {
protected:
    // These values feed the heading of later pages: model and number for a corrector, the other
    // two for a complex.
    PagingTest()
    {
        St().ModelName = QStringLiteral("СОРН-1.01");
        corField("StaticText1", QStringLiteral("012345"));
        corField("ComboBox2", QStringLiteral("ЛГ-К-100"));
        corField("StaticText_FZL", QStringLiteral("777"));
    }
    // Joins the page files in page order, which is what the preview must show after paging.
    QStringList concatenatedPages() const
    {
        QStringList all;
        for (int n = 1; n <= pageFileCount(); ++n)
            all << fileLines(QStringLiteral("RpList%1").arg(n));
        return all;
    }
};

} // namespace

TEST_F(PagingTest, OnlyTheFirstLineGivesOneEmptyPageAndNoTotalLine)
{
    setGeometry(20, 80, 3, 3, 5);
    writeDayFile({QStringLiteral("/title/")});
    ASSERT_TRUE(PaginateReport());
    EXPECT_EQ(St().TotalPages, 1);
    EXPECT_EQ(pageFileCount(), 1);
    EXPECT_TRUE(folder.read("RpList1").isEmpty());
    EXPECT_TRUE(Preview().isEmpty());
    EXPECT_FALSE(St().RepFileDirty);
}

TEST_F(PagingTest, CorrectorReportPagesHoldLinesPerPageLessOne)
{
    // The arguments are lines per page, characters per line, top margin, right margin and left
    // margin, as the expected pages show. Forty lines fill 10 + 9 + 9 + 9 = 37 places on four
    // pages and leave 3 for the fifth.
    setGeometry(20, 80, 3, 3, 5);
    writeDayFile(bodyLines(40));
    ASSERT_TRUE(PaginateReport());
    // Page 1: total line, 3 margin lines, 10 report lines; later pages two
    // headings, the margin and 9 lines; each full page closes with 5 blanks.
    EXPECT_EQ(St().TotalPages, 5);
    ASSERT_EQ(pageFileCount(), 5);
    // Page 1 is 1 + 3 + 10 + 5 = 19 lines and a later full page 2 + 3 + 9 + 5 = 19. The fifth page
    // isn't full, so it is left out of the loop.
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(fileLines(QStringLiteral("RpList%1").arg(n)).size(), 19) << n;
    const QStringList page2 = fileLines("RpList2");
    EXPECT_EQ(page2.at(0), QStringLiteral("     Лист 2/ Коректор СОРН-1.01 N 012345 /"));
    EXPECT_EQ(page2.at(1), QStringLiteral("     ") + bodyLines(0).first());
    EXPECT_EQ(fileLines("RpList1").at(0), QStringLiteral("     Всего листов: 5"));
    EXPECT_EQ(Preview().lines(), concatenatedPages());
    ExpectGolden(QStringLiteral("paging_corrector.txt"), Preview().lines());
}

TEST_F(PagingTest, ComplexFormNamesTheComplexAndItsSerial)
{
    St().Model101 = true;
    setGeometry(10, 80, 0, 3, 0);
    writeDayFile(bodyLines(10));
    ASSERT_TRUE(PaginateReport());
    EXPECT_EQ(fileLines("RpList2").at(0), QStringLiteral("Лист 2/ Комплекс ЛГ-К-100 N 777 /"));
    // With "X" in place of the complex's serial number, the heading falls back to the corrector's
    // own number.
    corField("StaticText_FZL", QStringLiteral("X"));
    ASSERT_TRUE(PaginateReport());
    EXPECT_EQ(fileLines("RpList2").at(0), QStringLiteral("Лист 2/ Комплекс ЛГ-К-100 N 012345 /"));
}

TEST_F(PagingTest, PageOneHeadingsByReportKind)
{
    struct Case { RepKind kind; QStringList head; };
    const QString title = bodyLines(0).first();
    const Case cases[] = {
        {RepKind::Report, {QStringLiteral("Всего листов: 1")}},
        {RepKind::Quest, {QStringLiteral("Всего листов: 1")}},
        {RepKind::StatD, {QStringLiteral("Всего листов: 1"), QStringLiteral("Лист 1 / стат.данные"), title}},
        {RepKind::Index, {QStringLiteral("Всего листов: 1"), QStringLiteral("Лист 1 / перечень"), title}},
    };
    // The page is large enough to hold every case without filling up, so no closing blank lines
    // appear in the expected text.
    setGeometry(60, 200, 0, 3, 0);
    for (const Case& c : cases) {
        RepChoices().kind = c.kind;
        Preview().clear();
        writeDayFile(bodyLines(2));
        ASSERT_TRUE(PaginateReport());
        const QStringList expected = c.head + QStringList{QStringLiteral("строка 1"), QStringLiteral("строка 2")};
        EXPECT_EQ(Preview().lines(), expected) << int(c.kind);
    }
}

TEST_F(PagingTest, LongLineStopsBeforeAnyPageFile)
{
    setGeometry(20, 40, 3, 3, 5);
    // Width less left and right margins gives 32, and a line must be shorter than that: 31
    // characters pass and 32 are refused.
    const int limit = 40 - 5 - 3;
    writeDayFile({QStringLiteral("t"), QString(limit - 1, u'x')});
    ASSERT_TRUE(PaginateReport());
    EXPECT_TRUE(msgs.boxes.empty());

    // Removes the page left by the successful run. The count of zero below then shows that the
    // refused report wrote nothing, although its first text line would fit.
    QFile::remove(folder.path("RpList1"));
    writeDayFile({QStringLiteral("t"), QStringLiteral("ok"), QString(limit, u'x')});
    EXPECT_FALSE(PaginateReport());
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_EQ(msgs.boxes[0].text, QStringLiteral("ДЛИНА СТРОКИ БОЛЬШЕ - УМЕНЬШИТЕ РАЗМЕР ШРИФТА"));
    EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Warning);
    EXPECT_EQ(pageFileCount(), 0);
    EXPECT_FALSE(St().RepFileDirty);
}

// A width of zero leaves 0 - 5 - 3 = -8 characters, so even a short line is too long.
TEST_F(PagingTest, UnmeasuredPrinterRefusesEveryReport)
{
    setGeometry(20, 0, 3, 3, 5);
    writeDayFile(bodyLines(1));
    EXPECT_FALSE(PaginateReport());
    EXPECT_EQ(msgs.boxes.size(), 1u);
}

TEST_F(PagingTest, LinesOverTwoHundredFiftyFiveCharactersAreMeasuredWhole)
{
    setGeometry(20, 300, 0, 3, 0);
    // The limit is 300 - 3 = 297, so 297 characters are refused and 296 pass. The control
    // character counts towards the length and is printed as a space.
    writeDayFile({QStringLiteral("t"), QString(296, u'x') + QChar(u'\x01')});
    EXPECT_FALSE(PaginateReport());
    writeDayFile({QStringLiteral("t"), QString(295, u'x') + QChar(u'\x01')});
    ASSERT_TRUE(PaginateReport());
    EXPECT_EQ(fileLines("RpList1").at(1), QString(295, u'x') + u' ');
}

// The five bottom lines alone use up a page of six less one, yet each page still takes one report
// line, so paging moves forward.
TEST_F(PagingTest, TinyPagesEndAfterEveryLine)
{
    setGeometry(6, 80, 0, 3, 0);
    writeDayFile(bodyLines(3));
    ASSERT_TRUE(PaginateReport());
    EXPECT_EQ(St().TotalPages, 3);
    EXPECT_EQ(pageFileCount(), 3);
    EXPECT_EQ(fileLines("RpList2").size(), 2 + 1 + 5);   // heading pair, line, bottom
    EXPECT_EQ(fileLines("RpList3").size(), 2 + 1 + 5);
}

TEST_F(PagingTest, NumeroSignPrintsAndPreviewsAsN)
{
    setGeometry(20, 80, 0, 3, 2);
    writeDayFile({QStringLiteral("t"), QStringLiteral("Коректор № 5")});
    ASSERT_TRUE(PaginateReport());
    EXPECT_EQ(Preview().lines().at(1), QStringLiteral("  Коректор N 5"));
    // The page file keeps the sign as its single Windows-1251 byte, B9, while the preview shows
    // the letter N. The space after the escape also ends it, so the digit isn't read as part of
    // the hex number.
    EXPECT_TRUE(folder.read("RpList1").contains("\xB9 5"));
}

// The whole preview doesn't page the text: the title stays as the first line, the tab vanishes
// without a space in its place, and an empty line is kept.
TEST_F(PagingTest, WholePreviewShowsTheFirstLineAndDropsControlCharacters)
{
    writeDayFile({QStringLiteral("/title/"), QStringLiteral("a\tb № 1"), QString()});
    PreviewReport();
    EXPECT_EQ(Preview().lines(), (QStringList{QStringLiteral("/title/"), QStringLiteral("ab N 1"), QString()}));
    EXPECT_FALSE(St().RepFileDirty);
}

// No day file is written here, so counting and paging return false and the preview stays empty.
TEST_F(PagingTest, MissingRepDayGivesNothing)
{
    EXPECT_FALSE(CountReportPages());
    EXPECT_FALSE(PaginateReport());
    PreviewReport();
    EXPECT_TRUE(Preview().isEmpty());
}

TEST_F(PagingTest, AReportEndingOnAFullPageHasNoPageAfterIt)
{
    // Page 1 holds 10 report lines, later pages 9 (see above).
    setGeometry(20, 80, 3, 3, 5);
    // The pairs are report lines and pages, taken on both sides of each page end: 10 lines fill
    // page 1, 10 + 9 = 19 fill page 2, and one line more opens the next page.
    const std::pair<int, int> cases[] = {{9, 1}, {10, 1}, {11, 2}, {19, 2}, {20, 3}};
    for (const auto& [lines, pages] : cases) {
        // Page files of the previous case are removed so that the count covers this case alone.
        for (int n = 1; n <= 3; ++n)
            QFile::remove(folder.path(QStringLiteral("RpList%1").arg(n)));
        Preview().clear();
        writeDayFile(bodyLines(lines));
        ASSERT_TRUE(PaginateReport());
        EXPECT_EQ(St().TotalPages, pages) << lines;
        EXPECT_EQ(St().PageNo, pages) << lines;
        EXPECT_EQ(pageFileCount(), pages) << lines;
        EXPECT_EQ(fileLines("RpList1").at(0), QStringLiteral("     Всего листов: %1").arg(pages)) << lines;
        EXPECT_EQ(Preview().lines(), concatenatedPages()) << lines;
    }
}
