#pragma once
// The communication module's windows that take bytes outside the module frame.

class QObject;
class QTimer;

// Registers their receive handlers: the modem log of the modem-control
// window and the progress reports of the SIM-number window.
void InstallModuleWindowHandlers();

// A timer of such a window, named as the window knows it.
QTimer* ModuleWindowTimer(QObject* owner, const char* name, int ms, bool singleShot = false);
