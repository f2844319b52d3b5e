#include "shell/Language.h"

#include "common/TextFile.h"
#include "shell/ProgramState.h"

QString LanguageFilePath() { return St().ExeDir + LanguageFileRel; }

std::uint8_t LanguageFromCode(const QString& code)
{
    for (std::size_t i = LangCodes.size(); i > 1; --i)
        if (code == QLatin1String(LangCodes[i - 1]))
            return static_cast<std::uint8_t>(i);
    return 1;
}

void LoadLanguage()
{
    const auto lines = ReadTextLines(LanguageFilePath());
    if (!lines)
        return;
    for (const QString& line : *lines)
        St().LanguageIndex = LanguageFromCode(line);
}

bool SaveLanguage(const QString& code)
{
    return WriteTextLines(LanguageFilePath(), {code});
}

QString TxAt(TextTable table, int i)
{
    if (i < 0 || static_cast<std::size_t>(i) >= table.size() || !table[i])
        return QString();
    return QString::fromUtf8(table[i]);
}

QString Tx(TextTable table, int k, int lang)
{
    if (k < 0)
        return QString();
    if (lang < 1 || lang > 3)
        lang = 1;
    return TxAt(table, k + lang - 1);
}

QString Tx(TextTable table, int k) { return Tx(table, k, St().LanguageIndex); }
