/*
 * Shows the module's flags and telemetry in two grids and starts requests from a tool bar. While
 * the window lives, five entries of the shared ModHook() table point at it, so an answer arriving
 * during ShowSetQNS is decoded into the grids from St().ModAnswerData. A telemetry answer can ask
 * for one more query, which is held back until ShowSetQNS returns and is then sent and polled with
 * timers. The constructor saves the earlier hooks and the destructor puts them back; done() stops
 * the timers and clears RxToModule.
 */
#include "link/DiagFlagsForm.h"

#include "link/LinkHooks.h"
#include "link/LinkPort.h"
#include "link/ModuleDiag.h"
#include "link/ModuleFrame.h"
#include "link/ModuleSequence.h"
#include "link/ModuleTexts.h"
#include "link/NewCorLine.h"
#include "link/SerialPort.h"
#include "link/SetQnsForm.h"
#include "platform/ModalRunner.h"
#include "shell/Language.h"
#include "shell/LinkSettings.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int FlagGridRowsExtended = FlagRowsExtended + 1;   // with the heading row
constexpr int FlagGridRowsBasic = FlagRowsBasic + 1;
constexpr int WindowHeight = 600;

bool modemLine() { return LinkCfg().cbModem_MB; }

QTableWidget* makeGrid(QWidget* parent, const char* name, int valueWidth, int rowHeight, int rows)
{
    auto* g = new QTableWidget(rows, 2, parent);
    // Kept on the widget because fitColumns later needs it as the least width of column 1; the
    // column's current width may already have been stretched by a long text.
    g->setProperty("valueWidth", valueWidth);
    g->setObjectName(QString::fromLatin1(name));
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    // Rows must keep the default height: the fixed grid heights are worked out as row count times
    // that size.
    g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    g->verticalHeader()->setDefaultSectionSize(rowHeight);
    g->setColumnWidth(1, valueWidth);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::NoSelection);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return g;
}

// The columns keep their widths unless a text in the language needs more.
void fitColumns(QTableWidget* g)
{
    const int widths[2] = {300, g->property("valueWidth").toInt()};
    for (int col = 0; col < 2; ++col) {
        // Sizing to the contents may also shrink the column, so the least width is applied
        // afterwards. In column 0 a text needing 340 pixels gives 340, and one needing 120 gives
        // 300.
        g->resizeColumnToContents(col);
        g->setColumnWidth(col, std::max(widths[col], g->columnWidth(col)));
    }
    // The horizontal scroll bar is off, so the grid has to be wide enough for both columns and the
    // frame on both sides.
    g->setFixedWidth(g->columnWidth(0) + g->columnWidth(1) + 2 * g->frameWidth());
}

// Writes past the last row are dropped, so a text list longer than the grid does no harm. The item
// is made on the first write and then belongs to the table.
void setCell(QTableWidget* g, int row, int col, const QString& text)
{
    if (row >= g->rowCount())
        return;
    QTableWidgetItem* item = g->item(row, col);
    if (!item) {
        item = new QTableWidgetItem;
        g->setItem(row, col, item);
    }
    item->setText(text);
}

QString cell(QTableWidget* g, int row, int col)
{
    const QTableWidgetItem* item = g->item(row, col);
    return item ? item->text() : QString();
}

void headings(QTableWidget* g)
{
    setCell(g, 0, 0, ModTextK(ModTextRow::ParamName));
    setCell(g, 0, 1, ModTextK(ModTextRow::Meaning));
    for (int col = 0; col < 2; ++col) {
        QFont bold = g->font();
        bold.setBold(true);
        // item() is not null here because setCell has just created it; that holds as long as the
        // grid has its row 0.
        g->item(0, col)->setFont(bold);
        g->item(0, col)->setBackground(g->palette().button());
    }
}

// Column 1 of rows 1..n as a list, and back.
QStringList values(QTableWidget* g, int n)
{
    // The heading row is skipped, so list entry 0 is grid row 1. putValues uses the same shift,
    // and the two must stay in step.
    QStringList l;
    for (int r = 1; r <= n; ++r)
        l << cell(g, r, 1);
    return l;
}
void putValues(QTableWidget* g, const QStringList& l)
{
    for (int r = 0; r < l.size(); ++r)
        setCell(g, r + 1, 1, l[r]);
}

bool windowAvailable(const char* name) { return AskHook(LinkHook().WindowAvailable, false, QString::fromLatin1(name)); }
void launch(const char* name) { CallHook(LinkHook().LaunchWindow, QString::fromLatin1(name)); }
} // namespace

// Anything other than Yes counts as a refusal.
bool ConfirmCommand(const QString& text)
{
    const QString question = ModTextK(ModTextRow::Command) + text + ModTextK(ModTextRow::Execute);
    return MsgBox(question, QString(), MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes;
}

TfDiagFlags::TfDiagFlags(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fDiagFlags"));
    auto* lay = new QVBoxLayout(this);
    TB_FlTM = new QToolBar(this);
    TB_FlTM->setObjectName(QStringLiteral("TB_FlTM"));
    // Creates a button, stores it in the given member and connects it. A null slot leaves it
    // unconnected, as for TB_Exit, whose target is a QDialog slot and not a method of this class.
    auto tool = [this](QToolButton*& b, const char* name, void (TfDiagFlags::*slot)()) {
        b = new QToolButton(TB_FlTM);
        b->setObjectName(QString::fromLatin1(name));
        TB_FlTM->addWidget(b);
        if (slot)
            connect(b, &QToolButton::clicked, this, slot);
    };
    tool(TB_Flags, "TB_Flags", &TfDiagFlags::TB_FlagsClick);
    tool(TB_TM, "TB_TM", &TfDiagFlags::TB_TMClick);
    tool(TB_Task, "TB_Task", &TfDiagFlags::TB_TaskClick);
    tool(TB_setTM, "TB_setTM", &TfDiagFlags::TB_setTMClick);
    tool(tbResetModem, "tbResetModem", &TfDiagFlags::tbResetModemClick);
    tool(TB_NumSIM, "TB_NumSIM", &TfDiagFlags::TB_NumSIMClick);
    tool(ToolButton10, "ToolButton10", &TfDiagFlags::ToolButton10Click);
    tool(TB_Exit, "TB_Exit", nullptr);
    // Closing a visible dialog goes through reject() to done(), so the clean-up there runs for
    // this button too.
    connect(TB_Exit, &QToolButton::clicked, this, &QDialog::close);
    lay->addWidget(TB_FlTM);

    auto* grids = new QGridLayout;
    lFlags = new QLabel(this);
    lFlags->setObjectName(QStringLiteral("lFlags"));
    lTelem = new QLabel(this);
    lTelem->setObjectName(QStringLiteral("lTelem"));
    sgFlag_Tixa = makeGrid(this, "sgFlag_Tixa", 98, 17, FlagGridRowsExtended);
    sgTelem_Tixa = makeGrid(this, "sgTelem_Tixa", 125, 20, TelemetryRowCount + 1);
    grids->addWidget(lFlags, 0, 0, Qt::AlignLeft | Qt::AlignBottom);
    grids->addWidget(lTelem, 0, 1, Qt::AlignLeft | Qt::AlignBottom);
    grids->addWidget(sgFlag_Tixa, 1, 0, Qt::AlignLeft | Qt::AlignTop);
    grids->addWidget(sgTelem_Tixa, 1, 1, Qt::AlignLeft | Qt::AlignTop);
    grids->setRowStretch(2, 1);
    lay->addLayout(grids, 1);

    auto* phone = new QHBoxLayout;
    lNumPhone = new QLabel(this);
    lNumPhone->setObjectName(QStringLiteral("lNumPhone"));
    stNumPhone = new QLabel(UnfilledCell, this);
    stNumPhone->setObjectName(QStringLiteral("stNumPhone"));
    stNumPhone->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    stNumPhone->setMinimumWidth(120);
    phone->addWidget(lNumPhone);
    phone->addWidget(stNumPhone);
    phone->addStretch(1);
    lay->addLayout(phone);

    auto timer = [this](QTimer*& t, const char* name, int ms, void (TfDiagFlags::*slot)()) {
        t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setInterval(ms);
        connect(t, &QTimer::timeout, this, slot);
    };
    timer(tInit, "tInit", 50, &TfDiagFlags::tInitTimer);
    timer(tStartTask, "tStartTask", 100, &TfDiagFlags::tStartTaskTimer);
    timer(tKontrPassWr, "tKontrPassWr", 100, &TfDiagFlags::tKontrPassWrTimer);
    timer(tContrRS_PassWrPP, "tContrRS_PassWrPP", 50, &TfDiagFlags::tContrRS_PassWrPPTimer);
    // These three fire once per start. tContrRS_PassWrPP is left repeating because it polls for an
    // answer until endPassWrQuery stops it.
    tInit->setSingleShot(true);
    tStartTask->setSingleShot(true);
    tKontrPassWr->setSingleShot(true);

    // The answers of the requests this window starts come back here.
    m_prevHooks = std::make_unique<ModuleHooks>(ModHook());
    // The copy above must be taken before these assignments, or the destructor would put this
    // window's own lambdas back. They capture `this`, so they must not outlive the window.
    ModuleHooks& h = ModHook();
    h.DecodeFlagAnswer = [this] { DecodeFlagAnswer(); };
    h.DecodeTelemetryAnswer = [this] { DecodeTelemetryAnswer(); };
    h.SetFlagRows = [this] { SetFlagRows(); };
    h.ShowPhoneNumber = [this](std::uint32_t n) { stNumPhone->setText(QString::number(n)); };
    h.StartTaskArchive = [this] { tStartTask->start(); };

    InitFlagGrids();
    SetDiagCaptions();
    SetDiagHints();
    tInit->start();
}

// Puts back just the five entries the constructor replaced, not the whole table, so a change made
// to another hook while the window was open survives.
TfDiagFlags::~TfDiagFlags()
{
    if (m_prevHooks) {
        ModuleHooks& h = ModHook();
        h.DecodeFlagAnswer = m_prevHooks->DecodeFlagAnswer;
        h.DecodeTelemetryAnswer = m_prevHooks->DecodeTelemetryAnswer;
        h.SetFlagRows = m_prevHooks->SetFlagRows;
        h.ShowPhoneNumber = m_prevHooks->ShowPhoneNumber;
        h.StartTaskArchive = m_prevHooks->StartTaskArchive;
    }
}

// Runs from the event loop, about 50 ms after construction. InitFlagGrids comes after
// setFlagRowCount because it may cut the grid down to the basic rows again.
void TfDiagFlags::tInitTimer()
{
    tInit->stop();
    St().ModPhoneNumber = 0;
    move(0, 0);
    St().RxToModule = true;
    setFlagRowCount(FlagGridRowsExtended);
    resize(width(), WindowHeight);
    InitFlagGrids();
    SetDiagHints();
    SetDiagCaptions();
}

// Sets the row count and fixes the height to match, for example 10 rows of 17 pixels make 170 plus
// the frame. Rows cut off lose their texts; rows added again start with an empty value.
void TfDiagFlags::setFlagRowCount(int rows)
{
    const int before = sgFlag_Tixa->rowCount();
    sgFlag_Tixa->setRowCount(rows);
    for (int r = before; r < rows; ++r)
        setCell(sgFlag_Tixa, r, 1, QString());
    sgFlag_Tixa->setFixedHeight(rows * sgFlag_Tixa->verticalHeader()->defaultSectionSize() +
                                2 * sgFlag_Tixa->frameWidth());
}

// Fills headings and row names, and may be called repeatedly: values in rows that remain are kept.
// Each row name takes three table entries, so row 1 reads entry 0 and row 4 reads entry 9.
void TfDiagFlags::InitFlagGrids()
{
    headings(sgFlag_Tixa);
    headings(sgTelem_Tixa);
    sgTelem_Tixa->setFixedHeight(sgTelem_Tixa->rowCount() * sgTelem_Tixa->verticalHeader()->defaultSectionSize() +
                                 2 * sgTelem_Tixa->frameWidth());
    for (int r = 1; r <= TelemetryRowCount; ++r)
        setCell(sgTelem_Tixa, r, 0, Tx(TelemetryRowTexts, 3 * (r - 1)));
    // The grid must be at full length before the names are written, since setCell ignores rows it
    // does not have. It is cut to the basic rows only afterwards.
    setFlagRowCount(FlagGridRowsExtended);
    for (int r = 1; r <= FlagRowsExtended; ++r)
        setCell(sgFlag_Tixa, r, 0, Tx(FlagRowTexts, 3 * (r - 1)));
    if (!IsNewFlagLayout() || St().Edition == 3)
        setFlagRowCount(FlagGridRowsBasic);
    // Comes last so that the widths take account of all names and headings.
    fitColumns(sgFlag_Tixa);
    fitColumns(sgTelem_Tixa);
}

// Follows the layout flag in the program state. The list DecodeFlagAnswer builds is as long as the
// grid at that moment, so the row count has to be right before the flags are decoded.
void TfDiagFlags::SetFlagRows()
{
    if (St().ModExtendedFlags) {
        setFlagRowCount(FlagGridRowsExtended);
        resize(width(), WindowHeight);
    } else {
        setFlagRowCount(FlagGridRowsBasic);
    }
}

void TfDiagFlags::DecodeFlagAnswer()
{
    // The decoder gets the texts now shown and changes them in place, so an entry it does not
    // touch keeps its old text.
    QStringList l = values(sgFlag_Tixa, sgFlag_Tixa->rowCount() - 1);
    DecodeFlagPayload(St().ModAnswerData, l);
    putValues(sgFlag_Tixa, l);
    fitColumns(sgFlag_Tixa);
}

// Called through the hook while runRequest is still inside ShowSetQNS. It therefore only notes
// that a further query is wanted, and runRequest starts it after the return.
void TfDiagFlags::DecodeTelemetryAnswer()
{
    QStringList l = values(sgTelem_Tixa, TelemetryRowCount);
    DecodeTelemetryPayload(St().ModAnswerData, St().ModExtendedFlags, l);
    putValues(sgTelem_Tixa, l);
    fitColumns(sgTelem_Tixa);
    // The query goes out once the polling window has finished with the line.
    m_passWrPending = St().ModPassWrQuery;
}

// The order is also the index into DiagButtonTexts and DiagHintTexts. Moving a button here without
// moving its texts would give it another button's caption and hint.
std::array<QToolButton*, DiagButtonCount> TfDiagFlags::buttons() const
{
    return {TB_Flags, TB_TM, TB_Task, TB_setTM, tbResetModem, TB_NumSIM, ToolButton10, TB_Exit};
}

void TfDiagFlags::SetDiagHints()
{
    // Three entries per button: the first takes entry 0, the third, TB_Task, takes entry 6.
    for (int i = 0; QToolButton* b : buttons())
        b->setToolTip(Tx(DiagHintTexts, 3 * i++));
}

void TfDiagFlags::SetDiagCaptions()
{
    for (int i = 0; QToolButton* b : buttons())
        b->setText(Tx(DiagButtonTexts, 3 * i++));
    setWindowTitle(ModTextK(ModTextRow::Caption));
    lFlags->setText(ModTextK(ModTextRow::Flags));
    lTelem->setText(ModTextK(ModTextRow::Telemetry));
    lNumPhone->setText(ModTextK(ModTextRow::PhoneNumber));
}

// Common path of the flag and telemetry buttons. On a modem line the port is closed first; a
// direct line is left as it is.
void TfDiagFlags::runRequest(int kind)
{
    St().ModemHangupTicks = BreakTimeTicks();
    if (modemLine())
        CloseLinkPort();
    // Cleared before the request and tested after it, so a wish left from an earlier answer cannot
    // start a query when this request brings none.
    m_passWrPending = false;
    ShowSetQNS(std::uint8_t(kind), this);
    if (m_passWrPending)
        tKontrPassWr->start();
}

void TfDiagFlags::TB_FlagsClick() { runRequest(QnsKind::Flags); }

void TfDiagFlags::TB_TMClick() { runRequest(QnsKind::Telemetry); }

// With the archive window present this only starts the request. The window itself is opened later,
// when the StartTaskArchive hook starts tStartTask.
void TfDiagFlags::TB_TaskClick()
{
    // Reading the archive is pointless while its window is not part of the program.
    if (!windowAvailable("ShowTaskEEx")) {
        launch("ShowTaskEEx");
        return;
    }
    // Closed on a direct line as well, unlike in runRequest.
    CloseLinkPort();
    ShowSetQNS(QnsKind::TaskVersion, this);
}

// The question comes before the port is closed, so a refusal leaves the line untouched.
void TfDiagFlags::confirmThenRun(int textRow, int kind)
{
    if (!ConfirmCommand(ModTextK(textRow)))
        return;
    if (modemLine())
        CloseLinkPort();
    ShowSetQNS(std::uint8_t(kind), this);
}

void TfDiagFlags::TB_setTMClick()
{
    St().ModemHangupTicks = BreakTimeTicks();
    confirmThenRun(ModTextRow::TelemetryJob, QnsKind::TelemetryToServer);
}

void TfDiagFlags::tbResetModemClick() { confirmThenRun(ModTextRow::RestartJob, QnsKind::Restart); }

void TfDiagFlags::TB_NumSIMClick()
{
    if (modemLine())
        CloseLinkPort();
    launch("ShowWrSIM_Ph");
}

void TfDiagFlags::ToolButton10Click()
{
    // Tested before the question, so the user is not asked to confirm a command that a modem line
    // cannot carry out.
    if (modemLine()) {
        ErrorBox(ModTextK(ModTextRow::DirectOnly));
        return;
    }
    if (ConfirmCommand(ModTextK(ModTextRow::ModemControl)))
        launch("ShowContrMod");
}

void TfDiagFlags::tStartTaskTimer()
{
    tStartTask->stop();
    launch("ShowTaskEEx");
}

// Sends the query that runRequest postponed. The port may be closed by now, so it is opened again
// when needed.
void TfDiagFlags::tKontrPassWrTimer()
{
    tKontrPassWr->stop();
    ProgramState& st = St();
    // Zero means "no answer yet" to the poll. It must be set before sending, or an earlier result
    // would be taken for the new one.
    st.ModPassWrState = 0;
    st.RxToModule = true;
    if (!PortIsOpen())
        OpenCorrLine();
    SendModuleCommand(ModCmd::PassWrQuery);
    tContrRS_PassWrPP->start();
}

// Runs every 50 ms until there is a result or the exchange is given up. State 1 shows as banned,
// any other non-zero state as allowed. The result is looked at first, so it wins if the no-answer
// flag is set as well.
void TfDiagFlags::tContrRS_PassWrPPTimer()
{
    const ProgramState& st = St();
    if (st.ModPassWrState != 0) {
        endPassWrQuery();
        setCell(sgTelem_Tixa, TelemetryPassWrRow, 1,
                ModTextK(st.ModPassWrState == 1 ? ModTextRow::WriteBanned : ModTextRow::WriteAllowed));
        fitColumns(sgTelem_Tixa);
        return;
    }
    // The resend timer gave up: the module did not answer.
    if (st.ModNoAnswer) {
        // The timers stop before the message box opens: the box runs its own event loop, and a
        // live poll would keep opening further boxes.
        endPassWrQuery();
        ErrorBox(PassWrNoAnswerText());
    }
}

// Ends both halves of the query, the poll here and the shared timer that repeats the command.
// Stopping just the poll would leave the command repeating.
void TfDiagFlags::endPassWrQuery()
{
    tContrRS_PassWrPP->stop();
    ModResendTimer().stop();
}

void TfDiagFlags::done(int r)
{
    tInit->stop();
    tStartTask->stop();
    tKontrPassWr->stop();
    // The resend timer is shared, so it is stopped here only if this window's own query is
    // running.
    if (tContrRS_PassWrPP->isActive())
        endPassWrQuery();
    St().RxToModule = false;
    QDialog::done(r);
}

void ShowDiagFlags(QWidget* owner)
{
    // The window lives on the stack, so its destructor gives the hooks back before this function
    // returns. Without an owner the active window becomes the parent.
    TfDiagFlags win(owner ? owner : QApplication::activeWindow());
    RunModal(win);
}
