/*
 * Keeps all texts in one macro list that is expanded twice: here into the enumerators, and in the
 * source file into the flat array. Both expansions walk the same rows in the same order, so an
 * enumerator's value is also the number of its triple. A row is therefore added, moved or removed
 * in the list alone, and the array size follows through Count. Callers pass a row to FzlText,
 * which finds the start of the triple and leaves the language to Tx.
 */
#pragma once
// Texts of the calibration-coefficient windows: language triples (Ukrainian,
// Russian, English), entry 3 × row + LanguageIndex − 1.

#include <QString>
#include <array>

// clang-format off
#define FZL_ROWS(T) \
    T(Caption, "Коефіцієнти калібрування", "Коэффициенты калибровки", "Calibration coefficients") \
    T(MnuWrite, "ЗАПИС", "ЗАПИСЬ", "WRITE") \
    T(MnuFile, "ФАЙЛ", "ФАЙЛ", "FILE") \
    T(MnuOpen, "ВІДКРИТИ ФАЙЛ  *.fzl", "ОТКРЫТЬ ФАЙЛ  *.fzl", "OPEN FILE  *.fzl") \
    T(MnuSave, "ЗБЕРЕГТИ ЯК   *.fzl", "СОХРАНИТЬ КАК   *.fzl", "SAVE AS   *.fzl") \
    T(MnuRead, "ЧИТАННЯ", "ЧТЕНИЕ", "READ") \
    T(MnuParams, "ПАРАМЕТРИ", "ПАРАМЕТРЫ", "PARAMETERS") \
    T(MnuPassword, "ПАРОЛЬ", "ПАРОЛЬ", "PASSWORD") \
    T(MnuExit, "ВИХІД", "ВЫХОД", "EXIT") \
    T(PermitCheck, "Контроль дозволу калібрування", "Контроль разрешения калибровки", "Calibration permission check") \
    T(ChartCaption, "Графік корекції роботи лічильника", "График коррекции работы счетчика", "Meter correction chart") \
    T(Wait, "Зачекайте ...", "Подождите ...", "Please wait ...") \
    T(ReadDone, "ЧИТАННЯ НОРМА", "ЧТЕНИЕ НОРМА", "READING NORM") \
    T(WriteDone, "ЗАПИС НОРМА", "ЗАПИСЬ НОРМА", "RECORDING NORM") \
    T(PermitBad, "Допуск БРАК!!!", "Допуск БРАК!!!", "Permission FAULT!!!") \
    T(FlagBad, "Контроль прапора допуск БРАК!!!", "Контроль флага допуск БРАК!!!", "Permission flag check FAULT!!!") \
    T(ExchangeBad, "Обмін БРАК!!!", "Обмен БРАК!!!", "Exchange FAULT!!!") \
    T(NoPermitSetting, "Запис коефіцієнтів неможливий: немає налаштування дозволу калібрування ", "Запись коэффициентов невозможна: нет настройки разрешения калибровки ", "The coefficients cannot be written: no calibration permission setting ") \
    T(BadCell, "Запис коефіцієнтів скасовано: не число в таблиці ", "Запись коэффициентов отменена: не число в таблице ", "The coefficients were not written: not a number in table ") \
    T(BadCorrNumber, "Запис коефіцієнтів скасовано: номер коректора не число: ", "Запись коэффициентов отменена: номер корректора не число: ", "The coefficients were not written: the corrector number is not a number: ") \
    T(RowWord, "рядок ", "строка ", "row ") \
    T(FileFilter, "Файл у форматі (*.fzl)", "Файл в формате (*.fzl)", "File in format (*.fzl)") \
    T(FileShort, "У файлі менше 42 рядків, відсутні клітинки порожні: ", "В файле меньше 42 строк, недостающие ячейки пусты: ", "The file has fewer than 42 lines, the missing cells are empty: ") \
    T(EditCaption, "Редагування коефіцієнта калібрування", "Редактирование коэффициента калибровки", "Calibration coefficient editing") \
    T(EditHint, "Enter - прийняти, Esc - скасувати", "Enter - принять, Esc - отменить", "Enter - accept, Esc - cancel") \
    T(PassCaption, "Пароль для калібрування ФЗЛ", "Пароль для калибровки ФЗЛ", "ФЗЛ calibration password") \
    T(PassLabel, "ПАРОЛЬ ДОСТУПУ ДО КАЛІБРУВАННЯ ФЗЛ і ФЗК", "ПАРОЛЬ ДОСТУПА К КАЛИБРОВКЕ ФЗЛ и ФЗК", "ФЗЛ AND ФЗК CALIBRATION ACCESS PASSWORD")

// Takes the identifier and drops the texts; the three unused parameters must stay, because the
// list hands four arguments to whichever macro it is given.
#define FZL_ROW_ID(id, a, b, c) id,
// Count stands after the last row's own comma, so it equals the number of rows. Caption is 0 and
// MnuWrite is 1, which puts the texts of MnuWrite at entries 3 to 5.
enum class FzlRow { FZL_ROWS(FZL_ROW_ID) Count };
#undef FZL_ROW_ID
// clang-format on

extern const std::array<const char*, 3 * int(FzlRow::Count)> FzlTexts;
// Count is not a row: 3 * Count is already one past the last entry.
QString FzlText(FzlRow row);
