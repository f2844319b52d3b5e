#pragma once
// Fixture of the shell's settings tests: a fresh program folder, no hooks
// registered, and a printer-port device that does not exist.

#include "support/Support.h"
#include "common/Win1251.h"
#include "platform/Parport.h"
#include "shell/ShellHooks.h"

#include <QStringList>

class ShellTest : public SornTest {
protected:
    void SetUp() override
    {
        Hooks() = ShellHooks{};
        SetParportDevicePath(folder.path("no-parport"));
    }
    void TearDown() override
    {
        Hooks() = ShellHooks{};
        SetParportDevicePath(QString());
    }

    // The bytes of a settings file holding these lines.
    static QByteArray fileOf(const QStringList& lines)
    {
        QByteArray out;
        for (const QString& l : lines)
            out += ToCp1251(l) + "\r\n";
        return out;
    }
};
