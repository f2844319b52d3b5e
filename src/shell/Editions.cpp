/*
 * Holds the edition code of the running program and turns it, or the program file's name, into an
 * application title. EditionOfFile tries the file name first and falls back on the stored code.
 */
#include "shell/Editions.h"

#include "shell/StateTables.h"

#include <array>

namespace {
// One file name that selects an edition. The title is lead followed by quoted in double quotes.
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

// The titles of the programs that no file name selects, by edition code 4..10,
// made as edition T's is: each names its own program.
constexpr std::array<const char*, 7> OwnProgramTitles = {
    "Sorn (j)", "Sorn (w)", "Sorn (p)", "Sorn (c)", "Sorn (g)", "Sorn (m)", "Tixa",
};

// Used as an unchecked index into EditionFileNames; SetBuildEdition keeps it below that table's
// size.
std::uint8_t g_buildEdition = 0;

const QString ExeSuffix = QStringLiteral(".exe");

QString quotedTitle(const char* lead, const char* name)
{
    return QString::fromUtf8(lead) + u'"' + QString::fromUtf8(name) + u'"';
}
} // namespace

std::uint8_t BuildEdition() { return g_buildEdition; }

void SetBuildEdition(std::uint8_t edition)
{
    if (edition < EditionFileNames.size())
        g_buildEdition = edition;
}

QString BuildExeFileName() { return QString::fromUtf8(EditionFileNames[g_buildEdition]); }

QString BuildProgramName()
{
    QString name = BuildExeFileName();
    // Cuts four characters without looking, so the table's names have to end in .exe.
    name.chop(ExeSuffix.size());
    return name;
}

QString BuildTitle()
{
    // nSorn_B's own title, which its file name's title replaces.
    if (g_buildEdition < NamedEditions.size())
        return quotedTitle("Базовое ПО ", "nSorn (b)");
    // Codes 4..10 become entries 0..6: 4 gives "Sorn (j)" and 10 gives "Tixa".
    return quotedTitle("ПО ", OwnProgramTitles[g_buildEdition - NamedEditions.size()]);
}

std::optional<EditionChoice> EditionFromFileName(const QString& fileName)
{
    QString stem = fileName;
    // The comparison is case-sensitive: nSorn_V.exe is cut to nSorn_V and selects 2, while
    // nSorn_V.EXE keeps its ending and selects nothing.
    if (stem.endsWith(ExeSuffix))
        stem.chop(ExeSuffix.size());
    for (const NamedEdition& e : NamedEditions)
        if (stem == QLatin1String(e.name))
            return EditionChoice{e.edition, quotedTitle(e.lead, e.quoted)};
    return std::nullopt;
}

EditionChoice EditionOfFile(const QString& fileName)
{
    if (auto choice = EditionFromFileName(fileName))
        return *choice;
    return EditionChoice{g_buildEdition, BuildTitle()};
}
