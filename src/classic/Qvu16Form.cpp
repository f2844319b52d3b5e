/*
 * Shows the serial transfer unit and passes the user's commands to it. State and command logic sit
 * in the member `unit`: the window copies its fields in, calls a command, and repaints from the
 * unit whenever `changed` is called. A timer shortly after construction takes over the answer
 * routing, loads the saved state and decides whether commands are offered. done() stops the unit
 * and gives the routing back. The registered hooks find the window through g_open, which is null
 * while none is open.
 */
#include "classic/Qvu16Form.h"

#include "classic/CorrectHooks.h"
#include "classic/CorrectState.h"
#include "classic/Qvu16Texts.h"
#include "classic/QvuImage.h"
#include "link/ClassicExchange.h"
#include "link/DebugRS.h"
#include "link/LinkHooks.h"
#include "link/SerialPort.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The window now open, not owned; the hooks test it at each call.
TQVU_8_16* g_open = nullptr;
QString t(Qvu16Row r) { return QvuText(r); }
} // namespace

TQVU_8_16::TQVU_8_16(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(t(Qvu16Row::Caption));
    auto* box = new QVBoxLayout(this);
    auto* menu = new QMenuBar(this);
    StateItem = menu->addAction(t(Qvu16Row::CmdState));
    ReadItem = menu->addAction(t(Qvu16Row::CmdRead));
    TestItem = menu->addAction(t(Qvu16Row::CmdTest));
    EraseItem = menu->addAction(t(Qvu16Row::CmdErase));
    DebugItem = menu->addAction(t(Qvu16Row::MnuDebugger));
    box->setMenuBar(menu);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(t(Qvu16Row::Version), this), 0, 0);
    VersionEdit = new QLineEdit(this);
    VersionEdit->setReadOnly(true);
    VersionEdit->setMinimumWidth(280);
    fields->addWidget(VersionEdit, 0, 1, 1, 3);
    fields->addWidget(new QLabel(t(Qvu16Row::StartZone), this), 1, 0);
    StartZone = new QSpinBox(this);
    StartZone->setRange(1, kQvu16Zones);
    fields->addWidget(StartZone, 1, 1);
    fields->addWidget(new QLabel(t(Qvu16Row::LastZone), this), 1, 2);
    LastZone = new QSpinBox(this);
    LastZone->setRange(1, kQvu16Zones);
    LastZone->setValue(kQvu16Zones);
    fields->addWidget(LastZone, 1, 3);
    auto* startLabel = new QLabel(t(Qvu16Row::StartBlock), this);
    StartBlock = new QLineEdit(QStringLiteral("0"), this);
    auto* endLabel = new QLabel(t(Qvu16Row::EndBlock), this);
    EndBlock = new QLineEdit(QStringLiteral("512"), this);
    fields->addWidget(startLabel, 2, 0);
    fields->addWidget(StartBlock, 2, 1);
    fields->addWidget(endLabel, 2, 2);
    fields->addWidget(EndBlock, 2, 3);
    box->addLayout(fields);

    Banner = new QLabel(t(Qvu16Row::Banner), this);
    Banner->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    box->addWidget(Banner);

    auto* grid = new QGridLayout;
    // Arrays count zones from 0, buttons and zoneClicked from 1. The boxes fill columns of eight:
    // index 10, shown as zone 11, stands in row 2 of column 1.
    for (int z = 0; z < kQvu16Zones; ++z) {
        ZoneBoxes[z] = new QGroupBox(this);
        auto* row = new QHBoxLayout(ZoneBoxes[z]);
        ZoneButtons[z] = new QPushButton(QString::number(z + 1), ZoneBoxes[z]);
        ZoneButtons[z]->setFixedWidth(40);
        ZoneTexts[z] = new QLabel(ZoneBoxes[z]);
        ZoneTexts[z]->setMinimumWidth(150);
        row->addWidget(ZoneButtons[z]);
        row->addWidget(ZoneTexts[z], 1);
        grid->addWidget(ZoneBoxes[z], z % 8, z / 8);
        connect(ZoneButtons[z], &QPushButton::clicked, this, [this, z] { zoneClicked(z + 1); });
    }
    box->addLayout(grid);

    ProgressPanel = new QWidget(this);
    auto* prow = new QHBoxLayout(ProgressPanel);
    prow->setContentsMargins(0, 0, 0, 0);
    Progress = new QProgressBar(ProgressPanel);
    StopButton = new QPushButton(t(Qvu16Row::Stop), ProgressPanel);
    prow->addWidget(Progress, 1);
    prow->addWidget(StopButton);
    box->addWidget(ProgressPanel);

    Diagnosis = new QListWidget(this);
    Diagnosis->setMaximumHeight(80);
    box->addWidget(Diagnosis);
    for (auto& l : DebugLines) {
        l = new QLabel(this);
        box->addWidget(l);
    }
    // The block range is offered only in debug mode. Hidden, the two fields keep "0" and "512", so
    // takeFields yields the whole range.
    const bool debug = LinkCfg().chB_Deb;
    for (QWidget* w : {static_cast<QWidget*>(startLabel), static_cast<QWidget*>(StartBlock),
                       static_cast<QWidget*>(endLabel), static_cast<QWidget*>(EndBlock),
                       static_cast<QWidget*>(DebugLines[0]), static_cast<QWidget*>(DebugLines[1])})
        w->setVisible(debug);
    DebugItem->setVisible(debug);
    // Commands stay hidden until Timer_StartTimer has checked that the port may be used.
    for (QAction* a : {StateItem, ReadItem, TestItem, EraseItem})
        a->setVisible(false);

    connect(StateItem, &QAction::triggered, this, [this] {
        takeFields();
        unit.stateCommand();
    });
    connect(ReadItem, &QAction::triggered, this, [this] {
        takeFields();
        unit.readCommand();
    });
    // Test and erase share one command, told apart by the flag, and do not take over the zone or
    // block fields.
    connect(TestItem, &QAction::triggered, this, [this] { unit.testCommand(false); });
    connect(EraseItem, &QAction::triggered, this, [this] { unit.testCommand(true); });
    connect(DebugItem, &QAction::triggered, this, [] { ShowDebugRSModal(); });
    connect(StopButton, &QPushButton::clicked, this, [this] { unit.stopCommand(); });
    unit.changed = [this] { refresh(); };

    Timer_Start = new QTimer(this);
    Timer_Start->setSingleShot(true);
    Timer_Start->setInterval(100);
    connect(Timer_Start, &QTimer::timeout, this, &TQVU_8_16::Timer_StartTimer);
    Timer_Start->start();
    g_open = this;
    refresh();
}

// The pointer is cleared only if it still names this window, so that a window opened later keeps
// its hooks.
TQVU_8_16::~TQVU_8_16()
{
    if (g_open == this)
        g_open = nullptr;
    St().RxToQvu16 = false;
}

// Text that is no number counts as 0 and is then limited: an empty end field gives 1, and "600"
// gives 511 as the start but 512 as the end.
void TQVU_8_16::takeFields()
{
    unit.startZone = StartZone->value();
    unit.lastZone = LastZone->value();
    unit.startBlock = qBound(0, StartBlock->text().trimmed().toInt(), 511);
    unit.endBlock = qBound(1, EndBlock->text().trimmed().toInt(), 512);
}

// Paints the whole window from the unit. This includes the zone fields, so a command that uses
// them has to call takeFields before anything triggers a repaint.
void TQVU_8_16::refresh()
{
    VersionEdit->setText(unit.version);
    StartZone->setValue(unit.startZone);
    // The limit is set before the value: when it grows from 8 to 16, a last zone of 12 would
    // otherwise be cut to 8.
    LastZone->setMaximum(unit.eightZones ? 8 : kQvu16Zones);
    LastZone->setValue(unit.lastZone);
    for (int z = 0; z < kQvu16Zones; ++z) {
        const QvuZoneBox& b = unit.zones[std::size_t(z)];
        ZoneBoxes[z]->setTitle(b.caption);
        ZoneTexts[z]->setText(b.text);
        ZoneButtons[z]->setEnabled(b.enabled);
        ZoneBoxes[z]->setVisible(z < 8 || unit.zonesShown16);
    }
    Banner->setVisible(unit.bannerShown);
    if (!unit.banner.isEmpty())
        Banner->setText(unit.banner);
    ProgressPanel->setVisible(unit.progressShown);
    // A range of 0 to 0 would turn the bar into a busy indicator, so the maximum is at least 1.
    // The value is cut to it because the bar ignores values outside its range.
    Progress->setRange(0, qMax(1, unit.progressMax));
    Progress->setValue(qMin(unit.progress, qMax(1, unit.progressMax)));
    Diagnosis->clear();
    Diagnosis->addItems(unit.diagnosis);
    Diagnosis->setVisible(!unit.diagnosis.isEmpty());
    for (int i = 0; i < 2; ++i)
        DebugLines[i]->setText(unit.debugLines[i]);
}

void TQVU_8_16::Timer_StartTimer()
{
    ProgramState& st = St();
    st.TransferUnitRead = true;
    ReplyTimer().stop();
    // The boxes are reset before the state file is loaded, otherwise the reset would wipe what the
    // file brought.
    unit.resetZoneBoxes();
    unit.bannerShown = true;
    unit.zonesShown16 = true;
    unit.LoadQvuStateFile();
    // The port is the unit's now: its answers must not be read as a
    // dispatcher modem's, whose parser drops a buffer with 0xFF up front.
    m_dispModemCall = st.DispModemCall;
    st.DispModemCall = true;
    // This flag also tells done() that the previous DispModemCall value has been saved.
    st.RxToQvu16 = true;
    const bool commands = !LinkCfg().CheckBox_ErUSB && !Corr().QvuPortAbsent;
    for (QAction* a : {StateItem, ReadItem, TestItem, EraseItem})
        a->setVisible(commands);
    refresh();
}

// A successful load closes the window a moment later, after this click has been handled. With the
// window as the timer's context, the call is dropped if the window is destroyed first.
void TQVU_8_16::zoneClicked(int zone)
{
    if (unit.loadZone(zone))
        QTimer::singleShot(100, this, [this] { done(QDialog::Accepted); });
}

// The unit is stopped with both its timers before the port is given up, so no job goes on against
// a closed port.
void TQVU_8_16::done(int r)
{
    unit.stopCommand();
    unit.replyTimer.stop();
    unit.jobTimer.stop();
    // A failed reload of the settings is tried once more; closing goes on whatever the second
    // result is.
    if (!LoadSettings())
        LoadSettings();
    // If the window closes before the start timer ran, nothing was saved, and restoring would
    // overwrite the flag with the member's initial false.
    if (St().RxToQvu16)
        St().DispModemCall = m_dispModemCall;
    St().RxToQvu16 = false;
    if (!LinkCfg().CheckBox_ErUSB)
        PortClose();
    QDialog::done(r);
}

void ShowQVU_8_16(QWidget* owner)
{
    TQVU_8_16 w(owner);
    RunCorrModal(w);
}

// The handlers look up the open window at each call, so they stay valid while windows come and go.
// With no window the answer check says false and an answer is ignored.
void RegisterQvu16Hooks()
{
    LinkHook().QvuAnswerCheck = [] { return g_open && g_open->unit.CheckQvuAnswer(); };
    LinkHook().QvuAnswer = [] {
        if (g_open)
            g_open->unit.InterpretQvuAnswer();
    };
    // The port window tries several times and reports the failure itself.
    CorrHook().openTransferUnitPort = [] { return OpenQvu16Port(false); };
    // The zone table exists only with a window, but the refusal mark is shared state and is
    // cleared either way.
    Hooks().ClearTransferUnitState = [] {
        if (g_open)
            g_open->unit.zoneTable.fill(0);
        QvuLpt().QvuImageRefused = false;
    };
}
