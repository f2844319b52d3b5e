/*
 * Edits the module's table of phones, IP addresses and ports in a grid and moves it to and from
 * the module through a modal progress window. Opening the grid starts a timer whose handler blanks
 * the cells and launches a read; the menu starts later reads and writes through the same
 * ShowWrRd_CSD_GPRS. The progress window is a small state machine: its timers poll flags in the
 * shared ProgramState instead of blocking for an answer. The two windows meet through g_open, and
 * each cleans up in done().
 */
#include "link/CsdGprsForm.h"

#include "link/DiagFlagsForm.h"
#include "link/ModuleFrame.h"
#include "link/ModulePageTexts.h"
#include "link/ModuleTexts.h"
#include "link/ModuleWindows.h"
#include "platform/FileChooser.h"
#include "platform/ModalRunner.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/SaveText.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
TfCSD_GPRS* g_open = nullptr;

constexpr int WriteDelaySeconds = 5;
constexpr std::array<int, 4> ColumnWidths = {64, 123, 141, 64};

QString workFolder() { return ProgramPath(QStringLiteral("Work/")); }

void closeModuleExchange()
{
    ModResendTimer().stop();
    St().RxToModule = false;
}
} // namespace

// The menu entries and labels are made without text because setCaptions fills them in, at the end
// of this constructor and again when tInit fires.
TfCSD_GPRS::TfCSD_GPRS(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fCSD_GPRS"));
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    miRead = MainMenu->addAction(QString());
    miWrite = MainMenu->addAction(QString());
    miSample = MainMenu->addMenu(QString());
    miSave = miSample->addAction(QString());
    miLoad = miSample->addAction(QString());
    miExit = MainMenu->addAction(QString());

    sgCSD_GPRS = new QTableWidget(CsdGprsRows, 4, this);
    sgCSD_GPRS->setObjectName(QStringLiteral("sgCSD_GPRS"));
    sgCSD_GPRS->verticalHeader()->hide();
    for (int c = 0; c < 4; ++c)
        sgCSD_GPRS->setColumnWidth(c, ColumnWidths[c]);
    sgCSD_GPRS->horizontalHeader()->setStretchLastSection(true);
    lTime_Out = new QLabel(this);
    lTime_Out->setObjectName(QStringLiteral("lTime_Out"));
    leTime_Out = new QLineEdit(this);
    leTime_Out->setObjectName(QStringLiteral("leTime_Out"));
    leTime_Out->setMaximumWidth(80);
    lTime_Out->setBuddy(leTime_Out);

    auto* lay = new QVBoxLayout(this);
    lay->setMenuBar(MainMenu);
    auto* timeout = new QHBoxLayout;
    timeout->addWidget(lTime_Out);
    timeout->addWidget(leTime_Out);
    timeout->addStretch(1);
    lay->addLayout(timeout);
    lay->addWidget(sgCSD_GPRS, 1);
    const int rowsHeight = sgCSD_GPRS->horizontalHeader()->sizeHint().height() +
                           CsdGprsRows * sgCSD_GPRS->verticalHeader()->defaultSectionSize() + 4;
    sgCSD_GPRS->setMinimumSize(ColumnWidths[0] + ColumnWidths[1] + ColumnWidths[2] + ColumnWidths[3] + 4,
                               rowsHeight);

    connect(miRead, &QAction::triggered, this, &TfCSD_GPRS::ReadClick);
    connect(miWrite, &QAction::triggered, this, &TfCSD_GPRS::WriteClick);
    connect(miSave, &QAction::triggered, this, &TfCSD_GPRS::SaveClick);
    connect(miLoad, &QAction::triggered, this, &TfCSD_GPRS::LoadClick);
    connect(miExit, &QAction::triggered, this, &QDialog::reject);

    // The first read is put off to a timer because it opens a modal window of its own; started
    // directly here, it would run before this window is shown.
    tInit = ModuleWindowTimer(this, "tInit", 250, true);
    connect(tInit, &QTimer::timeout, this, &TfCSD_GPRS::tInitTimer);
    setCaptions();
    g_open = this;
    tInit->start();
}

TfCSD_GPRS::~TfCSD_GPRS()
{
    // A newer window may have taken the pointer over; its registration must survive the end of
    // this one.
    if (g_open == this)
        g_open = nullptr;
}

void TfCSD_GPRS::setCaptions()
{
    setWindowTitle(PgTx(PgText::CsdCaption));
    miRead->setText(PgTx(PgText::Reading));
    miWrite->setText(PgTx(PgText::Recording));
    miSample->setTitle(PgTx(PgText::Sample));
    miSave->setText(PgTx(PgText::Save));
    miLoad->setText(PgTx(PgText::Load));
    miExit->setText(PgTx(PgText::Exit));
    lTime_Out->setText(PgTx(PgText::CsdTimeout));
    sgCSD_GPRS->setHorizontalHeaderLabels(
        {QStringLiteral("N"), PgTx(PgText::CsdPhone), PgTx(PgText::CsdIp), PgTx(PgText::CsdPort)});
    // A heading wider than its column in the language widens the column.
    for (int c = 0; c < 4; ++c)
        sgCSD_GPRS->setColumnWidth(c, std::max(ColumnWidths[c], sgCSD_GPRS->horizontalHeader()->sectionSizeHint(c)));
}

// Blanks the grid, then reads the module without asking. The time-out of the blank table is an
// empty string, so after a failed read the edit stays blank, and a write from that state sends the
// default of 60.
void TfCSD_GPRS::tInitTimer()
{
    tInit->stop();
    setCaptions();
    CsdGprsTable empty;
    for (auto& row : empty.rows)
        row = {EmptyCell, EmptyCell, EmptyCell};
    showTable(empty);
    // Column 0 holds the fixed row numbers 1 to 16; showTable and table() work on columns 1 to 3,
    // so these items are set just once.
    for (int r = 0; r < CsdGprsRows; ++r) {
        auto* n = new QTableWidgetItem(QString::number(r + 1));
        n->setFlags(n->flags() & ~Qt::ItemIsEditable);
        sgCSD_GPRS->setItem(r, 0, n);
    }
    ShowWrRd_CSD_GPRS(2);
}

// Cell c of a row comes from grid column c + 1. A missing item and a cell of blanks both become
// EmptyCell, so callers meet one mark for an empty cell.
CsdGprsTable TfCSD_GPRS::table() const
{
    CsdGprsTable t;
    t.timeout = leTime_Out->text();
    for (int r = 0; r < CsdGprsRows; ++r)
        for (int c = 0; c < 3; ++c) {
            const QTableWidgetItem* item = sgCSD_GPRS->item(r, c + 1);
            const QString text = item ? item->text().trimmed() : QString();
            t.rows[r][c] = text.isEmpty() ? EmptyCell : text;
        }
    return t;
}

void TfCSD_GPRS::showTable(const CsdGprsTable& t)
{
    leTime_Out->setText(t.timeout);
    for (int r = 0; r < CsdGprsRows; ++r)
        for (int c = 0; c < 3; ++c)
            sgCSD_GPRS->setItem(r, c + 1, new QTableWidgetItem(t.rows[r][c]));
}

void TfCSD_GPRS::ReadClick()
{
    if (ConfirmCommand(PgTx(PgText::CsdAskRead)))
        ShowWrRd_CSD_GPRS(2);
}

// What is sent is the grid as it stands when WriteStep builds the page, not a copy taken here.
void TfCSD_GPRS::WriteClick()
{
    if (ConfirmCommand(PgTx(PgText::CsdAskWrite)))
        ShowWrRd_CSD_GPRS(1);
}

void TfCSD_GPRS::SaveClick()
{
    const QString chosen = ChooseFile(this, QStringLiteral("SaveDialog_CSD"), true, workFolder(),
                                      PgTx(PgText::CsgFilter), QLatin1String(CsgDefaultName));
    if (chosen.isEmpty())
        return;
    // The extension is settled first so that the overwrite question is about the file that will
    // really be written.
    const QString path = WithExtension(chosen, QLatin1String(CsgExtension));
    if (!MayOverwrite(path, ExistsGap::Blank))
        return;
    if (!SaveCsgFile(path, table())) {
        ErrorBox(PgTx(PgText::TaskFileError) + path);
        return;
    }
    MsgBox(PgTx(PgText::CsgSaved));
}

void TfCSD_GPRS::LoadClick()
{
    const QString chosen = ChooseFile(this, QStringLiteral("OpenDialog_CSD"), false, workFolder(),
                                      PgTx(PgText::CsgFilter), QString());
    if (chosen.isEmpty())
        return;
    // Loading starts from the grid's present contents, since a template with missing or malformed
    // lines leaves those rows alone. Nothing goes to the module until WriteClick.
    CsdGprsTable t = table();
    if (LoadCsgFile(chosen, t))
        showTable(t);
}

// tInit is stopped first: closing within its 250 ms would otherwise leave the opening read due to
// start for a window already closed.
void TfCSD_GPRS::done(int r)
{
    tInit->stop();
    closeModuleExchange();
    // Later page reads of other windows are theirs again.
    St().CsdGprsSupported = false;
    QDialog::done(r);
}

void ShowCSD_GPRS(QWidget* owner)
{
    TfCSD_GPRS win(owner ? owner : QApplication::activeWindow());
    RunModal(win);
}

// ---- progress window ------------------------------------------------------------

TfWrRd_CSD_GPRS::TfWrRd_CSD_GPRS(int mode, TfCSD_GPRS* table, QWidget* parent)
    : QDialog(parent), m_mode(mode), m_table(table)
{
    setObjectName(QStringLiteral("fWrRd_CSD_GPRS"));
    setWindowTitle(QStringLiteral("CSD-GPRS"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    lRegWrk_CSD_GPRS = new QLabel(this);
    lRegWrk_CSD_GPRS->setObjectName(QStringLiteral("lRegWrk_CSD_GPRS"));
    lRegWrk_CSD_GPRS->setAlignment(Qt::AlignCenter);
    lTimeStep = new QLabel(this);
    lTimeStep->setObjectName(QStringLiteral("lTimeStep"));
    lTimeStep->setAlignment(Qt::AlignCenter);
    ProgBar_CSD_GPRS = new QProgressBar(this);
    ProgBar_CSD_GPRS->setObjectName(QStringLiteral("ProgBar_CSD_GPRS"));
    ProgBar_CSD_GPRS->setRange(0, 30);
    ProgBar_CSD_GPRS->setValue(0);
    ProgBar_CSD_GPRS->setTextVisible(false);
    lStop = new QLabel(SetQnsText(SetQnsRow::StopHint), this);
    lStop->setObjectName(QStringLiteral("lStop"));
    lStop->setAlignment(Qt::AlignCenter);
    auto* lay = new QVBoxLayout(this);
    for (QWidget* w : std::initializer_list<QWidget*>{lRegWrk_CSD_GPRS, lTimeStep, ProgBar_CSD_GPRS, lStop})
        lay->addWidget(w);
    setMinimumWidth(360);

    tStart = ModuleWindowTimer(this, "tStart", 100, true);
    tStep = ModuleWindowTimer(this, "tStep", 1000);
    tWr_SCD_GPRS = ModuleWindowTimer(this, "tWr_SCD_GPRS", 100);
    tRd_SCD_GPRS = ModuleWindowTimer(this, "tRd_SCD_GPRS", 100);
    connect(tStart, &QTimer::timeout, this, &TfWrRd_CSD_GPRS::tStartTimer);
    connect(tStep, &QTimer::timeout, this, &TfWrRd_CSD_GPRS::tStepTimer);
    connect(tWr_SCD_GPRS, &QTimer::timeout, this, &TfWrRd_CSD_GPRS::WriteStep);
    connect(tRd_SCD_GPRS, &QTimer::timeout, this, &TfWrRd_CSD_GPRS::ReadStep);
    tStart->start();
}

void TfWrRd_CSD_GPRS::tStartTimer()
{
    m_step = m_ticks = m_seconds = 0;
    lRegWrk_CSD_GPRS->setText(PgTx(m_mode == 1 ? PgText::CsdJobWrite : PgText::CsdJobRead));
    lTimeStep->setText(QStringLiteral("00") + PgTx(PgText::Seconds));
    tStep->start();
    (m_mode == 1 ? tWr_SCD_GPRS : tRd_SCD_GPRS)->start();
}

// The bar shows activity, not progress: it climbs to 30 and drops to 0 on the next second. The
// clock has at least two digits, so 7 gives "07" and 100 stays "100".
void TfWrRd_CSD_GPRS::tStepTimer()
{
    ++m_seconds;
    ++m_ticks;
    lTimeStep->setText(QStringLiteral("%1").arg(m_seconds, 2, 10, QLatin1Char('0')) + PgTx(PgText::Seconds));
    const int next = ProgBar_CSD_GPRS->value() + 1;
    ProgBar_CSD_GPRS->setValue(next > ProgBar_CSD_GPRS->maximum() ? 0 : next);
}

bool TfWrRd_CSD_GPRS::failed()
{
    if (!St().ModNoAnswer)
        return false;
    ErrorBox(PgTx(PgText::ExchangeError));
    done(QDialog::Rejected);
    return true;
}

// Runs on each 100 ms tick and returns at once: m_step 0 sends the unlock, 1 lets five one-second
// ticks pass, 2 polls for the acknowledgement of the page.
void TfWrRd_CSD_GPRS::WriteStep()
{
    ProgramState& st = St();
    switch (m_step) {
    case 0:
        st.ModAck = false;
        // Without the maker's check rule nothing is sent; the user is told.
        if (!SendModuleCommand(ModCmd::Unlock)) {
            done(QDialog::Rejected);
            return;
        }
        m_step = 1;
        return;
    case 1:
        // The module takes the page some seconds after the unlock, answered or not.
        if (m_ticks < WriteDelaySeconds)
            return;
        // SendModuleCommand gets only the command code, so the page number and contents must stand
        // in the shared state before it is called.
        st.ModWritePage = CsdGprsPage;
        st.CsdGprsText = CsdGprsPageBytes(m_table->table());
        // The edit is brought in line with what is sent: a typed 500 lies outside 30..240, goes
        // out as 60 and is then shown as 60.
        m_table->leTime_Out->setText(QString::number(CsdGprsTimeout(m_table->leTime_Out->text())));
        // Drops an acknowledgement the unlock may have earned; step 2 also checks the command, so
        // only the page's own counts.
        st.ModAck = false;
        SendModuleCommand(ModCmd::WritePage);
        m_step = 2;
        return;
    default:
        if (st.ModAck && st.ModAnswerCmd == ModCmd::WritePage) {
            // Stopped before the message box, or a tick arriving while the box is open could enter
            // this branch again.
            tWr_SCD_GPRS->stop();
            MsgBox(PgTx(PgText::CsdWritten));
            done(QDialog::Accepted);
            return;
        }
        failed();
    }
}

void TfWrRd_CSD_GPRS::ReadStep()
{
    ProgramState& st = St();
    if (m_step == 0) {
        st.ModAck = false;
        st.ModReadPage = CsdGprsPage;
        // Leftovers of an earlier exchange are cleared before the request goes out, so that they
        // cannot be parsed as this page.
        st.ModRxBuf.clear();
        st.ModAnswerData.clear();
        SendModuleCommand(ModCmd::ReadPage);
        m_step = 1;
        return;
    }
    // The page's own answer, whether or not the gate made it an acknowledgement.
    if (st.ModAnswerOk && st.ModAnswerCmd == ModCmd::ReadPage) {
        tRd_SCD_GPRS->stop();
        // The parser is given the shown table, so a row whose entry is damaged or incomplete keeps
        // its present text.
        CsdGprsTable t = m_table->table();
        if (ParseCsdGprsTable(st.ModAnswerData, t))
            m_table->showTable(t);
        done(QDialog::Accepted);
        return;
    }
    failed();
}

void TfWrRd_CSD_GPRS::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F10 || e->key() == Qt::Key_Space) {
        done(QDialog::Rejected);
        return;
    }
    QDialog::keyPressEvent(e);
}

// Success, failure and the stop keys end here. The timers are stopped before the dialog closes, so
// no further step can touch m_table or send a command.
void TfWrRd_CSD_GPRS::done(int r)
{
    for (QTimer* t : {tStart, tStep, tWr_SCD_GPRS, tRd_SCD_GPRS})
        t->stop();
    // An abandoned job leaves no request repeating behind it.
    ModResendTimer().stop();
    QDialog::done(r);
}

// The open table serves both as the data to work on and as the parent. True means that the job was
// run, not that the module answered.
bool ShowWrRd_CSD_GPRS(int mode)
{
    if (!g_open)
        return false;
    St().CsdGprsMode = std::uint8_t(mode);
    TfWrRd_CSD_GPRS win(mode, g_open, g_open);
    RunModal(win);
    return true;
}
