/*
 * Holds three dialogs: the flow computer's settings, the port speeds of the module, and a small
 * progress window for the port jobs. A request leaves through SendModuleCommand; its answer comes
 * back as a call of a ModHook() entry, which in most cases starts a timer whose slot reads the
 * result from St(). Failure is seen by polling St().ModNoAnswer. The port window runs its jobs
 * under the progress window, which finds it through g_setRs and, on an answer, starts its read or
 * write timer before closing.
 */
#include "link/FlouTForm.h"

#include "common/Win1251.h"
#include "link/FlowPorts.h"
#include "link/LinkPort.h"
#include "link/LinkTexts.h"
#include "link/ModuleFrame.h"
#include "link/ModulePageTexts.h"
#include "link/ModuleTexts.h"
#include "link/ModuleWindows.h"
#include "link/NewCorLine.h"
#include "platform/ModalRunner.h"
#include "shell/LinkSettings.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The open port-speed window, set by its constructor and cleared by its destructor. The progress
// window uses it as parent and as the receiver of the answer; while it is null no job is shown.
TfSetRS* g_setRs = nullptr;
// Banner text handed to the progress window. Its constructor reads it, so it must be set before
// the window is made.
QString g_progressText;

// Returns the pointer it was given, with its own type, so that creating, naming and assigning fit
// in one statement.
template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

void loadHangup() { St().ModemHangupTicks = BreakTimeTicks(); }

void comPortError() { ErrorBox(ComPortErrorText()); }
} // namespace

// ---- flow computer ----------------------------------------------------------------

TfFlouT::TfFlouT(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fFlouT"));
    MainMenu = named(new QMenuBar(this), "MainMenu");
    miRS232 = MainMenu->addAction(QStringLiteral("RS-232"));
    miExit = MainMenu->addAction(QString());

    pBaza = named(new QFrame(this), "pBaza");
    pBaza->setFrameShape(QFrame::StyledPanel);
    lArdUGT = named(new QLabel(pBaza), "lArdUGT");
    seArdUGT = named(new QSpinBox(pBaza), "seArdUGT");
    seArdUGT->setRange(1, 254);
    seArdUGT->setValue(1);
    lCodeIdentif = named(new QLabel(pBaza), "lCodeIdentif");
    leCodeIdentif = named(new QLineEdit(pBaza), "leCodeIdentif");
    lPassWord = named(new QLabel(pBaza), "lPassWord");
    lePassWord = named(new QLineEdit(pBaza), "lePassWord");
    bRdPar = named(new QPushButton(pBaza), "bRdPar");
    bWrPar = named(new QPushButton(pBaza), "bWrPar");
    auto* grid = new QGridLayout(pBaza);
    grid->addWidget(lArdUGT, 0, 0);
    grid->addWidget(seArdUGT, 0, 1);
    grid->addWidget(lCodeIdentif, 1, 0);
    grid->addWidget(leCodeIdentif, 1, 1);
    grid->addWidget(lPassWord, 2, 0);
    grid->addWidget(lePassWord, 2, 1);
    grid->addWidget(bRdPar, 3, 0);
    grid->addWidget(bWrPar, 3, 1);

    pWait = named(new QFrame(this), "pWait");
    pWait->setFrameShape(QFrame::StyledPanel);
    lWait = named(new QLabel(pWait), "lWait");
    lWait->setAlignment(Qt::AlignCenter);
    QFont big = lWait->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    lWait->setFont(big);
    (new QVBoxLayout(pWait))->addWidget(lWait);
    // The wait panel and the settings panel share the layout; showWait swaps them, so one is
    // hidden whenever the other is shown.
    pWait->hide();

    auto* lay = new QVBoxLayout(this);
    lay->setMenuBar(MainMenu);
    lay->addWidget(pBaza);
    lay->addWidget(pWait);

    tInit = ModuleWindowTimer(this, "tInit", 50, true);
    tVers_Tixa = ModuleWindowTimer(this, "tVers_Tixa", 50, true);
    tRdEEx = ModuleWindowTimer(this, "tRdEEx", 100, true);
    tWrPar = ModuleWindowTimer(this, "tWrPar", 50, true);
    tContrRS = ModuleWindowTimer(this, "tContrRS", 500);
    connect(tInit, &QTimer::timeout, this, &TfFlouT::tInitTimer);
    connect(tVers_Tixa, &QTimer::timeout, this, &TfFlouT::tVers_TixaTimer);
    connect(tRdEEx, &QTimer::timeout, this, &TfFlouT::tRdEExTimer);
    connect(tWrPar, &QTimer::timeout, this, &TfFlouT::tWrParTimer);
    connect(tContrRS, &QTimer::timeout, this, &TfFlouT::tContrRSTimer);
    connect(bRdPar, &QPushButton::clicked, this, &TfFlouT::bRdParClick);
    connect(bWrPar, &QPushButton::clicked, this, &TfFlouT::bWrParClick);
    connect(miRS232, &QAction::triggered, this, &TfFlouT::RS232Click);
    connect(miExit, &QAction::triggered, this, &QDialog::reject);

    // The hooks only start timers, so decoding, message boxes and closing happen from the event
    // loop and not inside the code that received the answer.
    ModuleHooks& h = ModHook();
    h.FlowVersionTimer = [this] { tVers_Tixa->start(); };
    h.FlowPageTimer = [this] { tRdEEx->start(); };
    h.FlowWriteTimer = [this] { tWrPar->start(); };
    setCaptions();
    tInit->start();
}

// The hooks capture `this` and must go with the window. They are emptied, not put back to earlier
// values, so two of these windows must not be alive together.
TfFlouT::~TfFlouT()
{
    ModuleHooks& h = ModHook();
    h.FlowVersionTimer = nullptr;
    h.FlowPageTimer = nullptr;
    h.FlowWriteTimer = nullptr;
}

void TfFlouT::setCaptions()
{
    setWindowTitle(PgTx(PgText::FlowCaption));
    miExit->setText(PgTx(PgText::Exit));
    lArdUGT->setText(PgTx(PgText::FlowAddress));
    lCodeIdentif->setText(PgTx(PgText::FlowCode));
    lPassWord->setText(PgTx(PgText::FlowPassword));
    bRdPar->setText(PgTx(PgText::FlowRead));
    bWrPar->setText(PgTx(PgText::FlowWrite));
    lWait->setText(PgTx(PgText::FlowWait));
}

// Hiding the settings panel also keeps its fields and buttons out of reach while an exchange is
// running.
void TfFlouT::showWait(bool wait)
{
    pWait->setVisible(wait);
    pBaza->setVisible(!wait);
}

// First step of the opening sequence: the identification is requested here, tVers_TixaTimer checks
// it and asks for the settings page, and tRdEExTimer shows that page. tContrRS watches for a
// missing answer throughout.
void TfFlouT::tInitTimer()
{
    tInit->stop();
    St().FlouTOpen = true;
    St().RxToModule = true;
    setCaptions();
    showWait(true);
    SendModuleCommand(ModCmd::Ident);
    tContrRS->start();
}

void TfFlouT::tVers_TixaTimer()
{
    tVers_Tixa->stop();
    // Only a device whose identification begins with FlowIdentTag is accepted; for another one the
    // window closes before its settings page is requested.
    if (!FromCp1251(St().ModIdentText).startsWith(QLatin1String(FlowIdentTag))) {
        // Stopped before the message box, whose event loop would otherwise let the watch fire and
        // report a second error.
        tContrRS->stop();
        ErrorBox(ModText(ModMsg::FlowVersionError));
        done(QDialog::Rejected);
        return;
    }
    bRdParClick();
}

// Serves the button and the opening sequence alike. ReadPage is sent without data, the page number
// travelling in ModReadPage, so that has to be set before the command goes out.
void TfFlouT::bRdParClick()
{
    loadHangup();
    St().ModReadPage = FlowPage;
    tContrRS->start();
    showWait(true);
    SendModuleCommand(ModCmd::ReadPage);
}

void TfFlouT::tRdEExTimer()
{
    tRdEEx->stop();
    const ProgramState& st = St();
    // The fields change only for these two command indexes and a page that decodes; otherwise they
    // keep what they showed. The panel comes back in either case.
    if (st.ModCmdIndex == 5 || st.ModCmdIndex == 52)
        if (const auto s = DecodeFlowPage(st.ModAnswerData)) {
            seArdUGT->setValue(s->address);
            leCodeIdentif->setText(s->code);
            lePassWord->setText(s->password);
        }
    tContrRS->stop();
    showWait(false);
}

void TfFlouT::bWrParClick()
{
    // Built before anything else changes, so settings that do not fit leave the panel in place and
    // nothing is sent.
    const auto block = FlowSettingsBlock({seArdUGT->value(), leCodeIdentif->text(), lePassWord->text()});
    if (!block) {
        ErrorBox(PgTx(PgText::FlowTooLong));
        return;
    }
    loadHangup();
    showWait(true);
    tContrRS->start();
    SendModuleCommand(ModCmd::FlowSettings, *block);
}

// Reached through the FlowWriteTimer hook. The watch ends first, so it cannot report a lost line
// while the message is open.
void TfFlouT::tWrParTimer()
{
    tWrPar->stop();
    tContrRS->stop();
    showWait(false);
    MsgBox(PgTx(PgText::FlowWritten), QString(), MsgIcon::Warning);
}

void TfFlouT::tContrRSTimer()
{
    if (!St().ModNoAnswer)
        return;
    // Must precede the error box: this timer repeats, and the box's event loop would let it open
    // another one.
    tContrRS->stop();
    comPortError();
    done(QDialog::Rejected);
}

void TfFlouT::RS232Click()
{
    loadHangup();
    ShowSetRS(this);
}

// Every way of closing passes here. The resend timer is stopped too, so that a request still
// waiting for its answer is not repeated after the window has gone.
void TfFlouT::done(int r)
{
    for (QTimer* t : {tInit, tVers_Tixa, tRdEEx, tWrPar, tContrRS})
        t->stop();
    St().FlouTOpen = false;
    ModResendTimer().stop();
    St().RxToModule = false;
    QDialog::done(r);
}

void ShowFlouT(QWidget* owner)
{
    TfFlouT win(owner ? owner : QApplication::activeWindow());
    RunModal(win);
}

// ---- port speeds -------------------------------------------------------------------

TfSetRS::TfSetRS(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fSetRS"));
    MainMenu = named(new QMenuBar(this), "MainMenu");
    miRecord = MainMenu->addAction(QString());
    miExit = MainMenu->addAction(QString());
    lContrVers = named(new QLabel(this), "lContrVers");
    lContrVers->setAlignment(Qt::AlignCenter);
    pBaza = named(new QFrame(this), "pBaza");
    pBaza->setFrameShape(QFrame::StyledPanel);
    lRS_Cor = named(new QLabel(pBaza), "lRS_Cor");
    cbRS_Cor = named(new QComboBox(pBaza), "cbRS_Cor");
    chRS_Cor = named(new QCheckBox(pBaza), "chRS_Cor");
    lRS_SeA = named(new QLabel(pBaza), "lRS_SeA");
    lRS_SeA->setWordWrap(true);
    cbRS_SeA = named(new QComboBox(pBaza), "cbRS_SeA");
    chRS_SeA = named(new QCheckBox(pBaza), "chRS_SeA");
    // The list position is the speed value used in reading and writing, so the order of
    // ModPortSpeedTexts matters. Index -1 stands for a speed that is not known.
    for (QComboBox* cb : {cbRS_Cor, cbRS_SeA}) {
        for (const char* s : ModPortSpeedTexts)
            cb->addItem(QString::fromLatin1(s));
        // A speed not read from the module shows as unknown.
        cb->setPlaceholderText(QStringLiteral("?"));
        cb->setCurrentIndex(-1);
    }
    for (QCheckBox* ch : {chRS_Cor, chRS_SeA})
        connect(ch, &QCheckBox::clicked, ch, [ch] { ch->setTristate(false); });
    auto* grid = new QGridLayout(pBaza);
    grid->addWidget(lRS_Cor, 0, 0, 1, 2);
    grid->addWidget(cbRS_Cor, 1, 0);
    grid->addWidget(chRS_Cor, 1, 1);
    grid->addWidget(lRS_SeA, 2, 0, 1, 2);
    grid->addWidget(cbRS_SeA, 3, 0);
    grid->addWidget(chRS_SeA, 3, 1);
    pBaza->hide();
    auto* lay = new QVBoxLayout(this);
    lay->setMenuBar(MainMenu);
    lay->addWidget(lContrVers);
    lay->addWidget(pBaza);
    setMinimumWidth(360);

    tVers_Tixa = ModuleWindowTimer(this, "tVers_Tixa", 50, true);
    tRdRS = ModuleWindowTimer(this, "tRdRS", 100);
    tWrRS = ModuleWindowTimer(this, "tWrRS", 50);
    connect(tVers_Tixa, &QTimer::timeout, this, &TfSetRS::tVers_TixaTimer);
    connect(tRdRS, &QTimer::timeout, this, &TfSetRS::tRdRSTimer);
    connect(tWrRS, &QTimer::timeout, this, &TfSetRS::tWrRSTimer);
    connect(miRecord, &QAction::triggered, this, &TfSetRS::RecordClick);
    connect(miExit, &QAction::triggered, this, &QDialog::reject);
    // Nothing is written before the module's own values are shown.
    miRecord->setEnabled(false);
    // This hook sets a flag instead of starting a timer; tWrRSTimer looks at it once the progress
    // window has ended.
    ModHook().PortSpeedAck = [this] { m_ack = true; };
    St().SetRsOpen = true;
    // Must be set before the first job starts, because ShowWrRd_Tixa does nothing without it.
    g_setRs = this;
    setCaptions();
    tVers_Tixa->start();
}

TfSetRS::~TfSetRS()
{
    ModHook().PortSpeedAck = nullptr;
    // The test keeps a pointer that by now belongs to another window.
    if (g_setRs == this)
        g_setRs = nullptr;
}

void TfSetRS::setCaptions()
{
    setWindowTitle(PgTx(PgText::PortsCaption));
    miRecord->setText(PgTx(PgText::PortsRecord));
    miExit->setText(PgTx(PgText::PortsExit));
    lContrVers->setText(PgTx(PgText::PortsVersion));
    lRS_Cor->setText(PgTx(PgText::PortsCorrector));
    lRS_SeA->setText(PgTx(PgText::PortsExternal));
    chRS_Cor->setText(PgTx(PgText::PortsOnOff));
    chRS_SeA->setText(PgTx(PgText::PortsOnOff));
}

// Starts the read as job 2 under the progress window. On an answer that window starts tRdRS, which
// decodes the page.
void TfSetRS::tVers_TixaTimer()
{
    tVers_Tixa->stop();
    ProgramState& st = St();
    st.ModIdentReceived = false;
    st.RxToModule = true;
    setCaptions();
    st.ModReadPage = PortPage;
    SendModuleCommand(ModCmd::ReadPage);
    RunModuleProgress(PgTx(PgText::PortsJobRead), 2);
}

// Closes the window if the module was given up on, and tells the caller whether it did so.
bool TfSetRS::noAnswer()
{
    if (!St().ModNoAnswer)
        return false;
    tRdRS->stop();
    tWrRS->stop();
    comPortError();
    done(QDialog::Rejected);
    return true;
}

// When the user broke the job off and the no-answer flag is not set, nothing happens here and the
// window stays open.
void TfSetRS::progressEnded(bool answered)
{
    if (!answered)
        noAnswer();
}

void TfSetRS::wrongAnswer()
{
    // Recording is enabled only after a good read, so a disabled menu item means that the first
    // read is the one that failed.
    const bool reading = !miRecord->isEnabled();
    tRdRS->stop();
    tWrRS->stop();
    ErrorBox(PgTx(PgText::WrongAnswer));
    // Without the page the window has nothing to show; a write keeps what was read.
    if (reading)
        done(QDialog::Rejected);
}

void TfSetRS::tRdRSTimer()
{
    tRdRS->stop();
    const ProgramState& st = St();
    // The last answer may belong to another command, so its command code is checked before its
    // data is decoded as the port page.
    const auto v = st.ModAnswerCmd == ModCmd::ReadPage ? DecodePortPage(st.ModAnswerData) : std::nullopt;
    if (!v) {
        wrongAnswer();
        return;
    }
    lContrVers->hide();
    pBaza->show();
    if (!v->crcOk) {
        // Shown as the module's answer gives them, but not taken as read.
        cbRS_Cor->setCurrentIndex(0);
        cbRS_SeA->setCurrentIndex(0);
        return;
    }
    // A value whose complement does not match stays unknown until the user
    // chooses one.
    const auto apply = [](const PortSide& s, QComboBox* cb, QCheckBox* ch) {
        // A missing speed becomes -1, which shows the "?" placeholder. A missing switch becomes
        // the partly ticked state, so {no speed, on} appears as "?" with a tick.
        cb->setCurrentIndex(s.speed.value_or(-1));
        ch->setTristate(!s.on);
        ch->setCheckState(!s.on ? Qt::PartiallyChecked : *s.on ? Qt::Checked : Qt::Unchecked);
    };
    apply(v->corrector, cbRS_Cor, chRS_Cor);
    apply(v->external, cbRS_SeA, chRS_SeA);
    // Kept so that a later write can tell whether the external speed was changed.
    m_readExternal = v->external.speed;
    miRecord->setEnabled(true);
}

// Order: corrector speed, corrector switch, external speed, external switch. Positions 3 and 5
// with only the corrector ticked give {3, 1, 5, 0}. One unknown value makes the whole result
// empty, so a guess is never written.
std::optional<std::array<int, 4>> TfSetRS::shownValues() const
{
    const int corr = cbRS_Cor->currentIndex(), ext = cbRS_SeA->currentIndex();
    if (corr < 0 || ext < 0 || chRS_Cor->checkState() == Qt::PartiallyChecked ||
        chRS_SeA->checkState() == Qt::PartiallyChecked)
        return std::nullopt;
    return std::array<int, 4>{corr, chRS_Cor->isChecked() ? 1 : 0, ext, chRS_SeA->isChecked() ? 1 : 0};
}

void TfSetRS::RecordClick()
{
    if (!miRecord->isEnabled())
        return;
    const auto v = shownValues();
    if (!v) {
        ErrorBox(PgTx(PgText::PortsUnknown));
        return;
    }
    loadHangup();
    // Cleared before sending, so an acknowledgement left from an earlier write cannot pass for
    // this one.
    m_ack = false;
    SendModuleCommand(ModCmd::PortSpeeds, PortSpeedBlock((*v)[0], (*v)[1] != 0, (*v)[2], (*v)[3] != 0));
    RunModuleProgress(PgTx(PgText::PortsJobWrite), 3);
}

void TfSetRS::tWrRSTimer()
{
    tWrRS->stop();
    if (!m_ack) {
        wrongAnswer();
        return;
    }
    // If the external speed was unknown at reading, m_readExternal is empty and differs from any
    // choice, so the line is opened again then too.
    const int ext = cbRS_SeA->currentIndex();
    // The module's external port is the line the program talks on: a new
    // speed there needs the line opened afresh.
    if (m_readExternal != ext && !LinkCfg().cbModem_MB)
        OpenCorrLine();
    // The next write is compared with what was just written, not with what was first read.
    m_readExternal = ext;
}

void TfSetRS::done(int r)
{
    for (QTimer* t : {tVers_Tixa, tRdRS, tWrRS})
        t->stop();
    St().SetRsOpen = false;
    QDialog::done(r);
}

void ShowSetRS(QWidget* owner)
{
    TfSetRS win(owner ? owner : QApplication::activeWindow());
    RunModal(win);
}

// ---- progress ----------------------------------------------------------------------

TfWrRd_Tixa::TfWrRd_Tixa(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fWrRd_Tixa"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    lBaner = named(new QLabel(g_progressText, this), "lBaner");
    lBaner->setAlignment(Qt::AlignCenter);
    prBar = named(new QProgressBar(this), "prBar");
    // The bar shows activity, not a share of the work: 21 positions at 150 ms each come round in
    // about 3 seconds.
    prBar->setRange(0, 20);
    prBar->setValue(0);
    prBar->setTextVisible(false);
    lStop = named(new QLabel(SetQnsText(SetQnsRow::StopHint), this), "lStop");
    lStop->setAlignment(Qt::AlignCenter);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(lBaner);
    lay->addWidget(prBar);
    lay->addWidget(lStop);
    setMinimumWidth(360);
    tInit = ModuleWindowTimer(this, "tInit", 50, true);
    tStepCom = ModuleWindowTimer(this, "tStepCom", 50, true);
    tBar = ModuleWindowTimer(this, "tBar", 150);
    connect(tStepCom, &QTimer::timeout, this, &TfWrRd_Tixa::tStepComTimer);
    connect(tBar, &QTimer::timeout, this, &TfWrRd_Tixa::tBarTimer);
    ModHook().WrRdStepTimer = [this] { tStepCom->start(); };
    tBar->start();
}

// The answer has arrived. Mode 3 goes to the write timer and any other mode to the read timer. The
// mode has to be read before done(), which sets it to 0.
void TfWrRd_Tixa::tStepComTimer()
{
    tStepCom->stop();
    if (g_setRs)
        (St().ModWrRdMode == 3 ? g_setRs->tWrRS : g_setRs->tRdRS)->start();
    done(QDialog::Accepted);
}

void TfWrRd_Tixa::tBarTimer()
{
    const int next = prBar->value() + 1;
    // After 20 the next value would be 21, so the bar starts again from 0.
    prBar->setValue(next > prBar->maximum() ? 0 : next);
    if (St().ModNoAnswer)
        done(QDialog::Rejected);
}

// F10 and Space break the job off. Other keys go to QDialog, where Esc rejects the dialog and so
// also ends in done().
void TfWrRd_Tixa::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F10 || e->key() == Qt::Key_Space) {
        done(QDialog::Rejected);
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfWrRd_Tixa::done(int r)
{
    for (QTimer* t : {tInit, tStepCom, tBar})
        t->stop();
    // The hook captures this window, which lives on the stack of ShowWrRd_Tixa, so a late answer
    // must not find it set.
    ModHook().WrRdStepTimer = nullptr;
    St().ModWrRdMode = 0;
    // An abandoned job leaves no request repeating behind it.
    ModResendTimer().stop();
    QDialog::done(r);
}

// The request has to be sent before this call, which returns only when the progress window has
// closed.
void RunModuleProgress(const QString& text, int job)
{
    g_progressText = text;
    ShowWrRd_Tixa(job);
}

// True means that the window was shown, not that the module answered. A rejected job is passed on
// to progressEnded; an answered one has already started the port window's timer.
bool ShowWrRd_Tixa(int mode)
{
    if (!g_setRs)
        return false;
    St().ModWrRdMode = std::uint8_t(mode);
    TfWrRd_Tixa win(g_setRs);
    const bool answered = RunModal(win) == QDialog::Accepted;
    // Looked at again because the pointer may have been cleared while the modal loop ran.
    if (g_setRs && !answered)
        g_setRs->progressEnded(false);
    return true;
}
