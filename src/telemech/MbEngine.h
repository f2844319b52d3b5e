#pragma once
// The request/response engine every controller exchange goes through.  A
// start operation sets the mode, shows the step window "Чтение/Запись"
// modally and returns when it has closed, so callers chain operations
// plainly.  One request is in flight at a time; the receive dispatcher hands
// the bytes to the reply checks while RxToModbusCtrl is set.  The state lives
// in St() (ModbusCtrlMode, MbReadItem ... MbSensorIndex) and NcLine() (MbAddr,
// MbFunc); the exception of a refused write in ParamExch().

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

class QTimer;

// Modes of the step window.
namespace MbMode {
enum : std::uint8_t { Read = 1, Write = 2, Archive = 3, Memory = 4, File = 5 };
}

// Status codes of the controller window's status label.
namespace MbSt {
enum : std::uint8_t { None = 0, Version = 1, Exchange = 2, Port = 3, Stopped = 4 };
}

// Start operations: each returns after the step window has closed.
void StartMbRead(int item);
void StartMbWrite(int item);
// Sets the mode and clears MbReplyOk; for the exchanges (every mode but the
// file) also status 0, the 500 ms time-out and the repeat count of the link
// settings; then shows the step window until it closes.
void StartMbMode(std::uint8_t mode);

// Stores the status and writes its text into the view's lErr.
void SetMbStatus(std::uint8_t code);
// "---", "Ошибка версии устройства", "Ошибка обмена", "Ошибка порт RS",
// "Аварийный останов" in the interface language; empty for another code.
QString MbStatusText(std::uint8_t code);

// Send the request of MbReadItem (MbSensorIndex for item 17); the step
// window's banner becomes the item caption.
void BuildModbusReadRequest();
// Send write item `item`; false, with the error box, while no serial number
// was read (nothing is sent).
bool BuildModbusWriteRequest(int item);
// One frame on the controller line: notes MbAddr and MbFunc, keeps it for
// the resends, checks the port and opens the line if needed (status 3 and
// the step window closed when it is missing or does not open), logs and
// sends it; `arm` restarts the count of time-outs and the reply time-out.
void SendMbFrame(bool arm, const QByteArray& frame);
// Logs and sends a frame on the newer-device port of the link settings (the
// GPRS port on a GPRS link), opening the line when needed; false, with
// nothing sent, when the port is missing or does not open.  Every frame of
// the controller and its resends go this way.
bool MbLineSend(const QByteArray& frame);

// Reply checks of RxBuf (modes 1 and 2); true when a complete valid reply was
// taken.  The dispatcher then sets MbReplyOk.
bool CheckModbusReply();
bool CheckModbusWriteReply();

// tOutRS_SornM: the reply time-out (MbTimeoutMs); at its end the last frame
// goes again or, after MbRetries sends, the status becomes 2 and the step
// window closes.
QTimer& MbReplyTimer();
void MbReplyTimeout();
// tErrRS_MB: 100 ms after a refused write, "Err: " and the code's text.
QTimer& MbErrorTimer();
// "Err: " and the text of an exception code; "Err: 0x" and two hex digits
// for a code outside the table.
QString MbExceptionMessage(std::uint8_t code);

// The step window's logic; the window calls these from its timers and keys.
struct MbStepState {
    QString lBaner;           // the banner text
    QString lStepWr;          // record or page counter
    int progress = 0;         // progress bar position 0..100, wraps
    bool closeWanted = false; // the window is to close
};
MbStepState& MbStep();
// What the step window supplies while it is open.
struct MbStepHooks {
    std::function<void()> refresh;       // show MbStep()
    std::function<void()> close;         // close now
};
MbStepHooks& MbStepHook();
// tInitSYM, once: routing on, the request of the mode sent.
void MbStepStart();
// tContrRS (modes 1 and 2): steps the progress; true when the window closes.
bool MbStepControl();
// One step of the progress bar (it wraps at 100).
void StepMbProgress();
// The record or page in work into lStepWr.
void ShowMbStepCounter(std::uint32_t number);
// Closes the step window (at once when it is open).
void CloseMbStep();
// F10 or Space (stopKey) or the close button: status 4 and close.
void MbStepStop(bool stopKey);
// FormClose: routing off, the reply time-out and the archive timers stopped,
// the archive grids back.
void MbStepClosed();

// Registers the reply checks with the receive dispatcher.
void RegisterMbEngine();
