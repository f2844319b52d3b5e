#pragma once
// The corrector window's main menu: what every item does.  Most items hand
// over at once (a read kind to StartCorrRead, a window to its launcher); the
// commands with logic of their own are below.  Items whose windows belong to
// parts of the program still to come open through their launcher names,
// which tell the user that the window is not available.

#include <span>

struct CorrMenuCommand {
    const char* item;   // the menu item's form name
    void (*run)();
};
// Every command item of the menu (the submenu headers have none).
std::span<const CorrMenuCommand> CorrectMenuCommands();

// Creates the manual modem window TModC over the corrector window, shows it
// modally and releases it.
void ShowModemDialog();

void ModemConnectCommand();       // "МОДЕМ" → "СОЕДИНЕНИЕ"
void ModemInitCommand();          // "МОДЕМ" → "ИНИЦИАЛИЗАЦИЯ"
void DatabaseCommand();           // "БД"
void CalibrationCommand();        // "ФЗЛ"
void TransferUnitCommand();       // "ОКЛ-4-16"
void PasswordCommand();           // "ПАРОЛЬ"
void WriteProgParamsCommand();    // "ЗАПИСЬ ПРОГРАММИРУЕМЫХ ПАРАМЕТРОВ"
void AlarmCodesCommand();         // "КОДЫ ВНЕШТАТНЫХ СИТУАЦИЙ"
void LptReadCommand();            // "ЧТЕНИЕ АРХИВОВ ИЗ ОКЛ-4"
void OpenOldCopyCommand();        // "ОТКРЫТЬ ФАЙЛ *.old"
