/*
 * Runs a dialog that copies hourly task records from the module into a grid and a file, and
 * replays such files later. A live read starts at the read button, which opens the file and sends
 * the identification command. Hooks placed in ModHook() then start timers: the version step works
 * out the first page and requests it, and the page step stores a record and requests the next page
 * up to the stop hour. The flags TaskReadOn and TaskReadDone in the shared ProgramState decide
 * whether a page answer still counts. Replay needs no module and takes one record from memory per
 * timer tick.
 */
#include "link/TaskEExForm.h"

#include "common/Clock.h"
#include "common/NumConv.h"
#include "link/ModuleFrame.h"
#include "link/ModulePageTexts.h"
#include "link/ModuleWindows.h"
#include "link/TaskArchive.h"
#include "platform/FileChooser.h"
#include "platform/ModalRunner.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Hands back the same pointer in its own type, so a widget can be created, named and assigned in
// one expression.
template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The range matches the 24 hours of a day, the most pages one live read can ask for.
QProgressBar* bar(QWidget* parent, const char* name)
{
    auto* b = named(new QProgressBar(parent), name);
    b->setRange(0, 24);
    b->setValue(0);
    b->setTextVisible(false);
    return b;
}

QSpinBox* hourBox(QWidget* parent, const char* name, int value)
{
    auto* s = named(new QSpinBox(parent), name);
    s->setRange(0, 23);
    s->setValue(value);
    return s;
}
} // namespace

TfTaskEEx::TfTaskEEx(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fTaskEEx"));
    lStart = named(new QLabel(this), "lStart");
    seStart = hourBox(this, "seStart", 6);
    lStop = named(new QLabel(this), "lStop");
    seStop = hourBox(this, "seStop", 15);
    rxStartRdTaskEEx = named(new QPushButton(this), "rxStartRdTaskEEx");
    rxRdOldTask = named(new QPushButton(this), "rxRdOldTask");
    sbExit = named(new QPushButton(this), "sbExit");
    lBarWr = named(new QLabel(this), "lBarWr");
    PrBar_Wr = bar(this, "PrBar_Wr");
    lBarRd = named(new QLabel(this), "lBarRd");
    PrBar_Rd = bar(this, "PrBar_Rd");
    lLegend = named(new QLabel(this), "lLegend");
    // Column 0 holds the row names, so hour h stands in column h + 1, the numbering
    // DecodeTaskRecord uses too.
    sgTaskEEx = named(new QTableWidget(TaskRows, 1 + TaskHourColumns, this), "sgTaskEEx");
    sgTaskEEx->verticalHeader()->hide();
    sgTaskEEx->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 1; c <= TaskHourColumns; ++c)
        sgTaskEEx->setColumnWidth(c, 38);
    // All the rows in sight at once.
    sgTaskEEx->verticalHeader()->setDefaultSectionSize(sgTaskEEx->fontMetrics().height() + 8);
    // Heading, 21 rows and 4 pixels of slack: with a font 16 pixels high a row takes 24, so the
    // rows alone need 504.
    sgTaskEEx->setMinimumHeight(sgTaskEEx->horizontalHeader()->sizeHint().height() +
                                TaskRows * sgTaskEEx->verticalHeader()->defaultSectionSize() + 4);

    auto* top = new QHBoxLayout;
    auto* hours = new QGridLayout;
    hours->addWidget(lStart, 0, 0);
    hours->addWidget(lStop, 0, 1);
    hours->addWidget(seStart, 1, 0);
    hours->addWidget(seStop, 1, 1);
    top->addLayout(hours);
    for (QPushButton* b : {rxStartRdTaskEEx, rxRdOldTask, sbExit})
        top->addWidget(b);
    auto* bars = new QGridLayout;
    bars->addWidget(lBarWr, 0, 0);
    bars->addWidget(PrBar_Wr, 0, 1);
    bars->addWidget(lBarRd, 1, 0);
    bars->addWidget(PrBar_Rd, 1, 1);
    top->addLayout(bars, 1);
    top->addWidget(lLegend);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(sgTaskEEx, 1);
    resize(1260, 680);

    tInit = ModuleWindowTimer(this, "tInit", 50, true);
    tVersTIXA = ModuleWindowTimer(this, "tVersTIXA", 50, true);
    tRdEEx_Task = ModuleWindowTimer(this, "tRdEEx_Task", 50, true);
    tRdTaskF = ModuleWindowTimer(this, "tRdTaskF", 50);
    tContrRS = ModuleWindowTimer(this, "tContrRS", 100);
    connect(tInit, &QTimer::timeout, this, &TfTaskEEx::tInitTimer);
    connect(tVersTIXA, &QTimer::timeout, this, &TfTaskEEx::tVersTIXATimer);
    connect(tRdEEx_Task, &QTimer::timeout, this, &TfTaskEEx::tRdEEx_TaskTimer);
    connect(tRdTaskF, &QTimer::timeout, this, &TfTaskEEx::tRdTaskFTimer);
    connect(tContrRS, &QTimer::timeout, this, &TfTaskEEx::tContrRSTimer);
    connect(rxStartRdTaskEEx, &QPushButton::clicked, this, &TfTaskEEx::rxStartRdTaskEExClick);
    connect(rxRdOldTask, &QPushButton::clicked, this, &TfTaskEEx::rxRdOldTaskClick);
    connect(sbExit, &QPushButton::clicked, this, &QDialog::reject);

    // The hooks capture this window, so they must not outlive it. The version and page hooks leave
    // the real work to timers, which run it later from the event loop and not inside the caller.
    ModuleHooks& h = ModHook();
    h.TaskVersionTimer = [this] { tVersTIXA->start(); };
    h.TaskPageRead = [this] {
        step(PrBar_Rd);
        tRdEEx_Task->start();
    };
    h.TaskWriteProgress = [this] { step(PrBar_Wr); };
    St().TaskWinOpen = true;
    setCaptions();
    tInit->start();
}

// Clears the hooks because their lambdas hold this window's address; a call after destruction
// would reach a dead object. done() leaves them in place, so this is where they end.
TfTaskEEx::~TfTaskEEx()
{
    ModuleHooks& h = ModHook();
    h.TaskVersionTimer = nullptr;
    h.TaskPageRead = nullptr;
    h.TaskWriteProgress = nullptr;
}

void TfTaskEEx::setCaptions()
{
    setWindowTitle(PgTx(PgText::TaskCaption));
    lStart->setText(PgTx(PgText::TaskStart));
    lStop->setText(PgTx(PgText::TaskStop));
    rxStartRdTaskEEx->setText(PgTx(PgText::TaskRead));
    rxRdOldTask->setText(PgTx(PgText::TaskReadOld));
    sbExit->setText(PgTx(PgText::TaskExit));
    lBarWr->setText(PgTx(PgText::TaskBarWr));
    lBarRd->setText(PgTx(PgText::TaskBarRd));
    lLegend->setText(PgTx(PgText::TaskLegendClosed) + u'\n' + PgTx(PgText::TaskLegendOpen) + u'\n' +
                     PgTx(PgText::TaskLegendTm));
    QStringList heads{PgTx(PgText::TaskParam)};
    for (int h = 0; h < TaskHourColumns; ++h)
        heads << QString::number(h);
    sgTaskEEx->setHorizontalHeaderLabels(heads);
    // The name column becomes as wide as the longest of its heading and the 21 row names, plus 16
    // pixels of margin.
    int nameWidth = sgTaskEEx->fontMetrics().horizontalAdvance(heads.first());
    for (int r = 1; r <= TaskRows; ++r) {
        sgTaskEEx->setItem(r - 1, 0, new QTableWidgetItem(TaskRowName(r)));
        nameWidth = std::max(nameWidth, sgTaskEEx->fontMetrics().horizontalAdvance(TaskRowName(r)));
    }
    sgTaskEEx->setColumnWidth(0, nameWidth + 16);
}

void TfTaskEEx::tInitTimer()
{
    tInit->stop();
    move(0, 0);
    St().TaskWinOpen = true;
    setCaptions();
}

// Advances a bar by one and wraps round: after 24 the next value would be 25, above the maximum,
// so it returns to 0.
void TfTaskEEx::step(QProgressBar* b)
{
    const int next = b->value() + 1;
    b->setValue(next > b->maximum() ? 0 : next);
}

// Empties columns 1 to 24 and leaves the names in column 0. takeItem passes ownership to the
// caller, hence the delete; for an empty cell it gives null, which delete accepts.
void TfTaskEEx::clearHours()
{
    for (int c = 1; c <= TaskHourColumns; ++c)
        for (int r = 0; r < TaskRows; ++r)
            delete sgTaskEEx->takeItem(r, c);
}

// The grid takes ownership of the new items and deletes those they replace, so a second record for
// the same hour overwrites the first.
bool TfTaskEEx::showRecord(const QByteArray& record, int base)
{
    const auto column = DecodeTaskRecord(record, base);
    if (!column)
        return false;
    for (int r = 0; r < TaskRows; ++r)
        sgTaskEEx->setItem(r, column->column, new QTableWidgetItem(column->rows[r]));
    return true;
}

void TfTaskEEx::rxStartRdTaskEExClick()
{
    const int start = seStart->value(), stop = seStop->value();
    // Equal hours are allowed and read one page; a range running past midnight, such as 22 to 3,
    // is refused.
    if (start > 23 || stop > 23 || stop < start) {
        MsgBox(PgTx(PgText::TaskZone));
        return;
    }
    ProgramState& st = St();
    const QString name = TaskFileName(st.ModCmdIndex, st.ModTaskNum, st.ModTaskValue);
    // The name can be set only on a closed file, and an earlier read may have left this one open.
    m_file.close();
    m_file.setFileName(name);
    QDir().mkpath(QFileInfo(name).absolutePath());
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        MsgBox(PgTx(PgText::TaskFileError) + name);
        return;
    }
    m_stopHour = stop;
    clearHours();
    PrBar_Wr->setValue(0);
    PrBar_Rd->setValue(0);
    // Both flags must be set before the command goes out, because tRdEEx_TaskTimer drops page
    // answers unless a read is on and not done.
    st.TaskReadDone = false;
    st.TaskReadOn = true;
    step(PrBar_Wr);
    SendModuleCommand(ModCmd::Ident);
    tContrRS->start();
}

// Turns the start hour into a page once the module has identified itself. The year is cut to two
// digits, 2031 giving 31. With base 0 and start hour 6 the first page is 0 + 20 + 6 = 26.
void TfTaskEEx::tVersTIXATimer()
{
    tVersTIXA->stop();
    m_base = TaskArchiveVersionGate() ? TaskBasePage(NowDate().year() % 100) : 0;
    St().ModReadPage = std::uint16_t(TaskPageOfHour(m_base, seStart->value()));
    sendPageRead();
}

void TfTaskEEx::sendPageRead() { SendModuleCommand(ModCmd::ReadPage); }

void TfTaskEEx::tRdEEx_TaskTimer()
{
    tRdEEx_Task->stop();
    ProgramState& st = St();
    if (!st.TaskReadOn || st.TaskReadDone)
        return;
    const QByteArray record = st.ModAnswerData.left(TaskRecordSize);
    // A short answer is not a record: it is neither kept nor shown.
    if (record.size() == TaskRecordSize) {
        m_file.write(record);
        showRecord(record, m_base);
    }
    // The page advances even when the answer was too short to keep. With base 0 and hours 6 to 15
    // the pages run from 26 to 35; at 36 the read ends.
    st.ModReadPage += 1;
    if (st.ModReadPage <= TaskPageOfHour(m_base, m_stopHour)) {
        step(PrBar_Wr);
        sendPageRead();
        return;
    }
    endLiveRead();
}

// Shared end of a finished and a failed read. Setting TaskReadDone makes a late page answer
// harmless to the closed file, and the records written so far stay in it.
void TfTaskEEx::endLiveRead()
{
    tContrRS->stop();
    St().TaskReadDone = true;
    m_file.close();
}

// Polls the no-answer flag every 100 ms during a live read. The read is ended first, so this timer
// is already stopped when the message appears.
void TfTaskEEx::tContrRSTimer()
{
    if (!St().ModNoAnswer)
        return;
    endLiveRead();
    ErrorBox(PgTx(PgText::ExchangeError));
}

void TfTaskEEx::rxRdOldTaskClick()
{
    const QString chosen = ChooseFile(this, QStringLiteral("OpenDialog_Task"), false,
                                      ProgramPath(QLatin1String(TaskFolderRel)), PgTx(PgText::TskFilter), QString());
    if (chosen.isEmpty())
        return;
    QFile f(chosen);
    m_oldPath = chosen;
    m_oldShown = 0;
    // A file that cannot be opened counts as an empty one, so the first tick of tRdTaskF reports
    // that it has no records.
    m_old = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    m_oldAt = 0;
    clearHours();
    tRdTaskF->start();
}

void TfTaskEEx::tRdTaskFTimer()
{
    // Stops at the first incomplete record. In a file of 1100 bytes the records at 0 and 528 are
    // taken; at 1056 only 44 bytes remain and are ignored.
    if (m_oldAt + TaskRecordSize > m_old.size()) {
        tRdTaskF->stop();
        m_old.clear();
        if (m_oldShown == 0)
            ErrorBox(PgTx(PgText::TaskFileNoRecords) + m_oldPath);
        return;
    }
    // A stored record is shown in the day of its own page, whatever year the
    // window reads live.
    const QByteArray record = m_old.mid(m_oldAt, TaskRecordSize);
    // The record starts with its page number, from which the base of its day is found. Records
    // without a base, or refused by showRecord, are passed over and not counted.
    if (const auto base = TaskBaseOfPage(int(BytesToWord(record, 0))))
        m_oldShown += showRecord(record, *base) ? 1 : 0;
    m_oldAt += TaskRecordSize;
}

// QDialog's accept and reject both end here. The timers stop before the file closes and the shared
// flags drop, so no step of a running read follows.
void TfTaskEEx::done(int r)
{
    for (QTimer* t : {tInit, tVersTIXA, tRdEEx_Task, tRdTaskF, tContrRS})
        t->stop();
    m_file.close();
    ProgramState& st = St();
    st.TaskWinOpen = false;
    st.TaskReadOn = false;
    m_base = 0;
    ModResendTimer().stop();
    st.RxToModule = false;
    QDialog::done(r);
}

void ShowTaskEEx(QWidget* owner)
{
    // The window is a local object: when RunModal returns it is destroyed, and its destructor
    // releases the hooks.
    TfTaskEEx win(owner ? owner : QApplication::activeWindow());
    RunModal(win);
}
