/*
 * Turns the program's icon and button choices into a modal QMessageBox and the pressed button back
 * into a MsgResult; ProgramMain installs it as the message handler when no state report is asked
 * for.
 */
#include "app/MessageBoxes.h"

#include "app/ProgramMain.h"

#include <QApplication>
#include <QMessageBox>

QWidget* MessageBoxParent()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

MsgResult ShowMessageBox(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons)
{
    QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
    switch (icon) {
    case MsgIcon::None: break;
    case MsgIcon::Information: boxIcon = QMessageBox::Information; break;
    case MsgIcon::Warning: boxIcon = QMessageBox::Warning; break;
    case MsgIcon::Error: boxIcon = QMessageBox::Critical; break;
    case MsgIcon::Question: boxIcon = QMessageBox::Question; break;
    }
    QMessageBox::StandardButtons set = QMessageBox::Ok;
    switch (buttons) {
    case MsgButtons::Ok: break;
    case MsgButtons::OkCancel: set = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MsgButtons::YesNo: set = QMessageBox::Yes | QMessageBox::No; break;
    case MsgButtons::YesNoCancel: set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    }
    // The parent is looked up before the box shows, so the box can't find itself as the active
    // modal window.
    QMessageBox box(boxIcon, caption.isEmpty() ? ApplicationTitle() : caption, text, set,
                    MessageBoxParent());
    // Set before exec(), since changing window flags hides a widget already shown.
    if (!box.parentWidget())
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Escape counts as a button: Cancel where there is one, No for YesNo, Ok for a lone Ok.
    switch (box.exec()) {
    case QMessageBox::Cancel: return MsgResult::Cancel;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    default: return MsgResult::Ok;
    }
}
