/*
 * Runs the modal window in which a stored device is chosen, archive kinds are ticked, passwords
 * are entered and reads of a newer corrector are started. ShowRS_NewC builds it, a short timer
 * finishes the set-up in tInitTimer, the buttons hand the work to other windows through
 * LaunchWindow or hooks, and done() saves the choices and withdraws the window. Other modules
 * reach it through the hooks of RegisterRsNewCHooks, which look up g_open at each call. State that
 * must outlive the window, such as the list row, the open password level and the read mark, is
 * kept in shared objects outside it.
 */
#include "newcorr/RsNewC.h"

#include "classic/ClassicSeams.h"
#include "classic/ClassicState.h"
#include "classic/CorrTimers.h"
#include "classic/CorrView.h"
#include "classic/CorrectEdition.h"
#include "classic/CorrectForm.h"
#include "classic/CorrectHooks.h"
#include "classic/CorrectMenu.h"
#include "classic/CorrectState.h"
#include "classic/ArchiveGrid.h"
#include "classic/ParamMemory.h"
#include "classic/WrRdSpP.h"
#include "link/DiagFlagsForm.h"
#include "link/LinkHooks.h"
#include "link/LinkPort.h"
#include "link/LinkReady.h"
#include "link/ModemLine.h"
#include "link/ModemTexts.h"
#include "link/NewCorLine.h"
#include "link/SetQnsForm.h"
#include "newcorr/CFilNC.h"
#include "newcorr/DebugLog.h"
#include "newcorr/ImageRead.h"
#include "newcorr/LastQuiz.h"
#include "newcorr/NcSelective.h"
#include "newcorr/NcState.h"
#include "newcorr/PageFile.h"
#include "newcorr/PrbFile.h"
#include "newcorr/ParamExchange.h"
#include "newcorr/ReadPositions.h"
#include "newcorr/Passport.h"
#include "newcorr/RsNewCLogic.h"
#include "newcorr/RsNewCTexts.h"
#include "newcorr/WrRdEEp.h"
#include "platform/ModalRunner.h"
#include "shell/Language.h"
#include "shell/LinkSettings.h"
#include "shell/MainUnitFiles.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"
#include "shell/TextTables.h"

#include <QFileInfo>
#include <QSignalBlocker>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Not an owner: the window lives on the stack of ShowRS_NewC. The constructor sets the pointer,
// done() and the destructor clear it, and the hooks test it before use.
TfRS_NewC* g_open = nullptr;

const char* const kTypes[] = {"СОРН-1.01Н", "СОРН-2.01Н", "ФЗЛ-1.01Н", "ФЗЛ-2.01Н", "ФЗК-1.01Н",
                              "ФЗК-2.01Н",  "ФЗГ-1.01Н",  "ФЗГ-2.01Н", "ДГФ-2.01Н"};

QString name(const char* n) { return QString::fromLatin1(n); }

// Hands back the same pointer with its own type, so a widget can be created, named and stored in
// one expression.
template <typename W>
W* named(W* w, const char* n)
{
    w->setObjectName(name(n));
    return w;
}

QFrame* panel(QWidget* parent, const char* n)
{
    auto* f = named(new QFrame(parent), n);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

QLineEdit* passwordEdit(QWidget* parent, const char* n)
{
    auto* e = named(new QLineEdit(parent), n);
    // Every typed character shows as "X".
    e->setEchoMode(QLineEdit::Password);
    // The property takes a character code, and 88 is the letter X.
    e->setStyleSheet(QStringLiteral("lineedit-password-character: 88"));
    e->setMinimumWidth(110);
    e->setMaximumWidth(160);
    return e;
}

QPushButton* button(QWidget* parent, const char* n)
{
    auto* b = named(new QPushButton(parent), n);
    // Enter in an edit belongs to the edit, never to a default button.
    b->setAutoDefault(false);
    return b;
}

bool modemConnectionUp() { return St().ModemLinked; }

// The corrector window may not exist, so its pointer is tested before its timer.
bool lineBlinking()
{
    const TCorrect* c = Correct();
    return c && c->Timer_LineYes->isActive();
}

// Edition 3 does not belong here; places that need it too test it separately.
bool tmFamilyEdition(int e) { return e == 4 || e == 5 || e == 6 || e == 8 || e == 9; }
} // namespace

// A function-local static is built on first use, so hooks can be registered early without
// depending on the start-up order of other globals.
RsNewCHooks& RsNewCHook()
{
    static RsNewCHooks h;
    return h;
}

// Null before a window is built and again once done() has run, even though the object still exists
// for a moment then.
TfRS_NewC* RsNewCWindow() { return g_open; }

// Builds the widgets without captions or data. buildListPanel must run before buildWorkPanel,
// because the latter puts an event filter on the two device lists.
TfRS_NewC::TfRS_NewC(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fRS_NewC"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    buildToolBar();
    root->addWidget(TB_RS_NC);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(buildListPanel());
    split->addWidget(buildWorkPanel());
    split->setStretchFactor(1, 1);
    split->setSizes({380, 900});
    root->addWidget(split, 1);
    // The list builder shows the panels once the list is there.
    TB_RS_NC->setVisible(false);
    pWinCorr->setVisible(false);
    pWinPar->setVisible(false);

    // The set-up waits for the event loop, so the modal window is already running when the list
    // builder is launched.
    tInit = WindowTimer(this, 50);
    connect(tInit, &QTimer::timeout, this, [this] {
        // Stopped before the work starts: if the set-up runs an event loop of its own, the timer
        // cannot enter it a second time.
        tInit->stop();
        tInitTimer();
    });
    // Left idle here; ShowConnected starts it and tBlinkTimer stops it.
    tBlink = WindowTimer(this, 500);
    connect(tBlink, &QTimer::timeout, this, &TfRS_NewC::tBlinkTimer);
    // Closing goes through a timer so that a hook which asks for it can return before the window
    // goes.
    tCloseWin = WindowCloseTimer(this, 50);
    g_open = this;
    St().NewCWinOpen = true;
    tInit->start();
}

// Covers a window destroyed without done(). The shared pointers to its child widgets and the hook
// that captured it must go first, since the children are deleted after this body.
TfRS_NewC::~TfRS_NewC()
{
    if (g_open == this) {
        g_open = nullptr;
        St().NewCWinOpen = false;
    }
    if (SelectionBoxesHook())
        SelectionBoxesHook() = nullptr;
    // Cleared only if the log still points at this window's edit, so that another log target stays
    // in place.
    if (DebugLogEdit() == RichEdit_Win)
        SetDebugLogEdit(nullptr);
    SetReadSummaryGrid(nullptr);
}

void TfRS_NewC::buildToolBar()
{
    // A row of buttons rather than a tool bar: the editions hide single buttons.
    TB_RS_NC = panel(this, "TB_RS_NC");
    auto* bar = new QHBoxLayout(TB_RS_NC);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(2);
    // Each pair gives the member to fill and its object name; the order is the order on screen.
    // The loop must run before the visibility and connect lines below, which use the filled
    // members.
    const std::pair<QToolButton**, const char*> buttons[] = {
        {&TB_StopMod, "TB_StopMod"}, {&TB_rdPPar, "TB_rdPPar"},       {&TB_rdSelCorr, "TB_rdSelCorr"},
        {&TB_rdQVU, "TB_rdQVU"},     {&TB_CallUp, "TB_CallUp"},       {&TB_ClosePhone, "TB_ClosePhone"},
        {&TB_EditPhone, "TB_EditPhone"}, {&TB_InitRS, "TB_InitRS"},   {&TB_WrPP_DGF, "TB_WrPP_DGF"},
        {&tbTM, "tbTM"},             {&tbModem, "tbModem"},           {&TB_rdFile, "TB_rdFile"},
        {&TB_Help, "TB_Help"},       {&TB_Exit, "TB_Exit"},
    };
    for (const auto& [slot, n] : buttons) {
        auto* b = named(new QToolButton(TB_RS_NC), n);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setAutoRaise(false);
        bar->addWidget(b);
        *slot = b;
    }
    bar->addStretch(1);
    // Until an edition shows them.
    TB_WrPP_DGF->setVisible(false);
    tbTM->setVisible(false);
    TB_StopMod->setVisible(false);
    connect(TB_StopMod, &QToolButton::clicked, this, &TfRS_NewC::TB_StopModClick);
    connect(TB_rdPPar, &QToolButton::clicked, this, &TfRS_NewC::TB_rdPParClick);
    connect(TB_rdSelCorr, &QToolButton::clicked, this, &TfRS_NewC::TB_rdSelCorrClick);
    connect(TB_rdQVU, &QToolButton::clicked, this, &TfRS_NewC::TB_rdQVUClick);
    connect(TB_CallUp, &QToolButton::clicked, this, &TfRS_NewC::TB_CallUpClick);
    connect(TB_ClosePhone, &QToolButton::clicked, this, &TfRS_NewC::TB_ClosePhoneClick);
    connect(TB_EditPhone, &QToolButton::clicked, this, &TfRS_NewC::TB_EditPhoneClick);
    connect(TB_InitRS, &QToolButton::clicked, this, &TfRS_NewC::TB_InitRSClick);
    connect(TB_WrPP_DGF, &QToolButton::clicked, this, &TfRS_NewC::TB_WrPP_DGFClick);
    connect(tbTM, &QToolButton::clicked, this, &TfRS_NewC::tbTMClick);
    connect(tbModem, &QToolButton::clicked, this, &TfRS_NewC::tbModemClick);
    connect(TB_rdFile, &QToolButton::clicked, this, &TfRS_NewC::TB_rdFileClick);
    connect(TB_Help, &QToolButton::clicked, this, &TfRS_NewC::TB_HelpClick);
    connect(TB_Exit, &QToolButton::clicked, this, &TfRS_NewC::TB_ExitClick);
}

QFrame* TfRS_NewC::buildListPanel()
{
    pWinCorr = panel(this, "pWinCorr");
    auto* lay = new QVBoxLayout(pWinCorr);
    lay->setContentsMargins(2, 2, 2, 2);
    lViewCor = named(new QLabel(pWinCorr), "lViewCor");
    lViewCor->setStyleSheet(QStringLiteral("font-weight: bold"));
    lay->addWidget(lViewCor);

    Panel_Look = panel(pWinCorr, "Panel_Look");
    auto* look = new QGridLayout(Panel_Look);
    look->setContentsMargins(2, 2, 2, 2);
    CheckBox_Look = named(new QCheckBox(Panel_Look), "CheckBox_Look");
    Label2 = named(new QLabel(Panel_Look), "Label2");
    Label5 = named(new QLabel(Panel_Look), "Label5");
    ComboBox_TypeZept = named(new QComboBox(Panel_Look), "ComboBox_TypeZept");
    // Editable, so a type that is not in the list can be typed for the search.
    ComboBox_TypeZept->setEditable(true);
    for (const char* t : kTypes)
        ComboBox_TypeZept->addItem(QString::fromUtf8(t));
    // Adding the first item to an empty combo box selects it; -1 leaves the field blank.
    ComboBox_TypeZept->setCurrentIndex(-1);
    Edit_SerNum = named(new QLineEdit(Panel_Look), "Edit_SerNum");
    BitBtn_Look = button(Panel_Look, "BitBtn_Look");
    SB_Beg = button(Panel_Look, "SB_Beg");
    SB_Beg->setText(QStringLiteral("|<"));
    SB_End = button(Panel_Look, "SB_End");
    SB_End->setText(QStringLiteral(">|"));
    look->addWidget(CheckBox_Look, 0, 0, 1, 3);
    look->addWidget(Label2, 1, 0);
    look->addWidget(ComboBox_TypeZept, 1, 1, 1, 2);
    look->addWidget(Label5, 2, 0);
    look->addWidget(Edit_SerNum, 2, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn_Look, 1);
    buttons->addWidget(SB_Beg);
    buttons->addWidget(SB_End);
    look->addLayout(buttons, 3, 0, 1, 3);
    const auto showSearch = [this](bool on) {
        for (QWidget* w : std::initializer_list<QWidget*>{Label2, Label5, ComboBox_TypeZept, Edit_SerNum,
                                                          BitBtn_Look, SB_Beg, SB_End})
            w->setVisible(on);
    };
    connect(CheckBox_Look, &QCheckBox::toggled, this, showSearch);
    // The box starts unticked and so sends no toggled signal; the first hiding has to be called
    // directly.
    showSearch(false);
    lay->addWidget(Panel_Look);

    lbCorrQVU = named(new QListWidget(pWinCorr), "lbCorrQVU");
    lbCorrQVU->setFont(QFont(QStringLiteral("Monospace")));
    lay->addWidget(lbCorrQVU, 1);
    pFileQVU = panel(pWinCorr, "pFileQVU");
    auto* fileLay = new QVBoxLayout(pFileQVU);
    fileLay->setContentsMargins(0, 0, 0, 0);
    lbFileQVU = named(new QListWidget(pFileQVU), "lbFileQVU");
    // Disabled for the user, but its row can still be set from code to follow the device list.
    lbFileQVU->setEnabled(false);
    lbFileQVU->setMaximumHeight(70);
    fileLay->addWidget(lbFileQVU);
    lay->addWidget(pFileQVU);

    // The two lists stay on the same row; the file row names the chosen file.
    connect(lbCorrQVU, &QListWidget::currentRowChanged, this, [this](int row) {
        lbFileQVU->setCurrentRow(row);
        // value() gives an empty string for row -1 or a row past the list, so losing the selection
        // also empties the chosen file.
        Nc().SelectedFile = DeviceLists().Files.value(row);
    });
    // A press loads the device, a mere row change does not. The search and the two jump buttons
    // only move the selection, and the commands that need the data call loadSelectedDevice
    // themselves.
    connect(lbCorrQVU, &QListWidget::itemPressed, this, [this] { loadSelectedDevice(); });
    connect(SB_Beg, &QPushButton::clicked, this, [this] {
        if (lbCorrQVU->count() > 0)
            lbCorrQVU->setCurrentRow(0);
    });
    connect(SB_End, &QPushButton::clicked, this, [this] {
        if (lbCorrQVU->count() > 0)
            lbCorrQVU->setCurrentRow(lbCorrQVU->count() - 1);
    });
    connect(BitBtn_Look, &QPushButton::clicked, this, [this] {
        // Without the list's search the program says it is not there yet.
        if (!RsNewCHook().FindDeviceInList) {
            LaunchWindow(QStringLiteral("FindDeviceInList"));
            return;
        }
        // A negative row means that nothing was found.
        const int row = RsNewCHook().FindDeviceInList();
        if (row < 0) {
            ErrorBox(QStringLiteral("нет данных!!!"));
            return;
        }
        lbCorrQVU->setCurrentRow(row);
    });
    return pWinCorr;
}

// Builds the password fields, archive boxes, modem wait panel, summary grid and hidden log. The
// edition rules come later, in tInitTimer.
QFrame* TfRS_NewC::buildWorkPanel()
{
    pWinPar = panel(this, "pWinPar");
    auto* lay = new QVBoxLayout(pWinPar);
    lay->setContentsMargins(4, 4, 4, 4);

    auto* head = new QHBoxLayout;
    lNameCorr = named(new QLabel(pWinPar), "lNameCorr");
    lNameCorr->setStyleSheet(QStringLiteral("font-weight: bold; color: navy"));
    lTelemetry = named(new QLabel(pWinPar), "lTelemetry");
    lTelemetry->setStyleSheet(QStringLiteral("color: green; font-weight: bold"));
    lTelemetry->setVisible(false);
    lTM_Stop = named(new QLabel(pWinPar), "lTM_Stop");
    lTM_Stop->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    lTM_Stop->setVisible(false);
    head->addWidget(lNameCorr, 1);
    head->addWidget(lTelemetry);
    head->addWidget(lTM_Stop);
    lay->addLayout(head);

    Label1 = named(new QLabel(pWinPar), "Label1");
    Label1->setStyleSheet(QStringLiteral("font-weight: bold"));
    lay->addWidget(Label1);

    auto* middle = new QHBoxLayout;
    gbSetPass = named(new QGroupBox(pWinPar), "gbSetPass");
    auto* setLay = new QGridLayout(gbSetPass);
    // The index in this table is the password level: 0 to 2 for A, B and C, 3 for Adm, 4 for Met.
    // Labels, edits and the level flags are matched by it.
    const std::pair<QLineEdit**, const char*> setEdits[] = {
        {&leSetPass_A, "leSetPass_A"}, {&leSetPass_B, "leSetPass_B"}, {&leSetPass_C, "leSetPass_C"},
        {&leSetPass_Adm, "leSetPass_Adm"}, {&leSetPass_Met, "leSetPass_Met"}};
    QLabel** setLabels[] = {&lSetPass_A, &lSetPass_B, &lSetPass_C, &lSetPass_Adm, &lSetPass_Met};
    for (int i = 0; i < 5; ++i) {
        *setLabels[i] = new QLabel(gbSetPass);
        (*setLabels[i])->setObjectName(QStringLiteral("l") + QString::fromLatin1(setEdits[i].second + 1));
        *setEdits[i].first = passwordEdit(gbSetPass, setEdits[i].second);
        setLay->addWidget(*setLabels[i], i, 0);
        setLay->addWidget(*setEdits[i].first, i, 1);
        (*setLabels[i])->setBuddy(*setEdits[i].first);
        (*setEdits[i].first)->installEventFilter(this);
    }
    // The empty row below the five edits takes up the spare height and keeps them together at the
    // top.
    setLay->setRowStretch(5, 1);
    middle->addWidget(gbSetPass);

    gbChPass = named(new QGroupBox(pWinPar), "gbChPass");
    auto* chLay = new QGridLayout(gbChPass);
    // The sixth entry is the repeat field and has no level of its own.
    const std::pair<QLineEdit**, const char*> chEdits[] = {
        {&leChPass_A, "leChPass_A"}, {&leChPass_B, "leChPass_B"}, {&leChPass_C, "leChPass_C"},
        {&leChPass_Adm, "leChPass_Adm"}, {&leChPass_Met, "leChPass_Met"}, {&leRepetPass, "leRepetPass"}};
    QLabel** chLabels[] = {&lChPass_A, &lChPass_B, &lChPass_C, &lChPass_Adm, &lChPass_Met, &lRepetPass};
    // The change fields start disabled; EnableChangeEdits opens those whose level flag is set.
    for (int i = 0; i < 6; ++i) {
        *chLabels[i] = new QLabel(gbChPass);
        (*chLabels[i])->setObjectName(QStringLiteral("l") + QString::fromLatin1(chEdits[i].second + 1));
        *chEdits[i].first = passwordEdit(gbChPass, chEdits[i].second);
        (*chEdits[i].first)->setEnabled(false);
        chLay->addWidget(*chLabels[i], i, 0);
        chLay->addWidget(*chEdits[i].first, i, 1);
        (*chEdits[i].first)->installEventFilter(this);
    }
    chLay->setRowStretch(6, 1);
    middle->addWidget(gbChPass);

    pSelectArc = panel(pWinPar, "pSelectArc");
    auto* selLay = new QGridLayout(pSelectArc);
    Label3 = named(new QLabel(pSelectArc), "Label3");
    Label3->setStyleSheet(QStringLiteral("font-weight: bold"));
    selLay->addWidget(Label3, 0, 0, 1, 2);
    // All fourteen boxes are created, though eight are shown, because the selection text has a
    // position for each of them.
    const std::pair<QCheckBox**, const char*> boxes[] = {
        {&cbPPar, "cbPPar"},           {&cbGroupQuery, "cbGroupQuery"}, {&cbArcHour, "cbArcHour"},
        {&cbArcDay, "cbArcDay"},       {&cbArcMon, "cbArcMon"},         {&cbArcAlarmD, "cbArcAlarmD"},
        {&cbArcOper, "cbArcOper"},     {&cbContrWrGas, "cbContrWrGas"}, {&cbContrWrTime, "cbContrWrTime"},
        {&cbArcChang, "cbArcChang"},   {&cbMeas, "cbMeas"},             {&cbSpec, "cbSpec"},
        {&cbArcAlarmH, "cbArcAlarmH"}, {&cbDoPP, "cbDoPP"}};
    int shown = 0;
    for (const auto& [slot, n] : boxes) {
        *slot = named(new QCheckBox(pSelectArc), n);
        const bool visible = *slot == cbArcHour || *slot == cbArcDay || *slot == cbArcMon || *slot == cbArcAlarmD ||
                             *slot == cbArcOper || *slot == cbArcChang || *slot == cbSpec || *slot == cbArcAlarmH;
        (*slot)->setVisible(visible);
        if (visible) {
            // Visible boxes fill two columns from row 1: the fourth one, with shown = 3, lands in
            // row 2, column 1.
            selLay->addWidget(*slot, 1 + shown / 2, shown % 2);
            ++shown;
        }
    }
    // The daily alarms are read with the daily archive: the two boxes move together.
    connect(cbArcDay, &QCheckBox::toggled, cbArcAlarmD, &QCheckBox::setChecked);
    // Linking both ways does not loop, because toggled is sent only when the state really changes.
    connect(cbArcAlarmD, &QCheckBox::toggled, cbArcDay, &QCheckBox::setChecked);
    sbReport = button(pSelectArc, "sbReport");
    connect(sbReport, &QPushButton::clicked, this, &TfRS_NewC::sbReportClick);
    // With eight boxes shown the last is in row 4 and the button in row 6. The formula keeps the
    // button below the boxes for an odd count too.
    selLay->addWidget(sbReport, 2 + shown / 2, 0, 1, 2, Qt::AlignLeft);
    selLay->setRowStretch(3 + shown / 2, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(pSelectArc);

    pModWaitTM = panel(pWinPar, "pModWaitTM");
    auto* modLay = new QGridLayout(pModWaitTM);
    lBreak = named(new QLabel(pModWaitTM), "lBreak");
    // The 30 holds until tInitTimer puts in the stored setting.
    Edit_Break = named(new QLineEdit(QStringLiteral("30"), pModWaitTM), "Edit_Break");
    Edit_Break->setMaximumWidth(60);
    curEdit_Break = named(new QLineEdit(pModWaitTM), "curEdit_Break");
    curEdit_Break->setReadOnly(true);
    curEdit_Break->setMaximumWidth(60);
    saveBreak = button(pModWaitTM, "saveBreak");
    connect(saveBreak, &QPushButton::clicked, this, &TfRS_NewC::saveBreakClick);
    chDirectAccess = named(new QCheckBox(pModWaitTM), "chDirectAccess");
    chDirectAccess->setChecked(true);
    modLay->addWidget(lBreak, 0, 0, 2, 1);
    modLay->addWidget(Edit_Break, 0, 1);
    modLay->addWidget(curEdit_Break, 1, 1);
    modLay->addWidget(saveBreak, 0, 2);
    modLay->addWidget(chDirectAccess, 1, 2);
    modLay->setColumnStretch(3, 1);
    right->addWidget(pModWaitTM);
    right->addStretch(1);
    middle->addLayout(right);
    middle->addStretch(1);
    lay->addLayout(middle);

    SG_ArcLG = named(new QTableWidget(pWinPar), "SG_ArcLG");
    // Its first row and column carry the captions.
    SG_ArcLG->horizontalHeader()->hide();
    SG_ArcLG->verticalHeader()->hide();
    SG_ArcLG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lay->addWidget(SG_ArcLG, 1);

    // The developer log and its panel stay hidden.
    pEdit_Win = panel(pWinPar, "pEdit_Win");
    auto* logLay = new QVBoxLayout(pEdit_Win);
    RichEdit_Win = named(new QTextEdit(pEdit_Win), "RichEdit_Win");
    RichEdit_Win->setReadOnly(true);
    RichEdit_Win->installEventFilter(this);
    logLay->addWidget(RichEdit_Win);
    lay->addWidget(pEdit_Win);
    pEdit_Win->setVisible(false);
    pDeb = panel(pWinPar, "pDeb");
    auto* debLay = new QHBoxLayout(pDeb);
    chWinDeb = named(new QCheckBox(pDeb), "chWinDeb");
    cbDebStreamData = named(new QCheckBox(pDeb), "cbDebStreamData");
    debLay->addWidget(chWinDeb);
    debLay->addWidget(cbDebStreamData);
    lay->addWidget(pDeb);
    pDeb->setVisible(false);

    // Key presses in the lists pass through eventFilter as well, so Escape closes the window from
    // there; Enter is left to the list.
    for (QListWidget* l : {lbCorrQVU, lbFileQVU})
        l->installEventFilter(this);
    return pWinPar;
}

// Sets every text in the interface language. It must run before SetupNewCorrFormForEdition, which
// replaces two of the labels set here.
void TfRS_NewC::setCaptions()
{
    setWindowTitle(St().Edition == 3 ? DgfEditionText(DgfText::RequestMenu) : RsText(RsTx::Caption));
    CheckBox_Look->setText(RsText(RsTx::LookBox));
    CheckBox_Look->setToolTip(RsText(RsTx::HintLook));
    lTM_Stop->setText(RsText(RsTx::StopTime));
    Label3->setText(RsText(RsTx::SelFlags));
    Label1->setText(RsText(RsTx::EnterPassword));
    lViewCor->setText(RsText(RsTx::ViewedDevices));
    gbSetPass->setTitle(RsText(RsTx::SetPassGroup));
    gbChPass->setTitle(RsText(RsTx::ChPassGroup));
    const std::pair<QCheckBox*, RsTx> boxes[] = {
        {cbArcHour, RsTx::ArcHour},   {cbArcDay, RsTx::ArcDay},       {cbArcAlarmD, RsTx::ArcAlarmD},
        {cbArcChang, RsTx::ArcChang}, {cbArcMon, RsTx::ArcMon},       {cbArcAlarmH, RsTx::ArcAlarmH},
        {cbArcOper, RsTx::ArcOper},   {cbSpec, RsTx::ArcSpec},        {cbPPar, RsTx::PPar},
        {cbGroupQuery, RsTx::GroupQuery}, {cbContrWrGas, RsTx::ContrWrGas}, {cbContrWrTime, RsTx::ContrWrTime},
        {cbMeas, RsTx::Meas},         {cbDoPP, RsTx::DoPP}};
    for (const auto& [box, t] : boxes)
        box->setText(RsText(t));
    // In level order, as are the three arrays below; one index serves the caption, both labels and
    // the hint.
    const RsTx levels[] = {RsTx::OperatorA, RsTx::OperatorB, RsTx::OperatorC, RsTx::Configurator, RsTx::Verifier};
    const RsTx hints[] = {RsTx::HintPassA, RsTx::HintPassB, RsTx::HintPassC, RsTx::HintPassAdm, RsTx::HintPassMet};
    QLabel* setLabels[] = {lSetPass_A, lSetPass_B, lSetPass_C, lSetPass_Adm, lSetPass_Met};
    QLabel* chLabels[] = {lChPass_A, lChPass_B, lChPass_C, lChPass_Adm, lChPass_Met};
    const auto setEdits = SetPassEdits();
    for (int i = 0; i < 5; ++i) {
        setLabels[i]->setText(RsText(levels[i]));
        chLabels[i]->setText(RsText(levels[i]));
        setEdits[std::size_t(i)]->setToolTip(RsText(hints[i]));
    }
    lRepetPass->setText(RsText(RsTx::RepeatPassword));
    chDirectAccess->setText(RsText(RsTx::DirectAccess));
    saveBreak->setText(RsText(RsTx::SaveBreak));
    lBreak->setText(RsText(RsTx::BreakLabel));
    sbReport->setText(RsText(RsTx::ReportButton));
    sbReport->setToolTip(RsText(RsTx::ReportHint));
    Label2->setText(RsText(RsTx::TypeLabel));
    Label5->setText(RsText(RsTx::SerialLabel));
    BitBtn_Look->setText(RsText(RsTx::LookButton));
    ComboBox_TypeZept->setToolTip(RsText(RsTx::HintType));
    Edit_SerNum->setToolTip(RsText(RsTx::HintSerial));
    BitBtn_Look->setToolTip(RsText(RsTx::HintLookButton));
    SB_Beg->setToolTip(RsText(RsTx::HintFirst));
    SB_End->setToolTip(RsText(RsTx::HintLast));
    // The order must follow the RsTx entries from StopModCap on, which alternate caption and hint.
    // TB_rdSelCorr has index 2, so it takes the entries at +4 and +5.
    QToolButton* const tools[] = {TB_StopMod, TB_rdPPar, TB_rdSelCorr, TB_rdQVU, TB_CallUp, TB_ClosePhone,
                                  TB_EditPhone, TB_InitRS, TB_WrPP_DGF, tbTM, tbModem, TB_rdFile, TB_Help, TB_Exit};
    for (int i = 0; i < 14; ++i) {
        tools[i]->setText(RsText(RsTx(int(RsTx::StopModCap) + 2 * i)));
        tools[i]->setToolTip(RsText(RsTx(int(RsTx::StopModCap) + 2 * i + 1)));
    }
}

// The order defines the positions of the selection text, which is saved and compared elsewhere.
// Moving a box here changes the meaning of selections already stored.
std::array<QCheckBox*, 14> TfRS_NewC::SelectionBoxes() const
{
    return {cbPPar,        cbGroupQuery, cbArcHour, cbArcDay, cbArcMon, cbArcAlarmD, cbArcOper,
            cbContrWrGas,  cbContrWrTime, cbArcChang, cbMeas, cbSpec,   cbArcAlarmH, cbDoPP};
}

// One character per box, hidden ones included: with just the hourly box ticked the text is
// "00100000000000".
QString TfRS_NewC::SelectionText() const
{
    QString s;
    for (const QCheckBox* b : SelectionBoxes())
        s += b->isChecked() ? u'1' : u'0';
    return s;
}

// A box that SelectionBoxAllowed refuses is cleared even when it is asked to be on. The position
// must be 0 to 13, as the array is indexed without a check.
void TfRS_NewC::SetSelectionBox(int pos, bool on)
{
    SelectionBoxes()[std::size_t(pos)]->setChecked(on && SelectionBoxAllowed(pos));
}

// A text shorter than the selection clears the remaining boxes. Positions 3 and 5 are the linked
// daily boxes, so the later one, 5, settles the state of both.
void TfRS_NewC::SetSelectionBoxes(const QString& selection)
{
    for (int k = 0; k < kSelectionLength; ++k)
        SetSelectionBox(k, k < selection.size() && selection.at(k) == u'1');
}

std::array<QLineEdit*, 5> TfRS_NewC::SetPassEdits() const
{
    return {leSetPass_A, leSetPass_B, leSetPass_C, leSetPass_Adm, leSetPass_Met};
}

std::array<QLineEdit*, 5> TfRS_NewC::ChPassEdits() const
{
    return {leChPass_A, leChPass_B, leChPass_C, leChPass_Adm, leChPass_Met};
}

// A password can be changed only for a level whose flag is set; the repeat field opens as soon as
// there is one such level.
void TfRS_NewC::EnableChangeEdits()
{
    const auto& flags = ParamExch().PassLevelFlags;
    const auto edits = ChPassEdits();
    for (std::size_t i = 0; i < edits.size(); ++i)
        edits[i]->setEnabled(flags[i]);
    leRepetPass->setEnabled(FirstPassLevel() >= 0);
}

void TfRS_NewC::ShowExchangePanels(bool show)
{
    // While ChargBDOpen is set the panels keep the state they have, whichever way the call asks.
    if (St().ChargBDOpen)
        return;
    TB_RS_NC->setVisible(show);
    pWinCorr->setVisible(show);
    pWinPar->setVisible(show);
}

// Second half of the construction. The order matters: captions, then edition rules, then device
// list and saved choices, and last the edition exceptions that override the earlier steps.
void TfRS_NewC::tInitTimer()
{
    ProgramState& st = St();
    const int edition = st.Edition;
    chDirectAccess->setChecked(LoadDirectAccessFlag());
    if (edition == 9)
        pSelectArc->setVisible(false);
    const LinkSettings& link = LinkCfg();
    Edit_Break->setText(link.Edit_Break);
    pModWaitTM->setVisible(link.cbModem_MB);
    setCaptions();
    st.NewCWinOpen = true;
    st.DgfWinOpen = false;
    // Runs after setCaptions, so that its own texts for the Met labels stay.
    SetupNewCorrFormForEdition(*this);
    Corr().OldFileMode = false;
    Nc().FileFromMenu = false;

    // The box is ticked and then hidden, so the log is switched on for the window without a choice
    // on screen.
    chWinDeb->setChecked(true);
    chWinDeb->setVisible(false);
    cbDebStreamData->setVisible(false);
    pEdit_Win->setVisible(false);
    st.NewCDebugLog = chWinDeb->isChecked();
    RsNC().NewCStreamDebug = cbDebStreamData->isChecked();
    st.IsNewCor = true;
    SetDebugLogEdit(RichEdit_Win);
    SetupReadSummaryGrid(*SG_ArcLG);
    // The captions of the kinds are longer in some languages than the grid's own widths.
    SG_ArcLG->resizeColumnsToContents();
    SetReadSummaryGrid(SG_ArcLG);
    // The lambda holds a pointer to this window, which is why both done() and the destructor reset
    // the hook.
    SelectionBoxesHook() = [this] { return SelectionText(); };

    LinkKindLayout();
    // A link made before the window opened sends no new signal, so its state is shown here.
    if (lineBlinking() || modemConnectionUp())
        ShowConnected(Tx(ModemDlgTexts, ModemDlgTextRow::Connected) + st.ModemInitStr + u'"');

    // The list builder fills the device list and shows the panels; without it
    // the window opens on an empty list.
    if (AskHook(CorrHook().canLaunch, true, QStringLiteral("ShowCFil_NC")))
        LaunchWindow(QStringLiteral("ShowCFil_NC"), 1);
    // Without a saved selection the boxes stay as they are.
    if (const std::optional<QString> sel = LoadReadSelection())
        SetSelectionBoxes(*sel);
    EnableChangeEdits();
    // The constructor hid the panels. This call also shows them when no list builder was launched.
    ShowExchangePanels(true);
    const int kept = RsNC().NewCListIndex;
    // The list may have become shorter since the row was kept, and -1 means that none was. Setting
    // the row does not load the device, so the load follows.
    if (kept != -1 && kept < lbCorrQVU->count()) {
        lbCorrQVU->setCurrentRow(kept);
        loadSelectedDevice();
    }

    if (tmFamilyEdition(edition)) {
        // SetupNewCorrFormForEdition has just shown this button for editions 3, 4, 5, 6 and 8.
        // Hiding it here for the telemechanics editions leaves it to edition 3.
        TB_WrPP_DGF->setVisible(false);
        tbTM->setVisible(true);
        TB_StopMod->setVisible(true);
    }
    if (edition == 3)
        TB_StopMod->setVisible(!link.cbModem_MB);
    if (edition == 6) {
        // Unticked as well as hidden, because SelectionText also counts boxes that cannot be seen.
        cbArcMon->setChecked(false);
        cbArcOper->setChecked(false);
        cbArcOper->setVisible(false);
    }
    if (edition == 6 || edition == 8 || edition == 5)
        cbArcMon->setVisible(false);
    if (edition == 8)
        cbArcOper->setVisible(true);
}

// Fits the buttons to the kind of link in the settings. It runs at the start and again after the
// settings dialog.
void TfRS_NewC::LinkKindLayout()
{
    LinkSettings& link = LinkCfg();
    if (link.chSornRS) {
        for (QWidget* w : std::initializer_list<QWidget*>{pSelectArc, TB_rdSelCorr, TB_rdPPar, TB_CallUp,
                                                          TB_ClosePhone, TB_EditPhone})
            w->setVisible(false);
    } else {
        for (QWidget* w : std::initializer_list<QWidget*>{TB_CallUp, TB_ClosePhone, TB_EditPhone})
            w->setVisible(link.cbModem_MB);
        // Kept equal to the modem setting, so the two flags agree whenever chSornRS is off.
        link.CheckBox_ModemYes = link.cbModem_MB;
    }
    if (link.chSornQVU)
        TB_rdQVU->setVisible(false);
}

// Redraws both lists and the two labels from the shared device model, which stays the source of
// the data.
void TfRS_NewC::ShowDeviceLists()
{
    const DeviceListModel& m = DeviceLists();
    // Bare file names in the order of the model, so row n of one list belongs to row n of the
    // other.
    QStringList names;
    for (const QString& path : m.Files)
        names << QFileInfo(path).fileName();
    const std::pair<QListWidget*, const QStringList*> lists[] = {{lbCorrQVU, &m.Rows}, {lbFileQVU, &names}};
    for (const auto& [list, items] : lists) {
        // Clearing and refilling would report passing rows, and the row handler would then
        // overwrite the chosen file. The block ends with each turn of the loop.
        const QSignalBlocker block(list);
        list->clear();
        list->addItems(*items);
        list->setCurrentRow(m.Index);
    }
    lNameCorr->setText(m.NameCorr);
    lTelemetry->setText(m.Telemetry);
}

// Brings the file list to the same row, then lets the hook load the device. With no row chosen
// nothing is loaded, and the callers go on with the data they had.
void TfRS_NewC::loadSelectedDevice()
{
    lbFileQVU->setCurrentRow(lbCorrQVU->currentRow());
    if (lbCorrQVU->currentRow() < 0)
        return;
    CallHook(RsNewCHook().LoadSelectedDeviceFile);
}

// Both flags are set before the check and stay set when the link turns out not to be ready.
bool TfRS_NewC::linkReadyForRead()
{
    ProgramState& st = St();
    st.IsNewCor = true;
    st.TmParSaved = false;
    return CheckLinkReady();
}

void TfRS_NewC::startRead(int mode)
{
    // Tells done() that a read was started in this window, so that the result is passed on to the
    // database when it closes.
    RsNC().ReadStarted = true;
    LaunchWindow(QStringLiteral("ShowWrRdEEp"), mode);
}

void TfRS_NewC::TB_StopModClick() { StopModuleModem(); }

// Reads the programmed parameters. The old device's flags and files are dropped before the modem
// test, so they are gone even when that test stops the read.
void TfRS_NewC::TB_rdPParClick()
{
    if (!linkReadyForRead())
        return;
    ClearDeviceKindFlags();
    NcLine().ExchDone = false;
    CloseReadFiles();
    // Must come before the tests below, which rely on the modem flag being up to date.
    UpdateModemFlag();
    if (!ModemLinkReady())
        return;
    // A direct port is closed before the new read; with a modem in use it stays open, because the
    // call runs over it.
    if (!St().ModemUsed)
        CloseLinkPort();
    startRead(EEpModes::ProgParams);
}

void TfRS_NewC::TB_rdSelCorrClick()
{
    if (!linkReadyForRead())
        return;
    // Hidden boxes count here too, since the text covers all fourteen.
    if (!AnySelected(SelectionText())) {
        ErrorBox(RsText(RsTx::NoSelection));
        return;
    }
    StartSelectiveRead();
}

// Makes no link check of its own, unlike the other two reads, and goes straight to the read window
// in its own mode.
void TfRS_NewC::TB_rdQVUClick()
{
    NcLine().ExchDone = false;
    ClearDeviceKindFlags();
    CloseReadFiles();
    startRead(EEpModes::Qvu);
}

void TfRS_NewC::TB_CallUpClick()
{
    // A new call is refused while a connection is up; the user has to hang up first.
    if (modemConnectionUp()) {
        MsgBox(RsText(RsTx::BreakModemFirst), QString(), MsgIcon::Warning);
        return;
    }
    ClearDeviceKindFlags();
    UpdateModemFlag();
    ShowModemDialog();
}

void TfRS_NewC::TB_ClosePhoneClick()
{
    UpdateModemFlag();
    HangUpModem();
}

void TfRS_NewC::TB_EditPhoneClick() { LaunchWindow(QStringLiteral("ShowEditorAdrM")); }

void TfRS_NewC::TB_InitRSClick()
{
    St().LangAtPortInit = St().LanguageIndex;
    // With no settings hook registered the request goes out by name, and the layout is left alone.
    if (!ModemHook().ShowLinkSettings) {
        LaunchWindow(QStringLiteral("InRS232"));
        return;
    }
    ModemHook().ShowLinkSettings();
    // The dialog may have changed the kind of link, so the buttons and the wait panel are set
    // again from the new values.
    LinkKindLayout();
    const bool modem = LinkCfg().cbModem_MB;
    pModWaitTM->setVisible(modem);
    if (St().Edition == 3)
        TB_StopMod->setVisible(!modem);
}

// Asks where the data for the group write comes from, file or device, records the answer in
// DgfFromDevice and opens the same window in either case.
void TfRS_NewC::TB_WrPP_DGFClick()
{
    St().ModemUsed = false;
    loadSelectedDevice();
    if (EditionRejectsDevice()) {
        ShowEditionRefusal();
        return;
    }
    RsNewCState& s = RsNC();
    s.DgfFromDevice = false;
    if (MsgBox(RsText(RsTx::GroupFromFile), QString(), MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes) {
        LaunchWindow(QStringLiteral("ShowWrPP_DGF"));
        return;
    }
    s.DgfFromDevice = true;
    // More than five characters in this text count as a device already read. The question is asked
    // only when the text is shorter, and then a No opens nothing.
    if (CorrWin().text(QStringLiteral("StaticText1")).size() > 5 ||
        MsgBox(RsText(RsTx::DeviceNotRead), QString(), MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes)
        LaunchWindow(QStringLiteral("ShowWrPP_DGF"));
}

void TfRS_NewC::tbTMClick()
{
    // The dialog starts from the parameters read from the device.
    if (!ParamsAreRead()) {
        ErrorBox(RsText(RsTx::ReadParamsFirst));
        return;
    }
    St().IsNewCor = true;
    // Loaded before the edition check, so that the check sees the device now chosen in the list.
    loadSelectedDevice();
    if (EditionRejectsDevice()) {
        ShowEditionRefusal();
        return;
    }
    LaunchWindow(QStringLiteral("ShowTM"));
}

void TfRS_NewC::tbModemClick()
{
    ProgramState& st = St();
    const int e = st.Edition;
    // The telemechanics editions and edition 3. Other editions skip the stop test and open the
    // dialog straight away.
    const bool stopEdition = e == 8 || e == 9 || e == 4 || e == 6 || e == 5 || e == 3;
    // Refused while the stop timer runs and repeats are still counted; either condition alone does
    // not block.
    if (stopEdition && CorrTimer().tStopMod.isActive() && st.ModRepeat != 0) {
        ErrorBox(RsText(RsTx::ModemStopped));
        return;
    }
    // Clears the answer and the task of the last modem command, so the dialog does not start from
    // old values.
    st.ModAnswerCode = 0;
    st.ModTaskValue = 0;
    st.ModCmdIndex = 0;
    st.ModTaskNum = 0;
    LaunchWindow(QStringLiteral("ShowDiagFlags"));
}

// Shows a stored device without any link. Grids, log flags and open files are reset first, then
// the corrector window is set up for the edition, and only then are device and file checked.
void TfRS_NewC::TB_rdFileClick()
{
    ProgramState& st = St();
    loadSelectedDevice();
    NcLine().ExchDone = false;
    CorrectGrids().ClearArchiveGrids(true);
    st.NewCDebugLog = false;
    RsNC().NewCStreamDebug = false;
    st.IsNewCor = true;
    st.Fw47bFeatures = true;
    CloseReadFiles();
    const int edition = st.Edition;
    if (edition == 3)
        SetupCorrectForNewProtocol();
    if (tmFamilyEdition(edition))
        CallHook(CorrHook().telemechanicsLayout, std::uint8_t(edition));
    // The volume decimals are loaded before decoding starts, because the record layouts take them
    // from here for their volume fields.
    st.QDel = LoadQdelDecimals();
    if (EditionRejectsDevice()) {
        ShowEditionRefusal();
        return;
    }
    if (!CheckFileSelected())
        return;
    // The corrector window decodes the chosen file.
    PrbFileName() = Nc().SelectedFile;
    // The name must be set before the timer starts. Decoding then runs from the timer and not
    // inside this click.
    CorrTimer().tOpenFilePrb.start();
}

void TfRS_NewC::TB_HelpClick() { CallHook(CorrHook().showManual); }

void TfRS_NewC::TB_ExitClick()
{
    // With a device chosen, its data and the telemechanics view are brought up to date before the
    // window goes; with none it just closes.
    if (lbCorrQVU->currentRow() >= 0) {
        loadSelectedDevice();
        CallHook(CorrHook().telemechanicsView);
    }
    close();
}

void TfRS_NewC::saveBreakClick()
{
    if (!ConfirmCommand(RsText(RsTx::SaveBreakQuestion)))
        return;
    // The text is stored as typed, with no check that it is a number.
    LinkCfg().Edit_Break = Edit_Break->text();
    SaveSettings(false);
}

void TfRS_NewC::sbReportClick()
{
    const QString report = ReportSelection();
    // at() accepts no index past the end, so ReportSelection has to give at least kSelectionLength
    // characters; SetSelectionBoxes is the form that takes shorter texts.
    for (int k = 0; k < kSelectionLength; ++k)
        SetSelectionBox(k, report.at(k) == u'1');
}

// Enter in one of the five entry fields. The level is the field's index and also selects the code
// under which the password is sent.
void TfRS_NewC::SetPassKey(int level)
{
    loadSelectedDevice();
    SendPassword(level, SetPassEdits()[std::size_t(level)]->text(), PasswordEntryCode(level));
}

// Common end of password entry and password change; the code tells them apart. Refuses an empty
// text, a link that is not ready and a device whose parameters have not been read, in that order.
void TfRS_NewC::SendPassword(int level, const QString& text, int code)
{
    if (text.isEmpty()) {
        ErrorBox(RsText(RsTx::EmptyPassword));
        return;
    }
    if (!CheckLinkReady())
        return;
    if (!ParamsAreRead()) {
        ErrorBox(RsText(RsTx::ReadParamsFirst));
        return;
    }
    // The level is marked open only when the device accepts the password.
    m_pendingLevel = level;
    CallHook(NewCorParam().RequestParamWrite, code, text);
}

// Takes the text from the field of the level FirstPassLevel gives, whichever change field had the
// Enter. Two empty fields match each other and are then refused by SendPassword.
void TfRS_NewC::ChangePasswordKey()
{
    const int level = FirstPassLevel();
    if (level < 0)
        return;
    const QString text = ChPassEdits()[std::size_t(level)]->text();
    if (text != leRepetPass->text()) {
        ErrorBox(RsText(RsTx::InputError));
        return;
    }
    SendPassword(level, text, PasswordChangeCode(level));
}

void TfRS_NewC::ShowConnected(const QString& text)
{
    lTelemetry->setText(text);
    lTelemetry->setVisible(true);
    tBlink->start();
}

// Each tick flips the label between enabled and disabled. Once neither the line nor the modem is
// up, it hides the label and stops itself.
void TfRS_NewC::tBlinkTimer()
{
    if (!lineBlinking() && !modemConnectionUp()) {
        tBlink->stop();
        lTelemetry->setVisible(false);
        return;
    }
    lTelemetry->setEnabled(!lTelemetry->isEnabled());
}

// Serves the password fields, the two lists and the log. Returning true uses up the key, so the
// dialog does not act on it again.
bool TfRS_NewC::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, e);
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Escape) {
        // Closing a dialog leads through reject() to done(), so Escape saves the same state as the
        // other ways out.
        close();
        return true;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return QDialog::eventFilter(watched, e);
    const auto setEdits = SetPassEdits();
    for (std::size_t i = 0; i < setEdits.size(); ++i)
        if (watched == setEdits[i]) {
            SetPassKey(int(i));
            return true;
        }
    const auto chEdits = ChPassEdits();
    // Any change field or the repeat field starts the same step, as both texts are compared there.
    if (watched == leRepetPass || std::find(chEdits.begin(), chEdits.end(), watched) != chEdits.end()) {
        ChangePasswordKey();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

// The common way out of the window: saves the row, the selection and the direct access flag, and
// withdraws what other modules hold of it.
void TfRS_NewC::done(int r)
{
    // done() can be reached twice, say by a button and by the close timer; the saving and the
    // database hand-over must run once.
    if (!m_closed) {
        m_closed = true;
        ProgramState& st = St();
        SetSendDelay(false);
        SaveDirectAccessFlag(chDirectAccess->isChecked());
        st.NewCWinOpen = false;
        st.NewCDebugLog = false;
        RsNewCState& s = RsNC();
        s.NewCStreamDebug = false;
        // tInitTimer of the next window goes back to this row.
        s.NewCListIndex = lbCorrQVU->currentRow();
        Nc().NewCIdentified = false;
        Quiz().SelReadText = SelectionText();
        SaveReadSelection(Quiz().SelReadText);
        tBlink->stop();
        SelectionBoxesHook() = nullptr;
        SetReadSummaryGrid(nullptr);
        if (DebugLogEdit() == RichEdit_Win)
            SetDebugLogEdit(nullptr);
        // Passed on only if a read was started here and the text has six characters or more, the
        // same test as "more than five" above. The files are closed after the hand-over.
        if (s.ReadStarted && CorrWin().text(QStringLiteral("StaticText1")).size() >= 6) {
            CallHook(CorrHook().startDbWrite, std::uint8_t(5));
            CloseReadFiles();
        }
        s.ReadStarted = false;
        // From here on the hooks behave as if no window were open.
        if (g_open == this)
            g_open = nullptr;
    }
    QDialog::done(r);
}

// Fits the form to editions 3, 4, 5, 6 and 8; the others keep it as built. Levels A, B and C
// disappear, which leaves the Adm and Met fields.
void SetupNewCorrFormForEdition(TfRS_NewC& w)
{
    const int e = St().Edition;
    if (e != 3 && e != 4 && e != 5 && e != 6 && e != 8)
        return;
    w.TB_WrPP_DGF->setVisible(true);
    w.TB_rdQVU->setVisible(false);
    for (QWidget* x : std::initializer_list<QWidget*>{w.leSetPass_A, w.leSetPass_B, w.leSetPass_C, w.leChPass_A,
                                                      w.leChPass_B, w.leChPass_C, w.lSetPass_A, w.lSetPass_B,
                                                      w.lSetPass_C, w.lChPass_A, w.lChPass_B, w.lChPass_C})
        x->setVisible(false);
    const QString maker = DgfEditionText(DgfText::SetPassMaker);
    w.lSetPass_Met->setText(maker);
    w.lChPass_Met->setText(maker);
}

// Called when the device has accepted a password. Without a pending level the acceptance did not
// come from this window and is ignored.
void TfRS_NewC::PasswordAcceptedHere()
{
    if (m_pendingLevel < 0)
        return;
    auto& flags = ParamExch().PassLevelFlags;
    // One level is open at a time: accepting Adm gives a flag at index 3 alone. The flags are kept
    // outside the window, so the next one enables the matching change field.
    flags.fill(false);
    flags[std::size_t(m_pendingLevel)] = true;
    m_pendingLevel = -1;
    const ProgramState& st = St();
    // The window closes itself only when neither of the two other password-related windows is
    // open.
    if (!st.DgfWinOpen && !st.FzlPassWinOpen)
        tCloseWin->start();
}

void PasswordAccepted()
{
    TfRS_NewC* w = RsNewCWindow();
    if (!w)
        return;
    w->PasswordAcceptedHere();
}

void ShowRS_NewC(QWidget* owner)
{
    // A stack object: it lives exactly as long as the modal run, and the destructor clears what is
    // left of it on return.
    TfRS_NewC win(owner ? owner : QApplication::activeWindow());
    win.setWindowState(win.windowState() | Qt::WindowMaximized);
    RunModal(win);
}

// Connects the window with the other modules. The lambdas capture nothing and look the window up
// when called, so one registration serves every later window and does little or nothing when none
// is open.
void RegisterRsNewCHooks()
{
    // The list of stored devices is drawn in this window's two lists.
    DeviceListHooks& d = DeviceListHook();
    d.ListsChanged = [] {
        if (TfRS_NewC* w = RsNewCWindow())
            w->ShowDeviceLists();
    };
    d.ShowPanels = [](bool show) {
        if (TfRS_NewC* w = RsNewCWindow())
            w->ShowExchangePanels(show);
    };
    d.ApplySelection = [] {
        if (TfRS_NewC* w = RsNewCWindow())
            if (const std::optional<QString> sel = LoadReadSelection())
                w->SetSelectionBoxes(*sel);
    };
    d.PrepareAfterScan = [] {
        if (TfRS_NewC* w = RsNewCWindow())
            w->EnableChangeEdits();
    };
    // Goes through the timer, because the caller may still be inside code started by this window.
    d.CloseExchangeWindow = [] {
        if (TfRS_NewC* w = RsNewCWindow())
            w->tCloseWin->start();
    };
    // The row of the list is put into the device model first, since the loader works from the
    // model. Without a window it loads the row the model already has.
    RsNewCHook().LoadSelectedDeviceFile = [] {
        if (TfRS_NewC* w = RsNewCWindow())
            SelectDeviceRow(w->lbCorrQVU->currentRow());
        LoadSelectedDeviceFile();
    };
    RsNewCHook().FindDeviceInList = [] {
        const TfRS_NewC* w = RsNewCWindow();
        // Without a window the answer is -1, the same as for a device that was not found.
        return w ? FindDeviceInList(w->ComboBox_TypeZept->currentText(), w->Edit_SerNum->text()) : -1;
    };
    CorrectHooks& c = CorrHook();
    c.newCStopLabel = [](bool shown, const QString& text) {
        if (TfRS_NewC* w = RsNewCWindow()) {
            w->lTM_Stop->setText(text);
            w->lTM_Stop->setVisible(shown);
        }
    };
    ModemHooks& m = ModemHook();
    m.NewCShowConnected = [](const QString& text) {
        if (TfRS_NewC* w = RsNewCWindow())
            w->ShowConnected(text);
    };
    m.NewCIdleText = [](const QString& text) {
        if (TfRS_NewC* w = RsNewCWindow())
            w->curEdit_Break->setText(text);
    };
    ClassicSeams& cs = ClassicSeam();
    cs.applyNewCorParamLevel = [](std::uint8_t level) {
        if (TfRS_NewC* w = RsNewCWindow()) {
            w->lViewCor->setText(DgfEditionText(DgfText::ViewedDevices));
            w->CheckBox_Look->setText(DgfEditionText(DgfText::DeviceSearch));
        }
        // Applies whether or not the window is open; level 0 locks the parameter fields and other
        // levels open them.
        SetParamFieldsEditable(level != 0);
    };
    cs.copyToNewCorParamWindow = [] { CopyParamsToEditFields(); };
    // The parameter write closes the window after an accepted password entry.
    ParamExchHook().closeExchangeWindow = PasswordAccepted;
    // The box on screen counts while the window is open, even before it is saved; otherwise the
    // stored flag is used.
    DirectAccessBoxHook() = [] {
        const TfRS_NewC* w = RsNewCWindow();
        return w ? w->chDirectAccess->isChecked() : LoadDirectAccessFlag();
    };
}
