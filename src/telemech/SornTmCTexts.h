/*
 * Keeps the ids and the strings of one text table in a single macro list, so that the two cannot
 * drift apart. YMC_TEXT_ROWS takes two macros as arguments and applies T to a row with three
 * language forms and R to a row with one. Here it is expanded to make the enum YmcRow out of the
 * ids; the definition of YmcTexts expands it again to lay out the strings in the same order.
 * YmcText then turns an id into an index, three entries per row, and SensorRowTitles collects a
 * run of neighbouring rows.
 */
#pragma once
// Texts of the controller window, of its parameter read and write and of
// its archive window: menus, panels, tabs, field labels, the sensor table's
// titles, the archive index grid and the messages of the value checks.  Language triples
// (Ukrainian, Russian, English); rows written with R() have one form only.

#include <QString>
#include <QStringList>
#include <array>

// clang-format off
#define YMC_TEXT_ROWS(T, R) \
    /* menus */ \
    T(MenuParams, "ПАРАМЕТРИ", "ПАРАМЕТРЫ", "PARAMETERS") \
    T(MenuRead, "ЧИТАННЯ", "ЧТЕНИЕ", "READING") \
    T(MenuWrite, "ЗАПИС", "ЗАПИСЬ", "WRITE") \
    T(MenuArchives, "АРХИВИ", "АРХИВЫ", "ARCHIVES") \
    T(MenuFile, "ФАЙЛ", "ФАЙЛ", "FILE") \
    T(MenuModem, "MOДEM", "MOДEM", "MODEM") \
    T(MenuExit, "ВИХІД", "ВЫХОД", "EXIT") \
    /* head panel */ \
    T(Caption, "Контролер Sorn-TM-C", "Контроллер Sorn-TM-C", "Sorn-TM-C controller") \
    T(SerNum, "сер.номер", "сер.номер", "ser.number") \
    T(VersPO, "версія ПЗ", "версия ПО", "software version") \
    T(HideSensors, "Таблиця датчиків - \"сховати\"", "Таблица датчиков - \"спрятать\"", "Sensor table - \"hide\"") \
    /* tabs and archive pages */ \
    T(TabParams, "Прогр.параметри", "Прогр.параметры", "Program.parameters") \
    T(TabMetering, "Вимірювання", "Измерения", "Metering") \
    T(TabArchives, "Архіви", "Архивы", "Archives") \
    T(PageOper, "Оперативний", "Оперативный", "Operational") \
    T(PageAlarm, "Аварійний", "Аварийный", "Alarm") \
    T(PageChg, "Втручання", "Вмешательства", "Interventions") \
    R(PageSpec, "-\"\"-") \
    /* programmable parameters */ \
    T(Date, "Дата", "Дата", "Date") \
    T(Time, "Час", "Время", "Time") \
    T(ClockFromPc, "установка годинника за комп'ютером", "установка часов по компьютеру", "set the clock from the computer") \
    T(WinterSummer, "Автопереклад З/Л", "Автоперевод З/Л", "Automatic transfer W/S") \
    T(CorTime, "Корекція  часу", "Коррекция  времени", "Time  correction") \
    T(OperUexx, "Запис опер. архіву при зовнішньому живленні", "Запись опер. архива при внешнем питании", \
      "Operational archive recording on external power") \
    T(OperUbat, "Запис опер. архіву при живленні  від батарейки", "Запись опер. архива при питании  от батарейки", \
      "Operational archive recording on battery power") \
    T(TmExx, "Час опитування пристроїв із зовнішнім живленням", "Время опроса устройств с внешним питанием", \
      "Polling time of devices with external power") \
    T(TmEbat, "Час опитування пристроїв при живленні від батарейки", "Время опроса устройств при питании от батарейки", \
      "Polling time of devices on battery power") \
    T(Speed, "Швидкість обміну \nпо Modbus", "Cкорость обмена \nпо Modbus", "Exchange speed \nover Modbus") \
    T(Password, "ПАРОЛЬ", "ПАРОЛЬ", "PASSWORD") \
    T(IntervalLegend, \
      "* 0 - немає запису/опитування; 1 – інтервал 1 хв.; 2 - 2 хв.; 3 – 5 хв.; 4 – 10 хв; 5 -30 хв.; 6 - 60 хв.", \
      "* 0 - нет записи/опроса; 1 - интервал 1 мин.; 2 - 2 мин.; 3 - 5 мин.; 4 - 10 мин; 5 -30 мин.; 6 - 60 мин.", \
      "* 0 - no write/poll; 1 - interval 1 min.; 2 - 2 min.; 3 - 5 min.; 4 - 10 min; 5 -30 min.; 6 - 60 min.") \
    /* measurements */ \
    T(Ucontr, "Напруга живлення контролера", "Напряжение питания контроллера", "Controller supply voltage") \
    T(Tcontr, "Температура контролера", "Температура контроллера", "Controller temperature") \
    T(Uexx, "Напруга зовнішнього джерела", "Напряжение внешнего источника", "External source voltage") \
    T(Ubat, "Ресурс батареї", "Ресурс батареи", "Battery resource") \
    T(CurSost, "Стан приладу поточний", "Состояние прибора текущее", "Device state, current") \
    T(OldSost, "Стан приладу попередній", "Состояние прибора предыдущее", "Device state, previous") \
    /* sensor table */ \
    R(RowNumber, "№") \
    T(RowAddress, "Адреса", "Адрес", "The address") \
    T(RowState, "Стан", "Состояние", "State") \
    T(RowLevel, "Рівень", "Уровень", "Level") \
    T(RowTemperature, "Температура", "Температура", "Temperature") \
    T(RowDensity, "Густина", "Плотность", "Density") \
    T(RowVolume, "Об’єм", "Объём", "Volume") \
    T(RowMass, "Маса", "Масса", "Mass") \
    T(RowFill, "% заповнення", "% заполнения", "% infill") \
    T(RowPressure, "Тиск", "Давление", "Pressure") \
    T(RowGas, "Загазованість", "Загазованность", "Gas contamination") \
    T(Adapter, "адаптер", "адаптер", "adapter") \
    R(NoSensor, "--\"\"--") \
    /* archive index grid */ \
    T(ArcHead, "архів", "архив", "archive") \
    T(ArcLastNumber, "номер останнього запису", "номер последней записи", "last record number") \
    T(ArcLastDate, "дата останнього запису", "дата последней записи", "last record date") \
    T(ArcOper, "Оперативний архів", "Оперативный архив", "Operational archive") \
    T(ArcChg, "втручань", "вмешательств", "interventions") \
    T(ArcService, "службовий", "служебный", "service") \
    T(ArcAlarm, "аварійний", "аварийный", "alarm") \
    /* archive file */ \
    T(FileFilter, "Файл у форматі (*.ymc)", "Файл в формате (*.ymc)", "File in format (*.ymc)") \
    /* parameter read and write */ \
    T(ReadWrite, "Читання/Запис", "Чтение/Запись", "Read/Write") \
    T(Reading, "Читання параметрів", "Чтение параметров", "Reading parameters") \
    T(Writing, "Запис параметрів", "Запись параметров", "Writing parameters") \
    T(ReadFirst, "прочитайте параметри!", "прочитайте параметры!", "read the parameters!") \
    T(RangeHint, "допустимий набір 0..6!", "допустимый набор 0..6!", "valid set is 0..6!") \
    T(SetError, "Помилка набору параметра - \"", "Ошибка набора параметра - \"", "Parameter set error - \"") \
    /* archive window */ \
    T(ArcWindow, "АРХІВИ", "АРХИВЫ", "ARCHIVES") \
    T(ArcCurBox, "Оперативний архів 0..16384", "Оперативный архив 0..16384", "Operational archive 0..16384") \
    T(ArcChgBox, "Архів втручань 0..1024", "Архив вмешательств 0..1024", "Intervention archive 0..1024") \
    T(ArcAlarmBox, "Архів позаштатний 0..127", "Архив внештатный 0..127", "Abnormal archive 0..127") \
    T(ArcFirst, "адр. старт", "адр. старт", "addr. start") \
    T(ArcLast, "адр. стоп", "адр. стоп", "addr. stop") \
    T(ArcStart, "СТАРТ", "СТАРТ", "START") \
    T(NoTasks, "немає завдань!", "нет заданий!", "no tasks!") \
    T(ReversedRange, "Адреса старт більша за адресу стоп - \"", "Адрес старт больше адреса стоп - \"", \
      "Start address is above the stop address - \"")

// Takes the id of a three-form row and drops its texts; the trailing comma separates it from the
// next enumerator. The parameter count must match the T rows exactly, so a row with a language
// form left out fails to compile instead of shifting the rows after it. Commas inside the quoted
// texts do no harm, because the preprocessor does not split string literals. Notes within the list
// have to be block comments: the backslashes join it into one line, and a // would swallow the
// rest.
#define YMC_ROW_ID3(id, a, b, c) id,
// The same for a one-form row. It yields one enumerator just as a three-form row does, so the
// numbering does not depend on how many forms a row has. PageSpec, for example, is row 17 and
// still owns entries 51 to 53 of YmcTexts, all three holding the same string.
#define YMC_ROW_ID1(id, a) id,
// The enumerators count up from 0 in list order, and Count, placed after the last row, is the
// number of rows and sizes YmcTexts as 3 * Count. MenuWrite is row 2, so its forms sit at entries
// 6, 7 and 8: Ukrainian, Russian, English. A row may be added or moved in the list without
// touching anything else, as ids and strings move together. The exception is the run from
// RowNumber to RowGas, which SensorRowTitles walks by number: a row put between them becomes one
// more sensor table title and shifts those after it.
enum class YmcRow { YMC_TEXT_ROWS(YMC_ROW_ID3, YMC_ROW_ID1) Count };
#undef YMC_ROW_ID3
#undef YMC_ROW_ID1
// clang-format on

extern const std::array<const char*, 3 * int(YmcRow::Count)> YmcTexts;

// A row's text in the interface language.
QString YmcText(YmcRow row);

// Titles of the sensor table's rows 0..10, in the interface language.
QStringList SensorRowTitles();
