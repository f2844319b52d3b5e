#include "shell/ModuleMakerData.h"

#include "common/StrUtil.h"
#include "common/TextFile.h"
#include "shell/ProgramState.h"

#include <QStringList>
#include <array>

namespace {
constexpr int MaxVariantTags = 20;
constexpr int VariantTagLength = 4;

bool validCode(int code) { return code >= 2 && code <= 23 && code != 16 && code != 17; }

// Word positions in the unlock frame: the random words after the fixed zero.
constexpr int FirstRandomWord = 17, LastRandomWord = 78;
constexpr int FrameWords = 80;

std::optional<UnlockRule> parseUnlock(const QString& value)
{
    const QStringList parts = value.split(u',');
    if (parts.size() != 7)
        return std::nullopt;
    std::array<int, 7> n{};
    for (int i = 0; i < 7; ++i) {
        bool ok = false;
        n[i] = StripSpaces(parts[i]).toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    const UnlockRule rule{n[0], n[1], n[2], n[3], n[4], n[5], n[6]};
    if (!rule.valid())
        return std::nullopt;
    return rule;
}
} // namespace

bool UnlockRule::valid() const
{
    if (first < 0 || first > last || last > LastRandomWord || winSize < 1 || mask < 0)
        return false;
    const int winLast = winFirst + winSize - 1;
    if (winFirst < FirstRandomWord || winLast > LastRandomWord || winLast >= FrameWords)
        return false;
    if (!(last < winFirst || first > winLast))
        return false;
    const auto outsideWindowInRandom = [&](int byte) {
        const int word = byte / 2;
        return word >= FirstRandomWord && word <= LastRandomWord && (word < winFirst || word > winLast);
    };
    return outsideWindowInRandom(byteA) && outsideWindowInRandom(byteB);
}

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
        if (key == QLatin1String("K")) {
            if (!data.unlock && data.brokenUnlockLine.isEmpty()) {
                data.unlock = parseUnlock(line.mid(eq + 1));
                if (!data.unlock)
                    data.brokenUnlockLine = line;
            }
            continue;
        }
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
