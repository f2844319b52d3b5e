// End to end with the classic simulator: its archives read through the
// corrector window into the grids and the database, then reports from both
// sources.  The meter reading at the end of a period starts from the reading
// the corrector recorded before the period, not from zero.
#include "database/SimStoreFixture.h"

#include "database/DbQueries.h"
#include "database/ParamFile.h"
#include "common/Win1251.h"
#include "reports/ReportChoices.h"
#include "reports/ReportFiles.h"
#include "reports/ReportPreview.h"
#include "reports/ReportRun.h"
#include "reports/ReportSeams.h"
#include "shell/LinkSettings.h"

#include <QRegularExpression>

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
