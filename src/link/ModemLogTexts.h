#pragma once
// Texts of the modem-control window: what its scanner recognises in the
// module's modem log and what the window says around it.

#include <QString>

// Error keywords, in the order they are searched.
inline constexpr int ModemLogErrorCount = 5;
const char* ModemLogErrorKeyword(int i);
QString ModemLogErrorText(int i);

// Commands named after an "ERROR", in the order they are looked for.
inline constexpr int ModemLogCommandCount = 16;
const char* ModemLogCommand(int i);
QString ModemLogCommandText(int i);

// Connection keywords, in the order they are searched.
namespace ModemLogKey {
enum : int { CpinReady = 0, CallReady, Signal, OwnNumber, AccessPoint, Server, Connected, Closed, Count };
}
const char* ModemLogKeyword(int i);
QString ModemLogKeyLabel(int i);

enum class ContrModMsg {
    Caption,          // window "Контроль работы модема"
    ModemInfo,        // Label1
    StopHint,         // lStop
    SignalPrefix,     // extra line of "+CSQ:"
    PhonePrefix,      // extra line of "+CNUM:"
    ApnPrefix,        // extra line of "AT+CSTT"
    ServerPrefix,     // extra lines of "AT+CIPSTART"
    PortPrefix,
    MonitorStart,     // the monitor takes the log over
    MonitorOk,        // the connection closed normally
    CommErrors,       // lErr, before the repeat count
    Seconds,          // lTM_Contr, after the seconds
};
QString ContrModText(ContrModMsg msg);
