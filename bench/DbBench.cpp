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
    if (!ready) {
        ready = true;
        SetMsgBoxHandler([](const QString&, const QString&, MsgIcon, MsgButtons) { return MsgResult::Ok; });
        St().ExeDir = dir.path() + u'/';
        InstallStructureFiles();
        CheckTableStructures();
        St().DBEnabled = true;
        DbHook().ShownCorrectorNumber = [] { return kCorrectorId; };
        St().DataSourceKind = 2;
        BindDirectoryTable();
        AddDirectoryRecord();
    }
    return St().ExeDir;
}

}   // namespace bench
