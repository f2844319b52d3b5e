/*
 * Keeps the interface language and looks up texts in tables of triples, one entry per language.
 * LoadLanguage needs ExeDir set, stores the index and then exchanges Qt's own translator. Tx reads
 * the index at each call, so texts already on screen change only when they are set again.
 */
#include "shell/Language.h"

#include "common/TextFile.h"
#include "shell/ProgramState.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {
// Qt's catalogue names of the interface languages, by language index − 1;
// English needs none.
constexpr std::array<const char*, 3> QtLanguageNames = {"uk", "ru", nullptr};
} // namespace

QString LanguageFilePath() { return St().ExeDir + LanguageFileRel; }

std::uint8_t LanguageFromCode(const QString& code)
{
    // Runs from the last code down to the second; the first code and an unknown one both end at 1.
    for (std::size_t i = LangCodes.size(); i > 1; --i)
        if (code == QLatin1String(LangCodes[i - 1]))
            return static_cast<std::uint8_t>(i);
    return 1;
}

void LoadLanguage()
{
    if (const auto lines = ReadTextLines(LanguageFilePath()))
        for (const QString& line : *lines)
            St().LanguageIndex = LanguageFromCode(line);
    // Without a language file Qt's own dialogs take the default language too.
    ApplyQtTranslation();
}

void ApplyQtTranslation()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    static QTranslator* translator = nullptr;
    static int loaded = 0;
    const int lang = St().LanguageIndex >= 1 && St().LanguageIndex <= 3 ? St().LanguageIndex : 1;
    // The same language again changes nothing, as long as its translator is installed.
    if (translator && loaded == lang)
        return;
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
    loaded = lang;
    const char* name = QtLanguageNames[std::size_t(lang - 1)];
    if (!name)
        return;
    auto* t = new QTranslator(app);
    if (!t->load(QStringLiteral("qtbase_") + QLatin1String(name),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Without Qt's translations installed its dialogs stay in English.
        delete t;
        // The pointer stays null, so the next call tries to load again even for the same language.
        return;
    }
    QCoreApplication::installTranslator(t);
    translator = t;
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
    // Tested before the sum, because -1 with language 3 would otherwise reach entry 1, a real
    // text.
    if (k < 0)
        return QString();
    if (lang < 1 || lang > 3)
        lang = 1;
    return TxAt(table, k + lang - 1);
}

QString Tx(TextTable table, int k) { return Tx(table, k, St().LanguageIndex); }
