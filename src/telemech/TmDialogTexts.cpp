/*
 * Holds the sensor dialog's wording as one flat table of string triples and looks a text up by its
 * TmDlg row. The link between the two is position alone: the triple at place n belongs to the
 * enumerator with value n, and nothing checks the match. Some entries are fragments that the
 * dialog joins with a label, a unit or a closing bracket, so their leading and trailing spaces and
 * open brackets matter. The table size follows from TmDlg::Count: a string too many does not
 * compile, but a missing one does, shifting the later texts and leaving a null pointer at the end.
 */
#include "telemech/TmDialogTexts.h"

#include "shell/Language.h"

#include <array>

namespace {
// Triples: Ukrainian, Russian, English, in the order of TmDlg.
// clang-format off
constexpr std::array<const char*, 3 * int(TmDlg::Count)> kTexts = {
    "Датчики телеметрії", "Датчики телеметрии", "Telemetry sensors",
    "Записати?", "Записать?", "Write?",
    "Зупин. модему", "Останов. модема", "Modem stop",
    "Читання", "Чтение", "Read",
    "Шаблон", "Шаблон", "Template",
    "Завантажити", "Загрузить", "Load",
    "Зберегти", "Сохранить", "Save",
    "Вихід", "Выход", "Exit",
    "Тип\nлічильника", "Тип\nсчетчика", "Meter\ntype",
    "розділ.CSV", "раздел.CSV", "CSV separator",
    "Файл параметрів лічильників", "Файл параметров счетчиков", "Meter parameter file",
    "Датчики - струмова\nпетля 4-20 мА", "Датчики - токовая\nпетля 4-20 мА", "Sensors - current\nloop 4-20 mA",
    "Пароль", "Пароль", "Password",
    "EIC", "EIC", "EIC",
    "Контрактн. час\n(година) ", "Контрактн. время\n(час) ", "Contract time\n(hour) ",
    "Автоперехід\nЗ/Л", "Автоперевод\nЗ/Л", "Auto switch\nW/S",
    "Організація", "Организация", "Organisation",
    "Адреса", "Адрес", "Address",
    "Код вводу", "Код ввода", "Input code",
    "Особовий рахунок", "Лицевой счет", "Personal account",
    "Назва лічильника", "Имя счетчика", "Meter name",
    "встановлення годинника по комп'ютеру", "установка часов по компьютеру", "set the clock from the computer",
    "дата", "дата", "date",
    "час", "время", "time",
    "Дискретний датчик", "Дискретный датчик", "Discrete sensor",
    "Аналогові датчики", "Аналоговые датчики", "Analog sensors",
    "Дискретні датчики", "Дискретные датчики", "Discrete sensors",
    "Оперативний архів", "Оперативный архив", "Operational archive",
    "Дельта зап.датчик ", "Дельта зап.датчик ", "Recording delta sensor ",
    "Вихід\nлічильника", "Выход\nсчетчика", "Meter\noutput",
    "Дільник", "Делитель", "Divider",
    "Макс. витрата: Qmax(м.куб./год)", "Макс. расход: Qmax(м.куб./час)", "Max. flow: Qmax(m3/h)",
    "Мін. витрата: Qmin(м.куб./год)", "Мин. расход: Qmin(м.куб./час)", "Min. flow: Qmin(m3/h)",
    "Перех. витрата: Qtrn(м.куб./год)", "Перех. расход: Qtrn(м.куб./час)", "Transit. flow: Qtrn(m3/h)",
    "Поріг чутлив.:Qtrs(м.куб./год)", "Порог чувствит.:Qtrs(м.куб./час)", "Sensitivity:Qtrs(m3/h)",
    "Показання лічильника", "Показания счетчика", "Meter reading",
    "Номер лічильника", "Номер счетчика", "Meter number",
    "Коеф.перетвор.", "Коэфф.преобраз.", "Pulse factor",
    "Серійний номер приладу", "Серийный номер прибора ", "Instrument serial number",
    "Помилка завдання типу датчика!", "Ошибка задания типа датчика!", "Encoder type setting error!",
    "Помилка введення, максимальна кількість символів -", "Ошибка ввода, максимальное кол-во символов -",
        "Input error, maximum number of characters -",
    "Помилка набору параметра - ", "Ошибка набора параметра - ", "Parameter dial error - ",
    "Помилка набору", "Ошибка набора - ", "Dial error -",
    "Дані записати?", "Данные записать?", "Write data?",
    "Помилка введення, параметра -", "Ошибка ввода, параметра - ", "Input error, parameter -",
    " Max (", " Max (", " Max (",
    " Min (", " Min (", " Min (",
    "Файл у форматі (*.tmw) (*.tmw)", "Файл в формате (*.tmw) (*.tmw)", "File in format (*.tmw) (*.tmw)",
    "Файли CSV (*.csv);;Усі файли (*)", "Файлы CSV (*.csv);;Все файлы (*)", "CSV files (*.csv);;All files (*)",
    "Записані параметри", "Записанные параметры", "Written parameters",
    "Вибрати файл", "Выбрать файл", "Choose the file",
    ", допустимий набір ", ", допустимый набор ", ", valid set is ",
};
// clang-format on
} // namespace

// Turns a row into the index of its triple's first string, the Ukrainian one, and leaves the
// choice among the three languages to Tx. TmDlg::MenuRead has the value 3, so its index is 9 and
// its strings are those at 9, 10 and 11. The text is looked up on each call, so a caption already
// set on a widget stays as it is until it is set again.
QString TmDlgText(TmDlg row)
{
    // TmDlg::Count is not a row: its index, 3 * 52 = 156, is one past the table's last string.
    return Tx(kTexts, 3 * int(row));
}
