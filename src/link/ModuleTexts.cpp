#include "link/ModuleTexts.h"

#include "shell/Language.h"

const std::array<const char*, 45> SetQnsTexts = {
    /*  0 */ "Зупинка - клавіша \"F10\" або \"Space\"", "Останов  - клавиша   \"F10\"  или \"Space\"",
             "Stop - key \"F10\" or \"Space\"",
    /*  3 */ "ПОМИЛКА ОБМІНУ", "ОШИБКА ОБМЕНА", "ERROR INTERCHANGE",
    /*  6 */ "Err! перезапуск модему з очищенням поточного завдання",
             "Err!!! перезапуск модема с очисткой текущего задания",
             "Err!!! restarting the modem with clearing the current job",
    /*  9 */ "ПОМИЛКА ВЕРСІЇ", "ОШИБКА ВЕРСИИ", "VERSION ERROR",
    /* 12 */ "Завдання - \"видати телеметрію на сервер\" поставлене",
             "Задание - \"выдать телеметрию на сервер\" поставлено",
             "Task - \"Issue telemetry to the server\" set",
    /* 15 */ "ВИКОНАНО! -> Перезапуск модему з очищенням поточного завдання",
             "ВЫПОЛНЕНО! -> Перезапуск модема с очисткой текущего задания",
             "DONE! -> Restarting the modem with clearing the current job",
    /* 18 */ "видати телеметрію на сервер", "выдать телеметрию на сервер", "send telemetry to the server",
    /* 21 */ "запит телеметрії модему", "запрос телеметрии модема", "modem telemetry request",
    /* 24 */ "запит міток модему", "запрос флагов модема", "modem flag request",
    /* 27 */ "перезапуск модему з очищенням поточного завдання", "перезапуск модема с очисткой текущего задания",
             "restarting the modem with clearing the current job",
    /* 30 */ "контроль версії", "контроль версии", "version control",
    /* 33 */ "тимчасова зупинка модему", "временный останов модема", "temporary modem stop",
    /* 36 */ "запис SIM картки", "запись SIM карты", "write SIM card",
    /* 39 */ "стоп модем", "стоп модем", "stop modem",
    /* 42 */ "ОПИТУВАННЯ", "ОПРОС", "INTERVIEW",
};

QString SetQnsText(int k) { return Tx(SetQnsTexts, k); }

namespace {
// One triple per ModMsg, in its order.
const std::array<const char*, 30> kModTexts = {
    "ПОМИЛКА!! Версія програмного забезпечення не підтримує режим запису SIM",
    "ОШИБКА!! Версия ПО не поддерживает режим записи SIM",
    "ERROR!! Software version does not support SIM recording mode",
    "ПОМИЛКА ВЕРСІЇ ПО Tixa", "ОШИБКА ВЕРСИИ ПО Tixa", "Tixa SOFTWARE VERSION ERROR",
    "ПОМИЛКА ОБМІНУ", "ОШИБКА ОБМЕНА", "COMMUNICATION ERROR",
    "Err!!! ", "Err!!! ", "Err!!! ",
    "Немає даних виробника модуля (Work/TixVar.000): команду перезапуску не надіслано",
    "Нет данных производителя модуля (Work/TixVar.000): команда перезапуска не отправлена",
    "No module maker data (Work/TixVar.000): the restart command was not sent",
    "Запит дозволу запису недоступний: вікно таблиці дозволів ще не входить у програму",
    "Запрос разрешения записи недоступен: окно таблицы разрешений ещё не входит в программу",
    "The write unlock request is not available: the permission table window is not part of the program yet",
    "", "выполнено", "",
    "версія - ", "версия - ", "version - ",
    "увімкнути режим контролю модему", "включить режим контроля модема", "enable modem control mode",
    "старт телеметрії на сервер", "старт телеметрии на сервер", "start telemetry to the server",
};
} // namespace

QString ModText(ModMsg msg) { return Tx(kModTexts, 3 * int(msg)); }
