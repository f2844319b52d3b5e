/*
 * Keeps the window's wording in one row list that is expanded twice: here into the row
 * identifiers, and in the source file into the text array. Because both come from the same list in
 * the same order, a row's number and the position of its texts cannot drift apart. Callers name a
 * row and go through QvuText, which turns the row into the index of its first text; the language
 * then selects one of the three. Rows may be inserted or moved freely as long as code refers to
 * them by identifier and not by number.
 */
#pragma once
// Texts of the serial transfer unit's window: language triples (Ukrainian,
// Russian, English), entry 3 × row + LanguageIndex − 1.

#include <QString>
#include <array>

// clang-format off
#define QVU16_ROWS(T) \
    T(Caption, "ОКЛ-4-16", "ОКЛ-4-16", "ОКЛ-4-16") \
    T(CmdState, "СТАН", "СОСТОЯНИЕ", "STATE") \
    T(CmdRead, "ЧИТАННЯ", "ЧТЕНИЕ", "READ") \
    T(CmdTest, "ТЕСТ", "ТЕСТ", "TEST") \
    T(CmdErase, "СТЕРТИ", "СТЕРЕТЬ", "ERASE") \
    T(MnuDebugger, "НАЛАГОДЖУВАЧ", "ОТЛАДЧИК", "DEBUGGER") \
    T(StartZone, "Зона початку читання", "Зона начала чтения", "First zone to read") \
    T(LastZone, "Остання зона", "Последняя зона", "Last zone") \
    T(StartBlock, "с.п.", "с.н.", "f.b.") \
    T(EndBlock, "с.к.", "с.к.", "l.b.") \
    T(Version, "Версія  ОКЛ", "Версия  ОКЛ", "ОКЛ version") \
    T(Stop, "Стоп", "Стоп", "Stop") \
    T(Banner, "Дані ОКЛ не прочитані", "Данные ОКЛ не прочитаны", "ОКЛ data not read") \
    T(NoZone, "N ...", "N ...", "N ...") \
    T(StNoData, "Немає даних", "Нет данных", "No data") \
    T(StIncomplete, "Запис неповний", "Запись неполная", "Incomplete record") \
    T(StNormal, "Нормальний запис", "Нормальная запись", "Normal record") \
    T(StBlockSum, "Помилка конт.сум.О", "Ошибка конт.сум.О", "Checksum error A") \
    T(StParamSum, "Помилка конт.сум.Д", "Ошибка конт.сум.Д", "Checksum error D") \
    T(StOldSoftware, "Стара версія прогр.", "Старая версия прогр.", "Old software") \
    T(StAfterTest, "Після тесту", "После теста", "After test") \
    T(StUnknown, "Невідомий стан ", "Неизвестное состояние ", "Unknown state ") \
    T(ErrPortInit, "ПОМИЛКА!!! ініціалізації порту ", "ОШИБКА!!! инициализации порта ", "ERROR!!! port initialisation ") \
    T(ErrZoneRange, "ПОМИЛКА!!! Зона початку читання > Останньої зони ", "ОШИБКА!!! Зона начала чтения > Последней зоны ", "ERROR!!! First zone to read > Last zone ") \
    T(ErrCreateFiles, "ПОМИЛКА!!! при створенні файлів ", "ОШИБКА!!! при создании файлов ", "ERROR!!! creating the files ") \
    T(ErrOpenFile, "Помилка відкриття файлу!!!", "Ошибка открытия файла!!!", "File open error!!!") \
    T(NoData, "Немає даних !!!", "Нет данных !!!", "No data !!!") \
    T(ReadStopped, "Читання перервано!!!", "Чтение прервано!!!", "Read stopped!!!") \
    T(ReadBad, "Читання ОКЛ - БРАК!!!", "Чтение ОКЛ - БРАК!!!", "ОКЛ read - FAULT!!!") \
    T(StateBad, "Читання стану ОКЛ - БРАК!!!", "Чтение состояния ОКЛ - БРАК!!!", "ОКЛ state read - FAULT!!!") \
    T(UnitUndefined, "Невизначений стан ОКЛ !!!", "Неопределенное состояние ОКЛ !!!", "Undefined ОКЛ state !!!") \
    T(UnitUnknown, "Стан ОКЛ не визначено!!!", "Состяние ОКЛ не определено!!!", "ОКЛ state not determined!!!") \
    T(TestUnfinished, "Тест ОКЛ незавершено!!!", "Тест ОКЛ незавершен!!!", "ОКЛ test unfinished!!!") \
    T(AfterTest, "ОКЛ після тесту!!!", "ОКЛ после теста!!!", "ОКЛ after test!!!") \
    T(AfterErase, "ОКЛ після стирання!!!", "ОКЛ после стирания!!!", "ОКЛ after erase!!!") \
    T(EraseOk, "Стирання ОКЛ - НОРМА", "Стирание ОКЛ - НОРМА", "ОКЛ erase - OK") \
    T(AskTest, "Тест ОКЛ запустити?", "Тест ОКЛ запустить?", "Start the ОКЛ test?") \
    T(AskErase, "Інформацію на ОКЛ стерти?", "Информацию на ОКЛ стереть?", "Erase the data on the ОКЛ?") \
    T(BannerTest, "ТЕСТ ОКЛ", "ТЕСТ ОКЛ", "ОКЛ TEST") \
    T(BannerErase, "Стирання даних з ОКЛ", "Стирание данных с ОКЛ", "Erasing the ОКЛ data") \
    T(TestStopped, "Тест ОКЛ перервано!!!", "Тест ОКЛ прерван!!!", "ОКЛ test stopped!!!") \
    T(EraseStopped, "Стирання ОКЛ перервано!!!", "Стирание ОКЛ прервано!!!", "ОКЛ erase stopped!!!") \
    T(TestLowPower, "Тест ОКЛ - мало живлення!!!", "Тест ОКЛ - мало питания!!!", "ОКЛ test - low supply!!!") \
    T(EraseLowPower, "Стирання ОКЛ - мало живлення!!!", "Стирание ОКЛ - мало питания!!!", "ОКЛ erase - low supply!!!") \
    T(TestBad, "Тест ОКЛ - БРАК!!!", "Тест ОКЛ - БРАК!!!", "ОКЛ test - FAULT!!!") \
    T(EraseBad, "Стирання ОКЛ - БРАК!!!", "Стирание ОКЛ - БРАК!!!", "ОКЛ erase - FAULT!!!") \
    T(TestOk, "Тест ОКЛ - НОРМА", "Тест ОКЛ - НОРМА", "ОКЛ test - OK") \
    T(NoGuard, "Немає налаштування тесту й стирання ОКЛ: ", "Нет настройки теста и стирания ОКЛ: ", "No ОКЛ test and erase setting: ") \
    T(DiagTitle, "Помилки обміну з ОКЛ", "Ошибки обмена с ОКЛ", "ОКЛ exchange errors") \
    T(DiagSent, "Помилки передані ОКЛ", "Ошибки переданные ОКЛ", "Errors reported by the ОКЛ") \
    T(DiagReceived, "Прийнята інформація від ОКЛ", "Принятая информация от ОКЛ", "Information received from the ОКЛ") \
    T(DiagNoAnswer, "Немає відповіді від ОКЛ", "Нет ответа от ОКЛ", "No answer from the ОКЛ") \
    T(DiagLength, "Помилкове число даних", "Ошибочное число данных", "Wrong data count") \
    T(DiagHead, "Інформація не ідентифікована", "Информация не идентифицирована", "Information not identified") \
    T(DiagSum, "Помилка контрольної суми", "Ошибка контрольной суммы", "Checksum error") \
    T(DiagParam, "Невірний параметр", "Неверный параметр", "Wrong parameter") \
    T(DiagSpeed, "Мало байт - втекла швидкість", "Мало байт - убежала скорость", "Too few bytes - speed drifted") \
    T(DiagCommand, "Помилкова команда", "Ошибочная команда", "Wrong command") \
    T(DataError, "Помилка даних в архіві \"", "Ошибка данных в архиве \"", "Data error in the archive \"") \
    T(DataErrorRec, "-№зап.", "-№зап.", "-rec.No.") \
    T(DataErrorAsk, "\" можливий невірний комерційний звіт!!! Зупинити читання?", "\" возможен неверный коммерческий отчет!!! Остановить чтение?", "\" the commercial report may be wrong!!! Stop reading?") \
    T(LoadStopped, "Читання даних коректора перервано!!!", "Чтение данных корректора прервано!!!", "Corrector data read stopped!!!") \
    T(PortOpenError, "Помилка відкриття порту", "Ошибка открытия порта ", "Port open error") \
    T(ComError, "ПОМИЛКА COM порту", "ОШИБКА COM порта", "COM port ERROR")

// Takes the identifier from a row and drops its three texts. The macro has four parameters, so a
// row with a text left out or one too many does not compile; a comma inside the quotes does no
// harm. The backslash must stay the last character of a list line, or the list ends there.
#define QVU16_ROW_ID(id, a, b, c) id,
// Count comes after the last row and so equals the number of rows; it sizes the text array and
// must stay last. Caption is row 0 and owns entries 0 to 2, CmdState is row 1 and owns entries 3
// to 5. For CmdState with language index 3 the entry is 3 × 1 + 3 − 1 = 5, the English STATE.
// Count itself has no texts: 3 × Count is already one past the end of the array.
enum class Qvu16Row { QVU16_ROWS(QVU16_ROW_ID) Count };
#undef QVU16_ROW_ID
// clang-format on

extern const std::array<const char*, 3 * int(Qvu16Row::Count)> Qvu16Texts;
// Gives the text of a row in the current language. Some rows are only pieces of a message: NoGuard
// ends in a colon and a space because the settings file name is appended to it, and DataError ends
// with the opening quotation mark that DataErrorAsk closes. Spaces and quotation marks at the
// edges of such texts therefore belong to the message and must be kept when a text is changed.
QString QvuText(Qvu16Row row);
