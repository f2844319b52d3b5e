/*
 * Holds the texts, line layout and table reading behind both windows, without any widgets.
 * ListGrLines turns the members into fixed-width lines coloured by how far their last poll lies
 * behind the group's newest, and ListGrLineType and ListGrLineSerial cut the same columns out
 * again. For the last records, LastWrFixedTexts must come first and FillLastWrGrid then fills in
 * the times; LastWrText lays the grid out for saving.
 */
#include "database/ListGrLogic.h"

#include "common/DateUtil.h"
#include "common/StrUtil.h"
#include "database/DbQueries.h"
#include "database/DbStore.h"
#include "database/TableKinds.h"
#include "shell/Language.h"

namespace {

// Three strings per text, in the order Ukrainian, Russian, English, and the texts in the order of
// the ListGrText rows. The assertion below catches a missing string but not a wrong order.
const char* const kTexts[] = {
    "Група - ", "Группа - ", "Group - ",
    "ЧЕКАЙТЕ! ЗАВАНТАЖЕННЯ ДАНИХ ГРУПИ.", "ОЖИДАЙТЕ! ЗАГРУЗКА ДАННЫХ ГРУППЫ.", "WAIT! LOADING THE GROUP'S DATA.",
    "Зберегти у зовнішньому файлі *.txt", "Сохранить во внешнем файле *.txt", "Save to an external file *.txt",
    "Вибіркове опитування коректор", "Выборочный опрос корректор", "Selective poll of a corrector",
    "Останній запис в архівах...", "Последняя запись в архивах...", "Last record in the archives...",
    "Вихід", "Выход", "Exit",
    " ***вибрано прилад:", " ***выбран прибор:", " ***device chosen:",
    "Не вибрано прилад!!!", "Не выбран прибор!!!", "No device chosen!!!",
    "Зайнято !!!", "Занято !!!", "Busy !!!",
    "Немає даних !!!", "Нет данных !!!", "No data !!!",
    "запустити опитування коректора - ", "запустить опрос корректора - ", "start polling the corrector - ",
    "ОСТАННІ ЗАПИСИ В АРХІВАХ", "ПОСЛЕДНИЕ ЗАПИСИ В АРХИВАХ", "LAST ARCHIVE RECORDS",
    "ЧЕКАЙТЕ! ЗАВАНТАЖЕННЯ ДАНИХ.", "ОЖИДАЙТЕ! ЗАГРУЗКА ДАННЫХ.", "WAIT! LOADING DATA.",
    "час запису в БД", "время записи в БД", "written into the DB",
    "час запису в прилад", "время записи в прибор", "written in the device",
    "годинний архів", "часовой архив", "hourly archive",
    "добовий архів", "суточный архив", "daily archive",
    "місячний архів", "месячный архив", "monthly archive",
    "архів втручань", "архив вмешательств", "change archive",
    "аварійний архів", "аварийный архив", "alarm archive",
    "оперативний архів", "оперативный архив", "operational archive",
    "службовий архів", "служебный архив", "special archive",
    "поточний замір", "текущий замер", "current measurement",
    "останнє опитування", "последний опрос", "last poll",
    "Час останніх записів в архівах приладу:", "Время последних записей в архивах прибора:",
    "Time of the last records in the device's archives:",
    " власник:", " владелец:", " owner:",
    "В БД немає даних!!!", "В БД нет данных!!!", "No data in the DB!!!",
    "Файл у форматі (*.txt)", "Файл в формате (*.txt)", "File in the format (*.txt)",
    "н.п", "н.п", "No.",
    "Тип приладу", "Тип прибора", "Device type",
    "Сер.номер", "Сер.номер", "Serial No",
    "Власник", "Владелец", "Owner",
    "Останній запис у БД", "Послед. запись в БД", "Last record in DB",
    "Зберегти", "Сохранить", "Save",
    "Опитування", "Опрос", "Poll",
    "Останні записи", "Последние записи", "Last records",
    "Вихід", "Выход", "Exit",
};
static_assert(std::size(kTexts) == 3 * ListGrText::Count);

// These widths fix the offsets used for reading a line back: bar at 0, number 1 to 3, bar at 4,
// type 5 to 16, bar at 17, serial number 18 to 26. Changing one of the first three means changing
// ListGrLineType and ListGrLineSerial too.
constexpr int kWidths[] = {3, 12, 9, 32, 19};

// Takes at most five texts, one for each entry of kWidths.
QString cells(const QStringList& texts)
{
    QString line;
    for (int i = 0; i < texts.size(); ++i)
        line += u'|' + PadRight(u' ', texts[i], kWidths[i]);
    return line + u'|';
}

}   // namespace

QString ListGrTx(int row) { return Tx(kTexts, row * 3); }

// The owner is cut to the 32 characters of its column; a member without a time shows "--".
QString ListGrLine(int number, const ListGrMember& m)
{
    return cells({QString::number(number), m.type, m.serial, m.owner.left(32),
                  m.last.isEmpty() ? QStringLiteral("--") : m.last});
}

QStringList ListGrHeader()
{
    namespace T = ListGrText;
    const QString head = cells({ListGrTx(T::HeadNo), ListGrTx(T::HeadType), ListGrTx(T::HeadSerial),
                                ListGrTx(T::HeadOwner), ListGrTx(T::HeadTime)});
    const QString dashes = RepeatChar(u'-', int(head.size()));
    return {dashes, head, dashes};
}

// On an empty line mid gives an empty string, so the type comes out empty, which the window takes
// as no device.
QString ListGrLineType(const QString& line) { return StripSpaces(line.mid(5, 12)); }
QString ListGrLineSerial(const QString& line) { return StripSpaces(line.mid(18, 9)); }

// Ten minutes per member, with the hours capped at 23 and the odd minutes kept: 12 members give
// 120 minutes, 145 give 1450, or 24 h 10 min, which becomes 23 * 60 + 10 = 1390.
int ListGrMarginMinutes(int members)
{
    const int minutes = 10 * members;
    const int hours = minutes / 60;
    return std::min(hours, 23) * 60 + minutes % 60;
}

// The first pass finds the newest time, the second compares each member with it. Members not known
// to the directory get no line, but they count towards the newest time and the margin.
std::vector<InkLine> ListGrLines(const std::vector<ListGrMember>& members)
{
    QDateTime newest;
    for (const ListGrMember& m : members) {
        const QDateTime t = StrToDateTimeDef0(m.last);
        if (t.isValid() && (!newest.isValid() || t > newest))
            newest = t;
    }
    const qint64 margin = qint64(ListGrMarginMinutes(int(members.size()))) * 60;
    std::vector<InkLine> out;
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (!members[i].known)
            continue;
        const QDateTime t = StrToDateTimeDef0(members[i].last);
        // Six members allow 60 minutes: with the newest poll at 12:00, one at 11:00 is black and
        // one at 10:59 red. A missing or unreadable time is red.
        const bool current = t.isValid() && t.addSecs(margin) >= newest;
        ListGrMember shown = members[i];
        if (!t.isValid())
            shown.last.clear();
        // Numbered by place in the group, so a skipped member leaves a gap.
        out.push_back({ListGrLine(int(i) + 1, shown), current ? Ink::Black : Ink::Red});
    }
    return out;
}

// Opens and closes the poll book for each call; empty when the query cannot be opened.
QString LastPollBookTime(const QString& id)
{
    if (!OpenCorrectorQuery(Kind::BookQ, id))
        return QString();
    GoLastRecord(Kind::BookQ);
    const QString last = ReadTableField(Kind::BookQ, 5);
    CloseTablesByMask(KindMask(Kind::BookQ));
    return last;
}

LastWrGrid LastWrFixedTexts()
{
    namespace T = ListGrText;
    LastWrGrid g;
    g[0] = {QString(), ListGrTx(T::Written), ListGrTx(T::DeviceTime)};
    // The order sets the grid rows, and FillLastWrGrid addresses them by number, so both have to
    // change together.
    const int names[] = {T::Hourly, T::Daily, T::Monthly, T::Changes, T::Alarms,
                         T::Operational, T::Special, T::Measured, T::LastPoll};
    for (int r = 1; r < LastWrRows; ++r)
        g[std::size_t(r)][0] = ListGrTx(names[r - 1]);
    return g;
}

void FillLastWrGrid(LastWrGrid& grid, const QString& id, bool newer)
{
    const QString dash = QStringLiteral("--");
    struct Last {
        QString written, device;
    };
    // Both cells stay "--" when the query fails or the last record has no written time. The table
    // is closed again before the next one is opened.
    const auto last = [&](int kind, bool deviceTime) {
        Last l{dash, dash};
        if (!OpenCorrectorQuery(kind, id))
            return l;
        GoLastRecord(kind);
        const QString written = ReadTableField(kind, 5);
        if (!written.isEmpty()) {
            l.written = written;
            l.device = deviceTime ? ReadTableField(kind, 7) + u' ' + ReadTableField(kind, 8) : dash;
        }
        CloseTablesByMask(KindMask(kind));
        return l;
    };
    struct Row {
        int row, kind;
        bool deviceTime;
    };
    // Row 5 is left out, since the alarms are filled in below. Rows 8 and 9 carry no device time
    // and show "--" there.
    const Row rows[] = {{1, Kind::Hour, true},  {2, Kind::Day, true},     {3, Kind::Mon, true},
                        {4, Kind::Chang, true}, {6, Kind::Oper, true},    {7, Kind::Special, true},
                        {8, Kind::Meas, false}, {9, Kind::BookQ, false}};
    for (const Row& r : rows) {
        const Last l = last(r.kind, r.deviceTime);
        grid[std::size_t(r.row)][1] = l.written;
        grid[std::size_t(r.row)][2] = l.device;
    }
    // A newer corrector keeps its alarms in a daily and an hourly table: the
    // row shows the later of their last records.
    Last alarm = last(newer ? Kind::AlarmD : Kind::Alarm, true);
    if (newer) {
        const Last hourly = last(Kind::AlarmH, true);
        // Compared by the time of writing into the database, not the device's; on a tie the daily
        // record stays.
        if (StrToDateTimeDef0(hourly.written) > StrToDateTimeDef0(alarm.written))
            alarm = hourly;
    }
    grid[5][1] = alarm.written;
    grid[5][2] = alarm.device;
}

// Title, caption and a rule, then each grid row followed by a rule. The rule is as long as the
// heading line: 20 + 23 + 23 and four bars make 70 when the texts fit their columns.
QStringList LastWrText(const LastWrGrid& grid, const QString& caption)
{
    const auto line = [](const std::array<QString, 3>& r) {
        return u'|' + PadRight(u' ', r[0], 20) + u'|' + PadRight(u' ', r[1], 23) + u'|' + PadRight(u' ', r[2], 23) +
               u'|';
    };
    const QString dashes = RepeatChar(u'-', int(line(grid[0]).size()));
    QStringList out = {ListGrTx(ListGrText::SavedTitle), caption, dashes};
    for (const auto& r : grid)
        out << line(r) << dashes;
    return out;
}
