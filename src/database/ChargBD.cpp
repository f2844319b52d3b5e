/*
 * Runs the polling window: it lists groups and correctors with ticks, starts and stops polls, and
 * shows their progress and logs. The constructor builds the controls and timers, and commands act
 * through shared state, where PollRegime tells an idle program from a running one. Other modules
 * reach the window through callbacks set in RegisterChargBDHooks, which look up the single
 * instance at each call. FormShow starts the one-second timer that refreshes the state and drives
 * cyclic polling; closeEvent stops it and closes the tables. Code that fills or resets ticks
 * raises m_restoring, so that it is not taken for the user's clicks.
 */
#include "database/ChargBD.h"

#include "classic/ReadTasks.h"

#include "classic/ArchiveGrid.h"
#include "classic/CorrView.h"
#include "classic/CorrectHooks.h"
#include "common/AlarmSignal.h"
#include "common/Clock.h"
#include "common/DateUtil.h"
#include "database/BDzept.h"
#include "database/ChargBDLogic.h"
#include "database/DbHolder.h"
#include "database/DbJob.h"
#include "database/DbQueries.h"
#include "database/DbRebuild.h"
#include "database/DirSynch.h"
#include "database/DbState.h"
#include "database/DbStore.h"
#include "database/EdCorBDRecord.h"
#include "database/GroupPoll.h"
#include "database/Groups.h"
#include "database/Journal.h"
#include "database/PollBook.h"
#include "database/PollMachine.h"
#include "database/TableKinds.h"
#include "database/WrBD.h"
#include "link/ColoredLine.h"
#include "link/LinkHooks.h"
#include "link/ModemDispatcher.h"
#include "platform/FlowLayout.h"
#include "platform/ModalRunner.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramSettings.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"
#include "shell/WindowDefaults.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace {

constexpr int DispatcherEdition = 1;
constexpr int ViewerEdition = 2;
constexpr int kLogLimit = 1000;
// The single instance. It is a plain pointer, so the destructor clears it; otherwise the hooks
// would call into a deleted window.
TfChargBD* g_window = nullptr;

namespace T = ChargBDText;

QString tx(int row) { return ChargBDTx(row); }

QLineEdit* labeledEdit(QFormLayout* form, QWidget* owner, const char* name, int caption)
{
    auto* e = new QLineEdit(owner);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    form->addRow(tx(caption), e);
    return e;
}

// Returns the timer stopped, so making it in the constructor starts nothing; each user starts it
// when needed.
QTimer* timer(QObject* owner, int ms, bool single = false)
{
    auto* t = new QTimer(owner);
    t->setInterval(ms);
    t->setSingleShot(single);
    return t;
}

// Regime 0 is idle. Of the others, this file sets 3 for cyclic polling and treats 2 and 3 as group
// modes.
bool pollRunning() { return St().PollRegime != 0; }

QStringList listLines(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Shows or hides a labelled edit together with its label.
void showRow(QWidget* edit, bool on)
{
    // The state fields are split between two forms under one parent, so the form that holds the
    // edit has to be found first. Hiding the form's row takes the label along; an edit outside any
    // form is shown or hidden alone.
    for (QFormLayout* form : edit->parentWidget()->findChildren<QFormLayout*>())
        if (form->indexOf(edit) >= 0) {
            form->setRowVisible(edit, on);
            return;
        }
    edit->setVisible(on);
}

void setRowLabel(QWidget* edit, const QString& text)
{
    // A form that does not hold the edit gives no label, the cast yields null and that form is
    // passed over.
    for (QFormLayout* form : edit->parentWidget()->findChildren<QFormLayout*>())
        if (auto* label = qobject_cast<QLabel*>(form->labelForField(edit)))
            label->setText(text);
}

// The log is emptied whole, not trimmed: once it has grown past 1000 blocks, the next message
// starts a fresh one.
void clearPast(QTextEdit* edit)
{
    if (edit->document()->blockCount() > kLogLimit)
        edit->clear();
}

}   // namespace

TfChargBD::TfChargBD(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fChargBD"));
    setWindowTitle(tx(T::Caption));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* root = new QVBoxLayout(this);

    // The buttons go on as many rows as the width needs: a tool bar would hide
    // the last ones behind an arrow when the desktop's font is larger.
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("ToolBar_Ch"));
    auto* barLay = new FlowLayout(bar);
    barLay->setContentsMargins(0, 0, 0, 0);
    // This list, the button pointers below and the numbers given to ChargBDCaption and ChargBDHint
    // run in parallel. A button added or moved must change in all of them, in the loop count of 19
    // and in SetPollWindowHints. ToolButton_Sleep, for one, is index 1, which its own error
    // message uses.
    const char* const names[] = {"ToolButton_Cycle", "ToolButton_Sleep", "ToolButton_SelCor", "ToolButton_SelGr",
                                 "ToolButton_Print", "ToolButton_edCor", "ToolButton_Group", "ToolButton_edGas",
                                 "ToolButton_Cor", "ToolButton_Gr", "ToolButton_wrFileBD", "ToolButton_OpenFileBD",
                                 "ToolButton_Help", "ToolButton_BD", "ToolButton_ClearWin", "ToolButton_Stop",
                                 "ToolButton_Sound", "ToolButton_Tuning", "ToolButton_Exit"};
    QToolButton** buttons[] = {&ToolButton_Cycle, &ToolButton_Sleep, &ToolButton_SelCor, &ToolButton_SelGr,
                               &ToolButton_Print, &ToolButton_edCor, &ToolButton_Group, &ToolButton_edGas,
                               &ToolButton_Cor, &ToolButton_Gr, &ToolButton_wrFileBD, &ToolButton_OpenFileBD,
                               &ToolButton_Help, &ToolButton_BD, &ToolButton_ClearWin, &ToolButton_Stop,
                               &ToolButton_Sound, &ToolButton_Tuning, &ToolButton_Exit};
    for (int i = 0; i < 19; ++i) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(names[i]));
        b->setText(ChargBDCaption(i));
        b->setToolTip(ChargBDHint(i));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        barLay->addWidget(b);
        *buttons[i] = b;
        // The help file is not shipped: its button stays hidden.
        if (b->objectName() == QLatin1String("ToolButton_Help"))
            b->hide();
    }
    root->addWidget(bar);

    // Left: groups over correctors; right: state over the two logs.
    auto* main = new QSplitter(Qt::Horizontal, this);
    root->addWidget(main, 1);

    auto* left = new QWidget(main);
    auto* leftLay = new QVBoxLayout(left);
    leftLay->setContentsMargins(0, 0, 0, 0);
    Splitter_Ch = new QSplitter(Qt::Vertical, left);
    Splitter_Ch->setObjectName(QStringLiteral("Splitter_Ch"));
    Panel_Groups = new QWidget(Splitter_Ch);
    auto* groupsLay = new QVBoxLayout(Panel_Groups);
    groupsLay->setContentsMargins(0, 0, 0, 0);
    CheckListBox_ChGroup = new QListWidget(Panel_Groups);
    CheckListBox_ChGroup->setObjectName(QStringLiteral("CheckListBox_ChGroup"));
    groupsLay->addWidget(CheckListBox_ChGroup);

    auto* corrPanel = new QWidget(Splitter_Ch);
    auto* corrLay = new QVBoxLayout(corrPanel);
    corrLay->setContentsMargins(0, 0, 0, 0);
    Panel_Look = new QWidget(corrPanel);
    Panel_Look->setObjectName(QStringLiteral("Panel_Look"));
    auto* look = new QGridLayout(Panel_Look);
    look->setContentsMargins(2, 1, 2, 1);
    look->setVerticalSpacing(2);
    CheckBox_Look = new QCheckBox(tx(T::SearchPanel), Panel_Look);
    ComboBox_TypeZept = new QComboBox(Panel_Look);
    ComboBox_TypeZept->setEditable(true);
    // The blank entry allows a search without a type; the box is also editable, so a type outside
    // the list can be typed.
    ComboBox_TypeZept->addItem(QString());
    for (const char* m : ChargBDModelNames)
        ComboBox_TypeZept->addItem(QString::fromUtf8(m));
    Edit_SerNum = new QLineEdit(Panel_Look);
    Edit_Org = new QLineEdit(Panel_Look);
    BitBtn_Look = new QToolButton(Panel_Look);
    BitBtn_Look->setText(tx(T::Search));
    BitBtn_Yes = new QToolButton(Panel_Look);
    BitBtn_Yes->setText(tx(T::SetFlags));
    BitBtn_No = new QToolButton(Panel_Look);
    BitBtn_No->setText(tx(T::ClearFlags));
    SB_Beg = new QToolButton(Panel_Look);
    SB_Beg->setArrowType(Qt::UpArrow);
    SB_End = new QToolButton(Panel_Look);
    SB_End->setArrowType(Qt::DownArrow);
    look->addWidget(CheckBox_Look, 0, 0, 1, 4);
    look->addWidget(ComboBox_TypeZept, 1, 0);
    look->addWidget(Edit_SerNum, 1, 1);
    look->addWidget(Edit_Org, 1, 2, 1, 2);
    look->addWidget(BitBtn_Look, 2, 0);
    look->addWidget(BitBtn_Yes, 2, 1);
    look->addWidget(BitBtn_No, 2, 2);
    auto* arrows = new QHBoxLayout;
    arrows->addWidget(SB_Beg);
    arrows->addWidget(SB_End);
    look->addLayout(arrows, 2, 3);
    corrLay->addWidget(Panel_Look);
    CheckListBox_ChCor = new QListWidget(corrPanel);
    CheckListBox_ChCor->setObjectName(QStringLiteral("CheckListBox_ChCor"));
    CheckListBox_ChCor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    corrLay->addWidget(CheckListBox_ChCor, 1);
    leftLay->addWidget(Splitter_Ch);

    auto* right = new QWidget(main);
    auto* rightLay = new QVBoxLayout(right);
    rightLay->setContentsMargins(0, 0, 0, 0);
    auto* state = new QWidget(right);
    auto* stateLay = new QHBoxLayout(state);
    stateLay->setContentsMargins(0, 0, 0, 0);
    auto* formA = new QFormLayout;
    auto* formB = new QFormLayout;
    LabeledEdit_qCorr = labeledEdit(formA, state, "LabeledEdit_qCorr", T::Corrector);
    LabeledEdit_curGroup = labeledEdit(formA, state, "LabeledEdit_curGroup", T::PollGroup);
    LabeledEdit_SostGr = new QLineEdit(state);
    LabeledEdit_SostGr->setReadOnly(true);
    formA->addRow(QString(), LabeledEdit_SostGr);
    LabeledEdit_StateQ = labeledEdit(formA, state, "LabeledEdit_StateQ", T::PollState);
    // Every mode text readable whole, whatever the font.
    int modeWidth = 0;
    // Measures the texts of regimes 0 to 3; a new regime with a longer text has to be included
    // here.
    for (int regime = 0; regime <= 3; ++regime)
        modeWidth = std::max(modeWidth, LabeledEdit_StateQ->fontMetrics().horizontalAdvance(ChargBDModeText(regime)));
    LabeledEdit_StateQ->setMinimumWidth(modeWidth + 20);
    LabeledEdit_TimeConModem = labeledEdit(formB, state, "LabeledEdit_TimeConModem", T::ConnectWait);
    LabeledEdit_TimeConnect = labeledEdit(formB, state, "LabeledEdit_TimeConnect", T::ConnectTime);
    LabeledEdit_StepRepMod = labeledEdit(formB, state, "LabeledEdit_StepRepMod", T::RedialsLeft);
    LabeledEdit_StepRepModOld = labeledEdit(formB, state, "LabeledEdit_StepRepModOld", T::Redials);
    LabeledEdit_TimeRepeatMod = labeledEdit(formB, state, "LabeledEdit_TimeRepeatMod", T::NextCall);
    // The label of the clock's row doubles as the port display: it shows dashes until the
    // ShowWorkPort hook writes a port name.
    sComWrk = new QLabel(QStringLiteral("--"), state);
    sComWrk->setObjectName(QStringLiteral("sComWrk"));
    RxClock_Sys = new QLabel(state);
    RxClock_Sys->setObjectName(QStringLiteral("RxClock_Sys"));
    formB->addRow(sComWrk, RxClock_Sys);
    stateLay->addLayout(formA, 1);
    stateLay->addLayout(formB, 1);
    rightLay->addWidget(state);

    CheckBox_Time = new QCheckBox(tx(T::Schedule), right);
    rightLay->addWidget(CheckBox_Time);
    Panel_ListTime = new QWidget(right);
    auto* timeLay = new QVBoxLayout(Panel_ListTime);
    timeLay->setContentsMargins(0, 0, 0, 0);
    ToolBar_List = new QToolBar(Panel_ListTime);
    StringGrid_TimeList = new QTableWidget(0, 6, Panel_ListTime);
    StringGrid_TimeList->setObjectName(QStringLiteral("StringGrid_TimeList"));
    timeLay->addWidget(ToolBar_List);
    timeLay->addWidget(StringGrid_TimeList);
    Panel_ListTime->hide();
    rightLay->addWidget(Panel_ListTime);

    Splitter_Q = new QSplitter(Qt::Vertical, right);
    Splitter_Q->setObjectName(QStringLiteral("Splitter_Q"));
    Panel_Sequence = new QGroupBox(tx(T::Sequence), Splitter_Q);
    auto* seqLay = new QVBoxLayout(Panel_Sequence);
    RichEdit_StepQuest = new QTextEdit(Panel_Sequence);
    RichEdit_StepQuest->setObjectName(QStringLiteral("RichEdit_StepQuest"));
    RichEdit_StepQuest->setReadOnly(true);
    seqLay->addWidget(RichEdit_StepQuest);
    auto* msgBox = new QGroupBox(tx(T::Messages), Splitter_Q);
    auto* msgLay = new QVBoxLayout(msgBox);
    RichEdit_WinCh = new QTextEdit(msgBox);
    RichEdit_WinCh->setObjectName(QStringLiteral("RichEdit_WinCh"));
    RichEdit_WinCh->setReadOnly(true);
    msgLay->addWidget(RichEdit_WinCh);
    rightLay->addWidget(Splitter_Q, 1);
    main->setStretchFactor(1, 2);

    // Timers.
    Timer_StepCh = &PollStepTimer();
    Timer_AnalCM = &ModemAnalysisTimer();
    Timer_TaimOutMod = &RedialTimer();
    Timer_WaitBD = &WaitBDTimer();
    // The timers from here on are children of the window and die with it. The four above are
    // obtained by reference from other modules; the window just keeps their addresses and must not
    // delete them.
    Timer_Connect = timer(this, 1000);
    Timer_Cikl = timer(this, 1000);
    Timer_StartCikl = timer(this, 100, true);
    Timer_ToutJoin = timer(this, 100);
    Timer_V = timer(this, 50, true);
    Timer_Init = timer(this, 50, true);
    Timer_Sleep = timer(this, 250, true);
    tSetSynch = timer(this, 1000);
    buildScheduleBar();
    connect(Timer_Cikl, &QTimer::timeout, this, &TfChargBD::Timer_CiklTimer);
    connect(Timer_Connect, &QTimer::timeout, this, &TfChargBD::Timer_ConnectTimer);
    connect(Timer_Init, &QTimer::timeout, this, &TfChargBD::Timer_InitTimer);
    // Counts in tenths of a second, so 25 ticks are 2.5 s. The count is not reset here; the
    // runToutJoin hook starts and stops the timer.
    connect(Timer_ToutJoin, &QTimer::timeout, this, [] { ++JournalSt().ToutJoinTicks; });
    // The flag is cleared before the hook is called, so a request to start hidden is honoured once
    // even if the timer runs again.
    connect(Timer_V, &QTimer::timeout, this, [] {
        if (St().StartedV) {
            St().StartedV = false;
            CallHook(DbHook().StartPollSleep);
        }
    });
    // Clicking the button sends timed and manual hiding down the same path, including the message
    // shown when hideToTray is not set.
    connect(Timer_Sleep, &QTimer::timeout, this, [this] { ToolButton_Sleep->click(); });
    connect(tSetSynch, &QTimer::timeout, this, &TfChargBD::tSetSynchTimer);

    // Commands.
    connect(ToolButton_Cycle, &QToolButton::clicked, this, &TfChargBD::ToolButton_CycleClick);
    connect(ToolButton_Sleep, &QToolButton::clicked, this, [this] {
        if (hideToTray)
            hideToTray();
        else
            ErrorBox(tx(T::NotAvailable) + ChargBDCaption(1));
    });
    connect(ToolButton_SelCor, &QToolButton::clicked, this, &TfChargBD::ToolButton_SelCorClick);
    connect(ToolButton_SelGr, &QToolButton::clicked, this, &TfChargBD::ToolButton_SelGrClick);
    connect(ToolButton_Print, &QToolButton::clicked, this, [this] {
        // The report window learns from this variable where it was called from, so it is set
        // before the launch.
        St().ReportSource = 4;
        launch("ShowPrint_ku");
    });
    connect(ToolButton_edCor, &QToolButton::clicked, this, [this] {
        const int row = CheckListBox_ChCor->currentRow();
        if (row < 0) {
            ErrorBox(tx(T::NoDeviceChosen));
            return;
        }
        // ShowEdCorBD is not told which corrector to edit, so the store is first placed on the one
        // chosen in the list.
        LocateCorrector(CorrectorKeyOf(CheckListBox_ChCor->item(row)->text()));
        ShowEdCorBD(1);
    });
    connect(ToolButton_Group, &QToolButton::clicked, this, [this] {
        if (CheckCorrectorsTicked())
            launch("ShowRadSil", 0);
    });
    connect(ToolButton_edGas, &QToolButton::clicked, this,
            [] { ShowEdGas(!ReadTableField(Kind::Gas, 1).isEmpty()); });
    connect(ToolButton_Cor, &QToolButton::clicked, this, [this] {
        if (CheckListBox_ChCor->count() == 0) {
            ErrorBox(tx(T::NoDataInDb));
            return;
        }
        // With no row chosen the graph window still opens, and the store stays on the corrector it
        // was at.
        if (const int row = CheckListBox_ChCor->currentRow(); row >= 0)
            LocateCorrector(CorrectorKeyOf(CheckListBox_ChCor->item(row)->text()));
        launch("ShowMakeGrafMK", 1);
    });
    connect(ToolButton_Gr, &QToolButton::clicked, this, [this] {
        if (CheckListBox_ChCor->count() == 0) {
            ErrorBox(tx(T::NoDataInDb));
            return;
        }
        ShowGroupGraphRequest(1);
    });
    connect(ToolButton_wrFileBD, &QToolButton::clicked, this, [this] { launch("ShowSelect_C_Gr", 1); });
    connect(ToolButton_OpenFileBD, &QToolButton::clicked, this, [this] { launch("ShowSelect_C_Gr", 2); });
    connect(ToolButton_Help, &QToolButton::clicked, this, [this] { launch("ShowHelpBD"); });
    connect(ToolButton_BD, &QToolButton::clicked, this, [this] {
        // While this lock is set, ArchiveGridKeyUp in the tables window ignores Enter, so it is
        // lifted before that window opens.
        St().GridKeyLock = false;
        RefreshAndCloseTables();
        // The corrector is located first and its tables are selected after that, because
        // SelectCorrectorTables takes no key. Without a chosen row both steps are left out.
        if (const int row = CheckListBox_ChCor->currentRow(); row >= 0) {
            LocateCorrectorCloseTable(CorrectorKeyOf(CheckListBox_ChCor->item(row)->text()));
            SelectCorrectorTables();
        }
        if (TBDzept* tables = BDzept()) {
            // Modal over the maximised polling window: it can neither open
            // behind it nor be covered by it afterwards.
            if (!tables->isVisible()) {
                // Qt applies a change of modality when a window is next shown, so it is set only
                // while the window is hidden.
                tables->setWindowModality(Qt::ApplicationModal);
                // Called for its side effect: it forces the native window to be created, without
                // which windowHandle() could be null on the next line.
                tables->winId();
                tables->windowHandle()->setTransientParent(windowHandle());
            }
            tables->show();
            tables->raise();
            tables->activateWindow();
        }
    });
    connect(ToolButton_ClearWin, &QToolButton::clicked, this, &TfChargBD::ToolButton_ClearWinClick);
    connect(ToolButton_Stop, &QToolButton::clicked, this, &TfChargBD::ToolButton_StopClick);
    // The sound button stops the alarm signal and shows whether it is on.
    connect(ToolButton_Sound, &QToolButton::clicked, this, [] { AlarmSignalOff(); });
    ToolButton_Sound->setCheckable(true);
    // The hook keeps a raw pointer to the button, which is why the destructor takes the hook away
    // again.
    AlarmSignalHook().soundButton = [b = ToolButton_Sound](int image) { b->setChecked(image == SoundOnImage); };
    connect(ToolButton_Tuning, &QToolButton::clicked, this, [this] { launch("StartSelectiveRead"); });
    connect(ToolButton_Exit, &QToolButton::clicked, this, &QDialog::close);

    // The closed panel is the check box alone: its fields would not fit in it.
    const auto showLook = [this, look](bool on) {
        // Must come before the measuring below, because a layout leaves hidden widgets out of its
        // minimum size.
        for (QWidget* f : std::initializer_list<QWidget*>{ComboBox_TypeZept, Edit_SerNum, Edit_Org, BitBtn_Look,
                                                          BitBtn_Yes, BitBtn_No, SB_Beg, SB_End})
            f->setVisible(on);
        // A larger font than the panel was drawn for gets the height it needs.
        look->invalidate();
        const QMargins m = look->contentsMargins();
        // Open, the panel takes the layout's minimum but at least 100 pixels: 90 gives 100 and 118
        // stays 118. Closed, it takes the check box plus the margins, but at least 22.
        const int need = on ? look->minimumSize().height() : CheckBox_Look->sizeHint().height() + m.top() + m.bottom();
        Panel_Look->setFixedHeight(std::max(on ? 100 : 22, need));
    };
    connect(CheckBox_Look, &QCheckBox::toggled, this, showLook);
    // The box starts unchecked and emits no signal for that, so the closed state is applied by
    // hand.
    showLook(false);
    connect(CheckBox_Time, &QCheckBox::toggled, Panel_ListTime, &QWidget::setVisible);
    connect(BitBtn_Look, &QToolButton::clicked, this, &TfChargBD::BitBtn_LookClick);
    const auto tickAll = [this](bool on) {
        // Ticks set in code emit itemChanged just as the user's do. The flag makes corrTicked pass
        // over them; in a group mode it would otherwise undo each one and show an error.
        m_restoring = true;
        for (int i = 0; i < CheckListBox_ChCor->count(); ++i)
            CheckListBox_ChCor->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        m_restoring = false;
    };
    connect(BitBtn_Yes, &QToolButton::clicked, this, [tickAll] { tickAll(true); });
    connect(BitBtn_No, &QToolButton::clicked, this, [tickAll] { tickAll(false); });
    connect(SB_Beg, &QToolButton::clicked, this, [this] {
        if (CheckListBox_ChCor->count() > 0)
            CheckListBox_ChCor->setCurrentRow(0);
    });
    connect(SB_End, &QToolButton::clicked, this, [this] {
        if (CheckListBox_ChCor->count() > 0)
            CheckListBox_ChCor->setCurrentRow(CheckListBox_ChCor->count() - 1);
    });
    connect(CheckListBox_ChCor, &QListWidget::itemChanged, this, &TfChargBD::corrTicked);
    connect(CheckListBox_ChGroup, &QListWidget::itemChanged, this, &TfChargBD::groupTicked);
    connect(CheckListBox_ChGroup, &QListWidget::itemClicked, this, &TfChargBD::groupClicked);
    CheckListBox_ChCor->setContextMenuPolicy(Qt::CustomContextMenu);
    CheckListBox_ChGroup->setContextMenuPolicy(Qt::CustomContextMenu);
    // The ticks and the chosen row may be in use by a running poll, so both lists answer a right
    // click with a message until the program is idle.
    connect(CheckListBox_ChCor, &QWidget::customContextMenuRequested, this, [this] {
        if (pollRunning())
            ErrorBox(tx(T::Busy));
        else
            launch("ShowSelRegC");
    });
    connect(CheckListBox_ChGroup, &QWidget::customContextMenuRequested, this, [this] {
        if (pollRunning())
            ErrorBox(tx(T::Busy));
        else
            launch("ShowSelRegG");
    });
    connect(Splitter_Ch, &QSplitter::splitterMoved, this, &TfChargBD::splitterMoved);
    connect(Splitter_Q, &QSplitter::splitterMoved, this, &TfChargBD::splitterMoved);

    // While the window exists, its current-messages log is the polling log.
    m_previousLog = SetPollLogHandler([this](const QString& line, bool red) { LogPollMessage(red ? 2 : 0, line); });
    ShowPollState();
}

// Takes back the two callbacks that point into this window and puts the earlier log handler in
// place again. g_window is cleared only if it still means this object.
TfChargBD::~TfChargBD()
{
    AlarmSignalHook().soundButton = nullptr;
    SetPollLogHandler(m_previousLog);
    if (g_window == this)
        g_window = nullptr;
}

void TfChargBD::launch(const char* name, int mode) { LaunchFromPolling(name, mode); }

// Goes through the button's handler, so a poll requested from elsewhere gets the same row check
// and the same question. Without a window nothing happens.
void StartSelectedCorrectorPoll()
{
    if (TfChargBD* w = ChargBDWindow())
        w->ToolButton_SelCorClick();
}

// Starts a window by its name. A name that canLaunch turns down is reported together with the name
// and nothing is opened.
void LaunchFromPolling(const char* name, int mode)
{
    const QString n = QString::fromLatin1(name);
    if (!AskHook(CorrHook().canLaunch, false, n)) {
        ErrorBox(tx(T::NotAvailable) + n);
        return;
    }
    LaunchWindow(n, mode);
}

// Kind 0 is written in black and kind 2 in red, both with the time in front; other kinds are
// dropped. The log handler set in the constructor sends just these two.
void TfChargBD::LogPollMessage(int kind, const QString& text)
{
    clearPast(RichEdit_WinCh);
    if (kind == 0 || kind == 2)
        AppendColoredLine(RichEdit_WinCh, TimeNowHHmmss() + QStringLiteral(" * ") + text,
                          kind == 2 ? QColor(Qt::red) : QColor(Qt::black));
}

void TfChargBD::LogStepMessage(int kind, const QString& text)
{
    clearPast(RichEdit_StepQuest);
    static const QColor colours[] = {Qt::black, Qt::blue, Qt::red};
    // The clamp keeps the colour lookup inside the array: -1 is written in black and 5 in red. The
    // alarm below is tied to exactly 2.
    AppendColoredLine(RichEdit_StepQuest, text, colours[std::clamp(kind, 0, 2)]);
    // A red line raises the alarm and brings a hidden program back.
    if (kind != 2)
        return;
    StartAlarmSignal();
    if (restoreFromTray)
        restoreFromTray();
}

// Shared by both lists. The flag has to be up because setting a check state on an item already in
// the list emits itemChanged.
void TfChargBD::fillCheckList(QListWidget* list, const QStringList& lines, const QList<bool>& ticks)
{
    m_restoring = true;
    list->clear();
    for (int i = 0; i < lines.size(); ++i) {
        auto* item = new QListWidgetItem(lines[i], list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // value() gives false past the end, so a short tick list is allowed: three lines with one
        // true tick come out ticked, unticked, unticked.
        item->setCheckState(ticks.value(i) ? Qt::Checked : Qt::Unchecked);
    }
    m_restoring = false;
}

void TfChargBD::FillCorrectorList(const QStringList& lines, const QList<bool>& ticks)
{
    fillCheckList(CheckListBox_ChCor, lines, ticks);
}

QStringList TfChargBD::CorrectorLines() const { return listLines(CheckListBox_ChCor); }

// Keeps the corrector ticks fixed while a group or cyclic poll runs; with the program idle or
// polling a single corrector they may change freely.
void TfChargBD::corrTicked(QListWidgetItem* item)
{
    if (m_restoring)
        return;
    const int regime = St().PollRegime;
    if (regime == 2 || regime == 3) {
        m_restoring = true;
        // The signal arrives after the item has changed, so the earlier state is the opposite of
        // the present one. Writing it back emits the signal again, and m_restoring ends that
        // second call at once.
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        m_restoring = false;
        ErrorBox(tx(T::GroupModeNoEdit));
    }
}

void TfChargBD::groupTicked(QListWidgetItem* item)
{
    if (m_restoring)
        return;
    // The ticks of the group list are no selection: the tick is taken back,
    // and what the list holds then is kept in the index.
    m_restoring = true;
    item->setCheckState(Qt::Unchecked);
    m_restoring = false;
    // Read after the tick was taken back, so the row just clicked is saved as false, while the
    // other rows are saved as the list shows them.
    QList<bool> ticks;
    for (int i = 0; i < CheckListBox_ChGroup->count(); ++i)
        ticks << (CheckListBox_ChGroup->item(i)->checkState() == Qt::Checked);
    SaveGroupTicks(ticks);
}

// During a poll a click only moves the selection, and the group is not loaded: the poll reads
// ticks from the corrector list through the isTicked hook.
void TfChargBD::groupClicked()
{
    if (pollRunning())
        return;
    LoadSelectedGroup();
}

// Ticks are matched to rows by position, so they must be in the order of the list. Rows beyond the
// end of ticks are unticked.
void TfChargBD::SetCorrectorTicks(const QList<bool>& ticks)
{
    m_restoring = true;
    for (int i = 0; i < CheckListBox_ChCor->count(); ++i)
        CheckListBox_ChCor->item(i)->setCheckState(ticks.value(i) ? Qt::Checked : Qt::Unchecked);
    m_restoring = false;
}

void TfChargBD::FillGroupList(const QStringList& lines, const QList<bool>& ticks)
{
    fillCheckList(CheckListBox_ChGroup, lines, ticks);
}

QStringList TfChargBD::GroupLines() const { return listLines(CheckListBox_ChGroup); }

// Shows its own message for an empty list and for one without ticks, so a caller simply stops on
// false.
bool TfChargBD::CheckCorrectorsTicked()
{
    if (CheckListBox_ChCor->count() == 0) {
        ErrorBox(tx(T::NoRegistered));
        return false;
    }
    for (int i = 0; i < CheckListBox_ChCor->count(); ++i)
        if (CheckListBox_ChCor->item(i)->checkState() == Qt::Checked)
            return true;
    ErrorBox(tx(T::NoTicked));
    return false;
}

// Finds the next row that fits the search fields and remembers it, so that repeated searches step
// through the matches.
int TfChargBD::FindCorrectorInList()
{
    if (CheckListBox_ChCor->count() == 0)
        return -1;
    const int selected = CheckListBox_ChCor->currentRow();
    // Continues below the last hit while that row is still selected, otherwise starts at the top.
    // After a hit on row 4 the next search starts at 5, but at 0 if the user has gone to row 9. A
    // miss stores a negative index, which also sends the next search to the top.
    const int start = ListRowIndex != -1 && ListRowIndex == selected ? ListRowIndex + 1 : 0;
    ListRowIndex = FindCorrectorLine(CorrectorLines(),
                                     {ComboBox_TypeZept->currentText(), Edit_SerNum->text(), Edit_Org->text()}, start);
    return ListRowIndex;
}

void TfChargBD::BitBtn_LookClick()
{
    const int found = FindCorrectorInList();
    if (found < 0) {
        ErrorBox(tx(T::NoData));
        return;
    }
    // Selecting the hit is also what lets the next press go on from it, since FindCorrectorInList
    // compares the selected row with the remembered one.
    CheckListBox_ChCor->setCurrentRow(found);
}

void TfChargBD::EnablePollControls(bool on)
{
    // This setting overrides the caller: with it on, even a request to enable leaves the controls
    // disabled.
    if (LinkCfg().CheckBox_PermitBD)
        on = false;
    // The stop button is left out on purpose of the list's use: it has to work while a poll holds
    // the others disabled.
    for (QToolButton* b : {ToolButton_Cycle, ToolButton_SelCor, ToolButton_SelGr, ToolButton_Print, ToolButton_edCor,
                           ToolButton_edGas, ToolButton_Cor, ToolButton_Gr, ToolButton_BD, ToolButton_Tuning})
        b->setEnabled(on);
    // The corrector window's link menus follow, each unless its link is off.
    const LinkSettings& cfg = LinkCfg();
    ShellHooks& h = Hooks();
    // The two settings have opposite senses: CheckBox_EraseCOM set turns the serial menu off,
    // while CheckBox_ModemYes set allows the modem menu.
    CallHook(h.ShowRs232Menu, on && !cfg.CheckBox_EraseCOM);
    CallHook(h.ShowModemMenu, on && cfg.CheckBox_ModemYes);
}

void TfChargBD::SetPollWindowHints(bool on)
{
    // Same order as in the constructor, because ChargBDHint is asked by position.
    QToolButton* const bar[] = {ToolButton_Cycle, ToolButton_Sleep, ToolButton_SelCor, ToolButton_SelGr,
                                ToolButton_Print, ToolButton_edCor, ToolButton_Group, ToolButton_edGas,
                                      ToolButton_Cor, ToolButton_Gr, ToolButton_wrFileBD, ToolButton_OpenFileBD,
                                      ToolButton_Help, ToolButton_BD, ToolButton_ClearWin, ToolButton_Stop,
                                      ToolButton_Sound, ToolButton_Tuning, ToolButton_Exit};
    for (int i = 0; i < 19; ++i)
        bar[i]->setToolTip(on ? ChargBDHint(i) : QString());
    for (QWidget* w : std::initializer_list<QWidget*>{CheckListBox_ChGroup, CheckListBox_ChCor, ComboBox_TypeZept,
                                                      BitBtn_Look, BitBtn_Yes, BitBtn_No, SB_End, SB_Beg})
        w->setToolTipDuration(on ? -1 : 0);
}

void TfChargBD::ShowPollState()
{
    const int regime = St().PollRegime;
    LabeledEdit_StateQ->setText(ChargBDModeText(regime));
    // Setting the text leaves the cursor at its end; moving it to the start shows a long text from
    // its beginning.
    LabeledEdit_StateQ->setCursorPosition(0);
    QPalette p = LabeledEdit_StateQ->palette();
    p.setColor(QPalette::Text, regime != 0 ? Qt::blue : Qt::black);
    LabeledEdit_StateQ->setPalette(p);
    // The clock has no timer of its own: it moves because Timer_Cikl calls this method every
    // second.
    RxClock_Sys->setText(NowDateTime().toString(QStringLiteral("HH:mm:ss")));
}

void TfChargBD::ToolButton_CycleClick()
{
    // In synchronisation mode this button starts a synchronisation instead, which is why
    // ApplySynchModeControls renames it.
    if (LinkCfg().CheckBox_SynchBD) {
        RunSynchronisation();
        return;
    }
    if (!AnyPendingRow(Schedule)) {
        MsgBox(tx(T::NoTasks), QString(), MsgIcon::Information, MsgButtons::Ok);
        return;
    }
    // The regime is set before the controls are disabled: while it is 0, the next tick of
    // Timer_Cikl would enable them again. The schedule is built last, when the program already
    // counts as polling.
    St().PollRegime = 3;
    St().PollBusy = false;
    EnablePollControls(false);
    BuildPollSchedule(false);
}

void TfChargBD::ToolButton_SelCorClick()
{
    const int row = CheckListBox_ChCor->currentRow();
    if (row < 0) {
        ErrorBox(tx(T::NoDeviceChosen));
        return;
    }
    const QString line = CheckListBox_ChCor->item(row)->text();
    // The question quotes the first 18 characters of the list line, enough to recognise the device
    // without the rest of the row.
    if (MsgBox(tx(T::StartCorrectorQuestion) + line.left(18), QString(), MsgIcon::Question, MsgButtons::YesNo) !=
        MsgResult::Yes)
        return;
    StartPollRun(1, row);
}

void TfChargBD::ToolButton_SelGrClick()
{
    if (CheckListBox_ChGroup->currentRow() < 0) {
        ErrorBox(tx(T::NoGroupChosen));
        return;
    }
    StartGroupPoll();
}

void TfChargBD::ToolButton_ClearWinClick()
{
    if (MsgBox(tx(T::ClearQuestion), QString(), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    RichEdit_StepQuest->clear();
    RichEdit_WinCh->clear();
}

void TfChargBD::ToolButton_StopClick()
{
    if (!pollRunning()) {
        ErrorBox(tx(T::NoProcesses));
        return;
    }
    // The argument tells a stop by the user, 1, from a stop because the window closes, which
    // closeEvent reports as 2.
    StopPolling(1);
}

// The one-second heartbeat. Controls come back by being checked here and not by an event at the
// end of a poll, so code that disables them for longer has to set the regime or SynchOn as well.
void TfChargBD::Timer_CiklTimer()
{
    if (St().PollRegime == 0 && !St().SynchOn)
        EnablePollControls(true);
    // Scheduled work advances in regime 3 alone; in the other regimes the group state field is
    // kept empty.
    if (St().PollRegime == 3)
        CycleTick();
    else
        LabeledEdit_SostGr->clear();
    ShowPollState();
}

// Started by the ConnectionUp hook, which sets the count to 0 and records the start in
// PollTimes[0].
void TfChargBD::Timer_ConnectTimer()
{
    ++ConnectSeconds;
    PollBookIn().ConnectSeconds = std::uint16_t(ConnectSeconds);
    LabeledEdit_TimeConnect->setText(QString::number(ConnectSeconds));
    // The check follows the count, so the second in which the line drops is included. The end time
    // goes to PollTimes[1], and the timer rests until the next connection.
    if (!LineConnected()) {
        Timer_Connect->stop();
        PollBookIn().PollTimes[1] = NowDateTime();
    }
}

// Counts both synchronisation delays down once a second. A start countdown of 3 runs the
// synchronisation on the third tick, one of 0 on the first.
void TfChargBD::tSetSynchTimer()
{
    ProgramState& st = St();
    // Switched off, the tick still counts and shows once more.
    if (!st.SynchOn)
        tSetSynch->stop();
    if (st.SynchStartCountdown > 0)
        --st.SynchStartCountdown;
    if (st.SynchWaitCountdown > 0)
        --st.SynchWaitCountdown;
    // Tested at 1 and not at 0: the countdown passes 1 on one tick only but then rests at 0, where
    // the file would be made again every second.
    if (st.SynchWaitCountdown == 1)
        CreateSyncWaitFile();
    // Clamped before the narrowing to 16 bits, as 70000 would otherwise wrap round to 4464.
    const auto text = [](int s) { return SecondsToDurationText(std::uint16_t(std::clamp(s, 0, 0xFFFF))); };
    LabeledEdit_StateQ->setText(text(st.SynchWaitCountdown));
    LabeledEdit_curGroup->setText(text(st.SynchStartCountdown));
    if (st.SynchStartCountdown == 0) {
        // The countdown stays at 0, so the timer must be stopped before the run, or each later
        // tick would start another one.
        tSetSynch->stop();
        CreateSyncStartFile();
        RunSynchronisation();
    }
}

// Closes the tables first, so that none is held open during the directory exchange and the
// rebuild. The cleanup flag is reset before the rebuild tool starts, and the database job comes
// last.
void TfChargBD::RunSynchronisation()
{
    CloseAllTables();
    ShowDirSynch(this);
    St().CleanupFlags[3] = 0;
    RunDbRebuildTool();
    RunDbJob(DbJobPath(), 1);
}

// Works in one direction: it disables and renames for synchronisation mode, and does nothing when
// the mode is off. Nothing here brings the controls back.
void TfChargBD::ApplySynchModeControls()
{
    if (!LinkCfg().CheckBox_SynchBD)
        return;
    for (QToolButton* b : {ToolButton_Sound, ToolButton_edCor, ToolButton_edGas, ToolButton_SelCor, ToolButton_SelGr,
                           ToolButton_ClearWin, ToolButton_Stop})
        b->setEnabled(false);
    // The tables window may not have been made yet, in which case its two editing buttons are left
    // out.
    if (TBDzept* tables = BDzept()) {
        tables->ToolButton_EditGas->setEnabled(false);
        tables->ToolButton_EditCor->setEnabled(false);
    }
    ToolButton_Cycle->setText(tx(T::Synchronisation));
    ToolButton_Cycle->setToolTip(tx(T::Synchronisation));
}

void TfChargBD::ShowSyncStateFields(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{LabeledEdit_qCorr, LabeledEdit_TimeConModem,
                                                      LabeledEdit_TimeConnect, LabeledEdit_StepRepMod,
                                                      LabeledEdit_StepRepModOld, LabeledEdit_TimeRepeatMod,
                                                      LabeledEdit_StateQ, LabeledEdit_curGroup, LabeledEdit_SostGr})
        showRow(w, on);
}

// Borrows polling fields for the countdown: tSetSynchTimer writes the remaining times into the
// poll state and group fields, so their labels change with them. Switching off restores the labels
// but hides the rows; ShowSyncStateFields shows them again.
void TfChargBD::ShowSyncCountdownFields(bool on)
{
    setRowLabel(LabeledEdit_StateQ, tx(on ? T::SyncWaitLabel : T::PollState));
    setRowLabel(LabeledEdit_curGroup, tx(on ? T::SyncStartLabel : T::PollGroup));
    for (QWidget* w : std::initializer_list<QWidget*>{LabeledEdit_StateQ, LabeledEdit_curGroup, LabeledEdit_SostGr})
        showRow(w, on);
}

// Starts cyclic polling without the button and its questions. StartedD is cleared, so FormShow
// does this once per request. Regime 3 makes the next heartbeat call CycleTick, and the last line
// hides the program.
void TfChargBD::Timer_InitTimer()
{
    Timer_Init->stop();
    St().StartedD = false;
    St().PollRegime = 3;
    EnablePollControls(false);
    CallHook(DbHook().StartPollSleep);
}

// Serves both splitters, storing the height of each upper pane whichever one moved. FormShow reads
// the same two values back.
void TfChargBD::splitterMoved()
{
    WinDefaults().ChSplitPos = Panel_Groups->height();
    WinDefaults().QSplitPos = Panel_Sequence->height();
    SaveTrackFile();
}

void TfChargBD::FormShow()
{
    St().ChargBDOpen = true;
    const WindowDefaults& w = WinDefaults();
    // Zero means nothing is stored. With 300 stored and a height of 500 the panes get 300 and 200;
    // with a height of 200 the lower one asks for 1, so neither a zero nor a negative size is
    // passed.
    if (w.ChSplitPos > 0)
        Splitter_Ch->setSizes({w.ChSplitPos, std::max(1, Splitter_Ch->height() - w.ChSplitPos)});
    if (w.QSplitPos > 0)
        Splitter_Q->setSizes({w.QSplitPos, std::max(1, Splitter_Q->height() - w.QSplitPos)});
    if (St().StartedD)
        Timer_Init->start();
    // Started on every show, as closeEvent stops it.
    Timer_Cikl->start();
}

void TfChargBD::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormShow();
}

// Polling is stopped before the tables are closed, so that it does not lose them in mid-run; the
// viewer edition skips that step. The object itself stays, so its lists and logs are still there
// at the next showing.
void TfChargBD::closeEvent(QCloseEvent* e)
{
    ProgramState& st = St();
    st.ChargBDOpen = false;
    st.PrintJobOn = false;
    if (st.Edition != ViewerEdition)
        StopPolling(2);
    Timer_Cikl->stop();
    CloseTablesByMask(KindMask(Kind::Zept));
    CloseDataTables();
    QDialog::closeEvent(e);
}

// ---- the one window -------------------------------------------------------------

TfChargBD* ChargBDWindow() { return g_window; }

// Creates the window on first use. The parent counts for that call only; later calls return the
// existing window and ignore it.
TfChargBD& MakeChargBD(QWidget* parent)
{
    if (!g_window)
        g_window = new TfChargBD(parent);
    return *g_window;
}

// Deleting null does nothing, so this may be called without a window or twice.
void DestroyChargBD()
{
    delete g_window;
    g_window = nullptr;
}

void ShowChargBDModal()
{
    // The list is filled before the modal loop starts, because RunModal comes back only when the
    // window is done.
    TfChargBD& w = MakeChargBD();
    FillCorrectorChecklist();
    RunModal(w);
}

// Connects the other modules to the window. The callbacks that use the window read g_window each
// time they run, so they can be registered before it exists and outlive it. Without a window they
// do nothing or give a neutral answer such as an empty list or -1, except BuildDaySchedule,
// SetCorrectorChecklist and ShowChargBDModal, which create it.
void RegisterChargBDHooks()
{
    RegisterPollMachineHooks();
    PollViewHooks& v = PollView();
    v.correctorLines = [] { return g_window ? g_window->CorrectorLines() : QStringList(); };
    // An index outside the list counts as unticked, so a caller may go past the end.
    v.isTicked = [](int i) {
        return g_window && i >= 0 && i < g_window->CheckListBox_ChCor->count() &&
               g_window->CheckListBox_ChCor->item(i)->checkState() == Qt::Checked;
    };
    v.groupName = [] {
        if (!g_window || !g_window->CheckListBox_ChGroup->currentItem())
            return QString();
        return GroupNameAt(g_window->CheckListBox_ChGroup->currentItem()->text());
    };
    v.showCorrector = [](const QString& t) {
        if (g_window)
            g_window->LabeledEdit_qCorr->setText(t);
    };
    v.clearGroupLabel = [] {
        if (g_window)
            g_window->LabeledEdit_curGroup->clear();
    };
    v.logStep = [](int kind, const QString& line) {
        if (g_window)
            g_window->LogStepMessage(kind, line);
    };
    v.showRedials = [](int left, int total) {
        if (g_window) {
            g_window->LabeledEdit_StepRepMod->setText(QString::number(left));
            g_window->LabeledEdit_StepRepModOld->setText(QString::number(total));
        }
    };
    v.showRedialWait = [](int s) {
        if (g_window)
            g_window->LabeledEdit_TimeRepeatMod->setText(QString::number(s));
    };
    v.enableControls = [](bool on) {
        if (g_window)
            g_window->EnablePollControls(on);
    };
    v.scheduledRunEvent = [](int event) {
        if (!g_window)
            return;
        // Event 2 finishes the schedule row; every other value ends it.
        if (event == 2)
            g_window->FinishScheduleRow();
        else
            g_window->EndScheduleRow();
    };
    JournalSt().runToutJoin = [](bool on) {
        if (g_window)
            on ? g_window->Timer_ToutJoin->start() : g_window->Timer_ToutJoin->stop();
    };
    JournalSt().context.group = QString();

    LinkHooks& l = LinkHook();
    l.ShowWorkPort = [](const QString& port) {
        if (g_window)
            g_window->sComWrk->setText(port);
    };
    DispModemHooks& d = DispModemHook();
    d.ShowConnectWait = [](const QString& s) {
        if (g_window)
            g_window->LabeledEdit_TimeConModem->setText(s);
    };
    d.ConnectionUp = [] {
        // The start of the connection is recorded even without a window; the counting of seconds
        // needs one.
        PollBookIn().PollTimes[0] = NowDateTime();
        if (g_window) {
            g_window->ConnectSeconds = 0;
            g_window->Timer_Connect->start();
        }
    };

    DbJobHooks& j = DbJobHook();
    j.ResetPollAttempts = [] { Poll().RedialLeft = 0; };
    j.SetPollingHints = [](bool on) {
        if (g_window)
            g_window->SetPollWindowHints(on);
    };
    j.ShowChargBDModal = ShowChargBDModal;
    j.FillGroupList = FillGroupList;
    j.BuildDaySchedule = [] {
        TfChargBD& w = MakeChargBD();
        w.SetScheduleHeadings();
        // Takes the name and empties it in one step, so a change is passed on once: group A gives
        // a build for A, and the next call a build with no group.
        const QString changed = std::exchange(w.ChangedGroup, QString());
        w.BuildPollSchedule(!changed.isEmpty(), changed);
    };
    j.BindJournalTable = [](const QString& day) { BindJournalTable(day); };
    j.LoadWindowHeights = LoadTrackFile;
    DbHooks& h = DbHook();
    h.SetCorrectorChecklist = [](const QStringList& lines, const QList<bool>& ticks) {
        MakeChargBD().FillCorrectorList(lines, ticks);
    };
    h.StartPollSleep = [] {
        // Starts a 250 ms delay and does not hide at once, so the caller can finish first, for
        // example closing the tables window.
        if (g_window)
            g_window->Timer_Sleep->start();
    };
    h.SaveWindowHeights = SaveTrackFile;
    h.GroupTaskMask = [] { return Grp().GroupTaskMask; };
    h.ImageEntryComment = ImageEntryComment;
    EdCorHooks& e = EdCorHook();
    e.PollListIndex = [] { return g_window ? g_window->CheckListBox_ChCor->currentRow() : -1; };
    e.SetPollListIndex = [](int i) {
        // An index outside the list is ignored and the present choice stays.
        if (g_window && i >= 0 && i < g_window->CheckListBox_ChCor->count())
            g_window->CheckListBox_ChCor->setCurrentRow(i);
    };
    ShellHooks& s = Hooks();
    s.EnablePollControls = [] {
        if (g_window)
            g_window->EnablePollControls(true);
    };
    s.SetPollClockStyle = [](bool analog) {
        if (g_window)
            g_window->RxClock_Sys->setProperty("analog", analog);
    };
    s.EnableCycleButton = [](bool on) {
        if (g_window)
            g_window->ToolButton_Cycle->setEnabled(on);
    };
    s.ShowSyncStateFields = [](bool on) {
        if (g_window)
            g_window->ShowSyncStateFields(on);
    };
    s.ShowSyncCountdownFields = [](bool on) {
        if (g_window)
            g_window->ShowSyncCountdownFields(on);
    };
    s.ShowSyncElapsed = [](const QString& text) {
        if (g_window)
            g_window->LabeledEdit_SostGr->setText(text);
    };
    s.StartSyncTimer = [] {
        if (g_window)
            g_window->tSetSynch->start();
    };
}
