/*
 * Checks how a program is entered for start at login: which folder the environment selects, how
 * the Exec line is quoted, and how an entry is written, found and removed. Env objects point the
 * lookups at temporary folders and put the variables back at the end of their scope. The program
 * path is kept between calls, so the last test sets it back.
 */
#include "support/Support.h"
#include "platform/Autostart.h"
#include "platform/ProgramDir.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {
// Sets an environment variable while alive.
class Env {
public:
    // The old value is read in the initialiser list, before qputenv replaces it. m_had is needed
    // because qgetenv returns an empty array both for an unset variable and for an empty one.
    Env(const char* name, const QByteArray& value)
        : m_name(name), m_prev(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~Env()
    {
        if (m_had)
            qputenv(m_name, m_prev);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char* m_name;
    QByteArray m_prev;
    bool m_had;
};
} // namespace

TEST(Autostart, FolderFromTheEnvironment)
{
    QTemporaryDir home;
    Env h("HOME", home.path().toLocal8Bit());
    {
        Env x("XDG_CONFIG_HOME", "/srv/cfg");
        EXPECT_EQ(AutostartDir(), "/srv/cfg/autostart");
        EXPECT_EQ(AutostartEntryPath("Sorn_D"), "/srv/cfg/autostart/Sorn_D.desktop");
    }
    {
        // Set but empty counts as unset.
        Env x("XDG_CONFIG_HOME", "");
        EXPECT_EQ(AutostartDir(), home.path() + "/.config/autostart");
    }
    {
        Env x("XDG_CONFIG_HOME", "relative/cfg"); // relative paths do not count
        EXPECT_EQ(AutostartDir(), home.path() + "/.config/autostart");
    }
}

TEST(Autostart, ExecLineQuoting)
{
    struct Case {
        QString program;
        QStringList args;
        QString exec;
    };
    // Two escapings add up: `$` becomes `\$` by quoting, then each backslash is doubled, giving
    // `\\$`. A single backslash thus ends as four, and `%` is doubled to keep it from starting a
    // field code.
    const Case cases[] = {
        {"/opt/sorn/nSorn_D", {"$d"}, R"("/opt/sorn/nSorn_D" "\\$d")"},
        {"/opt/my sorn/nSorn_V", {"$v"}, R"("/opt/my sorn/nSorn_V" "\\$v")"},
        {R"(/a"b/c`d\e)", {}, R"("/a\\"b/c\\`d\\\\e")"},
        {"/opt/100%/x", {"a b"}, R"("/opt/100%%/x" "a b")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopExecLine(c.program, c.args), c.exec) << c.program.toStdString();
}

TEST(Autostart, WriteFindRemove)
{
    QTemporaryDir cfg;
    Env x("XDG_CONFIG_HOME", cfg.path().toLocal8Bit());
    EXPECT_FALSE(RunValueExists("Sorn_V"));
    // Removing an entry that isn't there counts as success.
    EXPECT_TRUE(DeleteRunValue("Sorn_V"));
    ASSERT_TRUE(WriteRunValue("Sorn_V", "/opt/sorn/nSorn_V", {"$v"}));
    EXPECT_TRUE(RunValueExists("Sorn_V"));
    QFile f(cfg.path() + "/autostart/Sorn_V.desktop");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "[Desktop Entry]\nType=Application\nName=Sorn_V\n"
                           "Exec=\"/opt/sorn/nSorn_V\" \"\\\\$v\"\nTerminal=false\n"
                           "X-GNOME-Autostart-enabled=true\n");
    f.close();
    EXPECT_TRUE(DeleteRunValue("Sorn_V"));
    EXPECT_FALSE(RunValueExists("Sorn_V"));
}

TEST(Autostart, ProgramPathDefaultsToTheRunningProgram)
{
    EXPECT_EQ(AutostartProgramPath(), StartedProgramPath());
    SetAutostartProgramPath("/opt/sorn/nSorn_D");
    EXPECT_EQ(AutostartProgramPath(), "/opt/sorn/nSorn_D");
    // An empty path lifts the override.
    SetAutostartProgramPath(QString());
    EXPECT_EQ(AutostartProgramPath(), StartedProgramPath());
}
