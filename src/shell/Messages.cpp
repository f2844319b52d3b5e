#include "shell/Messages.h"

#include "shell/ProgramState.h"

#include <cstdio>

namespace {
MsgBoxHandler g_box;
PollLogHandler g_pollLog;

MsgResult firstButton(MsgButtons b)
{
    switch (b) {
    case MsgButtons::Ok:
    case MsgButtons::OkCancel: return MsgResult::Ok;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel: return MsgResult::Yes;
    }
    return MsgResult::Ok;
}
} // namespace

MsgResult MsgBox(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons)
{
    if (g_box)
        return g_box(text, caption, icon, buttons);
    std::fprintf(stderr, "%s%s%s\n", qPrintable(caption), caption.isEmpty() ? "" : ": ",
                 qPrintable(text));
    return firstButton(buttons);
}

void ErrorBox(const QString& text) { MsgBox(text, QString(), MsgIcon::Error, MsgButtons::Ok); }

void ReportError(const QString& text)
{
    if (St().PollRegime != 0)
        PollLogLine(text, true);
    else
        ErrorBox(text);
}

void PollLogLine(const QString& line, bool red)
{
    if (g_pollLog)
        g_pollLog(line, red);
}

MsgBoxHandler SetMsgBoxHandler(MsgBoxHandler handler)
{
    std::swap(g_box, handler);
    return handler;
}

PollLogHandler SetPollLogHandler(PollLogHandler handler)
{
    std::swap(g_pollLog, handler);
    return handler;
}
