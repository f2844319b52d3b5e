/*
 * Builds a Qt file dialog, runs it through RunModal and reduces the outcome to one path or an
 * empty string. The two public functions share runChooser and differ in the accept mode and file
 * mode they pass to it.
 */
#include "platform/FileChooser.h"

#include "platform/ModalRunner.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {
QString runChooser(QWidget* owner, const QString& objectName, QFileDialog::AcceptMode accept,
                   QFileDialog::FileMode mode, const QString& folder, const QString& filter, const QString& proposed)
{
    QFileDialog dlg(owner, QString(), folder, filter);
    dlg.setObjectName(objectName);
    dlg.setAcceptMode(accept);
    dlg.setFileMode(mode);
    // The overwrite question is asked of the file actually written.
    dlg.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    if (!proposed.isEmpty())
        dlg.selectFile(proposed);
    if (RunModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    const QString chosen = dlg.selectedFiles().first();
    // A path that ends in a slash, such as /tmp/, has no file name and counts as nothing chosen.
    return QFileInfo(chosen).fileName().isEmpty() ? QString() : chosen;
}
} // namespace

QString ChooseFile(QWidget* owner, const QString& objectName, bool save, const QString& folder,
                   const QString& filter, const QString& proposed)
{
    // Saving accepts a name that does not exist yet; opening insists on an existing file.
    return runChooser(owner, objectName, save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen,
                      save ? QFileDialog::AnyFile : QFileDialog::ExistingFile, folder, filter, proposed);
}

QString ChooseFileOrNew(QWidget* owner, const QString& objectName, const QString& folder, const QString& filter)
{
    return runChooser(owner, objectName, QFileDialog::AcceptOpen, QFileDialog::AnyFile, folder, filter, QString());
}
