#pragma once
// Test support shared by every test program.

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <vector>

#include "shell/Messages.h"

// Pumps events until cond() holds or timeoutMs passes; answers cond().
bool WaitUntil(const std::function<bool()>& cond, int timeoutMs = 5000);

// Replaces the program's message-box routine while alive; records every box
// and answers with `answer` (Ok/Yes by default).
class MsgRecorder {
public:
    struct Box {
        QString text, caption;
        MsgIcon icon;
        MsgButtons buttons;
    };
    explicit MsgRecorder(std::optional<MsgResult> answer = std::nullopt);
    ~MsgRecorder();
    std::vector<Box> boxes;
    std::vector<std::pair<QString, bool>> pollLines;   // polling-log lines, red flag
    std::optional<MsgResult> answer;
    QStringList texts() const;

private:
    MsgBoxHandler m_prevBox;
    PollLogHandler m_prevLog;
};

// Fixes the program clock at a wall-clock value while alive.
class FixedClock {
public:
    explicit FixedClock(const QDateTime& at);
    FixedClock(const QString& ddMMyyyy_HHmmss);
    ~FixedClock();
    void advance(qint64 ms);
};

// A fresh program folder: SORN_HOME and St().ExeDir point at it while alive,
// and the program-wide state starts from its initial values.
class ProgramFolder {
public:
    ProgramFolder();
    ~ProgramFolder();
    QString path(const QString& rel = QString()) const;   // absolute path inside
    void write(const QString& rel, const QByteArray& bytes) const;
    QByteArray read(const QString& rel) const;
    bool exists(const QString& rel) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_prevHome;
    QString m_prevExeDir;
};

// Base fixture: a program folder and a message recorder for every test.
class SornTest : public ::testing::Test {
protected:
    ProgramFolder folder;
    MsgRecorder msgs;
};
