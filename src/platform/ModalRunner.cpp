#include "platform/ModalRunner.h"

#include <QDialog>
#include <utility>

namespace {
ModalRunner g_runner;
} // namespace

ModalRunner SetModalRunner(ModalRunner runner)
{
    std::swap(g_runner, runner);
    return runner;
}

int RunModal(QDialog& dlg) { return g_runner ? g_runner(dlg) : dlg.exec(); }
