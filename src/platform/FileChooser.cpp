#include "platform/FileChooser.h"

#include "platform/ModalRunner.h"

#include <QFileDialog>
#include <QFileInfo>

QString ChooseFile(QWidget* owner, const QString& objectName, bool save, const QString& folder,
                   const QString& filter, const QString& proposed)
{
    QFileDialog dlg(owner, QString(), folder, filter);
    dlg.setObjectName(objectName);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The overwrite question is asked of the file actually written.
    dlg.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    if (!proposed.isEmpty())
        dlg.selectFile(proposed);
    if (RunModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    const QString chosen = dlg.selectedFiles().first();
    return QFileInfo(chosen).fileName().isEmpty() ? QString() : chosen;
}
