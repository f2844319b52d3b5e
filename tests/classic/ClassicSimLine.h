#pragma once
// COM1 of a test's program folder leads to a running classic simulator, and
// the link settings use that line with short time-outs.

#include "shell/LinkSettings.h"
#include "sim/lib/ClassicSim.h"
#include "support/Support.h"

#include <QDir>
#include <QFile>

inline bool LinkSimulatorAs(const ProgramFolder& folder, const sim::ClassicSim& sim, const QString& port)
{
    QDir().mkpath(folder.path("Ports"));
    return QFile::link(sim.portPath(), folder.path("Ports/" + port));
}

inline bool LinkSimulatorAsCom1(const ProgramFolder& folder, const sim::ClassicSim& sim)
{
    return LinkSimulatorAs(folder, sim, QStringLiteral("COM1"));
}

inline void UseQuickClassicLine()
{
    LinkSettings& cfg = LinkCfg();
    cfg.ComboBox_nRS232 = QStringLiteral("COM1");
    cfg.ComboBox1 = QStringLiteral("19200");
    cfg.SpinEdit4 = QStringLiteral("400");
    cfg.SpinEdit1 = QStringLiteral("2");
    cfg.eTM_WaitWr = QStringLiteral("0");
    cfg.chInitPort = false;
}
