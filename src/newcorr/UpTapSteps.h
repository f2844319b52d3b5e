#pragma once
// The valve of a newer corrector: the state read (window mode 1) and the
// open or close command (modes 2 and 3), as two step machines that the valve
// window TfUpTap runs on its timers.  They read and write the valve through
// the dictionary read and write by code, whose reply check sets the valve
// flags of ParamExch() while the window is open.

#include <QString>
#include <cstdint>

namespace ValveMode {
enum : std::uint8_t { ReadState = 1, Close = 2, Open = 3 };
}
// The state is read again every 5 s after the command; the command has 180 s
// from its acknowledgement to take effect.
inline constexpr int ValveReReadSeconds = 5;
inline constexpr std::uint32_t ValveLimitSeconds = 180;

struct ValveState {
    bool ValveWanted = false;          // the requested state: true open
    std::uint8_t ValveStep = 0;
    bool ValveAlready = false;         // it stood so at the start and the user went on
    std::uint32_t ValveSeconds = 0;    // since the window opened, then since the acknowledgement
    std::uint16_t ValveReReadTicks = 0;
    bool ValveCmdSent = false;         // the sequence failed (modem stop, error answer)
};
ValveState& Valve();

// The exception-message timer of the corrector window ends the running valve
// sequence at its next step.
void StopValveMachine();

// What the machines change on the window.
class ValveView {
public:
    virtual ~ValveView() = default;
    virtual void showState(const QString& name) = 0;   // stSostTap
    virtual void stopProgress() = 0;                   // the second counter and the bar
    virtual void showPanel(bool shown) = 0;            // hidden (the wait text) while the modem stops
    virtual void closeSoon() = 0;                      // tUprTapStop
};

// One step of the state read and of the command; true: run again.
bool ReadValveStateStep(ValveView& view);
bool ValveControlStep(ValveView& view);

// The end of the command sequence: the time-out message when the command
// ran out of time, the failure message when the line gave up after an error
// answer.
void EndValveControl();

// Texts of the window.
enum class ValveText {
    Title, StateCaption, TimeCaption, StateClosed, StateOpen, QuestionPrefix, CommandPiece,
    QuestionClose, QuestionOpen, ContinuePiece, StopQuestion, TimeOut, ClosingPrefix, ClosingClosed, ClosingOpen,
};
QString ValveTextOf(ValveText t);
// "закрыт" or "открыт" by bit 0.
QString ValveStateName(int openBit);
// The question asked when the valve already stands as requested.
QString ValveAlreadyQuestion(int openBit);
