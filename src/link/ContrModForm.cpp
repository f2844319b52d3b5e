/*
 * Runs the modem control window, which starts the modem's log, shows its decoded lines in colour
 * and stops it again. The constructor installs the hooks, and tInit then opens the start dialog,
 * whose StartModemMonitor hook sets tStepContrMod going. Incoming chunks pass through
 * AppendModemLog into m_scan, which sends its lines back to AddContrModLine, and the step timer
 * ticks the scanner until it reports the end. Closing by any route passes through done(), which
 * stops the timers and a log that is still on.
 */
#include "link/ContrModForm.h"

#include "common/Clock.h"
#include "link/ColoredLine.h"
#include "link/ModemLogTexts.h"
#include "link/ModuleFrame.h"
#include "link/ModuleSequence.h"
#include "link/ModuleWindows.h"
#include "link/SetQnsForm.h"
#include "platform/ModalRunner.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {
TfContrMod* g_open = nullptr;

const QColor Blue(0x00, 0x00, 0xFF), Green(0x00, 0x80, 0x00), Maroon(0x80, 0x00, 0x00), Red(0xFF, 0x00, 0x00);

QLabel* label(QWidget* owner, const char* name)
{
    auto* l = new QLabel(owner);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}
} // namespace

TfContrMod::TfContrMod(QWidget* parent)
    : QDialog(parent), m_scan([this](int kind, const QString& text) { AddContrModLine(kind, text); })
{
    setObjectName(QStringLiteral("fContrMod"));
    Label1 = label(this, "Label1");
    lErr = label(this, "lErr");
    lTM_Contr = label(this, "lTM_Contr");
    lStop = label(this, "lStop");
    prStepProgr = new QProgressBar(this);
    prStepProgr->setObjectName(QStringLiteral("prStepProgr"));
    // One step per chunk: it wraps round rather than fill up on a long log.
    prStepProgr->setRange(0, 100);
    prStepProgr->setValue(0);
    prStepProgr->setTextVisible(false);
    prStepProgr->hide();
    reWinContrMod = new QTextEdit(this);
    reWinContrMod->setObjectName(QStringLiteral("reWinContrMod"));
    reWinContrMod->setReadOnly(true);
    reWinContrMod->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    reWinContrMod->installEventFilter(this);

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(lErr);
    top->addStretch(1);
    top->addWidget(lTM_Contr);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(prStepProgr);
    lay->addWidget(reWinContrMod, 1);
    lay->addWidget(lStop);
    resize(560, 480);

    tInit = ModuleWindowTimer(this, "tInit", 50, true);
    connect(tInit, &QTimer::timeout, this, &TfContrMod::tInitTimer);
    tStepContrMod = ModuleWindowTimer(this, "tStepContrMod", 100);
    connect(tStepContrMod, &QTimer::timeout, this, &TfContrMod::tStepContrModTimer);
    tTM_Contr = ModuleWindowTimer(this, "tTM_Contr", 1000);
    connect(tTM_Contr, &QTimer::timeout, this, &TfContrMod::tTM_ContrTimer);

    // From here on the free AppendModemLog finds this window and passes chunks to it.
    g_open = this;
    ModuleHooks& h = ModHook();
    h.ModemControlLog = [this](int kind, const QString& text) { AddContrModLine(kind, text); };
    h.ShowStepProgress = [this] { prStepProgr->show(); };
    h.StartModemMonitor = [this] { tStepContrMod->start(); };
    // Timers fire only from an event loop, so tInitTimer runs after the constructor has finished.
    tInit->start();
}

TfContrMod::~TfContrMod()
{
    // The hooks hold a pointer to this window, so they must be emptied before it is gone.
    ModuleHooks& h = ModHook();
    h.ModemControlLog = nullptr;
    h.ShowStepProgress = nullptr;
    h.StartModemMonitor = nullptr;
    if (g_open == this)
        g_open = nullptr;
}

void TfContrMod::tInitTimer()
{
    tInit->stop();
    ProgramState& st = St();
    st.ContrModOpen = true;
    // The exchanges of the run stay in the exchange monitor for the developer.
    LinkCfg().chB_Deb = true;
    setWindowTitle(ContrModText(ContrModMsg::Caption));
    Label1->setText(ContrModText(ContrModMsg::ModemInfo));
    lStop->setText(ContrModText(ContrModMsg::StopHint));
    st.RxToModemLog = false;
    st.ModCommErrors = 0;
    move(0, 0);
    // Scanner and counters are reset before the start dialog, so whatever arrives while it runs
    // belongs to this run.
    m_scan.reset();
    m_seconds = 0;
    showTimes();
    tTM_Contr->start();
    // The monitor hook has to be called before this returns, because the running step timer is the
    // sign of a successful start.
    ShowSetQNS(QnsKind::ModemControlStart, this);
    // A start that failed leaves no run to time; closing switches a log that
    // is on already off.
    if (!tStepContrMod->isActive())
        tTM_Contr->stop();
}

void TfContrMod::tStepContrModTimer()
{
    // Stopped during the tick, so a slow one cannot be entered again by its own timer; it restarts
    // only while the scanner wants more.
    tStepContrMod->stop();
    if (m_scan.tick()) {
        tStepContrMod->start();
        return;
    }
    endMonitor();
}

void TfContrMod::endMonitor()
{
    tTM_Contr->stop();
    showTimes();
    if (St().ModemLogOn)
        ShowSetQNS(QnsKind::ModemLogStop, this);
}

void TfContrMod::tTM_ContrTimer()
{
    // The seconds freeze once the scanner has ended, but the error count is still refreshed.
    if (!m_scan.ended())
        ++m_seconds;
    showTimes();
}

void TfContrMod::showTimes()
{
    lErr->setText(ContrModText(ContrModMsg::CommErrors) + QString::number(St().ModCommErrors));
    // Padded to three digits: 7 shows as 007, while 1000 simply grows wider.
    lTM_Contr->setText(QStringLiteral("%1").arg(m_seconds, 3, 10, QLatin1Char('0'))
                       + ContrModText(ContrModMsg::Seconds));
}

void TfContrMod::AppendModemLog(const QByteArray& chunk)
{
    const int next = prStepProgr->value() + 1;
    // The value after 100 is 0, so one round takes 101 chunks.
    prStepProgr->setValue(next > prStepProgr->maximum() ? 0 : next);
    m_scan.append(chunk);
}

void TfContrMod::AddContrModLine(int kind, const QString& text)
{
    // Only kinds 2 and 3 show the time; 1, 4 and 5 show the bare text, and any other kind adds an
    // empty line whatever its text.
    const QString stamped = NowTime().toString(QStringLiteral("HH:mm:ss.zzz")) + u' ' + text;
    switch (kind) {
    case 2: AppendColoredLine(reWinContrMod, stamped, Blue); break;
    case 3: AppendColoredLine(reWinContrMod, stamped, Green); break;
    case 4: AppendColoredLine(reWinContrMod, text, Maroon); break;
    case 5: AppendColoredLine(reWinContrMod, text, Red); break;
    default: AppendColoredLine(reWinContrMod, kind == 1 ? text : QString(), Blue); break;
    }
}

namespace {
bool isStopKey(const QKeyEvent* e) { return e->key() == Qt::Key_F10 || e->key() == Qt::Key_Space; }
} // namespace

void TfContrMod::keyPressEvent(QKeyEvent* e)
{
    if (isStopKey(e)) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TfContrMod::eventFilter(QObject* watched, QEvent* e)
{
    // The log has the focus; the stop keys are the window's.
    if (e->type() == QEvent::KeyPress && isStopKey(static_cast<QKeyEvent*>(e))) {
        close();
        // Consumed, so the text edit does not act on the key as well.
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void TfContrMod::done(int r)
{
    // Stopping the log opens another dialog from inside this function; the flag turns away a
    // second close that arrives meanwhile.
    if (m_closing)
        return;
    m_closing = true;
    // All three timers stop before the stop dialog, so no tick works on a run that is being
    // closed.
    tInit->stop();
    tStepContrMod->stop();
    tTM_Contr->stop();
    ProgramState& st = St();
    st.ContrModOpen = false;
    st.RxToModemLog = false;
    if (st.ModemLogOn)
        ShowSetQNS(QnsKind::ModemLogStop, this);
    // Called last, so the window is still there as parent of the stop dialog.
    QDialog::done(r);
}

void ShowContrMod(QWidget* owner)
{
    // Lives on the stack: when the modal run returns, the destructor empties the hooks and g_open.
    TfContrMod win(owner ? owner : QApplication::activeWindow());
    RunModal(win);
}

void AppendModemLog(const QByteArray& chunk)
{
    // Without an open window the chunk is dropped.
    if (g_open)
        g_open->AppendModemLog(chunk);
}
