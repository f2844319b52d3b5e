// The built nSorn_B as a whole process, started offscreen in a fresh program
// folder with its state report switched on.
#include "support/Support.h"

#include "app/ProgramMain.h"
#include "platform/Autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {
using Report = QMap<QString, QString>;

class MainProcess : public ::testing::Test {
protected:
    // A program folder and a temporary folder of this test's own.
    QTemporaryDir home, tmp, bin;

    QProcessEnvironment env(const QString& programDir, const char* report = "exit") const
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("SORN_HOME"), programDir);
        e.insert(QStringLiteral("TMPDIR"), tmp.path());
        // Autostart entries go here, never among the user's own.
        e.insert(QStringLiteral("XDG_CONFIG_HOME"), tmp.filePath(QStringLiteral("config")));
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        e.insert(QString::fromLatin1(ReportStateVariable), QString::fromLatin1(report));
        return e;
    }

    // The built program under another file name.
    QString programNamed(const QString& name) const
    {
        const QString link = bin.path() + u'/' + name;
        if (!QFileInfo::exists(link)) {
            EXPECT_TRUE(QFile::link(QStringLiteral(SORN_MAIN_EXE), link));
        }
        return link;
    }

    void start(QProcess& p, const QString& program, const QString& programDir,
               const char* report = "exit") const
    {
        p.setProcessEnvironment(env(programDir, report));
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.start(program, {});
        ASSERT_TRUE(p.waitForStarted());
    }

    static Report parse(const QByteArray& out)
    {
        Report r;
        for (const QString& line : QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts)) {
            const qsizetype eq = line.indexOf(u'=');
            if (eq > 0)
                r.insert(line.left(eq), r.value(line.left(eq)) + line.mid(eq + 1));
        }
        return r;
    }

    Report run(const QString& program = QStringLiteral(SORN_MAIN_EXE))
    {
        QProcess p;
        start(p, program, home.path());
        return finish(p);
    }
    // Started by a shell command line, as a user or a desktop starts it.
    Report runByShell(const QString& commandLine)
    {
        QProcess p;
        p.setProcessEnvironment(env(home.path()));
        p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), commandLine});
        EXPECT_TRUE(p.waitForStarted());
        return finish(p);
    }
    Report finish(QProcess& p)
    {
        EXPECT_TRUE(p.waitForFinished(60000)) << "the program did not end";
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        return parse(p.readAllStandardOutput());
    }

    void writeFile(const QString& rel, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(home.filePath(rel)).absolutePath());
        QFile f(home.filePath(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readFile(const QString& rel) const
    {
        QFile f(home.filePath(rel));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};
} // namespace

TEST_F(MainProcess, BaseStartShowsTheUkrainianMainWindowAndWritesTheLinkSettingsAtExit)
{
    const Report r = run();
    EXPECT_EQ(r.value("Caption"), "nSorn (b)");
    EXPECT_EQ(r.value("Size"), "730x210");
    EXPECT_EQ(r.value("Menu"), "КОРЕКТОР|НАЛАШТУВАННЯ|ДОВІДКА|ВИХІД|ПРО ПРОГРАМУ ...|ІНСТРУКЦІЯ ПЗ");
    EXPECT_EQ(r.value("Edition"), "0");
    EXPECT_EQ(r.value("ProgramFolder"), home.path() + u'/');
    const QByteArray settings = readFile("Work/FileInRS.000");
    EXPECT_TRUE(settings.startsWith("Sorn-3.70\r\nCOM1\r\n")) << settings.left(40).toStdString();
    EXPECT_EQ(settings.count("\r\n"), 36);
}

TEST_F(MainProcess, CaptionsFollowTheLanguageFile)
{
    writeFile("Work/Type_Leng.000", "EN\r\n");
    EXPECT_EQ(run().value("Menu"), "CORRECTOR|SETTINGS|HELP|EXIT|ABOUT THE PROGRAM ...|SOFTWARE MANUAL");
    writeFile("Work/Type_Leng.000", "RU\r\n");
    EXPECT_EQ(run().value("Menu"), "КОРРЕКТОР|УСТАНОВКИ|СПРАВКА|ВЫХОД|О ПРОГРАММЕ ...|ИНСТРУКЦИЯ ПО");
}

TEST_F(MainProcess, ExitLeavesAnExistingLinkSettingsFileAlone)
{
    // A valid file whose values differ from the defaults, and no final line end:
    // rewriting it in any way would show.
    QByteArray own = "Sorn-3.70\r\nCOM7\r\nCOM3";
    writeFile("Work/FileInRS.000", own);
    run();
    EXPECT_EQ(readFile("Work/FileInRS.000"), own);
}

TEST_F(MainProcess, FileNameChoosesTheEdition)
{
    struct Case {
        const char* name;
        const char* edition;
        const char* title;
        const char* database;   // the edition works with the database
        const char* dbEnabled;
    };
    const Case cases[] = {
        {"nSorn_B", "0", "Базовое ПО \"Sorn (b)\"", "0", "0"},
        {"nSorn_D", "1", "Диспетчер ПО \"Sorn (d)\"", "1", "1"},   // the name makes a dispatcher with its database
        {"nSorn_V", "2", "Просмотрщик ПО \"Sorn (v)\"", "1", "1"},
        {"nSorn_T", "3", "ПО \"Sorn (t)\"", "0", "0"},
        {"nSorn_D.exe", "1", "Диспетчер ПО \"Sorn (d)\"", "1", "1"},
        {"nsorn_d", "0", "Базовое ПО \"nSorn (b)\"", "0", "0"},
        {"sorn-other", "0", "Базовое ПО \"nSorn (b)\"", "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Report r = run(programNamed(QString::fromLatin1(c.name)));
        EXPECT_EQ(r.value("Edition"), c.edition);
        EXPECT_EQ(r.value("Title"), QString::fromUtf8(c.title));
        EXPECT_EQ(r.value("DatabaseEdition"), c.database);
        EXPECT_EQ(r.value("DBEnabled"), c.dbEnabled);
        // The window caption follows the build, not the file name.
        EXPECT_EQ(r.value("Caption"), "nSorn (b)");
    }
}

TEST_F(MainProcess, SecondCopyEndsAtOnceAndWritesNothing)
{
    QProcess first;
    start(first, QStringLiteral(SORN_MAIN_EXE), home.path(), "stay");
    QByteArray out;
    ASSERT_TRUE(WaitUntil(
        [&] {
            first.waitForReadyRead(10);
            out += first.readAllStandardOutput();
            return out.contains("Caption=");
        },
        60000))
        << "the first copy did not come up";

    QTemporaryDir otherHome;
    QProcess second;
    start(second, QStringLiteral(SORN_MAIN_EXE), otherHome.path());
    const bool ended = second.waitForFinished(30000);
    const bool firstStillRuns = first.state() == QProcess::Running;
    first.kill();
    first.waitForFinished();

    ASSERT_TRUE(ended) << "the second copy kept running";
    EXPECT_TRUE(firstStillRuns);
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardOutput().isEmpty());
    EXPECT_TRUE(QDir(otherHome.path()).isEmpty()) << "the second copy wrote into its program folder";
}

TEST_F(MainProcess, DispatcherInAnEmptyFolderSetsUpItsDatabase)
{
    const Report r = run(programNamed(QStringLiteral("nSorn_D")));
    EXPECT_EQ(r.value("DBEnabled"), "1");
    for (const char* rel : {"Work/Bd_Zept.txt", "Work/Bd_Gas.txt", "Work/Bd_Hour.txt",
                            "Work/Bd_nDay.txt", "Data/Bd_Zept.DB", "Data/Bd_Gas.DB"})
        EXPECT_TRUE(QFileInfo::exists(home.filePath(QString::fromLatin1(rel)))) << rel;
}

TEST_F(MainProcess, DispatcherInstalledAsALinkRunsItsOwnStartUpSteps)
{
    writeFile("Current/Delim.000", ";\r\n");
    const Report r = run(programNamed(QStringLiteral("nSorn_D")));
    EXPECT_EQ(r.value("Edition"), "1");
    EXPECT_EQ(r.value("ListSep"), ";");   // the export delimiter file is read
    // Only the dispatcher reads it: the base edition keeps the comma.
    EXPECT_EQ(run(programNamed(QStringLiteral("nSorn_B"))).value("ListSep"), ",");
}

TEST_F(MainProcess, AutostartEntryStartsTheProgramByTheLinkItWasStartedBy)
{
    run();   // a program folder with link settings, which keeps the program settings
    // Line 5 switches autostart on.
    writeFile("Work/Tuning.000", "Alarm1.wav\r\n1\r\n1\r\n1\r\n1\r\n");
    const QString link = programNamed(QStringLiteral("nSorn_D"));
    const QString entry = tmp.filePath(QStringLiteral("config/autostart/Sorn_D.desktop"));
    const QString expected = QStringLiteral("Exec=") + DesktopExecLine(link, {QStringLiteral("$d")}) + u'\n';
    struct Case {
        const char* how;
        QString commandLine;
    };
    const Case cases[] = {
        {"by its absolute path", QStringLiteral("exec '%1'").arg(link)},
        {"found on the PATH", QStringLiteral("PATH='%1':\"$PATH\" exec nSorn_D").arg(bin.path())},
        {"relative to the working folder", QStringLiteral("cd '%1' && exec ./nSorn_D").arg(bin.path())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        QFile::remove(entry);   // an entry that is there is never rewritten
        EXPECT_EQ(runByShell(c.commandLine).value("Edition"), "1");
        QFile f(entry);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "no autostart entry";
        EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(expected)) << expected.toStdString();
    }
}
