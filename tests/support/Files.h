#pragma once
// File helpers of the tests: answering the program's file dialogs, and
// files or folders the process cannot change.

#include "platform/ModalRunner.h"

#include <QString>
#include <QStringList>

class QFileDialog;

// Types the name into a file dialog that the modal runner got and presses
// Return, as a user would; the dialog's result.
int TypeIntoFileDialog(QFileDialog& dlg, const QString& name);

// While alive, the modal runner answers every file dialog with `typed`
// (cancels it while `typed` is empty) and records what each one showed.
class FileDialogAnswers {
public:
    FileDialogAnswers();
    ~FileDialogAnswers();
    QString typed;
    QStringList dialogs, startFolders, proposed, filters;

private:
    ModalRunner m_prev;
};

// Sets or clears the immutable flag of a file or folder, which stops root,
// who ignores modes, too; false where the file system has no such flag.
bool SetImmutable(const QString& path, bool on);
