#pragma once
// One dictionary parameter of a newer corrector read (function 3) or written
// (function 16) by its code: the frames, the reply check, the access level an
// accepted password opens, and the flags the valve window follows.  Every
// request and reply carries the device's serial number, so a frame acts only
// on the device the corrector window shows.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

struct ParamExchangeState {
    std::uint32_t MbRegister = 0;       // the expected serial of the request in flight
    std::uint8_t MbReplyAddr = 0, MbReplyFunc = 0;
    QByteArray MbReplyData;             // data bytes of the last read reply
    std::uint8_t MbExcCode = 0;         // exception code of the last exception reply
    int ModbusErrCode = 0;              // its position 1..28 in the exception table; 0 none
    std::uint32_t LastChoiceValue = 0;  // raw value of the last decoded choice
    // Followed by the valve window while ValveWinOpen is set.
    bool ValveWriteAck = false;         // the valve command write was acknowledged
    bool ValveStateRead = false;        // a valve state arrived
    std::uint8_t ValveOpenBit = 0;      // bit 0 of that state, 1 open
    std::uint32_t ValveOpenTime = 0;    // seconds
    // Operators A, B, C, administrator, verifier: the level whose password the
    // exchange window sent last; at most one is set.
    std::array<bool, 5> PassLevelFlags{};
};
ParamExchangeState& ParamExch();

// Windows above this unit that an accepted password acts on.
struct ParamExchangeHooks {
    // The exchange window closes by its close timer.
    std::function<void()> closeExchangeWindow;
};
ParamExchangeHooks& ParamExchHook();

// Codes with a fixed role.
namespace ParCodes {
enum : int {
    Clock = 16,
    OperatorA = 48, OperatorB = 49, OperatorC = 50, Administrator = 53, Verifier = 54,
    ValveCommand = 111, ValveState = 112, ZeroOverpressure = 113,
};
}
// The password entries, whose write is sent once and never repeated.
bool IsPasswordEntryCode(int code);

// Frames of a code at DeviceAddress(), serial `serial`; nothing for a code
// outside the dictionary or a value that does not encode.
std::optional<QByteArray> BuildParamReadFrame(int code);
std::optional<QByteArray> BuildParamWriteFrame(int code, const QString& valueText, std::uint32_t serial);
// The serial the corrector window shows, 0 when it is no number.
std::uint32_t ExpectedSerial();

// Show the one-command dialog for a read or a write of a code.
void RequestParamRead(int code);
void RequestParamWrite(int code, const QString& valueText);
// Send the frame on the corrector line; false when nothing was sent (a code
// outside the dictionary, a value that does not encode).
bool SendParamRead(int code);
bool SendParamWrite(int code, const QString& valueText);

// The reply to a Modbus request in RxBufNewC; true when it was taken.
bool CheckParamReply();
// The value of the read reply in MbReplyData; empty when its serial is not
// the expected one.
QString CheckReadReply();
// `size` value bytes from the 1-based position `start` of `data` as text,
// by the value type of CurParamIndex; a choice keeps its code in
// LastChoiceValue, a valve state sets the valve flags while its window is open.
QString DecodeParamValue(int start, int size, const QByteArray& data);
// After a write acknowledgement: the level a password entry opens.
void ApplyPasswordLevel();

// True when an access level is open; otherwise the no-password message.
bool CheckPasswordEntered();
// Closes every access level.
void ClearPasswordFlags();

// The test frames of the exchange window.
void SendTestInputRead();
QByteArray BuildTestFrame42();

// What the corrector window's Modbus error message names.
QString ModbusErrorDisplayText(int code);

// Registers the dictionary's services with the corrector window, the reply
// routing and the record decoders.
void RegisterParamExchange();
