#pragma once
// The classic simulator's records in the archive tables: the stored records
// set beside the rows the simulator's data builder expects, and the corrector
// window reading from the simulator with the database behind it.  Closing a
// read hands it to the database; the configurator registers a corrector the
// directory does not know (the user saves what it proposes) and the write
// window stores the read.

#include "DbFixture.h"

#include "classic/CorrectSimFixture.h"
#include "database/DbTables.h"
#include "database/EdCorBD.h"
#include "database/WaitWrBD.h"
#include "database/WrBD.h"
#include "sim/lib/ClassicData.h"

#include <algorithm>
#include <functional>

// Stored fields 6.. of every record as the grid would show them again:
// number, date, time, then `values` text fields from `firstValue` on.
inline QVector<QStringList> StoredCells(int kind, const QString& id, int firstValue, int values)
{
    QVector<QStringList> out;
    for (const QSqlRecord& r : CorrectorRows(kind, id)) {
        const QDate d = QDate::fromString(r.value(FieldName(kind, 7)).toString(), "yyyy-MM-dd");
        const QTime t = QTime::fromString(r.value(FieldName(kind, 8)).toString(), "HH:mm:ss");
        QStringList row = {r.value(FieldName(kind, 6)).toString(), d.toString("dd.MM.yyyy"), t.toString("HH:mm")};
        for (int n = firstValue; n < firstValue + values; ++n)
            row << r.value(FieldName(kind, n)).toString();
        out << row;
    }
    return out;
}

// The expected rows in date order, cut to what the table keeps.
inline QVector<QStringList> ExpectedCells(QVector<sim::ExpectedRow> rows, int values,
                                          const std::function<void(QStringList&)>& adjust = {})
{
    std::stable_sort(rows.begin(), rows.end(), [](const sim::ExpectedRow& a, const sim::ExpectedRow& b) {
        return QDateTime::fromString(a.date + a.time, "dd.MM.yyyyHH:mm")
             < QDateTime::fromString(b.date + b.time, "dd.MM.yyyyHH:mm");
    });
    QVector<QStringList> out;
    for (const sim::ExpectedRow& r : rows) {
        QStringList cells = r.cells().mid(0, 3 + values);
        if (adjust)
            adjust(cells);
        out << cells;
    }
    return out;
}

inline QVector<QStringList> StoredHours(const QString& id) { return StoredCells(Kind::Hour, id, 9, 9); }
inline QVector<QStringList> ExpectedHours(const sim::ClassicExpectation& expect)
{
    return ExpectedCells(expect.hourly, 9);
}

// The hourly, daily, monthly, alarm and daily energy tables hold exactly the
// simulator's records; the interventions, operative and service tables none.
inline void ExpectTheSimulatorsRecords(const QString& id, const sim::ClassicExpectation& expect)
{
    EXPECT_EQ(StoredHours(id), ExpectedHours(expect));
    // Daily and monthly: columns 3..13, the 32-character day parameters whole.
    EXPECT_EQ(StoredCells(Kind::Day, id, 9, 11), ExpectedCells(expect.daily, 11));
    EXPECT_EQ(StoredCells(Kind::Mon, id, 9, 11), ExpectedCells(expect.monthly, 11));
    EXPECT_EQ(StoredCells(Kind::Alarm, id, 9, 4), ExpectedCells(expect.alarm, 4));
    const auto energyOnly = [](QStringList& cells) { cells = cells.mid(0, 3) << cells[14]; };
    EXPECT_EQ(StoredCells(Kind::Ed, id, 10, 1), ExpectedCells(expect.daily, 12, energyOnly));
    for (int kind : {Kind::Chang, Kind::Oper, Kind::Special})
        EXPECT_TRUE(CorrectorRows(kind, id).empty()) << kind;
}

class SimStoreTest : public CorrectSimTest {
protected:
    QTemporaryDir keyDir;
    int configurators = 0;
    int writes = 0;   // write windows that have closed

    void SetUp() override
    {
        CorrectSimTest::SetUp();
        SetPasswordKeyDir(keyDir.path());
        SetDbBusyTimeout(50);
        InstallStructureFiles();
        CheckTableStructures();
        St().DBEnabled = true;
        // The corrector window's fields, as the program block hands them on.
        DbHooks& d = DbHook();
        d.ShownCorrectorNumber = [] { return CorrWin().text(QStringLiteral("StaticText1")); };
        d.EnterpriseText = [] { return CorrWin().text(QStringLiteral("LabeledEdit29")); };
        d.BranchText = [] { return CorrWin().text(QStringLiteral("LabeledEdit28")); };
        d.ShowEdCorBD = ShowEdCorBDWindow;
        CorrHook().startDbWrite = [](std::uint8_t kind) { StartDbWrite(kind); };
        InstallWaitWrBDWindow();
        DbHook().ShowWaitWrBD = [this, show = DbHook().ShowWaitWrBD] {
            show();
            ++writes;
        };
        // One runner serves every window: the configurator is answered here,
        // the corrector window's windows by the runner it had.
        SetModalRunner([this, corrector = SetModalRunner({})](QDialog& dlg) {
            auto* w = qobject_cast<TfEdCorBD*>(&dlg);
            if (!w)
                return corrector ? corrector(dlg) : dlg.exec();
            ++configurators;
            w->show();
            EXPECT_TRUE(WaitUntil([w] { return !w->Timer_Init->isActive(); }));
            w->saveCorBD->trigger();
            return w->result();
        });
    }
    void TearDown() override
    {
        HandOver().Timer_InBD.stop();
        HandOver().Timer_WrBD.stop();
        SetModalRunner({});
        CloseAllStoreTables();
        UnbindAllTables();
        ResetDbState();
        DbHook() = DbHooks{};
        ClearTableSchemas();
        SetPasswordKeyDir(QString());
        CorrectSimTest::TearDown();
    }

    // Runs a read command of the corrector window and waits until the
    // database has taken what it read.
    void readAndStore(const char* item)
    {
        const int before = writes;
        pick(item);
        ASSERT_TRUE(St().DbWritePending) << "the read was not handed to the database";
        ASSERT_TRUE(WaitUntil([&] { return writes > before && !St().DbWritePending; }, 30000));
    }
};
