/*
 * Shows a small modal window while the device list is built or rebuilt, and connects the list to
 * the hooks of other windows. ShowCFil_NC stores the mode in St().CFilMode, and tInitTimer reads
 * it to start the timer of the matching step. That step does the work in one call and closes the
 * window through done(). The mode must therefore be set before the window runs.
 */
#include "newcorr/CFilNCWindow.h"
#include "newcorr/NcDecoders.h"
#include "newcorr/ImageRead.h"

#include "classic/CorrectForm.h"
#include "classic/CorrectHooks.h"
#include "link/ModuleWindows.h"
#include "newcorr/CFilNC.h"
#include "newcorr/PageFile.h"
#include "newcorr/PrbFile.h"
#include "newcorr/WrRdEEp.h"
#include "platform/ModalRunner.h"
#include "shell/ProgramState.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// A modem connection is up while the corrector window blinks its indicator.
bool modemLineUp()
{
    // Without a corrector window or its timer the line counts as down, and the rebuild then closes
    // the port.
    const TCorrect* c = Correct();
    return c && c->Timer_LineYes && c->Timer_LineYes->isActive();
}
} // namespace

TfCFil_NC::TfCFil_NC(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fCFil_NC"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(280, 126);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    outer->addWidget(Panel1);
    auto* lay = new QVBoxLayout(Panel1);
    lWait = new QLabel(QStringLiteral("WAIT"), Panel1);
    lWait->setObjectName(QStringLiteral("lWait"));
    lWait->setAlignment(Qt::AlignCenter);
    lWait->setStyleSheet(QStringLiteral("color: navy"));
    QFont f = lWait->font();
    f.setBold(true);
    f.setItalic(true);
    f.setPointSize(f.pointSize() * 2);
    lWait->setFont(f);
    lay->addWidget(lWait);

    tInit = ModuleWindowTimer(this, "tInit", 50, true);
    tinitRS_NewC = ModuleWindowTimer(this, "tinitRS_NewC", 50, true);
    tResetFile = ModuleWindowTimer(this, "tResetFile", 50, true);
    connect(tInit, &QTimer::timeout, this, &TfCFil_NC::tInitTimer);
    connect(tinitRS_NewC, &QTimer::timeout, this, &TfCFil_NC::tinitRS_NewCTimer);
    connect(tResetFile, &QTimer::timeout, this, &TfCFil_NC::tResetFileTimer);
    // Centres the fixed 280 by 126 window in the usable screen area. On an area of 1920 by 1040 at
    // the origin, (959, 519) minus (139, 62) puts the corner at (820, 457).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    tInit->start();
}

// Picks the step but leaves the work to a second timer, which gives the event loop another turn to
// draw the window before the long call blocks it.
void TfCFil_NC::tInitTimer()
{
    tInit->stop();
    switch (St().CFilMode) {
    case 1:
        tinitRS_NewC->start();
        break;
    case 2:
        // Hidden while the lists are rebuilt; RebuildListsAfterRead shows the panels again as its
        // last action.
        ShowExchangePanels(false);
        tResetFile->start();
        break;
    default:
        // Nothing to build: a window left open here could never close.
        done(QDialog::Rejected);
        break;
    }
}

void TfCFil_NC::tinitRS_NewCTimer()
{
    // Stopped before the build, so that one window performs its step once. The window closes after
    // the lists are complete.
    tinitRS_NewC->stop();
    BuildListsOnOpen();
    done(QDialog::Accepted);
}

void TfCFil_NC::tResetFileTimer()
{
    tResetFile->stop();
    // The line state is sampled here, at the start of the rebuild, and decides whether the port
    // stays open.
    RebuildListsAfterRead(modemLineUp());
    done(QDialog::Accepted);
}

void TfCFil_NC::keyPressEvent(QKeyEvent* e)
{
    // Escape would leave the lists half built.
    if (e->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(e);
}

void ShowCFil_NC(std::uint8_t mode, QWidget* owner)
{
    // Stored even for a mode that is then refused, so St().CFilMode holds the last mode requested
    // and not the last one run.
    St().CFilMode = mode;
    if (mode != 1 && mode != 2)
        return;
    TfCFil_NC win(owner ? owner : QApplication::activeWindow());
    RunModal(win);
}

// Fills hooks owned by other modules, so it has to run before their commands are used; a later
// call simply replaces the same entries.
void RegisterDeviceListHooks()
{
    CorrHook().openChosenPageFile = [] { OpenChosenPageFile(); };
    CorrHook().openPageFile = [](const QString& path) { OpenPrbFile(path); };
    ImgReadHook().ShowRegimeLine = ShowRegimeLine;
    // This hook carries no mode, so it is bound to 2, the text for a device file that has been
    // loaded.
    NcDecoder().ShowDeviceLine = [] { ShowRegimeLine(2); };
    // The page file is closed even when the list window was not run.
    WrRdEEpHook().ShowCollectorList = [] {
        ShowCFil_NC(2);
        ClosePageFile();
    };
}
