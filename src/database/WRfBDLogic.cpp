/*
 * Moves one corrector's parameter file and tables into a single pack file, or replaces them from
 * one, in small steps. The step number picks a branch in packStep() or unpackStep() and next()
 * moves it on; 50 has no case of its own and falls to the default branch, which clears the pack
 * folder, reports the failure and ends the job. Both directions share Pack() for identifier and
 * file names, and use the same folder and member names, so what one writes the other finds. A
 * group run gets results as log lines, a single run as message boxes.
 */
#include "database/WRfBDLogic.h"

#include "classic/OldCopies.h"
#include "common/Clock.h"
#include "common/FileUtil.h"
#include "common/TextFile.h"
#include "database/DbHolder.h"
#include "database/DbQueries.h"
#include "database/DbStore.h"
#include "database/FileSetAside.h"
#include "database/PackFile.h"
#include "database/ParamFile.h"
#include "database/TableFileCheck.h"
#include "database/TableKinds.h"
#include "shell/Language.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/WindowDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const char* const kTexts[] = {
    "підготовка файлів бази даних \"пакування\"", "подготовка файлов базы данных \"упаковка\"",
    "preparing the database files \"packing\"",
    "підготовка файлів бази даних \"розпакування\"", "подготовка файлов базы данных \"распаковка\"",
    "preparing the database files \"unpacking\"",
    "Зупинка  - клавіша   \"F10\" або \"Space\"", "Останов  - клавиша   \"F10\" или \"Space\"",
    "Stop  - key   \"F10\" or \"Space\"",
    "Зупинити?", "Остановить?", "Stop?",
    "ПОМИЛКА ПРИ ЗАПИСУ ФАЙЛУ - ", "ОШИБКА ПРИ ЗАПИСИ ФАЙЛА - ", "ERROR WHILE WRITING THE FILE - ",
    "ФАЙЛ  ", "ФАЙЛ  ", "FILE  ",
    " ЗАПИСАНО", " ЗАПИСАН", " WRITTEN",
    "Помилка", "Ошибка", "Error",
    "Помилка даних: ", "Ошибка данных: ", "Data error: ",
    "в БД є дані на коректор ", "в БД есть данные на корректор ", "the database holds data of the corrector ",
    " переписати?", " переписать?", " overwrite?",
    "В БД ЗАПИСАНО", "В БД ЗАПИСАНО", "WRITTEN TO THE DATABASE",
    "Помилка! при копіюванні файлу ", "Ошибка! при копировании файла ", "Error! while copying the file ",
    " - код помилки: ", " - код ошибки: ", " - error code: ",
    "* норма: ", "* норма: ", "* done: ",
    "Файл у форматі (*.ybd) (*.ybd)", "Файл в формате (*.ybd) (*.ybd)", "File in the format (*.ybd) (*.ybd)",
};
// Three strings per PackText entry: 16 entries need 48. The count is checked here, the order is
// not, so a new row goes at the same place in both lists.
static_assert(std::size(kTexts) == PackText::Count * 3);

// Member kinds 2..11 and the table kinds they are.
constexpr std::array<int, PackMemberKinds + 1> kTableKind = {
    0, 0, Kind::Hour, Kind::Day, Kind::Mon, Kind::Chang, Kind::Alarm, Kind::Oper, Kind::Special, Kind::BookQ,
    Kind::Ed, Kind::Em};

QString q(const QString& s) { return u'"' + s + u'"'; }

QString logTime() { return NowTime().toString(QStringLiteral("HH:mm:ss")); }

}   // namespace

PackState& Pack()
{
    static PackState state;
    return state;
}

QString PackTx(int row) { return Tx(kTexts, row * 3); }

// Kind 1 is the parameter file, kinds 2 to 11 go through kTableKind, whose two leading zeros are
// fillers that let the kind serve as index. A kind outside 1..11 gives an empty path, which
// PackMemberName() passes on as an empty name.
QString PackMemberPath(int memberKind, const QString& id)
{
    if (memberKind == 1)
        return CorrectorParamFilePath(id);
    if (memberKind < 2 || memberKind > PackMemberKinds)
        return {};
    return KindTablePath(kTableKind[std::size_t(memberKind)], id);
}

QString PackMemberName(int memberKind, const QString& id)
{
    const QString path = PackMemberPath(memberKind, id);
    return path.isEmpty() ? QString() : QFileInfo(path).fileName();
}

bool ClearPackDir()
{
    const QString dir = WinDefaults().PackDir;
    // Unset, it would name the working folder.
    if (dir.isEmpty())
        return false;
    // exists() follows links, so a link whose target is gone looks missing; the second test
    // catches it and sends it on to deletion. chopped(1) drops the trailing separator, since with
    // it the path would name the target and not the link.
    if (!QFileInfo::exists(dir) && !QFileInfo(dir.chopped(1)).isSymLink())
        return true;
    return DeleteDirTree(dir);
}

// ---- the job -------------------------------------------------------------------

PackJob::PackJob(int jobKind) : m_kind(jobKind) {}

QString PackJob::title() const
{
    return PackTx(m_kind == PackJobKind::Pack ? PackText::TitlePack : PackText::TitleUnpack);
}

// Without an argument the job goes to the following number. The gauge counts moves, not step
// numbers: a full pack run makes 16, three before the members, eleven for them and two after, so
// it stays under the cap of 25.
void PackJob::next(int to)
{
    m_step = to < 0 ? m_step + 1 : to;
    m_gauge = qMin(m_gauge + 1, PackGaugeMax);
}

void PackJob::tick()
{
    if (m_finished)
        return;
    if (m_kind == PackJobKind::Pack)
        packStep();
    else
        unpackStep();
}

void PackJob::runToEnd()
{
    while (!m_finished)
        tick();
}

void PackJob::groupLine(const QString& line, const QColor& colour)
{
    if (Pack().groupLog)
        Pack().groupLog(line, colour);
}

void PackJob::packStep()
{
    PackState& p = Pack();
    const QString dir = WinDefaults().PackDir;
    switch (m_step) {
    case 1:
        CloseDataTables();
        ClearPackDir() ? next() : next(50);
        break;
    case 2:
        QDir().mkpath(dir) ? next() : next(50);
        break;
    case 3:
        // The identifier is checked before step 4 builds paths from it. The file written here is
        // what checkUnpacked() later reads to learn whose data the pack holds.
        IsValidCorrectorId(p.PackCorrectorId) &&
                WriteTextLines(dir + QLatin1String(PackIdFile), {p.PackCorrectorId})
            ? next()
            : next(50);
        break;
    case 4: {
        const QString from = PackMemberPath(m_memberKind, p.PackCorrectorId);
        const QString to = dir + PackMemberName(m_memberKind, p.PackCorrectorId);
        bool ok = true;
        // A member the corrector does not have is left out and does not fail the job; unpacking
        // accepts such a gap too.
        if (QFileInfo::exists(from) && !QFileInfo::exists(to)) {
            CloseTableFile(from);
            ok = QFile::copy(from, to);
        }
        if (!ok) {
            next(50);
            break;
        }
        // The tables here have no second file, so the walk is one pass.
        ++m_memberKind <= PackMemberKinds ? next(4) : next(8);
        break;
    }
    case 8:
        packFolder(dir, p.YbdFileName) ? next() : next(50);
        break;
    case 9:
        ClearPackDir() ? next() : next(50);
        break;
    case 10:
        if (St().GroupFileWinOpen)
            groupLine(logTime() + u'*' + QString::number(p.GroupRow) + PackTx(PackText::Done) + q(p.YbdFileName),
                      PackLogGreen);
        else
            MsgBox(PackTx(PackText::FileWord) + q(p.YbdFileName) + PackTx(PackText::Written), QString(),
                   MsgIcon::Warning);
        finish();
        break;
    default:   // 50
        ClearPackDir();
        if (St().GroupFileWinOpen)
            groupLine(logTime() + u'*' + QString::number(p.GroupRow) + QStringLiteral("* ") + PackTx(PackText::WriteError) +
                          q(p.YbdFileName),
                      PackLogRed);
        else
            MsgBox(PackTx(PackText::WriteError) + q(p.YbdFileName), QString(), MsgIcon::Error);
        finish();
        break;
    }
}

// No file of the corrector has changed yet at this point, so a false result costs just the
// unpacked copy. The identifier is the last line of the id file with spaces removed; it is stored
// in Pack() before the tables are looked at, because the later steps work by it.
bool PackJob::checkUnpacked()
{
    const QString dir = WinDefaults().PackDir;
    const auto lines = ReadTextLines(dir + QLatin1String(PackIdFile));
    if (!lines || lines->isEmpty())
        return false;
    const QString id = QString(lines->last()).remove(u' ');
    if (!IsValidCorrectorId(id))
        return false;
    Pack().PackCorrectorId = id;
    for (int k = 2; k <= PackMemberKinds; ++k) {
        const QString member = dir + PackMemberName(k, id);
        // A link is refused outright, as renaming it in would put a link, not a table, into the
        // database. Missing tables are fine; a present one must pass as a table of its kind.
        if (QFileInfo(member).isSymLink() || (QFileInfo::exists(member) && !IsProgramTableFile(member, kTableKind[std::size_t(k)])))
            return false;
    }
    const QString param = dir + PackMemberName(1, id);
    return !QFileInfo(param).isSymLink() && (!QFileInfo::exists(param) || QFileInfo(param).isFile());
}

// Swaps the whole set: the present files are set aside first, including kinds the pack does not
// bring, so the corrector ends up with just the pack's members and no mix of old and new tables.
bool PackJob::replaceCorrectorFiles()
{
    const QString id = Pack().PackCorrectorId;
    const QString dir = WinDefaults().PackDir;
    QStringList present;
    for (int k = 1; k <= PackMemberKinds; ++k) {
        const QString path = PackMemberPath(k, id);
        if (k > 1)
            CloseTableFile(path);
        if (QFileInfo::exists(path))
            present << path;
    }
    FileSetAside aside(QStringLiteral("pack"));
    if (!aside.moveAside(present))
        return false;
    QStringList renamedIn;
    for (int k = 1; k <= PackMemberKinds; ++k) {
        const QString from = dir + PackMemberName(k, id);
        if (!QFileInfo::exists(from))
            continue;
        const QString to = PackMemberPath(k, id);
        if (!QDir().mkpath(QFileInfo(to).absolutePath()) || !RenameFile(from, to)) {
            // The files renamed in so far are removed before putBack(), because they occupy names
            // the old files return to. If kind 4 fails, what came in for kinds 1 to 3 is deleted
            // and the old set is restored.
            for (const QString& path : renamedIn)
                QFile::remove(path);
            aside.putBack();
            return false;
        }
        renamedIn << to;
    }
    aside.discard();
    return true;
}

void PackJob::unpackStep()
{
    PackState& p = Pack();
    const QString dir = WinDefaults().PackDir;
    const QString workCopy = ProgramPath(QLatin1String(PackWorkCopyRel));
    switch (m_step) {
    case 1:
        CloseDataTables();
        ClearPackDir() ? next() : next(50);
        break;
    case 2:
        QFile::remove(workCopy);
        next();
        break;
    case 3:
        // Kept before YbdReadName is turned to the work copy below; the log lines name the user's
        // file through it.
        m_sourceName = p.YbdReadName;
        QDir().mkpath(QFileInfo(workCopy).absolutePath());
        if (!QFile::copy(p.YbdReadName, workCopy)) {
            if (!St().GroupFileWinOpen) {
                QFile f(p.YbdReadName);
                f.open(QIODevice::ReadOnly);
                MsgBox(PackTx(PackText::CopyError) + p.YbdReadName + PackTx(PackText::CopyErrorCode) +
                           QString::number(int(f.error())),
                       QString(), MsgIcon::Error);
                // Ends here without step 50, since this branch has shown its own message and step
                // 1 has already cleared the folder.
                finish();
            } else {
                next(50);
            }
            break;
        }
        p.YbdReadName = workCopy;
        next();
        break;
    case 4:
        QDir().mkpath(dir) && unpackFolder(dir, p.YbdReadName) ? next() : next(50);
        break;
    case 5:
        checkUnpacked() ? next() : next(50);
        break;
    case 6:
        CloseDataTables();
        // A group run skips the question and overwrites. LocateCorrector() comes last in the tests
        // and is reached just when the record's fields will be read for the question.
        if (IsCorrectorInDb(p.PackCorrectorId) && !St().GroupFileWinOpen && LocateCorrector(p.PackCorrectorId)) {
            const QString question = PackTx(PackText::InDbQuestion) + ReadTableField(Kind::Zept, 4) +
                                     QStringLiteral(" №") + ReadTableField(Kind::Zept, 3) +
                                     PackTx(PackText::InDbOverwrite);
            CloseDataTables();
            if (MsgBox(question, QString(), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes) {
                next(100);
                break;
            }
        }
        next(7);
        break;
    case 7:
        CloseDataTables();
        // The jump is explicit: a bare next() would give 8, which has no case here and would be
        // treated as a failure.
        replaceCorrectorFiles() ? next(11) : next(50);
        break;
    case 11:
        ClearPackDir() ? next(12) : next(50);
        break;
    case 12: {
        const QString line =
            logTime() + u'*' + QString::number(p.GroupRow) + PackTx(PackText::Done) + q(QFileInfo(m_sourceName).fileName());
        if (IsCorrectorInDb(p.PackCorrectorId)) {
            if (St().GroupFileWinOpen)
                groupLine(line, PackLogGreen);
            else
                MsgBox(PackTx(PackText::StoredInDb), QString(), MsgIcon::Warning);
        } else {
            // New here: register it through the configurator with its parameters loaded.
            if (ParamFileHook().ResetCorrectWindow)
                ParamFileHook().ResetCorrectWindow();
            LoadCorrectorParamFile(p.PackCorrectorId);
            ShowEdCorBD(0);
            if (St().GroupFileWinOpen)
                groupLine(line, PackLogGreen);
        }
        next(100);
        break;
    }
    case 100:
        finish();
        break;
    default:   // 50
        ClearPackDir();
        if (St().GroupFileWinOpen)
            groupLine(PackTx(PackText::DataError) + (m_sourceName.isEmpty() ? p.YbdReadName : m_sourceName),
                      PackLogRed);
        else
            MsgBox(PackTx(PackText::Error), QString(), MsgIcon::Warning);
        finish();
        break;
    }
}
