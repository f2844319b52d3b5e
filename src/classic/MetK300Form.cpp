/*
 * Shows the coefficients in three grids and runs their reading, writing, loading and saving. The
 * constructor hands callbacks to the corrector window and the link layer, and the destructor takes
 * them back. A read ends in readDone, which refills the grids. A write checks the grids, starts a
 * corrector read of kind 14 and then loops: startWrite sends one coefficient, its acknowledgement
 * starts Timer2, and the tick of Timer2 moves on or reports success. RxToK300 in the program state
 * is cleared at the end of a write, on a refused send and on closing.
 */
#include "classic/MetK300Form.h"

#include "classic/CorrTexts.h"
#include "classic/CorrTimers.h"
#include "classic/CorrView.h"
#include "classic/CorrectHooks.h"
#include "classic/CorrectRead.h"
#include "classic/MetK300.h"
#include "classic/MetK300Texts.h"
#include "classic/OldCopies.h"
#include "link/LinkHooks.h"
#include "shell/LinkSettings.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int ProposedNameLength = 5;

QTableWidget* makeGrid(QWidget* parent, int rows, int columns)
{
    auto* g = new QTableWidget(rows, columns, parent);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 8);
    // Scroll bars can be off because fitGrid sizes the grid to hold its rows and columns.
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    return g;
}

// A cell the user does not edit: names, headers, row numbers.
void fixedCell(QTableWidget* g, int row, int column, const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setBackground(g->palette().button());
    g->setItem(row, column, item);
}

// The grid's height and width just hold all its cells; value columns keep
// room for a long number while it is typed.
void fitGrid(QTableWidget* g)
{
    g->resizeColumnsToContents();
    const int valueWidth = g->fontMetrics().horizontalAdvance(QStringLiteral("-0.000123456E-10")) + 12;
    // Column 0 keeps its content width; the value columns get a floor wide enough for a
    // 16-character number.
    for (int c = 1; c < g->columnCount(); ++c)
        g->setColumnWidth(c, std::max(g->columnWidth(c), valueWidth));
    int w = 2 * g->frameWidth();
    for (int c = 0; c < g->columnCount(); ++c)
        w += g->columnWidth(c);
    int h = 2 * g->frameWidth();
    for (int r = 0; r < g->rowCount(); ++r)
        h += g->rowHeight(r);
    g->setFixedSize(w, h);
}

QString reportFolder()
{
    const QString folder = ProgramPath(QLatin1String(K300FileFolderRel));
    QDir().mkpath(folder);
    return folder;
}

QString tx(MetK300Row row) { return K300Text(row); }

} // namespace

TMet_K300::TMet_K300(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Met_K300"));
    setWindowTitle(tx(MetK300Row::Caption));

    auto* root = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    N_Write = bar->addAction(tx(MetK300Row::MnuWrite));
    N_Read = bar->addAction(tx(MetK300Row::MnuRead));
    N_Password = bar->addAction(tx(MetK300Row::MnuPassword));
    N_File = bar->addMenu(tx(MetK300Row::MnuFile));
    N_Open = N_File->addAction(tx(MetK300Row::MnuOpen));
    N_Save = N_File->addAction(tx(MetK300Row::MnuSave));
    N_Exit = bar->addAction(tx(MetK300Row::MnuExit));
    root->setMenuBar(bar);

    Label1 = new QLabel(tx(MetK300Row::Heading), this);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    root->addWidget(Label1);

    StringGrid1 = makeGrid(this, 8, 2);
    StringGrid2 = makeGrid(this, 8, 3);
    StringGrid3 = makeGrid(this, 8, 3);
    for (int r = 0; r < 8; ++r)
        fixedCell(StringGrid1, r, 0, K300CellName(r).leftJustified(58, u' '));
    for (QTableWidget* g : {StringGrid2, StringGrid3}) {
        fixedCell(g, 0, 0, QStringLiteral("№"));
        fixedCell(g, 0, 1, QStringLiteral("Ref"));
        fixedCell(g, 0, 2, QStringLiteral("Kq"));
        // Row 1 is point 1 on the left and 8 on the right, so row 7 shows 7 and 14.
        const int first = g == StringGrid2 ? 1 : 8;
        for (int r = 1; r < 8; ++r)
            fixedCell(g, r, 0, QString::number(first + r - 1));
    }
    root->addWidget(StringGrid1);
    auto* pairs = new QHBoxLayout;
    pairs->addWidget(StringGrid2);
    pairs->addWidget(StringGrid3);
    pairs->addStretch();
    root->addLayout(pairs);

    Panel4 = new QLabel(tx(MetK300Row::Wait), this);
    Panel4->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel4->setAlignment(Qt::AlignCenter);
    Panel4->setFont(bold);
    Panel4->hide();
    root->addWidget(Panel4);
    Label2 = new QLabel(this);
    Label3 = new QLabel(this);
    root->addWidget(Label2);
    root->addWidget(Label3);

    Timer1 = WindowTimer(this, 100);
    Timer2 = WindowTimer(this, 150);
    connect(Timer1, &QTimer::timeout, this, &TMet_K300::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TMet_K300::Timer2Timer);
    connect(N_Write, &QAction::triggered, this, &TMet_K300::WriteClick);
    connect(N_Read, &QAction::triggered, this, &TMet_K300::ReadClick);
    connect(N_Password, &QAction::triggered, this, [] { LaunchWindow(QStringLiteral("ShowParolCr")); });
    connect(N_Open, &QAction::triggered, this, &TMet_K300::OpenClick);
    connect(N_Save, &QAction::triggered, this, &TMet_K300::SaveClick);
    connect(N_Exit, &QAction::triggered, this, &QDialog::reject);

    // These callbacks hold this window's pointer in shared slots, so one window at a time can be
    // served and the destructor must empty them.
    CoefWindowHooks& w = K300Window();
    w.showWait = [this](bool shown) { showWait(shown); };
    w.stateLine = [this](const QString& text) { Label2->setText(text); };
    w.readDone = [this] { FillK300Tables(); };
    w.startWrite = [this] { startWrite(); };
    LinkHooks& l = LinkHook();
    // The next send is left to Timer2, so it runs after a pause and outside the acknowledgement's
    // own call.
    l.K300WriteAck = [this] { Timer2->start(); };
    l.K300ReadFailed = [this](const QString& text) {
        Label2->setText(text);
        showWait(false);
    };

    FillK300Tables();
    move(St().WinLeft, 0);
}

TMet_K300::~TMet_K300()
{
    // This set is emptied as a whole, while in LinkHook() just the two entries the constructor
    // filled are cleared and the rest is left alone.
    K300Window() = CoefWindowHooks{};
    LinkHooks& l = LinkHook();
    l.K300WriteAck = nullptr;
    l.K300ReadFailed = nullptr;
}

QTableWidget* TMet_K300::gridOf(int cell, int* row, int* column) const
{
    if (cell < 8) {
        *row = cell;
        *column = 1;
        return StringGrid1;
    }
    // Cell 31 gives col 3, so row 2 + 1 = 3 and column 1 + 1 = 2 of StringGrid3; the added 1 steps
    // over the header row and the number column.
    const int col = (cell - 8) / 7;   // table 2 Ref, table 2 Kq, table 3 Ref, table 3 Kq
    *row = (cell - 8) % 7 + 1;
    *column = col % 2 + 1;
    return col < 2 ? StringGrid2 : StringGrid3;
}

QStringList TMet_K300::cells() const
{
    QStringList out;
    for (int c = 0; c < K300CellCount; ++c) {
        int row = 0, column = 0;
        // A cell without an item reads as empty text, which the check before a write refuses.
        const QTableWidgetItem* item = gridOf(c, &row, &column)->item(row, column);
        out << (item ? item->text() : QString());
    }
    return out;
}

void TMet_K300::setCells(const QStringList& values)
{
    for (int c = 0; c < K300CellCount; ++c) {
        int row = 0, column = 0;
        QTableWidget* g = gridOf(c, &row, &column);
        // Missing values become empty cells; the grid owns the new item and deletes the one it
        // replaces.
        g->setItem(row, column, new QTableWidgetItem(values.value(c)));
    }
    for (QTableWidget* g : {StringGrid1, StringGrid2, StringGrid3})
        fitGrid(g);
    StringGrid1->setCurrentCell(0, 1);
}

void TMet_K300::FillK300Tables() { setCells(K300CellsFromWords()); }

void TMet_K300::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Timer1->start();
}

void TMet_K300::Timer1Timer()
{
    // One tick per showing. The refill below replaces whatever the cells held, edits included.
    Timer1->stop();
    N_File->menuAction()->setVisible(St().LptKind == 5);
    N_Password->setVisible(!LinkCfg().CheckBox_EraseCOM);
    FillK300Tables();
}

void TMet_K300::showWait(bool shown) { Panel4->setVisible(shown); }

void TMet_K300::WriteClick()
{
    // Every cell is checked first: one that is no number stops the whole write.
    const K300CellCheck check = CheckK300Cells(cells());
    if (check.badCell >= 0) {
        ErrorBox(tx(MetK300Row::NotNumber) + K300CellName(check.badCell) + QStringLiteral(" = \"") +
                 cells().value(check.badCell) + u'"');
        return;
    }
    // Must precede StartCorrRead: the corrector number is taken from the corrector window, whose
    // contents a read start clears.
    if (!SetK300WriteValues(check.values))
        return;
    Label2->clear();
    Label3->clear();
    StartCorrRead(14);
}

void TMet_K300::ReadClick()
{
    Label2->clear();
    Label3->clear();
    StartCorrRead(13);
}

void TMet_K300::startWrite()
{
    const bool sent = WriteK300CoefClassic();
    Label3->setText(K300WriteProgress());
    if (!sent) {
        // No acknowledgement will follow a refused send, so the write is ended here; otherwise the
        // wait panel would stay up.
        St().RxToK300 = false;
        showWait(false);
    }
}

void TMet_K300::Timer2Timer()
{
    // Stopped first, since the acknowledgement of the next send starts it anew.
    Timer2->stop();
    if (K300WriteNext()) {
        startWrite();
        return;
    }
    Label2->setText(tx(MetK300Row::WriteNormal));
    showWait(false);
    St().RxToK300 = false;
}

void TMet_K300::OpenClick()
{
    const QString path = ChooseFile(this, QStringLiteral("OD_Whi"), false, reportFolder(),
                                    tx(MetK300Row::FileFilter), QString());
    if (path.isEmpty())
        return;
    const std::optional<QStringList> lines = ReadK300File(path);
    if (!lines) {
        ErrorBox(tx(MetK300Row::OpenError) + path);
        return;
    }
    // Shown even when short: with 30 lines, cells 30 to 35 turn empty, and a later write stops at
    // "Kq 9" until they are filled.
    setCells(*lines);
    if (lines->size() < K300CellCount)
        ErrorBox(tx(MetK300Row::ShortFile) + path);
}

void TMet_K300::SaveClick()
{
    const QString meter = CorrWin().text(QStringLiteral("LabeledEdit10"));
    // The meter text is proposed as the file name just when it has exactly five characters.
    const QString chosen = ChooseFile(this, QStringLiteral("SD_Whi"), true, reportFolder(),
                                      tx(MetK300Row::FileFilter), meter.size() == ProposedNameLength ? meter : QString());
    if (chosen.isEmpty())
        return;
    const QString target = SavedFileName(chosen, QLatin1String(K300FileExtension));
    // Checked on the final name, because SavedFileName may return one other than the user chose.
    if (QFileInfo::exists(target) && !ConfirmOverwrite(target))
        return;
    // The texts go out as they stand, with no number check, so an unfinished table can be kept.
    if (!WriteK300File(target, cells()))
        ErrorBox(tx(MetK300Row::SaveError) + target);
}

void TMet_K300::done(int r)
{
    // A Timer2 tick still pending would send another coefficient after the window has closed.
    for (QTimer* t : {Timer1, Timer2})
        t->stop();
    // A read or write left behind must not take the next answers.
    St().RxToK300 = false;
    QDialog::done(r);
}

void ShowMet_K300(QWidget* owner)
{
    // The window lives in this stack frame; its destructor clears the callbacks once the modal run
    // returns.
    TMet_K300 w(owner);
    RunCorrModal(w);
}
