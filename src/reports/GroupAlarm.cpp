/*
 * Prints one table row per group member, marking which of the chosen alarm positions occur in the
 * member's archive within the group period. PrintGroupAlarmTable walks the members from the shared
 * 1-based SelectBDRow, loads each parameter file and passes the id to AddCorrectorAlarmRow, which
 * collects the alarm bits in AlarmSt() and calls PrintGroupAlarmRow when a row is due. Head and
 * rows take their mark columns from the same mask through shownPositions, so the mask must not
 * change between them.
 */
#include "reports/GroupAlarm.h"

#include "common/DateUtil.h"
#include "common/StrUtil.h"
#include "common/Wait.h"
#include "database/DbQueries.h"
#include "database/DbStore.h"
#include "database/ParamFile.h"
#include "database/TableKinds.h"
#include "reports/AlarmMask.h"
#include "reports/AlarmWord.h"
#include "reports/DbReportLaunch.h"
#include "reports/ListReport.h"
#include "reports/ReportFiles.h"
#include "reports/ReportHooks.h"
#include "reports/ReportRun.h"
#include "reports/ReportSelect.h"
#include "reports/ReportTexts.h"
#include "shell/ProgramState.h"

#include <QFileInfo>

namespace {


const QString kPeriodFormat = QStringLiteral("dd.MM.yyyy HH:mm");

// The positions the table shows, in their order.
QList<int> shownPositions()
{
    // Position k lives in bit k - 1, so position 5 is tested with 1 << 4 = 16. The day-total
    // position is left out even when its bit is set.
    QList<int> out;
    for (int k = 1; k <= 16; ++k)
        if (k != DayTotalPosition && (AlarmSt().AlarmMaskBits & (1u << (k - 1))))
            out << k;
    return out;
}

QString fixedCells(const QString& model, const QString& number, const QString& org, const QString& branch)
{
    return TableCell(model, GroupAlarmModelWidth) + TableCell(number, GroupAlarmNumberWidth) +
           TableCell(org, GroupAlarmOrgWidth) + TableCell(branch, GroupAlarmBranchWidth);
}

} // namespace

QString GroupAlarmHeadLine()
{
    // The table's head is Russian in every report language.
    QString line = fixedCells(QStringLiteral("корректор"), QStringLiteral(" N "), QStringLiteral("организация"),
                              QStringLiteral("ветка"));
    for (int k : shownPositions())
        line += TableCell(QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0')), GroupAlarmMarkWidth);
    return line + u'|';
}

void PrintGroupAlarmHead()
{
    const QString head = GroupAlarmHeadLine();
    const QString rule = TableRuleLine(int(head.size()));
    WriteReportLine(rule);
    WriteReportLine(head);
    WriteReportLine(rule);
}

void PrintGroupAlarmRow()
{
    St().GroupAlarmRowsWritten = true;
    // The texts come from the corrector loaded at the moment, so its parameter file has to be
    // loaded first. Organisation and branch are cut to their column widths to keep the marks under
    // the head.
    QString line = fixedCells(St().ModelName, CorText("StaticText1"), CorText("LabeledEdit29").left(GroupAlarmOrgWidth),
                              CorText("LabeledEdit28").left(GroupAlarmBranchWidth));
    for (int k : shownPositions())
        line += TableCell(IsAlarmPositionSeen(k) ? QStringLiteral("* ") : QStringLiteral("- "), GroupAlarmMarkWidth);
    line += u'|';
    WriteReportLine(line);
    WriteReportLine(TableRuleLine(int(line.size())));
}

void AddCorrectorAlarmRow(const QString& id)
{
    AlarmState& a = AlarmSt();
    // The bits are shared state and would otherwise carry over from the member before.
    a.AlarmSeenBits = 0;
    const std::uint16_t chosen = ChosenAlarmBits();
    const GroupPeriodState& p = GroupPer();
    if (SelectAlarmRecords(id, p.GroupPeriodBeg.toString(kPeriodFormat), p.GroupPeriodEnd.toString(kPeriodFormat))) {
        WalkSelection(Kind::Alarm, [&] {
            const auto field = [](int n) { return ReadTableField(Kind::Alarm, n); };
            // A record whose date doesn't parse is passed over. Fields 9 and 10 both give alarm
            // words; a bit set in either is enough, and the mask drops positions that weren't
            // chosen.
            if (!ParseDateText(field(7)).isEmpty())
                a.AlarmSeenBits |= (AlarmWordFromText(field(9)) | AlarmWordFromText(field(10))) & chosen;
            return true;
        });
    }
    if (a.AlarmSeenBits != 0 || a.PrintAllCorrectors)
        PrintGroupAlarmRow();
}

void PrintGroupAlarmTable()
{
    GroupPeriodState& p = GroupPer();
    const QStringList members = GroupListRows();
    while (!St().RepStop && p.SelectBDRow >= 1 && p.SelectBDRow <= members.size()) {
        // The stop keys and the gauge are served between every five members.
        if (p.SelectBDRow > 1 && (p.SelectBDRow - 1) % 5 == 0) {
            DelayMs(1);
            if (St().RepStop)
                break;
        }
        const QString id = members.at(p.SelectBDRow - 1);
        StepRunGauge();
        const QString file = CorrectorParamFilePath(id);
        if (file.isEmpty() || !QFileInfo::exists(file)) {
            // The table ends here, but not through the stop flag: a stopped
            // run empties the preview, and the rows written are kept.
            WarnNoParamFile(id);
            return;
        }
        LoadCorrectorParamFile(id);
        AddCorrectorAlarmRow(id);
        // Advanced only once the member is done, so the early return above leaves the row at the
        // member without a file.
        ++p.SelectBDRow;
    }
}
