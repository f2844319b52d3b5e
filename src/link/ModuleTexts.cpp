/*
 * Holds the three-language wording of the module's polling window and of its flags and telemetry
 * window in flat arrays of string pointers, three neighbouring entries to a text. The functions
 * hand Tx a table and the index of a triple's first entry and return the text it yields. That
 * index comes ready-made as a row constant from the header or, in ModText, from an enumerator
 * multiplied by three. The tables of list rows and tool buttons are exported without such a
 * function. The tables are constant, so the order of their entries is what ties them to the
 * header.
 */
#include "link/ModuleTexts.h"

#include "shell/Language.h"

// The constants of SetQnsRow are indices into this array, not text numbers: VersionError is 9, so
// its triple lies at 9, 10 and 11. A triple put in the middle moves those after it, and their
// constants must move along. std::array accepts too few initialisers and fills the tail with null
// pointers, so a dropped string, or a lost comma that joins two literals, still compiles and
// shifts the languages of what follows.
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

// k is the index of a Ukrainian entry, a multiple of three from 0 to 42. Caption, 42, covers
// entries 42 to 44, the end of the table; a value such as 10 would start inside the version-error
// triple.
QString SetQnsText(int k) { return Tx(SetQnsTexts, k); }

namespace {
// One triple per ModMsg, in its order.
const std::array<const char*, 33> kModTexts = {
    "ПОМИЛКА!! Версія програмного забезпечення не підтримує режим запису SIM",
    "ОШИБКА!! Версия ПО не поддерживает режим записи SIM",
    "ERROR!! Software version does not support SIM recording mode",
    "ПОМИЛКА ВЕРСІЇ ПО Tixa", "ОШИБКА ВЕРСИИ ПО Tixa", "Tixa SOFTWARE VERSION ERROR",
    "ПОМИЛКА ОБМІНУ", "ОШИБКА ОБМЕНА", "COMMUNICATION ERROR",
    "Err!!! ", "Err!!! ", "Err!!! ",
    "Немає даних виробника модуля (Work/TixVar.000): команду перезапуску не надіслано",
    "Нет данных производителя модуля (Work/TixVar.000): команда перезапуска не отправлена",
    "No module maker data (Work/TixVar.000): the restart command was not sent",
    "Немає правила контрольного слова в даних виробника модуля (Work/TixVar.000): таблицю дозволів не записано",
    "Нет правила контрольного слова в данных производителя модуля (Work/TixVar.000): таблица разрешений не записана",
    "No check word rule in the module maker data (Work/TixVar.000): the permission table was not written",
    "", "выполнено", "",
    "версія - ", "версия - ", "version - ",
    "увімкнути режим контролю модему", "включить режим контроля модема", "enable modem control mode",
    "старт телеметрії на сервер", "старт телеметрии на сервер", "start telemetry to the server",
    "Хибний рядок правила контрольного слова в даних виробника модуля (Work/TixVar.000), таблицю дозволів не записано: ",
    "Ошибочная строка правила контрольного слова в данных производителя модуля (Work/TixVar.000), таблица разрешений не записана: ",
    "Broken check word rule line in the module maker data (Work/TixVar.000), the permission table was not written: ",
};
} // namespace

// The enumerator's position picks the triple: FlowExchangeError is 2 and starts at entry 6,
// BrokenUnlockLine is 10 and starts at 30, which uses up the 33 entries. A new ModMsg value needs
// its triple at the same place and a larger array. For Done, entries 18 and 20 are empty strings,
// so there is no text outside Russian.
QString ModText(ModMsg msg) { return Tx(kModTexts, 3 * int(msg)); }

// Quotation marks and edge spaces belong to the strings here: the Execute row, 36 to 38, starts
// with a space in all three languages, while in the Continue row only the Russian entry does.
// Trimming them changes how a text reads when it is joined to another.
const std::array<const char*, 45> ModTexts = {
    /*  0 */ "ім’я параметра", "имя параметра", "parameter name",
    /*  3 */ "команду -> ", "команду -> ", "command ->",
    /*  6 */ "значення", "значение", "meaning",
    /*  9 */ "\"перезапуск модему з очищенням поточного завдання\"",
             "\"перезапуск модема с очисткой текущего задания\"",
             "\"restarting the modem with clearing the current job\"",
    /* 12 */ "заборона запису ПП", "запрет записи ПП", "ban on write PP",
    /* 15 */ "дозволено записувати ПП", "разрешено записывать ПП", "it is allowed to write PP",
    /* 18 */ "\"завдання -> відправлення телеметрії на сервер\"", "\"задание -> отправка телеметрии на сервер\"",
             "\"job -> send telemetry to server\"",
    /* 21 */ "Тільки під час прямого підключення до приладу!", "Только при прямом подключении к прибору!",
             "Only with direct connection to the device!",
    /* 24 */ "\"Контроль модему\"", "\"Контроль модема\"", "\"Modem control\"",
    /* 27 */ "номер телефону", "номер телефона", "phone number",
    /* 30 */ "Позначки", "Флаги ", "Flags",
    /* 33 */ "Телеметрія", "Телеметрия", "Telemetry",
    /* 36 */ " ВИКОНАТИ?", " ВЫПОЛНИТЬ?", " EXECUTE?",
    /* 39 */ "продовжити?", " продолжить?", "continue?",
    /* 42 */ "Позначки та телеметрія", "Флаги и телеметрия ", "Flags and telemetry",
};

// Unlike ModText, this takes the finished index and does not multiply: ModTextRow::PhoneNumber is
// passed on as 27. Dividing it by three first would give 9, the start of the restart-job texts, a
// wrong text without any error.
QString ModTextK(int k) { return Tx(ModTexts, k); }

// The header counts rows from 1, so row r starts at entry 3 * (r - 1): the SIM card error is row 7
// and lies at 18 to 20, and row 22 ends the array at 65. Some triples run over two source lines,
// so count strings, not lines, when placing a row.
const std::array<const char*, 66> FlagRowTexts = {
    "помилка зв’язку з приладом", "ошибка связи с прибором", "device communication error",
    "кіл-ть запусків циклу видачі даних на сервер", "кол-во запусков цикла выдачи данных на сервер",
    "number of starts of the cycle of issuing data to the server",
    "помилка сценарію", "ошибка сценария", "script error",
    "позначка перезапуску з відновленням", "флаг перезапуск с восстановлением", "restart with recovery flag",
    "позначка живлення", "флаг включения питания", "power-on flag",
    "помилка модем не відповідає", "ошибка модем не отвечает", "modem not responding error",
    "помилка SIM картки", "ошибка SIM карты", "SIM card error",
    "помилка немає з’єднання GPRS", "ошибка нет соединения GPRS", "error no GPRS connection",
    "помилка з’єднання з сервером 1", "ошибка соединения с сервером 1", "server connection error 1",
    "помилка доставки даних на сервер 1", "ошибка доставки данных на сервер 1", "data delivery error to server 1",
    "сумарна кількість видач на сервер 1", "суммарная кол-во выдач на сервер 1", "total number of issues per server 1",
    "помилка з’єднання з сервером 2", "ошибка соединения с сервером 2", "server connection error 2",
    "помилка доставки даних на сервер 2", "ошибка доставки данных на сервер 2", "data delivery error to server 2",
    "сумарна кількість видач на сервер 2", "суммарная кол-во выдач на сервер 2", "total number of issues per server 2",
    "позначка зв’язок з приладом", "флаг связь с прибором", "flag communication with the device",
    "позначка сплячий режим приладу", "флаг спящий режим прибора", "device sleep flag",
    "позначка загальний аварій модему", "флаг общий аварий модема", "flag general modem crashes",
    "позначка загальний роботи приладу", "флаг общий работы прибора", "device operation flag",
    "помилка картки SIM 2", "ошибка карты SIM 2", "SIM card error 2",
    "помилка немає з’єднання GPRS SIM2", "ошибка нет соединения GPRS SIM2", "error no connection GPRS SIM2",
    "загальна аварія модему за SIM1", "общая авария модема по SIM1", "general modem failure on SIM1",
    "загальна аварія модему за SIM2", "общая авария модема по SIM2", "general modem failure on SIM2",
};

// Row r starts at 3 * (r - 1) here too: the SIM-1 signal strength is row 5 at entry 12, that of
// SIM-2 is row 17 at entry 48. SetClock and SetUTC read the same in each language but still fill
// three entries, because a shorter row would throw off the index of the rows below.
const std::array<const char*, 51> TelemetryRowTexts = {
    "годинник модему", "часы модема", "modem clock",
    "SetClock", "SetClock", "SetClock",
    "SetUTC", "SetUTC", "SetUTC",
    "годинник приладу", "часы прибора", "instrument clock",
    "рівень сигналу SIM-1", "уровень сигнала SIM-1", "SIM-1 signal strength",
    "Vконтролера", "Vконтроллера", "Vcontroller",
    "Vзовнішнє живлення приладу", "Vвнешнее питание прибора", "Vexternal power supply of the instrument",
    "Vакумулятора", "Vаккумулятора", "Vaccumulator",
    "температура приладу", "температура прибора", "instrument temperature",
    "ресурс батареї приладу", "ресурс батареи прибора", "instrument battery life",
    "ресурс батареї модему", "ресурс батареи модема", "modem battery life",
    "версія приладу", "версия прибора", "device version",
    "заводський номер модему", "заводской номер модема", "serial number of the modem",
    "поточне Acc", "текущее     Acc", "current Acc",
    "накопичене Acc", "накопленное Acc", "accumulated Acc",
    "дозвіл запису прогр.пар. приладу", "разрешение записи прогр.пар. прибора",
    "write permission program par. instrument",
    "рівень сигналу SIM-2", "уровень сигнала SIM-2", "SIM-2 signal strength",
};

// TB_Flags, TB_TM, TB_Task, TB_setTM, tbResetModem, TB_NumSIM, ToolButton10, TB_Exit.
const std::array<const char*, 3 * DiagButtonCount> DiagButtonTexts = {
    "Позначки", "Флаги", "Flags",
    "Телеметрія", "Телеметрия", "Telemetry",
    "Архів завдань", "Архив заданий", "Job archive",
    "Телеметрія на сервер", "Телеметрия на сервер", "Telemetry to server",
    "Перезапуск", "Перезапуск", "Restart",
    "Номер SIM", "Номер SIM", "SIM number",
    "Контроль модему", "Контроль модема", "Modem control",
    "Вихід", "Выход", "Exit",
};

// The hints stand in the button order of DiagButtonTexts, so one index serves both tables: the
// restart button is number 4 counted from 0, and its caption and hint both start at entry 12. A
// button added or moved in one table must be added or moved in the other.
const std::array<const char*, 3 * DiagButtonCount> DiagHintTexts = {
    "\"ОПИТУВАННЯ П.\" ->Запит позначок", "\"ОПРОС Ф.\" ->Запрос флагов", "\"INTERVIEW F.\" ->Request flags",
    "ОПИТУВАННЯ Т.\"-> Запит телеметрії", "\"ОПРОС Т.\"-> Запрос телеметрии", "\"INTERVIEW T.\"-> Query telemetry",
    "Читання архіву виконання завдань", "Чтение архива выполнения заданий ", "Reading the job execution archive",
    "-> надсилання телеметрії на сервер", " -> отправка телеметрии на сервер", "-> sending telemetry to the server",
    "-> перезапуск модему з очищенням поточного завдання", "-> перезапуск модема с очисткой текущего задания",
    "-> restarting the modem with clearing the current job",
    "запис номера SIM картки", "запись номера SIM карты", "write the SIM card number",
    "- >контроль роботи модему", "- >контроль работы модема", "-> modem control",
    "-> \"ВИХІД\"", "-> \"ВЫХОД\"", "-> \"EXIT\"",
};

namespace {
constexpr std::array<const char*, 3> kPassWrNoAnswer = {
    "Модуль не відповів на запит дозволу запису ПП", "Модуль не ответил на запрос разрешения записи ПП",
    "The module did not answer the PP write permission query",
};
} // namespace

// Index 0 is the one valid start, as this table holds a single triple.
QString PassWrNoAnswerText() { return Tx(kPassWrNoAnswer, 0); }
