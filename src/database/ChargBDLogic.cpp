/*
 * Supplies the polling window's wording and the plain logic behind its lists. List lines are cut
 * into fields by character position, and the corrector search compares those same fields with what
 * the user typed, so the layout of a line is known in one place. Texts lie in flat arrays of
 * language triples, and the small lookup functions turn a row or button number into the index of a
 * triple. A separate pair of functions stores three panel heights in a text file and reads them
 * back in the same order.
 */
#include "database/ChargBDLogic.h"

#include "common/StrUtil.h"
#include "common/TextFile.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"
#include "shell/WindowDefaults.h"

namespace {

// Three neighbouring entries make one row, in the order Ukrainian, Russian, English, and the rows
// follow the ChargBDText enum. Busy is 6, for example, so its triple starts at index 18. A new
// text needs its enum name at the same place, or the texts after it shift to wrong names.
const char* const kTexts[] = {
    // Caption
    "БД", "БД", "DB",
    "Не вибрано прилад!!!", "Не выбран прибор!!!", "No device chosen!!!",
    "Не вибрано групу!!!", "Не выбрана группа!!!", "No group chosen!!!",
    "запустити опитування коректора - ", "запустить опрос корректора - ", "start polling the corrector - ",
    "немає даних!!!", "нет данных!!!", "no data!!!",
    "В БД немає даних!!!", "В БД нет данных!!!", "No data in the DB!!!",
    "Зайнято !!!", "Занято !!!", "Busy !!!",
    "режим вибіркового опитування - група!!! Корекцію заборонено",
    "режим выборочного опроса - группа!!! Коррекция запрещена",
    "group polling mode!!! Changes are not allowed",
    "Немає завдань", "Нет заданий", "No tasks",
    "немає запущених процесів", "нет запущенных процессов", "no process is running",
    "Вікна перегляду очистити?", "Окна просмотра очистить?", "Clear the log windows?",
    "Немає зареєстрованих приладів!!!", "Нет зарегистрированных приборов!!!", "No registered devices!!!",
    "Немає відмічених приладів!!!", "Нет отмеченных приборов!!!", "No devices ticked!!!",
    "Пошук", "Поиск", "Search",
    "Фл. встановити", "Фл. установить", "Set flags",
    "Прапорці скинути", "Флаги сбросить", "Clear flags",
    "пошук коректора та встановлення прапорців", "поиск корректора и установка флагов",
    "find a corrector and set flags",
    "розклад опитування", "расписание опроса", "polling schedule",
    "коректор", "корректор", "corrector",
    "група опитування", "группа опроса", "polling group",
    "стан опитування", "состояние опроса", "polling state",
    "очік. з'єднання", "ожид. соединения", "awaiting connection",
    "час з'єднання", "время соединения", "connection time",
    "залишилось повторів", "осталось повторов", "repeats left",
    "кількість повторів", "кол-во повторов", "repeats",
    "наст. спроба", "след. попытка", "next attempt",
    "Послідовність опитування", "Последовательность опроса", "Polling sequence",
    "Поточні повідомлення", "Текущие сообщения", "Current messages",
    "Вікно недоступне: ", "Окно недоступно: ", "Window not available: ",
    "Синхронізація", "Синхронизация", "Synchronisation",
    "час (хв.) до-\"Wait.000\"", "время (мин.) до-\"Wait.000\"", "time (min.) to \"Wait.000\"",
    "час (хв.) до-\"Start.000\"", "время (мин.) до-\"Start.000\"", "time (min.) to \"Start.000\"",
};
// Stops the build when a text is missing or the enum has grown without one. It checks the number
// of entries and not their order.
static_assert(std::size(kTexts) == 3 * ChargBDText::Count);

// One triple for each tool button, in the button order that kCaptions also follows; the two arrays
// have to be changed together.
const char* const kHints[] = {
    "Запуск циклічного опитування", "Запуск циклического опроса", "Start cyclic polling",
    "Сховати", "Скрыть", "Hide",
    "Вибіркове опитування коректор", "Выборочный опрос корректор", "Selective poll of a corrector",
    "Опитування групи коректорів", "Опрос группы корректоров", "Poll a group of correctors",
    "Звіт", "Отчет", "Report",
    "Конфігуратор параметрів опитування коректора", "Конфигуратор параметров опроса корректора",
    "Corrector polling configurator",
    "Конфігуратор параметрів групового опитування", "Конфигуратор параметров группового опроса",
    "Group polling configurator",
    "Склад газу", "Состав газа", "Gas composition",
    "Графіки коректора", "Графики корректора", "Corrector graphs",
    "Графіки групи", "Графики группы", "Group graphs",
    "Зберегти файл  *.ybd", "Сохранить файл  *.ybd", "Save file  *.ybd",
    "Відкрити файл  *.ybd", "Открыть файл  *.ybd", "Open file  *.ybd",
    "Довідка", "Справка", "Help",
    "Таблиці бази даних", "Таблицы базы данных", "Database tables",
    "Очистити вікна перегляду", "Очистить окна просмотра", "Clear the log windows",
    "Зупинка опитування", "Останов опроса", "Stop polling",
    "Вимкнення звуку", "Отключение звука", "Sound off",
    "Налаштування...", "Настройка...", "Settings...",
    "Закрити вікно \"БД\"", "Закрыть окно \"БД\"", "Close the \"DB\" window",
};

// Captions of the tool buttons (the hints above say the whole).
const char* const kCaptions[] = {
    "Цикл", "Цикл", "Cycle",
    "Черговий", "Дежурный", "Standby",
    "Коректор", "Корректор", "Corrector",
    "Група", "Группа", "Group",
    "Звіт", "Отчет", "Report",
    "Конф.кор.", "Конф.кор.", "Corr.conf.",
    "Конф.груп.", "Конф.груп.", "Grp.conf.",
    "Газ", "Газ", "Gas",
    "Граф.кор.", "Граф.кор.", "Corr.graph",
    "Граф.груп.", "Граф.груп.", "Grp.graph",
    "Зберег.", "Сохр.", "Save",
    "Відкр.", "Откр.", "Open",
    "Довідка", "Справка", "Help",
    "Таблиці", "Таблицы", "Tables",
    "Очист.", "Очист.", "Clear",
    "Стоп", "Стоп", "Stop",
    "Звук", "Звук", "Sound",
    "Налашт.", "Настр.", "Setup",
    "Закрити", "Закрыть", "Close",
};

// The polling modes as the window shows them.
const char* const kModes[] = {
    "опитування вимкнено", "опросы выключены", "polling off",
    "вибіркове опитування - приладу", "выборочный опрос - прибора", "selective poll - device",
    "вибіркове опитування - група", "выборочный опрос - группа", "selective poll - group",
    "опитування за часом", "опрос по времени", "timed polling",
};

}   // namespace

QString ChargBDCaption(int button) { return Tx(kCaptions, button * 3); }
// The range test comes before the lookup because regime is used as an array index: 3 reads the
// triple at 9, while -1 or 4 gives an empty text.
QString ChargBDModeText(int regime) { return regime >= 0 && regime <= 3 ? Tx(kModes, regime * 3) : QString(); }

const std::array<const char*, 16> ChargBDModelNames = {
    "ЗЕПТ-1.01", "ЗЕПТ-1.02Р", "ЗЕПТ-1.02РВ", "ЗЕПТ-2.01Р", "СОРН-1.01", "СОРН-1.01ВЧ", "СОРН-1.02", "СОРН-2.01",
    "СОРН-2.01ВЧ", "СОРН-2.02", "ФЗЛ-1.01", "ФЗЛ-1.02", "ГОСЬ-01", "ГОСЬ-02", "ФЗK-1.01", "ФЗK-1.02"};

QString ChargBDTx(int row) { return Tx(kTexts, row * 3); }
QString ChargBDHint(int button) { return Tx(kHints, button * 3); }

// The field has a fixed width of 11 characters, so a shorter type is filled up with blanks, which
// are removed here to make it comparable with typed text.
QString CorrectorTypeAt(const QString& line) { return StripSpaces(line.mid(0, 11)); }
// The serial runs from character 14 to the first blank: six digits would not
// fit the five characters 14-18.
QString CorrectorSerialAt(const QString& line) { return line.mid(13).section(u' ', 0, 0); }
// Blanks inside the name go too, not just those at its ends. The search strips its owner text in
// the same way, so differences in spacing do not prevent a match.
QString CorrectorOwnerAt(const QString& line) { return StripSpaces(line.mid(20, 32)); }
// Unlike the other fields, the name keeps its inner blanks, as the schedule later looks the group
// up by this text.
QString GroupNameAt(const QString& line) { return line.left(20).trimmed(); }
QString GroupPlanAt(const QString& line) { return StripSpaces(line.mid(20)); }

// A line has to meet all the criteria that were filled in; an empty one is passed over. To find
// the next match, call again with the last result plus one. A start at or past the end of the list
// gives -1, and a negative start searches from the first line.
int FindCorrectorLine(const QStringList& lines, const CorrectorSearch& search, int start)
{
    const QString type = StripSpaces(search.type);
    const QString serial = StripSpaces(search.serial);
    const QString owner = StripSpaces(search.owner);
    // Without this test a search with no criteria would accept the first line it looked at. Input
    // made of blanks alone also ends here.
    if (type.isEmpty() && serial.isEmpty() && owner.isEmpty())
        return -1;
    for (int i = std::max(0, start); i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (!type.isEmpty() && CorrectorTypeAt(line) != type)
            continue;
        // The line's serial is filled with zeros on the left to six characters before the
        // comparison, so 123 in the list is matched as 000123. The typed serial is passed on
        // without padding.
        if (!serial.isEmpty() && !SerialMatches(serial, PadLeft(u'0', CorrectorSerialAt(line), 6)))
            continue;
        // The owner is a partial, case-sensitive match, whereas the type must be equal. The text
        // is looked for in the first 30 characters left after the blanks are removed.
        if (!owner.isEmpty() && !CorrectorOwnerAt(line).left(30).contains(owner))
            continue;
        return i;
    }
    return -1;
}

// The order of the three numbers is the file format: LoadTrackFile tells them apart by their line
// alone.
void SaveTrackFile()
{
    const WindowDefaults& w = WinDefaults();
    WriteTextLines(ProgramPath(QString::fromLatin1(TrackFileRel)),
                   {QString::number(w.ChSplitPos), QString::number(w.QSplitPos), QString::number(St().BDWinHeight)});
}

void LoadTrackFile()
{
    const auto lines = ReadTextLines(ProgramPath(QString::fromLatin1(TrackFileRel)));
    // A missing or short file leaves all three current heights as they are.
    if (!lines || lines->size() < 3)
        return;
    // Each number is judged by itself, so one unreadable line does not discard the other two.
    bool a = false, b = false, c = false;
    const int ch = lines->at(0).trimmed().toInt(&a), q = lines->at(1).trimmed().toInt(&b);
    const int bd = lines->at(2).trimmed().toInt(&c);
    WindowDefaults& w = WinDefaults();
    // Zero and negative heights are refused, and the value already set stays.
    if (a && ch > 0)
        w.ChSplitPos = ch;
    if (b && q > 0)
        w.QSplitPos = q;
    // The upper limit belongs to the 16-bit field: without it 65537 would be stored as 1.
    if (c && bd > 0 && bd < 65536)
        St().BDWinHeight = std::uint16_t(bd);
}
