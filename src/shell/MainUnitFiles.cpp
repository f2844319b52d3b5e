#include "shell/MainUnitFiles.h"

#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "common/TextFile.h"
#include "shell/ProgramState.h"

#include <algorithm>

std::uint8_t LoadQdelDecimals()
{
    const auto lines = ReadTextLines(ProgramPath(QdelFile));
    if (!lines)
        return 2;
    qint64 count = 2;
    for (const QString& line : *lines) {
        if (!StripSpaces(line).isEmpty()) {
            count = StrToInt64Def0(line);
            break;
        }
    }
    // A count outside what the number formats can show would garble every volume.
    count = std::clamp<qint64>(count, 0, 5);
    if (St().Edition == 8 || St().Edition == 5)
        ++count;
    return std::uint8_t(count);
}

qint64 LastNumberInRange(const QString& rel, qint64 lo, qint64 hi, qint64 fallback)
{
    qint64 result = fallback;
    if (const auto lines = ReadTextLines(ProgramPath(rel)))
        for (const QString& line : *lines)
            if (const qint64 v = StrToInt64Def0(line); v >= lo && v <= hi)
                result = v;
    return result;
}

void LoadEnergyUnit()
{
    St().EnergyUnit = std::uint8_t(LastNumberInRange(EnergyUnitFile, 1, 3, 1));
}

void SaveEnergyUnit()
{
    WriteTextLines(ProgramPath(EnergyUnitFile), {QString::number(St().EnergyUnit)});
}

void LoadTypeBDFlag()
{
    St().DbTypeC = false;
    const auto lines = ReadTextLines(ProgramPath(TypeBDFile));
    if (!lines)
        return;
    for (const QString& line : *lines)
        if (StripSpaces(line) == u"1")
            St().DbTypeC = true;
}

void SaveTypeBDFlag()
{
    WriteTextLines(ProgramPath(TypeBDFile), {QString(BoolToFlagChar(St().DbTypeC))});
}
