/*
 * Runs two modal windows over the polling window's corrector list. Each Show function builds its
 * dialog on the stack, starts a one-shot timer and enters the modal loop, so that the tables are
 * read with the wait panel already up. In the group list, a clicked or keyed line is parsed back
 * into type and serial number and made the current row of CheckListBox_ChCor; the poll, the action
 * chooser and the last records then work from that row. Closing the group list sets ListStopFlag,
 * which ends a fill still in progress.
 */
#include "database/ListGr.h"

#include "classic/OldCopies.h"
#include "classic/CorrectHooks.h"
#include "common/DateUtil.h"
#include "common/Wait.h"
#include "database/ChargBD.h"
#include "database/ChargBDLogic.h"
#include "database/DbHolder.h"
#include "database/DbQueries.h"
#include "database/DbStore.h"
#include "database/Groups.h"
#include "database/Journal.h"
#include "database/ListGrCor.h"
#include "database/PollMachine.h"
#include "database/TableKinds.h"
#include "link/ColoredLine.h"
#include "platform/ModalRunner.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/SaveText.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

namespace T = ListGrText;

QString tx(int row) { return ListGrTx(row); }
QString quoted(const QString& s) { return u'"' + s + u'"'; }

QColor colourOf(Ink ink) { return ink == Ink::Red ? QColor(Qt::red) : QColor(Qt::black); }

QToolButton* barButton(QToolBar* bar, const char* name, int caption, int hint)
{
    return AddTextToolButton(bar, name, tx(caption), tx(hint));
}

// The timer is returned stopped. The Show functions start it just before the modal loop, and it
// can fire only once events are being processed.
QTimer* oneShot(QObject* owner, int ms)
{
    auto* t = new QTimer(owner);
    t->setInterval(ms);
    t->setSingleShot(true);
    return t;
}

// The label goes back through the pointer, and the layout stays open to additions: the group list
// puts its progress bar under the label.
QWidget* waitPanel(QWidget* owner, int caption, QLabel** label)
{
    auto* panel = new QWidget(owner);
    auto* lay = new QVBoxLayout(panel);
    *label = new QLabel(tx(caption), panel);
    (*label)->setAlignment(Qt::AlignCenter);
    lay->addWidget(*label);
    return panel;
}

// Without wrapping, a record stays on one visible line, so selecting the line under the cursor
// takes the whole record and not a part of it.
QTextEdit* logEdit(QWidget* owner, const char* name)
{
    auto* e = new QTextEdit(owner);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setLineWrapMode(QTextEdit::NoWrap);
    return e;
}

// An empty QTextDocument still has one empty block. Without the early return the result would be
// one empty string, and the no-data test in tbFileClick would not work.
QStringList plainLines(const QTextEdit* e)
{
    QStringList out;
    if (e->document()->isEmpty())
        return out;
    for (QTextBlock b = e->document()->begin(); b.isValid(); b = b.next())
        out << b.text();
    return out;
}

}   // namespace

// The folder is made before the file dialog opens in it. An empty path from SaveLinesAs means that
// there is no file to report, so no message follows.
void SaveListText(QWidget* owner, const QString& dialogName, const QString& proposed, const QStringList& lines)
{
    const QString folder = St().ExeDir + QString::fromLatin1(TextFolderRel);
    QDir().mkpath(folder);
    const QString chosen =
        ChooseFile(owner, dialogName, true, folder, tx(T::FileFilter) + QStringLiteral(" (*.txt)"), proposed);
    const QString path = SaveLinesAs(chosen, QStringLiteral(".txt"), lines);
    if (!path.isEmpty())
        ReportFileRecorded(path);
}

// ---- group list ------------------------------------------------------------------

TfListGr::TfListGr(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfListGr"));
    auto* root = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    tbFile = barButton(bar, "tbFile", T::SaveCaption, T::SaveHint);
    TB_SelCor = barButton(bar, "TB_SelCor", T::PollCaption, T::PollHint);
    ToolButton6 = barButton(bar, "ToolButton6", T::LastWrCaption, T::LastWrHint);
    tbExit = barButton(bar, "tbExit", T::ExitCaption, T::ExitHint);
    root->addWidget(bar);
    Panel_Wait = waitPanel(this, T::Loading, &Label_Wait);
    ProgressBar_Step = new QProgressBar(Panel_Wait);
    ProgressBar_Step->setObjectName(QStringLiteral("ProgressBar_Step"));
    Panel_Wait->layout()->addWidget(ProgressBar_Step);
    root->addWidget(Panel_Wait);
    banListGr = logEdit(this, "banListGr");
    // Room for the three heading lines with 8 pixels added for each: a font height of 16 gives 3 *
    // 16 + 3 * 8 = 72. The scroll bar is off, so a longer heading needs a larger factor here.
    banListGr->setFixedHeight(3 * banListGr->fontMetrics().height() + 3 * 8);
    banListGr->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    wListGr = logEdit(this, "wListGr");
    root->addWidget(banListGr);
    root->addWidget(wListGr, 1);
    // Both text fields stay hidden until tInitTimer has filled them; up to then the wait panel
    // takes their place.
    banListGr->hide();
    wListGr->hide();
    // Key events reach the text field itself but mouse events reach its viewport, so the filter
    // has to sit on both.
    for (QWidget* w : {static_cast<QWidget*>(banListGr), static_cast<QWidget*>(wListGr), wListGr->viewport()})
        w->installEventFilter(this);

    tInit = oneShot(this, 50);
    connect(tInit, &QTimer::timeout, this, &TfListGr::tInitTimer);
    connect(tbFile, &QToolButton::clicked, this, &TfListGr::tbFileClick);
    connect(TB_SelCor, &QToolButton::clicked, this, &TfListGr::TB_SelCorClick);
    connect(ToolButton6, &QToolButton::clicked, this, &TfListGr::ToolButton6Click);
    connect(tbExit, &QToolButton::clicked, this, &QDialog::reject);
    // The viewer edition polls nothing.
    TB_SelCor->setEnabled(St().Edition != 2);
    resize(690, 700);
}

QString TfListGr::caption() const { return tx(T::ListCaption) + quoted(ListGroupName); }

// Fills the window in two passes over the members: first the last poll-book time of each, then
// type, serial number and owner from the directory. The lines are built only after both passes,
// since their colour depends on the newest time in the whole group.
void TfListGr::tInitTimer()
{
    tInit->stop();
    TfChargBD* w = ChargBDWindow();
    QListWidgetItem* group = w ? w->CheckListBox_ChGroup->currentItem() : nullptr;
    ListGroupName = group ? GroupNameAt(group->text()) : QString();
    setWindowTitle(caption());
    for (const QString& l : ListGrHeader())
        AppendColoredLine(banListGr, l, Qt::black);
    // Must be set before LoadGroupCorrectors, which takes no argument and finds the group file
    // through CurGroupName.
    Grp().CurGroupName = GroupFileByName(ListGroupName).left(GroupNameWidth);
    TfListGrCor& memberList = MakeListGrCor();
    memberList.LoadGroupCorrectors();
    const QStringList ids = memberList.MemberIds();
    MemberRows = int(ids.size());
    // Both passes tick once per member, and each fifth tick moves the bar by one. With 12 members
    // the maximum is 2 + 24 / 5 + 1 = 7; the bar starts at 2 and the 24 ticks bring it to 6.
    ProgressBar_Step->setRange(0, 2 + 2 * MemberRows / 5 + 1);
    ProgressBar_Step->setValue(2);
    // The loops let the window's messages through every fifth member, so
    // that the exit button stops them.
    const auto tick = [this] {
        if (++m_ticks % 5 == 0) {
            DelayMs(1);
            ProgressBar_Step->setValue(ProgressBar_Step->value() + 1);
        }
    };
    std::vector<ListGrMember> members;
    // Each identifier gets an entry, even an empty one, so that members[i] and ids[i] belong
    // together in the second pass. A stop leaves members shorter than ids, which is why that pass
    // is bounded by members.
    for (const QString& id : ids) {
        if (ListStopFlag)
            break;
        tick();
        members.push_back({QString(), QString(), QString(), id.isEmpty() ? QString() : LastPollBookTime(id), false});
    }
    for (std::size_t i = 0; i < members.size() && !ListStopFlag; ++i) {
        tick();
        const QString& id = ids[qsizetype(i)];
        // ReadTableField takes no identifier and reads the table's current record, so this lookup
        // has to come directly before the three reads. A member that fails it keeps known false
        // and gets no line in ListGrLines.
        if (id.isEmpty() || !IsCorrectorInDb(id))
            continue;
        members[i].known = true;
        members[i].type = ReadTableField(Kind::Zept, 4);
        members[i].serial = ReadTableField(Kind::Zept, 3);
        members[i].owner = ReadTableField(Kind::Zept, 9);
    }
    CloseTablesByMask(KindMask(Kind::BookQ));
    // After a stop the window is already closing, so no lines are built and the text fields stay
    // hidden.
    if (ListStopFlag)
        return;
    for (const InkLine& l : ListGrLines(members))
        AppendColoredLine(wListGr, l.text, colourOf(l.ink));
    CloseDataTables();
    Panel_Wait->hide();
    banListGr->show();
    wListGr->show();
}

// Tests only that the caret's line has text; whether it names a device is decided by
// SelectCorrectorFromLine. The message is shown here, so callers simply return on false.
bool TfListGr::caretOnMember()
{
    const int line = wListGr->textCursor().blockNumber();
    if (wListGr->document()->isEmpty() || line >= wListGr->document()->blockCount() ||
        wListGr->document()->findBlockByNumber(line).text().isEmpty()) {
        ErrorBox(tx(T::NoDevice));
        return false;
    }
    return true;
}

// Carries the choice over to the polling window: type and serial number are cut from the line and
// put into its search fields, and the row found there becomes current. Callers that need the
// corrector afterwards read it from that list, not from this window.
bool TfListGr::SelectCorrectorFromLine()
{
    TfChargBD* w = ChargBDWindow();
    if (!w) {
        ErrorBox(tx(T::NoDevice));
        return false;
    }
    if (w->CheckListBox_ChCor->count() > 0)
        w->CheckListBox_ChCor->setCurrentRow(0);
    const QString line = wListGr->textCursor().block().text();
    const QString type = ListGrLineType(line);
    if (type.isEmpty()) {
        ErrorBox(tx(T::NoDevice));
        return false;
    }
    w->ComboBox_TypeZept->setEditText(type);
    w->Edit_SerNum->setText(ListGrLineSerial(line));
    // FindCorrectorInList has no parameters, so the search fields and ListRowIndex must be set
    // before the call.
    w->ListRowIndex = -1;
    w->CheckListBox_ChCor->setCurrentRow(w->FindCorrectorInList());
    // True says that the line had a type, not that the list had a match; TB_SelCorClick therefore
    // checks the current row once more.
    return true;
}

// Called through a zero-delay timer from eventFilter, when the text field has already moved its
// caret to the new line.
void TfListGr::LineChosen()
{
    QTextCursor c = wListGr->textCursor();
    c.select(QTextCursor::LineUnderCursor);
    wListGr->setTextCursor(c);
    const QString line = c.block().text();
    // A line with no type names no corrector: the caption only says the group.
    const bool chosen = !ListGrLineType(line).isEmpty() && SelectCorrectorFromLine();
    // For group North, type ABC and serial number 12 the English caption reads: Group - "North"
    // ***device chosen:"ABC N12". A later line without a type takes the second part away again.
    setWindowTitle(chosen ? caption() + tx(T::Chosen) +
                                quoted(ListGrLineType(line) + QStringLiteral(" N") + ListGrLineSerial(line))
                          : caption());
}

// eventFilter has already put the caret under the pointer. The busy test comes before the
// selection, so a refused click leaves the polling window's current row as it was.
void TfListGr::RightClick()
{
    if (!caretOnMember())
        return;
    if (St().PollRegime != 0) {
        ErrorBox(tx(T::Busy));
        return;
    }
    if (SelectCorrectorFromLine())
        LaunchWindow(QStringLiteral("ShowSelRegC"));
}

// Asks before polling, naming the corrector by the first 18 characters of its list item. The row
// can be negative when the line's device was not found in the list.
void TfListGr::TB_SelCorClick()
{
    if (!caretOnMember() || !SelectCorrectorFromLine())
        return;
    TfChargBD* w = ChargBDWindow();
    const int row = w->CheckListBox_ChCor->currentRow();
    if (row < 0) {
        ErrorBox(tx(T::NoDevice));
        return;
    }
    const QString item = w->CheckListBox_ChCor->item(row)->text();
    if (MsgBox(tx(T::StartQuestion) + item.left(18), QString(), MsgIcon::Question, MsgButtons::YesNo) ==
        MsgResult::No)
        return;
    // The run is given the list row, not an identifier, so the row must still be the one named in
    // the question. The window closes once the call returns.
    StartPollRun(1, row);
    accept();
}

// The selection has to succeed first, because the window opened by ShowLastWr takes its corrector
// from the polling window's current row.
void TfListGr::ToolButton6Click()
{
    if (caretOnMember() && SelectCorrectorFromLine())
        ShowLastWr();
}

// Only the member lines are saved; the heading lives in banListGr and does not go into the file.
// The group name is proposed as the file name.
void TfListGr::tbFileClick()
{
    const QStringList lines = plainLines(wListGr);
    if (lines.isEmpty()) {
        ErrorBox(tx(T::NoData));
        return;
    }
    SaveListText(this, QStringLiteral("SaveDialog_LGr"), ListGroupName, lines);
}

// Sees the events of the text fields before they do. Escape on release closes the window and is
// consumed, so it does not reach keyReleaseEvent as well; a left click or a key in the list leads
// to LineChosen, a right click to RightClick.
bool TfListGr::eventFilter(QObject* watched, QEvent* e)
{
    const bool list = watched == wListGr || watched == wListGr->viewport();
    if (e->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape &&
        (list || watched == banListGr)) {
        reject();
        return true;
    }
    if (list && e->type() == QEvent::MouseButtonRelease) {
        const auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::RightButton) {
            // The caret is moved to the pointer first, since RightClick works on the caret's line.
            // cursorForPosition expects viewport coordinates, which a click on the viewport
            // carries.
            wListGr->setTextCursor(wListGr->cursorForPosition(m->position().toPoint()));
            RightClick();
            return true;
        }
        if (m->button() == Qt::LeftButton) {
            QDialog::eventFilter(watched, e);
            // Deferred until the text field has handled the event; read at once, the caret could
            // still be on the previous line.
            QTimer::singleShot(0, this, &TfListGr::LineChosen);
        }
    }
    if (list && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease))
        QTimer::singleShot(0, this, &TfListGr::LineChosen);
    return QDialog::eventFilter(watched, e);
}

// Covers Escape when the focus is outside the filtered fields, for example on a tool button.
void TfListGr::keyReleaseEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape)
        reject();
    else
        QDialog::keyReleaseEvent(e);
}

// Both accept and reject end here. The flag is set first, so that the loops of tInitTimer, which
// let messages through while they run, stop at their next check.
void TfListGr::done(int r)
{
    ListStopFlag = true;
    QDialog::done(r);
}

void ShowListGr()
{
    TfListGr w(ChargBDWindow());
    w.move(St().WinLeft, 0);
    w.tInit->start();
    RunModal(w);
}

// ---- last records ----------------------------------------------------------------

TfLastWr::TfLastWr(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfLastWr"));
    setWindowTitle(tx(T::LastWrTitle));
    auto* root = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    ToolButton3 = barButton(bar, "ToolButton3", T::SaveCaption, T::SaveHint);
    butExit = barButton(bar, "butExit", T::ExitCaption, T::ExitHint);
    root->addWidget(bar);
    Label_Title = new QLabel(tx(T::LastWrTitle), this);
    QFont bold = Label_Title->font();
    bold.setBold(true);
    Label_Title->setFont(bold);
    l_nCorr = new QLabel(this);
    l_nCorr->setObjectName(QStringLiteral("l_nCorr"));
    l_nAdr = new QLabel(this);
    l_nAdr->setObjectName(QStringLiteral("l_nAdr"));
    root->addWidget(Label_Title);
    root->addWidget(l_nCorr);
    root->addWidget(l_nAdr);
    QLabel* waitLabel = nullptr;
    Panel_Wait = waitPanel(this, T::LastWrLoading, &waitLabel);
    root->addWidget(Panel_Wait);
    // Row 0 of Grid holds the headings and becomes the table's header, hence one row less: grid
    // row 5 is shown in table row 4.
    sgLastWR = new QTableWidget(LastWrRows - 1, 3, this);
    sgLastWR->setObjectName(QStringLiteral("sgLastWR"));
    sgLastWR->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgLastWR->verticalHeader()->hide();
    sgLastWR->installEventFilter(this);
    sgLastWR->hide();
    root->addWidget(sgLastWR, 1);
    tmInit = oneShot(this, 50);
    connect(tmInit, &QTimer::timeout, this, &TfLastWr::tmInitTimer);
    connect(ToolButton3, &QToolButton::clicked, this, &TfLastWr::ToolButton3Click);
    connect(butExit, &QToolButton::clicked, this, &QDialog::reject);
    resize(640, 420);
}

// Each way out of tmInitTimer comes through here, as nothing else replaces the wait panel by the
// table.
void TfLastWr::showGrid()
{
    QStringList heads;
    for (const QString& h : Grid[0])
        heads << h;
    sgLastWR->setHorizontalHeaderLabels(heads);
    for (int r = 1; r < LastWrRows; ++r)
        for (int c = 0; c < 3; ++c)
            sgLastWR->setItem(r - 1, c, new QTableWidgetItem(Grid[std::size_t(r)][std::size_t(c)]));
    sgLastWR->resizeColumnsToContents();
    Panel_Wait->hide();
    sgLastWR->show();
}

// The fixed texts go in first, so that even without a corrector the table shows its headings and
// row names, with the other cells empty.
void TfLastWr::tmInitTimer()
{
    tmInit->stop();
    Grid = LastWrFixedTexts();
    TfChargBD* w = ChargBDWindow();
    if (!w || w->CheckListBox_ChCor->count() == 0) {
        ErrorBox(tx(T::NoDataInDb));
        showGrid();
        return;
    }
    const int row = w->CheckListBox_ChCor->currentRow();
    // No current row gives an empty identifier, which skips the reading below and leaves only the
    // fixed texts.
    LastWrCorrId = row >= 0 ? CorrectorKeyOf(w->CheckListBox_ChCor->item(row)->text()) : QString();
    if (!LastWrCorrId.isEmpty() && IsCorrectorInDb(LastWrCorrId)) {
        const QString type = ReadTableField(Kind::Zept, 4), serial = ReadTableField(Kind::Zept, 3);
        const QString owner = ReadTableField(Kind::Zept, 9);
        setWindowTitle(type + QStringLiteral(" №") + serial + tx(T::Owner) + owner);
        l_nCorr->setText(type + QStringLiteral(" №") + serial);
        l_nAdr->setText(owner);
        // Asked while the directory still stands on this corrector, because IsImageEntry judges
        // the current record. The answer decides which alarm tables FillLastWrGrid reads.
        const bool newer = IsImageEntry();
        FillLastWrGrid(Grid, LastWrCorrId, newer);
    }
    CloseDataTables();
    showGrid();
}

// Writes from Grid, not from the table widget. The proposed name is the identifier, an underscore
// and today's date.
void TfLastWr::ToolButton3Click()
{
    SaveListText(this, QStringLiteral("SaveDialog_Lwr"), LastWrCorrId + u'_' + TodayYYMMDD(),
                 LastWrText(Grid, windowTitle()));
}

void TfLastWr::keyReleaseEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape)
        reject();
    else
        QDialog::keyReleaseEvent(e);
}

// The table gets key events ahead of the dialog, so Escape is caught here while the table has the
// focus.
bool TfLastWr::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == sgLastWR && e->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

// The corrector must already be the current row of the polling window; no identifier is passed.
void ShowLastWr()
{
    TfLastWr w(ChargBDWindow());
    w.move(St().WinLeft, 0);
    w.tmInit->start();
    RunModal(w);
}
