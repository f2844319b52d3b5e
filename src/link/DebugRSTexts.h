#pragma once
// Rows of MonitorTexts (shell/TextTables.h) that the exchange monitor and the
// frame dumps use.  Rows 72-83 are empty on purpose; the rows not named here
// are free for the modem test window.

namespace MonitorRow {
enum : int {
    Caption = 0,        // "ОТЛАДЧИК RS-232"
    TxGroup = 3,        // "ПЕРЕДАЧА"
    RxGroup = 6,        // "ПРИЕМ"
    ByteCount = 9,      // "кол.б-т="
    ErrRequest = 12,    // "ЗП" in quotes, " кол.б-т ="
    ClearPages = 15,    // "СБРОС ЭКРАНОВ"
    Exit = 18,          // "ВЫХОД"
    HexBox = 21,        // "к. б / HEX "
    CharBox = 24,       // "СИМ"
    TimeBox = 27,       // "ВРЕМЯ"
    FormatBox = 30,     // "Ф"
    InvertBox = 33,     // "ИНВ"
    LptStart = 36,      // "LPT/пуск"
    LptStop = 39,       // "LPT/стоп"
    LptError = 42,      // "Ошибка обмена по LPT"
};
}
