#pragma once
// Texts of the modem dialog and the modem terminal: row names of their
// entries in the shared tables (ModemDlgTexts, MonitorTexts) and the few
// texts of their own.

#include <QString>

namespace ModemDlgTextRow {   // ModemDlgTexts, after the menu rows of ModemDlgRow
enum : int {
    ConnectTimeLabel = 9, Minutes = 12, Seconds = 15, Telephone = 18, PortBusy = 21,
    NoTelephone = 24, ModemAnswer = 27, Connected = 30,
};
}

namespace TerminalRow {   // MonitorTexts
enum : int {
    Caption = 36, ClearPages = 39, InitRs232 = 42, Settings = 45, Exit = 48, Save = 51, Add = 54,
    AtPage = 57, Start = 60, Command = 63, Note = 66, Chars = 69, Time = 84, Transmit = 87,
    Receive = 90, ByteCount = 93, FileHeader = 96, Saved = 99,
};
}

enum class ModemMsg {
    Caption,          // window "МОДЕМ"
    PortOpenError,    // followed by the port name
    PhoneBookTitle,   // first line of a phone book the dialog creates
    BadHexText,       // the terminal's HEX field holds a pair that is no hexadecimal
    NoModemLink,      // the link needs a modem connection that is not up
};
QString ModemText(ModemMsg msg);
