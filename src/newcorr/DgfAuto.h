#pragma once
// The automatic write of the household-meter group: read the programmable
// parameters, enter the administrator password, write the sixteen values one
// by one, read them back, reload the device's page file and show the list.
// A step machine on the window's 100 ms timer; every device dialogue is a
// modal window of its own, opened from a one-shot timer of the window so
// that the step timer keeps watching for its end.

#include <QString>

// What the machine asks of its window.
class DgfAutoView {
public:
    virtual ~DgfAutoView() = default;
    enum class Shot { ReadParams, Password, WriteParam };
    virtual void startShot(Shot shot) = 0;   // 100 ms, 100 ms, 250 ms one-shots
    virtual void showWinError(bool shown) = 0;   // lWinError of the group window
    virtual void showGroupState(const QString& state, const QString& value) = 0;
    virtual void showNumDgf(const QString& text) = 0;
};

// Machine steps.
namespace DgfAutoStep {
enum : int { Start = 0, Read = 1, ReadDone = 2, PasswordDone = 3, Writing = 4, ReadBack = 5, ReadBackDone = 6,
             List = 7, StopModem = 10, ModemStopping = 11 };
}

// The state of a new run.
void StartDgfAutoWrite(DgfAutoView& view);
// One step; false ends the machine (the window closes).
bool AutoWriteGroupStep(DgfAutoView& view);

// The one-shot timers: each opens its modal dialogue and, once it has
// closed, marks the step done (or the value refused, or the run stopped).
void DgfReadParamsShot(DgfAutoView& view);
void DgfPasswordShot(DgfAutoView& view);
void DgfWriteShot(DgfAutoView& view);

// After the run: the failed items in one message; nothing when none failed.
void ReportDgfFailures();
