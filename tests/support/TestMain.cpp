// Shared main of every test program: a headless application and a program
// folder of its own, so that no test touches the build tree.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/ProgramDir.h"
#include "shell/ProgramState.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                   : qgetenv("QT_QPA_PLATFORM"));
    QTemporaryDir home;
    qputenv("SORN_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    St().ExeDir = ResolveProgramDir();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
