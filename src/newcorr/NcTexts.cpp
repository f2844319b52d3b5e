/*
 * Keeps the messages of the newer correctors as one flat table of Ukrainian, Russian and English
 * strings, and finds a message by its place in NcMsg. A new message needs its three strings at the
 * matching place and a larger array size; with too few strings the last entries would be null
 * pointers.
 */
#include "newcorr/NcTexts.h"

#include "shell/Language.h"

#include <array>

namespace {
// One triple per NcMsg, in its order.
const std::array<const char*, 30> kNcTexts = {
    "помилка роботи відкритого файлу протоколу WriteFil_Prot",
    "ошибка работы откр/создания файла протокола WriteFil_Prot ",
    "error in opening/creating log file WriteFil_Prot",
    "помилка роботи відкритого файлу протоколу ReadFil_Prot",
    "ошибка работы откр/создания файла протокола ReadFil_Prot ",
    "error opening/creating protocol file ReadFil_Prot",
    "помилка роботи відкритого файлу протоколу fContrReadFil_Prot",
    "ошибка работы откр/создания файла протокола fContrReadFil_Prot ",
    "error opening/creating log file fContrReadFil_Prot",
    "помилка створення файлу", "ошибка создания файла ", "file creation error",
    "помилка відкриття файлу", "ошибка открытия файла ", "file open error",
    "Не вибрано коректора!", "Не выбран корректор!", "Corrector not selected!",
    "ПОМИЛКА файлу", "ОШИБКА файла ", "FILE ERROR",
    " діл. ", " дел.", " div. ",
    "Потрібно набрати пароль!", "Необходимо набрать пароль!", "You need to enter a password!",
    "Ошибка!!!", "Ошибка!!!", "Ошибка!!!",
};
} // namespace

// Passes the index of the triple's first string: message 4 gives 12, the file open error.
QString NcText(NcMsg msg) { return Tx(kNcTexts, 3 * int(msg)); }
