/*
 * Holds the data side of the group write: settings and customer files are read into plain lists,
 * DgfStepValue turns the chosen input into the value of a step, and WriteGroupParam checks that
 * value and requests its write. The step number, from 1 to DgfGroupSize, is the shared key of the
 * item names, kItems, the list order and the required steps. Dgf() and DgfInput() are single
 * shared instances, so a value is taken as it stands when its step runs. DgfListRows takes its
 * values from the corrector window, not from the input, and WriteDgfReport saves such rows as
 * text.
 */
#include "newcorr/DgfGroup.h"

#include "classic/CorrView.h"
#include "classic/ParamChoices.h"
#include "classic/ParamTable.h"
#include "common/Clock.h"
#include "common/StrUtil.h"
#include "common/TextFile.h"
#include "newcorr/ParamExchange.h"
#include "platform/PasswordVault.h"
#include "shell/Language.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/StateTables.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>

namespace {

// One triple per DgfTx, in its order.
const char* const kTexts[] = {
    "Запис групи параметрів ДГФ", "Запись группы параметров ДГФ", "DGF parameter group entry",
    "Фізособи", "Физлица", "Individuals",
    "Комбут", "Комбыт", "Communal life",
    "роздільник CSV", "раздел.CSV", "CSV delimiter",
    "Особовий рахунок / Код вузла обліку", "Лицевой счет / Код узла учета", "Personal account / Account code",
    "ПАРОЛЬ АМІНІСТРАТОР", "ПАРОЛЬ АМИНИСТРАТОР", "PASSWORD AMINISTRATOR",
    "Файл із параметрами фізосіб", "Файл с параметрами физлиц", "File with parameters of individuals",
    "Файл із параметрами комбуту", "Файл с параметрами  комбыта", "Combate parameters file",
    "Файл параметрів лічильників", "Файл параметров счетчиков", "Counter Parameter File",
    "годинник ДГФ", "часы ДГФ", "DGF watch",
    "встановл.годинника по комп’ютеру", "установка часов по компьютеру", "computer clock setting",
    "дата час", "дата/время", "date/time",
    "Контрактний час (година)", "Контрактн. время(час) ", "Contract time(hour)",
    "Автопереведення З/Л", "Автоперевод З/Л", "Automatic transfer R/L",
    "особовий рахунок / код вузла обліку", "лицевой счет / код узла учета", "personal account / account code",
    "клієнт / організація", "клиент / организация", "client / organization",
    "адреса", "адрес", "address",
    "EIC", "EIC", "EIC",
    "Заводський номер лічильника", "Заводской номер счетчика", "Factory number of the meter",
    "Редактор", "Редактор", "Editor",
    "Тип лічильника", "Тип счетчика", "Meter type",
    "Вихід лічильника", "Выход счетчика", "Meter output",
    "Коеф.перетворення.(імп./м.куб)", "Коэфф.преобраз.(имп./м.куб)", "Conversion coeff.(imp./m.cube)",
    "Макс. витрати газу: Qmax (м.куб. / год)", "Макс. расход газа:Qmax(м.куб./час)",
    "Max. gas consumption: Qmax (m.cub./h.)",
    "Мін. витрата газу: Qmin (м.куб. / год)", "Мин. расход газа:Qmin(м.куб./час)",
    "Min. gas consumption: Qmin (m.cub./h.)",
    "Перех.витрата газу:Qtrn(м.куб./час)", "Перех. расход газа:Qtrn(м.куб./час)",
    "Transient gas consumption:Qtrn(m.cub./h.)",
    "Поріг чутливості: Qtrs (м.куб./год)", "Порог чувствит.:Qtrs(м.куб./час)", "Sensitivity threshold :Qtrs(m.cub./h.)",
    "Показники лічильника", "Показания счетчика", "Meter reading",
    "Типорозмір", "Типоразмер", "Size",
    "<-помилка запису", "<-ошибка записи", "<-write error",
    "Перевір параметри лічильника", "Проверь параметры счетчика!!!", "Check counter parameters",
    "Серійний номер ДГФ", "Серийный номер ДГФ ", "Serial number of DGF",
    "Старт процесу запису параметрів ДГЛ", "Старт процесса записи параметров ДГФ",
    "Starting the process of recording DGF parameters",
    "Вихід із вікна", "Выход из окна", "Exit the window",
    "Відкрити файл із клієнтською базою фізосіб", "Открыть файл с клиентской базой физлиц",
    "Open a file with a client base of individuals",
    "Відкрити файл із клієнтською базою комбуту", "Открыть файл с клиентской базой комбыта",
    "Open a file with a customer base",
    "Відкрити файл із модельним рядом лічильників", "Открыть файл с модельным рядом счетчиков",
    "Open a file with a model range of counters",
    "старт пошуку клієнта за особовим рахунком або за кодом вузла обліку",
    "старт поиска клиента по лицевому счету или по коду узла учета",
    "start searching for a client by personal account or by metering node code",
    "роздільник елементів у файлах \"*.csv\"", "разделитель элементов в файлах \"*.csv\"",
    "element separator in \"*.csv\" files",
    "при встановленому позначок годинник приладу \nсинхронізується з годинником комп’ютера",
    "при установленном флаге часы прибора\nсинхронизируются с часами компьютера",
    "when the flag is set, the device clock is \nsynchronized with the computer clock",
    "вул.", "ул.", "st.",
    " буд. ", " д.", " h. ",
    " кв. ", " кв. ", " ap. ",
    "Записати дані ДГФ?", "Данные DGF записать?", "Write DGF data?",
    "Помилка даних: \"", "Ошибка данных: \"", "Data error: \"",
    "Помилка набору", "Ошибка набора - ", "Dial error -",
    "запис ", "запись ", "write ",
    "читання програмованих параметрів", "чтение программируемых параметров", "reading programmable parameters",
    "запис пароля", "запись пароля", "password entry",
    "Запис параметрів ДГФ", "Запись параметров ДГФ", "Recording DGF parameters",
    "Запис ДГФ", "Запись ДГФ", "DGF record",
    "Зупинка - клавіша \"F10\" або \"Space\"", "Останов  - клавиша   \"F10\"  или \"Space\"",
    "Stop - key \"F10\" or \"Space\"",
    "Записані параметри", "Записанные параметры", "Recorded parameters",
    "ДГФ №", "ДГФ №", "DGF №",
    "У файлі клієнтів є рядки, коротші за список колонок; їхні порожні клітинки не заповнено. Рядки: ",
    "В файле клиентов есть строки короче списка колонок; их пустые клетки не заполнены. Строки: ",
    "The customer file has lines shorter than the column list; their missing cells stay empty. Lines: ",
    "Файл клієнтів не знайдено: ", "Файл клиентов не найден: ", "Customer file not found: ",
    "У файлі клієнтів немає жодного рядка даних: ", "В файле клиентов нет ни одной строки данных: ",
    "The customer file holds no data line: ",
    "Не записані параметри ДГФ (немає відповіді або відмова приладу): ",
    "Не записаны параметры ДГФ (нет ответа или отказ прибора): ",
    "DGF parameters not written (no answer or refused by the device): ",
    "Запис ДГФ зупинено: значення не пройшло перевірку - ", "Запись ДГФ остановлена: значение не прошло проверку - ",
    "DGF write stopped: a value failed its check - ",
    "Не вдалося записати файл звіту: ", "Не удалось записать файл отчета: ", "Could not write the report file: ",
    "Файл списку колонок не знайдено: ", "Файл списка колонок не найден: ", "Column list file not found: ",
    "Файл у форматі (*.csv)", "Файл в формате (*.csv)", "File in format (*.csv)",
};

// One triple per step, in the order of kItems. DgfItemName finds step 4 at index 9, so an entry
// added or moved here has to be matched there.
const char* const kItemNames[] = {
    "Лицьовий рахунок/Код підприємства", "Лицевой счет/Код предприятия", "Personal account/Enterprise code",
    "Населений пункт/Підприємство", "Населенный пункт/Предприятие", "Locality/Company",
    "Адреса", "Адрес", "Address",
    "Тип лічильника", "Тип счетчика", "Meter Type",
    "EIC", "EIC", "EIC",
    "Коефіц.перетвор.", "Коэфф.преобраз.", "Conversion factor",
    "Макс.витрата газу", "Макс. расход газа", "Max.gas consumption",
    "Мін. витрата газу", "Мин. расход газа", "Min. gas consumption",
    "Номер лічильника", "Номер счетчика", "Meter number",
    "Дата/ Час", "Дата/Время", "Date Time",
    "Контрактний час", "Контрактн. время", "Contract time",
    "Автопереведення З/Л", "Автоперевод З/Л", "Automatic transfer R/L",
    "Перехідна витрата газу", "Перех. расход газа", "Transient gas flow",
    "Поріг чутливості", "Порог чувствит.", "Sensitivity threshold",
    "Вихід лічильника", "Выход счетчика", "Meter output",
    "Показники лічильника", "Показания счетчика", "Meter reading",
};

// Items 1 and 2 of the list follow the customer kind: individuals, communal.
const char* const kListIdentity[] = {
    "Особистий рахунок", "Лицевой счет", "Personal account",
    "Населений пункт", "Населенный пункт", "Locality",
    "Код підприємства", "Код предприятия", "Company code",
    "Підприємство", "Предприятие", "Company",
};

// Grid headings: individuals then communal, 11 triples each.
const char* const kHeadings[] = {
    "N", "N", "N",
    "особистий рахунок", "лицевой счет", "personal account",
    "EIC", "EIC", "EIC",
    "населений пункт", "населенный пункт", "populated area",
    "вулиця", "улица", "the street",
    "хата", "дом", "house",
    "будинок дріб", "дом дробь", "house fraction",
    "квартира", "квартира", "apartment",
    "лічильник", "счетчик", "meter",
    "зав.номер", "зав.номер", "factory number",
    "типорозмір", "типоразм.", "standard size",
    "N", "N", "N",
    "код вузла", "код узла", "node code",
    "організація", "организация", "organization",
    "EIC", "EIC", "EIC",
    "населений пункт", "населенный пункт", "populated area",
    "вулиця", "улица", "the street",
    "хата", "дом", "house",
    "квартира", "квартира", "apartment",
    "лічильник", "счетчик", "meter",
    "типорозмір", "типоразм.", "standard size",
    "зав.номер", "зав.номер", "factory number",
};
// The widths go by the same column index as the headings, 11 for each kind; a new column needs an
// entry in both.
constexpr int kWidthsPhysical[] = {50, 100, 130, 220, 200, 70, 70, 70, 150, 70, 70};
constexpr int kWidthsCommunal[] = {50, 100, 220, 130, 200, 200, 70, 70, 150, 70, 70};

// Per step: the parameter code that is sent, the control of the corrector window that shows the
// value, and whether the 32-character check applies. Step 10 names only the date control; its time
// goes to MaskEdit2, which WriteGroupParam and DgfListRows handle apart.
const DgfItem kItems[DgfGroupSize] = {
    {47, "LabeledEdit12", false}, {45, "LabeledEdit29", true}, {44, "LabeledEdit28", true},
    {46, "ComboBox2", true},      {82, "leEIC", false},        {15, "ComboBox9", false},
    {10, "LabeledEdit6", false},  {9, "LabeledEdit5", false},  {14, "LabeledEdit10", false},
    {16, "MaskEdit1", false},     {20, "MaskEdit3", false},    {22, "ComboBox3", false},
    {12, "LabeledEdit8", false},  {13, "LabeledEdit9", false}, {80, "cbTypeM", false},
    {11, "LabeledEdit7", false},
};

constexpr int kDeviceSettingsLines = 9;
// Counted from 1, as in the calls of take, so the list index is one less.
constexpr int kPasswordLine = 6;

// Rows may be shorter than the column asked for, or empty when no customer is chosen; both give an
// empty string.
QString cell(const QStringList& row, int col) { return col >= 0 && col < row.size() ? row[col] : QString(); }

// Only what stands before the first "." or ",": house and flat numbers, and
// a decimal comma in them, are cut to the whole part.
QString wholePart(const QString& text)
{
    // "12.5" and "12,5" both give "12"; a text without either sign comes back whole, and one that
    // starts with a sign becomes empty.
    const qsizetype cut = text.indexOf(QRegularExpression(QStringLiteral("[.,]")));
    return cut < 0 ? text : text.left(cut);
}

QStringList settingsLines(const DgfSettings& s, bool deviceMode, const QString& storedPassword)
{
    // The place in this list is the line number in the file, and ReadDgfSettings reads by those
    // numbers. A new setting therefore belongs at the end; one put in between would shift the
    // lines after it and files already saved would be misread.
    QStringList l = {
        s.kind == DgfKind::Communal ? QStringLiteral("1") : QStringLiteral("0"),
        s.filePhysical, s.fileCommunal, s.fileMeter, s.separator, storedPassword,
        s.clockFromPc ? QStringLiteral("1") : QStringLiteral("0"),
        s.contractHour, s.winterSummer, s.meterType, s.meterOutput, s.kimp,
        s.qmax, s.qmin, s.qtrn, s.qtrs, s.meter, s.size,
    };
    return deviceMode ? l.mid(0, kDeviceSettingsLines) : l;
}

// The account comes from a customer file or an edit: nothing in it may lead
// the report out of its folder.
QString safeNamePart(const QString& text)
{
    QString out = text;
    // Each other character becomes one underscore, so the length stays the same: "12/34.5" gives
    // "12_34_5". Dots, slashes and spaces all fall under this.
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        const bool latin = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
        const bool cyrillic = u >= 0x400 && u <= 0x4FF && c.isLetter();
        if (!latin && !cyrillic && u != '_' && u != '-')
            c = u'_';
    }
    return out;
}

} // namespace

// A triple holds the Ukrainian, Russian and English text in that order, and Tx gets the index of
// its first entry. The order of DgfTx must stay that of kTexts, or texts are shown in the wrong
// place.
QString DgfGroupText(DgfTx t) { return Tx(kTexts, 3 * int(t)); }
QString DgfItemName(int step) { return step >= 1 && step <= DgfGroupSize ? Tx(kItemNames, 3 * (step - 1)) : QString(); }

QStringList DgfMeterOutputs()
{
    QStringList l;
    for (int k = 0; k < 6; ++k)
        l << MeterMakerText(k);
    return l;
}

QStringList DgfKimpItems() { return ChoiceItems(ChoiceList::PulseNewer); }
QStringList DgfOnOff() { return {Tx(OnOffTexts, 0), Tx(OnOffTexts, 3)}; }
QStringList DgfSizes() { return {"G1,6", "G2,5", "G4", "G6"}; }

QVector<DgfHeading> DgfGridHeadings(DgfKind kind)
{
    const bool communal = kind == DgfKind::Communal;
    QVector<DgfHeading> h;
    // The communal headings start 11 triples in: column 3 of that kind is triple 14, "EIC", with
    // width 130. Column 0 is the running number, hence the loop includes DgfMaxColumns.
    for (int c = 0; c <= DgfMaxColumns; ++c)
        h.push_back({Tx(kHeadings, 3 * (c + (communal ? 11 : 0))), (communal ? kWidthsCommunal : kWidthsPhysical)[c]});
    return h;
}

DgfState& Dgf()
{
    // Created at the first call and kept until the program ends; the step machine and its
    // one-shots work on this same object.
    static DgfState s;
    return s;
}

DgfGroupInput& DgfInput()
{
    // The password one-shot and WriteGroupParam read from this object, so it has to be filled
    // before the run starts.
    static DgfGroupInput in;
    return in;
}

bool ReadDgfSettings(const QString& path, DgfSettings& s)
{
    const auto lines = ReadTextLines(path);
    if (!lines)
        return false;
    const QStringList& l = *lines;
    // n counts from 1. A file that ends earlier leaves the setting as the caller had it, so a file
    // of 9 lines, as device mode writes it, does not clear the meter values in s.
    auto take = [&](int n, QString& to) {
        if (n <= l.size())
            to = l[n - 1];
    };
    if (l.size() >= 1)
        s.kind = l[0] == QLatin1String("1") ? DgfKind::Communal : DgfKind::Physical;
    take(2, s.filePhysical);
    take(3, s.fileCommunal);
    take(4, s.fileMeter);
    take(5, s.separator);
    QString stored;
    take(kPasswordLine, stored);
    s.password = OpenPassword(stored);
    if (l.size() >= 7)
        s.clockFromPc = l[6] == QLatin1String("1");
    take(8, s.contractHour);
    take(11, s.meterOutput);
    take(12, s.kimp);
    take(13, s.qmax);
    take(14, s.qmin);
    take(15, s.qtrn);
    take(16, s.qtrs);
    take(17, s.meter);
    take(18, s.size);
    // A password an earlier version kept in clear does not stay so.
    if (!stored.isEmpty() && !IsSealedPassword(stored)) {
        QStringList rewritten = l;
        // The index is valid because stored is non-empty only when the file has a sixth line. The
        // other lines go back as they were read, including those this function does not use.
        rewritten[kPasswordLine - 1] = SealPassword(stored);
        WriteTextLines(path, rewritten);
    }
    return true;
}

bool WriteDgfSettings(const QString& path, const DgfSettings& s, bool deviceMode)
{
    // The password is sealed before the lines are built, so settingsLines gets it in the sealed
    // form only.
    return WriteTextLines(path, settingsLines(s, deviceMode, SealPassword(s.password)));
}

QString DgfColumnsRel(DgfKind kind)
{
    return QString::fromLatin1(kind == DgfKind::Communal ? DgfColumnsCommunalRel : DgfColumnsPhysicalRel);
}

std::optional<QVector<int>> ReadDgfColumns(const QString& path)
{
    const auto lines = ReadTextLines(path);
    if (!lines)
        return std::nullopt;
    QVector<int> cols;
    for (const QString& line : lines->mid(0, DgfMaxColumns)) {
        // The number stands before the "//" and a remark may follow: "3 // street" gives 3. A line
        // without the mark, or with no number before it, gives 0. The 0 keeps its place in the
        // list but selects no field, since fields are counted from 1.
        const qsizetype mark = line.indexOf(QLatin1String("//"));
        cols.push_back(mark < 0 ? 0 : StripSpaces(line.left(mark)).toInt());
    }
    return cols;
}

QChar DgfSeparator(const QString& text)
{
    const QString t = StripSpaces(text);
    // Only the first character counts, and an empty setting falls back to the semicolon.
    return t.isEmpty() ? QChar(u';') : t[0];
}

DgfCustomerBase LoadDgfCustomers(const QString& path, const QVector<int>& columns, QChar sep, DgfKind kind)
{
    DgfCustomerBase base;
    const auto lines = ReadTextLines(path);
    if (!lines)
        return base;
    base.found = true;
    const bool physical = kind == DgfKind::Physical;
    // Zeros in the column list select nothing, so they do not count towards the cells a full line
    // must fill.
    const int wanted = int(std::count_if(columns.begin(), columns.end(), [](int c) { return c > 0; }));
    // The first line of the file holds no customer and is passed over. That makes i both the
    // number shown in cell 0 and the row's place in base.rows counted from 1.
    for (int i = 1; i < lines->size(); ++i) {
        const QStringList fields = (*lines)[i].split(sep);
        QStringList row(columns.size() + 1);
        row[0] = QString::number(i);
        int col = 0;
        for (int f = 0; f < fields.size() && col < columns.size(); ++f) {
            // The list says which fields are wanted, not where they go: chosen fields fill the
            // cells from left to right in file order. With columns 5, 2 and 3, field 2 lands in
            // cell 1, field 3 in cell 2 and field 5 in cell 3.
            if (!columns.contains(f + 1))
                continue;
            ++col;
            QString v = fields[f];
            const bool last = f == fields.size() - 1;
            // col is the cell number in the row, not the field number in the file. For
            // individuals, cell 10 is the meter size, so "4" becomes "G4", and cells 5 to 7 are
            // house, fraction and flat. For communal customers the size is cell 9.
            if (physical && col == 10)
                v = QLatin1Char('G') + v;
            else if (!last && physical && col >= 5 && col <= 7)
                v = wholePart(v);
            else if (!last && !physical && col == 9)
                v = QLatin1Char('G') + v;
            row[col] = v;
        }
        // A short line still becomes a row, with its missing cells empty, and only its number is
        // noted. Dropping it would break the match between cell 0 and the row's place, on which
        // the result of FindDgfAccount rests.
        if (col < wanted)
            base.shortLines.push_back(i);
        base.rows.push_back(row);
    }
    return base;
}

QVector<DgfMeterModel> LoadDgfMeterModels(const QString& path, QChar sep)
{
    QVector<DgfMeterModel> models;
    // An empty path, like a file that cannot be read, gives an empty list and no message.
    if (path.isEmpty())
        return models;
    const auto lines = ReadTextLines(path);
    if (!lines)
        return models;
    for (const QString& line : *lines) {
        const QStringList f = line.split(sep);
        // A field counts only when a separator follows it, but for the last one.
        auto field = [&](int n) { return n < f.size() || (n == 8 && n <= f.size()) ? f[n - 1] : QString(); };
        // The companies' files write flows with a decimal comma; the program's numbers take a point.
        auto flow = [&](int n) { return field(n).replace(u',', u'.'); };
        // Fields 3 and 4 together form the model name, and 5 to 8 are the flows. Each line gives
        // an entry, even an empty one, whose name is then a single space. In a line of 7 fields
        // the seventh has no separator after it, so that flow stays empty.
        models.push_back({field(3) + QLatin1Char(' ') + field(4), flow(5), flow(6), flow(7), flow(8)});
    }
    return models;
}

int FindDgfAccount(const QVector<QStringList>& rows, const QString& account, DgfKind kind)
{
    // An individual's account is searched for only from 10 characters on, so a number still being
    // typed finds nothing. Communal codes have no such limit.
    if (kind == DgfKind::Physical && account.size() <= 9)
        return -1;
    for (int r = 0; r < rows.size(); ++r)
        if (cell(rows[r], 1) == account)
            return r + 1;
    return -1;
}

QString DgfAddress(DgfKind kind, const QStringList& row)
{
    const QString street = DgfGroupText(DgfTx::StreetPrefix), house = DgfGroupText(DgfTx::HousePrefix);
    if (kind == DgfKind::Communal)
        return cell(row, 4) + street + cell(row, 5) + house + cell(row, 6);
    // With the English texts, street "Lesna", house "12" and flat "3" give "st.Lesna h. 12 ap. 3".
    // A flat of "0" means none, and the text ends after the house.
    QString a = street + cell(row, 4) + house + cell(row, 5);
    if (cell(row, 7) != QLatin1String("0"))
        a += DgfGroupText(DgfTx::FlatPrefix) + cell(row, 7);
    return a;
}

// A step out of range is pulled to the nearest item, 0 to the first and 17 to the last, so the
// reference is valid for any number.
const DgfItem& DgfGroupItem(int step) { return kItems[std::clamp(step, 1, DgfGroupSize) - 1]; }

const std::array<int, DgfGroupSize>& DgfListOrder()
{
    // The order on display only: the meter number (9) stands before the conversion factor (6), and
    // steps 10 to 12 before the flows 7 and 8. Step 1 has to stay first, since WriteDgfReport
    // takes the account from the first row.
    static const std::array<int, DgfGroupSize> order = {1, 2, 3, 4, 5, 9, 6, 10, 11, 12, 7, 8, 13, 14, 15, 16};
    return order;
}

const std::array<int, 10>& DgfRequiredSteps()
{
    // Left out are steps 1, 2, 3, 5 and 9, where DgfStepValue replaces an empty value by "0", and
    // step 10, which is made up of date and time.
    static const std::array<int, 10> steps = {4, 6, 7, 8, 11, 12, 13, 14, 15, 16};
    return steps;
}

QString DgfStepValue(const DgfGroupInput& in, int step)
{
    const bool physical = in.kind == DgfKind::Physical;
    // The identity items: an empty one is sent as "0"; the texts of items 2
    // and 3 keep their length so that their 32-character check can refuse them.
    auto identity = [](QString v, bool cut) {
        if (v.isEmpty())
            v = QStringLiteral("0");
        return cut ? v.left(32) : v;
    };
    switch (step) {
    // With fromDevice set, the identity values come from the input's own fields, else from the
    // chosen customer row. The column differs by kind: EIC is cell 2 for individuals but cell 3
    // for communal customers, as in the headings.
    case 1: return identity(in.fromDevice ? in.account : cell(in.row, 1), true);
    case 2: return identity(in.fromDevice ? in.customer : cell(in.row, physical ? 3 : 2), false);
    case 3: return identity(in.fromDevice ? in.address : DgfAddress(in.kind, in.row), false);
    case 4: return in.meterType;
    case 5: return identity(in.fromDevice ? in.eic : cell(in.row, physical ? 2 : 3), true);
    case 6: return in.kimp;
    case 7: return in.qmax;
    case 8: return in.qmin;
    case 9: return identity(in.fromDevice ? in.meterNumber : cell(in.row, physical ? 9 : 10), true);
    case 10: {
        if (!in.clockFromPc)
            return in.date + QLatin1Char(' ') + in.time;
        // The clock is read once for both parts. Two readings around midnight could join the old
        // date to the new time.
        const QDateTime now = NowDateTime();
        return now.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') + now.toString(QStringLiteral("HH:mm"));
    }
    case 11: return in.contractHour;
    case 12: return in.winterSummer;
    case 13: return in.qtrn;
    case 14: return in.qtrs;
    case 15: return in.meterOutput;
    case 16: return in.meter;
    default: return QString();
    }
}

int DgfFirstEmptyStep(const DgfGroupInput& in)
{
    // Returns the first gap in step order, or 0 when the required values are all there; 0 is free
    // for this because steps start at 1.
    for (int step : DgfRequiredSteps())
        if (DgfStepValue(in, step).isEmpty())
            return step;
    return 0;
}

bool WriteGroupParam(int step)
{
    const DgfItem& item = DgfGroupItem(step);
    const QString value = DgfStepValue(DgfInput(), step);
    CorrView& w = CorrWin();
    // DgfStepValue joins date and time with one space, and they are split there again for the two
    // controls. The request gets an empty value here, and the length and number checks below do
    // not apply to this step.
    if (step == 10) {
        w.setText(QStringLiteral("MaskEdit1"), value.section(u' ', 0, 0));
        w.setText(QStringLiteral("MaskEdit2"), value.section(u' ', 1, 1));
        RequestParamWrite(item.code, QString());
        return true;
    }
    const QString field = QString::fromLatin1(item.field);
    // The value is put into the window before it is checked, so a refused one stays visible in its
    // field.
    w.setText(field, value);
    // Applies to steps 2, 3 and 4. DgfStepValue does not cut these texts, so a longer one arrives
    // here whole. False means that nothing was requested, and the automatic run then stops at this
    // step.
    if (item.text32 && !CheckMax32Chars(value))
        return false;
    // The check answers with a colour: clWindowText means the value is accepted, any other colour
    // that it is refused. The message names the field by its caption, or by the item name when the
    // caption is empty.
    if (CheckFloatParam(value, item.code) != TColor::clWindowText) {
        QString caption = w.caption(field);
        if (caption.isEmpty())
            caption = DgfItemName(step);
        ErrorBox(DgfGroupText(DgfTx::DialError) + caption + QStringLiteral(" \"") + value + QLatin1Char('"'));
        return false;
    }
    RequestParamWrite(item.code, value);
    return true;
}

QVector<DgfListRow> DgfListRows(bool communal)
{
    const CorrView& w = CorrWin();
    QVector<DgfListRow> rows;
    for (int step : DgfListOrder()) {
        QString caption = DgfItemName(step);
        // The first two captions depend on the customer kind: for communal customers, step 1 takes
        // the triple at index 6 and step 2 the one at index 9. The other steps share the item
        // names.
        if (step <= 2)
            caption = Tx(kListIdentity, 3 * ((communal ? 2 : 0) + step - 1));
        QString value;
        // Step 10 is spread over two controls and is joined again with a space, in the form in
        // which DgfStepValue gives it.
        if (step == 10)
            value = w.text(QStringLiteral("MaskEdit1")) + QLatin1Char(' ') + w.text(QStringLiteral("MaskEdit2"));
        else
            value = w.text(QString::fromLatin1(DgfGroupItem(step).field));
        rows.push_back({caption, value});
    }
    return rows;
}

QString DgfReportFileName(bool communal, const QString& account, const QString& corrNo, const QDateTime& at)
{
    // Account and device number pass through safeNamePart, as both are free text. The time goes
    // down to the minute, so 14:07 ends the name in 1407, and a second report for the same device
    // and account within that minute gets the same name.
    return QLatin1String(communal ? "BYT_" : "NAS_") + safeNamePart(account) + QLatin1Char('_') +
           safeNamePart(corrNo) + QLatin1Char('_') + at.toString(QStringLiteral("ddMMyyyyHHmm")) +
           QStringLiteral(".txt");
}

QStringList DgfReportLines(const QString& corrNo, const QVector<DgfListRow>& rows)
{
    QStringList lines = {DgfGroupText(DgfTx::ReportHead) + corrNo};
    for (const DgfListRow& r : rows)
        lines << r.caption.leftJustified(20, u' ') + r.value;
    return lines;
}

QString WriteDgfReport(bool communal, const QVector<DgfListRow>& rows)
{
    const QString corrNo = CorrWin().text(QStringLiteral("StaticText1"));
    // The first row is the account, by the order DgfListRows uses. Without rows the name simply
    // has an empty account part.
    const QString account = rows.isEmpty() ? QString() : rows.front().value;
    const QString dir = ProgramPath(QString::fromLatin1(DgfReportDirRel));
    // Folder and name are joined as they are, so DgfReportDirRel has to end with a separator.
    const QString path = dir + DgfReportFileName(communal, account, corrNo, NowDateTime());
    // The folder is created when it does not exist yet, with any parents. If that or the writing
    // fails, the user sees the path and the caller gets an empty string instead of it.
    if (!QDir().mkpath(dir) || !WriteTextLines(path, DgfReportLines(corrNo, rows))) {
        ErrorBox(DgfGroupText(DgfTx::ReportNotWritten) + path);
        return QString();
    }
    return path;
}
