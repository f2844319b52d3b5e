#include "link/ModemTexts.h"

#include "shell/Language.h"

#include <array>

namespace {
// One triple per ModemMsg, in its order.
const std::array<const char*, 15> kModemTexts = {
    "МОДЕМ", "МОДЕМ", "MODEM",
    "Помилка відкриття порту ", "Ошибка открытия порта ", "Port open error ",
    // The dialog writes it in every language.
    "//справочник телефонов", "//справочник телефонов", "//справочник телефонов",
    "Помилка формату HEX: потрібні пари шістнадцяткових цифр",
    "Ошибка формата HEX: нужны пары шестнадцатеричных цифр",
    "HEX format error: pairs of hexadecimal digits expected",
    "Немає з’єднання з модемом!", "Нет соединения с модемом!", "No connection to modem!",
};
} // namespace

QString ModemText(ModemMsg msg) { return Tx(kModemTexts, 3 * int(msg)); }
