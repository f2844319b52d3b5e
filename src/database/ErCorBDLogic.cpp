/*
 * Deletes a corrector in numbered steps, one per call of RunEraseStep, so that a failure can still
 * be undone. Its table files and parameter file are first only moved aside; then the directory
 * record goes, then the group entries, and only after that are the files discarded. A failure up
 * to the deletion of the record ends in stop, which puts the files back and reloads the views. The
 * last steps refresh the lists and views, and the call after them returns false to end the run.
 */
#include "database/ErCorBDLogic.h"

#include "common/StrUtil.h"
#include "common/TextFile.h"
#include "database/DbHolder.h"
#include "database/DbQueries.h"
#include "database/DbState.h"
#include "database/DbStore.h"
#include "database/DbTables.h"
#include "database/FileSetAside.h"
#include "database/GroupPoll.h"
#include "database/Groups.h"
#include "database/ParamFile.h"
#include "database/TableKinds.h"
#include "shell/Language.h"
#include "shell/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Three languages to a row, and the row is what tx selects; a new text needs all three in the same
// order.
const std::array<const char*, 9> ErCorBDTexts = {
    "Видалення даних коректора ", "Удаление данных корректора ", "Deleting the data of the corrector ",
    "Помилка при видаленні файлу  ", "Ошибка при удалении файла  ", "Error deleting the file  ",
    "Помилка при видаленні файлу ", "Ошибка при удалении файла ", "Error deleting the file ",
};

namespace {

// The tables steps 2.. move aside, one entry a step.  The corrector's kind is
// not known here, so the alarm step takes the classic table and the two
// split-alarm tables of a newer one alike; a missing file counts as gone.
const std::array<std::array<int, 3>, 11> kTableSteps = {{
    {Kind::Hour},
    {Kind::Day},
    {Kind::Mon},
    {Kind::Chang},
    {Kind::AlarmD, Kind::AlarmH, Kind::Alarm},
    {Kind::Oper},
    {Kind::Special},
    {Kind::Meas},
    {Kind::BookQ},
    {Kind::Ed},
    {Kind::Em},
}};

// The numbers follow the table list: its 11 entries take steps 2..12, so the parameter file is
// step 13 and Count is 19. Adding a table entry moves the later steps and the gauge's range with
// it.
enum Step : int {
    FindRecord = 0,
    CloseTables = 1,
    FirstTable = 2,
    ParamFileStep = FirstTable + int(kTableSteps.size()),
    DeleteRecord,
    Groups,
    DeleteFiles,
    ReloadLists,
    ReloadViews,
    Count
};

QString tx(int row) { return Tx(ErCorBDTexts, row); }

// Drops the last three characters, so a path ending in "x.db" becomes "x.val".
QString valPath(const QString& dbPath) { return dbPath.chopped(3) + QStringLiteral(".val"); }

}   // namespace

// The identifier is taken at construction, so Db().ErasedCorrectorId must be set before the
// eraser, or the window that holds it, is created.
CorrectorEraser::CorrectorEraser() : m_id(Db().ErasedCorrectorId) {}
CorrectorEraser::~CorrectorEraser() = default;

int CorrectorEraser::StepCount() { return Step::Count; }

bool CorrectorEraser::NextEraseStep()
{
    ++EraseStep;
    return true;
}

// Ends the run early: what went aside goes back, and the viewer, which the
// first steps moved off the directory, shows it again.
bool CorrectorEraser::stop()
{
    if (m_aside)
        m_aside->putBack();
    m_aside.reset();
    // The directory and data tables are closed before the views are loaded again, as in the final
    // reload step.
    CloseTablesByMask(KindMask(Kind::Zept));
    CloseDataTables();
    ReloadDbViews();
    return false;
}

bool CorrectorEraser::moveAside(const QString& path, const QString& message)
{
    // One set serves the whole run, created at the first file, so putBack covers what all earlier
    // steps moved and not just the current one.
    if (!m_aside)
        m_aside = std::make_unique<FileSetAside>(QStringLiteral("erase"));
    QString failed;
    if (m_aside->moveAside({path}, &failed))
        return true;
    MsgBox(message + QDir::toNativeSeparators(failed));
    return false;
}

bool CorrectorEraser::RunEraseStep()
{
    const int step = EraseStep;
    if (step == FindRecord) {
        // Nothing read from a table names a file unless it is an identifier.
        if (!IsValidCorrectorId(m_id) || !IsCorrectorInDb(m_id))
            return stop();
        m_label = tx(ErCorBDRow::Label) + ReadTableField(Kind::Zept, 4) + QStringLiteral(" №")
                  + ReadTableField(Kind::Zept, 3);
        return NextEraseStep();
    }
    if (step == CloseTables) {
        // The data tables are closed before the next steps move their files away from under them.
        CloseDataTables();
        return NextEraseStep();
    }
    if (step >= FirstTable && step < ParamFileStep) {
        for (int kind : kTableSteps[std::size_t(step - FirstTable)]) {
            // Rows with fewer than three kinds are filled up with zeros, so the first zero ends
            // the row.
            if (kind == 0)
                break;
            const QString db = KindTablePath(kind, m_id);
            // The .val file goes before its table, and the first failure skips the rest of the
            // row.
            if (!moveAside(valPath(db), tx(ErCorBDRow::DeleteError))
                || !moveAside(db, tx(ErCorBDRow::DeleteErrorDb)))
                return stop();
        }
        return NextEraseStep();
    }
    switch (step) {
    case ParamFileStep:
        if (!moveAside(CorrectorParamFilePath(m_id), tx(ErCorBDRow::DeleteError)))
            return stop();
        return NextEraseStep();
    case DeleteRecord:
        // The record is deleted only once every file is aside. If this fails, stop restores the
        // files and the corrector is whole again.
        if (!DeleteDirectoryRecord(m_id))
            return stop();
        return NextEraseStep();
    case Groups:
        // Reports no result, so trouble with a group file does not stop the deletion; the
        // directory record is already gone by now.
        RemoveCorrectorFromGroups(m_id);
        return NextEraseStep();
    case DeleteFiles:
        // From here on there is nothing left to put back, which is why no later step calls stop.
        if (m_aside)
            m_aside->discard();
        m_aside.reset();
        m_done = true;
        return NextEraseStep();
    case ReloadLists:
        FillGroupList();
        FillCorrectorChecklist();
        return NextEraseStep();
    case ReloadViews:
        CloseTablesByMask(KindMask(Kind::Zept));
        CloseDataTables();
        ReloadDbViews();
        return NextEraseStep();
    default: return false;
    }
}

bool DeleteDirectoryRecord(const QString& id)
{
    if (!IsValidCorrectorId(id) || !BindDirectoryTable())
        return false;
    // Field 2 holds the identifier, which is bound as a parameter and not pasted into the
    // condition.
    return DeleteFirstRecord(Kind::Zept, QuotedField(Kind::Zept, 2) + QStringLiteral(" = ?"), {id});
}

void RemoveCorrectorFromGroups(const QString& id)
{
    if (!GroupIndexExists() || !IsValidCorrectorId(id))
        return;
    for (const GroupEntry& e : ReadGroupIndex()) {
        const QString file = GroupFilePath(e.file);
        const QString backup = file + QStringLiteral(".bak");
        if (!QFileInfo::exists(file))
            return;
        // A backup left by a run that broke off is kept: it may be the only
        // whole copy of the group.
        QFile source(file);
        // QFile::copy never overwrites, so a backup that already exists makes it fail, and the
        // group file is then left untouched.
        if (!source.copy(backup)) {
            MsgBox(GroupTx(GroupText::CopyError) + QDir::toNativeSeparators(file) + GroupTx(GroupText::ErrorCode)
                   + QString::number(int(source.error())));
            return;
        }
        const std::optional<QStringList> lines = ReadTextLines(backup);
        if (!lines)
            return;
        QStringList kept;
        // Drops a line only if it starts with "3*" and its last ten characters, without spaces,
        // equal the identifier; an identifier padded to ten columns therefore matches too.
        for (const QString& line : *lines)
            if (!(line.startsWith(QStringLiteral("3*")) && StripSpaces(line.right(10)) == id))
                kept << line;
        // The file is rewritten only when a line was dropped. If the writing fails, the backup
        // stays beside it as the whole copy.
        if (kept.size() != lines->size() && !WriteTextLines(file, kept))
            return;
        if (!QFile::remove(backup)) {
            MsgBox(tx(ErCorBDRow::DeleteError) + QDir::toNativeSeparators(backup));
            return;
        }
    }
}
