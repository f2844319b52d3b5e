/*
 * Joins the group windows and group files to the launchers and the report code. The report seams
 * share two values: the group name chosen in RepChoices() and the file name that FindGroup leaves
 * in Grp().CurGroupName. FindGroup and LoadGroupCorrectors answer false when they have nothing to
 * work with.
 */
#include "app/GroupWiring.h"

#include "app/Launchers.h"
#include "database/ChargBD.h"
#include "database/ChargBDLogic.h"
#include "database/DbState.h"
#include "database/Groups.h"
#include "database/ListGrCor.h"
#include "database/RadSil.h"
#include "database/SelRegG.h"
#include "database/StopQ.h"
#include "reports/ReportChoices.h"
#include "reports/ReportFiles.h"
#include "reports/ReportHooks.h"
#include "reports/ReportSeams.h"
#include "shell/ProgramState.h"

#include <QVariant>

void InstallGroupHooks()
{
    SetLauncher(QStringLiteral("ShowRadSil"), [](const QVariant& v) { ShowRadSil(v.toInt()); });
    SetLauncher(QStringLiteral("ShowStopQ"), [](const QVariant&) { ShowStopQ(); });
    SetLauncher(QStringLiteral("ShowSelRegG"), [](const QVariant&) { ShowSelRegG(); });
    // The group graph request window, or the word that it is not available.
    DbHook().ShowMakeGrafGr = [] { Launch(QStringLiteral("ShowMakeGrafGr")); };

    // An existing ChargBD window supplies the names from its own lines; the group index is read
    // only when there is no such window.
    RepHooks().groupNames = [] {
        QStringList names;
        if (const TfChargBD* w = ChargBDWindow())
            for (const QString& line : w->GroupLines())
                names << GroupNameAt(line);
        else
            for (const GroupEntry& e : ReadGroupIndex())
                names << e.name;
        return names;
    };
    SetReportSeam(QStringLiteral("FindGroup"), [] {
        // Cut to 20 characters, so a name of 25 loses its last 5. An empty result counts as not
        // found.
        Grp().CurGroupName = GroupFileByName(RepChoices().groupName).left(20);
        return !Grp().CurGroupName.isEmpty();
    });
    SetReportSeam(QStringLiteral("WriteGroupTitleLine"), [] {
        const QString quoted = u'"' + RepChoices().groupName + u'"';
        WriteReportLine(QString());
        // Any language other than 1 or 2 gets just the blank line, and the seam still answers
        // true.
        if (St().RepLanguage == 1)
            WriteReportLine(QStringLiteral("група ") + quoted + QStringLiteral(" :"));
        else if (St().RepLanguage == 2)
            WriteReportLine(QStringLiteral("группа ") + quoted + QStringLiteral(" :"));
        return true;
    });
    SetReportSeam(QStringLiteral("LoadGroupCorrectors"), [] {
        TfListGrCor* list = ListGrCor();
        // Without a list window the answer is false and nothing is loaded.
        return list && list->LoadGroupCorrectors();
    });
}
