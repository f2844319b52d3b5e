/*
 * Holds the database messages in three languages as flat arrays of triples.
 */
#include "database/DbTexts.h"

// A DbRebuildRow value is the index of a triple's first text: TimedOut = 3 covers entries 3 to 5,
// Damaged = 6 entries 6 to 8.
const std::array<const char*, 9> DbRebuildTexts = {
    "Перевірку таблиць БД не виконано", "Проверка таблиц БД не выполнена",
    "The database tables were not checked",
    "Перевірку таблиць БД не завершено за відведений час",
    "Проверка таблиц БД не завершена за отведенное время",
    "The database table check did not finish in time",
    "Пошкоджена таблиця БД: ", "Повреждена таблица БД: ", "Damaged database table: ",
};

const std::array<const char*, 3> DbPasswordKeyTexts = {
    "Нічого не збережено: пароль неможливо захистити, бо немає доступу до ключа в теці ",
    "Ничего не сохранено: пароль невозможно защитить, так как нет доступа к ключу в папке ",
    "Nothing was saved: the password cannot be sealed, as the key in this folder cannot be reached: ",
};
