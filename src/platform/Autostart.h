#pragma once
// Starting a program with the user's session: an XDG autostart entry
// $XDG_CONFIG_HOME/autostart/<name>.desktop (~/.config/autostart by default).

#include <QString>
#include <QStringList>

QString AutostartDir();
QString AutostartEntryPath(const QString& name);

bool RunValueExists(const QString& name);
// Writes the entry that runs `program` with `args`; false when it cannot be written.
bool WriteRunValue(const QString& name, const QString& program, const QStringList& args);
// Removes the entry when present; false only when it is there and cannot be removed.
bool DeleteRunValue(const QString& name);

// The program file the entries start: the program as it was started (a link
// kept, its name is the edition) unless set otherwise.
QString AutostartProgramPath();
void SetAutostartProgramPath(const QString& path);   // empty: back to the running program

// The Exec value for a program and its arguments, quoted as entries require.
QString DesktopExecLine(const QString& program, const QStringList& args);
