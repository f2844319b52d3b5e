#pragma once
// A registered classic corrector with empty archive grids, and the rows of
// its tables as the store left them.

#include "DbFixture.h"

#include "classic/ArchiveGrid.h"
#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "common/Clock.h"
#include "database/ArcWrite.h"
#include "database/DbTables.h"
#include "database/PollBook.h"
#include "database/ReportHooksPoll.h"
#include "database/TableKinds.h"
#include "database/TableWriters.h"

#include <QFileInfo>

class ArcWriteTest : public DbTest {
protected:
    FixedClock clock{QStringLiteral("20.03.2024 12:00:00")};
    QString id = QStringLiteral("123456");

    void SetUp() override
    {
        DbTest::SetUp();
        St().IsNewCor = false;
        St().Model201 = false;
        St().ModelName = QStringLiteral("СОРН-1.02");
        St().DataSourceKind = 5;
        DbHook().PressUnitText = [] { return QStringLiteral("кгс/см2"); };
        ResetGrids();
        ArcWr() = ArcWriteState{};
        CorrWin().clear();
        ResetClassicState();
        CorrWin().setVisible(QStringLiteral("ComboBox_TypeGas"), false);   // natural gas
        ASSERT_TRUE(BindDirectoryTable());
        ASSERT_TRUE(AddDirectoryRecord());
        ASSERT_EQ(CurrentCorrectorId(), id);
    }
    void TearDown() override
    {
        ResetGrids();
        ArcWr() = ArcWriteState{};
        CorrWin().clear();
        ResetClassicState();
        WriterHook() = WriterHooks{};
        PollBookIn() = PollBookInputs{};
        PollTrack::ClosePollCsv();
        DbTest::TearDown();
    }

    static void ResetGrids()
    {
        CorrectGrids().ClearArchiveGrids(false);
        CorrectGrids().grid(ArchiveKind::HourlyAlarm).clearRecords();
        CorrectGrids().SetArchiveGridHeaders(2);
    }

    static ArchiveGrid& G(ArchiveKind k) { return CorrectGrids().grid(k); }

    // Appends a record row to a grid: cells from column 0 on.
    static void AddRow(ArchiveKind k, const QStringList& cells)
    {
        ArchiveGrid& g = G(k);
        const int row = g.beginRecordRow(g.recordCount());
        for (int c = 0; c < cells.size(); ++c)
            g.setCell(row, c, cells[c]);
    }

    // An hourly row: number, date, time, then the nine values.
    static QStringList Hour(int number, const QString& date, const QString& time, const QString& vwork = "1.50")
    {
        return {RecordNumberText(number), date, time, vwork, "1.40", "0.00", "0.00", "1.234", "10.50",
                "0.9981", "1.0235", "xxx/............"};
    }

    // A daily or monthly row: number, date, time, then the thirteen values.
    static QStringList Day(int number, const QString& date, const QString& time = "10:00")
    {
        return {RecordNumberText(number), date, time, "36.00", "35.10", "0.00", "0.00", "1.234", "10.50",
                "0.9981", "1.0235", "1234.56", "xxx", "00FF", "", "35.10"};
    }

    static QStringList Alarm(int number, const QString& date, const QString& time)
    {
        return {RecordNumberText(number), date, time, "0004", "0000", "0.00", "0.00"};
    }

    WriteOutcome Store()
    {
        ArcWr().DbWriteStop = false;
        ArcWr().GaugeMax = CountArchiveGridRows();
        return WriteArchivesToDb();
    }

    QString Path(int kind) const { return KindTablePath(kind, id); }

    // Stored records (placeholder left out), in table order.
    std::vector<QSqlRecord> Rows(int kind) const { return CorrectorRows(kind, id); }

    // One field of every stored record, by field number.
    QStringList Column(int kind, int n) const
    {
        QStringList out;
        for (const QSqlRecord& r : Rows(kind))
            out << r.value(FieldName(kind, n)).toString();
        return out;
    }

    QStringList RedLines() const
    {
        QStringList out;
        for (const auto& [line, red] : msgs.pollLines)
            if (red)
                out << line;
        return out;
    }
};
