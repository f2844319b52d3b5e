/*
 * Keeps the program's single set of report choices and moves part of it to and from a settings
 * file of 14 lines. The lines have no keys: a value is known by its line number alone, so the
 * reader's cases and the writer's list must change together. Reading overwrites fields one at a
 * time, which means that a short or broken file leaves the later fields as they were.
 */
#include "reports/ReportChoices.h"

#include "common/StrUtil.h"
#include "common/TextFile.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/TextTables.h"

namespace {

const QString kDateFormat = QStringLiteral("dd.MM.yyyy");
const QString kTimeFormat = QStringLiteral("HH:mm:ss");

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

template <typename E>
QString code(E value) { return QString::number(static_cast<int>(value)); }

// Sets the choice of a code line; a code outside 1..last changes nothing.
template <typename E>
void takeCode(const QString& line, int last, E& target)
{
    // With last = 4, "3" is taken, while "0", "5", "x" and an empty line keep the present value. A
    // None choice is saved as 0 and so is never restored as None.
    bool ok = false;
    const int v = line.toInt(&ok);
    if (ok && v >= 1 && v <= last)
        target = static_cast<E>(v);
}

bool takeDate(const QString& line, QDate& target)
{
    // The format is strict: "31.02.2024" or "1.2.2024" is refused, and target is then left
    // untouched. The false result makes LoadReportSettings stop.
    const QDate d = QDate::fromString(line, kDateFormat);
    if (!d.isValid()) {
        ErrorBox(Tx(ReportTexts, ReportRow::DateFormatError) + line);
        return false;
    }
    target = d;
    return true;
}

bool takeTime(const QString& line, QTime& target)
{
    // Seconds may be missing: "08:30" fails the first format and is then read as 08:30:00. Saving
    // writes the long form again.
    QTime t = QTime::fromString(line, kTimeFormat);
    if (!t.isValid())
        t = QTime::fromString(line, QStringLiteral("HH:mm"));
    if (!t.isValid()) {
        ErrorBox(Tx(ReportTexts, ReportRow::TimeFormatError) + line);
        return false;
    }
    target = t;
    return true;
}

} // namespace

ReportChoices& RepChoices()
{
    static ReportChoices choices;
    return choices;
}

void LoadReportSettings(ReportChoices& c)
{
    const auto read = ReadTextLines(St().ExeDir + QLatin1String(ReportSettingsFileRel));
    if (!read)
        return;
    const QStringList& lines = *read;
    for (int i = 0; i < lines.size() && i < 14; ++i) {
        const QString line = TrimSpaces(lines.at(i));
        switch (i + 1) {
        case 1: if (!takeDate(line, c.begDate)) return; break;
        case 2: if (!takeTime(line, c.begTime)) return; break;
        case 3: if (!takeDate(line, c.endDate)) return; break;
        case 4: if (!takeTime(line, c.endTime)) return; break;
        case 5: c.printBD = line == u"1"; break;
        case 6: takeCode(line, 4, c.period); break;
        case 7: takeCode(line, 4, c.kind); break;
        case 8: takeCode(line, 3, c.object); break;
        case 9: takeCode(line, 2, c.listForm); break;
        case 10: takeCode(line, 6, c.statArchive); break;
        case 11: c.prVstd = true; break;   // the box always comes back ticked
        case 12: c.shortAlarms = line == u"1"; break;
        case 13: c.specTab = line == u"1"; break;
        case 14: c.itogVmVstd = line == u"1"; break;
        }
    }
}

void SaveReportSettings(const ReportChoices& c)
{
    WriteTextLines(St().ExeDir + QLatin1String(ReportSettingsFileRel),
                   {c.begDate.toString(kDateFormat), c.begTime.toString(kTimeFormat),
                    c.endDate.toString(kDateFormat), c.endTime.toString(kTimeFormat), flag(c.printBD),
                    code(c.period), code(c.kind), code(c.object), code(c.listForm), code(c.statArchive),
                    flag(c.prVstd), flag(c.shortAlarms), flag(c.specTab), flag(c.itogVmVstd)});
}
