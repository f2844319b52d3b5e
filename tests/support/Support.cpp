/*
 * Gives tests a controlled surrounding: recorded message boxes, a fixed clock and a temporary
 * program folder. Constructors install their replacements in program-wide state and destructors
 * undo them, so objects of the same kind should end in reverse order of creation.
 */
#include "Support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "common/Clock.h"
#include "shell/ProgramState.h"

bool WaitUntil(const std::function<bool()>& cond, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        // The condition gets a last look after the deadline, in case it came true during the final
        // pump.
        if (t.elapsed() >= timeoutMs)
            return cond();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

MsgRecorder::MsgRecorder(std::optional<MsgResult> ans) : answer(ans)
{
    // The handler captures this object, so it must be taken out again before the recorder dies.
    m_prevBox = SetMsgBoxHandler([this](const QString& text, const QString& caption, MsgIcon icon,
                                        MsgButtons buttons) {
        boxes.push_back({text, caption, icon, buttons});
        if (answer)
            return *answer;
        // Without a set answer, questions with a Yes button get Yes and the rest get Ok.
        return (buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel) ? MsgResult::Yes
                                                                                   : MsgResult::Ok;
    });
    m_prevLog = SetPollLogHandler([this](const QString& line, bool red) {
        pollLines.emplace_back(line, red);
    });
}

MsgRecorder::~MsgRecorder()
{
    SetMsgBoxHandler(m_prevBox);
    SetPollLogHandler(m_prevLog);
}

QStringList MsgRecorder::texts() const
{
    QStringList out;
    for (const auto& b : boxes)
        out << b.text;
    return out;
}

FixedClock::FixedClock(const QDateTime& at) { SetClock(at); }
FixedClock::FixedClock(const QString& s)
{
    SetClock(QDateTime::fromString(s, "dd.MM.yyyy HH:mm:ss"));
}
// No earlier time is remembered, so the end of an inner fixed clock does not bring back an outer
// one.
FixedClock::~FixedClock() { ClearClock(); }
void FixedClock::advance(qint64 ms) { AdvanceClock(ms); }

ProgramFolder::ProgramFolder()
{
    m_prevHome = qgetenv("SORN_HOME");
    // Saved before the reset, which puts the program state back to its initial values.
    m_prevExeDir = St().ExeDir;
    qputenv("SORN_HOME", m_dir.path().toLocal8Bit());
    ResetProgramState();
    St().ExeDir = path();
}

ProgramFolder::~ProgramFolder()
{
    qputenv("SORN_HOME", m_prevHome);
    ResetProgramState();
    St().ExeDir = m_prevExeDir;
}

QString ProgramFolder::path(const QString& rel) const { return m_dir.path() + "/" + rel; }

void ProgramFolder::write(const QString& rel, const QByteArray& bytes) const
{
    // Missing parent folders are made first, so a test can write a nested path directly.
    QDir().mkpath(QFileInfo(path(rel)).absolutePath());
    QFile f(path(rel));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << rel.toStdString();
}

QByteArray ProgramFolder::read(const QString& rel) const
{
    QFile f(path(rel));
    // A file that cannot be opened reads as empty; exists() tells a missing file from an empty
    // one.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool ProgramFolder::exists(const QString& rel) const { return QFileInfo::exists(path(rel)); }
