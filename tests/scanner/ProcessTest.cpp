// The built Tamlo where the main program looks for it: beside itself.
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

TEST(TamloProcess, SitsBesideTheMainProgram)
{
    const QFileInfo exe(QStringLiteral(SORN_TAMLO_EXE));
    EXPECT_EQ(exe.fileName(), "Tamlo");
    EXPECT_TRUE(exe.isExecutable());
    EXPECT_EQ(QDir(exe.absolutePath()), QDir(QStringLiteral(SORN_MAIN_DIR)));
}
