#pragma once
// The program block of nSorn_B.

#include <QString>

// Runs the program until its main window closes; answers the exit code.
int ProgramMain(int& argc, char** argv);

// The application title: the build's title first, the edition's once the
// program file's name chose one.  The notification-area tip shows it.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

// The shell's calls into this program block.
void InstallAppHooks();

// With SORN_REPORT_STATE set (tests), message boxes are printed instead of
// shown ("Message=<text>", first button taken), and the program prints its
// state once the first tick has run ("key=value" lines on standard output)
// and closes its main window with the exit command; with the value "stay" it
// goes on running; with "corrector" or "settings" it clicks that command,
// prints what the window in front shows ("Opened=<name>|<caption>", "Frame=",
// "Available=" as x,y,width,height, "TmPages=") and closes that window and
// then its main window.
inline constexpr char ReportStateVariable[] = "SORN_REPORT_STATE";
QString StateReport();
