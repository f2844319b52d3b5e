/*
 * Connects two receive hooks to the module windows and builds their named timers.
 */
#include "link/ModuleWindows.h"

#include "link/ContrModForm.h"
#include "link/ReceiveDispatch.h"
#include "link/WrSimPhForm.h"

#include <QTimer>

void InstallModuleWindowHandlers()
{
    RxHandlers& rx = RxHandler();
    rx.ModemLog = AppendModemLog;
    rx.SimReplyTimer = StartSimReplyTimer;
}

QTimer* ModuleWindowTimer(QObject* owner, const char* name, int ms, bool singleShot)
{
    // The timer is returned stopped; a non-null owner deletes it.
    auto* t = new QTimer(owner);
    t->setObjectName(QString::fromLatin1(name));
    t->setInterval(ms);
    t->setSingleShot(singleShot);
    return t;
}
