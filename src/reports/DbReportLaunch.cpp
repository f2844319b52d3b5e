/*
 * Checks whether a database report has what it needs and asks the user the remaining questions
 * before it starts. The presence checks branch on the chosen object: a group goes through
 * SelectPrintGroup, a corrector through its own lookup. StartDatabaseReport reads RepChoices(),
 * leaves the answers in the shared program state and returns whether the caller should go on.
 */
#include "reports/DbReportLaunch.h"

#include "database/DbQueries.h"
#include "database/DbStore.h"
#include "database/ParamFile.h"
#include "database/TableKinds.h"
#include "reports/ReportChoices.h"
#include "reports/ReportRun.h"
#include "reports/ReportSeams.h"
#include "reports/ReportSelect.h"
#include "reports/StatColumns.h"
#include "shell/Language.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/StatReportTexts.h"
#include "shell/TextTables.h"

#include <QFileInfo>

namespace {

QString text(int row) { return Tx(StatReportTexts, row); }

bool dailyOrHourly(const ReportChoices& c)
{
    return c.statArchive == StatArchive::Day || c.statArchive == StatArchive::Hour;
}

bool yes(int row)
{
    return MsgBox(text(row), QString(), MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes;
}

} // namespace

bool SelectPrintGroup() { return RunSeam(QStringLiteral("FindGroup")); }

void WarnNoParamFile() { WarnNoParamFileOf(RepChoices().corIdent); }

void WarnNoParamFileOf(const QString& id)
{
    QString line = text(StatReportRow::NoParamFile);
    // ReadTableField takes no identifier, so these reads must stay behind the IsCorrectorInDb
    // test. For an empty or unknown identifier the plain message is shown.
    if (!id.isEmpty() && IsCorrectorInDb(id))
        line += QStringLiteral(" - ") + ReadTableField(Kind::Zept, 4) + QStringLiteral(" N") +
                ReadTableField(Kind::Zept, 3);
    MsgBox(line, QString(), MsgIcon::Warning, MsgButtons::Ok);
}

bool IndexDataPresent()
{
    switch (RepChoices().object) {
    case RepObject::Cor: return SelectRegisteredCorrectors();
    case RepObject::Gas: return OpenGasQuery();
    case RepObject::Group: return SelectPrintGroup();
    case RepObject::None: break;
    }
    return false;
}

// Sets refused only when the parameter file exists but fails to load; a missing identifier or file
// returns false with refused untouched. The caller must therefore initialise it to false.
bool StatDataPresent(bool& refused)
{
    const ReportChoices& c = RepChoices();
    if (c.object == RepObject::Group)
        return SelectPrintGroup();
    if (c.corIdent.isEmpty())
        return false;
    const QString file = CorrectorParamFilePath(c.corIdent);
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        // The archive warning follows this one, as the statistics always gave both.
        WarnNoParamFile();
        return false;
    }
    if (!LoadCorrectorParamFile(c.corIdent)) {
        refused = true;
        return false;
    }
    return true;
}

bool PollProtocolDataPresent()
{
    if (RepChoices().object == RepObject::Group)
        return SelectPrintGroup();
    return !RepChoices().corIdent.isEmpty();
}

bool StartDatabaseReport()
{
    ProgramState& s = St();
    const ReportChoices& c = RepChoices();
    if (c.kind == RepKind::StatD) {
        // Asked only for one corrector or for a group printed separately; otherwise RepKindFlag
        // keeps its earlier value.
        if (c.statArchive == StatArchive::Alarm &&
            (c.object == RepObject::Cor ||
             (c.object == RepObject::Group && c.groupAlarmForm == GroupAlarmForm::Separate)))
            s.RepKindFlag = yes(StatReportRow::AlarmQuestion);
        if (c.object == RepObject::Group && !SelectPrintGroup()) {
            ErrorBox(text(StatReportRow::NoGroup));
            return false;
        }
        if (dailyOrHourly(c)) {
            if (!AnyStatColumnChosen()) {
                ErrorBox(text(StatReportRow::NoColumns));
                return false;
            }
            // Cleared first so that an answer from an earlier report does not carry over when the
            // question is not asked.
            s.RepKindFlag2 = false;
            if (c.statArchive == StatArchive::Hour && c.object == RepObject::Cor &&
                (c.period == RepPeriod::Month || c.period == RepPeriod::Period))
                s.RepKindFlag2 = yes(StatReportRow::HourlyQuestion);
        }
    }
    if (!CheckBDReport(s.ReportOutput))
        return false;
    // A daily or hourly group report continues in the preparation step, so false here means the
    // caller has nothing more to start, not that an error occurred.
    if (c.kind == RepKind::StatD && c.object == RepObject::Group && dailyOrHourly(c)) {
        RunSeam(QStringLiteral("ShowGroupPreparation"));
        return false;
    }
    return true;
}
