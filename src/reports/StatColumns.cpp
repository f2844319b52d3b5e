/*
 * Keeps the chosen columns as one flag string in memory, which loading and saving replace and the
 * table printing asks about column by column. Until one of the two has stored something, the
 * string is empty and no column counts as chosen.
 */
#include "reports/StatColumns.h"

#include "common/TextFile.h"
#include "reports/ReportChoices.h"
#include "shell/ProgramState.h"
#include "shell/StateTables.h"

#include <QFileInfo>

namespace {
constexpr int kColumns = static_cast<int>(StatColumnHeads.size());
}

QString& StatColumnFlags()
{
    static QString flags;
    return flags;
}

void LoadStatColumns()
{
    const QString path = ProgramPath(QString::fromLatin1(StatColumnsFileRel));
    if (!QFileInfo::exists(path))
        return;
    const auto lines = ReadTextLines(path);
    if (!lines)
        return;
    // An empty file clears the choice, while the early returns above leave the flags as they were.
    StatColumnFlags() = lines->isEmpty() ? QString() : lines->first().left(kColumns);
}

QString StatColumnsText(const QList<bool>& ticks)
{
    QString text;
    for (bool on : ticks)
        text += on ? u'1' : u'0';
    return text;
}

bool SaveStatColumns(const QList<bool>& ticks)
{
    const QString text = StatColumnsText(ticks);
    if (!WriteTextLines(ProgramPath(QString::fromLatin1(StatColumnsFileRel)), {text}))
        return false;
    StatColumnFlags() = text;
    return true;
}

QList<bool> ShowStatColumns()
{
    QList<bool> ticks(kColumns, false);
    const QString& flags = StatColumnFlags();
    for (int k = 0; k < flags.size() && k < kColumns; ++k)
        ticks[k] = flags[k] != u'0';
    return ticks;
}

bool AnyStatColumnChosen() { return StatColumnFlags().contains(u'1'); }

bool StatColumnOn(int n)
{
    // The size test must come before the index, since the stored string may be shorter than the
    // column count.
    if (n < 0 || n >= kColumns || n >= StatColumnFlags().size() || StatColumnFlags()[n] != u'1')
        return false;
    // Column 0 flagged '1' prints for a corrector but not in a group report, as
    // StatColumnForGroup[0] is false.
    return RepChoices().object != RepObject::Group || StatColumnForGroup[static_cast<std::size_t>(n)];
}
