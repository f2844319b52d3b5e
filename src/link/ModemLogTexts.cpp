/*
 * Holds the keywords the log scanner searches for and the messages printed for them, tied together
 * by position. Messages are stored flat, as triples in the order Ukrainian, Russian, English, and
 * the accessors hand Tx() the index of a triple's first string. Keywords contain no blanks because
 * the scanner strips them from its lines before comparing. An entry added or moved in a keyword
 * table needs the matching change in its message table, or in kErrorRow for errors.
 */
#include "link/ModemLogTexts.h"

#include "shell/Language.h"

#include <array>

namespace {
// TCPCLOSED contains CLOSED, so it has to be searched first to get its own message.
constexpr std::array<const char*, ModemLogErrorCount> kErrorKeys = {
    "ERROR", "+CPIN:NOT", "CONNECTFAIL", "TCPCLOSED", "CLOSED",
};
// Message triple of each error keyword ("TCPCLOSED" says what "CONNECTFAIL" says).
constexpr std::array<int, ModemLogErrorCount> kErrorRow = {0, 3, 6, 6, 9};
// kErrorRow holds indexes into this array: keyword 3, TCPCLOSED, has row 6 and so shares the three
// server connection texts with keyword 2.
constexpr std::array<const char*, 12> kErrorTexts = {
    "ПОМИЛКА ВИКОНАННЯ КОМАНДИ", "ОШИБКА ВЫПОЛНЕНИЯ КОМАНДЫ", "COMMAND EXECUTION ERROR",
    "ПОМИЛКА SIM КАРТИ", "ОШИБКА SIM КАРТЫ", "SIM ERROR",
    "ПОМИЛКА З’ЄДНАННЯ З СЕРВЕРОМ", "ОШИБКА СОЕДИНЕНИЯ С СЕРВЕРОМ", "ERROR CONNECTING TO THE SERVER",
    "ПОМИЛКА ПЕРЕДАЧІ ДАНИХ НА СЕРВЕР", "ОШИБКА ПЕРЕДАЧИ ДАННЫХ НА СЕРВЕР", "ERROR IN DATA TRANSFER TO SERVER",
};

// AT+CREG? stands before AT+CREG, which it contains; the other way round the shorter one would
// match first and the query would get the wrong text.
constexpr std::array<const char*, ModemLogCommandCount> kCommands = {
    "AT+CSQ", "AT+GSMBUSY", "AT+CNUM", "AT+GSN", "AT+CREG?", "AT+CGATT?", "AT+CGATT=1", "AT+CSTT=",
    "AT+CIICR", "AT+CIFSR", "AT+CIPSTART=", "AT+CIPSEND", "AT+COPS", "AT+CREG", "AT+CUSD", "AT+IFC",
};
// The size follows the command count, but a forgotten string does not stop the build: the end of
// the array is then filled with null pointers.
constexpr std::array<const char*, 3 * ModemLogCommandCount> kCommandTexts = {
    "рівень сигналу", "уровень сигнала", "signal level",
    "заборонити всі вхідні дзвінки", "запретить все входящие звонки", "bar all incoming calls",
    "номер телефону", "номер телефона", "phone number",
    "запит IMEI", "запрос IMEI", "IMEI query",
    "чи зареєстровані ми в мережі", "зарегистрированы ли мы в сети", "are we registered online",
    "контроль підключення до послуги GPRS", "контроль подключения к услуге GPRS",
    "control of connection to GPRS service",
    "підключення до GPRS", "подключение к GPRS", "connection to GPRS",
    "задати точку доступу", "задать точку доступа", "set access point",
    "запит на отримання IP", "запрос на получение IP", "request for an IP",
    "запит власного IP", "запрос собственного IP", "requesting own IP",
    "встановлення TCP-з’єднання з сервером", "установка TCP-соединения с сервером",
    "establishing a TCP connection with the server",
    "кількість переданих", "кол-во передаваемых", "number of transmitted",
    "запит інформації про оператора", "запрос информации о операторе", "operator information request",
    "запит типу реєстрації мережі", "запрос типа регистрации сети", "network registration type query",
    "USSD запит", "USSD запрос", "USSD request",
    "налаштування передачі", "настройка передачи", "transmission setup",
};

// The order is that of the ModemLogKey values, which index this table and the scanner's seen
// flags.
constexpr std::array<const char*, ModemLogKey::Count> kKeys = {
    "+CPIN:READY", "CallReady", "+CSQ:", "+CNUM:", "AT+CSTT", "AT+CIPSTART", "CONNECTOK", "CLOSEOK",
};
// The first two triples are equal: the scanner reports whichever of the two keywords it finds and
// marks both as seen.
constexpr std::array<const char*, 3 * ModemLogKey::Count> kKeyLabels = {
    "Модем ВКЛ", "Модем ВКЛ", "Modem ON",
    "Модем ВКЛ", "Модем ВКЛ", "Modem ON",
    "Рівень сигналу", "Уровень сигнала", "Signal level",
    "Телефон", "Телефон", "Phone",
    "APN", "APN", "APN",
    "Сервер", "Сервер", "Server",
    "З’єднання з сервером встановлено", "Соединение с сервером установлено",
    "The connection to the server is established",
    "Розрив з’єднання", "Разрыв соединения", "Breaking the connection",
};

// One triple per ContrModMsg, in its order.
constexpr std::array<const char*, 36> kWindowTexts = {
    "Контроль роботи модему", "Контроль работы модема", "Modem control",
    "інф. модем: ", "инф. модем: ", "inf. modem: ",
    "Зупинка - клавіша \"F10\" або \"Space\"", "Останов  - клавиша   \"F10\" или \"Space\"",
    "Stop - key \"F10\" or \"Space\"",
    "рівень сигналу - ", "уровень сигнала - ", "signal level - ",
    "телефон - ", "телефон - ", "telephone - ",
    "APN - ", "APN - ", "APN - ",
    "сервер - ", "сервер - ", "server - ",
    "порт -  ", "порт   - ", "port -  ",
    "старт контролю роботи модему", "старт контроля работы модема", "modem control start",
    "контроль роботи модему - YES", "контроль работы модема - НОРМА", "modem operation control - YES",
    "помилки зв’язку: ", "ошибки связи: ", "communication errors: ",
    " сек. ", " сек.", " sec. ",
};
} // namespace

// at() throws on an index outside the table instead of reading past it.
const char* ModemLogErrorKeyword(int i) { return kErrorKeys.at(i); }
QString ModemLogErrorText(int i) { return Tx(kErrorTexts, kErrorRow.at(i)); }
const char* ModemLogCommand(int i) { return kCommands.at(i); }
// Command 10, AT+CIPSTART=, starts at string 30, the TCP connection texts.
QString ModemLogCommandText(int i) { return Tx(kCommandTexts, 3 * i); }
const char* ModemLogKeyword(int i) { return kKeys.at(i); }
QString ModemLogKeyLabel(int i) { return Tx(kKeyLabels, 3 * i); }
// SignalPrefix is 3, so its triple starts at string 9; a new ContrModMsg value needs three more
// strings and a larger array size.
QString ContrModText(ContrModMsg msg) { return Tx(kWindowTexts, 3 * int(msg)); }
