#pragma once
// Calls from the classic parameter logic into parts of the program above it
// (the newer correctors' windows and readers, the telemechanics units, the
// selective read).
// Each is empty until its owner registers it; the logic runs without them.

#include <QString>
#include <cstdint>
#include <functional>

struct ClassicSeams {
    // Newer correctors: clear their five access flags; give their parameter
    // window a level; copy the shown parameters into it.
    std::function<void()> clearNewCorPasswordFlags;
    std::function<void(std::uint8_t level)> applyNewCorParamLevel;
    std::function<void()> copyToNewCorParamWindow;
    // Newer correctors: the passport's version text and serial number, and the
    // pulse-sensor text of a code.
    std::function<QString()> passportVersionText;
    std::function<QString()> passportSerialText;
    std::function<QString(int code)> pulseSensorText;
    // Decides anew whether the device is a newer corrector: it is when the page
    // file of the named device exists (sets IsNewCor, and Fw47bFeatures then).
    std::function<void(const QString& deviceName)> detectPageFileDevice;
    // The selective-read choice of the window is refreshed after a parameter fill.
    std::function<void()> refreshSelectiveChoice;
};

// Named apart from the program block's AppSeams accessor: both libraries
// end up in one program.
ClassicSeams& ClassicSeam();
