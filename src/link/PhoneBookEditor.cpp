/*
 * Shows a book's lines in a list and edits the selected one through two fields. The list items
 * hold the working copy: a key release in a field rewrites the current item, and selecting a row
 * splits its text back into the fields. Filling is put off to a short timer started by the first
 * show. Save writes the items and closes, while a confirmed delete writes the file at once and
 * reloads it.
 */
#include "link/PhoneBookEditor.h"
#include "platform/ModalRunner.h"

#include "shell/Language.h"
#include "shell/Messages.h"
#include "shell/TextTables.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
QString tx(int row) { return Tx(AddrEditorTexts, row); }
} // namespace

TEditorAdrM::TEditorAdrM(int mode, QWidget* parent) : QDialog(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("EditorAdrM"));
    ListBox1 = new QListWidget(this);
    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    LabeledEdit1 = new QLineEdit(this);
    LabeledEdit2 = new QLineEdit(this);
    Button_Save = new QPushButton(this);
    Button_Cancel = new QPushButton(this);
    Button_Delete = new QPushButton(this);
    // In a dialog, Enter typed in a field would otherwise press an auto-default button and could
    // save or delete by accident.
    for (QPushButton* b : {Button_Save, Button_Cancel, Button_Delete})
        b->setAutoDefault(false);
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(100);

    auto* edits = new QGridLayout;
    edits->addWidget(Label1, 0, 0);
    edits->addWidget(Label2, 0, 1);
    edits->addWidget(LabeledEdit1, 1, 0);
    edits->addWidget(LabeledEdit2, 1, 1);
    edits->setColumnStretch(1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button_Delete);
    buttons->addStretch();
    buttons->addWidget(Button_Save);
    buttons->addWidget(Button_Cancel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(ListBox1, 1);
    main->addLayout(edits);
    main->addLayout(buttons);
    resize(560, 420);

    // The filter sees the key events of both fields, so no line edit subclass is needed.
    LabeledEdit1->installEventFilter(this);
    LabeledEdit2->installEventFilter(this);
    connect(Timer1, &QTimer::timeout, this, &TEditorAdrM::Timer1Timer);
    connect(ListBox1, &QListWidget::currentRowChanged, this, &TEditorAdrM::showLine);
    connect(Button_Save, &QPushButton::clicked, this, &TEditorAdrM::ButtonSaveClick);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button_Delete, &QPushButton::clicked, this, &TEditorAdrM::ButtonDeleteClick);
}

void TEditorAdrM::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A dialog can be shown more than once; the flag keeps a later show from moving it again and
    // reloading the list over unsaved edits.
    if (!m_started) {
        m_started = true;
        move(0, 0);
        Timer1->start();
    }
}

bool TEditorAdrM::eventFilter(QObject* watched, QEvent* e)
{
    // Key releases come after the field has taken the key, so its text is already up to date. The
    // event is only observed and still goes on to the base class.
    if (e->type() == QEvent::KeyRelease && (watched == LabeledEdit1 || watched == LabeledEdit2))
        editKeyUp();
    return QDialog::eventFilter(watched, e);
}

void TEditorAdrM::setCaptions()
{
    setWindowTitle(tx(AddrEditorRow::Caption));
    Label1->setText(tx(AddrEditorRow::AddressLabel));
    Label2->setText(tx(AddrEditorRow::CommentLabel));
    Button_Delete->setText(tx(AddrEditorRow::Delete));
    Button_Save->setText(tx(AddrEditorRow::Save));
    Button_Cancel->setText(tx(AddrEditorRow::Cancel));
    // The mode's title replaces both the general caption and the address label set above, so this
    // must stay last.
    const QString title = tx(m_mode == PhoneBook ? AddrEditorRow::PhoneTitle : AddrEditorRow::AddressTitle);
    setWindowTitle(title);
    Label1->setText(title);
}

void TEditorAdrM::Timer1Timer()
{
    setCaptions();
    loadList();
    showLine(0);
}

void TEditorAdrM::loadList()
{
    // Clearing and refilling would fire currentRowChanged and run showLine on a half-built list.
    // With the signals blocked the fields are not updated, so the caller must call showLine
    // afterwards.
    const QSignalBlocker quiet(ListBox1);
    ListBox1->clear();
    ListBox1->addItems(LoadBookLines(m_mode));
    ListBox1->addItem(QString());
    ListBox1->setCurrentRow(0);
}

void TEditorAdrM::showLine(int row)
{
    // An empty selection arrives as row -1, for which the list has no item; both fields are then
    // cleared.
    const QListWidgetItem* item = ListBox1->item(row);
    const BookEntry e = item ? SplitBookLine(item->text()) : BookEntry{};
    LabeledEdit1->setText(e.address);
    LabeledEdit2->setText(e.comment);
}

void TEditorAdrM::editKeyUp()
{
    QListWidgetItem* item = ListBox1->currentItem();
    if (!item)
        return;
    // Changing an item's text does not change the current row, so showLine does not run and the
    // cursor stays put while typing.
    item->setText(JoinBookLine(LabeledEdit1->text(), LabeledEdit2->text()));
    // Always one free line for a new entry.
    if (!ListBox1->item(ListBox1->count() - 1)->text().isEmpty())
        ListBox1->addItem(QString());
}

QStringList TEditorAdrM::listLines() const
{
    QStringList lines;
    // Blank items are included, so an index here equals the list row; ButtonDeleteClick relies on
    // this.
    for (int i = 0; i < ListBox1->count(); ++i)
        lines << ListBox1->item(i)->text();
    return lines;
}

void TEditorAdrM::ButtonSaveClick()
{
    SaveBookLines(m_mode, listLines());
    accept();
}

void TEditorAdrM::ButtonDeleteClick()
{
    const int row = ListBox1->currentRow();
    const QString question = DeleteLineQuestion(LabeledEdit1->text(), LabeledEdit2->text());
    if (row >= 0 && MsgBox(question, windowTitle(), MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes) {
        QStringList lines = listLines();
        lines.removeAt(row);
        // The list is written with all edits made so far, so Cancel afterwards does not bring back
        // the deleted line or undo those edits.
        SaveBookLines(m_mode, lines);
        loadList();
        // The selection moves to the line above: deleting row 3 selects row 2, deleting row 0
        // stays on row 0.
        ListBox1->setCurrentRow(std::max(row - 1, 0));
    }
    // After deleting row 0 the current row is still 0 and no signal fires, so the fields are
    // refreshed here directly.
    showLine(ListBox1->currentRow());
}

void ShowEditorAdrM(int mode, QWidget* owner)
{
    TEditorAdrM dlg(mode, owner);
    RunModal(dlg);
}
