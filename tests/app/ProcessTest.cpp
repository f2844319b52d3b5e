// The built nSorn_B as a whole process, started offscreen in a fresh program
// folder with its state report switched on.
#include "support/Support.h"

#include "app/AppTexts.h"
#include "app/ProgramMain.h"
#include "platform/Autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
using Report = QMap<QString, QString>;

// An X server of its own with a window manager that frames the windows, as a
// desktop does; not there when Xvfb or openbox is missing.
class FramingDisplay {
public:
    explicit FramingDisplay(const QString& scratch)
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString wm = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (xvfb.isEmpty() || wm.isEmpty())
            return;
        // The server takes a free display and writes its number to standard output.
        m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                              QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp")});
        QByteArray number;
        if (!m_server.waitForStarted() ||
            !WaitUntil([&] {
                m_server.waitForReadyRead(10);
                number += m_server.readAllStandardOutput();
                return number.contains('\n');
            }, 20000))
            return;
        const QString display = u':' + QString::fromLatin1(number.trimmed());
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("DISPLAY"), display);
        e.insert(QStringLiteral("HOME"), scratch);
        e.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch + QStringLiteral("/config"));
        e.insert(QStringLiteral("XDG_CACHE_HOME"), scratch + QStringLiteral("/cache"));
        m_wm.setProcessEnvironment(e);
        // It runs its start-up command once it manages the screen.
        const QString ready = scratch + QStringLiteral("/wm-ready");
        m_wm.start(wm, {QStringLiteral("--startup"), QStringLiteral("touch ") + ready});
        if (m_wm.waitForStarted() && WaitUntil([&] { return QFileInfo::exists(ready); }, 20000))
            m_display = display;
    }
    ~FramingDisplay()
    {
        for (QProcess* p : {&m_wm, &m_server}) {
            p->terminate();
            if (!p->waitForFinished(5000))
                p->kill();
            p->waitForFinished();
        }
    }
    QString display() const { return m_display; }   // empty when there is none

private:
    QProcess m_server, m_wm;
    QString m_display;
};

QRect rectOf(const QString& text)
{
    const QStringList n = text.split(u',');
    return n.size() == 4 ? QRect(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt()) : QRect();
}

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

    // A built program (nSorn_B unless named) under another file name.
    QString programNamed(const QString& name, const QString& target = QStringLiteral(SORN_MAIN_EXE)) const
    {
        const QString link = bin.path() + u'/' + name;
        if (!QFileInfo::exists(link)) {
            EXPECT_TRUE(QFile::link(target, link));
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

    Report run(const QString& program = QStringLiteral(SORN_MAIN_EXE), const char* report = "exit")
    {
        QProcess p;
        start(p, program, home.path(), report);
        return finish(p);
    }
    // Started on an X display rather than offscreen.
    Report runOnDisplay(const QString& display, const QString& program, const char* report)
    {
        QProcess p;
        QProcessEnvironment e = env(home.path(), report);
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        e.insert(QStringLiteral("DISPLAY"), display);
        p.setProcessEnvironment(e);
        p.start(program, {});
        EXPECT_TRUE(p.waitForStarted());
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
        // The window caption follows the edition the name chose.
        EXPECT_EQ(r.value("Caption"), MainCaptionFor(std::uint8_t(r.value("Edition").toInt())));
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

namespace {
struct ProgramCase {
    const char* program;
    const char* edition;
    const char* caption;
    const char* correctorItem;   // the main menu's first item, in Ukrainian
    const char* title;           // the title of its message boxes
    const char* opened;          // the window its corrector command opens
    const char* tmPages;         // the telemechanics notebook's pages shown there
};

const char* const AllTmPages = "Аналогові датчики|Дискретні датчики|Параметри|Калібрування|Обсяги|Замір|Керування";

const ProgramCase programCases[] = {
    {"nSorn_B", "0", "nSorn (b)", "КОРЕКТОР", "Базовое ПО \"Sorn (b)\"", "Correct", ""},
    {"nSorn_J", "4", "nSorn", "СОРН-ТСГ", "ПО \"Sorn (j)\"", "Correct", AllTmPages},
    {"nSorn_W", "5", "nSorn (w)", "ДГФ-W", "ПО \"Sorn (w)\"", "Correct",
     "Аналогові датчики|Дискретні датчики|Параметри|Калібрування|Обсяги|Керування"},
    {"nSorn_P", "6", "nSorn (p)", "СОРН-ТСД", "ПО \"Sorn (p)\"", "Correct",
     "Аналогові датчики|Дискретні датчики|Параметри|Обсяги|Керування"},
    {"nSorn_C", "7", "nSorn", "КОРЕКТОР", "ПО \"Sorn (c)\"", "Correct", ""},
    {"nSorn_G", "8", "nSorn (g)", "СОРН-TM/ДТ", "ПО \"Sorn (g)\"", "Correct", AllTmPages},
    {"nSorn_M", "9", "nSorn (m)", "СОРН-TM-C", "ПО \"Sorn (m)\"", "fSornTM_C", ""},
    {"Tixa", "10", "Tixa", "TIXA", "ПО \"Tixa\"", "TIXA", ""},
};

void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.program; }

class EditionProgram : public MainProcess, public ::testing::WithParamInterface<ProgramCase> {};
} // namespace

// Each edition is a program of its own: started in a fresh program folder it
// shows its caption and menu, carries its title and its corrector command
// opens its device window.
TEST_P(EditionProgram, StartsAsItsEditionAndItsCorrectorCommandOpensItsWindow)
{
    const ProgramCase& c = GetParam();
    const QString program = QStringLiteral(SORN_PROGRAM_DIR "/") + QString::fromLatin1(c.program);
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    const Report r = run(program, "corrector");
    EXPECT_EQ(r.value("Edition"), c.edition);
    EXPECT_EQ(r.value("Caption"), QString::fromUtf8(c.caption));
    EXPECT_EQ(r.value("Menu"), QString::fromUtf8(c.correctorItem) +
                                   QStringLiteral("|НАЛАШТУВАННЯ|ДОВІДКА|ВИХІД|ПРО ПРОГРАМУ ...|ІНСТРУКЦІЯ ПЗ"));
    EXPECT_EQ(r.value("Title"), QString::fromUtf8(c.title));
    EXPECT_EQ(r.value("Opened").section(u'|', 0, 0), c.opened) << r.value("Opened").toStdString();
    EXPECT_EQ(r.value("TmPages"), QString::fromUtf8(c.tmPages));
    EXPECT_FALSE(r.contains("Message")) << r.value("Message").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Programs, EditionProgram, ::testing::ValuesIn(programCases),
                         [](const ::testing::TestParamInfo<ProgramCase>& info) {
                             return std::string(info.param.program);
                         });

// A program started under a name that selects another edition is that edition
// from the start: its captions, its corrector command and its title agree.
TEST_F(MainProcess, ModuleProgramUnderTheBaseNameIsTheBaseEditionThroughout)
{
    const QString tixa = QStringLiteral(SORN_PROGRAM_DIR "/Tixa");
    struct Case {
        const char* name;
        const char* edition;
        const char* caption;
        const char* correctorItem;
        const char* title;
        const char* opened;
    };
    const Case cases[] = {
        {"nSorn_B", "0", "nSorn (b)", "КОРЕКТОР", "Базовое ПО \"Sorn (b)\"", "Correct"},
        {"tixa-copy", "10", "Tixa", "TIXA", "ПО \"Tixa\"", "TIXA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Report r = run(programNamed(QString::fromLatin1(c.name), tixa), "corrector");
        EXPECT_EQ(r.value("Edition"), c.edition);
        EXPECT_EQ(r.value("Caption"), QString::fromUtf8(c.caption));
        EXPECT_EQ(r.value("Menu").section(u'|', 0, 0), QString::fromUtf8(c.correctorItem));
        EXPECT_EQ(r.value("Title"), QString::fromUtf8(c.title));
        EXPECT_EQ(r.value("Opened").section(u'|', 0, 0), c.opened);
    }
}

// Under a window manager the windows are placed by their frame: the title bar
// by which the user moves a window lies on the screen.
TEST_F(MainProcess, WindowsOpenWithTheirTitleBarOnTheScreen)
{
    FramingDisplay x(tmp.path());
    if (x.display().isEmpty())
        GTEST_SKIP() << "no Xvfb with openbox to frame the windows";
    struct Case {
        const char* program;
        const char* command;
        const char* window;
    };
    const Case cases[] = {
        {"nSorn_B", "corrector", "Correct"},
        {"nSorn_D", "corrector", "Correct"},
        {"nSorn_B", "settings", "InRS232"},
        {"nSorn_D", "settings", "InRS232"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.command);
        const Report r = runOnDisplay(x.display(), programNamed(QString::fromLatin1(c.program)), c.command);
        EXPECT_EQ(r.value("Opened").section(u'|', 0, 0), c.window);
        const QRect frame = rectOf(r.value("Frame"));
        const QRect screen = rectOf(r.value("Available"));
        ASSERT_FALSE(frame.isEmpty()) << r.value("Frame").toStdString();
        ASSERT_FALSE(screen.isEmpty()) << r.value("Available").toStdString();
        EXPECT_GE(frame.top(), screen.top()) << r.value("Frame").toStdString();
        EXPECT_GE(frame.left(), screen.left()) << r.value("Frame").toStdString();
        // The whole frame is on the screen, at the top of its free area.
        EXPECT_TRUE(screen.contains(frame)) << r.value("Frame").toStdString();
        EXPECT_EQ(frame.top(), screen.top()) << r.value("Frame").toStdString();
    }
}
