#pragma once
// The newer devices' line as the telemechanics measurements use it in tests:
// COM1 of the program folder in edition 8 with short waits and no wake-up
// burst, the measurement window behind its launcher, and a modal runner that
// shows the window and waits for it to close.

#include "telemech/CurMetTm.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>

struct WindowRun {
    bool opened = false;
    bool closedByItself = false;   // within the runner's wait
};

class TmMeasureLine {
public:
    TmMeasureLine();
    ~TmMeasureLine();
    TmMeasureLine(const TmMeasureLine&) = delete;
    TmMeasureLine& operator=(const TmMeasureLine&) = delete;

    WindowRun run;
    std::function<void(TfCurMet_TM&)> onShown;
    QStringList launched;

private:
    std::map<QString, std::function<void(const QVariant&)>> m_launchers;
    std::function<int(QDialog&)> m_prevRunner;
};
