/*
 * Holds the window's texts in one row list that is expanded twice: here into the enum of row
 * names, and in MetK300Texts.cpp into the array of texts. Sharing the list keeps row number and
 * text position in step, so a row can be added or moved in one place. A row needs its three texts
 * in language order, as the lookup goes by position.
 */
#pragma once
// Texts of the meter-coefficient window: language triples (Ukrainian,
// Russian, English), entry 3 × row + LanguageIndex − 1.

#include <QString>
#include <array>

// clang-format off
#define MET_K300_ROWS(T) \
    T(Caption, "Коефіцієнти лічильника К-300", "Коэффициенты  счетчика К-300", "K-300 meter coefficients") \
    T(Heading, "Поправочні коефіцієнти, що враховують в'язкість газу", "Поправочные коэффициенты, учитывающие вязкость газа", "Correction factors for the gas viscosity") \
    T(MnuWrite, "ЗАПИС", "ЗАПИСЬ", "WRITE") \
    T(MnuRead, "ЧИТАННЯ", "ЧТЕНИЕ", "READ") \
    T(MnuPassword, "ПАРОЛЬ", "ПАРОЛЬ", "PASSWORD") \
    T(MnuFile, "ФАЙЛ", "ФАЙЛ", "FILE") \
    T(MnuOpen, "ВІДКРИТИ ФАЙЛ  *.whi", "ОТКРЫТЬ ФАЙЛ  *.whi", "OPEN FILE  *.whi") \
    T(MnuSave, "ЗБЕРЕГТИ ЯК  *.whi", "СОХРАНИТЬ КАК  *.whi", "SAVE AS  *.whi") \
    T(MnuExit, "ВИХІД", "ВЫХОД", "EXIT") \
    T(Wait, "ЧЕКАЙТЕ ", "ОЖИДАЙТЕ ", "WAIT ") \
    T(WriteNormal, "ЗАПИС НОРМА", "ЗАПИСЬ НОРМА", "RECORDING NORM") \
    T(FileFilter, "Файл у форматі (*.whi) (*.whi)", "Файл в формате (*.whi) (*.whi)", "File in the format (*.whi) (*.whi)") \
    T(NotNumber, "Значення не є числом, до коректора нічого не записано: ", "Значение не является числом, в корректор ничего не записано: ", "Not a number, nothing was written to the corrector: ") \
    T(ShortFile, "У файлі менше 36 рядків, решта клітинок порожні: ", "В файле меньше 36 строк, остальные ячейки пусты: ", "The file has fewer than 36 lines, the other cells are empty: ") \
    T(OpenError, "Помилка відкриття файлу: ", "Ошибка открытия файла: ", "File open error: ") \
    T(SaveError, "Помилка запису файлу: ", "Ошибка записи файла: ", "File write error: ")

#define MET_K300_ROW_ID(id, a, b, c) id,
// Count follows the last row and so equals the number of rows, 16, which sizes the array at 48.
// MnuWrite is row 2, its texts are entries 6 to 8, and LanguageIndex 2 takes entry 7.
enum class MetK300Row { MET_K300_ROWS(MET_K300_ROW_ID) Count };
#undef MET_K300_ROW_ID
// clang-format on

extern const std::array<const char*, 3 * int(MetK300Row::Count)> MetK300Texts;
QString K300Text(MetK300Row row);
