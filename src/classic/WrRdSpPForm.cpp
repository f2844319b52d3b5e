/*
 * Shows a small modal window while one parameter is read from or written to the corrector, and for
 * a newer corrector also sends the request itself. The constructor starts the first timer; its
 * tick fills the captions and, when IsNewCor is set, sends the request and polls SpPWriteDone
 * until the window can close. A password write takes a longer path: a contact read, a wait for its
 * answer, then the write under a 5-second limit. A classic exchange closes the window from outside
 * through the close hook. Both ways, and a stop by the user, end in done(), which stops the timers
 * before it reports the closing.
 */
#include "classic/WrRdSpPForm.h"

#include "classic/CorrectHooks.h"
#include "classic/WrRdSpP.h"
#include "common/NumConv.h"
#include "link/ClassicExchange.h"
#include "link/LinkTexts.h"
#include "link/NewCorLine.h"
#include "shell/Language.h"
#include "shell/LinkSettings.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <array>

namespace {
// The dialog now in its modal loop, which the close hook needs to reach it; nullptr between runs.
TWrRd_SpP* g_shown = nullptr;

namespace Row {
// Each value is the index in kTexts of the first of three language texts, so Reading = 6 points at
// "Читання -". A text inserted in the table shifts the rows after it.
enum : int { StopKeys = 0, Writing = 3, Reading = 6, StopQuestion = 9 };
}
const std::array<const char*, 12> kTexts = {
    "Останов - клавіша \"F10\" або \"Пробіл\"", "Останов  - клавиша   \"F10\" или \"Space\"",
    "Stop - \"F10\" or \"Space\" key",
    "Запис -", "Запись - ", "Recording -",
    "Читання -", "Чтение - ", "Reading -",
    "  зупинити?", " остановить?", "  stop?",
};

QString text(int row) { return Tx(kTexts, row); }

// The password entries whose write a newer corrector gets after a contact read.
bool passwordEntry(int code) { return code == 48 || code == 49 || code == 50 || code == 53 || code == 54; }

constexpr int HeatOfCombustion = 68;

// The timer is stopped before the tick runs, so a tick that opens a message or starts the timer
// again is not disturbed by a second timeout.
QTimer* onceTimer(TWrRd_SpP* dlg, int ms, void (TWrRd_SpP::*tick)())
{
    QTimer* t = WindowTimer(dlg, ms);
    QObject::connect(t, &QTimer::timeout, dlg, [t, dlg, tick] {
        t->stop();
        (dlg->*tick)();
    });
    return t;
}
} // namespace

TWrRd_SpP::TWrRd_SpP(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WrRd_SpP"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto* lay = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label2 = new QLabel(text(Row::StopKeys), this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 10);
    ProgressBar1->setTextVisible(false);
    sbExit = new QPushButton(QStringLiteral("X"), this);
    sbExit->setObjectName(QStringLiteral("sbExit"));
    // A button without focus cannot take Space for itself, so the key reaches keyPressEvent.
    sbExit->setFocusPolicy(Qt::NoFocus);
    lay->addWidget(Label1);
    lay->addWidget(ProgressBar1);
    lay->addWidget(sbExit);
    lay->addWidget(Label2);

    tInit = onceTimer(this, 50, &TWrRd_SpP::tInitTimer);
    tContrVers = WindowTimer(this, 50);
    connect(tContrVers, &QTimer::timeout, this, &TWrRd_SpP::tContrVersTimer);
    tSetPass = onceTimer(this, 100, &TWrRd_SpP::tSetPassTimer);
    tPass = onceTimer(this, 5000, &TWrRd_SpP::tPassTimer);
    tContrCom_MB = WindowTimer(this, 100);
    connect(tContrCom_MB, &QTimer::timeout, this, &TWrRd_SpP::tContrCom_MBTimer);
    tStep = WindowTimer(this, 500);
    // The bar only shows that the exchange is alive: it counts 0 to 10 and starts over, one round
    // in 11 steps of 500 ms.
    connect(tStep, &QTimer::timeout, this, [this] {
        ProgressBar1->setValue(ProgressBar1->value() >= ProgressBar1->maximum() ? 0 : ProgressBar1->value() + 1);
    });
    tCloseF = onceTimer(this, 400, &TWrRd_SpP::tCloseFTimer);
    connect(sbExit, &QPushButton::clicked, this, &TWrRd_SpP::askStop);
    tInit->start();
    tStep->start();
}

void TWrRd_SpP::tInitTimer()
{
    const ParamCmdState& p = ParCmd();
    const bool newer = St().IsNewCor;
    if (p.ParWrite) {
        QString value = p.ParWriteText;
        // The corrector window shows the heat of combustion per thousand.
        if (newer && p.ParCode == HeatOfCombustion)
            value = FormatReal(TypedNumber(value).value_or(0) * EnergyFactors[2], 9, 4);
        Label1->setText(text(Row::Writing) + p.ParValueText + QStringLiteral(" - ") + value);
    } else {
        Label1->setText(text(Row::Reading) + p.ParValueText);
    }
    // From here on only a newer corrector is served; for the classic one the window just waits for
    // the close hook.
    if (!newer)
        return;   // the classic frame is on its way already

    const NewCorParamSeams& nc = NewCorParam();
    const int code = p.ParCode;
    if (p.ParWrite && passwordEntry(code)) {
        if (!LinkCfg().CheckBox_ModemYes)
            OpenCorrLine();
        // Kept because tContrVersTimer puts it back into ParCode and ParIndex after the contact
        // read.
        m_keptCode = code;
        // The organisation name, read to see that the corrector answers.
        CallHook(nc.SendParamRead, 45);
        // The closing timer tContrCom_MB stays off here, since it would take the contact read's
        // answer for the end of the whole write.
        tContrVers->start();
        return;
    }
    tContrCom_MB->start();
    if (p.ParWrite)
        CallHook(nc.SendParamWrite, code, p.ParWriteText);
    else
        CallHook(nc.SendParamRead, code);
}

void TWrRd_SpP::tContrVersTimer()
{
    if (!NcLine().SpPWriteDone)
        return;
    tContrVers->stop();
    ParCmd().ParCode = m_keptCode;
    St().ParIndex = m_keptCode;
    // The 5000 ms limit starts together with the 100 ms delay, so it covers the wake-up burst and
    // the write as well.
    tPass->start();
    tSetPass->start();
}

void TWrRd_SpP::tSetPassTimer()
{
    tContrCom_MB->start();
    if (!LinkCfg().cbModem_MB)
        SendWakeUpBurst();
    // The dialog waits for the password's own answer, not the contact read's.
    NcLine().SpPWriteDone = false;
    CallHook(NewCorParam().SendParamWrite, ParCmd().ParCode, ParCmd().ParWriteText);
}

// Runs only when the password got no answer in time, because done() stops this timer on an earlier
// close. Setting SpPWriteDone without an answer lets the next tContrCom_MB tick close the window.
void TWrRd_SpP::tPassTimer()
{
    ExchangeWarning(LinkText(LinkMsg::NoAnswer));
    NcLine().SpPWriteDone = true;
}

void TWrRd_SpP::tContrCom_MBTimer()
{
    if (NcLine().SpPWriteDone)
        accept();
}

void TWrRd_SpP::tCloseFTimer()
{
    // Set before accept(), because accept() leads to the closed hook, and whoever goes on from
    // there must find ReadDone in place.
    St().ReadDone = true;
    accept();
}

void TWrRd_SpP::askStop()
{
    if (MsgBox(Label1->text() + text(Row::StopQuestion), QString(), MsgIcon::Question, MsgButtons::YesNo) !=
        MsgResult::Yes)
        return;
    // Both flags go up before accept(), so they are already set when the closed hook runs. An
    // answer other than Yes changes nothing and the exchange goes on.
    St().UserStop = true;
    St().StepError = true;
    accept();
}

void TWrRd_SpP::done(int result)
{
    // accept() and reject() both arrive here. The timers stop first, so that no later tick acts on
    // a closed dialog.
    for (QTimer* t : {tInit, tContrVers, tSetPass, tPass, tContrCom_MB, tStep, tCloseF})
        t->stop();
    QDialog::done(result);
    CallHook(ParamCmdDialog().closed);
}

void TWrRd_SpP::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F10 || e->key() == Qt::Key_Space) {
        askStop();
        return;
    }
    // Swallowed, because QDialog would close on Escape without asking and without setting the stop
    // flags.
    if (e->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(e);
}

TWrRd_SpP* ParamCmdDialogShown() { return g_shown; }

void InstallParamCmdDialog()
{
    ParamCmdDialogHooks& h = ParamCmdDialog();
    h.show = [] {
        TWrRd_SpP dlg;
        // The outer dialog is put back afterwards, so a nested run does not leave g_shown pointing
        // at a destroyed object.
        TWrRd_SpP* outer = g_shown;
        g_shown = &dlg;
        RunCorrModal(dlg);
        g_shown = outer;
    };
    h.close = [] {
        // A second call while the 400 ms are running does not restart them; with no dialog shown
        // the call does nothing.
        if (g_shown && !g_shown->tCloseF->isActive())
            g_shown->tCloseF->start();
    };
    // The step machines that write parameter after parameter go on from here.
    h.closed = [] { St().TmReplyOk = true; };
}
