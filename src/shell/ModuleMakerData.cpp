#include "shell/ModuleMakerData.h"

#include "common/StrUtil.h"
#include "common/TextFile.h"
#include "shell/ProgramState.h"

namespace {
constexpr int MaxVariantTags = 20;
constexpr int VariantTagLength = 4;

bool validCode(int code) { return code >= 2 && code <= 23 && code != 16 && code != 17; }
} // namespace

QString ModMakerData::tagOfCode(std::uint8_t code) const
{
    for (const ModVariantTag& v : variants)
        if (v.code == code)
            return v.tag;
    return QString();
}

ModMakerData LoadModMakerData()
{
    ModMakerData data;
    const auto lines = ReadTextLines(ProgramPath(ModMakerFile));
    if (!lines)
        return data;
    for (const QString& raw : *lines) {
        const QString line = TrimSpaces(raw);
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        const int eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = TrimSpaces(line.left(eq));
        bool ok = false;
        const int value = StripSpaces(line.mid(eq + 1)).toInt(&ok);
        if (!ok)
            continue;
        if (key == QLatin1String("G")) {
            if (value >= 0 && value <= 255)
                data.guardByte = std::uint8_t(value);
        } else if (key.size() == VariantTagLength && validCode(value) &&
                   int(data.variants.size()) < MaxVariantTags) {
            data.variants.push_back({key, std::uint8_t(value)});
        }
    }
    return data;
}
