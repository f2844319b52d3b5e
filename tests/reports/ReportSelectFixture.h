#pragma once
// Set-up of the archive-table tests: a classic corrector with its contract
// hour and day in the corrector window, the database tables of one
// corrector, and helpers that put the same record into a grid and into the
// corrector's table.

#include "ReportFixture.h"

#include "classic/ArchiveGrid.h"

#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

class TableTest : public ReportTest {
protected:
    TableTest();
    ~TableTest() override;

    // A grid record from column 1 on (date, time, values ...).
    void gridRow(ArchiveKind kind, const QStringList& cells);
    // A record of the corrector's table of `kind`: field n := texts[n]; of
    // `corrector` when one is named.
    void dbRow(int kind, const QMap<int, QString>& fields, const QString& corrector = QString());
    // A corrector of the directory: field n := texts[n].
    void directoryRecord(const QMap<int, QString>& fields);
    // The same hourly or daily record in the grid and in the table (grid
    // column k is field k + 6; the date-time field and the pressure unit
    // are filled; a daily column 15 is stored behind a "v").
    void store(int kind, const QStringList& cells);
    void storeHour(const QStringList& cells);
    void storeDay(const QStringList& cells);
    void storeMonth(const QStringList& cells);
    void storeChange(const QStringList& cells);
    // 24 hourly records of the gas day starting at `start` (contract hour),
    // each with the given cells from column 3 on.
    void storeHours(const QDateTime& start, int hours, const QStringList& values);

    // The lines `write` puts into RepDay.
    QStringList output(const std::function<void()>& write);
    // Table rows that start with a date ("|dd.MM.yyyy").
    static QStringList dateRows(const QStringList& lines);

    // The corrector of the database reports.
    const QString id = QStringLiteral("V004321");
    QTemporaryDir keyDir;
};

// A 32-character day-parameter field recording the contract hour.
QString DayParams(int hour, int length = 32);
