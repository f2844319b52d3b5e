/*
 * Sets up grids, database tables and corrector fields for report tests, and gives them helpers to
 * fill these and to read back what a report writer printed. One list of cells can go both into a
 * grid row and into a table record, so a test can switch the source and expect the same figures.
 * Records are written in a fixed order: bind, open, insert, fill, post. The state is global, so
 * the constructor installs the hooks and table structures and the destructor takes them away
 * again.
 */
#include "ReportSelectFixture.h"

#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "common/DateUtil.h"
#include "common/TextFile.h"
#include "database/DbHolder.h"
#include "database/DbState.h"
#include "database/DbStore.h"
#include "database/DbTables.h"
#include "platform/PasswordVault.h"
#include "database/TableKinds.h"
#include "database/TableSchema.h"
#include "reports/ReportChoices.h"
#include "reports/ReportFiles.h"
#include "reports/ReportSelect.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"
#include "shell/StateTables.h"

#include <QMap>
#include <QRegularExpression>

TableTest::TableTest()
{
    ProgramState& s = St();
    s.RepLanguage = s.LanguageIndex = 2;
    s.QDel = 2;
    corField("MaskEdit3", QStringLiteral("10:00"));
    corField("LabeledEdit17", QStringLiteral("1"));
    Cls().PressUnitText = Tx(PressUnitNames, 3);
    CorrectorFieldsHook hook;
    // The hooks read the window when they are called, so a test that changes a field later also
    // changes the contract hour or day.
    hook.contractHour = [] { return CorrWin().text(QStringLiteral("MaskEdit3")); };
    hook.contractDay = [] { return CorrWin().text(QStringLiteral("LabeledEdit17")); };
    hook.paramsAreRead = [] { return true; };
    SetCorrectorFieldsHook(hook);

    SetPasswordKeyDir(keyDir.path());
    SetDbBusyTimeout(50);
    // The structure files have to be in place before they are checked, and the database is enabled
    // only after that.
    InstallStructureFiles();
    CheckTableStructures();
    s.DBEnabled = true;
    DbHook().PressUnitText = [] { return Cls().PressUnitText; };
    // The same identifier is the default owner in dbRow, so reports find the records stored there.
    RepChoices().corIdent = id;
    ClearReportSums();
}

TableTest::~TableTest()
{
    // Tables are unbound first, while the state and schemas they were opened with still exist.
    UnbindAllTables();
    ResetDbState();
    DbHook() = DbHooks{};
    ClearTableSchemas();
    SetPasswordKeyDir(QString());
    SetCorrectorFieldsHook({});
    ClearReportSums();
}

void TableTest::gridRow(ArchiveKind kind, const QStringList& cells)
{
    ArchiveGrid& g = CorrectGrids().grid(kind);
    const int n = g.recordCount();
    const int row = g.beginRecordRow(n);
    // Column 0 holds the record number, so the caller's cells start at column 1. With two records
    // present, n is 2 and the new row is numbered 3.
    g.setCell(row, 0, RecordNumberText(n + 1));
    for (int c = 0; c < cells.size(); ++c)
        g.setCell(row, c + 1, cells.at(c));
}

// A failed ASSERT leaves only this function, and the calling test goes on with its failure
// recorded.
void TableTest::dbRow(int kind, const QMap<int, QString>& fields, const QString& corrector)
{
    const QString owner = corrector.isEmpty() ? id : corrector;
    ASSERT_TRUE(BindCorrectorTable(kind, owner));
    ASSERT_TRUE(OpenTable(kind));
    ASSERT_TRUE(InsertRecord(kind));
    ASSERT_TRUE(SetFieldText(kind, 2, owner));
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        // Empty values are skipped, so those fields stay as InsertRecord left them.
        if (!it.value().isEmpty()) {
            ASSERT_TRUE(SetFieldText(kind, it.key(), it.value())) << it.key();
        }
    }
    ASSERT_TRUE(PostRecord(kind));
}

void TableTest::directoryRecord(const QMap<int, QString>& fields)
{
    ASSERT_TRUE(BindDirectoryTable());
    ASSERT_TRUE(OpenTable(Kind::Zept));
    ASSERT_TRUE(InsertRecord(Kind::Zept));
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        ASSERT_TRUE(SetFieldText(Kind::Zept, it.key(), it.value()));
    ASSERT_TRUE(PostRecord(Kind::Zept));
}

namespace {

// Where a kind keeps what its grid does not show.
struct Layout {
    ArchiveKind grid;
    int lastColumn;   // grid columns 1..lastColumn are fields column + 6
    int stampField;   // the record's date-time
    int unitField;    // the pressure unit; 0 none
};

} // namespace

void TableTest::store(int kind, const QStringList& cells)
{
    // Only these four kinds are laid out; another kind would get a zeroed Layout from value().
    static const QMap<int, Layout> layouts = {
        {Kind::Hour, {ArchiveKind::Hourly, 11, 18, 22}},
        {Kind::Day, {ArchiveKind::Daily, 13, 20, 24}},
        {Kind::Mon, {ArchiveKind::Monthly, 11, 20, 24}},
        {Kind::Chang, {ArchiveKind::Interventions, 6, 14, 0}},
    };
    const Layout l = layouts.value(kind);
    gridRow(l.grid, cells);
    QMap<int, QString> f;
    // The first cell goes to field 7. An hourly row with 11 cells fills fields 7 to 17, just below
    // its stamp field 18. Cells past lastColumn reach the grid but not the table.
    for (int c = 1; c <= l.lastColumn && c <= cells.size(); ++c)
        f[c + 6] = cells.at(c - 1);
    f[l.stampField] = cells.value(0) + u' ' + cells.value(1);
    if (l.unitField)
        f[l.unitField] = Cls().PressUnitText;
    // The daily standard-volume total is kept behind a letter.
    const QString total = cells.value(14);
    // The fifteenth cell lies past the 13 daily columns and is stored separately: 125.5 becomes
    // v125.5, while "--" stays as it is.
    if (kind == Kind::Day && !total.isEmpty())
        f[27] = (total == u"--" ? QString() : QStringLiteral("v")) + total;
    dbRow(kind, f);
}

void TableTest::storeHour(const QStringList& cells) { store(Kind::Hour, cells); }
void TableTest::storeDay(const QStringList& cells) { store(Kind::Day, cells); }
void TableTest::storeMonth(const QStringList& cells) { store(Kind::Mon, cells); }
void TableTest::storeChange(const QStringList& cells) { store(Kind::Chang, cells); }

void TableTest::storeHours(const QDateTime& start, int hours, const QStringList& values)
{
    for (int h = 0; h < hours; ++h) {
        // The date moves along with the hour: from 22:00, the third record is 00:00 of the next
        // day.
        const QDateTime at = start.addSecs(3600 * h);
        storeHour(QStringList{at.toString(QStringLiteral("dd.MM.yyyy")), at.toString(QStringLiteral("HH:mm"))} +
                  values);
    }
}

QStringList TableTest::output(const std::function<void()>& write)
{
    // EXPECT is used because ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(OpenReportFile());
    write();
    CloseReportFile();
    return fileLines(QStringLiteral("RepDay"));
}

QStringList TableTest::dateRows(const QStringList& lines)
{
    static const QRegularExpression dated(QStringLiteral("^\\|\\d\\d\\.\\d\\d\\.\\d{4}"));
    return lines.filter(dated);
}

// The groups take 24 characters, the hour 2 and the tail 6, 32 in all. Hour 10 is written as 0A at
// positions 24 and 25. A smaller length cuts the field from the right, a larger one pads it: 40
// adds eight zeros.
QString DayParams(int hour, int length)
{
    // Density, CO2, N2 as three groups, then hour, day, method, spare.
    QString field = QStringLiteral("0000303F") + QStringLiteral("00000000") + QStringLiteral("00000000") +
                    QStringLiteral("%1").arg(hour, 2, 16, QLatin1Char('0')).toUpper() + QStringLiteral("010000");
    return length <= 32 ? field.left(length) : field + QString(length - 32, u'0');
}
