/*
 * Maps years and page numbers to the base pages of the task archive, turns a raw record into one
 * table column, names the archive files and decides by the module's version whether the archive is
 * available. The base from the year or page functions is what DecodeTaskRecord subtracts to find
 * the column.
 */
#include "link/TaskArchive.h"

#include "common/NumConv.h"
#include "common/Win1251.h"
#include "link/CsdGprsTable.h"
#include "shell/ModuleMakerData.h"
#include "shell/ProgramState.h"

#include <utility>

namespace {
// (year of the century, base page), searched in full.
constexpr std::array<std::pair<int, int>, 16> BaseByYear = {{
    {19, 3000}, {20, 3100}, {21, 3200}, {22, 0}, {22, 3000}, {23, 3100}, {24, 3200}, {25, 0},
    {26, 3000}, {27, 3100}, {28, 3200}, {29, 0}, {30, 3000}, {31, 3100}, {33, 3200}, {34, 0},
}};

// (type code, lowest version) of the module's own tag.
constexpr std::array<std::pair<int, int>, 9> VersionByType = {{
    {1, 61}, {2, 59}, {3, 38}, {4, 8}, {5, 7}, {9, 11}, {50, 62}, {51, 5}, {52, 144},
}};
constexpr int VariantMinVersion = 45;
constexpr int VariantTagsCounted = 7;
constexpr char OwnTag[] = "Tix";

// Record offsets.
constexpr int AtType = 3, AtSerial = 4, AtDate = 10, AtServer1 = 14, AtServer2 = 15, AtCounters = 42;
constexpr int Counters = 16;

std::optional<int> typeThreshold(int type)
{
    for (const auto& [t, v] : VersionByType)
        if (t == type)
            return v;
    return std::nullopt;
}
} // namespace

int TaskBasePage(int yearOfCentury)
{
    int base = 0;
    // No early exit: the last match wins. Year 22 is listed with 0 and then 3000, so it yields
    // 3000; a year not listed yields 0.
    for (const auto& [year, page] : BaseByYear)
        if (year == yearOfCentury)
            base = page;
    return base;
}

std::optional<int> TaskBaseOfPage(int page)
{
    // The range is half open: the page of hour TaskHourColumns already lies outside.
    const auto holds = [page](int base) {
        return page >= TaskPageOfHour(base, 0) && page < TaskPageOfHour(base, TaskHourColumns);
    };
    // Base 0 is tried before the table, so it wins for a page that another base would hold too.
    if (holds(0))
        return 0;
    for (const auto& [year, base] : BaseByYear)
        if (holds(base))
            return base;
    return std::nullopt;
}

QString TaskServerState(std::uint8_t state)
{
    switch (state) {
    case 1: return QStringLiteral("ЗС");
    case 2: return QStringLiteral("НС");
    case 3: return QStringLiteral("ТМ");
    default: return EmptyCell;
    }
}

std::optional<TaskColumn> DecodeTaskRecord(const QByteArray& record, int base)
{
    // The size check must come first, as the reads below use fixed offsets up to byte 57.
    if (record.size() < TaskRecordSize)
        return std::nullopt;
    TaskColumn c;
    // Columns count from 1: page base + TaskPageOffset gives column 1. A page of another base
    // falls outside the range and is refused.
    c.column = int(BytesToWord(record, 0)) - base - (TaskPageOffset - 1);
    if (c.column < 1 || c.column > TaskHourColumns)
        return std::nullopt;
    const auto byte = [&](int at) { return std::uint8_t(record.at(at)); };
    QStringList date;
    // The bytes are printed as plain decimals in record order: 5, 3, 24 becomes "05.03.24".
    for (int i = 0; i < 3; ++i)
        date << QStringLiteral("%1").arg(byte(AtDate + i), 2, 10, QLatin1Char('0'));
    c.rows[0] = date.join(u'.');
    c.rows[1] = QString::number(BytesToUInt32(record, AtSerial));
    c.rows[2] = QString::number(byte(AtType));
    c.rows[3] = TaskServerState(byte(AtServer1));
    c.rows[4] = TaskServerState(byte(AtServer2));
    // The counters fill rows 5 to 20, below the date, serial, type and two server states.
    for (int k = 0; k < Counters; ++k)
        c.rows[5 + k] = QString::number(byte(AtCounters + k));
    return c;
}

QString TaskFileName(std::uint8_t type, std::uint8_t task, std::uint32_t value)
{
    // Type 5, task 12 and value 345 give "05_12_000345"; the widths are minimums, so a longer
    // value is written in full.
    return ProgramPath(QLatin1String(TaskFolderRel)) +
           QStringLiteral("%1_%2_%3").arg(type, 2, 10, QLatin1Char('0')).arg(task, 2, 10, QLatin1Char('0'))
               .arg(value, 6, 10, QLatin1Char('0')) +
           QLatin1String(TaskExtension);
}

bool TaskArchiveVersionGate()
{
    const ProgramState& st = St();
    const QString text = FromCp1251(st.ModIdentText);
    const int dot = text.indexOf(u'.');
    // The version is the number in the two characters after the first dot: "4.61" gives 61. No dot
    // or no number there gives 0.
    const int version = dot < 0 ? 0 : text.mid(dot + 1, 2).toInt();
    if (text.isEmpty())
        return false;
    const QChar first = text.at(0);
    // Only the first character of the tag is compared. With the own tag, a type missing from
    // VersionByType is refused.
    if (first == QLatin1Char(OwnTag[0])) {
        const auto limit = typeThreshold(st.ModCmdIndex);
        return limit && version >= *limit;
    }
    const ModMakerData maker = LoadModMakerData();
    const int counted = std::min<int>(VariantTagsCounted, int(maker.variants.size()));
    for (int i = 0; i < counted; ++i)
        if (!maker.variants[i].tag.isEmpty() && maker.variants[i].tag.at(0) == first)
            return version >= VariantMinVersion;
    // For an unrecognised tag a type without a threshold counts as 0 instead of being refused.
    return version >= typeThreshold(st.ModCmdIndex).value_or(0);
}
