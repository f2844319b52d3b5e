// Shared main of every test program: a headless application and a program
// folder of its own, so that no test touches the build tree or the machine's
// serial ports.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Fonts.h"
#include "platform/ProgramDir.h"
#include "shell/ProgramState.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                   : qgetenv("QT_QPA_PLATFORM"));
    QTemporaryDir home;
    qputenv("SORN_HOME", home.path().toLocal8Bit());
    // COMn without a Ports/ link falls back to a folder with no device in it,
    // never to the machine's own ports; programs the tests start inherit it.
    qputenv("SORN_DEV_DIR", (home.path() + "/dev").toLocal8Bit());
    UseTestFonts(home.path() + QStringLiteral("/fonts"));
    QApplication app(argc, argv);
    St().ExeDir = ResolveProgramDir();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
