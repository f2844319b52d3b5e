#include "DbBench.h"

#include <QApplication>
#include <QTemporaryDir>

#include "database/DbHolder.h"
#include "database/DbState.h"
#include "database/DbTables.h"
#include "database/TableSchema.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

namespace bench {

QString ProgramFolder()
{
    static int argc = 1;
    static char name[] = "sorn_bench";
    static char* argv[] = {name, nullptr};
    // A widget application: the graph benchmark draws in a window.
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QApplication(argc, argv);
    static QTemporaryDir dir;
    static bool ready = false;
    (void)app;
    // Made once; the program state is put back on every call, since a
    // benchmark that runs the program's windows starts from a fresh state.
    SetMsgBoxHandler([](const QString&, const QString&, MsgIcon, MsgButtons) { return MsgResult::Ok; });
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

}   // namespace bench
