/*
 * Holds the captions and names of the controller's archive grids in Ukrainian, Russian and
 * English, and looks them up by column, sensor index or event code. The caption tables are flat,
 * with three strings in that order for each column, so position alone links a text to its column.
 * Event names instead carry their code and are searched, with the first entry as the answer for an
 * unknown one. Both lookup functions return text for the language in use at the time of the call,
 * so grids already filled do not follow a language change.
 */
#include "telemech/YmcArcTexts.h"

#include "shell/Language.h"
#include "shell/ProgramState.h"

// clang-format off
const std::array<const char*, 3 * 15> OperArcCaptions = {
    "ном.зап.", "ном.зап.", "rec.no.",
    "дата час", "дата время", "date time",
    "адр.МВ", "адр.МВ", "MV addr.",
    "стан датчика", "сост.датчика", "sensor state",
    "кількість Err", "число Err", "Err count",
    "рівень", "уровень", "level",
    "температура", "температура", "temperature",
    "густина", "плотность", "density",
    "об'єм", "объём", "volume",
    "маса", "масса", "mass",
    "% заповнення", "% заполнения", "% filling",
    "тиск", "давление", "pressure",
    "загазованість", "загазованность", "gas contamination",
    "стан приладу пот.", "сост.прибора тек.", "device state cur.",
    "стан приладу нак.", "сост.прибора нак.", "device state acc.",
};

// Keep three strings per column. A missing one shifts all later captions and still compiles,
// leaving a null pointer as the last entry. The variable type has its caption here although its
// column is hidden.
const std::array<const char*, 3 * 8> ChgArcCaptions = {
    "ном.зап.", "ном.зап.", "rec.no.",
    "дата час", "дата время", "date time",
    "адреса змінної", "адрес переменной", "variable address",
    "тип змінної", "тип переменной", "variable type",
    "рівень доступу", "уровень доступа", "access level",
    "ім'я параметра", "имя параметра", "parameter name",
    "старе значення", "старое значение", "old value",
    "нове значення", "новое значение", "new value",
};

// The date appears twice on purpose: column 1 comes from the page head and column 3 from inside
// the block, which is shown only when the block CRC holds.
const std::array<const char*, 3 * 6> AlarmPageCaptions = {
    "ном.зап.", "ном.зап.", "rec.no.",
    "дата час", "дата время", "date time",
    "сер.ном.", "сер.ном.", "ser.no.",
    "дата час", "дата время", "date time",
    "біти за добу", "биты за сутки", "bits per day",
    "сек.за добу", "сек.в сутках", "sec. per day",
};

// The order follows the columns that sensorRecordToRow fills, after the title in column 0.
const std::array<const char*, 3 * 8> SensorAlarmCaptions = {
    "ім'я", "имя", "name",
    "сек.ПОЧАТКУ аварії", "сек.НАЧАЛА аварии", "alarm START sec.",
    "сек.КІНЦЯ аварії", "сек.ОКОНЧ. аварии", "alarm END sec.",
    "сум. трив.в сек.", "сумм. длит.в сек.", "total dur. in sec.",
    "кількість повторів", "число повторов", "repeat count",
    "адреса датчика на шині", "адрес датчика на шине", "sensor address on the bus",
    "стан обмінів по шині", "состояние обменов по шине", "bus exchange state",
    "кількість помилок обмінів", "число ошибок при обменах", "exchange error count",
};

namespace {
// Three titles of three languages each. The first one serves all the reserve places, so the table
// is shorter than the rows it names.
constexpr std::array<const char*, 9> kSpareTitles = {
    "Рез.", "Рез.", "Reserve",
    "Uзовн", "Uвн.", "Uext.",
    "Uбат", "Uбат", "Ubat",
};
// 24 sensors, 5 reserves and the 2 voltages make 31, which must stay equal to kYmcSensorAlarms or
// some rows lose their title.
constexpr int kSensors = 24;
constexpr int kSpares = 5;
} // namespace

// The 0x0FFF entry must stay first, because ControllerEventName falls back to index 0. The order
// of the others does not matter as long as each code is unique.
const std::array<ControllerEvent, 22> ControllerEventNames = {{
    {0x0FFF, "--\"\"--", "--\"\"--", "--\"\"--"},
    {0x0000, "Заводський номер", "Заводской номер", "Factory number"},
    {0x0010, "Дата ініціалізації", "Дата инициализации", "Initialization date"},
    {0x0020, "Адреси датчиків", "Адреса датчиков", "Sensor addresses"},
    {0x0030, "Резерв", "Резерв", "Reserve"},
    {0x0040, "Назва організації", "Название организации", "Name organization"},
    {0x0050, "Адреса", "Адрес", "Address"},
    {0x0060, "EIC", "EIC", "EIC"},
    {0x0200, "Дата/Час", "Дата/время", "Date/Time"},
    {0x0210, "Корекція часу", "Коррекция времени", "Time Correction"},
    {0x0220, "Автопереведення З/Л", "Автоперевод З/Л", "Automatic transfer R/L"},
    {0x0230, "Запис опер.архіву зовніш.харчування", "Зап.опер.архива внеш.питание",
     "Write operational archive external power supply"},
    {0x0240, "Запис опер.архіву батарейка", "Зап.опер.архива батарейка", "Write of operational archive battery"},
    {0x0250, "Час опитування датчиків внеш.пит", "Вр.опроса датчиков внеш.пит.", "External power sensors polling time"},
    {0x0260, "Час опитування датчиків живлення батар.", "Вр.опроса датчиков пит.батар.",
     "Polling time for battery power sensors"},
    {0x0270, "Швидкість Modbus", "Скорость  Modbus", "Modbus speed"},
    {0x0600, "Оператор A", "Оператор А", "Operator A"},
    {0x0610, "Оператор B", "Оператор B", "Оператор B"},
    {0x0620, "Оператор C", "Оператор C", "Оператор C"},
    {0x0630, "Адміністратор", "Администратор", "Administrator"},
    {0x0640, "Повірник", "Поверитель", "Verifier"},
    {0x0650, "Паролі ABCD", "Пароли ABCD", "Passwords ABCD"},
}};
// clang-format on

QString SensorAlarmTitle(int i)
{
    if (i < 0 || i >= kSensors + kSpares + 2)
        return {};
    // Indexes 0 to 23 give S01 to S24, padded to two digits.
    if (i < kSensors)
        return QStringLiteral("S%1").arg(i + 1, 2, 10, QLatin1Char('0'));
    // Indexes 24 to 28 all take title 0. Index 29 gives 29 - 24 - 5 + 1 = 1, the external voltage,
    // and 30 gives 2, the battery.
    const int row = i < kSensors + kSpares ? 0 : i - kSensors - kSpares + 1;
    return Tx(kSpareTitles, 3 * row);
}

QString ControllerEventName(std::uint16_t code)
{
    // Starting at the first entry means found is never null, so an unknown code shows the ditto
    // mark instead of an empty cell.
    const ControllerEvent* found = &ControllerEventNames[0];
    for (const ControllerEvent& e : ControllerEventNames)
        if (e.code == code) {
            found = &e;
            break;
        }
    const int lang = St().LanguageIndex;
    // Index 2 is Russian and 3 English; any other value gives Ukrainian.
    return QString::fromUtf8(lang == 2 ? found->ru : lang == 3 ? found->en : found->uk);
}
