/*
 * Shows the poll journal in a modal dialog that fills itself. ShowJoin stores the report kind in
 * the shared program state, takes the single dialog held in g_join, starts its one-shot timer and
 * runs it modally. The timer handler then picks the report, has JoinLines read and format the
 * entries, and closes the dialog when there are none.
 */
#include "database/Join.h"

#include "database/ChargBD.h"
#include "database/JoinLines.h"
#include "link/ColoredLine.h"
#include "platform/ModalRunner.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

#include <QKeyEvent>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

TfJoin* g_join = nullptr;

QColor colourOf(Ink ink)
{
    switch (ink) {
    case Ink::Blue: return Qt::blue;
    case Ink::Red: return Qt::red;
    default: return Qt::black;
    }
}

QString cell(const QTableWidget* grid, int row, int col)
{
    // item() gives null for a cell never filled and for row -1 (no current row), so both read as
    // empty text.
    const QTableWidgetItem* item = grid->item(row, col);
    return item ? item->text() : QString();
}

}   // namespace

TfJoin::TfJoin(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fJoin"));
    setWindowTitle(JoinTx(JoinText::Caption));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    RichEdit_Join = new QTextEdit(this);
    RichEdit_Join->setObjectName(QStringLiteral("RichEdit_Join"));
    RichEdit_Join->setReadOnly(true);
    RichEdit_Join->setLineWrapMode(QTextEdit::NoWrap);
    // The text edit can hold the focus and then gets the key releases before the dialog does, so
    // Escape has to be caught there too.
    RichEdit_Join->installEventFilter(this);
    lay->addWidget(RichEdit_Join);
    Timer_Init = new QTimer(this);
    Timer_Init->setInterval(100);
    Timer_Init->setSingleShot(true);
    connect(Timer_Init, &QTimer::timeout, this, &TfJoin::Timer_InitTimer);
    resize(750, 500);
}

TfJoin::~TfJoin()
{
    // When a parent deletes the dialog, this keeps g_join from dangling, so MakeJoin can build a
    // new one and DestroyJoin does not delete twice.
    if (g_join == this)
        g_join = nullptr;
}

namespace {
void showLines(QTextEdit* edit, const std::vector<InkLine>& lines)
{
    for (const InkLine& l : lines)
        AppendColoredLine(edit, l.text, colourOf(l.ink));
}
}   // namespace

bool TfJoin::ShowScheduleRowJournal()
{
    RichEdit_Join->clear();
    ScheduleRowRef row;
    QString result;
    if (TfChargBD* w = ChargBDWindow()) {
        // With no row selected all texts stay empty. The empty result then counts as a row that
        // has not run, and the no-data box appears.
        const QTableWidget* grid = w->StringGrid_TimeList;
        const int r = grid->currentRow();
        row = {cell(grid, r, 0), cell(grid, r, 1), cell(grid, r, 2), cell(grid, r, 3)};
        result = cell(grid, r, 5);
    }
    // A row that has not run has nothing in the journal: it is not read.
    const std::vector<JournalEntry> entries =
        ScheduleRowHasEntries(result) ? ReadRowJournal(row.number) : std::vector<JournalEntry>{};
    if (entries.empty()) {
        ErrorBox(JoinTx(JoinText::NoData));
        return false;
    }
    showLines(RichEdit_Join, RowJournalLines(row, entries));
    return true;
}

bool TfJoin::ShowDayJournal()
{
    RichEdit_Join->clear();
    const std::vector<JournalEntry> entries = ReadDayJournal();
    if (entries.empty()) {
        ErrorBox(JoinTx(JoinText::NoData));
        return false;
    }
    showLines(RichEdit_Join, DayJournalLines(entries));
    return true;
}

void TfJoin::Timer_InitTimer()
{
    Timer_Init->stop();
    const bool whole = St().JoinMode == 1;
    // The row report has four columns and the day report eight, hence the narrower window for a
    // row.
    resize(whole ? 750 : 500, height());
    if (!(whole ? ShowDayJournal() : ShowScheduleRowJournal()))
        reject();
}

void TfJoin::keyReleaseEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape)
        reject();
    else
        QDialog::keyReleaseEvent(e);
}

bool TfJoin::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == RichEdit_Join && e->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        reject();
        // Returning true ends the event here, so it does not travel on to the dialog and reject a
        // second time.
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

TfJoin* JoinWindow() { return g_join; }

TfJoin& MakeJoin(QWidget* parent)
{
    // The parent counts only for the call that creates the dialog; later calls return the existing
    // one.
    if (!g_join)
        g_join = new TfJoin(parent);
    return *g_join;
}

void DestroyJoin()
{
    delete g_join;
    g_join = nullptr;
}

void ShowJoin(int kind)
{
    // The mode must be set before the timer fires, because Timer_InitTimer reads it to choose the
    // report.
    St().JoinMode = std::uint8_t(kind);
    TfJoin& w = MakeJoin();
    w.move(St().WinLeft, 0);
    w.Timer_Init->start();
    RunModal(w);
}
