#pragma once
// Rows of MonitorTexts (shell/TextTables.h) that the exchange monitor and the
// frame dumps use.  Rows 0-33 are the monitor's; the page captions, "ВЫХОД"
// and the byte-count caption are the modem terminal's rows, shared because
// the texts are the same (link/ModemTexts.h).  Rows 72-83 are empty on purpose.

#include "link/ModemTexts.h"

namespace MonitorRow {
enum : int {
    Caption = 0,        // "ОТЛАДЧИК RS-232"
    ErrRequest = 3,     // "ЗП" in quotes, " кол.б-т ="
    ClearPages = 6,     // "СБРОС ЭКРАНОВ"
    HexBox = 9,         // "к. б / HEX "
    CharBox = 12,       // "СИМ"
    TimeBox = 15,       // "ВРЕМЯ"
    FormatBox = 18,     // "Ф"
    InvertBox = 21,     // "ИНВ"
    LptStart = 24,      // "LPT/пуск"
    LptStop = 27,       // "LPT/стоп"
    LptError = 30,      // "Ошибка обмена по LPT"
    Exit = TerminalRow::Exit,            // "ВЫХОД"
    TxGroup = TerminalRow::Transmit,     // "ПЕРЕДАЧА"
    RxGroup = TerminalRow::Receive,      // "ПРИЕМ"
    ByteCount = TerminalRow::ByteCount,  // "кол.б-т="
};
}
