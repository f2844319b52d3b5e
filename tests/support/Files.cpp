/*
 * Answers file dialogs through a modal runner that stays installed from constructor to destructor,
 * and switches the immutable flag of a path with two ioctls on an open descriptor.
 */
#include "Files.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

int TypeIntoFileDialog(QFileDialog& dlg, const QString& name)
{
    dlg.show();
    dlg.selectFile(name);
    QTest::keyClick(dlg.findChild<QLineEdit*>("fileNameEdit"), Qt::Key_Return);
    return dlg.result();
}

FileDialogAnswers::FileDialogAnswers()
{
    m_prev = SetModalRunner([this](QDialog& d) {
        auto* dlg = qobject_cast<QFileDialog*>(&d);
        // 0 is QDialog::Rejected, so a dialog of another kind counts as cancelled and is not
        // recorded.
        if (!dlg)
            return 0;
        dialogs << dlg->objectName();
        startFolders << dlg->directory().absolutePath();
        proposed << dlg->findChild<QLineEdit*>("fileNameEdit")->text();
        filters << dlg->nameFilters();
        return typed.isEmpty() ? 0 : TypeIntoFileDialog(*dlg, typed);
    });
}

FileDialogAnswers::~FileDialogAnswers() { SetModalRunner(m_prev); }

bool SetImmutable(const QString& path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    // Only this bit changes; the others go back as they were read, and nothing is set when the
    // reading failed.
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}
