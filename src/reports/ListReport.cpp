/*
 * Writes the corrector, group and gas lists line by line and composes the single title line of the
 * list, poll and statistics reports. PrintIndexList picks the list from the shared report choices,
 * and each list reads its fields from the current record of a table, so a record must be current
 * before a row helper runs. Texts are Ukrainian and Russian pairs resolved by RepDuo from the
 * report language. The stop flag RepStop ends a list between records, and the print functions
 * still return true then.
 */
#include "reports/ListReport.h"

#include "common/Clock.h"
#include "database/DbQueries.h"
#include "database/DbStore.h"
#include "database/ListGrCor.h"
#include "database/TableKinds.h"
#include "reports/ReportChoices.h"
#include "reports/ReportCsv.h"
#include "reports/ReportFiles.h"
#include "reports/ReportSeams.h"
#include "reports/ReportSelect.h"
#include "reports/ReportTexts.h"
#include "shell/ProgramState.h"

#include <QTableWidget>

namespace {

QString rep(const Duo& d) { return RepDuo(d); }

// A label tied to the field number that ReadTableField takes, so a caption and its value are
// always looked up by the same number.
struct Caption {
    int field;
    Duo text;
};
// Dots fill the captions to a common width so that the values line up below each other. Numbers 19
// and 20 have no entry, and dirCaption gives an empty string for them.
constexpr Caption kDirCaptions[] = {
    {3, {"серійний номер........ ", "серийный номер........ "}},
    {4, {"тип приладу........... ", "тип прибора........... "}},
    {5, {"дата реєстрації в БД.. ", "дата регистрации в БД. "}},
    {6, {"організація........... ", "организация........... "}},
    {7, {"вітка................. ", "ветка................. "}},
    {8, {"адреса коректора...... ", "адрес корректора...... "}},
    {9, {"адреса організації.... ", "адрес организации..... "}},
    {10, {"телефон організації... ", "телефон организации... "}},
    {11, {"вигляд зв’язку........ ", "вид связи............. "}},
    {12, {"номер порту........... ", "номер порта........... "}},
    {13, {"пароль................ ", "пароль................ "}},
    {14, {"телефон коректора..... ", "телефон корректора.... "}},
    {15, {"швидкість RS-232...... ", "скорость RS-232....... "}},
    {16, {"чекати відповідь...... ", "ожидать ответ......... "}},
    {17, {"розривши з’єднання.... ", "разрыв соединения..... "}},
    {18, {"повтор.запит кор...... ", "повтор.запрос корр.... "}},
    {21, {"повтор.запит модему... ", "повтор запрос модема.. "}},
    {22, {"стр.ініціалізації мод. ", "стр.инициализации мод. "}},
    {23, {"газ................... ", "газ................... "}},
};
// The array order is the print order, which is why field 2 stands last. PrintGasIndex walks it
// from top to bottom.
constexpr Caption kGasCaptions[] = {
    {3, {"назва газу............", "название газа........."}},
    {4, {"густина...............", "плотность............."}},
    {5, {"концентрація CO2......", "концентрация CO2......"}},
    {6, {"концентрація N2.......", "концентрация N2......."}},
    {2, {"дата реєстрації в БД..", "дата регистрации в БД."}},
};

// The columns must keep the widths shortRow uses: 5, 12, 6, 32 and 12. With the six bars that
// makes 5+12+6+32+12+6 = 73 characters.
constexpr Duo kShortHead1 = {"| н.п.|тип         |сер.  |організація                     |телефон     |",
                             "| н.п.|тип         |сер.  |организация                     |телефон     |"};
constexpr Duo kShortHead2 = {"|     |приладу     |номер |                                |            |",
                             "|     |прибора     |номер |                                |            |"};

QString dirCaption(int field)
{
    for (const Caption& c : kDirCaptions)
        if (c.field == field)
            return rep(c.text);
    return {};
}

// Reads from whatever corrector record is current; callers position it first.
QString dir(int n) { return ReadTableField(Kind::Zept, n); }
// Pads the first value of a two-value line to 12 characters so the second caption starts in the
// same column. A longer value is not cut and pushes that caption to the right.
QString padded(const QString& s) { return s.leftJustified(12, u' '); }
QString dashes(int n) { return QString(n, u'-'); }

void shortHeading()
{
    // The rule is measured on the text of the chosen language after conversion to QString, so it
    // counts characters and not UTF-8 bytes.
    const QString h1 = rep(kShortHead1);
    WriteReportLine(dashes(int(h1.size())));
    WriteReportLine(h1);
    WriteReportLine(rep(kShortHead2));
    WriteReportLine(dashes(int(h1.size())));
}

// Prints the current corrector with the number given by the caller: a running count in the
// corrector list, the list row in the group list. A value wider than its column widens the line
// past the rule.
void shortRow(int number)
{
    WriteReportLine(ListCell(QString::number(number), 5) + ListCell(dir(4), 12) + ListCell(dir(3), 6) +
                    ListCell(dir(6), 32) + ListCell(dir(10), 12) + u'|');
    WriteReportLine(dashes(int(rep(kShortHead1).size())));
}

// Prints the current corrector over several lines; which lines appear depends on its link type in
// field 11. It closes with the rule, so the caller draws one only before the first record.
void fullRecord()
{
    const auto line = [](int a, int b) { return dirCaption(a) + padded(dir(a)) + dirCaption(b) + dir(b); };
    WriteReportLine(line(4, 3));
    for (int n : {6, 7, 9, 10})
        WriteReportLine(dirCaption(n) + dir(n));
    // The password itself never reaches the report: four X marks show that one is set, blanks that
    // none is.
    WriteReportLine(dirCaption(13) + padded(dir(13).isEmpty() ? QString() : QStringLiteral("XXXX")));
    WriteReportLine(line(12, 11));
    WriteReportLine(line(15, 8));
    const QString link = dir(11);
    // The link type is compared with the Russian text held in the record, so this test must not
    // follow the report language.
    const bool phone = link == QString::fromUtf8("телефон");
    if (phone) {
        WriteReportLine(line(17, 18));
        WriteReportLine(line(21, 22));
        WriteReportLine(line(14, 16));
    }
    // The gas line is printed for telephone and direct links; a record with another link type goes
    // straight on to the registration date.
    if (phone || link == QString::fromUtf8("прямое соединение"))
        WriteReportLine(dirCaption(23) + dir(23));
    WriteReportLine(dirCaption(5) + dir(5));
    WriteReportLine(dashes(75));
}

QString now(const char* format) { return NowDateTime().toString(QString::fromLatin1(format)); }

} // namespace

// Language 1 selects Ukrainian and any other value Russian. The literals are UTF-8 bytes, hence
// fromUtf8.
QString RepDuo(const Duo& d) { return QString::fromUtf8(St().RepLanguage == 1 ? d.ua : d.ru); }

bool StatDateUsed(const QString& text)
{
    // Blanks around the date are allowed, but the rest must match the format exactly. An empty
    // text or an impossible day such as the 31st of February gives an invalid date and so false.
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
    return d.isValid() && d >= QDate(2000, 1, 1) && d <= QDate(2031, 11, 24);
}

// Adds only the left bar, so ListCell("7", 5) gives "|7    " and the last cell of a row needs a
// closing bar from the caller.
QString ListCell(const QString& text, int width) { return u'|' + text.leftJustified(width, u' '); }

QStringList GroupListRows()
{
    QStringList rows;
    const TfListGrCor* list = ListGrCor();
    if (!list)
        return rows;
    const QTableWidget* g = list->StringGrid_ListCorr;
    // Grid row 0 is skipped, so element 0 of the result is grid row 1. A missing cell is added as
    // an empty string to keep this shift constant for the numbering in PrintGroupList.
    for (int r = 1; r < g->rowCount(); ++r) {
        const QTableWidgetItem* it = g->item(r, 1);
        rows << (it ? it->text() : QString());
    }
    return rows;
}

void PrintSelectionLegend()
{
    const ReportChoices& c = RepChoices();
    const RegistryFilter& f = c.filter;
    if (c.object != RepObject::Cor)
        return;
    // Runs in step with kLines below: the same index gives the tick, the value and its label. A
    // new filter has to be put at the same place in both arrays.
    const std::pair<bool, QString> boxes[] = {{f.typeOn, f.type},     {f.serialOn, f.serial}, {f.orgOn, f.org},
                                              {f.telOrgOn, f.telOrg}, {f.ownerOn, f.owner},   {f.telCorOn, f.telCor}};
    static constexpr Duo kLines[] = {
        {" - тип коректора       ", " - тип корректора      "}, {" - сер.ном.коректора   ", " - сер.ном. корректора "},
        {" - організація         ", " - организация         "}, {" - телефон організації ", " - телефон организации "},
        {" - власник ", " - владелец "},                         {" - телефон коректора ", " - телефон корректора "},
    };
    bool any = false;
    for (const auto& b : boxes)
        any = any || b.first;
    // Without a ticked box not even the legend's heading is written.
    if (!any)
        return;
    WriteReportLine(rep({"протокол складений з селекцією :", "протокол составлен с селекцией : "}));
    for (std::size_t i = 0; i < std::size(boxes); ++i)
        if (boxes[i].first)
            WriteReportLine(rep(kLines[i]) + boxes[i].second);
}

bool PrintCorrectorList()
{
    if (!SelectRegisteredCorrectors())
        return false;
    // Any list form other than Full prints the short table.
    const bool brief = RepChoices().listForm != ListForm::Full;
    if (brief)
        shortHeading();
    else
        WriteReportLine(dashes(75));
    int number = 0;
    // Returning false ends the walk. The stop flag is tested before a record is printed, so a
    // stopped list ends on a complete row.
    WalkSelection(Kind::Zept, [&] {
        if (St().RepStop)
            return false;
        if (brief)
            shortRow(++number);
        else
            fullRecord();
        return true;
    });
    return true;
}

bool PrintGroupList()
{
    const bool brief = RepChoices().listForm != ListForm::Full;
    if (brief)
        shortHeading();
    else
        WriteReportLine(dashes(75));
    const QStringList rows = GroupListRows();
    for (int r = 0; r < rows.size() && !St().RepStop; ++r) {
        // The row helpers read the current record and no other call here selects one, so this
        // check is also relied on to make the corrector current. Empty and unknown identifiers are
        // passed over.
        if (rows[r].isEmpty() || !IsCorrectorInDb(rows[r]))
            continue;
        if (brief)
            shortRow(r + 1);
        else
            fullRecord();
    }
    return true;
}

bool PrintGasIndex()
{
    if (!OpenGasQuery())
        return false;
    WriteReportLine(dashes(40));
    WalkSelection(Kind::Gas, [] {
        for (const Caption& c : kGasCaptions)
            WriteReportLine(rep(c.text) + ReadTableField(Kind::Gas, c.field));
        WriteReportLine(dashes(40));
        // Tested after the record is written, so a gas once begun is printed whole together with
        // its closing rule.
        return !St().RepStop;
    });
    return true;
}

bool PrintIndexList()
{
    switch (RepChoices().object) {
    case RepObject::Cor: return PrintCorrectorList();
    case RepObject::Gas: return PrintGasIndex();
    case RepObject::Group:
        // The group must be found before its title is written, and its correctors loaded before
        // PrintGroupList reads them from the list window. Only the search can end the report here.
        if (!RunSeam(QStringLiteral("FindGroup")))
            return false;
        RunSeam(QStringLiteral("WriteGroupTitleLine"));
        RunSeam(QStringLiteral("LoadGroupCorrectors"));
        return PrintGroupList();
    case RepObject::None: break;
    }
    return false;
}

// Joins slash-separated parts: archive, object, period, and the time of making with a closing
// slash. Report kinds other than poll, list and statistics give an empty string.
QString StatTitleLine()
{
    const ReportChoices& c = RepChoices();
    const bool ua = St().RepLanguage == 1;
    const QString made = now("dd.MM.yyyy") + u' ' + now("HH:mm:ss") + u'/';
    QString object;
    switch (c.object) {
    // Type and serial number come from the current corrector record, so it must be selected before
    // the title is built.
    case RepObject::Cor: object = QStringLiteral("кор.* ") + dir(4) + QStringLiteral(" N ") + dir(3); break;
    case RepObject::Group: object = QStringLiteral("груп.*") + c.groupName; break;
    case RepObject::Gas: object = QStringLiteral("газ*"); break;
    case RepObject::None: break;
    }
    const QString built = QStringLiteral(" Складен:");
    if (c.kind == RepKind::Quest)
        return u'/' + rep({"*запит*", "*опрос*"}) + built + made;
    // The object names one corrector, so a list of correctors leaves it out; group and gas lists
    // keep it.
    if (c.kind == RepKind::Index)
        return u'/' + rep({"*перелік*", "*перечень*"}) + (c.object == RepObject::Cor ? QString() : object) + built +
               made;
    if (c.kind != RepKind::StatD)
        return {};
    QString archive;
    switch (c.statArchive) {
    case StatArchive::Day: archive = rep({"/добов.архів*", "/суточ.архив*"}); break;
    case StatArchive::Hour: archive = rep({"/годин.архів*", "/часов.архив*"}); break;
    case StatArchive::Alarm: archive = rep({"/позаш.архів*", "/внешт.архив*"}); break;
    case StatArchive::Oper: archive = rep({"/опер.архів*", "/опер.архив*"}); break;
    case StatArchive::Special: archive = rep({"/служб.архів*", "/служеб.архив*"}); break;
    default: break;
    }
    switch (c.period) {
    case RepPeriod::Month: object += Rep({"/місяць", "/месяц", "/month"}); break;
    case RepPeriod::Day: object += Rep({"/доба", "/сутки", "/day"}); break;
    case RepPeriod::Period: object += Rep({"/період", "/период", "/period"}); break;
    default: break;
    }
    const QString s = ua ? QStringLiteral(" Складен:") : QStringLiteral(" Составлен:");
    const QString date = QStringLiteral("dd.MM.yyyy");
    const QString dateTime = QStringLiteral("dd.MM.yyyy HH:mm");
    const QDateTime beg(c.begDate, c.begTime), end(c.endDate, c.endTime);
    // The Russian "* c " of the timed lines is a Latin "c", as the program always wrote it.
    const QString timedFrom = ua ? QStringLiteral("* з ") : QStringLiteral("* c ");
    const QString timed = timedFrom + beg.toString(dateTime) + QStringLiteral(" по ") + end.toString(dateTime);
    switch (c.period) {
    case RepPeriod::Month: return archive + object + QStringLiteral("* за ") + c.begDate.toString(QStringLiteral("MM.yyyy")) + s + made;
    // An hourly report for one day shows its exact start and end times; the other archives show
    // just the date.
    case RepPeriod::Day:
        if (c.statArchive == StatArchive::Hour)
            return archive + object + timed + s + made;
        return archive + object + QStringLiteral("* за ") + c.begDate.toString(date) + (ua ? QStringLiteral(" р.") : QStringLiteral(" г.")) + s + made;
    case RepPeriod::Period:
        // Short alarm reports give the period to the minute, the others by date alone.
        if (c.statArchive == StatArchive::Alarm && c.shortAlarms)
            return archive + object + timed + s + made;
        return archive + object + (ua ? QStringLiteral("* з ") : QString::fromUtf8("* с ")) + c.begDate.toString(date) +
               QStringLiteral(" по ") + c.endDate.toString(date) + s + made;
    default: return archive + object + s + made;
    }
}

void PrintStatTitleLine()
{
    const ReportChoices& c = RepChoices();
    const QString line = StatTitleLine();
    // A daily or hourly statistics table bound for an open CSV file keeps its title out of the
    // report text. WriteStatCsvText is called in either case.
    const bool tableIntoCsv = c.kind == RepKind::StatD && c.specTab && StatCsvOpen() &&
                              (c.statArchive == StatArchive::Day || c.statArchive == StatArchive::Hour);
    if (!tableIntoCsv)
        WriteReportOnly(line);
    WriteStatCsvText(line);
}
