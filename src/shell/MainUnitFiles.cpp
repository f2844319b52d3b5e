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

void LoadEnergyUnit()
{
    St().EnergyUnit = 1;
    const auto lines = ReadTextLines(ProgramPath(EnergyUnitFile));
    if (!lines)
        return;
    for (const QString& line : *lines) {
        const qint64 v = StrToInt64Def0(line);
        if (v >= 1 && v <= 3)
            St().EnergyUnit = std::uint8_t(v);
    }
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
