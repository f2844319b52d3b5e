#pragma once
// Messages of the classic exchange in the three languages.

#include <QString>

enum class LinkMsg {
    WriteNoAccess,      // status bit 0x40
    WrongCorrector,     // status bits 0x08 and 0x20
    WrongCommand,       // status bit 0x20
    WrongValue,         // status bit 0x08, followed by PasswordSuffix and "!!!"
    NoAnswer,
    ExchangeErrorHead,  // polling log: head, poll label, '"', ExchangeRepeat
    ExchangeRepeat,
    CoefError,          // after "№ " and the coefficient number
    PortInitError,      // followed by the port name
};

// The text in the interface language.
QString LinkText(LinkMsg msg);

// "ОШИБКА COM порта" of the shared modem-dialogue table.
QString ComPortErrorText();

inline const QString kPasswordSuffix = QStringLiteral(" пароля");
