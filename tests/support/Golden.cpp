/*
 * Climbs from the test program's folder to the first CMakeCache.txt that names the source folder,
 * then compares lines with a golden file under it, or rewrites that file.
 */
#include "Golden.h"

#include "common/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

QString SourceDir()
{
    QDir dir(QCoreApplication::applicationDirPath());
    do {
        const auto lines = ReadTextLines(dir.filePath(QStringLiteral("CMakeCache.txt")));
        if (lines)
            for (const QString& l : *lines)
                if (l.startsWith(QLatin1String("CMAKE_HOME_DIRECTORY:INTERNAL=")))
                    return l.section(u'=', 1);
    } while (dir.cdUp());
    // Reached when the climb passes the root without a match; a golden path then begins at "/".
    return QString();
}

void ExpectGoldenLines(const QString& rel, const QStringList& lines)
{
    const QString path = SourceDir() + u'/' + rel;
    if (qEnvironmentVariableIsSet("SORN_UPDATE_GOLDEN")) {
        ASSERT_TRUE(WriteTextLines(path, lines)) << path.toStdString();
        return;
    }
    const auto golden = ReadTextLines(path);
    ASSERT_TRUE(golden.has_value()) << "missing golden file " << path.toStdString();
    EXPECT_EQ(lines.size(), golden->size()) << rel.toStdString();
    // Bounded by the shorter list, so after a size mismatch the common lines are still compared.
    for (qsizetype i = 0; i < std::min(lines.size(), golden->size()); ++i)
        EXPECT_EQ(lines.at(i), golden->at(i)) << rel.toStdString() << " line " << i + 1;
}
