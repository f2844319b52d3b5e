#pragma once
// The one routine through which the program shows a message box, and the one
// through which errors reach the polling log while a poll runs.  The main
// program installs the window implementations; tests install recorders.

#include <QString>
#include <functional>

enum class MsgIcon { None, Information, Warning, Error, Question };

// Button sets as the program uses them.
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };

enum class MsgResult { Ok, Cancel, Yes, No };

using MsgBoxHandler = std::function<MsgResult(const QString& text, const QString& caption,
                                              MsgIcon icon, MsgButtons buttons)>;
using PollLogHandler = std::function<void(const QString& line, bool red)>;

// Shows a message box; without an installed handler the text goes to stderr
// and the first button's answer is returned.
MsgResult MsgBox(const QString& text, const QString& caption = QString(),
                 MsgIcon icon = MsgIcon::Information, MsgButtons buttons = MsgButtons::Ok);

// Error box with the OK button.
void ErrorBox(const QString& text);

// An error that goes to the polling log (red) while a poll runs, else to an error box.
void ReportError(const QString& text);

// A line for the polling window's current-messages log; dropped when no log is installed.
void PollLogLine(const QString& line, bool red = false);

MsgBoxHandler SetMsgBoxHandler(MsgBoxHandler handler);   // returns the previous one
PollLogHandler SetPollLogHandler(PollLogHandler handler);
