/*
 * Shows a TerminalSession as a dialog and keeps almost no terminal logic itself. Buttons, menu
 * entries and grid clicks call the session; its pagesChanged signal comes back to showPages, which
 * redraws both text boxes. The check boxes are copied into the session's two views, which decide
 * how later entries are written. Each showing starts a short timer that sets the captions and
 * loads the command file into the grid, and hiding the dialog closes the session's port.
 */
#include "link/TerminalWindow.h"

#include "link/ModemTexts.h"
#include "shell/TextTables.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Column order of the command grid; the heading labels in Timer_InitTimer must follow it.
enum GridColumn { ColStart = 0, ColCommand = 1, ColNote = 2 };

QString tx(int row) { return Tx(MonitorTexts, row); }

// A cell that has not been filled has no item, so null is read as empty text.
QString cellText(const QTableWidget* grid, int row, int col)
{
    const QTableWidgetItem* item = grid->item(row, col);
    return item ? item->text() : QString();
}

// Creates the item on first use; from then on the grid owns it and only its text changes.
void setCell(QTableWidget* grid, int row, int col, const QString& text)
{
    QTableWidgetItem* item = grid->item(row, col);
    if (!item) {
        item = new QTableWidgetItem;
        grid->setItem(row, col, item);
    }
    item->setText(text);
}

QPlainTextEdit* page()
{
    auto* memo = new QPlainTextEdit;
    memo->setReadOnly(true);
    // Zero means no limit in the widget: the length is governed by the session, which clears its
    // own pages.
    memo->setMaximumBlockCount(0);
    return memo;
}
} // namespace

TfTesMod::TfTesMod(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fTesMod"));
    setWindowState(Qt::WindowMaximized);
    auto* menu = new QMenuBar(this);
    // The menu entries, like most buttons here, start without text; Timer_InitTimer fills them in
    // the current language.
    N_Clear = menu->addAction(QString());
    N_InitRs = menu->addAction(QString());
    N_Settings = menu->addAction(QString());
    N_Exit = menu->addAction(QString());

    StringGrid_ATcom = new QTableWidget(0, 3, this);
    StringGrid_ATcom->verticalHeader()->hide();
    StringGrid_ATcom->horizontalHeader()->setStretchLastSection(true);
    // Lets eventFilter see the grid's key presses, so that a command can be started from the
    // keyboard as well as by a click.
    StringGrid_ATcom->installEventFilter(this);
    bSave = new QPushButton(this);
    bAdd = new QPushButton(this);
    auto* atPage = new QWidget(this);
    auto* atLayout = new QVBoxLayout(atPage);
    atLayout->addWidget(StringGrid_ATcom);
    auto* gridButtons = new QHBoxLayout;
    gridButtons->addWidget(bSave);
    gridButtons->addWidget(bAdd);
    gridButtons->addStretch();
    atLayout->addLayout(gridButtons);
    Pages = new QTabWidget(this);
    Pages->addTab(atPage, QString());

    Edit_ATcom = new QLineEdit(this);
    Edit_Sim = new QLineEdit(this);
    Edit_Hex = new QLineEdit(this);
    bAT = new QPushButton(QStringLiteral("AT"), this);
    bSim = new QPushButton(QStringLiteral("СИМ"), this);
    bHex = new QPushButton(QStringLiteral("HEX"), this);
    bTest = new QPushButton(QStringLiteral("S"), this);
    bTest->hide();
    auto* fields = new QGridLayout;
    fields->addWidget(bAT, 0, 0);
    fields->addWidget(Edit_ATcom, 0, 1);
    fields->addWidget(bSim, 1, 0);
    fields->addWidget(Edit_Sim, 1, 1);
    fields->addWidget(bHex, 2, 0);
    fields->addWidget(Edit_Hex, 2, 1);
    fields->addWidget(bTest, 3, 0);

    CheckBox_OutHex = new QCheckBox(QStringLiteral("HEX"), this);
    CheckBox_OutSim = new QCheckBox(this);
    CheckBox_OutTime = new QCheckBox(this);
    CheckBox_InHex = new QCheckBox(QStringLiteral("HEX"), this);
    CheckBox_InSim = new QCheckBox(this);
    CheckBox_InTime = new QCheckBox(this);
    CheckBox_OutSim->setChecked(true);
    CheckBox_InSim->setChecked(true);

    Memo_Write = page();
    Memo_Read = page();
    gWrite = new QGroupBox(this);
    gRead = new QGroupBox(this);
    // Both groups are built by one loop. Each tuple must list its boxes as hex, characters, time,
    // since the binding goes by position.
    for (auto [group, memo, hex, sim, time] :
         {std::tuple{gWrite, Memo_Write, CheckBox_OutHex, CheckBox_OutSim, CheckBox_OutTime},
          std::tuple{gRead, Memo_Read, CheckBox_InHex, CheckBox_InSim, CheckBox_InTime}}) {
        auto* l = new QVBoxLayout(group);
        auto* boxes = new QHBoxLayout;
        boxes->addWidget(hex);
        boxes->addWidget(sim);
        boxes->addWidget(time);
        boxes->addStretch();
        l->addLayout(boxes);
        l->addWidget(memo);
    }

    auto* left = new QVBoxLayout;
    left->addWidget(Pages);
    left->addLayout(fields);
    auto* pagesLayout = new QVBoxLayout;
    pagesLayout->addWidget(gWrite);
    pagesLayout->addWidget(gRead);
    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(pagesLayout, 2);
    auto* root = new QVBoxLayout(this);
    root->setMenuBar(menu);
    root->addLayout(body);

    Timer_Init.setSingleShot(true);
    Timer_Init.setInterval(50);
    connect(&Timer_Init, &QTimer::timeout, this, &TfTesMod::Timer_InitTimer);
    Timer_StartAT.setSingleShot(true);
    Timer_StartAT.setInterval(250);
    connect(&Timer_StartAT, &QTimer::timeout, this, &TfTesMod::Timer_StartATTimer);

    // The lambdas read the field at the moment of the click. sendHex reports bad input itself, so
    // its result is not needed here.
    connect(bAT, &QPushButton::clicked, this, [this] { session.sendAt(Edit_ATcom->text()); });
    connect(bSim, &QPushButton::clicked, this, [this] { session.sendText(Edit_Sim->text()); });
    connect(bHex, &QPushButton::clicked, this, [this] { session.sendHex(Edit_Hex->text()); });
    connect(bTest, &QPushButton::clicked, &session, &TerminalSession::sendTestBlock);
    connect(bSave, &QPushButton::clicked, this, &TfTesMod::bSaveClick);
    connect(bAdd, &QPushButton::clicked, this, &TfTesMod::bAddClick);
    connect(StringGrid_ATcom, &QTableWidget::cellClicked, this, &TfTesMod::StringGrid_ATcomRun);
    for (QCheckBox* box : {CheckBox_OutHex, CheckBox_OutSim, CheckBox_OutTime, CheckBox_InHex,
                           CheckBox_InSim, CheckBox_InTime})
        connect(box, &QCheckBox::toggled, this, &TfTesMod::readViews);
    connect(N_Clear, &QAction::triggered, &session, &TerminalSession::clearPages);
    connect(N_InitRs, &QAction::triggered, &session, &TerminalSession::reinitPort);
    connect(N_Settings, &QAction::triggered, &session, &TerminalSession::showSettings);
    connect(N_Exit, &QAction::triggered, this, &QDialog::close);
    connect(&session, &TerminalSession::pagesChanged, this, &TfTesMod::showPages);
    // The character boxes were ticked before their signals were connected, so the initial state
    // has to be copied to the session by hand.
    readViews();
}

// Starts the set-up again at each showing, so captions and commands follow a language changed in
// between.
void TfTesMod::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Timer_Init.start();
}

// Closing a dialog hides it, so the exit entry and the window's close button both lead here and
// release the port. A spontaneous hide comes from the window system and leaves the port open.
void TfTesMod::hideEvent(QHideEvent* e)
{
    if (!e->spontaneous())   // minimising is no closing
        session.close();
    QDialog::hideEvent(e);
}

void TfTesMod::Timer_InitTimer()
{
    Timer_Init.stop();
    setWindowTitle(tx(TerminalRow::Caption));
    N_Clear->setText(tx(TerminalRow::ClearPages));
    N_InitRs->setText(tx(TerminalRow::InitRs232));
    N_Settings->setText(tx(TerminalRow::Settings));
    N_Exit->setText(tx(TerminalRow::Exit));
    bSave->setText(tx(TerminalRow::Save));
    bAdd->setText(tx(TerminalRow::Add));
    Pages->setTabText(0, tx(TerminalRow::AtPage));
    StringGrid_ATcom->setHorizontalHeaderLabels(
        {tx(TerminalRow::Start), tx(TerminalRow::Command), tx(TerminalRow::Note)});
    for (QCheckBox* box : {CheckBox_OutSim, CheckBox_InSim})
        box->setText(tx(TerminalRow::Chars));
    for (QCheckBox* box : {CheckBox_OutTime, CheckBox_InTime})
        box->setText(tx(TerminalRow::Time));
    gWrite->setTitle(tx(TerminalRow::Transmit));
    gRead->setTitle(tx(TerminalRow::Receive));

    const QList<TerminalCommand> commands = LoadTerminalCommands();
    // Going through zero rows deletes the old items, so nothing typed earlier remains beside the
    // loaded commands.
    StringGrid_ATcom->setRowCount(0);
    // One row more than the file has commands leaves an empty one for typing: five commands give
    // six rows.
    StringGrid_ATcom->setRowCount(int(commands.size()) + 1);
    for (int r = 0; r < commands.size(); ++r) {
        setCell(StringGrid_ATcom, r, ColCommand, commands[r].command);
        setCell(StringGrid_ATcom, r, ColNote, commands[r].note);
    }
}

// Takes over all rows, the empty ones too. They are written to the file, but ParseCommandLines
// skips them at the next load.
QList<TerminalCommand> TfTesMod::gridCommands() const
{
    QList<TerminalCommand> out;
    for (int r = 0; r < StringGrid_ATcom->rowCount(); ++r)
        out.append({cellText(StringGrid_ATcom, r, ColCommand), cellText(StringGrid_ATcom, r, ColNote)});
    return out;
}

// Serves both mouse and keyboard, and acts only when the current cell is in the start column. An
// empty command ends it before the row is marked.
void TfTesMod::StringGrid_ATcomRun()
{
    const int row = StringGrid_ATcom->currentRow();
    if (StringGrid_ATcom->currentColumn() != ColStart || row < 0)
        return;
    if (!session.sendGridCommand(cellText(StringGrid_ATcom, row, ColCommand)))
        return;
    setCell(StringGrid_ATcom, row, ColStart, tx(TerminalRow::Start));
    // The disabled grid takes no further click or key for the 250 ms of Timer_StartAT, so one
    // command is not sent twice by a quick repeat.
    StringGrid_ATcom->setEnabled(false);
    m_startRow = row;
    Timer_StartAT.start();
}

void TfTesMod::Timer_StartATTimer()
{
    Timer_StartAT.stop();
    // The row is checked again because the grid may have been reloaded with fewer rows while the
    // timer ran; -1 means that no row is marked.
    if (m_startRow >= 0 && m_startRow < StringGrid_ATcom->rowCount())
        setCell(StringGrid_ATcom, m_startRow, ColStart, QString());
    m_startRow = -1;
    StringGrid_ATcom->setEnabled(true);
}

void TfTesMod::bSaveClick() { SaveTerminalCommands(gridCommands()); }

// The new row has no items yet; cellText reads it as empty until something is typed, and it
// reaches the file only through bSaveClick.
void TfTesMod::bAddClick() { StringGrid_ATcom->setRowCount(StringGrid_ATcom->rowCount() + 1); }

bool TfTesMod::eventFilter(QObject* watched, QEvent* e)
{
    // The filter runs before the grid handles the key, so the current cell is still the one from
    // before any cursor movement. The event then goes on to the base class.
    if (watched == StringGrid_ATcom && e->type() == QEvent::KeyPress)
        StringGrid_ATcomRun();
    return QDialog::eventFilter(watched, e);
}

void TfTesMod::readViews()
{
    // The values go by position into hex, chars and time. All three are bool, so a swapped pair
    // would compile without complaint. Lines already on a page keep their form.
    session.transmitView = {CheckBox_OutHex->isChecked(), CheckBox_OutSim->isChecked(),
                            CheckBox_OutTime->isChecked()};
    session.receiveView = {CheckBox_InHex->isChecked(), CheckBox_InSim->isChecked(),
                           CheckBox_InTime->isChecked()};
}

void TfTesMod::showPages()
{
    // Each change rewrites both boxes in full, which stays cheap because the session clears a page
    // once it has passed 300 lines.
    Memo_Write->setPlainText(session.writePage().join(u'\n'));
    Memo_Read->setPlainText(session.readPage().join(u'\n'));
    // Replacing the text puts the cursor at the top; moving it to the end scrolls the newest entry
    // into view.
    Memo_Write->moveCursor(QTextCursor::End);
    Memo_Read->moveCursor(QTextCursor::End);
}
