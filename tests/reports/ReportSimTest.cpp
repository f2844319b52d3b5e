// End to end with the classic simulator: its archives read through the
// corrector window into the grids and the database, then reports from both
// sources.  The meter reading at the end of a period starts from the reading
// the corrector recorded before the period, not from zero.
#include "database/SimStoreFixture.h"
#include "ReportFixture.h"

#include "database/DbQueries.h"
#include "database/ParamFile.h"
#include "common/Win1251.h"
#include "reports/ReportChoices.h"
#include "reports/ReportFiles.h"
#include "reports/ReportPreview.h"
#include "reports/ReportRun.h"
#include "reports/ReportSeams.h"
#include "shell/LinkSettings.h"

#include "reports/PrintKuWindow.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <memory>

namespace {

const QString kDay = QStringLiteral("dd.MM.yyyy");

class ReportSimTest : public SimStoreTest {
protected:
    ReportSimTest() { days = 63; }

    void SetUp() override
    {
        SimStoreTest::SetUp();
        LinkCfg().ReadAllChoices = {true, true, true, true, true};   // hourly .. interventions
        ResetReportSeams();
        RepChoices() = ReportChoices{};
        RepChoices().content = RepContent::Data;
        St().RepLanguage = St().LanguageIndex = 2;
    }
    void TearDown() override
    {
        CloseReportFile();
        Preview().clear();
        RepChoices() = ReportChoices{};
        SimStoreTest::TearDown();
    }

    // The end reading the report printed; `volume` takes the period's
    // working volume of its totals line.
    double endReading(RepPeriod period, const QDate& begin, bool database, double* volume = nullptr)
    {
        ReportChoices& c = RepChoices();
        c.period = period;
        c.begDate = c.endDate = begin;
        c.printBD = database;
        c.corIdent = database ? id : QString();
        St().RepMeterBeg.clear();   // as the report window's launch does
        Preview().clear();
        const bool ready = database ? CheckBDReport(1) : CheckGridReport(1);
        EXPECT_TRUE(ready) << msgs.texts().join(u'|').toStdString();
        if (!ready)
            return -1;
        PrintCorrectorReport();
        static const QRegularExpression end(QStringLiteral("^Показания счетчика на конец - ([0-9.]+)\\(м\\.куб\\.\\)$"));
        static const QRegularExpression sum(QStringLiteral("^Итого за .* Vраб\\.\\+Vраб\\.авр\\.  =.*=([0-9.]+)$"));
        double reading = -1;
        for (const QString& line : Preview().lines()) {
            if (const auto m = end.match(line); m.hasMatch())
                reading = m.captured(1).toDouble();
            if (const auto m = sum.match(line); m.hasMatch() && volume)
                *volume = m.captured(1).toDouble();
        }
        if (reading < 0)
            ADD_FAILURE() << "no end reading in " << Preview().lines().join(u'\n').toStdString();
        return reading;
    }

    // The simulator's meter reading in the daily (monthly) record of a date (month).
    double recordedMeter(const QVector<sim::ExpectedRow>& rows, const QDate& date, bool month) const
    {
        for (const sim::ExpectedRow& r : rows) {
            const QDate d = QDate::fromString(r.date, kDay);
            if (month ? (d.year() == date.year() && d.month() == date.month()) : d == date)
                return r.values.at(8).toDouble();
        }
        ADD_FAILURE() << "no record of " << date.toString(kDay).toStdString();
        return 0;
    }

    QString id;   // the corrector the read has stored
};

} // namespace

TEST_F(ReportSimTest, TheEndReadingStartsFromTheRecordedMeterReading)
{
    readAndStore("N17");   // ЧИТАТЬ ВСЕ, stored in the database
    id = CurrentCorrectorId();
    ASSERT_FALSE(id.isEmpty());
    // The identification as the version read shows it, kept with the parameters.
    CorrWin().setText(QStringLiteral("StaticText2"), FromCp1251(sim::ClassicIdent('V', "47b", "2264", 4321).left(20)));
    ASSERT_TRUE(SaveCorrectorParamFile(id));

    // The day report of 20.01 ends where the simulator's record of that gas
    // day stands, and so does January from its daily records.
    const double day = recordedMeter(expected.daily, QDate(2025, 1, 20), false);
    const double january = recordedMeter(expected.daily, QDate(2025, 1, 31), false);
    ASSERT_GT(day, 12345.67);
    // With the totals from the hourly archive January starts from the monthly
    // record of the month before; the month's own volume comes on top.
    const double december = recordedMeter(expected.monthly, QDate(2024, 12, 1), true);
    // A report from the database loads the corrector's parameters anew, which
    // empties the grids: the grid reports go first.
    for (bool database : {false, true}) {
        St().TotalsFromHourly = false;
        EXPECT_NEAR(endReading(RepPeriod::Day, QDate(2025, 1, 20), database), day, 0.005) << database;
        EXPECT_NEAR(endReading(RepPeriod::Month, QDate(2025, 1, 15), database), january, 0.005) << database;
        St().TotalsFromHourly = true;
        double volume = 0;
        const double end = endReading(RepPeriod::Month, QDate(2025, 1, 15), database, &volume);
        EXPECT_GT(volume, 10000) << database;
        EXPECT_NEAR(end - volume, december, 0.005) << database;
    }
}

namespace {

// The report window as the corrector window's "ОТЧЕТ" opens it, over what
// "ЧИТАТЬ ВСЕ" read from the simulator and stored.
class ReadAllReportTest : public ReportSimTest {
protected:
    void TearDown() override
    {
        window.reset();
        ReportSimTest::TearDown();
    }

    TPrint_ku& open()
    {
        window = std::make_unique<TPrint_ku>();
        window->show();
        EXPECT_TRUE(WaitUntil([this] { return !window->Timer_Init->isActive(); }));
        return *window;
    }
    // The month of `date` through "ПРОСМОТР", "Данные отчета" with the parameters.
    QStringList monthReport(const QDate& date)
    {
        TPrint_ku& w = *window;
        QTest::mouseClick(w.RadioButton2, Qt::LeftButton);   // "Місяць"
        QTest::mouseClick(w.RadioButton3, Qt::LeftButton);   // "Данні звіту"
        w.DatePickerBeg->setDate(date);
        ClickMenu(w.MainMenu1, w.N2);
        return w.RichEdit1->toPlainText().split(u'\n');
    }
    static QStringList dayRows(const QStringList& lines)
    {
        static const QRegularExpression dated(QStringLiteral("^\\|\\d\\d\\.\\d\\d\\.\\d{4}\\|"));
        return lines.filter(dated);
    }
    // The working volume of the simulator's monthly record of a month.
    static double recordedVolume(const QVector<sim::ExpectedRow>& rows, const QDate& month)
    {
        for (const sim::ExpectedRow& r : rows)
            if (const QDate d = QDate::fromString(r.date, kDay); d.year() == month.year() && d.month() == month.month())
                return r.values.at(0).toDouble();
        ADD_FAILURE() << "no monthly record";
        return -1;
    }
    // Cell `n` (from 1) of a table row.
    static double cell(const QString& row, int n) { return row.section(u'|', n, n).trimmed().toDouble(); }

    std::unique_ptr<TPrint_ku> window;
};

} // namespace

// The device holds contract hour 10 and contract day 1: after "ЧИТАТЬ ВСЕ"
// the corrector window shows them, the report's parameter block prints them,
// and January runs from its first to its last day, from the grids and from
// the database.  The version is kept with the stored parameters although
// "ВЕРСИЯ ПО" was not among the read-all choices.
TEST_F(ReadAllReportTest, AReadAllGivesTheMonthReportTheDevicesContractDayAndHour)
{
    St().Edition = 1;   // the dispatcher edition reads and stores
    St().LanguageIndex = St().RepLanguage = 1;
    LinkCfg().ReadAllChoices = {true, true, true, true, true};   // no "ВЕРСИЯ ПО"
    readAndStore("N17");
    id = CurrentCorrectorId();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(CorrWin().text(QStringLiteral("LabeledEdit17")), QStringLiteral("01"));
    EXPECT_EQ(CorrWin().text(QStringLiteral("MaskEdit3")), QStringLiteral("10:00"));

    QStringList expectedDays;
    for (int d = 1; d <= 31; ++d)
        expectedDays << QDate(2025, 1, d).toString(kDay);
    const auto days = [](const QStringList& rows) {
        QStringList out;
        for (const QString& r : rows)
            out << r.mid(1, 10);
        return out;
    };
    const QString totalsLead = QStringLiteral("| Того");

    TPrint_ku& w = open();
    ASSERT_TRUE(w.CheckBox_PrintBD->isChecked() || w.CheckBox_PrintBD->isVisible());
    if (w.CheckBox_PrintBD->isChecked())
        QTest::mouseClick(w.CheckBox_PrintBD, Qt::LeftButton);
    const QStringList grid = monthReport(QDate(2025, 1, 15));
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'|').toStdString();
    EXPECT_TRUE(grid.filter(QStringLiteral("Контрактна доба    01")).size() == 1) << grid.join(u'\n').toStdString();
    EXPECT_TRUE(grid.filter(QStringLiteral("Контрактна година  10:00")).size() == 1);
    const QStringList gridRows = dayRows(grid);
    EXPECT_EQ(days(gridRows), expectedDays);
    // The grid's totals row adds up the rows listed.
    const QStringList gridTotals = grid.filter(QRegularExpression(QStringLiteral("^\\| Того")));
    ASSERT_EQ(gridTotals.size(), 1) << grid.join(u'\n').toStdString();
    double work = 0;
    for (const QString& r : gridRows)
        work += cell(r, 2);
    EXPECT_NEAR(cell(gridTotals[0], 2), work, 0.01);
    // The report left the window as the device holds it.
    EXPECT_EQ(CorrWin().text(QStringLiteral("LabeledEdit17")), QStringLiteral("01"));
    EXPECT_EQ(CorrWin().text(QStringLiteral("MaskEdit3")), QStringLiteral("10:00"));

    QTest::mouseClick(w.CheckBox_PrintBD, Qt::LeftButton);
    ASSERT_TRUE(w.CheckBox_PrintBD->isChecked());
    EXPECT_EQ(w.DBText_IdCor->text(), id);
    const QStringList stored = monthReport(QDate(2025, 1, 15));
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'|').toStdString();
    EXPECT_TRUE(stored.filter(QStringLiteral("Контрактна доба    01")).size() == 1) << stored.join(u'\n').toStdString();
    EXPECT_TRUE(stored.filter(QStringLiteral("Контрактна година  10:00")).size() == 1);
    EXPECT_EQ(dayRows(stored), gridRows);
    // From the database the totals row is the month's own record.
    const QStringList storedTotals = stored.filter(QRegularExpression(QStringLiteral("^\\| Того")));
    ASSERT_EQ(storedTotals.size(), 1);
    EXPECT_NEAR(cell(storedTotals[0], 2), recordedVolume(expected.monthly, QDate(2025, 1, 1)), 0.005);
}
