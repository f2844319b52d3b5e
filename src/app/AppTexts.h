#pragma once
// Texts of the program block and the main window that the shared tables do
// not hold.  Triples (Ukrainian, Russian, English) are read with Tx().

#include "shell/Language.h"

#include <QString>
#include <array>
#include <cstdint>

inline constexpr std::array<const char*, 6> LauncherTexts = {
    /* 0 */ "Це вікно ще не входить до програми: ", "Это окно ещё не входит в программу: ",
            "This window is not part of the program yet: ",
    /* 3 */ "Не вдалося запустити програму ", "Не удалось запустить программу ",
            "Cannot start the program ",
};
namespace LauncherRow { enum : int { NotAvailable = 0, StartFailed = 3 }; }

// The design captions of the notification-area menu (Russian in every language).
inline constexpr char TrayRestoreText[] = "Восстановить";
inline constexpr char TrayHideText[] = "Скрыть";

// "Файл - <path> не найден!!!" (Russian in every language).
QString FileNotFoundText(const QString& path);

// Main-window caption of an edition; "nSorn" for the editions without one.
QString MainCaptionFor(std::uint8_t edition);

// Information text of the notification-area icon for an edition; empty for
// editions 7 and 10 (Russian in every language).
QString TrayEditionText(std::uint8_t edition);

// The manual of an edition relative to the program folder; empty for the
// editions without one.
QString ManualFileFor(std::uint8_t edition, std::uint8_t regionVariant);

// The module edition's main window: its tool buttons in their order, caption
// triples and hint triples.
inline constexpr int TixaButtonCount = 10;
inline constexpr std::array<const char*, 3 * TixaButtonCount> TixaButtonTexts = {
    "З’єднання", "Соединение", "Connect",
    "Скидання", "Сброс", "Drop call",
    "Телефони", "Телефоны", "Phones",
    "Позначки / телеметрія", "Флаги / телеметрия", "Flags / telemetry",
    "CSD-GPRS", "CSD-GPRS", "CSD-GPRS",
    "ФЛОУТЕК", "ФЛОУТЕК", "FLOUTEC",
    "Налаштування", "Установки", "Settings",
    "Інструкція", "Инструкция", "Manual",
    "Про програму", "О программе", "About",
    "Вихід", "Выход", "Exit",
};
inline constexpr std::array<const char*, 3 * TixaButtonCount> TixaHintTexts = {
    "\"МОДЕМ\" -> з’єднання", "\"МОДЕМ\" -> соединение", "\"MODEM\" -> connection",
    "\"МОДЕМ\" -> скидання виклику", "\"МОДЕМ\" -> сброс вызова", "\"MODEM\" -> drop call",
    "\"РТ\" -> редактор телефонів", "\"РТ\" -> редактор телефонов", "\"RT\" -> phone editor",
    "\"МОДЕМ\" -> контроль модему", "\"МОДЕМ\" -> контроль модема", "\"MODEM\" -> modem control",
    "Підготовка таблиці телефонів та IP\nдля роботи з ПЗ «Kolvant»",
    "Подготовка таблицы телефонов и IP\nдля работы с ПО «Kolvant»",
    "Preparing a table of phones and IPs\nfor working with the software \"Kolvant\"",
    "Налаштування Tixa для роботы з ФЛОУТЕК", "Настройки Tixa для работы с ФЛОУТЕК", "FLOUTEC Settings",
    "-> \"НАЛАШТУВАННЯ\"", "-> \"УСТАНОВКИ\"", "-> \"SETTINGS\"",
    "інструкція ПЗ", "инструкция ПО", "software instruction",
    "Про програму", "О программе", "About the program",
    "ВИХІД", "ВЫХОД", "EXIT",
};
// The module edition's manual, relative to the program folder.
inline constexpr char TixaManualFile[] = "Doc/Tixa.pdf";
