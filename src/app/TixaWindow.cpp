/*
 * Drives the module edition from one modal tool bar. The constructor builds the buttons and
 * one-shot timers and starts tInit, which finishes the set-up once the event loop runs. Button
 * clicks either launch a window directly or go through checkThenOpen, whose version check can
 * later start a follow-up timer through the ModHook callbacks. Those callbacks point into the
 * window, so they live exactly as long as it does. When the modal run ends, ShowTIXA closes the
 * main window.
 */
#include "app/TixaWindow.h"

#include "app/AppTexts.h"
#include "app/Forms.h"
#include "app/Launchers.h"
#include "app/MenuCorr.h"
#include "app/Seams.h"
#include "classic/CorrTexts.h"
#include "classic/CorrectMenu.h"
#include "link/LinkPort.h"
#include "link/LinkReady.h"
#include "link/ModemLine.h"
#include "link/ModuleFrame.h"
#include "link/ModuleSequence.h"
#include "link/SetQnsForm.h"
#include "newcorr/Passport.h"
#include "shell/Language.h"
#include "shell/LinkSettings.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>

namespace {
bool modemLine() { return LinkCfg().cbModem_MB; }
// ModemUsed is a copy of the settings box, refreshed before dialling and before hanging up,
// because the settings may have changed since.
void updateModemFlag() { St().ModemUsed = modemLine(); }
} // namespace

TfTIXA::TfTIXA(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TIXA"));
    setWindowTitle(QStringLiteral("TIXA"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    TB_Tixa = new QToolBar(this);
    TB_Tixa->setObjectName(QStringLiteral("TB_Tixa"));
    // Creates a button, stores it in the given member and wires its click. A null slot means the
    // button closes the window, as TB_Exit does.
    auto tool = [this](QToolButton*& b, const char* name, void (TfTIXA::*slot)()) {
        b = new QToolButton(TB_Tixa);
        b->setObjectName(QString::fromLatin1(name));
        TB_Tixa->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, slot] {
            // LastKey thus holds a key pressed since the latest button click, or 0.
            LastKey = 0;
            if (slot)
                (this->*slot)();
            else
                close();
        });
    };
    tool(TB_CallUp, "TB_CallUp", &TfTIXA::TB_CallUpClick);
    tool(TB_ClosePhone, "TB_ClosePhone", &TfTIXA::TB_ClosePhoneClick);
    tool(TB_EditPhone, "TB_EditPhone", &TfTIXA::TB_EditPhoneClick);
    tool(tbModem, "tbModem", &TfTIXA::tbModemClick);
    tool(tbCSD_GPRS, "tbCSD_GPRS", &TfTIXA::tbCSD_GPRSClick);
    tool(TB_Flou, "TB_Flou", &TfTIXA::TB_FlouClick);
    tool(TB_InitRS, "TB_InitRS", &TfTIXA::TB_InitRSClick);
    tool(TB_Help, "TB_Help", &TfTIXA::TB_HelpClick);
    tool(TB_PO, "TB_PO", &TfTIXA::TB_POClick);
    tool(TB_Exit, "TB_Exit", nullptr);
    lay->addWidget(TB_Tixa);

    // All three timers fire once per start. The two launch timers stay idle until a ModHook
    // callback starts them.
    auto timer = [this](QTimer*& t, const char* name, int ms, auto slot) {
        t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setInterval(ms);
        t->setSingleShot(true);
        connect(t, &QTimer::timeout, this, slot);
    };
    timer(tInit, "tInit", 50, &TfTIXA::tInitTimer);
    timer(tStartFlouT, "tStartFlouT", 100, [] { Launch(QStringLiteral("ShowFlouT")); });
    timer(tStartCSD_GPRS, "tStartCSD_GPRS", 100, [] { Launch(QStringLiteral("ShowCSD_GPRS")); });
    // The callbacks only start a timer, so the caller returns to the event loop before the next
    // window opens.
    ModHook().StartFlowSettings = [this] { tStartFlouT->start(); };
    ModHook().StartCsdGprsTable = [this] { tStartCSD_GPRS->start(); };
    SetTixaHints();
    tInit->start();
}

// The callbacks captured this window; left in place they would start timers of a destroyed object.
TfTIXA::~TfTIXA()
{
    ModHook().StartFlowSettings = nullptr;
    ModHook().StartCsdGprsTable = nullptr;
}

void TfTIXA::tInitTimer()
{
    tInit->stop();
    move(St().WinLeft, 0);
    St().IsNewCor = true;
    // The stored setting is cleared as well as its box hidden, so a value saved earlier cannot
    // stay in force where the user no longer sees it.
    LinkCfg().chStopMod = false;
    CallHook(Seams().showStopModBox, false);
    SetTixaHints();
    for (QToolButton* b : {TB_CallUp, TB_ClosePhone, TB_EditPhone})
        b->setEnabled(modemLine());
}

// Texts and hints lie in threes, one per language, in the order of the buttons array. Button 3,
// tbModem, therefore starts at entry 9. A new button must take the same place in the array and in
// both tables.
void TfTIXA::SetTixaHints()
{
    const std::array<QToolButton*, TixaButtonCount> buttons = {TB_CallUp, TB_ClosePhone, TB_EditPhone, tbModem,
                                                               tbCSD_GPRS, TB_Flou, TB_InitRS, TB_Help,
                                                               TB_PO, TB_Exit};
    for (int i = 0; i < TixaButtonCount; ++i) {
        buttons[i]->setText(Tx(TixaButtonTexts, 3 * i));
        buttons[i]->setToolTip(Tx(TixaHintTexts, 3 * i));
    }
    // Every button in sight: the window is as wide as the tool bar in the language.
    const QMargins m = layout()->contentsMargins();
    // Measured after the texts are set, since they decide the size hint. With margins of 2 on each
    // side, a bar of 400 needs a window of 404.
    setMinimumWidth(TB_Tixa->sizeHint().width() + m.left() + m.right());
}

void TfTIXA::TB_CallUpClick()
{
    // A standing connection must be dropped first; the user is warned and no flag is touched.
    if (St().ModemLinked) {
        MsgBox(CorrText(CorrWindowRow::MsgBreakConnection), QString(), MsgIcon::Warning);
        return;
    }
    ClearDeviceKindFlags();
    updateModemFlag();
    ShowModemDialog();
}

void TfTIXA::TB_ClosePhoneClick()
{
    updateModemFlag();
    HangUpModem();
}

void TfTIXA::TB_EditPhoneClick() { Launch(QStringLiteral("ShowEditorAdrM")); }

void TfTIXA::tbModemClick()
{
    // The debug box lets the service staff in without a ready line.
    const TMenuCorr* main = Forms().MenuCorr;
    // With the debug box checked the link test is not run at all. Without a main window the link
    // test alone decides.
    if ((main && main->CheckBox_DebugCh->isChecked()) || CheckLinkReady())
        Launch(QStringLiteral("ShowDiagFlags"));
}

// The window's name serves only the availability test here; the opening itself is left to the
// ModHook timers. The test comes before the port is closed, so a refused request leaves the link
// as it was.
void TfTIXA::checkThenOpen(int kind, const QString& window)
{
    if (!LauncherAvailable(window)) {
        ReportNotAvailable(window);
        return;
    }
    CloseLinkPort();
    ShowSetQNS(std::uint8_t(kind), this);
}

void TfTIXA::tbCSD_GPRSClick() { checkThenOpen(QnsKind::CsdGprsVersion, QStringLiteral("ShowCSD_GPRS")); }

void TfTIXA::TB_FlouClick() { checkThenOpen(QnsKind::FlowVersion, QStringLiteral("ShowFlouT")); }

void TfTIXA::TB_InitRSClick()
{
    LoadLanguage();
    // The main window's settings command hides chStopMod in this edition,
    // sets the captions and the language and shows the settings.
    if (TMenuCorr* main = Forms().MenuCorr)
        main->rs232Click();
    // The settings may have changed the language, so texts and width are set again.
    SetTixaHints();
}

void TfTIXA::TB_HelpClick() { Launch(QStringLiteral("ShowWaitPdf"), ProgramPath(QLatin1String(TixaManualFile))); }

void TfTIXA::TB_POClick() { Launch(QStringLiteral("ShowAboutForm")); }

void TfTIXA::keyPressEvent(QKeyEvent* e)
{
    LastKey = e->key();
    QDialog::keyPressEvent(e);
}

// Closing by TB_Exit, by Esc or by the title bar ends here too. The timers are stopped first, so
// no window is launched after this one has gone.
void TfTIXA::done(int r)
{
    tInit->stop();
    tStartFlouT->stop();
    tStartCSD_GPRS->stop();
    QDialog::done(r);
}

// The inner block destroys the window, and with it the ModHook callbacks, before the main window
// is told to close.
void ShowTIXA()
{
    {
        TfTIXA win(MainOwner());
        RunModal(win);
    }
    if (TMenuCorr* main = Forms().MenuCorr)
        main->close();
}
