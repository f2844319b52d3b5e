/*
 * Prints the poll report from the correctors' poll books in one of two forms: a protocol with a
 * block for each selected record, or a table of modem connections with totals. PrintPollReport
 * writes the title and legend, then the chosen form hands a callback to forEachCorrector, which
 * goes through the filtered directory or the group's members. The callback takes the corrector's
 * id from the directory, opens its poll book through select(), and walks the period or stands on
 * the last record. book() and dir() read the current record, so moving a selection changes what
 * the line writers print.
 */
#include "reports/PollReport.h"

#include "common/DateUtil.h"
#include "common/NumConv.h"
#include "database/DbQueries.h"
#include "database/DbStore.h"
#include "database/DbTables.h"
#include "database/FieldCodec.h"
#include "database/TableKinds.h"
#include "reports/DbReportSeams.h"
#include "reports/ListReport.h"
#include "reports/ReportChoices.h"
#include "reports/ReportFiles.h"
#include "reports/ReportSeams.h"
#include "reports/ReportSelect.h"
#include "shell/ProgramState.h"
#include "shell/StateTables.h"

namespace {

QString rep(const Duo& d) { return RepDuo(d); }

constexpr Duo kRecordHead = {"|назва  опросу     |  зап.п.|д/в початок     |  зап.к.|д/в кiнец       |",
                             "|название опроса   |  зап.н.|д/в начало      |  зап.к.|д/в конец       |"};
constexpr Duo kConnHead = {
    "|прибор     |сер.н.|кол.з’єдн|д/в початок        |д/в кiнец          |вр.з’єдн|помилки                       |",
    "|прибор     |сер.н.|кол.соед.|д/в начало         |д/в конец          |вр.соед.|ошибки                        |"};

// Task names by task position, the same in both languages.
const char* taskName(int p)
{
    // The names are padded to 18 characters, the width of the first column in kRecordHead, so the
    // cells after them stay aligned.
    switch (p) {
    case 2: return "часовой архив     ";
    case 3: return "суточный архив    ";
    case 4: return "месячный архив    ";
    case 5: return "аварийный архив   ";
    case 6: return "оперативный архив ";
    case 7: return "запись парам. газа";
    case 8: return "корр.текущ.времени";
    case 9: return "архив вмешательств";
    case 10: return "мгновенные        ";
    case 11: return "спец архив        ";
    default: return "";
    }
}

// The first field of an archive's four in the poll book; 0 for none.
int archiveField(int p)
{
    // The four fields run: start time, start record, end time, end record. For task 2 they are 11,
    // 12, 13 and 14. Task 10 has none and falls to 0.
    switch (p) {
    case 2: return 11;
    case 3: return 15;
    case 4: return 19;
    case 5: return 27;
    case 6: return 31;
    case 9: return 23;
    case 11: return 35;
    default: return 0;
    }
}

// Positions 7 and 8 are left out: archiveLines prints them apart, as correction times.
constexpr int kArchiveTasks[] = {2, 3, 4, 5, 6, 9, 10, 11};

QString book(int n) { return ReadTableField(Kind::BookQ, n); }
QString dir(int n) { return ReadTableField(Kind::Zept, n); }

QString dateTimeText(const QString& text, const char* format)
{
    // Text that gives no valid date-time is printed as it stands.
    const QDateTime t = StrToDateTimeDef0(text);
    return t.isValid() ? t.toString(QString::fromLatin1(format)) : text;
}

QString modemKind() { return QStringLiteral("\"") + QString::fromUtf8(DataSourceNames[0]) + QStringLiteral("\""); }
QString filler() { return QStringLiteral("-\"\"-"); }

QDateTime begin() { return QDateTime(RepChoices().begDate, RepChoices().begTime); }
QDateTime end() { return QDateTime(RepChoices().endDate, RepChoices().endTime); }
QString shown(const QDateTime& t) { return t.toString(QStringLiteral("dd.MM.yyyy HH:mm")); }

bool select(const QString& id, const QStringList& kinds)
{
    if (id.isEmpty() || !BindPollBookTable(id))
        return false;
    QString where = AllRecordsWhere(Kind::BookQ);
    // Values are bound by position, so they are appended in the order of the question marks: the
    // one for AllRecordsWhere, the kinds, then the two ends of the period. Three kinds give IN
    // (?,?,?) and, with a period, six values in all.
    QVariantList binds{QStringLiteral("0")};
    if (!kinds.isEmpty()) {
        QStringList marks;
        for (const QString& k : kinds) {
            marks << QStringLiteral("?");
            binds << k;
        }
        where += QStringLiteral(" AND ") + QuotedField(Kind::BookQ, 7) + QStringLiteral(" IN (") + marks.join(u',') +
                 u')';
    }
    if (RepChoices().questDate) {
        where += QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(QuotedField(Kind::BookQ, 5));
        binds << IsoDateTime(begin()) << IsoDateTime(end());
    }
    // An empty field 1 counts as nothing found, even if the query itself succeeded.
    return OpenSelection(Kind::BookQ, where, binds) && !book(1).isEmpty();
}

// The directory's correctors of the report: the filtered ones, or the
// group's members that the directory holds; `each` stands on each in turn.
void forEachCorrector(const std::function<void()>& each, const std::function<void()>& beforeGroupRows = {})
{
    // The callbacks read the corrector through dir(2), so the directory must stand on it when
    // each() runs. beforeGroupRows runs at most once, ahead of the first corrector, and not at all
    // when the selection or the group is not found.
    if (RepChoices().object != RepObject::Group) {
        if (!SelectRegisteredCorrectors())
            return;
        if (beforeGroupRows)
            beforeGroupRows();
        WalkSelection(Kind::Zept, [&] {
            each();
            return !St().RepStop;
        });
        return;
    }
    if (!RunSeam(QStringLiteral("FindGroup")))
        return;
    // The group title goes out before beforeGroupRows, so that a column head stands below it.
    RunSeam(QStringLiteral("WriteGroupTitleLine"));
    RunSeam(QStringLiteral("LoadGroupCorrectors"));
    if (beforeGroupRows)
        beforeGroupRows();
    for (const QString& id : GroupListRows()) {
        // A stop set while one corrector is printed takes effect here, before the next one.
        if (St().RepStop)
            break;
        if (!id.isEmpty() && IsCorrectorInDb(id))
            each();
    }
}

void recordHead()
{
    WriteReportLine(QStringLiteral("** время зап. в БД : ") + book(5));
    QString kind = QStringLiteral("** тип опроса      : ") + book(7);
    if (book(6).trimmed() == QLatin1String("4"))
        kind += QStringLiteral(" - \"") + book(46) + u'"';
    WriteReportLine(kind);
    // The column head belongs to the archive rows, so a poll that asked just for tasks 7 and 8,
    // "00000011", goes without it.
    if (AnyArchiveFlag(book(8))) {
        const QString head = rep(kRecordHead);
        WriteReportLine(QString(int(head.size()), u'-'));
        WriteReportLine(head);
        WriteReportLine(QString(int(head.size()), u'-'));
    }
}

void archiveLines()
{
    // Both are '0'/'1' texts by task position. An archive asked for but not done still gets its
    // row, with filler cells; one not asked for gets none.
    const QString asked = book(8), done = book(9);
    const QString rule(int(rep(kRecordHead).size()), u'-');
    for (int p : kArchiveTasks) {
        if (!TaskFlagOn(asked, p))
            continue;
        QString line = u'|' + QString::fromUtf8(taskName(p));
        // Task 10 has no fields, so its row is just the name.
        if (const int f = archiveField(p)) {
            // The record number is printed ahead of its time though its field comes after it: the
            // hourly archive takes fields 12, 11, 14 and 13 in turn.
            if (TaskFlagOn(done, p))
                line += ListCell(book(f + 1), 8) + ListCell(dateTimeText(book(f), "dd.MM.yyyy HH:mm"), 16) +
                        ListCell(book(f + 3), 8) + ListCell(dateTimeText(book(f + 2), "dd.MM.yyyy HH:mm"), 16) + u'|';
            else
                line += ListCell(filler(), 8) + ListCell(filler(), 16) + ListCell(filler(), 8) +
                        ListCell(filler(), 16) + u'|';
        }
        WriteReportLine(line);
        WriteReportLine(rule);
    }
    // Tasks 7 and 8 have one correction time each, in fields 39 and 40; "--" marks a task asked
    // for but not done.
    for (int p : {7, 8})
        if (TaskFlagOn(asked, p))
            WriteReportLine(u'"' + QString::fromUtf8(taskName(p)) + QStringLiteral("\" - ") +
                            (TaskFlagOn(done, p) ? book(p == 7 ? 39 : 40) : QStringLiteral("--")) +
                            QStringLiteral(" /время коррекции/"));
    const QString error = book(45);
    if (!error.isEmpty() && error != QLatin1String("--"))
        WriteReportLine(QStringLiteral("ошибка - \"") + error + u'"');
}

void devicePollProtocol()
{
    const QString id = dir(2);
    if (SelectPollRecords(id)) {
        PrintCorrectorHeading();
        const auto one = [] {
            recordHead();
            archiveLines();
        };
        // With a period the selected records are printed in turn until a stop; without one, the
        // last record alone.
        if (RepChoices().questDate) {
            WalkSelection(Kind::BookQ, [&] {
                one();
                return !St().RepStop;
            });
        } else {
            NavLast(Kind::BookQ);
            one();
        }
    }
    // Written for a corrector without records too, where it is the sole output.
    WriteReportLine(QString(int(rep(kRecordHead).size()), u'*'));
}

// Counters of one connection-statistics run.
struct Connections {
    // device numbers the rows of one corrector and starts again with the next, while all runs on.
    // Correctors with 3 and 2 connections have rows 1 to 3 and 1 to 2, and the grand total shows
    // 5.
    int device = 0, all = 0;
    std::uint32_t deviceSecs = 0, allSecs = 0;
    bool any = false;
};

QString connRule() { return QString(int(rep(kConnHead).size()), u'-'); }

void connectionRow(Connections& c)
{
    // A negative duration counts as 0; cast to unsigned it would turn into a huge number.
    const auto secs = static_cast<std::uint32_t>(std::max<qint64>(0, StrToInt64Def0(book(44))));
    c.deviceSecs += secs;
    c.allSecs += secs;
    WriteReportLine(ListCell(book(4), 11) + ListCell(book(3), 6) + ListCell(QString::number(c.device), 9) +
                    ListCell(dateTimeText(book(42), "dd.MM.yyyy HH:mm:ss"), 19) +
                    ListCell(dateTimeText(book(43), "dd.MM.yyyy HH:mm:ss"), 19) + ListCell(SecondsToHMS(secs), 8) +
                    ListCell(book(45), 30) + u'|');
}

void connectionTotal(bool device, const Connections& c)
{
    // The labels hold 18 characters after the bar, covering the first two columns and the bar
    // between them: 11 + 1 + 6.
    const QString label = device ? rep({"|того прибор       ", "|итого прибор      "})
                                 : rep({"|того загальний    ", "|итог общий        "});
    // A corrector's total shows field 45 of the record the selection stands on now; the grand
    // total belongs to no record, hence "--".
    QString errors = device ? book(45) : QStringLiteral("--");
    if (errors.isEmpty())
        errors = QStringLiteral("--");
    WriteReportLine(label + ListCell(QString::number(device ? c.device : c.all), 9) + ListCell(filler(), 19) +
                    ListCell(filler(), 19) + ListCell(SecondsToHMS(device ? c.deviceSecs : c.allSecs), 8) +
                    ListCell(errors, 30) + u'|');
    WriteReportLine(connRule());
}

void deviceConnections(Connections& c)
{
    c.device = 0;
    // Without modem records the corrector gets neither row nor rule, and c.any stays as it was.
    if (!SelectModemPollRecords(dir(2)))
        return;
    const auto row = [&c] {
        // Counted first, because connectionRow prints c.device as the row's number.
        ++c.device;
        ++c.all;
        c.any = true;
        connectionRow(c);
    };
    if (RepChoices().questDate) {
        WalkSelection(Kind::BookQ, [&] {
            row();
            return !St().RepStop;
        });
    } else {
        NavLast(Kind::BookQ);
        row();
    }
    WriteReportLine(connRule());
    // A single last connection gets no total of its own.
    if (RepChoices().questDate) {
        connectionTotal(true, c);
        // Cleared once printed, so the next corrector starts from zero; allSecs keeps running for
        // the grand total.
        c.deviceSecs = 0;
    }
}

} // namespace

bool TaskFlagOn(const QString& flags, int position)
{
    // In "01001" positions 2 and 5 are on; position 6 lies past the end and is off, so a short
    // text needs no padding.
    return position >= 1 && position <= flags.size() && flags.at(position - 1) == u'1';
}

bool AnyArchiveFlag(const QString& flags)
{
    for (int p : kArchiveTasks)
        if (TaskFlagOn(flags, p))
            return true;
    return false;
}

bool SelectPollRecords(const QString& id)
{
    const ReportChoices& c = RepChoices();
    // Left empty, the list makes select() set no condition on the kind.
    QStringList kinds;
    if (c.questType && !c.questTypeText.isEmpty()) {
        // "файл" stands for every kind of file read.
        if (c.questTypeText == QStringLiteral("файл"))
            kinds = {QString::fromUtf8(DataSourceNames[3]), QString::fromUtf8(DataSourceNames[5]),
                     QString::fromUtf8(DataSourceNames[6])};
        else
            kinds = {c.questTypeText};
    }
    return select(id, kinds);
}

bool SelectModemPollRecords(const QString& id) { return select(id, {QString::fromUtf8(DataSourceNames[0])}); }

void PrintPollProtocolTitle()
{
    const ReportChoices& c = RepChoices();
    const bool ua = St().RepLanguage == 1;
    const QString range = shown(begin()) + QStringLiteral(" по ") + shown(end());
    // The Russian "за время c " and "Cоед." are written with a Latin "c" and "C".
    QString text;
    // The range is added just when a period is chosen; otherwise the title speaks of the last poll
    // or connection.
    if (c.quest == QuestChoice::LastPoll)
        text = !c.questDate ? (ua ? QStringLiteral("Останнє опитування ") : QStringLiteral("Последний опрос    "))
                            : (ua ? QStringLiteral("Опитування за час з ") : QStringLiteral("Опрос за время c ")) + range;
    else
        text = !c.questDate ? (ua ? QStringLiteral("Останнє з’єднання ") : QStringLiteral("Последнее соединение ")) +
                                  modemKind()
                            : (ua ? QStringLiteral("З’єднання ") + modemKind() + QStringLiteral(" за время з ")
                                  : QStringLiteral("Cоед.") + modemKind() + QStringLiteral(" за время c ")) +
                                  range;
    WriteReportLine(QStringLiteral("**ПРОТОКОЛ  - /") + text + u'/');
}

bool PrintPollProtocol()
{
    forEachCorrector(devicePollProtocol);
    return true;
}

bool PrintConnectionStats()
{
    Connections c;
    const auto head = [] {
        WriteReportLine(connRule());
        WriteReportLine(rep(kConnHead));
        WriteReportLine(connRule());
    };
    // When no corrector selection or group is found, head is not called and the no-data line
    // stands alone.
    forEachCorrector([&c] { deviceConnections(c); }, head);
    if (c.any)
        connectionTotal(false, c);
    else
        WriteReportLine(QStringLiteral("--------- в БД нет данных --------"));
    return true;
}

bool PrintPollReport()
{
    PrintPollProtocolTitle();
    PrintSelectionLegend();
    return RepChoices().quest == QuestChoice::LastPoll ? PrintPollProtocol() : PrintConnectionStats();
}
