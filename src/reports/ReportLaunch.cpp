/*
 * Starts the report window, or a report run that checks the chosen source before its modal window
 * opens.
 */
#include "reports/ReportLaunch.h"

#include "reports/PrintKuWindow.h"
#include "reports/ReportChoices.h"
#include "reports/ReportDialogs.h"
#include "reports/ReportFiles.h"
#include "reports/ReportRun.h"
#include "reports/ReportSeams.h"
#include "reports/WaitPrWindow.h"
#include "shell/ProgramState.h"

void ShowPrint_ku(QWidget* owner)
{
    St().PrintRepName = ReportDayFilePath();
    TPrint_ku dlg(owner);
    RunReportModal(dlg);
}

void StartReportPrint(int mode, QWidget* owner)
{
    ProgramState& s = St();
    // A stop left over from an earlier run would end the hour and day loops of the database tables
    // at once.
    s.RepStop = false;
    s.RepMeterBeg.clear();
    if (RepChoices().printBD)
        s.PrintJobOn = true;
    RunSeam(QStringLiteral("ClearAlarmTotals"));
    if (!RepChoices().printBD) {
        if (!CheckGridReport(mode))
            return;
    } else {
        // The database report's questions, its data check and the group
        // preparation window.
        s.ReportOutput = static_cast<std::uint8_t>(mode);
        if (!RunSeam(QStringLiteral("StartDatabaseReport")))
            return;
    }
    TWaitPr run(owner);
    RunReportModal(run);
    // The tables are closed only after the modal run has returned; a failed check leaves earlier
    // and does not reach this.
    RunSeam(QStringLiteral("CloseDataTables"));
}
