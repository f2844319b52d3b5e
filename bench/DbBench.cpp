/*
 * Puts the program state and database tables in place for the database benchmarks and builds
 * archive records for them. PrepareReportCorrector calls ProgramFolder and then adds the report
 * settings. ArchiveRecord copies the pressure unit set there, so the preparation has to come
 * first.
 */
#include "DbBench.h"

#include <QTemporaryDir>

#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "common/DateUtil.h"
#include "shell/Language.h"
#include "shell/StateTables.h"
#include "database/DbHolder.h"
#include "database/DbState.h"
#include "database/DbTables.h"
#include "database/TableSchema.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

namespace bench {

QString ProgramFolder()
{
    // Static, so the folder lasts across calls; QTemporaryDir removes it when destroyed at exit.
    static QTemporaryDir dir;
    static bool ready = false;
    // Made once; the program state is put back on every call, since a
    // benchmark that runs the program's windows starts from a fresh state.
    SetMsgBoxHandler([](const QString&, const QString&, MsgIcon, MsgButtons) { return MsgResult::Ok; });
    // The closing slash lets callers append a relative path directly, such as "Excel/bench.xlsx".
    St().ExeDir = dir.path() + u'/';
    St().DBEnabled = true;
    St().DataSourceKind = 2;
    DbHook().ShownCorrectorNumber = [] { return kCorrectorId; };
    if (!ready) {
        ready = true;
        InstallStructureFiles();
        CheckTableStructures();
        BindDirectoryTable();
        AddDirectoryRecord();
    } else {
        BindDirectoryTable();
    }
    return St().ExeDir;
}

void PrepareReportCorrector()
{
    ProgramFolder();
    ProgramState& s = St();
    s.RepLanguage = s.LanguageIndex = 2;
    s.QDel = 2;
    // Contract hour 10:00 and contract day 1, in the corrector window and its fields' hook.
    CorrWin().setText(QStringLiteral("MaskEdit3"), QStringLiteral("10:00"));
    SetCorrectorFieldsHook({[] { return QStringLiteral("10:00"); }, [] { return QStringLiteral("1"); },
                            [] { return true; }, {}});
    Cls().PressUnitText = Tx(PressUnitNames, 3);
    // Reads the unit at each call, so a later change of PressUnitText is followed.
    DbHook().PressUnitText = [] { return Cls().PressUnitText; };
}

QString DayText(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

RecordValues ArchiveRecord(const QString& id, int kind, const QStringList& cells, int stampField, int unitField)
{
    // One extra slot makes field numbers direct indexes. Cell c goes to field 7 + c, so ten cells
    // need LoadedFieldCount(kind) of at least 16.
    RecordValues rec(static_cast<std::size_t>(LoadedFieldCount(kind) + 1));
    rec[2] = id;
    for (int c = 0; c < cells.size(); ++c)
        if (!cells[c].isEmpty())
            rec[static_cast<std::size_t>(7 + c)] = cells[c];
    // Needs at least two cells, and overwrites any cell already copied to stampField.
    rec[static_cast<std::size_t>(stampField)] = cells[0] + u' ' + cells[1];
    rec[static_cast<std::size_t>(unitField)] = Cls().PressUnitText;
    return rec;
}

}   // namespace bench
