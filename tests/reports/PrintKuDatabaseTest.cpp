#include "ReportSelectFixture.h"

#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "database/BDzept.h"
#include "database/ArcWrite.h"
#include "database/DbHolder.h"
#include "database/DbState.h"
#include "database/DbTables.h"
#include "database/ParamFile.h"
#include "database/PollBook.h"
#include "database/ReportHooksPoll.h"
#include "database/TableWriters.h"
#include "reports/PrintKuWindow.h"
#include "reports/ReportChoices.h"
#include "reports/ReportDialogs.h"
#include "reports/ReportPreview.h"
#include "reports/ReportSeams.h"
#include "reports/StatColumns.h"
#include "shell/ProgramState.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <functional>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

namespace {

// The dispatcher edition with two correctors read and stored: their
// archives in the database and their parameter files, then the corrector
// window emptied, so that a report can come from the database alone.
class DatabaseWindowTest : public TableTest {
protected:
    DatabaseWindowTest()
    {
        St().Edition = 1;
        St().ModelName = QStringLiteral("СОРН-1.02");
        St().DataSourceKind = 5;
        CorrWin().setVisible(QStringLiteral("ComboBox_TypeGas"), false);
        EXPECT_TRUE(BindDirectoryTable());
        storeRead(QStringLiteral("004321"), QStringLiteral("11.5"));
        storeRead(QStringLiteral("005555"), QStringLiteral("77.25"));
        CorrWin().clear();
        for (int k = 0; k < ArchiveKindCount; ++k)
            CorrectGrids().grid(static_cast<ArchiveKind>(k)).clearRecords();
        CloseAllTables();
        St().ReportSource = 0;
    }
    ~DatabaseWindowTest() override
    {
        window.reset();
        ArcWr() = ArcWriteState{};
        WriterHook() = WriterHooks{};
        PollBookIn() = PollBookInputs{};
        PollTrack::ClosePollCsv();
    }

    // A corrector with contract hour 10:00 and contract day 1 read and
    // stored: March 2024 with the days 01.03, 31.03 and 01.04 (April's).
    void storeRead(const QString& number, const QString& volume)
    {
        DbHook().ShownCorrectorNumber = [number] { return number; };
        CorrWin().setText(QStringLiteral("StaticText1"), number);
        CorrWin().setText(QStringLiteral("StaticText2"), QStringLiteral("Корректор  W44s 2264"));
        Cls().ParRowTexts[1] = QByteArray("\x00\x00\x0A\x01", 4);
        for (const char* date : {"01.03.2024", "31.03.2024", "01.04.2024"})
            gridRow(ArchiveKind::Daily, {date, "10:00", volume, volume, "0", "0", "1.050", "5.00", "0.99", "0.97",
                                         "100", "....", "", "", "99999.5"});
        gridRow(ArchiveKind::Monthly, {"01.03.2024", "10:00", volume, volume, "0", "0", "1.050", "5.00", "", "", "100"});
        ASSERT_TRUE(AddDirectoryRecord());
        ArcWr() = ArcWriteState{};
        ArcWr().GaugeMax = CountArchiveGridRows();
        ASSERT_EQ(WriteArchivesToDb(), WriteOutcome::Done);
        for (int k = 0; k < ArchiveKindCount; ++k)
            CorrectGrids().grid(static_cast<ArchiveKind>(k)).clearRecords();
    }

    // The report window as the corrector window's "ОТЧЕТ" opens it.
    TPrint_ku& open()
    {
        window = std::make_unique<TPrint_ku>();
        window->show();
        EXPECT_TRUE(WaitUntil([this] { return !window->Timer_Init->isActive(); }));
        return *window;
    }

    // A button of the directory navigator by its text ("|<", "<", ">", ">|").
    QToolButton* nav(const char* text) const
    {
        for (QToolButton* b : window->DBNavigator1->findChildren<QToolButton*>())
            if (b->text() == QLatin1String(text))
                return b;
        return nullptr;
    }

    std::unique_ptr<TPrint_ku> window;
};

} // namespace

TEST_F(DatabaseWindowTest, AChosenCorrectorsMonthIsPreviewedAndPrintedFromTheDatabase)
{
    TPrint_ku& w = open();
    QTest::mouseClick(w.CheckBox_PrintBD, Qt::LeftButton);
    ASSERT_TRUE(w.Panel_PrintBD->isVisible());
    EXPECT_EQ(w.DBText_SerNum->text(), QStringLiteral("004321"));

    // The navigator moves to the other corrector.
    QTest::mouseClick(nav(">"), Qt::LeftButton);
    EXPECT_EQ(w.DBText_SerNum->text(), QStringLiteral("005555"));
    EXPECT_EQ(w.DBText_TypeZept->text(), QStringLiteral("СОРН-1.02"));
    w.DatePickerBeg->setDate(QDate(2024, 3, 15));
    QTest::mouseClick(w.RadioButton3, Qt::LeftButton);   // "Данные отчета"
    ClickMenu(w.MainMenu1, w.N2);
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'|').toStdString();
    const QString preview = w.RichEdit1->toPlainText();
    EXPECT_TRUE(preview.startsWith(QStringLiteral("/месячный отчет *данные* за 03.2024"))) << preview.toStdString();
    EXPECT_TRUE(preview.contains(QStringLiteral("|01.03.2024|77.25     |")));
    EXPECT_TRUE(preview.contains(QStringLiteral("|31.03.2024|77.25     |")));
    EXPECT_FALSE(preview.contains(QStringLiteral("|01.04.2024|")));
    EXPECT_FALSE(preview.contains(QStringLiteral("11.5")));

    // Printing gives the same report on its pages.
    std::optional<int> offered;
    RepDialogs().printRange = [&](QWidget*, int last) -> std::optional<std::pair<int, int>> {
        offered = last;
        return std::make_pair(1, last);
    };
    ClickMenu(w.MainMenu1, w.N5);
    ASSERT_TRUE(WaitUntil([&] { return offered.has_value(); }));
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(pdfPath()).size() > 0; }));
    const QStringList pages = PdfPages(pdfPath());
    EXPECT_EQ(pages.size(), *offered);
    const QString printed = pages.join(u'\n');
    EXPECT_TRUE(printed.contains(QStringLiteral("|01.03.2024|77.25")));
    EXPECT_TRUE(printed.contains(QStringLiteral("|31.03.2024|77.25")));
    EXPECT_FALSE(printed.contains(QStringLiteral("|01.04.2024|")));
}

TEST_F(DatabaseWindowTest, TheSerialFilterChoosesTheCorrector)
{
    TPrint_ku& w = open();
    QTest::mouseClick(w.CheckBox_PrintBD, Qt::LeftButton);
    QTest::mouseClick(w.CheckBox_SerNum, Qt::LeftButton);
    QTest::keyClicks(w.Edit_SerNum, QStringLiteral("55"));
    EXPECT_EQ(w.DBText_SerNum->text(), QStringLiteral("005555"));
    EXPECT_EQ(RepChoices().corIdent, w.DBText_IdCor->text());
    EXPECT_FALSE(RepChoices().corIdent.isEmpty());
    QTest::mouseClick(nav("|<"), Qt::LeftButton);
    EXPECT_EQ(w.DBText_SerNum->text(), QStringLiteral("005555"));   // the only one the filter lets through
}

TEST_F(DatabaseWindowTest, ACorrectorWithoutDataInTheMonthGivesTheArchiveWarning)
{
    TPrint_ku& w = open();
    QTest::mouseClick(w.CheckBox_PrintBD, Qt::LeftButton);
    w.DatePickerBeg->setDate(QDate(2024, 5, 15));
    ClickMenu(w.MainMenu1, w.N2);
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("В АРХИВЕ НЕТ ИНФОРМАЦИИ")});
    EXPECT_TRUE(w.RichEdit1->toPlainText().isEmpty());
    // The view closed the directory; the navigator goes on from the corrector shown.
    QTest::mouseClick(nav(">"), Qt::LeftButton);
    EXPECT_EQ(w.DBText_SerNum->text(), QStringLiteral("005555"));
}

TEST_F(DatabaseWindowTest, OpenedFromAnUnregisteredCorrectorTheSourceIsTheRead)
{
    CorrWin().setText(QStringLiteral("StaticText1"), QStringLiteral("009999"));
    DbHook().ShownCorrectorNumber = [] { return QStringLiteral("009999"); };
    RepChoices().printBD = true;
    SaveReportSettings(RepChoices());
    TPrint_ku& w = open();
    EXPECT_FALSE(w.CheckBox_PrintBD->isChecked());

    window.reset();
    CorrWin().setText(QStringLiteral("StaticText1"), QStringLiteral("005555"));
    DbHook().ShownCorrectorNumber = [] { return QStringLiteral("005555"); };
    TPrint_ku& again = open();
    EXPECT_TRUE(again.CheckBox_PrintBD->isChecked());
    EXPECT_EQ(again.DBText_SerNum->text(), QStringLiteral("005555"));
}

// A month not closed yet: its days are stored, its monthly record is not.
// The report lists the days and its totals row holds only the label and the
// flag pair.
TEST_F(DatabaseWindowTest, AMonthWithDaysButNoMonthlyRecordListsItsDays)
{
    TPrint_ku& w = open();
    QTest::mouseClick(w.CheckBox_PrintBD, Qt::LeftButton);
    w.DatePickerBeg->setDate(QDate(2024, 4, 15));
    QTest::mouseClick(w.RadioButton3, Qt::LeftButton);   // "Данные отчета"
    ClickMenu(w.MainMenu1, w.N2);
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'|').toStdString();
    const QStringList lines = w.RichEdit1->toPlainText().split(u'\n');
    const QStringList days = lines.filter(QRegularExpression(QStringLiteral("^\\|\\d\\d\\.\\d\\d\\.\\d{4}\\|")));
    ASSERT_EQ(days.size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(days[0].startsWith(QStringLiteral("|01.04.2024|11.5"))) << days[0].toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("| Итого :  |-|-|"))) << lines.join(u'\n').toStdString();
    // A day record stored without day parameters leaves the contract day as the parameters give it.
    EXPECT_EQ(lines.filter(QStringLiteral("Контрактные сутки  01 ")).size(), 1);
}

// Every kind of database report shows its own report: the statistics of the
// chosen corrector's days, the list of both correctors, the protocol of its
// poll and its programmed parameters, each with no message.
TEST_F(DatabaseWindowTest, EveryDatabaseReportKindShowsItsOwnReport)
{
    StatColumnFlags() = QStringLiteral("010000000001000000");   // date and meter reading
    TPrint_ku& w = open();
    QTest::mouseClick(w.CheckBox_PrintBD, Qt::LeftButton);
    w.DatePickerBeg->setDate(QDate(2024, 3, 15));
    struct Case {
        QRadioButton* TPrint_ku::*kind;
        QRadioButton* TPrint_ku::*period;
        std::function<void(const QStringList&)> check;
    };
    const auto has = [](const QStringList& lines, const QString& text) {
        return lines.filter(text).size();
    };
    const Case cases[] = {
        {&TPrint_ku::RadioButton_StatD, &TPrint_ku::RadioButton2,
         [&](const QStringList& lines) {
             EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^\\|\\d\\d\\.03\\.2024"))).size(), 2);
             EXPECT_EQ(has(lines, QStringLiteral("Итог:")), 1);
         }},
        {&TPrint_ku::RadioButton_Index, &TPrint_ku::RadioButton2,
         [&](const QStringList& lines) {
             EXPECT_EQ(has(lines, QStringLiteral("|004321|")), 1);
             EXPECT_EQ(has(lines, QStringLiteral("|005555|")), 1);
         }},
        {&TPrint_ku::RadioButton_Quest, &TPrint_ku::RadioButton2,
         [&](const QStringList& lines) {
             EXPECT_EQ(has(lines, QStringLiteral("корректор..... СОРН-1.02 N004321")), 1);
             EXPECT_EQ(has(lines, QStringLiteral("** время зап. в БД : 15.03.2024 10:20:30")), 2);
         }},
        {&TPrint_ku::RadioButton_Report, &TPrint_ku::RadioButton8,   // "Пр.пар" of the stored parameters
         [&](const QStringList& lines) {
             EXPECT_EQ(has(lines, QStringLiteral("ПРОГРАММИРУЕМЫЕ ПАРАМЕТРЫ")), 1);
             EXPECT_EQ(has(lines, QStringLiteral("Контрактные сутки  01 ")), 1);
             EXPECT_EQ(has(lines, QStringLiteral("Контрактное время  10:00 ")), 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((w.*c.kind)->objectName().toStdString());
        msgs.boxes.clear();
        w.RichEdit1->clear();
        QTest::mouseClick(w.*c.kind, Qt::LeftButton);
        QTest::mouseClick(w.*c.period, Qt::LeftButton);
        ClickMenu(w.MainMenu1, w.N2);
        EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'|').toStdString();
        const QStringList lines = w.RichEdit1->toPlainText().split(u'\n');
        c.check(lines);
    }
}

// The programmed parameters of a corrector without a stored parameter file
// say so, and only so.
TEST_F(DatabaseWindowTest, ProgrammedParametersWithoutAParameterFileSaySo)
{
    TPrint_ku& w = open();
    QTest::mouseClick(w.CheckBox_PrintBD, Qt::LeftButton);
    ASSERT_TRUE(QFile::remove(CorrectorParamFilePath(w.DBText_IdCor->text())));
    QTest::mouseClick(w.RadioButton8, Qt::LeftButton);   // "Пр.пар"
    ClickMenu(w.MainMenu1, w.N2);
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("Внимание!!! Нет файла параметров для корректора - СОРН-1.02 N004321")});
    EXPECT_TRUE(w.RichEdit1->toPlainText().isEmpty());
}

// A parameter file the program refuses (here: a read whose version was not
// read) stops the report with the load's own message, not three boxes.
TEST_F(DatabaseWindowTest, ARefusedParameterFileStopsTheReportWithItsOneMessage)
{
    TPrint_ku& w = open();
    QTest::mouseClick(w.CheckBox_PrintBD, Qt::LeftButton);
    const QString id = w.DBText_IdCor->text();
    ASSERT_FALSE(id.isEmpty());
    CorrWin().setText(QStringLiteral("StaticText1"), w.DBText_SerNum->text());
    CorrWin().setText(QStringLiteral("StaticText2"), QStringLiteral("X"));
    ASSERT_TRUE(SaveCorrectorParamFile(id));
    w.DatePickerBeg->setDate(QDate(2024, 3, 15));
    ClickMenu(w.MainMenu1, w.N2);
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("Ошибка! Версия не определена!!!")});
    EXPECT_TRUE(w.RichEdit1->toPlainText().isEmpty());
}
