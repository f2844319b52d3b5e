/*
 * Turns an edition number into fixed wording: the main-window caption, the tray text and the path
 * of the manual. A further helper builds the message for a file that is not found. The functions
 * keep no state, and a number outside a switch falls to its default branch, which gives the plain
 * caption or an empty string.
 */
#include "app/AppTexts.h"

QString FileNotFoundText(const QString& path)
{
    return QStringLiteral("Файл - ") + path + QStringLiteral(" не найден!!!");
}

QString MainCaptionFor(std::uint8_t edition)
{
    switch (edition) {
    case 0: return QStringLiteral("nSorn (b)");
    case 8: return QStringLiteral("nSorn (g)");
    case 3: return QStringLiteral("nSorn (t)");
    case 6: return QStringLiteral("nSorn (p)");
    case 5: return QStringLiteral("nSorn (w)");
    case 9: return QStringLiteral("nSorn (m)");
    case 10: return QStringLiteral("Tixa");
    default: return QStringLiteral("nSorn");
    }
}

QString TrayEditionText(std::uint8_t edition)
{
    struct Named {
        const char* name;
        const char* words;
    };
    // The pointers lead to string literals, which outlive the call; a null name marks an edition
    // without a text.
    auto named = [](std::uint8_t e) -> Named {
        switch (e) {
        case 1: return {"Sorn_D", "диспетчер"};
        case 2: return {"Sorn_V", "просмотрщик"};
        case 0: return {"Sorn_B", "базовая"};
        case 3: return {"Sorn_T", "для ДГФ"};
        case 8: return {"Sorn_G", "для СОРН-TM"};
        case 9: return {"Sorn_M", "для СОРН-TM_C"};
        case 4: return {"Sorn_J", "для СОРН-ТСГ"};
        case 5: return {"Sorn_W", "для ДГФ-W"};
        case 6: return {"Sorn_P", "для СОРН-ТСД"};
        default: return {nullptr, nullptr};
        }
    };
    const Named n = named(edition);
    if (!n.name)
        return QString();
    // The words are Cyrillic narrow literals, hence fromUtf8. Edition 2 gives: Программа "Sorn_V"
    // просмотрщик.
    return QStringLiteral("Программа \"") + QString::fromUtf8(n.name) + QStringLiteral("\" ") +
           QString::fromUtf8(n.words);
}

QString ManualFileFor(std::uint8_t edition, std::uint8_t regionVariant)
{
    switch (edition) {
    case 6: return QStringLiteral("Doc/nSornP.pdf");
    case 5: return QStringLiteral("Doc/nSornW.pdf");
    case 8: return QStringLiteral("Doc/nSornG.pdf");
    case 9: return QStringLiteral("Doc/nSornM.pdf");
    // Only edition 3 looks at regionVariant: 1 picks nSornT.pdf, any other value, 0 included,
    // picks nSornT_RU.pdf.
    case 3: return regionVariant == 1 ? QStringLiteral("Doc/nSornT.pdf") : QStringLiteral("Doc/nSornT_RU.pdf");
    // The dispatcher and the viewer are the base program with its database:
    // they have no manual of their own, and the command must not stay silent.
    case 0: case 1: case 2: return QStringLiteral("Doc/nSornB.pdf");
    default: return QString();
    }
}
