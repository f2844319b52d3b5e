/*
 * Looks up exchange messages in a flat table that holds Ukrainian, Russian and English strings
 * side by side, handing Tx the index where the message's triple starts.
 */
#include "link/LinkTexts.h"

#include "shell/Language.h"
#include "shell/TextTables.h"

#include <array>

namespace {
// One triple per LinkMsg, in its order.
const std::array<const char*, 27> kLinkTexts = {
    "ЗАПИС НЕМОЖЛИВИЙ, НЕМАЄ ДОПУСКУ", "ЗАПИСЬ НЕВОЗМОЖНА, НЕТ ДОПУСКА", "WRITE IMPOSSIBLE, NO ACCESS",
    "Номер коректора не збігся!!!", "Номер корректора не совпал!!!", "Corrector number mismatch!!!",
    "Помилкова команда!!!", "Ошибочная команда!!!", "Erroneous command!!!",
    "Помилкове значення", "Ошибочное значение", "Erroneous value",
    "немає відповіді від коректора!", "нет ответа от корректора!!!", "No response from corrector!",
    "помилка обміну коректор -> \"", "ошибка обмена корректор -> \"", "corrector exchange error -> \"",
    " повтор обміну!!!", " повтор обмена!!!", " exchange repeated!!!",
    "- ПОМИЛКА!", " - ОШИБКА!!!", " - ERROR!",
    // Shown as it is in every language.
    "Ошибка инициализации порта ", "Ошибка инициализации порта ", "Ошибка инициализации порта ",
};
} // namespace

// CoefError is 7, so its triple starts at index 21. A new enum value needs its three strings at
// the same position, or the later messages shift.
QString LinkText(LinkMsg msg) { return Tx(kLinkTexts, 3 * int(msg)); }

QString ComPortErrorText() { return Tx(ModemDlgTexts, ModemDlgRow::ComPortError); }
