/*
 * Keeps session autostart entries, one .desktop file for each entry name. Checking, writing and
 * deleting go through AutostartEntryPath, so a given name leads them to the same file as long as
 * XDG_CONFIG_HOME stays unchanged. Writing builds the Exec value with DesktopExecLine, which
 * quotes the program and each argument separately.
 */
#include "platform/Autostart.h"

#include "platform/ProgramDir.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {
QString g_programPath;

// Quotes one argument: inside double quotes, ", `, $ and \ take a backslash;
// then the backslashes are doubled once more for the string escape of the file.
QString quoteArg(const QString& arg)
{
    QString q;
    for (const QChar c : arg) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            q += u'\\';
        q += c;
    }
    // A $ in the argument has become \$ and now turns into \\$; a single backslash ends up as
    // four.
    q.replace(u'\\', QStringLiteral("\\\\"));
    // A lone % would start a field code in an Exec value, so 50% is written as 50%%.
    q.replace(u'%', QStringLiteral("%%"));
    return u'"' + q + u'"';
}

// Entry names become file names; keep them to one path component.
QString safeName(const QString& name)
{
    QString n = name;
    n.replace(u'/', u'_');
    return n;
}
} // namespace

QString AutostartDir()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset, empty or relative value falls back to ~/.config.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/autostart");
}

QString AutostartEntryPath(const QString& name)
{
    return AutostartDir() + u'/' + safeName(name) + QStringLiteral(".desktop");
}

bool RunValueExists(const QString& name) { return QFile::exists(AutostartEntryPath(name)); }

QString DesktopExecLine(const QString& program, const QStringList& args)
{
    QStringList parts{quoteArg(program)};
    for (const QString& a : args)
        parts << quoteArg(a);
    return parts.join(u' ');
}

bool WriteRunValue(const QString& name, const QString& program, const QStringList& args)
{
    if (!QDir().mkpath(AutostartDir()))
        return false;
    // The text goes to a temporary file that replaces the entry only at commit(), so a failed
    // write leaves an earlier entry as it was.
    QSaveFile f(AutostartEntryPath(name));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // One arg() call fills in both texts, so a %1 or %2 inside the name or command line is not
    // taken for a placeholder.
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=%1\n"
                                        "Exec=%2\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(safeName(name), DesktopExecLine(program, args));
    const QByteArray bytes = text.toUtf8();
    return f.write(bytes) == bytes.size() && f.commit();
}

bool DeleteRunValue(const QString& name)
{
    const QString p = AutostartEntryPath(name);
    return !QFile::exists(p) || QFile::remove(p);
}

QString AutostartProgramPath()
{
    return g_programPath.isEmpty() ? StartedProgramPath() : g_programPath;
}

void SetAutostartProgramPath(const QString& path) { g_programPath = path; }
