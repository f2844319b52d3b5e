/*
 * Routes modal dialogs and desktop opening through two replaceable functions, falling back to Qt
 * when none is installed.
 */
#include "platform/ModalRunner.h"

#include <QDesktopServices>
#include <QDialog>
#include <QUrl>
#include <utility>

namespace {
ModalRunner g_runner;
DesktopOpener g_opener;
} // namespace

ModalRunner SetModalRunner(ModalRunner runner)
{
    // The swap leaves the previous runner in the parameter, so the caller can put it back later.
    std::swap(g_runner, runner);
    return runner;
}

int RunModal(QDialog& dlg) { return g_runner ? g_runner(dlg) : dlg.exec(); }

DesktopOpener SetDesktopOpener(DesktopOpener opener)
{
    std::swap(g_opener, opener);
    return opener;
}

bool OpenWithDesktop(const QUrl& url) { return g_opener ? g_opener(url) : QDesktopServices::openUrl(url); }
