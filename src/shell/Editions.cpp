#include "shell/Editions.h"

#include "shell/StateTables.h"

#include <array>

namespace {
struct NamedEdition {
    const char* name;
    std::uint8_t edition;
    const char* lead;
    const char* quoted;
};

constexpr std::array<NamedEdition, 4> NamedEditions = {{
    {"nSorn_B", 0, "Базовое ПО ", "Sorn (b)"},
    {"nSorn_D", 1, "Диспетчер ПО ", "Sorn (d)"},
    {"nSorn_V", 2, "Просмотрщик ПО ", "Sorn (v)"},
    {"nSorn_T", 3, "ПО ", "Sorn (t)"},
}};

const QString ExeSuffix = QStringLiteral(".exe");

QString quotedTitle(const char* lead, const char* name)
{
    return QString::fromUtf8(lead) + u'"' + QString::fromUtf8(name) + u'"';
}
} // namespace

QString BuildExeFileName()
{
    static_assert(BuildEdition < EditionFileNames.size(), "SORN_EDITION must be 0..10");
    return QString::fromUtf8(EditionFileNames[BuildEdition]);
}

QString BuildProgramName()
{
    QString name = BuildExeFileName();
    name.chop(ExeSuffix.size());
    return name;
}

QString BuildTitle() { return quotedTitle("Базовое ПО ", "nSorn (b)"); }

std::optional<EditionChoice> EditionFromFileName(const QString& fileName)
{
    QString stem = fileName;
    if (stem.endsWith(ExeSuffix))
        stem.chop(ExeSuffix.size());
    for (const NamedEdition& e : NamedEditions)
        if (stem == QLatin1String(e.name))
            return EditionChoice{e.edition, quotedTitle(e.lead, e.quoted)};
    return std::nullopt;
}

std::uint8_t EditionOfFile(const QString& fileName)
{
    const auto choice = EditionFromFileName(fileName);
    return choice ? choice->edition : BuildEdition;
}
