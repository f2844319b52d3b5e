/*
 * Saves the corrector's page file as an .old copy and opens such a copy in the window. Saving
 * finds the source by the corrector number on display, asks for a target and replaces it through a
 * temporary file. Opening switches to old-file mode, resets the window and passes the path to a
 * hook. Both dialogs start in the same folder, which is created on demand.
 */
#include "classic/OldCopies.h"

#include "classic/CorrTexts.h"
#include "classic/CorrView.h"
#include "classic/CorrectHooks.h"
#include "classic/CorrectState.h"
#include "classic/CorrectWindow.h"
#include "common/DateUtil.h"
#include "common/StrUtil.h"
#include "shell/Messages.h"
#include "shell/ModelFlags.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QString kFilter = QStringLiteral("Файл в формате (*.old) (*.old)");
const QString kExtension = QStringLiteral(".old");

QString correctorNumber() { return CorrWin().text(QStringLiteral("StaticText1")); }

QString oldFolder()
{
    const QString folder = ProgramPath(QLatin1String(OldCopyFolderRel));
    QDir().mkpath(folder);
    return folder;
}
} // namespace

bool ConfirmOverwrite(const QString& path)
{
    const QString question =
        CorrText(CorrWindowRow::MsgFileWord) + u'"' + path + u'"' + u' ' + CorrText(CorrWindowRow::MsgFileExists);
    // Any answer other than Yes counts as a refusal.
    return MsgBox(question, QString(), MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes;
}

QString PageFileName(const QString& id)
{
    if (!IsValidDeviceFileId(id))
        return {};
    return ProgramPath(QLatin1String(PageFileFolderRel)) + QStringLiteral("pb_") + id + QStringLiteral(".prb");
}

bool HasCorrectorData()
{
    const QString number = StripSpaces(correctorNumber());
    if (!number.isEmpty() && !number.startsWith(u'X'))
        return true;
    MsgBox(QStringLiteral("Нет данных !!!"), QString(), MsgIcon::Error);
    return false;
}

QString CorrNumber6()
{
    // Takes the text as displayed, blanks included: "1234567" gives "123456", "1234" gives six
    // zeros.
    const QString number = correctorNumber();
    return number.size() < 6 ? QStringLiteral("000000") : number.left(6);
}

QString SavedFileName(const QString& chosen, const QString& extension)
{
    const QFileInfo info(chosen);
    // Cutting by length keeps the folder as chosen: "D:/a.b/copy.txt" becomes "D:/a.b/copy.old".
    // Only the last suffix goes, so "x.1.txt" becomes "x.1.old".
    const QString folder = chosen.left(chosen.size() - info.fileName().size());
    const QString name = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
    return folder + name + extension;
}

void SaveOldCopy(QWidget* owner)
{
    if (!HasCorrectorData())
        return;
    const QString chosen = ChooseFile(owner, QStringLiteral("SD_OldFile"), true, oldFolder(), kFilter,
                                      DeviceFilePrefix() + CorrectorFileStem());
    if (chosen.isEmpty())
        return;
    // The extension is settled first, so the question names the file that will be written.
    const QString target = SavedFileName(chosen, kExtension);
    if (QFileInfo::exists(target) && !ConfirmOverwrite(target))
        return;
    const QString source = PageFileName(DeviceFilePrefix() + CorrNumber6());
    if (!QFileInfo::exists(source)) {
        MsgBox(source + QStringLiteral(" не существует"), QString(), MsgIcon::None);
        return;
    }
    // Copied beside the target first, so that a failed copy leaves an old
    // copy the user agreed to replace as it was.
    const QString part = target + QStringLiteral(".part");
    // QFile::copy refuses an existing destination, so a leftover part file would block the save.
    QFile::remove(part);
    QFile file(source);
    // The chain stops at the first failure: the target is removed only after a complete copy, and
    // it has to go because QFile::rename does not overwrite.
    if (file.copy(part) && (!QFileInfo::exists(target) || QFile::remove(target)) && QFile::rename(part, target))
        return;
    QFile::remove(part);
    MsgBox(QStringLiteral("Ошибка! при копировании файла ") + source + QStringLiteral(" - код ошибки: ") +
               QString::number(int(file.error())),
           QString(), MsgIcon::None);
}

void OpenOldCopy(QWidget* owner)
{
    const QString chosen = ChooseFile(owner, QStringLiteral("OD_OldFile"), false, oldFolder(), kFilter, QString());
    if (chosen.isEmpty())
        return;
    // Set ahead of the reset and the hook, so both run in old-file mode.
    Corr().OldFileMode = true;
    ResetCorrectWindow();
    CallHook(CorrHook().openPageFile, chosen);
}
