/*
 * Builds the calibration-coefficient window with its two tables and chart, the editor for one
 * table cell, and the password window. Showing the main window starts a one-shot timer that opens
 * the member dialogue fzl; the dialogue then drives the window through the callbacks in fzl.act,
 * which reveal and fill the tables and add curves. Menu actions go the other way, into fzl.read()
 * and fzl.write(). The cell editor trades text with the window through the single FzlEdit()
 * record, which must be filled before the editor is shown. Closing the main window by any route
 * passes through done(), which closes the dialogue first.
 */
#include "classic/FzlForm.h"

#include "classic/ClassicState.h"
#include "classic/CorrTimers.h"
#include "classic/CorrView.h"
#include "classic/CorrectHooks.h"
#include "classic/CorrectRead.h"
#include "classic/FzlTexts.h"
#include "classic/GraphDalm.h"
#include "classic/ParolCrForm.h"
#include "classic/WrRdSpP.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "common/TextFile.h"
#include "platform/FileChooser.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/SaveText.h"
#include "shell/ShellHooks.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// A QPointer clears itself when the window is destroyed, so FzlWindowOpen() then gives nullptr
// without any reset in the destructor.
QPointer<TfFZL> g_open;

QString t(FzlRow row) { return FzlText(row); }

// The range shown over the editor: Kq and percent have one, Qw none.
QString rangeText(int column)
{
    // The limits are display text only. The two pairs describe the same span: 0.5 lies 50 percent
    // below 1, and 1.05 lies 5 percent above it.
    const auto pair = [](const char* low, const char* high) {
        return u'"' + QString::fromLatin1(low) + QStringLiteral("\" - \"") + QString::fromLatin1(high) + u'"';
    };
    if (column == FzlColKq)
        return pair("0.5", "1.05");
    if (column == FzlColPercent)
        return pair("-50%", "+5%");
    return QString();
}

// Keys that only move within the table or modify other keys. eventFilter() leaves these to the
// table, while any other key pressed there opens the cell editor.
bool navigationKey(int key)
{
    switch (key) {
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Tab:
    case Qt::Key_Backtab: case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_Meta:
    case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Home: case Qt::Key_End:
        return true;
    default:
        return false;
    }
}
} // namespace

FzlEditState& FzlEdit()
{
    // One record for the whole program, which suffices because the editor runs modally, one cell
    // at a time.
    static FzlEditState s;
    return s;
}

TfFZL::TfFZL(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fFZL"));
    setWindowTitle(t(FzlRow::Caption));

    auto* root = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    root->setMenuBar(bar);
    N_Write = bar->addAction(t(FzlRow::MnuWrite));
    N_File = bar->addMenu(t(FzlRow::MnuFile));
    N_Open = N_File->addAction(t(FzlRow::MnuOpen));
    N_Save = N_File->addAction(t(FzlRow::MnuSave));
    N_Read = bar->addAction(t(FzlRow::MnuRead));
    N_Params = bar->addAction(t(FzlRow::MnuParams));
    N_Parol = bar->addAction(t(FzlRow::MnuPassword));
    N_Exit = bar->addAction(t(FzlRow::MnuExit));
    // Until ShowFzlTables() runs, only the exit entry is visible, so no read, write or file action
    // can be chosen from the menu during the permission check.
    for (QAction* a : {N_Write, N_File->menuAction(), N_Read, N_Params, N_Parol})
        a->setVisible(false);

    Label_Permit = new QLabel(t(FzlRow::PermitCheck), this);
    Label_Permit->setAlignment(Qt::AlignCenter);
    QFont big = Label_Permit->font();
    big.setBold(true);
    Label_Permit->setFont(big);
    root->addWidget(Label_Permit);

    // Must exist before makeGrid() is called, because the grids take pBaza as their parent.
    pBaza = new QFrame(this);
    auto* baza = new QVBoxLayout(pBaza);
    baza->setContentsMargins(0, 0, 0, 0);
    auto* grids = new QHBoxLayout;
    StringGrid1 = makeGrid(1);
    StringGrid2 = makeGrid(8);
    grids->addWidget(StringGrid1);
    grids->addWidget(StringGrid2);
    baza->addLayout(grids);
    Label_Graph = new QLabel(t(FzlRow::ChartCaption), pBaza);
    Label_Graph->setAlignment(Qt::AlignCenter);
    baza->addWidget(Label_Graph);
    GraphDalm_FZL = new TGraphDalm(pBaza);
    GraphDalm_FZL->setMinimumSize(560, 240);
    GraphDalm_FZL->setEnabled(false);
    baza->addWidget(GraphDalm_FZL, 1);
    pBaza->hide();
    root->addWidget(pBaza, 1);

    auto* status = new QHBoxLayout;
    Label_Inf1 = new QLabel(this);
    Label_Inf2 = new QLabel(this);
    Panel_Wait = new QLabel(t(FzlRow::Wait), this);
    Panel_Wait->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel_Wait->hide();
    status->addWidget(Label_Inf1);
    status->addWidget(Label_Inf2, 1);
    status->addWidget(Panel_Wait);
    root->addLayout(status);

    // Single shot: the dialogue opens once per showing, from the event loop, after the window has
    // been shown.
    Timer_InitFZL = WindowTimer(this, 50);
    Timer_InitFZL->setSingleShot(true);
    connect(Timer_InitFZL, &QTimer::timeout, this, [this] {
        move(St().WinLeft, 0);
        fzl.open();
    });
    connect(N_Write, &QAction::triggered, this, [this] { fzl.write(); });
    connect(N_Read, &QAction::triggered, this, [this] { fzl.read(); });
    connect(N_Open, &QAction::triggered, this, &TfFZL::OpenFile);
    connect(N_Save, &QAction::triggered, this, &TfFZL::SaveFile);
    connect(N_Params, &QAction::triggered, this, [] { StartCorrRead(2); });
    connect(N_Parol, &QAction::triggered, this, [this] { ShowParolCr(this); });
    connect(N_Exit, &QAction::triggered, this, &QDialog::reject);

    // The callbacks capture this and are kept in fzl, a member of the same window, so they do not
    // outlast it.
    FzlWindowActions& a = fzl.act;
    // The order matters: the axes are computed from the cell texts, so the tables are filled
    // before rescaling. RescaleFzlGraph() also draws the first curve, which takes colour 0 because
    // CurveNo is reset beforehand.
    a.showTables = [this] {
        ShowFzlTables();
        CurveNo = 0;
        FillFzlTables();
        RescaleFzlGraph();
    };
    // Later reads keep the axes set by showTables, so their curves lie on the same scale as the
    // first one.
    a.fillAndDraw = [this] {
        FillFzlTables();
        DrawFzlGraph();
    };
    a.closeWithError = [this](const QString& text) { closeWithError(text); };
    a.openAccessPassword = [this] { ShowParolCr(this); };
    a.cells = [this] { return Cells(); };
    a.stateLine = [this](const QString& text) { Label_Inf1->setText(text); };
    a.secondLine = [this](const QString& text) { Label_Inf2->setText(text); };
    a.showWait = [this](bool shown) { Panel_Wait->setVisible(shown); };
    g_open = this;
}

TfFZL::~TfFZL() = default;

TfFZL* FzlWindowOpen() { return g_open; }

// Creates one table whose row 0 holds the headings and whose column 0 holds the point numbers,
// counted from first. In the second grid first is 8, so row 3 shows 8 + 3 - 1 = 10.
QTableWidget* TfFZL::makeGrid(int first)
{
    auto* g = new QTableWidget(FzlRowsPerTable + 1, 4, pBaza);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    // In-place editing is off, so a user's change has to go through EditCell(), which keeps Kq and
    // percent in step.
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    const char* const heads[4] = {"№", "Qw", "Kq", "%"};
    for (int c = 0; c < 4; ++c) {
        auto* item = new QTableWidgetItem(QString::fromUtf8(heads[c]));
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(palette().button());
        g->setItem(0, c, item);
    }
    for (int r = 1; r <= FzlRowsPerTable; ++r) {
        auto* item = new QTableWidgetItem(QString::number(first + r - 1));
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(palette().button());
        g->setItem(r, 0, item);
        // Every value cell gets an item now. QTableWidget::item() returns nullptr for a cell never
        // set, and Cells(), SetCells() and EditCell() use the result unchecked.
        for (int c = 1; c < 4; ++c)
            g->setItem(r, c, new QTableWidgetItem);
    }
    g->setColumnWidth(0, 36);
    for (int c = 1; c < 4; ++c)
        g->setColumnWidth(c, 92);
    // Sized to hold all rows and columns at once: the column widths add up to 36 + 3 * 92 = 312
    // pixels, plus the frame on both sides and 2 spare.
    g->setFixedSize(36 + 3 * 92 + 2 * g->frameWidth() + 2,
                    (FzlRowsPerTable + 1) * g->verticalHeader()->defaultSectionSize() + 2 * g->frameWidth() + 2);
    // Both objects are watched because key presses arrive at the table itself, while mouse events
    // arrive at its viewport.
    g->installEventFilter(this);
    g->viewport()->installEventFilter(this);
    return g;
}

// Points count from 0 here: with seven rows per table, 0 to 6 are in the first grid and 7 to 13 in
// the second.
QTableWidget* TfFZL::gridOf(int point) const { return point < FzlRowsPerTable ? StringGrid1 : StringGrid2; }

FzlCells TfFZL::Cells() const
{
    FzlCells c;
    // The + 1 skips the heading row. Point 9, for example, is in the second grid at row 9 % 7 + 1
    // = 3, the row numbered 10.
    for (int p = 0; p < FzlPoints; ++p)
        for (int col = FzlColQw; col <= FzlColPercent; ++col)
            c.cell(p, col) = gridOf(p)->item(p % FzlRowsPerTable + 1, col)->text();
    return c;
}

// Overwrites every value cell with the given texts. Kq and percent are not recalculated from each
// other here, and no curve is drawn.
void TfFZL::SetCells(const FzlCells& cells)
{
    for (int p = 0; p < FzlPoints; ++p)
        for (int col = FzlColQw; col <= FzlColPercent; ++col)
            gridOf(p)->item(p % FzlRowsPerTable + 1, col)->setText(cells.cell(p, col));
}

void TfFZL::ShowFzlTables()
{
    Label_Permit->hide();
    pBaza->show();
    for (QAction* a : {N_Write, N_File->menuAction(), N_Read})
        a->setVisible(true);
    N_Params->setVisible(!St().IsNewCor);
    N_Parol->setVisible(!St().IsNewCor);
    // Called after pBaza is shown, since a layout leaves hidden widgets out of its size.
    adjustSize();
}

// Replaces all cells, so edits that were not written or saved are lost.
void TfFZL::FillFzlTables() { SetCells(FzlCellsFromWords()); }

// Takes the vertical range from the cells as they are now and ends by adding a curve, so each call
// leaves one more curve on the chart.
void TfFZL::RescaleFzlGraph()
{
    const auto [low, high] = FzlYRange(Cells());
    GraphDalm_FZL->setMinXValue(1);
    GraphDalm_FZL->setMaxXValue(FzlPoints);
    GraphDalm_FZL->setMinYValue(low);
    GraphDalm_FZL->setMaxYValue(high);
    DrawFzlGraph();
}

// Adds a curve to those already there, built from the texts in the tables, which must therefore be
// filled first. The colour is taken before CurveNo advances.
void TfFZL::DrawFzlGraph()
{
    TCurve* curve = GraphDalm_FZL->Curves().Add();
    curve->ColorGraph = GraphDalmColor(CurveNo);
    for (const auto& [x, y] : FzlCurvePoints(Cells()))
        curve->AddPoint(x, y);
    CurveNo += 1;
}

void TfFZL::EditCell(QTableWidget* grid, int row, int column)
{
    // Turns away the headings and the number column, and also the -1 that currentRow() and
    // currentColumn() return when there is no current cell.
    if (row < 1 || column < FzlColQw || column > FzlColPercent)
        return;
    QTableWidgetItem* item = grid->item(row, column);
    FzlEditState& e = FzlEdit();
    // The editor copies these values shortly after it is shown, so they must be in place before
    // ShowEditFZL().
    e.rangeText = rangeText(column);
    e.cellText = item->text();
    e.accepted = false;
    if (!ShowEditFZL(this))
        return;
    item->setText(e.cellText);
    // The edited column decides which partner is recalculated; Qw has none. The chart is left
    // alone, so an edit adds no curve.
    if (column == FzlColKq)
        grid->item(row, FzlColPercent)->setText(FzlPercentFromKq(e.cellText));
    else if (column == FzlColPercent)
        grid->item(row, FzlColKq)->setText(FzlKqFromPercent(e.cellText));
}

bool TfFZL::eventFilter(QObject* watched, QEvent* e)
{
    for (QTableWidget* g : {StringGrid1, StringGrid2}) {
        // makeGrid() installs this filter before its result is assigned, so events can arrive
        // while one or both grid pointers are still null.
        if (!g)
            continue;
        // Waits for the release because the press has by then made the clicked cell current.
        const bool release = watched == g->viewport() && e->type() == QEvent::MouseButtonRelease;
        const bool key = watched == g && e->type() == QEvent::KeyPress &&
                         !navigationKey(static_cast<QKeyEvent*>(e)->key());
        if (release || key) {
            EditCell(g, g->currentRow(), g->currentColumn());
            // The key press is consumed, so the table does not act on it as well; the mouse
            // release goes on to the table. The key that opened the editor is not entered into it,
            // as the editor starts from the cell's text.
            return key;
        }
    }
    return QDialog::eventFilter(watched, e);
}

// Loads a file into the tables only; nothing is sent to the corrector until a write is chosen.
// With no path or an unreadable file, the tables stay as they were.
void TfFZL::OpenFile()
{
    const QString path = ChooseFile(this, QStringLiteral("OpenDialog1"), false,
                                    ProgramPath(QString::fromLatin1(FzlFolderRel)), t(FzlRow::FileFilter), QString());
    if (path.isEmpty())
        return;
    const std::optional<QStringList> lines = ReadTextLines(path);
    if (!lines)
        return;
    SetCells(FzlCellsFromFile(*lines));
    // A short file is not refused: its cells are already in the tables when the warning appears.
    if (lines->size() < FzlFileLines)
        MsgBox(t(FzlRow::FileShort) + u'"' + path + u'"', QString(), MsgIcon::Warning);
}

void TfFZL::SaveFile()
{
    // The text of this field is suggested as the file name only when it is exactly five characters
    // long; otherwise no name is suggested.
    const QString meter = CorrWin().text(QStringLiteral("LabeledEdit10"));
    const QString chosen = ChooseFile(this, QStringLiteral("SaveDialog1"), true,
                                      ProgramPath(QString::fromLatin1(FzlFolderRel)), t(FzlRow::FileFilter),
                                      meter.size() == 5 ? meter : QString());
    SaveLinesAs(chosen, QString::fromLatin1(FzlExtension), FzlFileLinesOf(Cells()));
}

void TfFZL::closeWithError(const QString& text)
{
    // Rejecting first runs done(), so the dialogue is already closed when the error box appears.
    reject();
    ErrorBox(text);
}

void TfFZL::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Timer_InitFZL->start();
}

// The menu exit, Escape and the window's close button all end here through reject(), which makes
// this the one place that closes the dialogue.
void TfFZL::done(int r)
{
    fzl.close();
    QDialog::done(r);
}

void ShowFZL(QWidget* owner)
{
    TfFZL w(owner);
    RunCorrModal(w);
}

// --- the cell editor ---

TfEditFZL::TfEditFZL(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fEditFZL"));
    setWindowTitle(t(FzlRow::EditCaption));
    // Without a title bar there is no close button; Enter and Escape, handled in eventFilter(),
    // end the editor.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto* root = new QVBoxLayout(this);
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* lay = new QVBoxLayout(frame);
    Label_MaxMin = new QLabel(frame);
    Label_MaxMin->setAlignment(Qt::AlignCenter);
    Edit_FZL = new QLineEdit(frame);
    Edit_FZL->setMinimumWidth(220);
    auto* hint = new QLabel(t(FzlRow::EditHint), frame);
    hint->setAlignment(Qt::AlignCenter);
    lay->addWidget(Label_MaxMin);
    lay->addWidget(Edit_FZL);
    lay->addWidget(hint);
    root->addWidget(frame);
    Edit_FZL->installEventFilter(this);
    tInit = WindowTimer(this, 50);
    tInit->setSingleShot(true);
    connect(tInit, &QTimer::timeout, this, [this] {
        Label_MaxMin->setText(FzlEdit().rangeText);
        Edit_FZL->setText(FzlEdit().cellText);
        // With the whole text selected, the first character typed replaces the old value.
        Edit_FZL->selectAll();
    });
}

void TfEditFZL::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    tInit->start();
}

bool TfEditFZL::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != Edit_FZL)
        return QDialog::eventFilter(watched, e);
    // Checked on release because the typed character is in the text by then. Text that is not a
    // number turns red, but can still be edited.
    if (e->type() == QEvent::KeyRelease) {
        QPalette p = Edit_FZL->palette();
        const bool number = IsRealText(StripSpaces(Edit_FZL->text()));
        p.setColor(QPalette::Text, number ? palette().color(QPalette::WindowText) : QColor(Qt::red));
        Edit_FZL->setPalette(p);
    } else if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter accepts only a number, by the same test that sets the colour. The text is
            // handed back as typed, including any spaces, which are stripped only for the test.
            if (IsRealText(StripSpaces(Edit_FZL->text()))) {
                FzlEdit().cellText = Edit_FZL->text();
                FzlEdit().accepted = true;
                accept();
            }
            // Consumed even when the text is refused, so the editor stays open and QDialog does
            // not handle Enter itself.
            return true;
        }
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

// The result comes from the shared record, not the dialog's return code. Clearing accepted first
// means that leaving with Escape returns false, even after an earlier accepted edit.
bool ShowEditFZL(QWidget* owner)
{
    FzlEdit().accepted = false;
    TfEditFZL w(owner);
    RunCorrModal(w);
    return FzlEdit().accepted;
}

// --- the newer correctors' calibration password ---

TfPassFZL::TfPassFZL(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fPassFZL"));
    setWindowTitle(t(FzlRow::PassCaption));
    auto* root = new QVBoxLayout(this);
    Label1 = new QLabel(t(FzlRow::PassLabel), this);
    Edit_Pass = new QLineEdit(this);
    Edit_Pass->setEchoMode(QLineEdit::Password);
    Edit_Pass->setStyleSheet(QStringLiteral("lineedit-password-character: 88"));   // "X"
    root->addWidget(Label1);
    root->addWidget(Edit_Pass);
    Edit_Pass->installEventFilter(this);
    tInit = WindowTimer(this, 50);
    tInit->setSingleShot(true);
    connect(tInit, &QTimer::timeout, this, [this] {
        St().FzlPassWinOpen = true;
        Accepted = false;
    });
    // Not started here: polling begins when Enter sends a password. It then looks at the access
    // level every 100 ms until it is 4 or the window closes.
    tCheck = WindowTimer(this, 100);
    connect(tCheck, &QTimer::timeout, this, [this] {
        if (Cls().AccessLevel != 4)
            return;
        tCheck->stop();
        // Must be set before accept(), because done() reads it to choose between going on and
        // giving up.
        Accepted = true;
        accept();
    });
}

void TfPassFZL::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    tInit->start();
}

bool TfPassFZL::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == Edit_Pass && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // An empty password sends nothing, though Enter is still consumed. After sending, the
            // window stays open, and Enter may send again while the check runs.
            if (!Edit_Pass->text().isEmpty()) {
                CallHook(NewCorParam().RequestParamWrite, 54, Edit_Pass->text());
                tCheck->start();
            }
            return true;
        }
        if (key == Qt::Key_Escape) {
            // Giving up on the password also ends the calibration window, if one is open. It is
            // rejected first, so its dialogue closes before this window does.
            if (TfFZL* w = FzlWindowOpen())
                w->reject();
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void TfPassFZL::done(int r)
{
    // Stopping tInit keeps a window closed within its first 50 ms from setting FzlPassWinOpen
    // again after it is cleared below.
    tInit->stop();
    tCheck->stop();
    // On success the next step is started by timer and FzlPassWinOpen stays set; any other ending
    // clears it.
    if (Accepted)
        CorrTimer().tStartRegCalQ.start();
    else
        St().FzlPassWinOpen = false;
    QDialog::done(r);
}

// Returns nothing: callers see the outcome through FzlPassWinOpen and the timer started in done().
void ShowPassFZL(QWidget* owner)
{
    TfPassFZL w(owner);
    RunCorrModal(w);
}
