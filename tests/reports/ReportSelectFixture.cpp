#include "ReportSelectFixture.h"

#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "common/DateUtil.h"
#include "common/TextFile.h"
#include "database/DbHolder.h"
#include "database/DbState.h"
#include "database/DbStore.h"
#include "database/DbTables.h"
#include "database/PasswordVault.h"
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
    hook.contractHour = [] { return CorrWin().text(QStringLiteral("MaskEdit3")); };
    hook.contractDay = [] { return CorrWin().text(QStringLiteral("LabeledEdit17")); };
    hook.paramsAreRead = [] { return true; };
    SetCorrectorFieldsHook(hook);

    SetPasswordKeyDir(keyDir.path());
    SetDbBusyTimeout(50);
    InstallStructureFiles();
    // The shipped daily structure keeps 20 characters of the day-parameter
    // field; these tables keep it whole.
    const QString dayStructure = folder.path(QStringLiteral("Work/Bd_nDay.txt"));
    QStringList lines = ReadTextLines(dayStructure).value_or(QStringList());
    for (QString& line : lines)
        if (line.contains(QLatin1String("dOldData")))
            line.replace(QLatin1String("FA20"), QLatin1String("FA40"));
    WriteTextLines(dayStructure, lines);
    CheckTableStructures();
    s.DBEnabled = true;
    DbHook().PressUnitText = [] { return Cls().PressUnitText; };
    RepChoices().corIdent = id;
    ClearReportSums();
}

TableTest::~TableTest()
{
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
    g.setCell(row, 0, RecordNumberText(n + 1));
    for (int c = 0; c < cells.size(); ++c)
        g.setCell(row, c + 1, cells.at(c));
}

void TableTest::dbRow(int kind, const QMap<int, QString>& fields)
{
    ASSERT_TRUE(BindCorrectorTable(kind, id));
    ASSERT_TRUE(OpenTable(kind));
    ASSERT_TRUE(InsertRecord(kind));
    ASSERT_TRUE(SetFieldText(kind, 2, id));
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        if (!it.value().isEmpty()) {
            ASSERT_TRUE(SetFieldText(kind, it.key(), it.value())) << it.key();
        }
    }
    ASSERT_TRUE(PostRecord(kind));
}

namespace {

// Grid columns first..last as fields column + 6.
QMap<int, QString> shifted(const QStringList& cells, int last)
{
    QMap<int, QString> fields;
    for (int c = 1; c <= last && c <= cells.size(); ++c)
        fields[c + 6] = cells.at(c - 1);
    return fields;
}

QString stamp(const QStringList& cells) { return cells.value(0) + u' ' + cells.value(1); }

} // namespace

void TableTest::storeHour(const QStringList& cells)
{
    gridRow(ArchiveKind::Hourly, cells);
    QMap<int, QString> f = shifted(cells, 11);
    f[18] = stamp(cells);
    f[22] = Cls().PressUnitText;
    dbRow(Kind::Hour, f);
}

void TableTest::storeDay(const QStringList& cells)
{
    gridRow(ArchiveKind::Daily, cells);
    QMap<int, QString> f = shifted(cells, 13);
    f[20] = stamp(cells);
    f[24] = Cls().PressUnitText;
    const QString total = cells.value(14);
    if (!total.isEmpty())
        f[27] = (total == u"--" ? QString() : QStringLiteral("v")) + total;
    dbRow(Kind::Day, f);
}

void TableTest::storeMonth(const QStringList& cells)
{
    gridRow(ArchiveKind::Monthly, cells);
    QMap<int, QString> f = shifted(cells, 11);
    f[20] = stamp(cells);
    f[24] = Cls().PressUnitText;
    dbRow(Kind::Mon, f);
}

void TableTest::storeChange(const QStringList& cells)
{
    gridRow(ArchiveKind::Interventions, cells);
    QMap<int, QString> f = shifted(cells, 6);
    f[14] = stamp(cells);
    dbRow(Kind::Chang, f);
}

void TableTest::storeHours(const QDateTime& start, int hours, const QStringList& values)
{
    for (int h = 0; h < hours; ++h) {
        const QDateTime at = start.addSecs(3600 * h);
        storeHour(QStringList{at.toString(QStringLiteral("dd.MM.yyyy")), at.toString(QStringLiteral("HH:mm"))} +
                  values);
    }
}

QStringList TableTest::output(const std::function<void()>& write)
{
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

QString DayParams(int hour, int length)
{
    // Density, CO2, N2 as three groups, then hour, day, method, spare.
    QString field = QStringLiteral("0000303F") + QStringLiteral("00000000") + QStringLiteral("00000000") +
                    QStringLiteral("%1").arg(hour, 2, 16, QLatin1Char('0')).toUpper() + QStringLiteral("010000");
    return length <= 32 ? field.left(length) : field + QString(length - 32, u'0');
}
