/*
 * A modal dialog that creates, changes or deletes one polling group: its name, its time windows
 * and the archive items to poll. The constructor builds the widgets and starts a short timer,
 * whose handler takes the group selected in the polling window and fills the fields. Edited
 * windows live only in the grid, and the members are the ticks of the polling window's corrector
 * list, so saving gathers from both windows. Grp() carries the chosen line and the group's file
 * from loading to saving or deleting, and closing puts the list selection back.
 */
#include "database/RadSil.h"

#include "database/ChargBD.h"
#include "database/ChargBDLogic.h"
#include "database/DbJobWidgets.h"
#include "database/GroupPoll.h"
#include "platform/ModalRunner.h"
#include "shell/Language.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// In this edition Timer_InitTimer disables the time windows and the archive items; the name and
// the group buttons are not affected by it.
constexpr int ViewerEdition = 2;

namespace T {
// Each value is a row of kTexts, so a caption is added at the same place in both or every later
// caption shifts.
enum : int {
    Caption, Add, Change, Delete, Cancel, Name, Times, Poll, Number, Begin, End, Period, BeginEdit, EndEdit,
    PeriodEdit, AddTime, DeleteTime, Items
};
}

// Three strings per row: Ukrainian, Russian, English. Rows follow the order of T.
const char* const kTexts[] = {
    "Конфігуратор параметрів групового опитування", "Конфигуратор параметров группового опроса",
    "Group polling configurator",
    "Додати", "Добавить", "Add",
    "Змінити", "Изменить", "Change",
    "Видалити", "Удалить", "Delete",
    "Відміна", "Отмена", "Cancel",
    "Назва групи", "Имя группы", "Group name",
    "Час опитування", "Время опроса", "Polling time",
    "Опитування", "Опрос", "Poll",
    "№", "№", "No.",
    "Початок", "Начало", "Begin",
    "Кінець", "Конец", "End",
    "Період", "Период", "Period",
    "початок", "начало", "begin",
    "кінець", "конец", "end",
    "період", "период", "period",
    "Додати", "Добавить", "Add",
    "Видалити", "Удалить", "Delete",
};

// The archive items in task-line order.
const char* const kItems[] = {
    "Годинний архів", "Часовой архив", "Hourly archive",
    "Добовий архів", "Суточный архив", "Daily archive",
    "Місячний архів", "Месячный архив", "Monthly archive",
    "Аварійний архів", "Аварийный архив", "Alarm archive",
    "Оперативний архів", "Оперативный архив", "Operative archive",
    "Контроль запис параметрів газу", "Контроль запись параметров газа", "Check and write the gas parameters",
    "Контроль, корекція поточного часу", "Контроль, коррекция текущего времени", "Check and correct the clock",
    "Архів змін", "Архив изменений", "Changes archive",
    "Замір", "Замер", "Measurement",
};
// Strings divided by the three languages: 27 / 3 = 9 items.
constexpr int kItemCount = int(std::size(kItems)) / 3;

// Turns a row into the index of its first language, e.g. T::Delete is 3, so the lookup starts at
// string 9.
QString tx(int row) { return Tx(kTexts, row * 3); }

// The mask forces digits but not a valid time of day: 99:99 can be typed. The values are therefore
// tested in AddTimeWindow, not here.
QLineEdit* timeEdit(QWidget* owner, const char* name)
{
    auto* e = Named(new QLineEdit(owner), name);
    e->setInputMask(QStringLiteral("99:99;_"));
    e->setText(QStringLiteral("00:00"));
    e->setMaximumWidth(70);
    return e;
}

}   // namespace

QString RadSilTx(int row) { return tx(row); }

// mode 0 edits the selected group, any other value starts a new one. Nothing is loaded here; the
// fields stay at their defaults until Timer_Init fires.
TfRadSil::TfRadSil(int mode, QWidget* parent) : QDialog(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("fRadSil"));
    setWindowTitle(tx(T::Caption));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* root = new QVBoxLayout(this);

    auto* nameBox = new QGroupBox(tx(T::Name), this);
    auto* nameLay = new QHBoxLayout(nameBox);
    Edit_NameGr = Named(new QLineEdit(nameBox), "Edit_NameGr");
    Edit_NameGr->setMaxLength(GroupNameWidth);
    nameLay->addWidget(Edit_NameGr, 1);
    root->addWidget(nameBox);

    auto* middle = new QHBoxLayout;
    pTimeQuest = Named(new QGroupBox(tx(T::Times), this), "pTimeQuest");
    auto* timeLay = new QVBoxLayout(pTimeQuest);
    StringGrid_TimeGr = Named(new QTableWidget(0, 4, pTimeQuest), "StringGrid_TimeGr");
    StringGrid_TimeGr->setHorizontalHeaderLabels({tx(T::Number), tx(T::Begin), tx(T::End), tx(T::Period)});
    StringGrid_TimeGr->verticalHeader()->hide();
    StringGrid_TimeGr->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid_TimeGr->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid_TimeGr->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid_TimeGr->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // With this policy a right click emits customContextMenuRequested, which gridMenu answers with
    // a delete question instead of a menu.
    StringGrid_TimeGr->setContextMenuPolicy(Qt::CustomContextMenu);
    timeLay->addWidget(StringGrid_TimeGr, 1);
    auto* edits = new QGridLayout;
    MaskEdit_TimeB = timeEdit(pTimeQuest, "MaskEdit_TimeB");
    MaskEdit_TimeE = timeEdit(pTimeQuest, "MaskEdit_TimeE");
    MaskEdit_TimeP = timeEdit(pTimeQuest, "MaskEdit_TimeP");
    edits->addWidget(new QLabel(tx(T::BeginEdit), pTimeQuest), 0, 0);
    edits->addWidget(new QLabel(tx(T::EndEdit), pTimeQuest), 0, 1);
    edits->addWidget(new QLabel(tx(T::PeriodEdit), pTimeQuest), 0, 2);
    edits->addWidget(MaskEdit_TimeB, 1, 0);
    edits->addWidget(MaskEdit_TimeE, 1, 1);
    edits->addWidget(MaskEdit_TimeP, 1, 2);
    timeLay->addLayout(edits);
    auto* timeButtons = new QHBoxLayout;
    const auto tb = ButtonRow(pTimeQuest, timeButtons,
                              {{"BitBtn_TimeQues", tx(T::AddTime)}, {"BitBtn_DelTime", tx(T::DeleteTime)}});
    BitBtn_TimeQues = tb[0];
    BitBtn_DelTime = tb[1];
    timeLay->addLayout(timeButtons);
    middle->addWidget(pTimeQuest, 1);

    pArcQuest = Named(new QGroupBox(tx(T::Poll), this), "pArcQuest");
    auto* arcLay = new QVBoxLayout(pArcQuest);
    CheckListBox_ArcGr = Named(new QListWidget(pArcQuest), "CheckListBox_ArcGr");
    // The row number ties an item to the saved task line: row k is read back from character k + 1,
    // so the order of kItems must not change.
    for (int k = 0; k < kItemCount; ++k) {
        auto* item = new QListWidgetItem(Tx(kItems, k * 3), CheckListBox_ArcGr);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Measured after the loop, because the hint depends on the texts already in the list.
    CheckListBox_ArcGr->setMinimumWidth(CheckListBox_ArcGr->sizeHintForColumn(0) + 40);
    arcLay->addWidget(CheckListBox_ArcGr);
    middle->addWidget(pArcQuest, 1);
    root->addLayout(middle, 1);

    auto* row = new QHBoxLayout;
    const auto b = ButtonRow(this, row,
                             {{"BitBtn_NewGroup", tx(T::Add)}, {"BitBtn_ChGroup", tx(T::Change)},
                              {"BitBtn_DelGr", tx(T::Delete)}, {"BitBtn_Esc", tx(T::Cancel)}});
    BitBtn_NewGroup = b[0];
    BitBtn_ChGroup = b[1];
    BitBtn_DelGr = b[2];
    BitBtn_Esc = b[3];
    root->addLayout(row);

    // Fires once the event loop runs, so loading happens after construction.
    Timer_Init = NamedTimer(this, "Timer_Init", 50, true);
    connect(Timer_Init, &QTimer::timeout, this, &TfRadSil::Timer_InitTimer);
    // SaveGroup closes the dialog on success, yet the name can still be read: accept() only hides
    // it, and ShowRadSil owns the object until the modal run returns. The schedule is told only
    // after a successful save.
    connect(BitBtn_NewGroup, &QPushButton::clicked, this, [this] {
        if (SaveGroup(true)) {
            NoteScheduleGroupChange(Edit_NameGr->text().trimmed());
            RebuildScheduleAfterGroupChange();
        }
    });
    connect(BitBtn_ChGroup, &QPushButton::clicked, this, [this] {
        if (SaveGroup(false)) {
            NoteScheduleGroupChange(Edit_NameGr->text().trimmed());
            RebuildScheduleAfterGroupChange();
        }
    });
    connect(BitBtn_DelGr, &QPushButton::clicked, this, &TfRadSil::DeleteGroupClick);
    connect(BitBtn_Esc, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn_TimeQues, &QPushButton::clicked, this, &TfRadSil::AddTimeWindow);
    connect(BitBtn_DelTime, &QPushButton::clicked, this, &TfRadSil::DeleteTimeWindow);
    connect(StringGrid_TimeGr, &QTableWidget::cellClicked, this, [this](int r, int) { gridClicked(r); });
    connect(StringGrid_TimeGr, &QWidget::customContextMenuRequested, this, &TfRadSil::gridMenu);
    resize(720, 460);
    Timer_Init->start();
}

// Runs once, as it stops its own timer first. Without a polling window or a selected line the
// index is -1 and the dialog behaves as for a new group.
void TfRadSil::Timer_InitTimer()
{
    Timer_Init->stop();
    TfChargBD* w = ChargBDWindow();
    const int selected = w ? w->CheckListBox_ChGroup->currentRow() : -1;
    GroupState& g = Grp();
    // Two copies with different uses: the line index says which group to change or delete, the
    // return index which line done() selects again.
    g.RadSilReturnIndex = g.RadSilLineIndex = selected;
    if (St().Edition == ViewerEdition) {
        pTimeQuest->setEnabled(false);
        pArcQuest->setEnabled(false);
    }
    if (m_mode == 0 && selected >= 0) {
        // The ticks of the polling window stay: they are the members to save.
        LoadGroupHeader();
        Edit_NameGr->setText(g.CurGroupTitle);
        const GroupFileData d = ReadGroupFileData(g.CurGroupFile);
        // Character 0 of the task line is skipped. Only "0" clears a tick: for a line starting
        // "x10", item 0 is ticked and item 1 is not.
        for (int k = 0; k < CheckListBox_ArcGr->count(); ++k)
            CheckListBox_ArcGr->item(k)->setCheckState(d.taskLine.mid(k + 1, 1) == u"0" ? Qt::Unchecked
                                                                                          : Qt::Checked);
        showWindows(d.windows);
    } else {
        // A new group, or no group to change.
        BitBtn_ChGroup->setEnabled(false);
        BitBtn_DelGr->setEnabled(false);
        Edit_NameGr->clear();
    }
}

// Reads the windows back from the grid, their only store while the dialog is open. Column 0 is
// just the running number, and rows with an empty begin are left out.
std::vector<TimeWindow> TfRadSil::Windows() const
{
    std::vector<TimeWindow> out;
    for (int r = 0; r < StringGrid_TimeGr->rowCount(); ++r) {
        const auto cell = [&](int c) {
            const QTableWidgetItem* it = StringGrid_TimeGr->item(r, c);
            return it ? it->text() : QString();
        };
        if (!cell(1).isEmpty())
            out.push_back({cell(1), cell(2), cell(3)});
    }
    return out;
}

// Rewrites the whole grid, which also renumbers the rows from 1 after a deletion. The table owns
// the new items and deletes those they replace.
void TfRadSil::showWindows(const std::vector<TimeWindow>& windows)
{
    StringGrid_TimeGr->setRowCount(int(windows.size()));
    for (int r = 0; r < int(windows.size()); ++r) {
        const TimeWindow& t = windows[std::size_t(r)];
        const QString cells[] = {QString::number(r + 1), t.beg, t.end, t.period};
        for (int c = 0; c < 4; ++c)
            StringGrid_TimeGr->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}

// Appends a window after the last one. The begin and end are checked against the end of the
// previous window, or 00:00 for an empty grid: after 08:00 to 10:00 the check gets 10:00. A
// refused window leaves the grid unchanged.
bool TfRadSil::AddTimeWindow()
{
    const std::vector<TimeWindow> w = Windows();
    const QString previous = w.empty() ? QStringLiteral("00:00") : w.back().end;
    const TimeWindow t{MaskEdit_TimeB->text(), MaskEdit_TimeE->text(), MaskEdit_TimeP->text()};
    if (!CheckTimeWindow(previous, t.beg, t.end))
        return false;
    // A negative result marks a period text that is not a valid time.
    if (TimeTextMinutes(t.period) < 0) {
        ErrorBox(GroupTx(GroupText::TimeError) + t.period);
        return false;
    }
    std::vector<TimeWindow> all = w;
    all.push_back(t);
    showWindows(all);
    return true;
}

// currentRow() is -1 when no row is current; then nothing is removed.
void TfRadSil::DeleteTimeWindow()
{
    const int row = StringGrid_TimeGr->currentRow();
    const std::vector<TimeWindow> w = Windows();
    if (w.empty() || row < 0 || row >= int(w.size()))
        return;
    showWindows(RemoveTimeWindow(w, row));
}

// Copies the row into the edit fields only. Changing them does not alter the row; they serve as
// input for AddTimeWindow.
void TfRadSil::gridClicked(int row)
{
    const std::vector<TimeWindow> w = Windows();
    if (row < 0 || row >= int(w.size()) || w[std::size_t(row)].beg.isEmpty())
        return;
    MaskEdit_TimeB->setText(w[std::size_t(row)].beg);
    MaskEdit_TimeE->setText(w[std::size_t(row)].end);
    MaskEdit_TimeP->setText(w[std::size_t(row)].period);
}

void TfRadSil::gridMenu()
{
    if (!pTimeQuest->isEnabled())
        return;
    if (MsgBox(GroupTx(GroupText::DeleteQuestion), QString(), MsgIcon::Question, MsgButtons::YesNo) ==
        MsgResult::Yes)
        DeleteTimeWindow();
}

// Writes the group and closes the dialog; false means it stays open. Changing the name of an
// existing group is done as delete plus create: the old group is removed and the rest runs as for
// a new one.
bool TfRadSil::SaveGroup(bool isNew)
{
    TfChargBD* w = ChargBDWindow();
    if (!w)
        return false;
    const QString name = Edit_NameGr->text();
    if (!CheckGroupNameGiven(name))
        return false;
    GroupState& g = Grp();
    QStringList lines = w->GroupLines();
    if (isNew && GroupNameExists(lines, name))
        return false;
    // Named before the old file goes, so that a rename never reuses its name.
    const QString newFile = NewGroupFileName();
    const int index = g.RadSilLineIndex;
    if (!isNew && index >= 0 && index < lines.size() && GroupNameAt(lines[index]) != name.trimmed()) {
        if (MsgBox(GroupTx(GroupText::RenameQuestion), QString(), MsgIcon::Question, MsgButtons::YesNo) ==
            MsgResult::No)
            return false;
        // The new name must not be another group's.
        QStringList others = lines;
        // The group's own line is taken out first, so the name is compared with the other groups
        // only.
        others.removeAt(index);
        if (GroupNameExists(others, name))
            return false;
        if (!DeleteGroup(index, g.CurGroupFile))
            return false;
        // takeItem() hands the item over to the caller, which has to delete it.
        delete w->CheckListBox_ChGroup->takeItem(index);
        isNew = true;
    }
    // Only a new or renamed group takes the new file; otherwise the current file is overwritten.
    if (isNew)
        g.CurGroupFile = newFile;
    QList<bool> items;
    for (int k = 0; k < CheckListBox_ArcGr->count(); ++k)
        items << (CheckListBox_ArcGr->item(k)->checkState() == Qt::Checked);
    const QStringList corr = w->CorrectorLines();
    QList<bool> ticks;
    // Line i of CorrectorLines() must be row i of the check list, since the tick is looked up by
    // the same index.
    for (int i = 0; i < corr.size(); ++i)
        ticks << (w->CheckListBox_ChCor->item(i)->checkState() == Qt::Checked);
    WriteGroupFileData(g.CurGroupFile, name, Windows(), GroupTaskLine(items), corr, ticks);
    AppendGroupEntry(isNew, g.CurGroupFile, name);
    // Refilled before accept(), because done() picks the selection from the list as it stands
    // then.
    FillGroupList();
    accept();
    return true;
}

void TfRadSil::DeleteGroupClick()
{
    TfChargBD* w = ChargBDWindow();
    const GroupState& g = Grp();
    if (!w || g.RadSilLineIndex < 0)
        return;
    const QListWidgetItem* line = w->CheckListBox_ChGroup->item(g.RadSilLineIndex);
    // Taken before the line is deleted, as the schedule needs the name afterwards.
    const QString name = line ? GroupNameAt(line->text()) : QString();
    if (DeleteGroup(g.RadSilLineIndex, g.CurGroupFile))
        delete w->CheckListBox_ChGroup->takeItem(g.RadSilLineIndex);
    NoteScheduleGroupChange(name);
    RebuildScheduleAfterGroupChange();
    accept();
}

// Accepting and rejecting both pass through here, so the selection is restored either way.
void TfRadSil::done(int r)
{
    // The group line chosen before is chosen again (the last when it is gone).
    if (TfChargBD* w = ChargBDWindow()) {
        QListWidget* list = w->CheckListBox_ChGroup;
        // With return index 4 and four lines left, row 3 is chosen. An empty list or no earlier
        // selection gives -1 and selects nothing.
        const int back = std::min(Grp().RadSilReturnIndex, list->count() - 1);
        if (back >= 0)
            list->setCurrentRow(back);
    }
    QDialog::done(r);
}

// The dialog lives on the stack, so the call lasts until it is closed, and Timer_Init fires inside
// its modal loop.
void ShowRadSil(int mode)
{
    St().RadSilMode = std::uint8_t(mode);
    TfRadSil dlg(mode, ChargBDWindow());
    RunModal(dlg);
}
