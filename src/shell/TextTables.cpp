/*
 * Defines the wording of the windows, dialogues and reports as flat constant arrays, where three
 * neighbouring entries carry one text in three languages. Callers hold the index of a first entry,
 * so blank rows must stay to keep the later numbers in place. The Modbus tables differ: codes and
 * texts are two arrays matched by position, with one text for a code. Small functions lead from an
 * exception code to its text and from an edition to its device row, and the triple tables are also
 * offered as one named list. The extern declaration in StatReportTexts.h gives that const table
 * external linkage; without it the array would be private to this unit.
 */
#include "shell/StatReportTexts.h"
#include "shell/ReportDbPanelTexts.h"
#include "shell/TextTables.h"

// Each line is one triple: Ukrainian, Russian, English; the comment is the row
// of its first entry, the number callers use.  An empty text is a row whose
// words are supplied with the window that shows it.

// Main-menu captions, in menu order.
const std::array<const char*, 18> MainMenuTexts = {
    /*   0 */ "КОРЕКТОР", "КОРРЕКТОР", "CORRECTOR",
    /*   3 */ "НАЛАШТУВАННЯ", "УСТАНОВКИ", "SETTINGS",
    /*   6 */ "ДОВІДКА", "СПРАВКА", "HELP",
    /*   9 */ "ВИХІД", "ВЫХОД", "EXIT",
    /*  12 */ "ПРО ПРОГРАМУ ...", "О ПРОГРАММЕ ...", "ABOUT THE PROGRAM ...",
    /*  15 */ "ІНСТРУКЦІЯ ПЗ", "ИНСТРУКЦИЯ ПО", "SOFTWARE MANUAL",
};

// Device and edition names, and captions of the device windows.
// Rows 0-20 are addressed by edition (EditionDeviceRow).
const std::array<const char*, 75> DeviceKindTexts = {
    /*   0 */ "TIXA", "TIXA", "TIXA",   // edition 10
    /*   3 */ "ДГФ", "ДГФ", "DGF",   // edition 3
    /*   6 */ "СОРН-ТСГ", "СОРН-ТСГ", "SORN-TSG",   // edition 4
    /*   9 */ "СОРН-TM/ДТ", "СОРН-TM/ДТ", "SORN-TM/DT",   // edition 8
    /*  12 */ "СОРН-TM-C", "СОРН-TM-C", "SORN-TM-C",   // edition 9
    /*  15 */ "ДГФ-W", "ДГФ-W", "DGF-W",   // edition 5
    /*  18 */ "СОРН-ТСД", "СОРН-ТСД", "SORN-TSD",   // edition 6
    /*  21 */ "ОПИТУВАННЯ ДГФ", "ОПРОС ДГФ", "REQUESTS DGF",   // captions of the household and telemechanics windows
    /*  24 */ "Номер ДГФ", "Номер ДГФ", "DGF number",
    /*  27 */ "Клієнт", "Клиент", "Client",
    /*  30 */ "Адреса", "Адрес", "The address",
    /*  33 */ "ОПИТУВАННЯ", "ОПРОС", "INTERVIEW",   // telemechanics windows
    /*  36 */ "Номер", "Номер", "Number",
    /*  39 */ "ГРП", "ГРП", "GRP",
    /*  42 */ "TM/Д", "TM/Д", "TM/D",
    /*  45 */ "ВОДА", "ВОДА", "WATER",
    /*  48 */ "Датчик", "Датчик", "Sensor",
    /*  51 */ "ВИРОБНИК", "ПРОИЗВОДИТ.", "MANUFACTUR.",
    /*  54 */ "Опитувані ДГФ", "Опрашиваемые ДГФ", "Interviewed DGF",
    /*  57 */ "пошук ДГФ", "поиск ДГФ", "DGF search",
    /*  60 */ "СОРН-TM", "СОРН-TM", "SORN-TM",
    /*  63 */ "КОРЕКТОР\rОБ’ЄМУ ГАЗУ", "КОРРЕКТОР\rОБЪЕМА ГАЗА", "GAS VOLUME\rCORRECTOR",   // corrector title, two lines
    /*  66 */ "СОРН-ТМКБ", "СОРН-ТМКБ", "SORN-TMKB",
    /*  69 */ "СОРН-TM_C", "СОРН-TM_C", "SORN-TM_S",
    /*  72 */ "СОРН-TMAC", "СОРН-TMAC", "SORN-TMAS",
};

// About box.  The four contact rows (12-21) are placeholders of our own.
const std::array<const char*, 27> AboutTexts = {
    /*   0 */ "Про програму", "О программе", "About the program",   // caption
    /*   3 */ "Програмне забезпечення", "Программное обеспечение", "Software",   // product line
    /*   6 */ "Версія 3.70", "Версия 3.70", "Version 3.70",   // version
    /*   9 */ "Linux", "Linux", "Linux",   // supported systems
    /*  12 */ "вул. Прикладна, 1,\rм. Київ, 01001, Україна", "ул. Прикладная, 1,\rг. Киев, 01001, Украина", "1 Prykladna St.,\rKyiv 01001, Ukraine",   // postal address, two lines
    /*  15 */ "тел./факс: +380 44 000-00-00", "тел./факс: +380 44 000-00-00", "tel./fax: +380 44 000-00-00",   // telephone and fax
    /*  18 */ "info@sorn.example", "info@sorn.example", "info@sorn.example",   // e-mail address
    /*  21 */ "www.sorn.example", "www.sorn.example", "www.sorn.example",   // web address
    /*  24 */ "ТАК", "ДА", "YES",   // button
};

// Wait panel.
const std::array<const char*, 3> WaitTexts = {
    /*   0 */ "ЧЕКАЙТЕ", "ОЖИДАЙТЕ", "WAIT",
};

// Database write wait.
const std::array<const char*, 9> DbWaitTexts = {
    /*   0 */ "ЧЕКАЙТЕ", "ОЖИДАЙТЕ", "WAIT",   // wait text
    /*   3 */ "Зупинка - клавіша \"F10\" або \"Space\"", "Останов  - клавиша   \"F10\" или \"Space\"",
              "Stop - key \"F10\" or \"Space\"",   // stop hint
    /*   6 */ "Запис БД зупинити?", "Запись БД остановить?", "Stop writing database?",   // stop question
};

// Report checks.
const std::array<const char*, 9> ReportWaitTexts = {
    /*   0 */ "ЧЕКАЙТЕ", "ОЖИДАЙТЕ", "WAIT",   // wait text
    /*   3 */ "Зупинка - клавіша \"F10\"", "Останов  - клавиша   \"F10\"", "Stop - key \"F10\"",   // stop hint
    /*   6 */ "В АРХІВІ НЕМАЄ ІНФОРМАЦІЇ", "В АРХИВЕ НЕТ ИНФОРМАЦИИ", "THERE IS NO INFO IN THE ARCHIVE",   // no data in the archive
};

// Address editor.
const std::array<const char*, 24> AddrEditorTexts = {
    /*   0 */ "Редактор адрес коректорів", "Редактор адресов корректоров", "Corrector address editor",   // window caption
    /*   3 */ "  АДРЕСА ", "  АДРЕС ", "  ADDRESS ",
    /*   6 */ "  КОМЕНТАР", "  КОММЕНТАРИЙ", "  COMMENT",
    /*   9 */ "Видалити", "Удалить", "Delete",
    /*  12 */ "Зберегти", "Сохранить", "Save",
    /*  15 */ "Відміна", "Отмена", "Cancel",
    /*  18 */ "РЕДАКТОР - \"АДРЕС КОРЕКТОРІВ\"", "РЕДАКТОР - \"АДРЕСОВ КОРРЕКТОРОВ\"", "EDITOR - \"CORRECTOR ADDRESSES\"",
    /*  21 */ "РЕДАКТОР - \"НОМЕР ТЕЛЕФОНУ\"", "РЕДАКТОР - \"НОМЕР ТЕЛЕФОНА\"", "EDITOR - \"PHONE NUMBER\"",
};

// Address chooser.
const std::array<const char*, 15> AddrChooserTexts = {
    /*   0 */ "ВИБІР АДРЕСИ КОРЕКТОРА", "ВЫБОР АДРЕСА КОРРЕКТОРА", "CORRECTOR ADDRESS CHOICE",   // window caption
    /*   3 */ "ВИХІД", "ВЫХОД", "EXIT",   // exit
    /*   6 */ "Адреса // коментар", "Адрес // комментарий", "Address // comment",   // list caption
    /*   9 */ "коректор N1", "корректор N1", "corrector N1",   // first list item
    /*  12 */ "Адреса коректора визначена невірно !!!", "Адрес корректора определен неверно !!!", "Corrector address is wrong !!!",   // wrong address
};

// Modem dialogues, modem terminal, transfer units, frame sender, module frames.
const std::array<const char*, 36> ModemDlgTexts = {
    /*   0 */ "З’ЄДНАННЯ", "СОЕДИНЕНИЕ", "CONNECTION",
    /*   3 */ "СТОП", "СТОП", "STOP",
    /*   6 */ "ВИХІД", "ВЫХОД", "EXIT",
    /*   9 */ "до з’єднання пройшло:", "до соединения прошло:", "time before connection:",
    /*  12 */ " хв. ", " мин. ", " min. ",
    /*  15 */ " сек.", " сек.", " sec.",
    /*  18 */ "Телефон:", "Телефон:", "Telephone:",
    /*  21 */ "Увага!!! Порт зайнятий", "Внимание!!!  Порт занят", "Attention!!! Port busy",
    /*  24 */ "Немає інформації \"Телефон:\"", "Нет информации \"Телефон:\"",
              "No information \"Telephone:\"",
    /*  27 */ "Відповідь модему:", "Ответ модема:", "Modem answer:",
    /*  30 */ "Встановлено з’єднання з  -  \"", "Установлено соединение с  -  \"",
              "Connection established with  -  \"",
    /*  33 */ "ПОМИЛКА COM порту", "ОШИБКА COM порта", "COM port ERROR",
};

// Link-settings window, classic reply errors, newer-device reply time-out,
// one-parameter write.
const std::array<const char*, 93> SettingsTexts = {
    /*   0 */ "Рядок ініціалізації\rмодему", "Строка инициализации\rмодема", "Modem initialization\rstring",
    /*   3 */ "Час до розриву\rз'єднання після опитування (сек)", "Время до разрыва\rсоединения после опроса (сек)", "Time to disconnect\rafter the poll (sec)",
    /*   6 */ "RS-232 (кабель або модем)", "RS-232 (кабель или модем)", "RS-232 (cable or modem)",
    /*   9 */ "Номер порту", "Номер порта", "Port number",
    /*  12 */ "Швидкість обміну\rпо RS-232", "Скорость обмена\rпо RS-232", "Exchange speed\rover RS-232",
    /*  15 */ "Тайм-аут по\rчитанню (мс.)", "Тайм -аут по\rчтению (мс.)", "Read\rtime-out (ms)",
    /*  18 */ "Тайм-аут по\rзапису (мс.)", "Тайм -аут по\rзаписи (мс.)", "Write\rtime-out (ms)",
    /*  21 */ "Кількість повторів\rобм. по RS", "Кол-во повторов\rобм. по RS", "RS exchange\rrepeats",
    /*  24 */ "дод.функції", "доп.функции", "add.functions",
    /*  27 */ "мова ПЗ", "язык ПО", "language",
    /*  30 */ "модем", "модем", "modem",
    /*  33 */ "НАЛАШТУВАННЯ", "УСТАНОВКИ", "SETTINGS",   // window caption
    /*  36 */ "ЗБЕРЕГТИ", "СОХРАНИТЬ", "SAVE",
    /*  39 */ "КОНТРОЛЬ RS", "КОНТРОЛЬ RS", "RS CHECK",
    /*  42 */ "ВИХІД", "ВЫХОД", "EXIT",
    /*  45 */ "СОРН-N", "СОРН-N", "SORN-N",
    /*  48 */ "ОКЛ-7Ks", "ОКЛ-7Ks", "OKL-7Ks",
    /*  51 */ "Модем", "Модем", "Modem",
    /*  54 */ "відкл.модему при опитуванні приладу", "откл.модема при опросе прибора", "modem off while polling a device",
    /*  57 */ "(USB нуль-модемний кабель", "(USB нуль-модемный кабель", "(USB null-modem cable",
    /*  60 */ "робота з ПЗ \"Kolvant\"", "работа с ПО \"Kolvant\"", "working with \"Kolvant\"",
    /*  63 */ "RS-232 (кабель)", "RS-232 (кабель)", "RS-232 (cable)",   // newer-device panel of the household edition
    /*  66 */ "Заборона роботи з базою даних", "Запрет работы с базой данных", "Database work forbidden",   // hints of the dispatcher
    /*  69 */ "Синхронізація бази даних з папкою", "Синхронизация базы данных с папкой", "Database synchronised with a folder",
    /*  72 */ "БД", "БД", "DB",   // database label
    /*  75 */ "", "", "",
    /*  78 */ "", "", "",
    /*  81 */ "", "", "",
    /*  84 */ "", "", "",
    /*  87 */ "", "", "",
    /*  90 */ "", "", "",
};

// Exchange monitor and modem test window.
const std::array<const char*, 102> MonitorTexts = {
    /*   0 */ "НАЛАГОДЖУВАЧ RS-232", "ОТЛАДЧИК RS-232", "RS-232 DEBUGGER",   // exchange monitor from here
    /*   3 */ "\"ЗП\" кол.б-т =", "\"ЗП\" кол.б-т =", "\"WR\" col.b-t =",   // request line of an exchange error
    /*   6 */ "СКИДАННЯ ЕКРАНІВ", "СБРОС ЭКРАНОВ", "CLEAR SCREENS",
    /*   9 */ "к. б / HEX ", "к. б / HEX ", "n. b / HEX ",
    /*  12 */ "СИМ", "СИМ", "CHR",
    /*  15 */ "ЧАС", "ВРЕМЯ", "TIME",
    /*  18 */ "Ф", "Ф", "F",
    /*  21 */ "ІНВ", "ИНВ", "INV",
    /*  24 */ "LPT/пуск", "LPT/пуск", "LPT/start",
    /*  27 */ "LPT/стоп", "LPT/стоп", "LPT/stop",
    /*  30 */ "Помилка обміну по LPT", "Ошибка обмена по LPT", "LPT exchange error",
    /*  33 */ "", "", "",
    /*  36 */ "ІНІЦІАЛІЗАЦІЯ МОДЕМУ", "ИНИЦИАЛИЗАЦИЯ МОДЕМА", "MODEM INITIALIZATION",   // modem terminal from here
    /*  39 */ "ОЧИЩЕННЯ ВІКОН ПЕРЕГЛЯДУ", "ОЧИСТКА ОКОН ПРОСМОТРА", "CLEAR VIEW WINDOWS",
    /*  42 */ "ІНІЦІАЛІЗАЦІЯ RS-232", "ИНИЦИАЛИЗАЦИЯ RS-232", "RS-232 INITIALIZATION",
    /*  45 */ "НАЛАШТУВАННЯ", "УСТАНОВКИ", "SETTINGS",
    /*  48 */ "ВИХІД", "ВЫХОД", "EXIT",
    /*  51 */ "Зберегти", "Сохранить", "Save",
    /*  54 */ "Додати", "Добавить", "Add",
    /*  57 */ "AT команди", "AT команды", "AT commands",
    /*  60 */ "Пуск", "Пуск", "Start",
    /*  63 */ "Команда", "Команда", "Command",
    /*  66 */ "Примітка", "Примечание", "Note",
    /*  69 */ "Символи", "Символы", "Characters",
    /*  72 */ "", "", "",   // rows 72-83 stay empty
    /*  75 */ "", "", "",
    /*  78 */ "", "", "",
    /*  81 */ "", "", "",
    /*  84 */ "Час", "Время", "Time",   // modem terminal again
    /*  87 */ "ПЕРЕДАЧА", "ПЕРЕДАЧА", "TRANSMIT",
    /*  90 */ "ПРИЙОМ", "ПРИЕМ", "RECEIVE",
    /*  93 */ "кіл.б-т =", "кол.б-т=", "num.byte=",
    /*  96 */ "//файл \"AT\" команд модему", "//файл \"AT\" команд модема", "//file \"AT\" modem commands",
    /*  99 */ "\"AT\" команди збережено", "\"AT\" команды сохранены", "\"AT\" commands saved",
};

// Page set-up window.
const std::array<const char*, 54> YesNoTexts = {
    /*   0 */ "ТАК", "ДА", "YES",
    /*   3 */ "ВІДМОВА", "ОТМЕНА", "CANCEL",
    /*   6 */ "УСТАНОВКИ ЗВІТІВ", "УСТАНОВКИ ОТЧЕТОВ", "REPORT SETTINGS",   // caption
    /*   9 */ "ПАРАМЕТРИ СТОРІНКИ", "ПАРАМЕТРЫ СТРАНИЦЫ", "PAGE SETTINGS",   // page panel
    /*  12 */ "Шрифт", "Шрифт", "Font",   // font box
    /*  15 */ "Назва", "Название", "Name",   // font name label
    /*  18 */ "Розмір", "Размер", "Size",   // font size label
    /*  21 */ "Змінити", "Изменить", "Change",   // font button
    /*  24 */ "додати шрифт", "добавить шрифт", "add font",   // hidden font button
    /*  27 */ "Верхнє поле\r(кількість рядків)", "Верхнее поле\r(кол-во строк)", "Top margin\r(number of lines)",   // two lines
    /*  30 */ "Відступ зліва\r(кількість символів)", "Отступ слева\r(кол-во символов)", "Left indent\r(number of characters)",   // two lines
    /*  33 */ "Нижнє поле\r(кількість рядків)", "Нижнее поле\r(кол-во строк)", "Bottom margin\r(number of lines)",   // two lines
    /*  36 */ "ПІДСУМКОВІ ДАНІ ЗВІТІВ", "ИТОГОВЫЕ ДАННЫЕ ОТЧЕТОВ", "SUMMARY OF THE REPORTS",   // totals panel
    /*  39 */ "З АРХІВІВ КОРЕКТОРА ДОБОВОГО І МІСЯЧНОГО", "ИЗ АРХИВОВ КОРРЕКТОРА СУТОЧНОГО И МЕСЯЧНОГО", "FROM THE ARCHIVES OF THE DAILY AND MONTHLY CORRECTOR",
    /*  42 */ "РОЗРАХУНОК ЗА ГОДИННИКОМ АРХІВОМ", "РАСЧЕТ ПО ЧАСОВОМУ АРХИВУ", "CALCULATION BY HOUR ARCHIVE",
    /*  45 */ "МОВА ЗВІТУ", "ЯЗЫК ОТЧЕТА", "REPORT LANGUAGE",   // language panel, never shown
    /*  48 */ "УКРАЇНСЬКИЙ", "УКРАИНСКИЙ", "UKRAINIAN",
    /*  51 */ "РОСІЙСЬКИЙ", "РУССКИЙ", "RUSSIAN",
};

// Report window and report writers, report period helpers.
const std::array<const char*, 135> ReportTexts = {
    /*   0 */ "ЗВIТ", "ОТЧЕТ", "REPORT",   // window caption
    /*   3 */ "ДРУК", "ПЕЧАТЬ", "PRINT",   // print menu and item
    /*   6 */ "НАЛАШТУВАННЯ ДРУКУ", "НАСТРОЙКА ПЕЧАТИ", "PRINT SETTINGS",
    /*   9 */ "УСТАНОВКИ ЗВІТІВ ...", "УСТАНОВКИ ОТЧЕТОВ ...", "REPORT SETTINGS ..",
    /*  12 */ "ПЕРЕГЛЯД З УСТАНОВКАМИ", "ПРОСМОТР С УСТАНОВКАМИ", "VIEWING WITH SETTINGS",
    /*  15 */ "ПЕРЕГЛЯД", "ПРОСМОТР", "VIEW",
    /*  18 */ "ДОВІДКА", "СПРАВКА", "HELP",
    /*  21 */ "КОДИ АВАРІЙНИХ СИТУАЦІЙ", "КОДЫ АВАРИЙНЫХ СИТУАЦИЙ", "ALARM CODES",
    /*  24 */ "ПРО ПРОГРАМУ ...", "О ПРОГРАММЕ ...", "ABOUT THE PROGRAM ...",
    /*  27 */ "ЗБІЛЬШИТИ ВІКНО", "УВЕЛИЧИТЬ ОКНО", "ENLARGE WINDOW",
    /*  30 */ "Зменшити вікно", "УМЕНЬШИТЬ ОКНО", "REDUCE THE WINDOW",   // after enlarging
    /*  33 */ "ВИХІД", "ВЫХОД", "EXIT",
    /*  36 */ "Місяць", "Месяц", "Month",   // periods
    /*  39 */ "Доба", "Сутки", "Day",
    /*  42 */ "Період", "Период", "Period",
    /*  45 */ "Пр.пар", "Пр.пар", "Pr.par",
    /*  48 */ "Загальний звіт", "Общий отчет", "General report",   // contents
    /*  51 */ "Дані звіту", "Данные отчета", "Report Data",
    /*  54 */ "Втручання", "Вмешательства", "Interventions",
    /*  57 */ "Аварії", "Аварии", "Alarm",
    /*  60 */ "Параметри", "Параметры", "Parameters",   // options
    /*  63 */ "Коди авар.", "Коды авар.", "Alarm codes",
    /*  66 */ "Енергія", "Энергия", "Thermal energy",
    /*  69 */ "Корот. авар.", "Кратк.авар.", "Brief alarm",
    /*  72 */ "розр.Vстд.заг.Vліч", "расч.Vстд.общ.Vсч.", "calc.Vstd.generalVmet",
    /*  75 */ "Vстд.заг.", "Vстд.об", "Vstd.general",
    /*  78 */ "Кінець", "Конец", "End",   // end-date label
    /*  81 */ "Гкал", "Гкал", "Gcal",   // energy units by EnergyUnit
    /*  84 */ "кВт*год", "кВт*час", "kwh",
    /*  87 */ "МДж", "МДж", "MJ",
    /*  90 */ "НЕ ВИЗНАЧЕНИЙ КОРЕКТОР", "НЕ ОПРЕДЕЛЕН КОРРЕКТОР", "CORRECTOR NOT DEFINED",   // CSV item checks
    /*  93 */ "НЕ ВИЗНАЧЕНА ГРУПА", "НЕ ОПРЕДЕЛЕНА ГРУППА", "GROUP NOT DEFINED",
    /*  96 */ "Версія коректора не підтримує режим обліку теплоенергії. Продовжити?", "Версия корректора не поддерживает режим учета тепл.энергии. Продолжить?", "The version of the corrector does not support the thermal energy accounting mode. Continue?",
    /*  99 */ "Файл ", "Файл ", "File ",   // saving the preview: before the quoted name
    /* 102 */ "вже існує перезаписати?", "уже существует, перезаписать?", "already exists, overwrite?",   // after the closing quote
    /* 105 */ " ЗАПИСАН", " ЗАПИСАН", " RECORDED",
    /* 108 */ "Неможливо створити файл ", "Невозможно создать файл ", "Cannot create file ",   // before the quoted name
    /* 111 */ "Файл звіту не відкрито", "Файл отчета не открыт", "The report file is not open",   // a line written outside a report run
    /* 114 */ "Помилка запису файлу звіту", "Ошибка записи файла отчета", "Report file write error",
    /* 117 */ "Помилка друку", "Ошибка печати", "Print error",
    /* 120 */ "ПОМИЛКА ФОРМАТУ ДАТИ:", "ОШИБКА ФОРМАТА ДАТЫ : ", "DATE FORMAT ERROR : ",   // date error
    /* 123 */ "ПОМИЛКА! ПОЧАТОК > КІНЦЯ", "ОШИБКА!!! НАЧАЛО > КОНЦА", "ERROR!!! START > END",   // report dates
    /* 126 */ "ПОМИЛКА ФОРМАТУ ЧАСУ:", "ОШИБКА ФОРМАТА ВРЕМЕНИ : ", "TIME FORMAT ERROR : ",   // report settings file
    /* 129 */ "Превышено кол-во строк за сутки в часовом архиве !!!!", "Превышено кол-во строк за сутки в часовом архиве !!!!", "Превышено кол-во строк за сутки в часовом архиве !!!!",   // one text in every language
    /* 132 */ "", "", "",
};

// Corrector window, parameter table, about box, newer-device parameter texts.
const std::array<const char*, 78> CorrAuxTexts = {
    /*   0 */ "ЧИТАННЯ ЧЕРЕЗ LPT", "ЧТЕНИЕ ЧЕРЕЗ LPT", "READ THROUGH LPT",   // LptReadCaption
    /*   3 */ "Збій каналу", "Сбой канала", "Channel failure",   // ChannelFails
    /*   6 */ "Зупинка", "Останов", "Stop",   // StopHint
    /*   9 */ "Зупинити?", "Остановить?", "Stop?",   // StopAsk
    /*  12 */ "Тест ОКЛ-4 ", "Тест ОКЛ-4 ", "ОКЛ-4 test ",   // FlashCaption
    /*  15 */ "Увага !!! Після запуску тесту", "Внимание !!! После запуска теста", "Attention !!! Once the test starts",   // FlashWarn1
    /*  18 */ "дані коректора на ОКЛ-4 стираються", "данные корректора на ОКЛ-4 стираются", "the corrector data on the ОКЛ-4 are erased",   // FlashWarn2
    /*  21 */ "ПУСК", "ПУСК", "START",   // Start
    /*  24 */ "СТОП", "СТОП", "STOP",   // Stop
    /*  27 */ "ВІДМІНА", "ОТМЕНА", "CANCEL",   // Cancel
    /*  30 */ "Збій запису", "Сбой записи", "Write failure",   // WriteFails
    /*  33 */ "Тайм-аут запису", "Тайм-аут по записи", "Write time-out",   // WriteTimeout
    /*  36 */ "ОКЛ-4 помилка запису!!! рядок:", "ОКЛ-4 ошибка записи!!! строка:", "ОКЛ-4 write error!!! line:",   // WriteError
    /*  39 */ "ОКЛ-4 помилка обміну!!!", "ОКЛ-4 ошибка обмена!!!", "ОКЛ-4 exchange error!!!",   // ExchangeError
    /*  42 */ "ТЕСТ НОРМА", "ТЕСТ НОРМА", "TEST OK",   // TestOk
    /*  45 */ "Час тесту", "Время теста", "Test time",   // TestTime
    /*  48 */ "", "", "",
    /*  51 */ "", "", "",
    /*  54 */ "", "", "",
    /*  57 */ "", "", "",
    /*  60 */ "", "", "",
    /*  63 */ "", "", "",
    /*  66 */ "", "", "",
    /*  69 */ "", "", "",
    /*  72 */ "EXE-файл: \"", "EXE-файл: \"", "EXE file: \"",   // program file label of the about box
    /*  75 */ "Помилка обміну по LPT", "Ошибка обмена по LPT", "LPT exchange error",
};

// Modbus exception codes and their texts (one language for all), in step.
const std::array<std::uint8_t, 28> ModbusErrorCodes = {
    0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
    0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19,
    0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B,
};

// The entry at index i words the code at index i of ModbusErrorCodes, so a code inserted, removed
// or moved there needs the same change here. The numbers in the margin count from 1, as
// ModbusErrorPosition does: code 0x11 is the ninth code, and text 9 begins with "$11". Each text
// already carries its code, so a caller that adds the code again would show it twice. The size is
// written out by hand: one initialiser too many does not compile, but one too few compiles and
// leaves a null pointer in the last entry.
const std::array<const char*, 28> ModbusErrorTexts = {
    /*  1 */ "01-Принятый код функции не может быть обработан.",
    /*  2 */ "02-Адрес данных, указанный в запросе, не доступен.",
    /*  3 */ "03-Величина, содержащаяся в поле данных запроса, является недопустимой величиной.",
    /*  4 */ "04-Невосстанавливаемая ошибка имела место, пока Ведомый пытался выполнить затребованное действие.",
    /*  5 */ "05-Ведомый принял запрос и обрабатывает его, но это требует много времени.",
    /*  6 */ "06-Ведомый занят обработкой команды. Ведущий должен повторить сообщение позже, когда   Ведомый освободится.",
    /*  7 */ "07-Ведомый не может выполнить программную функцию, принятую в запросе.",
    /*  8 */ "08-Ведомый пытается читать расширенную память, но обнаружил ошибку паритета.",
    /*  9 */ "$11-Номер параметра, указанный в запросе, не существует.",
    /* 10 */ "$12-Номер подгруппы параметров, указанный в запросе, не существует.",
    /* 11 */ "$13-Тип параметра, указанный в запросе, не существует.",
    /* 12 */ "$14-Запрошенное число байт параметра не может быть передано.",
    /* 13 */ "$15-Ошибка доступа при попытке записи параметра.",
    /* 14 */ "$16-Ошибка запрет модификации параметра.",
    /* 15 */ "$17-Ошибка идентификации номера прибора \"Сорн\" при записи параметра.",
    /* 16 */ "$18-Ошибка диапазона значений при попытке записи параметра.",
    /* 17 */ "$19-Резерв.",
    /* 18 */ "$21-Ошибка формата запрошенной даты (например час = 25).",
    /* 19 */ "$22-Запрошенная дата больше текущей в приборе.",
    /* 20 */ "$23-Запрошенная дата меньше возможной в приборе.",
    /* 21 */ "$24-Запрошенная дата больше текущей в выбранном архиве.",
    /* 22 */ "$25-Запрошенная дата меньше наименьшей в выбранном архиве.",
    /* 23 */ "$26-Запрошенное число записей больше возможного для передачи в одном кадре.",
    /* 24 */ "$27-Архивная запись с запрошенной датой отсутствует (пустая запись).",
    /* 25 */ "$28-Ошибки чтения архивной записи.",
    /* 26 */ "$29-Ошибки чтения архивной записи.",
    /* 27 */ "$2a-Ошибки чтения архивной записи.",
    /* 28 */ "$2B-Ошибки чтения архивной записи.",
};

// Walks through ModbusErrorCodes and answers the place of the code counted from 1, which leaves 0
// free to mean that the code is not listed. The code cannot serve as an index itself, because the
// values have gaps: 0x08 is followed by 0x11, and 0x19 by 0x21. Code 0x21, for example, comes
// after eight codes of the first group and nine of the second, so the answer is 18, and text 18 is
// the one that begins with "$21".
int ModbusErrorPosition(int code)
{
    // The table holds bytes while the code is an int, and the comparison is made in int. A value
    // outside 0 to 255 therefore matches nothing instead of being cut down to a byte: 0x101 does
    // not pass for 0x01. No code is listed twice, so the first match is the only one and the order
    // of the table does not affect which code is found, only the position that is answered.
    for (std::size_t i = 0; i < ModbusErrorCodes.size(); ++i)
        if (ModbusErrorCodes[i] == code)
            return static_cast<int>(i) + 1;
    // A found code gives at least 1, so 0 cannot be mistaken for the first entry. A caller that
    // needs an array index has to subtract 1, and has to reckon with -1 for a code that is not
    // listed.
    return 0;
}

// Joins the two Modbus tables: the position comes from the codes, the words from the texts. Code
// 0x12 is tenth among the codes, so index 9 is read, whose text begins with "$12". The result is
// right only while both arrays keep the same order, since nothing here compares the code with the
// number written at the start of the text.
QString ModbusErrorText(int code)
{
    // Taking 1 off turns the position counted from 1 into an index counted from 0. Without it each
    // code would get the text of the code after it, and the last one, 0x2B at position 28, would
    // point past the 28 entries. An unlisted code has position 0 and reaches TxAt as index -1, so
    // the answer for it is decided there. TxAt is the reader for plain lists; Tx is meant for
    // triples, and this table has a single entry for each code.
    return TxAt(ModbusErrorTexts, ModbusErrorPosition(code) - 1);
}

// Answers where the name of an edition's device starts in DeviceKindTexts. The result is the first
// entry of a triple, so the language still has to be chosen by the reader of the table. The rows
// do not follow the edition numbers: by the table's margin the order is 10, 3, 4, 8, 9, 5, 6, so
// no arithmetic on the edition gives the row. Edition 8, for example, belongs to row 9. A caller
// must test for -1 before it uses the result as an index.
int EditionDeviceRow(int edition)
{
    // The cases stand in the order of the rows in DeviceKindTexts, not in numeric order, so the
    // switch and the table can be compared line by line. Seven editions have a name of their own,
    // which makes seven triples, the entries 0 to 20.
    switch (edition) {
    // Edition 10 comes first because its name opens the table. EditionFileNames in StateTables.h
    // is ordered by the edition code instead and has the same edition at its end, at index 10. One
    // number therefore cannot index both tables: that one takes the edition, this one the row
    // answered here.
    case 10: return DeviceKindRow::Tixa;
    // The constants are places in the flat array, not editions. That edition 3 has its name at row
    // 3 is chance; edition 4 has its name at row 6.
    case 3: return DeviceKindRow::Dgf;
    case 4: return DeviceKindRow::SornTsg;
    // The table also has a plain "SORN-TM" at row 60 and "TM/D" at row 42. Both lie beyond the
    // rows tied to editions and are not reached from here.
    case 8: return DeviceKindRow::SornTmDt;
    // Two names in the table look alike: "SORN-TM-C" with a hyphen at row 12, and the one with an
    // underscore at row 69, whose English entry ends in "_S". The margin ties edition 9 to the
    // hyphenated one, so take care not to swap them.
    case 9: return DeviceKindRow::SornTmC;
    // Editions 5 and 6 come after 8 and 9 only because their names do so in the table, at rows 15
    // and 18. The order of the cases has no effect on the answer; the pairing of edition and
    // constant has.
    case 5: return DeviceKindRow::DgfW;
    // This name is the last of the edition rows and fills the entries 18 to 20; the window
    // captions start at 21. A triple inserted between them would shift the number of every later
    // row, while one added at the end of the table leaves the present numbers valid.
    case 6: return DeviceKindRow::SornTsd;
    // Editions 0, 1, 2 and 7 end here, as do negative numbers and those above 10. The answer for
    // "no name" has to be negative, because row 0 is a real entry, the TIXA name. The split is not
    // the one IsDatabaseEdition makes: edition 0 is no database edition there, yet it has no row
    // here, so neither function can stand in for the other.
    default: return -1;
    }
}

// Statistical reports from the database: the column chooser and the launcher's questions.
const std::array<const char*, 27> StatReportTexts = {
    /*   0 */ "Зберегти", "Сохранить", "Save",
    /*   3 */ "Відміна", "Отмена", "Cancel",
    /*   6 */ "не визначені параметри!!!", "не определены параметры!!!", "parameters are not defined!!!",
    /*   9 */ "Не вибрана група!!!", "Не выбрана группа!!!", "No group chosen!!!",
    /*  12 */ "Годинні дані друкувати?", "Часовые данные печатать?", "Print the hourly data?",
    /*  15 */ "Аварії по не закритій добі друкувати?", "Аварии по не закрытым суткам печатать?",
              "Print the alarms of days not closed?",
    /*  18 */ "Увага!!! Немає файлу параметрів для коректора", "Внимание!!! Нет файла параметров для корректора",
              "Attention!!! No parameter file for the corrector",
    /*  21 */ "СТАТИСТИЧНІ ДАНІ", "СТАТИСТИЧЕСКИЕ ДАННЫЕ", "STATISTICAL DATA",
    /*  24 */ "СТАТ. ДАНІ", "СТАТ. ДАННЫЕ", "STAT. DATA",   // the report window's menu item
};

// The report window's database panel; "Авар.арх. " keeps its trailing blank.
const std::array<const char*, 105> ReportDbPanelTexts = {
    /*   0 */ "сер.№", "сер.№", "ser.No",
    /*   3 */ "Власник:", "Владелец:", "Owner:",
    /*   6 */ "орг.:", "орг.:", "org.:",
    /*   9 */ "нитка:", "ветка:", "branch:",
    /*  12 */ "тел.:", "тел.:", "tel.:",
    /*  15 */ "Звіт", "Отчет", "Report",
    /*  18 */ "Стат.дані", "Стат.дан.", "Stat.data",
    /*  21 */ "Перелік", "Перечень", "List",
    /*  24 */ "Опитування", "Опрос", "Poll",
    /*  27 */ "Коректор", "Коррект", "Corrector",
    /*  30 */ "Група", "Группа", "Group",
    /*  33 */ "Газ", "Газ", "Gas",
    /*  36 */ "зведена таблиця групи", "сводная таблица группы", "group summary table",
    /*  39 */ "Назва групи", "Название группы", "Group name",
    /*  42 */ "Добов.арх.", "Суточн.арх.", "Daily arc.",
    /*  45 */ "Годин.арх.", "Часов.арх.", "Hourly arc.",
    /*  48 */ "Опер.арх.", "Опер.арх.", "Oper.arc.",
    /*  51 */ "Спец.арх.", "Спец.арх.", "Serv.arc.",
    /*  54 */ "Авар.арх. ", "Авар.арх. ", "Alarm arc. ",
    /*  57 */ "Миттєві", "Мгновен.", "Momentary",
    /*  60 */ "Короткий", "Краткий", "Short",
    /*  63 */ "Повний", "Полный", "Full",
    /*  66 */ "Останнє опитування", "Последний опрос", "Last poll",
    /*  69 */ "Останнє з'єдн. \"модем БД\"", "Последнее соед. \"модем БД\"", "Last connection \"modem DB\"",
    /*  72 */ "Дата", "Дата", "Date",
    /*  75 */ "тип опитування", "тип опроса", "poll type",
    /*  78 */ "Таблиця", "Таблица", "Table",
    /*  81 */ "Окремий запис", "Отдельн. запись", "Separate entry",
    /*  84 */ "тип кор.", "тип кор.", "corr. type",
    /*  87 */ "орган.", "орган.", "org.",
    /*  90 */ "тел.орг.", "тел.орг.", "org.tel.",
    /*  93 */ "власн.", "влад.", "owner",
    /*  96 */ "тел.кор.", "тел.кор.", "corr.tel.",
    /*  99 */ "Опитування за час...", "Опрос за время...", "Polls over time...",
    // The Russian caption begins with a Latin "C".
    /* 102 */ "З'єдн. \"модем БД\" за час...", "Cоед. \"модем БД\" за время...", "Conn. \"modem DB\" over time...",
};

// Offers the triple tables as one list of names and tables, so that a caller can go through them
// all or find one by its name. Their lengths run from 3 entries to 135, and the length is part of
// a std::array's type, so the tables need a common element type to stand in one list. Each listed
// length is a multiple of three. The two Modbus tables are left out: with 28 single entries they
// do not divide into triples, and a caller stepping by three would misread them.
std::span<const SharedTextTable> SharedTextTables()
{
    // The array must be static, because the span returned below holds just a pointer and a length;
    // an automatic array would be gone when the function returns. The lines follow the order in
    // which the tables are defined above. Each name is typed by hand as a string, so renaming a
    // table means changing both halves of its line. A new table works for its direct users without
    // a line here, but whoever goes through the list will not see it.
    static const SharedTextTable all[] = {
        {"MainMenuTexts", MainMenuTexts},
        {"DeviceKindTexts", DeviceKindTexts},
        {"AboutTexts", AboutTexts},
        {"WaitTexts", WaitTexts},
        {"DbWaitTexts", DbWaitTexts},
        {"ReportWaitTexts", ReportWaitTexts},
        {"AddrEditorTexts", AddrEditorTexts},
        {"AddrChooserTexts", AddrChooserTexts},
        {"ModemDlgTexts", ModemDlgTexts},
        {"SettingsTexts", SettingsTexts},
        {"MonitorTexts", MonitorTexts},
        {"YesNoTexts", YesNoTexts},
        {"ReportTexts", ReportTexts},
        {"CorrAuxTexts", CorrAuxTexts},
        {"StatReportTexts", StatReportTexts},
        {"ReportDbPanelTexts", ReportDbPanelTexts},
    };
    // The span takes its length from the array's type, 16 at present, so a line added above needs
    // no count changed. The caller gets a read-only view that it does not own or free. The view
    // stays valid as long as the static array does, and repeated calls give views of the same
    // elements.
    return all;
}
